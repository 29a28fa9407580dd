#include "gml_EdgeArcLengths.h"

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "gml_GeometricComponent.h"

struct gml_EdgeArcLengths::Curve {
  explicit Curve(TopoDS_Edge const& edge) : adaptor(edge) {}
  BRepAdaptor_Curve adaptor;
};

namespace {
// True when the edge's own curve is a line, trimmed or not, placed without
// scaling: its parameter is then the arc length itself, as the kernel's
// measures of a line take it.
bool IsRigidLine(TopoDS_Edge const& e) {
  TopLoc_Location at;
  double first, last;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(e, at, first, last);
  while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
    curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
  if (curve.IsNull() || !curve->IsKind(STANDARD_TYPE(Geom_Line))) return false;
  return at.IsIdentity() || std::fabs(at.Transformation().ScaleFactor()) == 1.0;
}
}  // namespace

gml_EdgeArcLengths::gml_EdgeArcLengths(gml_EdgeGI const& edge) {
  TopoDS_Edge const e = TopoDS::Edge(edge.Shape());
  BRep_Tool::Range(e, low_, high_);
  if (BRep_Tool::Degenerated(e)) return;
  if (IsRigidLine(e)) {
    line_ = true;
    length_ = std::fabs(high_ - low_);
    return;
  }
  curve_ = std::make_unique<Curve>(e);
  length_ = GCPnts_AbscissaPoint::Length(curve_->adaptor);
}

gml_EdgeArcLengths::~gml_EdgeArcLengths() = default;

double gml_EdgeArcLengths::ParamAt(double s) const {
  if ((!curve_ && !line_) || s <= 0.0) return low_;
  if (s >= length_) return high_;
  if (line_) return low_ + s;
  BRepAdaptor_Curve const& c = curve_->adaptor;
  if (length_ < Precision::Confusion()) {
    GCPnts_AbscissaPoint a(c, s, low_);
    return a.IsDone() ? a.Parameter() : low_;
  }
  // The kernel's call from the start measures the whole length again and
  // starts its search here: the same search, from the length kept.
  GCPnts_AbscissaPoint a(c, s, low_, low_ + (s / length_) * (c.LastParameter() - c.FirstParameter()));
  return a.IsDone() ? a.Parameter() : low_;
}
