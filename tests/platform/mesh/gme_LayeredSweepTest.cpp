// Layered solids over surface meshes: extrusion along a vector, revolution
// about an axis (on-axis nodes, wedges at the axis, the element layout the
// bottom-up builders renumber by, full turns), the axis tests on element
// faces, the planes of element faces, the collapsed-solid check and the
// numbering of a source's elements by class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "bme_FEMList.h"
#include "gme_ElemFacePlane.h"
#include "gme_Extrude2D.h"
#include "gme_Mesh.h"
#include "gme_Revolve2D.h"

namespace {

struct P {
  double x, y, z;
};

// A surface mesh: quadrilaterals (class 0, "S4R") and triangles (class 1,
// "S3") on the given nodes.
std::unique_ptr<msh_Mesh2D> Surface(std::vector<P> const& nodes, std::vector<int> quads, std::vector<int> tris = {}) {
  auto nd = std::make_unique<msh_NodeData>();
  for (P const& p : nodes) nd->Append(p.x, p.y, p.z, 0);
  auto ed = std::make_unique<bme_ElementData>();
  if (!quads.empty()) ed->AddClass(bme_ElementClass::ConstructObject(int(quads.size() / 4), "S4R", quads));
  if (!tris.empty()) ed->AddClass(bme_ElementClass::ConstructObject(int(tris.size() / 3), "S3", tris));
  return std::make_unique<msh_Mesh2D>(0, std::move(nd), std::move(ed));
}

// An nx x nz grid of quadrilaterals in the plane y = 0 from (x0, 0, 0),
// unit spacing; node (i, j) is j (nx + 1) + i.
std::unique_ptr<msh_Mesh2D> GridXZ(int nx, int nz, double x0, bool reversed = false) {
  std::vector<P> nodes;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) nodes.push_back({x0 + i, 0.0, double(j)});
  std::vector<int> quads;
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      int a = j * (nx + 1) + i;
      std::vector<int> q = {a, a + 1, a + nx + 2, a + nx + 1};
      if (reversed) std::reverse(q.begin() + 1, q.end());
      quads.insert(quads.end(), q.begin(), q.end());
    }
  return Surface(nodes, quads);
}

std::unique_ptr<bme_ElementData> Solids(gme_Sweep2D& kernel, msh_Mesh2D const& source, bme_NodeData const& nodes) {
  kernel.SetSrcElemSense(source, nodes);
  return std::unique_ptr<bme_ElementData>(kernel.GenerateElements(source));
}

std::set<int> NodesOf(bme_ElementData const& ed, int element) {
  int const* c = ed.Connectivity(element);
  return std::set<int>(c, c + ed.GetClass(element)->NumNodesPerElement());
}

double Angle(double const* p) { return std::atan2(p[1], p[0]); }

}  // namespace

TEST(gme_Extrude2D, LayersEvenlyAlongTheVectorAndSolidsPositiveEitherWay) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::unique_ptr<msh_Mesh2D> source = GridXZ(3, 2, 0.0, reversed);
    int const n = source->NumNodes(), layers = 4;
    gme_Extrude2D kernel(layers);
    msh_NodeData nodes(n * (layers + 1), 2.0);
    gsl_Vector const v(0.0, 8.0, 2.0);
    ASSERT_TRUE(kernel.GenerateNodes(*source, v, nodes));
    ASSERT_EQ(nodes.NumNodes(), n * (layers + 1));
    for (int k = 0; k <= layers; ++k)
      for (int i = 0; i < n; ++i) {
        double const* p = nodes.Coords(k * n + i);
        double const* s = source->ConstGetNodeData().Coords(i);
        EXPECT_DOUBLE_EQ(p[0], s[0]);
        EXPECT_DOUBLE_EQ(p[1], s[1] + 2.0 * k);
        EXPECT_DOUBLE_EQ(p[2], s[2] + 0.5 * k);
      }
    std::unique_ptr<bme_ElementData> solids = Solids(kernel, *source, nodes);
    ASSERT_NE(solids, nullptr);
    EXPECT_EQ(solids->NumElements(), 6 * layers);
    EXPECT_STREQ(solids->Class(0).Topology().Name(), "C3D8R");
    EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), -1);
  }
}

TEST(gme_Extrude2D, RefusesWhatCannotBeExtruded) {
  std::unique_ptr<msh_Mesh2D> source = GridXZ(1, 1, 0.0);
  msh_NodeData nodes;
  EXPECT_FALSE(gme_Extrude2D(2).GenerateNodes(*source, gsl_Vector(0, 0, 0), nodes));
  EXPECT_FALSE(gme_Extrude2D(2).GenerateNodes(*source, gsl_Vector(0, NAN, 0), nodes));
  EXPECT_FALSE(gme_Extrude2D(0).GenerateNodes(*source, gsl_Vector(0, 1, 0), nodes));
  EXPECT_EQ(nodes.NumNodes(), 0);
  // In the source's own plane every solid collapses.
  gme_Extrude2D flat(2);
  ASSERT_TRUE(flat.GenerateNodes(*source, gsl_Vector(1, 0, 1), nodes));
  std::unique_ptr<bme_ElementData> solids = Solids(flat, *source, nodes);
  EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), 0);
}

// The square x 1..3, z 0..2 about the z axis: every node turns at its own
// radius and height, layer k by k / L of the angle, either way round.
TEST(gme_Revolve2D, NodesTurnAboutTheAxis) {
  for (double angle : {90.0, -135.0, 360.0}) {
    SCOPED_TRACE(angle);
    std::unique_ptr<msh_Mesh2D> source = GridXZ(2, 2, 1.0);
    int const n = source->NumNodes(), layers = 6;
    gme_Revolve2D kernel(gsl_Vector(0, 0, 2), gsl_Point(0, 0, 0), angle, layers);
    msh_NodeData nodes;
    ASSERT_TRUE(kernel.GenerateNodes(*source, nodes));
    EXPECT_FALSE(kernel.IsDegenerate());
    EXPECT_EQ(kernel.IsFullRevolution(), angle == 360.0);
    for (int k = 0; k <= layers; ++k)
      for (int i = 0; i < n; ++i) {
        double const* p = nodes.Coords(k * n + i);
        double const* s = source->ConstGetNodeData().Coords(i);
        EXPECT_NEAR(std::hypot(p[0], p[1]), s[0], 1e-12);
        EXPECT_NEAR(p[2], s[2], 1e-12);
        double const turn = std::remainder(Angle(p) - angle * M_PI / 180.0 * k / layers, 2 * M_PI);
        EXPECT_NEAR(turn, 0.0, 1e-12);
      }
    std::unique_ptr<bme_ElementData> solids = Solids(kernel, *source, nodes);
    ASSERT_NE(solids, nullptr);
    EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), -1);
    // A full turn closes onto layer 0: layer L is left over.
    int const dropped = gme_Sweep2D::DropUnusedNodes(nodes, *solids, n);
    EXPECT_EQ(dropped, angle == 360.0 ? n : 0);
    EXPECT_EQ(nodes.NumNodes(), n * (layers + 1) - dropped);
    EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), -1);
  }
}

// Quadrilaterals off the axis, quadrilaterals along it and triangles: the
// positions, the classes and where each source element's solid of each
// layer sits, which the builders' renumbering of discrete entities relies
// on.
TEST(gme_Revolve2D, DegenerateLayoutByPosition) {
  // Nodes: a column on the axis (x = 0) and two columns off it.
  std::vector<P> pts;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) pts.push_back({double(i), 0.0, double(j)});
  auto id = [](int i, int j) { return 3 * j + i; };
  // Source order: on-axis quad, off-axis quad, on-axis quad, and two
  // triangles off the axis (splitting the last square).
  std::vector<int> quads = {id(0, 0), id(1, 0), id(1, 1), id(0, 1), id(1, 0), id(2, 0), id(2, 1), id(1, 1),
                            id(0, 1), id(1, 1), id(1, 2), id(0, 2)};
  std::vector<int> tris = {id(1, 1), id(2, 1), id(2, 2), id(1, 1), id(2, 2), id(1, 2)};
  std::unique_ptr<msh_Mesh2D> source = Surface(pts, quads, tris);
  for (double angle : {90.0, -90.0}) {
    SCOPED_TRACE(angle);
    int const n = source->NumNodes(), b = 5, layers = 3;
    gme_Revolve2D kernel(gsl_Vector(0, 0, 1), gsl_Point(0, 0, -5), angle, layers);
    msh_NodeData nodes;
    ASSERT_TRUE(kernel.GenerateNodes(*source, nodes));
    ASSERT_TRUE(kernel.IsDegenerate());
    for (int i = 0; i < n; ++i) EXPECT_EQ(kernel.OnAxisFlags()[std::size_t(i)] != 0, i % 3 == 0) << i;
    EXPECT_EQ(kernel.ElementPositions(), (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(kernel.NumQuadsOffAxis(), 1);
    EXPECT_EQ(kernel.NumQuadsOnAxis(), 2);
    // Axis copies stay on the axis.
    for (int k = 0; k <= layers; ++k) EXPECT_DOUBLE_EQ(nodes.Coords(k * n + id(0, 2))[2], 2.0);
    std::unique_ptr<bme_ElementData> solids = Solids(kernel, *source, nodes);
    ASSERT_NE(solids, nullptr);
    ASSERT_EQ(solids->NumClasses(), 2);
    EXPECT_STREQ(solids->Class(0).Topology().Name(), "C3D8R");
    EXPECT_STREQ(solids->Class(1).Topology().Name(), "C3D6");
    EXPECT_EQ(solids->Class(0).NumElements(), layers);
    EXPECT_EQ(solids->Class(1).NumElements(), 4 * layers);
    EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), -1);
    int const f = 1, d = 3, a = f * layers;
    for (int layer = 0; layer < layers; ++layer)
      for (int e = 0; e < b; ++e) {
        int const h = kernel.ElementPositions()[std::size_t(e)];
        int const expected = h < f   ? h + f * layer
                             : h < d ? a + (h - f) + (d - f) * layer
                                     : a + layers * (d - f) + (h - d) + (b - d) * layer;
        // The solid holds the element's off-axis corners of both layers and
        // its axis corners once.
        std::set<int> want;
        int const* c = source->ConstGetElementData().Connectivity(e);
        int const m = h < d ? 4 : 3;
        for (int k = 0; k < m; ++k)
          if (c[k] % 3 == 0) {
            want.insert(c[k]);
          } else {
            want.insert(c[k] + layer * n);
            want.insert(c[k] + (layer + 1) * n);
          }
        EXPECT_EQ(NodesOf(*solids, expected), want) << "element " << e << " layer " << layer;
      }
    // A wedge's edge 1-4 is the quadrilateral's edge on the axis.
    int const* w = solids->Connectivity(a);
    EXPECT_TRUE(kernel.OnAxisFlags()[std::size_t(w[0])] && kernel.OnAxisFlags()[std::size_t(w[3])]);
    // The axis copies beyond layer 0 are used by nothing.
    EXPECT_EQ(gme_Sweep2D::DropUnusedNodes(nodes, *solids, n), 3 * layers);
    EXPECT_EQ(gme_FirstCollapsedElement(nodes, *solids), -1);
    EXPECT_EQ(nodes.Label(nodes.NumNodes() - 1), nodes.NumNodes());
  }
}

TEST(gme_Revolve2D, ContactsThatCannotBeRevolved) {
  // Each source touches the z axis through the origin in a way that gives
  // no solid.
  struct Row {
    char const* what;
    std::vector<P> nodes;
    std::vector<int> quads, tris;
  } const rows[] = {
      {"quad corner", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0.5, 0, 1}}, {0, 1, 2, 3}, {}},
      {"opposite corners", {{0, 0, 0}, {1, 0, 0.5}, {0, 0, 1}, {-1, 0, 0.5}}, {0, 1, 2, 3}, {}},
      {"triangle corner", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {}, {0, 1, 2}},
      {"triangle edge", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, {0, 1, 2}},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<msh_Mesh2D> source = Surface(r.nodes, r.quads, r.tris);
    gme_Revolve2D kernel(gsl_Vector(0, 0, 1), gsl_Point(0, 0, 0), 45.0, 2);
    msh_NodeData nodes;
    EXPECT_FALSE(kernel.GenerateNodes(*source, nodes));
    EXPECT_EQ(std::unique_ptr<bme_ElementData>(kernel.GenerateElements(*source)), nullptr);
    bme_FEMFaceList faces(source.get());
    faces.AddFace(0, 0);
    EXPECT_FALSE(kernel.ValidElementsOnAxis(faces));
  }
  // Angles and axes that revolve nothing.
  std::unique_ptr<msh_Mesh2D> source = GridXZ(1, 1, 1.0);
  for (double angle : {0.0, 361.0, double(NAN)}) {
    msh_NodeData nodes;
    EXPECT_FALSE(gme_Revolve2D(gsl_Vector(0, 0, 1), gsl_Point(0, 0, 0), angle, 2).GenerateNodes(*source, nodes));
  }
  msh_NodeData nodes;
  gme_Revolve2D zero(gsl_Vector(0, 0, 0), gsl_Point(0, 0, 0), 90.0, 2);
  EXPECT_FALSE(zero.GenerateNodes(*source, nodes));
  EXPECT_FALSE(zero.IsPtOnAxis(gsl_Point(0, 0, 0)));
}

// The 2 x 2 grid x 0..2, z 0..2 of the plane y = 0 against axes.
TEST(gme_Revolve2D, AxisThroughElementFaces) {
  std::unique_ptr<msh_Mesh2D> source = GridXZ(2, 2, 0.0);
  bme_FEMFaceList faces(source.get());
  for (unsigned e = 0; e < 4; ++e) faces.AddFace(e, 0);
  struct Row {
    char const* what;
    gsl_Point point;
    gsl_Vector axis;
    bool crosses;
  } const rows[] = {
      {"in the plane through the middle", {1, 0, -3}, {0, 0, 1}, true},
      {"in the plane along the left edge", {0, 0, 0}, {0, 0, 1}, false},
      {"in the plane beyond the right edge", {2.5, 0, 0}, {0, 0, 1}, false},
      {"in the plane along an inner element edge", {0, 0, 1}, {1, 0, 0}, true},
      {"in the plane across a corner", {0, 0, 0.5}, {1, 0, -1}, true},
      {"piercing an element", {0.5, -4, 0.5}, {0, 1, 0}, true},
      {"piercing at a corner", {2, 5, 2}, {0, 1, 0}, true},
      {"piercing outside", {3, 0, 1}, {1, 1, 0}, false},
      {"parallel off the plane", {1, 1, 1}, {1, 0, 0}, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(gme_Revolve2D(r.axis, r.point, 90.0, 1).IntersectAxis(faces), r.crosses);
  }
}

TEST(gme_ElemFacePlane, CoplanarFaces) {
  std::unique_ptr<msh_Mesh2D> grid = GridXZ(2, 1, 0.0);
  bme_FEMFaceList faces(grid.get());
  gsl_Point p;
  gsl_Vector normal;
  EXPECT_FALSE(gme_AreElementFacesCoPlanar(faces, p, normal));  // nothing listed
  faces.AddFace(0, 0);
  faces.AddFace(1, 0);
  ASSERT_TRUE(gme_AreElementFacesCoPlanar(faces, p, normal));
  EXPECT_NEAR(std::abs(normal.y()), 1.0, 1e-12);
  EXPECT_NEAR(p.Y(), 0.0, 1e-12);
  // One node lifted out of the plane.
  grid->GetNodeData().SetCoords(2, 2.0, 1e-3, 0.0);
  EXPECT_FALSE(gme_AreElementFacesCoPlanar(faces, p, normal));
  // Faces of a solid: the bottom and one side of a unit brick are not in
  // one plane, two bottoms of neighbouring bricks are.
  auto nd = std::make_unique<bme_NodeData>();
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) nd->Append(i, j, k);
  auto at = [](int i, int j, int k) { return 6 * k + 3 * j + i; };
  std::vector<int> rows;
  for (int i = 0; i < 2; ++i)
    for (int v : {at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0), at(i, 0, 1), at(i + 1, 0, 1),
                  at(i + 1, 1, 1), at(i, 1, 1)})
      rows.push_back(v);
  gme_Mesh bricks(std::move(nd), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(2, "C3D8R", rows)),
                  gme_Mesh::Orphan);
  bme_FEMFaceList solidFaces(&bricks);
  solidFaces.AddFace(0, 0);
  solidFaces.AddFace(1, 0);
  ASSERT_TRUE(gme_AreElementFacesCoPlanar(solidFaces, p, normal));
  EXPECT_NEAR(std::abs(normal.z()), 1.0, 1e-12);
  solidFaces.AddFace(0, 2);
  EXPECT_FALSE(gme_AreElementFacesCoPlanar(solidFaces, p, normal));
}

// Shapes appended to their first class leave the element numbers out of
// class order; numbering them by class carries the discrete topology along.
TEST(gme_Sweep2D, NumberElementsByClass) {
  std::unique_ptr<msh_Mesh2D> mesh = Surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}},
                                             {0, 1, 2, 3}, {1, 4, 5});
  int const second[4] = {4, 6, 6, 5};
  ASSERT_EQ(mesh->GetElementData().AppendElement(0, second), 2);  // quad, after the triangle
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  dcel->Append(std::make_unique<msh_DCoedge>(nullptr))->Elements() = {2, 1};
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  for (int e : {0, 1, 2}) face->Append(e, 1);
  mesh->SetDcel(std::move(dcel));
  mesh->SetDfl(std::move(dfl));
  ASSERT_TRUE(gme_NumberElementsByClass(*mesh));
  bme_ElementData const& ed = mesh->ConstGetElementData();
  EXPECT_EQ(ed.GlobalIndex(0, 1), 1);
  EXPECT_EQ(ed.GlobalIndex(1, 0), 2);
  EXPECT_EQ(ed.Connectivity(1)[1], 6);
  EXPECT_EQ(ed.Connectivity(2)[0], 1);
  EXPECT_EQ(mesh->Dcel()->Get(0).Elements(), (std::vector<int>{1, 2}));
  EXPECT_EQ(mesh->Dfl()->Get(0).Elements(), (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(gme_NumberElementsByClass(*mesh));
}
