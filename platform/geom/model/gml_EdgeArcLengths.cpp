#include "gml_EdgeArcLengths.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopoDS.hxx>

#include "gml_GeometricComponent.h"

struct gml_EdgeArcLengths::Curve {
  explicit Curve(TopoDS_Edge const& edge) : adaptor(edge) {}
  BRepAdaptor_Curve adaptor;
};

gml_EdgeArcLengths::gml_EdgeArcLengths(gml_EdgeGI const& edge) {
  TopoDS_Edge const e = TopoDS::Edge(edge.Shape());
  BRep_Tool::Range(e, low_, high_);
  if (edge.IsDegenerate()) return;
  curve_ = std::make_unique<Curve>(e);
  length_ = GCPnts_AbscissaPoint::Length(curve_->adaptor);
}

gml_EdgeArcLengths::~gml_EdgeArcLengths() = default;

double gml_EdgeArcLengths::ParamAt(double s) const {
  if (!curve_ || s <= 0.0) return low_;
  if (s >= length_) return high_;
  GCPnts_AbscissaPoint a(curve_->adaptor, s, low_);
  return a.IsDone() ? a.Parameter() : low_;
}
