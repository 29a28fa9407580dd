#pragma once
// Test support: virtual topology given by the points of its soft vertices
// and the midpoints of its soft edges, and faces to carry it.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "gml_GeometricModel.h"
#include "vtp_VirtualTopology.h"

// Vertices and edges lying at the given points are soft, made so by
// feature 7.
class tst_SoftPoints : public vtp_VirtualTopology {
public:
  tst_SoftPoints(std::vector<gsl_Point> vertices, std::vector<gsl_Point> edges)
      : vertices_(std::move(vertices)), edges_(std::move(edges)) {}
  bool IsSoft(gml_GeometricComponent const* gc, int& featureId) const override {
    featureId = 0;
    bool soft = false;
    if (auto const* v = gml_Cast<gml_VertexGI>(gc))
      for (gsl_Point const& p : vertices_) soft = soft || v->Point().Distance(p) < 1e-7;
    if (auto const* e = gml_Cast<gml_EdgeGI>(gc))
      for (gsl_Point const& p : edges_) soft = soft || e->DistanceTo(p) < 1e-7;
    if (soft) featureId = 7;
    return soft;
  }

private:
  std::vector<gsl_Point> vertices_, edges_;
};

// Declares virtual edges (or faces, or components of another kind) of a
// model: component index -> member indices.
class tst_VirtualMembers : public gml_VirtualCompIntegrator {
public:
  tst_VirtualMembers(gml_GeometricModel const& m, std::map<int, std::vector<int>> members, int kind = gml_EdgeKind)
      : model_(m), members_(std::move(members)), kind_(kind) {}
  bool HasVirtualComps() const override { return !members_.empty(); }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    std::vector<gml_GeometricComponent*> out;
    if (gc->Kind() != kind_ || gc->Model() != &model_) return out;
    auto it = members_.find(gc->GetGCIndex());
    if (it != members_.end())
      for (int i : it->second) out.push_back(model_.GetComponent(kind_, i));
    return out;
  }

private:
  gml_GeometricModel const& model_;
  std::map<int, std::vector<int>> members_;
  int kind_;
};

// The integrator handed over the way a model takes it.
inline std::unique_ptr<tst_VirtualMembers> tst_VirtualMembersOf(gml_GeometricModel const& m,
                                                                std::map<int, std::vector<int>> members,
                                                                int kind = gml_EdgeKind) {
  return std::make_unique<tst_VirtualMembers>(m, std::move(members), kind);
}

// A soft-point topology handed over the way a model takes it.
inline std::unique_ptr<tst_SoftPoints> tst_SoftAt(std::vector<gsl_Point> vertices, std::vector<gsl_Point> edges) {
  return std::make_unique<tst_SoftPoints>(std::move(vertices), std::move(edges));
}

// A 2 x 1 plate in z = 0 whose lower side is a straight edge from (0, 0) to
// (1, 0) and, with `arc`, a half circle bulging down to (2, 0) (else a
// straight edge): the lower side is two edges that meet at (1, 0).
inline TopoDS_Face tst_SplitSidePlate(bool arc) {
  gp_Pnt a(0, 0, 0), m(1, 0, 0), b(2, 0, 0), c(2, 1, 0), d(0, 1, 0);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(a, m).Edge());
  if (arc)
    w.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(m, gp_Pnt(1.5, -0.5, 0), b).Value()).Edge());
  else
    w.Add(BRepBuilderAPI_MakeEdge(m, b).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
  return BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
}

// The unit square with a free edge inside it: the half circle about
// (0.5, 0.5) of radius 0.2 from (0.3, 0.5) over (0.5, 0.7) to (0.7, 0.5);
// with `split`, two quarter circles that meet at (0.5, 0.7).
inline TopoDS_Face tst_SquareWithInnerEdge(bool split = false) {
  TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
  double d = 0.2 / std::sqrt(2.0);
  gp_Pnt a(0.3, 0.5, 0), top(0.5, 0.7, 0), b(0.7, 0.5, 0);
  std::vector<TopoDS_Edge> inner;
  if (split) {
    inner.push_back(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, gp_Pnt(0.5 - d, 0.5 + d, 0), top).Value()).Edge());
    inner.push_back(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(top, gp_Pnt(0.5 + d, 0.5 + d, 0), b).Value()).Edge());
  } else {
    inner.push_back(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, top, b).Value()).Edge());
  }
  BRepBuilderAPI_MakeWire chain;
  for (TopoDS_Edge const& e : inner) chain.Add(e);
  BRep_Builder builder;
  TopoDS_Wire w;
  builder.MakeWire(w);
  for (TopoDS_Iterator it(chain.Wire()); it.More(); it.Next()) builder.Add(w, it.Value().Oriented(TopAbs_INTERNAL));
  TopoDS_Face out = TopoDS::Face(face.EmptyCopied());
  for (TopoDS_Iterator it(face); it.More(); it.Next()) builder.Add(out, it.Value());
  builder.Add(out, w);
  return out;
}

// A disk of radius 1 about the origin bounded by two half circles that meet
// at (1, 0) and (-1, 0).
inline TopoDS_Face tst_TwoArcDisk() {
  gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(c, 0.0, M_PI).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(c, M_PI, 2 * M_PI).Edge());
  return BRepBuilderAPI_MakeFace(w.Wire(), true).Face();
}
