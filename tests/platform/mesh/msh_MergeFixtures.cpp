#include "msh_MergeFixtures.h"

#include <algorithm>
#include <cmath>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "bme_StructuredBlock.h"
#include "gml_GeometricComponent.h"

namespace {

TopoDS_Shape SplitByPlanes(TopoDS_Shape const& body, int nx, int ny, int nz, double size) {
  TopTools_ListOfShape args, tools;
  args.Append(body);
  int const counts[3] = {nx, ny, nz};
  for (int a = 0; a < 3; ++a)
    for (int i = 1; i < counts[a]; ++i) {
      gp_Pnt p(a == 0 ? i * size : 0, a == 1 ? i * size : 0, a == 2 ? i * size : 0);
      gp_Dir d(a == 0 ? 1 : 0, a == 1 ? 1 : 0, a == 2 ? 1 : 0);
      double const big = 10.0 * size * (nx + ny + nz);
      tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(p, d), -big, big, -big, big).Shape());
    }
  if (tools.IsEmpty()) return body;
  BRepAlgoAPI_Splitter s;
  s.SetArguments(args);
  s.SetTools(tools);
  s.Build();
  return s.Shape();
}

// The box of a component without the kernel's gap.
void Box(gml_GeometricComponent const* gc, double lo[3], double hi[3]) {
  gsl_BBox b = gc->BBox();
  double const l[3] = {b.Low().x(), b.Low().y(), b.Low().z()};
  double const h[3] = {b.High().x(), b.High().y(), b.High().z()};
  for (int a = 0; a < 3; ++a) {
    // The gap is far below any mesh spacing used here.
    lo[a] = std::round(l[a] * 1e6) / 1e6;
    hi[a] = std::round(h[a] * 1e6) / 1e6;
  }
}

bool Inside(double const* p, double const lo[3], double const hi[3]) {
  for (int a = 0; a < 3; ++a)
    if (p[a] < lo[a] - 1e-9 || p[a] > hi[a] + 1e-9) return false;
  return true;
}

std::vector<int> NodesIn(bme_NodeData const& nd, gml_GeometricComponent const* gc) {
  double lo[3], hi[3];
  Box(gc, lo, hi);
  std::vector<int> out;
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (Inside(nd.Coords(i), lo, hi)) out.push_back(i);
  return out;
}

// Discrete coedges of the face's coedges and discrete vertices of its
// vertices (each vertex once).
void AddEdgesAndVertices(msh_Mesh& mesh, gml_FaceGI const* face, bool boundary) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  for (gml_CoedgeGI const* c : face->Coedges()) {
    std::vector<int> nodes = NodesIn(nd, c->Edge());
    gsl_Point s = c->StartVertex()->Point();
    auto dist = [&](int n) {
      double const* p = nd.Coords(n);
      return std::hypot(p[0] - s.x(), p[1] - s.y(), p[2] - s.z());
    };
    std::sort(nodes.begin(), nodes.end(), [&](int a, int b) { return dist(a) < dist(b); });
    msh_DCoedge* d = mesh.Dcel()->Append(std::make_unique<msh_DCoedge>(c));
    d->Nodes() = nodes;
    d->SetBoundary(boundary);
  }
  for (gml_VertexGI const* v : face->Vertices()) {
    if (mesh.GetDiscreteVertex(v)) continue;
    std::vector<int> nodes = NodesIn(nd, v);
    if (!nodes.empty()) mesh.Dvl()->Append(std::make_unique<msh_DVertex>(nodes.front(), v));
  }
}

}  // namespace

std::unique_ptr<gml_GeometricModel> tst_CellBlockModel(int nx, int ny, int nz, double size) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(nx * size, ny * size, nz * size).Shape();
  return std::make_unique<gml_GeometricModel>(SplitByPlanes(box, nx, ny, nz, size));
}

std::unique_ptr<gml_GeometricModel> tst_FacePlateModel(int nx, int ny) {
  TopoDS_Shape plate = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, nx, 0, ny).Shape();
  return std::make_unique<gml_GeometricModel>(SplitByPlanes(plate, nx, ny, 1, 1.0));
}

std::unique_ptr<msh_Mesh3D> tst_BoxCellMesh(gml_CellGI const* cell, int n, bool tets) {
  double lo[3], hi[3];
  Box(cell, lo, hi);
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock block(n, n, n);
  block.Origin(lo[0], lo[1], lo[2]).Spacing((hi[0] - lo[0]) / n, (hi[1] - lo[1]) / n, (hi[2] - lo[2]) / n);
  if (tets)
    block.BuildTet("C3D4", nodes, elements);
  else
    block.BuildHex("C3D8R", nodes, elements);
  auto mesh = std::make_unique<msh_Mesh3D>(0, std::move(nodes), std::move(elements));
  mesh->SetDvl(std::make_unique<msh_DVertexArray>());
  mesh->SetDcel(std::make_unique<msh_DCoedgeArray>());
  mesh->SetDfl(std::make_unique<msh_DFaceArray>());
  mesh->SetDcl(std::make_unique<msh_DCellArray>());
  mesh->Dcl()->Append(std::make_unique<msh_DCell>(cell))->SetFromMesh3D(*mesh);
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (gml_FaceGI const* face : cell->Faces()) {
    std::vector<int> on = NodesIn(nd, face);
    std::vector<char> mark(std::size_t(nd.NumNodes()), 0);
    for (int k : on) mark[std::size_t(k)] = 1;
    msh_DFace* d = mesh->Dfl()->Append(std::make_unique<msh_DFace>(face));
    d->Nodes() = on;
    d->SetBoundary(true);
    d->SetGCell(cell);
    for (int e = 0; e < ed.NumElements(); ++e) {
      shp_Topology const& t = ed.Topology(e);
      int const* row = ed.Connectivity(e);
      for (int f = 0; f < t.NumFaces(); ++f) {
        unsigned char const* fn = t.FaceNodes(f);
        bool all = true;
        for (int k = 0; k < t.NumFaceNodes(f) && all; ++k) all = mark[std::size_t(row[fn[k]])] != 0;
        if (all) d->Append(e, f + 1);
      }
    }
    AddEdgesAndVertices(*mesh, face, true);
  }
  mesh->SetNodesTypesFromDGCs();
  return mesh;
}

std::unique_ptr<msh_Mesh2D> tst_PlanarFaceMesh(gml_FaceGI const* face, int n) {
  double lo[3], hi[3];
  Box(face, lo, hi);
  int axes[2], k = 0;
  for (int a = 0; a < 3 && k < 2; ++a)
    if (hi[a] - lo[a] > 1e-9) axes[k++] = a;
  auto nodes = std::make_unique<msh_NodeData>();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      double p[3] = {lo[0], lo[1], lo[2]};
      p[axes[0]] += (hi[axes[0]] - lo[axes[0]]) * i / n;
      p[axes[1]] += (hi[axes[1]] - lo[axes[1]]) * j / n;
      nodes->Append(p[0], p[1], p[2], (unsigned char)0);
    }
  auto elements = std::make_unique<bme_ElementData>();
  int cls = elements->AddClass(std::make_unique<bme_ElementClass>("S4R"));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int a = i + (n + 1) * j;
      int row[4] = {a, a + 1, a + n + 2, a + n + 1};
      elements->AppendElement(cls, row);
    }
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  mesh->AssociateWithFace(face);
  mesh->SetDvl(std::make_unique<msh_DVertexArray>());
  mesh->SetDcel(std::make_unique<msh_DCoedgeArray>());
  AddEdgesAndVertices(*mesh, face, false);
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) mesh->Dcel()->Get(i).SetBoundary(true);
  mesh->SetNodesTypesFromDGCs();
  return mesh;
}

std::unique_ptr<msh_Mesh1D> tst_EdgeMesh(gml_CoedgeGI const* coedge, int n) {
  gsl_Point s = coedge->StartVertex()->Point(), e = coedge->EndVertex()->Point();
  auto nodes = std::make_unique<msh_NodeData>();
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n;
    nodes->Append(s.x() + t * (e.x() - s.x()), s.y() + t * (e.y() - s.y()), s.z() + t * (e.z() - s.z()),
                  (unsigned char)2);
  }
  auto elements = std::make_unique<bme_ElementData>();
  int cls = elements->AddClass(std::make_unique<bme_ElementClass>("T3D2"));
  auto d = std::make_unique<msh_DCoedge>(coedge);
  for (int i = 0; i < n; ++i) {
    int row[2] = {i, i + 1};
    d->Elements().push_back(elements->AppendElement(cls, row));
  }
  auto mesh = std::make_unique<msh_Mesh1D>(0, std::move(nodes), std::move(elements));
  for (int i = 0; i <= n; ++i) d->Nodes().push_back(i);
  d->EdgeCodes().assign(std::size_t(n), 1);
  mesh->SetDcel(std::make_unique<msh_DCoedgeArray>());
  mesh->Dcel()->Append(std::move(d));
  mesh->SetDvl(std::make_unique<msh_DVertexArray>());
  mesh->Dvl()->Append(std::make_unique<msh_DVertex>(0, coedge->StartVertex()));
  mesh->Dvl()->Append(std::make_unique<msh_DVertex>(n, coedge->EndVertex()));
  return mesh;
}

void tst_Translate(msh_Mesh& mesh, double dx, double dy, double dz) {
  double const m[3][4] = {{1, 0, 0, dx}, {0, 1, 0, dy}, {0, 0, 1, dz}};
  mesh.ApplyTransform(m);
}

int tst_CountClosePairs(bme_Mesh const& mesh, double distance) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<int> order(std::size_t(nd.NumNodes()));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return nd.Coords(a)[0] < nd.Coords(b)[0]; });
  int pairs = 0;
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      double const* p = nd.Coords(order[i]);
      double const* q = nd.Coords(order[j]);
      if (q[0] - p[0] > distance) break;
      if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) <= distance) ++pairs;
    }
  return pairs;
}
