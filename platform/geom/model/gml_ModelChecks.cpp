// The diagnostics of a geometric model: the kernel's checker per entity,
// tolerances, short edges, small faces, sharp corners, and the solid,
// sheet and wire parts of the body.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"
#include "gml_QualityMeasures.h"
#include "gsl_Util.h"

namespace {

// Faults that level 70 reports beside the errors.
bool IsMinor(BRepCheck_Status s) {
  return s == BRepCheck_InvalidToleranceValue || s == BRepCheck_BadOrientation ||
         s == BRepCheck_BadOrientationOfSubshape;
}

// 0 no fault, 1 minor faults only, 2 an error; over the entity's own
// statuses and those it has in each shape that holds it.
int Severity(BRepCheck_Analyzer const& analyzer, TopoDS_Shape const& shape) {
  Handle(BRepCheck_Result) const& result = analyzer.Result(shape);
  if (result.IsNull()) return 0;
  int worst = 0;
  auto take = [&](BRepCheck_ListOfStatus const& list) {
    for (BRepCheck_Status s : list)
      if (s != BRepCheck_NoError) worst = std::max(worst, IsMinor(s) ? 1 : 2);
  };
  take(result->Status());
  for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext())
    take(result->StatusOnShape());
  return worst;
}

}  // namespace

void gml_GeometricModel::GetInvalidEntityList(std::vector<gml_GeometricComponent*>& out, bool, int level,
                                              bool) const {
  if (body_.IsNull()) return;
  int const bar = level == 70 ? 1 : 2;
  cax_RunGuarded([&] {
    BRepCheck_Analyzer analyzer(body_);
    if (analyzer.IsValid() && bar == 2) return true;
    for (int i = 1; i <= NumberOfVertices(); ++i)
      if (Severity(analyzer, vertices_(i)) >= bar) out.push_back(GetVertex(i));
    for (int i = 1; i <= NumberOfEdges(); ++i)
      if (Severity(analyzer, edges_(i)) >= bar) out.push_back(GetEdge(i));
    for (int i = 1; i <= NumberOfFaces(); ++i)
      if (Severity(analyzer, faces_(i)) >= bar) out.push_back(GetFace(i));
    return true;
  });
}

std::vector<gml_GeometricComponent*> gml_GeometricModel::GetTolerantToValueEntityList(double tolerance) const {
  std::vector<gml_GeometricComponent*> out;
  for (int i = 1; i <= NumberOfVertices(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Vertex(vertices_(i))) > tolerance) out.push_back(GetVertex(i));
  for (int i = 1; i <= NumberOfEdges(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Edge(edges_(i))) > tolerance) out.push_back(GetEdge(i));
  return out;
}

std::vector<gml_EdgeGI*> gml_GeometricModel::GetShortEdgeEntityList(double length) const {
  std::vector<gml_EdgeGI*> out;
  for (int i = 1; i <= NumberOfEdges(); ++i) {
    gml_EdgeGI* e = GetEdge(i);
    if (!e->IsDegenerate() && e->Length() < length) out.push_back(e);
  }
  return out;
}

std::vector<gml_FaceGI*> gml_GeometricModel::GetMinAreaFaceEntityList(double area) const {
  std::vector<gml_FaceGI*> out;
  for (int i = 1; i <= NumberOfFaces(); ++i)
    if (!gml_FaceAreaGreaterThan(GetFace(i), area)) out.push_back(GetFace(i));
  return out;
}

std::vector<gml_FaceGI*> gml_GeometricModel::GetMinAngleEdgeFaceList(double angle) const {
  std::vector<gml_FaceGI*> out;
  for (int i = 1; i <= NumberOfFaces(); ++i) {
    gml_FaceGI* f = GetFace(i);
    bool sharp = false;
    for (gml_LoopGI const* loop : f->Loops()) {
      for (gml_CoedgeGI const* c : loop->Coedges()) {
        // A corner is where two edges meet: seams and degenerate edges of
        // closed surfaces make none.
        if (!c->Previous() || c->Previous() == c || c->Edge()->IsDegenerate() ||
            c->Previous()->Edge()->IsDegenerate() || gml_IsSurfaceSeam(c) || gml_IsSurfaceSeam(c->Previous()))
          continue;
        if (gml_GetMaterialAngle(c->StartVertex(), c, f) < angle) {
          sharp = true;
          break;
        }
      }
      if (sharp) break;
    }
    if (sharp) out.push_back(f);
  }
  return out;
}

std::vector<gml_CellGI*> gml_GeometricModel::GetSolidCells() const {
  std::vector<gml_CellGI*> out;
  for (int i = 1; i <= NumberOfCells(); ++i) {
    gml_CellGI* c = GetCell(i);
    bool closed = !c->Shells().empty();
    for (gml_ShellGI const* s : c->Shells()) closed = closed && BRep_Tool::IsClosed(s->Shape());
    if (closed) out.push_back(c);
  }
  return out;
}

std::vector<gml_FaceGI*> gml_GeometricModel::GetShellFaces() const {
  std::vector<gml_FaceGI*> out;
  for (int i = 1; i <= NumberOfFaces(); ++i)
    if (!GetFace(i)->PtrFrontCell() && !GetFace(i)->PtrBackCell()) out.push_back(GetFace(i));
  return out;
}

std::vector<gml_EdgeGI*> gml_GeometricModel::GetWireCoedges() const { return GetWireEdges(); }

int cax_Body_CheckOverlappingVertices(cax_BODY body) {
  if (!body || body->IsNull()) return 0;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body->Shape(), TopAbs_VERTEX, map);
  struct Spot {
    gp_Pnt p;
    double tolerance;
  };
  std::vector<Spot> spots;
  spots.reserve(std::size_t(map.Extent()));
  double largest = 0.0;
  for (int i = 1; i <= map.Extent(); ++i) {
    TopoDS_Vertex const& v = TopoDS::Vertex(map(i));
    spots.push_back({BRep_Tool::Pnt(v), BRep_Tool::Tolerance(v)});
    largest = std::max(largest, spots.back().tolerance);
  }
  // Sorted along x, only neighbours within twice the largest tolerance can
  // overlap.
  std::sort(spots.begin(), spots.end(), [](Spot const& a, Spot const& b) { return a.p.X() < b.p.X(); });
  for (std::size_t i = 0; i < spots.size(); ++i)
    for (std::size_t j = i + 1; j < spots.size() && spots[j].p.X() - spots[i].p.X() <= 2.0 * largest; ++j)
      if (spots[i].p.Distance(spots[j].p) <= spots[i].tolerance + spots[j].tolerance) return 1;
  return 0;
}
