#include "mut_FaceSides.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"
#include "gsl_Util.h"

namespace {

constexpr double kAngular = 1e-9;

bool SameLines(gp_Lin const& a, gp_Lin const& b, double tol) {
  return a.Direction().IsParallel(b.Direction(), kAngular) && a.Distance(b.Location()) <= tol;
}

bool SameCircles(gp_Circ const& a, gp_Circ const& b, double tol) {
  return a.Location().Distance(b.Location()) <= tol && std::abs(a.Radius() - b.Radius()) <= tol &&
         a.Axis().IsParallel(b.Axis(), kAngular);
}

}  // namespace

bool gml_CoedgesOnSameCurve(gml_CoedgeGI const* a, gml_CoedgeGI const* b) {
  if (!a || !b) return false;
  if (a->Edge() == b->Edge()) return true;
  gml_GeometricModel const* model = a->Model();
  double tol = model ? std::max(model->Tolerance(), gsl_Util::DistanceResolution()) : gsl_Util::DistanceResolution();
  bool same = false;
  cax_RunGuarded([&] {
    TopoDS_Edge ea = TopoDS::Edge(a->Edge()->Shape()), eb = TopoDS::Edge(b->Edge()->Shape());
    double f = 0.0, l = 0.0;
    Handle(Geom_Curve) ca = BRep_Tool::Curve(ea, f, l);
    Handle(Geom_Curve) cb = BRep_Tool::Curve(eb, f, l);
    if (ca.IsNull() || cb.IsNull()) return true;
    if (ca == cb) {
      same = true;
      return true;
    }
    BRepAdaptor_Curve pa(ea), pb(eb);
    if (pa.GetType() != pb.GetType()) return true;
    if (pa.GetType() == GeomAbs_Line)
      same = SameLines(pa.Line(), pb.Line(), tol);
    else if (pa.GetType() == GeomAbs_Circle)
      same = SameCircles(pa.Circle(), pb.Circle(), tol);
    return true;
  });
  return same;
}

std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurve(gml_FaceGI const* face) {
  std::vector<gml_CoedgeList> sides;
  if (!face || face->Loops().empty()) return sides;
  std::vector<gml_CoedgeGI*> const& loop = face->Loops()[0]->Coedges();
  for (std::size_t i = 0; i < loop.size(); ++i) {
    if (sides.empty() || !gml_CoedgesOnSameCurve(loop[i - 1], loop[i])) sides.emplace_back();
    sides.back().Append(loop[i]);
  }
  // The last run goes on into the first across the loop's start.
  if (sides.size() > 1 && gml_CoedgesOnSameCurve(loop.back(), loop.front())) {
    gml_CoedgeList joined = sides.back();
    for (gml_CoedgeGI* c : sides.front().Coedges()) joined.Append(c);
    sides.front() = joined;
    sides.pop_back();
  }
  return sides;
}

std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurveTwoLoops(gml_FaceGI const* face) {
  std::vector<gml_CoedgeList> sides;
  if (!face || face->Loops().size() != 2) return sides;
  for (gml_LoopGI const* loop : face->Loops()) {
    sides.emplace_back();
    for (gml_CoedgeGI* c : loop->Coedges()) sides.back().Append(c);
  }
  return sides;
}
