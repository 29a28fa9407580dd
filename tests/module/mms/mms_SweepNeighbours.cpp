#include "mms_SweepNeighbours.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "mms_TestRegion.h"
#include "shp_Topology.h"
#include "tst_Geometry.h"

mms_TwoCells mms_MakeTwoCells() {
  mms_TwoCells t;
  t.model = tst_Model(tst_TwoCellBlock);
  for (int i = 1; i <= 2; ++i) {
    gml_CellGI* c = t.model->GetCell(i);
    (c->Centroid().X() < 1.0 ? t.swept : t.neighbour) = c;
  }
  t.shared = tst_FaceNear(*t.model, gsl_Point(1, 0.5, 0.5));
  t.sweptEnd = tst_FaceNear(*t.model, gsl_Point(0, 0.5, 0.5));
  t.neighbourEnd = tst_FaceNear(*t.model, gsl_Point(2, 0.5, 0.5));
  return t;
}

mms_MeshRegion* mms_GiveNeighbourMesh(mms_TwoCells const& cells, msh_Mesh* mesh) {
  auto* region = new mms_TestRegion(cells.neighbour, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
  region->SetMesh(mesh);
  return region;
}

namespace {

// The element faces whose corners all lie on the plane x = at.
void AddFaceOnPlane(msh_Mesh3D const& mesh, msh_DFace& face, double at) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<bool> on(std::size_t(mesh.NumNodes()));
  for (int k = 0; k < mesh.NumNodes(); ++k) on[std::size_t(k)] = std::fabs(nd.Coords(k)[0] - at) < 1e-9;
  std::vector<bool> used(on.size());
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    int const* c = ed.Connectivity(e);
    for (int f = 0; f < t.NumFaces(); ++f) {
      bool all = true;
      for (int j = 0; j < t.NumFaceNodes(f); ++j) all = all && on[std::size_t(c[t.FaceNodes(f)[j]])];
      if (!all) continue;
      face.Append(e, f + 1);
      for (int j = 0; j < t.NumFaceNodes(f); ++j) used[std::size_t(c[t.FaceNodes(f)[j]])] = true;
    }
  }
  for (std::size_t k = 0; k < used.size(); ++k)
    if (used[k]) face.Nodes().push_back(int(k));
}

}  // namespace

std::unique_ptr<msh_Mesh3D> mms_NeighbourMesh(gml_CellGI const* cell, gml_FaceGI const* atOne,
                                              gml_FaceGI const* atTwo, mms_NeighbourElements kind, int n) {
  auto nodes = std::make_unique<msh_NodeData>();
  auto id = [n](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) nodes->Append(1.0 + double(i) / n, double(j) / n, double(k) / n, 0);
  std::vector<int> rows;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int h[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                    id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        if (kind == mms_NE_Hex) {
          rows.insert(rows.end(), h, h + 8);
          continue;
        }
        // Six tetrahedra round the diagonal from corner 0 to corner 6.
        static int const tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                       {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        for (auto const& t : tets) {
          rows.insert(rows.end(), {h[t[0]], h[t[2]], h[t[1]], h[t[3]]});
        }
      }
  char const* type = kind == mms_NE_Hex ? "C3D8R" : kind == mms_NE_Tet4 ? "C3D4" : "C3D10";
  if (kind == mms_NE_Tet10) {
    // Midside nodes, one an edge: edges 0-1, 1-2, 2-0, 0-3, 1-3, 2-3.
    std::map<std::pair<int, int>, int> mid;
    std::vector<int> quadratic;
    static int const edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (std::size_t t = 0; t < rows.size(); t += 4) {
      quadratic.insert(quadratic.end(), rows.begin() + long(t), rows.begin() + long(t) + 4);
      for (auto const& e : edges) {
        int a = rows[t + std::size_t(e[0])], b = rows[t + std::size_t(e[1])];
        auto key = std::minmax(a, b);
        auto it = mid.find(key);
        if (it == mid.end()) {
          double const* p = nodes->Coords(a);
          double const* q = nodes->Coords(b);
          it = mid.emplace(key, nodes->Append((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2, 0)).first;
        }
        quadratic.push_back(it->second);
      }
    }
    rows = std::move(quadratic);
  }
  int per = kind == mms_NE_Hex ? 8 : kind == mms_NE_Tet4 ? 4 : 10;
  auto elements = std::make_unique<bme_ElementData>();
  int const count = int(rows.size()) / per;
  elements->AddClass(bme_ElementClass::ConstructObject(count, type, std::move(rows)));
  auto mesh = std::make_unique<msh_Mesh3D>(0, std::move(nodes), std::move(elements));
  auto dcl = std::make_unique<msh_DCellArray>();
  dcl->Append(std::make_unique<msh_DCell>(cell))->SetFromMesh3D(*mesh);
  mesh->SetDcl(std::move(dcl));
  auto dfl = std::make_unique<msh_DFaceArray>();
  AddFaceOnPlane(*mesh, *dfl->Append(std::make_unique<msh_DFace>(atOne)), 1.0);
  AddFaceOnPlane(*mesh, *dfl->Append(std::make_unique<msh_DFace>(atTwo)), 2.0);
  for (int i = 0; i < dfl->NumDEntities(); ++i) dfl->Get(i).SetGCell(cell);
  mesh->SetDfl(std::move(dfl));
  return mesh;
}

mms_AuxCopy mms_SplitSweptEnd(mms_TwoCells const& cells, std::vector<int> const& across, int along) {
  int const n = int(across.size());
  BRepAlgoAPI_Splitter s;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  for (int k = 1; k < n; ++k)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, double(k) / n, 0), gp_Dir(0, 1, 0)), -5, 5, -5, 5).Shape());
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  mms_AuxCopy copy;
  copy.model = std::make_unique<gml_GeometricModel>(n > 1 ? s.Shape() : args.First());
  gml_GeometricModel& m = *copy.model;
  for (int i = 1; i <= m.NumberOfCells(); ++i) m.GetCell(i)->SetOriginalGC(cells.swept);
  std::vector<std::pair<double, gml_FaceGI*>> pieces;
  for (int i = 1; i <= m.NumberOfFaces(); ++i) {
    gml_FaceGI* f = m.GetFace(i);
    gsl_Point c = f->Centroid();
    if (std::fabs(c.X()) > 1e-9) continue;
    f->SetOriginalGC(cells.sweptEnd);
    pieces.emplace_back(c.Y(), f);
  }
  std::sort(pieces.begin(), pieces.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    gml_FaceGI* f = pieces[k].second;
    copy.pieces.push_back(f);
    for (gml_CoedgeGI* c : f->Coedges()) {
      gml_EdgeGI* e = c->Edge();
      gsl_Point mid = e->Midpoint();
      bool alongY = std::fabs(e->PointAt(e->ParamRange().low).Y() - e->PointAt(e->ParamRange().high).Y()) > 1e-9;
      dns_SetDensity(e)->SetNumElements(alongY ? across[k] : along);
      for (gml_CoedgeGI* o : cells.sweptEnd->Coedges())
        if (o->Edge()->DistanceTo(mid) < 1e-9) c->SetOriginalGC(o);
      for (gml_VertexGI* v : {c->StartVertex(), c->EndVertex()})
        for (gml_VertexGI* o : cells.sweptEnd->Vertices())
          if (o->Point().Distance(v->Point()) < 1e-9) v->SetOriginalGC(o);
    }
  }
  return copy;
}
