// The structured hexahedron region of a cell: the block's logical faces,
// corners and edge sides, its mesh of C3D8R bricks placed by transfinite
// interpolation, the discrete topology of that mesh, progress,
// interruption and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"
#include "tst_Support.h"
#include "uti_InterruptedException.h"

namespace {

constexpr int kFrom[12] = {0, 1, 3, 0, 4, 5, 7, 4, 1, 2, 3, 0};
constexpr int kTo[12] = {1, 2, 2, 3, 5, 6, 6, 7, 5, 6, 7, 4};

// The box 0..4 x 0..3 x 0..2 sewn with its bottom split at x = 1.5 into two
// faces (the front and back faces then carry a vertex on their bottom
// edges), or with only the front bottom edge split by a vertex there.
enum class Split { BottomFace, FrontEdge };
std::unique_ptr<gml_GeometricModel> SplitBox(Split split) {
  gp_Pnt const a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0), e(0, 0, 2), f(4, 0, 2), g(4, 3, 2), h(0, 3, 2);
  gp_Pnt const m0(1.5, 0, 0), m1(1.5, 3, 0);
  // The bottom first: it becomes the first logical face.
  std::vector<std::vector<gp_Pnt>> faces;
  if (split == Split::BottomFace) {
    faces.push_back({a, d, m1, m0});
    faces.push_back({m0, m1, c, b});
    faces.push_back({a, m0, b, f, e});
    faces.push_back({d, h, g, c, m1});
  } else {
    faces.push_back({a, d, c, b, m0});
    faces.push_back({a, m0, b, f, e});
    faces.push_back({d, h, g, c});
  }
  faces.insert(faces.end(), {{e, f, g, h}, {b, c, g, f}, {a, e, h, d}});
  return tst_SewnSolid(faces);
}

// Seeds every edge but `skip` with the count of its direction (x, y, z).
void SeedByDirection(gml_GeometricModel const& model, int nx, int ny, int nz, int skip = 0) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    if (i == skip) continue;
    gml_EdgeGI* e = model.GetEdge(i);
    gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
    double x = std::fabs(d.x()), y = std::fabs(d.y()), z = std::fabs(d.z());
    dns_SetDensity(e)->SetNumElements(x >= y && x >= z ? nx : y >= z ? ny : nz);
  }
}

// Elements of length 0.5 along x (the split edges too), 3 along y, 2
// along z.
void SeedAtHalfSpacing(gml_GeometricModel const& model) {
  SeedByDirection(model, 8, 3, 2);
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model.GetEdge(i);
    for (double length : {1.5, 2.5})
      if (std::fabs(e->Length() - length) < 1e-9) dns_SetDensity(e)->SetNumElements(int(length * 2));
  }
}

int CountClass(msh_Mesh const& m, char const* type) {
  int n = 0;
  bme_ElementData const& ed = m.ConstGetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c)
    if (std::string(ed.Class(c).GetElemType()) == type) n += ed.Class(c).NumElements();
  return n;
}

gsl_Point NodePoint(msh_Mesh const& m, int n) {
  double const* p = m.ConstGetNodeData().Coords(n);
  return gsl_Point(p[0], p[1], p[2]);
}

// Volume sign at each of the brick's eight corners (the corner's three
// edges in the brick's node order).
double LeastCornerVolume(msh_Mesh const& m, int e) {
  static constexpr int kNeighbours[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                                            {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
  int const* c = m.ConstGetElementData().Connectivity(e);
  double least = 1e300;
  for (int k = 0; k < 8; ++k) {
    gsl_Point p = NodePoint(m, c[k]);
    gsl_Vector a = NodePoint(m, c[kNeighbours[k][0]]) - p, b = NodePoint(m, c[kNeighbours[k][1]]) - p,
               d = NodePoint(m, c[kNeighbours[k][2]]) - p;
    least = std::min(least, a.Cross(b).Dot(d));
  }
  return least;
}

// The block sizes from the mesh's edge sides (elements along edge sides
// 0, 1 and 8).
struct Sizes {
  int a, b, c;
};
Sizes BlockSizes(mms_MRTopHex const& hex) {
  return {hex.EdgeSides()[0].NumNodes() - 1, hex.EdgeSides()[1].NumNodes() - 1, hex.EdgeSides()[8].NumNodes() - 1};
}

// The straight box's every node at its trilinear place between the
// corners (evenly spaced seeds), every brick of positive volume and the
// node kinds: interior nodes exactly the interpolated ones.
void ExpectTrilinearBlock(msh_Mesh const& m, mms_MRTopHex const& hex) {
  Sizes s = BlockSizes(hex);
  int const nu = s.a + 1, nv = s.b + 1, nw = s.c + 1;
  ASSERT_EQ(m.NumNodes(), nu * nv * nw);
  ASSERT_EQ(CountClass(m, "C3D8R"), s.a * s.b * s.c);
  gsl_Point corner[8];
  for (int c = 0; c < 8; ++c) corner[c] = hex.Corner(c)->Point();
  int interior = 0;
  for (int k = 0; k < nw; ++k)
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        double u = double(i) / s.a, v = double(j) / s.b, w = double(k) / s.c;
        double wt[8] = {(1 - u) * (1 - v) * (1 - w), u * (1 - v) * (1 - w), u * v * (1 - w), (1 - u) * v * (1 - w),
                        (1 - u) * (1 - v) * w,       u * (1 - v) * w,       u * v * w,       (1 - u) * v * w};
        double x = 0, y = 0, z = 0;
        for (int c = 0; c < 8; ++c) {
          x += wt[c] * corner[c].x();
          y += wt[c] * corner[c].y();
          z += wt[c] * corner[c].z();
        }
        int n = i + nu * j + nu * nv * k;
        gsl_Point p = NodePoint(m, n);
        ASSERT_NEAR(p.x(), x, 1e-9) << "node " << n;
        ASSERT_NEAR(p.y(), y, 1e-9) << "node " << n;
        ASSERT_NEAR(p.z(), z, 1e-9) << "node " << n;
        bool inside = i > 0 && j > 0 && k > 0 && i < s.a && j < s.b && k < s.c;
        interior += inside;
        EXPECT_EQ(m.ConstGetNodeData().Kind(n) == 0, inside) << "node " << n;
      }
  EXPECT_EQ(interior, (s.a - 1) * (s.b - 1) * (s.c - 1));
  for (int e = 0; e < m.NumElements(); ++e) ASSERT_GT(LeastCornerVolume(m, e), 0.0) << "brick " << e;
}

class TopHex : public ::testing::Test {
protected:
  void SetUp() override {
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->ClearInterrupt();
  }
  void TearDown() override { cmdC_GetWIP()->ClearInterrupt(); }
};

}  // namespace

// A box cell: six single faces in opposite pairs, corners and edge sides
// as the block numbering says, every face region's side 0 on its face's
// side-0 edge from its first corner.
TEST_F(TopHex, BoxGivesTheBlockNumbering) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
  mms_MRTopHex hex(model.GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  EXPECT_EQ(hex.DynTypeId(), (804u << 16) | 4u);
  EXPECT_EQ(mms_MRTopHex::TypeId(), (804u << 16) | 4u);
  EXPECT_EQ(hex.RegionType(), mms_MRT_TopHex);
  EXPECT_EQ(mms_GetMeshRegion(model.GetCell(1)), &hex);
  EXPECT_FALSE(hex.CombineFaces());
  EXPECT_FALSE(hex.CombineEdges());
  EXPECT_EQ(hex.MeshPattern(), 0);
  std::set<gml_VertexGI const*> corners;
  for (int c = 0; c < 8; ++c) corners.insert(hex.Corner(c));
  EXPECT_EQ(corners.size(), 8u);
  for (int e = 0; e < 12; ++e) {
    EXPECT_EQ(hex.EdgeSides()[e].NumCoedges(), 1) << "edge side " << e;
    EXPECT_EQ(hex.EdgeSides()[e].StartVertex(), hex.Corner(kFrom[e])) << "edge side " << e;
    EXPECT_EQ(hex.EdgeSides()[e].EndVertex(), hex.Corner(kTo[e])) << "edge side " << e;
  }
  // Opposite logical faces share no edge; each face region lies on its
  // face's own four edge sides.
  static constexpr int kFaceEdges[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {3, 10, 7, 11},
                                           {1, 9, 5, 8}, {0, 8, 4, 11}, {2, 9, 6, 10}};
  static constexpr int kFirst[6] = {0, 4, 0, 1, 0, 3};
  for (int k = 0; k < 6; ++k) {
    ASSERT_EQ(hex.FaceGroup(k).NumFaces(), 1);
    ASSERT_EQ(hex.FaceRegions(k).NumRegions(), 1);
    EXPECT_FALSE(hex.FaceGroup(k).CommonEdge(hex.FaceGroup(k ^ 1))) << "face " << k;
    auto const* r = static_cast<mms_MRTopRect const*>(hex.FaceRegions(k).GetMeshRegion(0));
    EXPECT_EQ(r->Face(), hex.FaceGroup(k).Face(0));
    for (int s = 0; s < 4; ++s)
      EXPECT_TRUE(r->Side((unsigned char)s).CommonEdge(hex.EdgeSides()[kFaceEdges[k][s]].GetCoedge(0)))
          << "face " << k << " side " << s;
    if (k == 0 || k >= 2) {
      EXPECT_EQ(r->Side(0).StartVertex(), hex.Corner(kFirst[k])) << "face " << k;
    }
  }
}

// The 4 x 3 x 2 box: the face meshes' seed counts, the nodes in grid
// order at their trilinear places, the bricks in grid order, no
// milestone, and the discrete topology of the block.
TEST_F(TopHex, BoxMeshAndItsTopology) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
  SeedByDirection(model, 4, 3, 2);
  mms_MRTopHex hex(model.GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(hex.Mesh(), mesh.get());
  EXPECT_EQ(mesh->TypeId(), msh_Mesh3D::ClassTypeId);
  EXPECT_EQ(hex.MeshPattern(), 2);
  Sizes s = BlockSizes(hex);
  EXPECT_EQ(std::multiset<int>({s.a, s.b, s.c}), std::multiset<int>({4, 3, 2}));
  EXPECT_EQ(mesh->NumNodes(), 60);
  EXPECT_EQ(CountClass(*mesh, "C3D8R"), 24);
  ExpectTrilinearBlock(*mesh, hex);
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::MILESTONE).empty());

  int const nu = s.a + 1, nv = s.b + 1, nw = s.c + 1, B = s.a * s.b;
  // Bricks in grid order: brick (i, j, k) has node (i - 1, j - 1, k - 1) first.
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int k = 1; k < nw; ++k)
    for (int j = 1; j < nv; ++j)
      for (int i = 1; i < nu; ++i) {
        int e = (i - 1) + (nu - 1) * (j - 1) + B * (k - 1);
        int lower = (i - 1) + nu * (j - 1) + nu * nv * (k - 1);
        int const* c = ed.Connectivity(e);
        EXPECT_EQ(std::min(c[0], c[4]), lower) << "brick " << e;
      }

  ASSERT_TRUE(mesh->Dvl() && mesh->Dcel() && mesh->Dfl() && mesh->Dcl());
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 8);
  std::set<gml_VertexGI const*> vertices;
  for (int i = 0; i < 8; ++i) {
    msh_DVertex const& v = mesh->Dvl()->Get(i);
    vertices.insert(v.GVertex());
    EXPECT_LT(NodePoint(*mesh, v.NodeIndex()).Distance(v.GVertex()->Point()), 1e-9);
    EXPECT_EQ(mesh->ConstGetNodeData().Kind(v.NodeIndex()), 3);
  }
  EXPECT_EQ(vertices.size(), 8u);
  // Twelve coedges, one per block edge, in the order of the faces: edges
  // 0 to 3 from the bottom (bottom bricks), 4 to 7 from the top.
  ASSERT_EQ(mesh->Dcel()->NumDEntities(), 12);
  for (int i = 0; i < 12; ++i) {
    msh_DCoedge const& c = mesh->Dcel()->Get(i);
    ASSERT_EQ(c.Nodes().size(), c.Elements().size() + 1);
    for (int e : c.Elements()) {
      if (i < 4) {
        EXPECT_LT(e, B) << "coedge " << i;
      } else if (i < 8) {
        EXPECT_GE(e, B * (nw - 2)) << "coedge " << i;
      }
    }
    for (int n : c.Nodes()) EXPECT_GE(mesh->ConstGetNodeData().Kind(n), 2);
    // A coedge from corner 0 to corner 1 (either way) codes its bricks' edge 1.
    std::set<gml_VertexGI const*> ends = {c.GCoedge()->StartVertex(), c.GCoedge()->EndVertex()};
    if (ends == std::set<gml_VertexGI const*>{hex.Corner(0), hex.Corner(1)}) {
      for (signed char code : c.EdgeCodes()) EXPECT_EQ(code, hex.PositiveOrientation() ? 1 : 5);
    }
    for (signed char code : c.EdgeCodes()) EXPECT_TRUE(code >= 1 && code <= 12);
  }
  ASSERT_EQ(mesh->Dfl()->NumDEntities(), 6);
  int const bottom = hex.PositiveOrientation() ? 1 : 2, top = hex.PositiveOrientation() ? 2 : 1;
  int const codes[6] = {bottom, top, 6, 4, 3, 5};
  int const seeds[6][2] = {{s.a, s.b}, {s.a, s.b}, {s.b, s.c}, {s.b, s.c}, {s.a, s.c}, {s.a, s.c}};
  for (int k = 0; k < 6; ++k) {
    msh_DFace const& f = mesh->Dfl()->Get(k);
    EXPECT_EQ(f.GFace(), hex.FaceGroup(k).Face(0));
    EXPECT_EQ(f.GCell(), model.GetCell(1));
    EXPECT_EQ(f.DFType(), 0);
    EXPECT_EQ(int(f.Elements().size()), seeds[k][0] * seeds[k][1]) << "face " << k;
    EXPECT_EQ(int(f.Nodes().size()), (seeds[k][0] + 1) * (seeds[k][1] + 1)) << "face " << k;
    for (unsigned char code : f.FaceCodes()) EXPECT_EQ(code, codes[k]) << "face " << k;
    std::multiset<int> counts(f.GetBndrSeeds(), f.GetBndrSeeds() + 4);
    EXPECT_EQ(counts, std::multiset<int>({seeds[k][0], seeds[k][0], seeds[k][1], seeds[k][1]})) << "face " << k;
    // The brick face of the code lies on the geometric face.
    static constexpr int kFaceNodes[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (std::size_t q = 0; q < f.Elements().size(); ++q) {
      int const* c = ed.Connectivity(f.Elements()[q]);
      for (int l : kFaceNodes[codes[k] - 1])
        EXPECT_LT(f.GFace()->DistanceTo(NodePoint(*mesh, c[l])), 1e-9) << "face " << k;
    }
  }
  ASSERT_EQ(mesh->Dcl()->NumDEntities(), 1);
  EXPECT_EQ(mesh->Dcl()->Get(0).GCell(), model.GetCell(1));
  EXPECT_EQ(int(mesh->Dcl()->Get(0).Elements().size()), 24);
}

// Every count from 1 to 4 in each direction: the whole block at its
// trilinear places, with no node interpolated when one direction has a
// single element, and the topology counts of a box.
TEST_F(TopHex, EveryBoxFromOneToFourElementsAlongEachEdge) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(gp_Pnt(-1, 2, 0.5), 1.5, 2.5, 3.5).Shape());
  for (int nx = 1; nx <= 4; ++nx)
    for (int ny = 1; ny <= 4; ++ny)
      for (int nz = 1; nz <= 4; ++nz) {
        SCOPED_TRACE(testing::Message() << nx << " x " << ny << " x " << nz);
        SeedByDirection(model, nx, ny, nz);
        mms_MRTopHex hex(model.GetCell(1), false);
        ASSERT_TRUE(hex.IsValid());
        std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
        ASSERT_TRUE(mesh);
        ExpectTrilinearBlock(*mesh, hex);
        EXPECT_EQ(mesh->Dvl()->NumDEntities(), 8);
        EXPECT_EQ(mesh->Dcel()->NumDEntities(), 12);
        EXPECT_EQ(mesh->Dfl()->NumDEntities(), 6);
        for (int f = 1; f <= 6; ++f) mms_ClearMeshRegions(model.GetFace(f));
      }
}

// The same box with its bottom region turned over (sides 0 and 3
// exchanged) comes out with the other orientation: the bricks are turned
// so that all have positive volume, bottom and top swap their codes and
// the coedge from corner 0 to corner 1 codes edge 5.
TEST_F(TopHex, ABlockBuiltInsideOutIsTurnedOver) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
  SeedByDirection(model, 4, 3, 2);
  bool first;
  gml_FaceGI const* bottom;
  {
    mms_MRTopHex hex(model.GetCell(1), false);
    ASSERT_TRUE(hex.IsValid());
    std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
    first = hex.PositiveOrientation();
    bottom = hex.FaceGroup(0).Face(0);
  }
  auto* r = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(bottom, mms_MRT_TopRect, gml_FrontCell(bottom, model.GetCell(1))));
  ASSERT_TRUE(r);
  r->RotateSides(*r->Side(0).StartVertex(), *r->Side(3).GetCoedge(0));
  mms_MRTopHex hex(model.GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  ASSERT_EQ(hex.FaceGroup(0).Face(0), bottom);
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_NE(hex.PositiveOrientation(), first);
  for (bool positive : {false, true}) {
    if (hex.PositiveOrientation() != positive) continue;
    ExpectTrilinearBlock(*mesh, hex);
    EXPECT_EQ(mesh->Dfl()->Get(0).FaceCodes().front(), positive ? 1 : 2);
    EXPECT_EQ(mesh->Dfl()->Get(1).FaceCodes().front(), positive ? 2 : 1);
    int checked = 0;
    for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
      msh_DCoedge const& c = mesh->Dcel()->Get(i);
      std::set<gml_VertexGI const*> ends = {c.GCoedge()->StartVertex(), c.GCoedge()->EndVertex()};
      if (ends != std::set<gml_VertexGI const*>{hex.Corner(0), hex.Corner(1)}) continue;
      ++checked;
      for (signed char code : c.EdgeCodes()) EXPECT_EQ(code, positive ? 1 : 5);
    }
    EXPECT_EQ(checked, 1);
  }
}

// A quarter of a thick cylinder shell: curved faces, every node inside the
// cell and every brick of positive volume at all its corners.
TEST_F(TopHex, CurvedBlockKeepsItsNodesInsideAndItsBricksPositive) {
  gp_Ax2 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(axis, 2.0, 1.0, M_PI / 2).Shape();
  TopoDS_Shape inner = BRepPrimAPI_MakeCylinder(axis, 1.0, 1.0, M_PI / 2).Shape();
  gml_GeometricModel model(BRepAlgoAPI_Cut(outer, inner).Shape());
  ASSERT_EQ(model.NumberOfCells(), 1);
  ASSERT_EQ(model.NumberOfFaces(), 6);
  // Ten elements round each arc, five along each straight edge.
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    dns_SetDensity(model.GetEdge(i))->SetNumElements(model.GetEdge(i)->Length() > 1.2 ? 10 : 5);
  mms_MRTopHex hex(model.GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  Sizes s = BlockSizes(hex);
  EXPECT_EQ(mesh->NumElements(), s.a * s.b * s.c);
  EXPECT_GT(s.a * s.b * s.c, 100);
  for (int n = 0; n < mesh->NumNodes(); ++n) {
    gsl_Point p = NodePoint(*mesh, n);
    double r = std::hypot(p.x(), p.y());
    ASSERT_TRUE(r > 1 - 1e-6 && r < 2 + 1e-6 && p.x() > -1e-6 && p.y() > -1e-6 && p.z() > -1e-6 &&
                p.z() < 1 + 1e-6)
        << "node " << n << " at " << p.x() << " " << p.y() << " " << p.z();
    ASSERT_TRUE(model.GetCell(1)->Contains(p, 1e-5)) << "node " << n;
  }
  for (int e = 0; e < mesh->NumElements(); ++e) ASSERT_GT(LeastCornerVolume(*mesh, e), 0.0) << "brick " << e;
}

// A bottom of two faces: the logical face combines them, edge sides 0 to
// 3 run round the pair, the bottom face mesh is the merge of two on its
// grid, and the topology has a face per geometric face, a coedge for the
// edge between them and each vertex once.
TEST_F(TopHex, BottomOfTwoFacesIsOneLogicalFace) {
  auto model = SplitBox(Split::BottomFace);
  ASSERT_EQ(model->NumberOfFaces(), 7);
  SeedAtHalfSpacing(*model);
  mms_MRTopHex hex(model->GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  EXPECT_TRUE(hex.CombineFaces());
  EXPECT_TRUE(hex.CombineEdges());
  int combined = -1;
  for (int k = 0; k < 6; ++k)
    if (hex.FaceGroup(k).NumFaces() == 2) combined = k;
  ASSERT_EQ(combined, 0) << "the split face is the first logical face";
  int coedges = 0;
  for (int e = 0; e < 4; ++e) {
    coedges += hex.EdgeSides()[e].NumCoedges();
    EXPECT_EQ(hex.EdgeSides()[e].StartVertex(), hex.Corner(kFrom[e])) << "edge side " << e;
    EXPECT_EQ(hex.EdgeSides()[e].EndVertex(), hex.Corner(kTo[e])) << "edge side " << e;
  }
  EXPECT_EQ(coedges, 6);
  for (int e = 4; e < 12; ++e) {
    EXPECT_EQ(hex.EdgeSides()[e].StartVertex(), hex.Corner(kFrom[e])) << "edge side " << e;
    EXPECT_EQ(hex.EdgeSides()[e].EndVertex(), hex.Corner(kTo[e])) << "edge side " << e;
  }
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  ExpectTrilinearBlock(*mesh, hex);
  // Node 0 at corner 0 and node 1 on edge side 0's first edge.
  EXPECT_LT(NodePoint(*mesh, 0).Distance(hex.Corner(0)->Point()), 1e-9);
  EXPECT_LT(hex.EdgeSides()[0].GetCoedge(0)->Edge()->DistanceTo(NodePoint(*mesh, 1)), 1e-9);
  // Seven faces; the edge between the two bottom faces once.
  EXPECT_EQ(mesh->Dfl()->NumDEntities(), 7);
  EXPECT_EQ(mesh->Dfl()->Get(0).GFace(), hex.FaceGroup(0).Face(0));
  EXPECT_EQ(mesh->Dfl()->Get(1).GFace(), hex.FaceGroup(0).Face(1));
  gml_EdgeGI const* between = gml_FaceList::GetCommonEdge(hex.FaceGroup(0).Face(0), hex.FaceGroup(0).Face(1));
  ASSERT_TRUE(between);
  int onBetween = 0;
  std::set<gml_EdgeGI const*> edges;
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = mesh->Dcel()->Get(i);
    EXPECT_TRUE(edges.insert(c.GCoedge()->Edge()).second) << "coedge " << i;
    onBetween += c.GCoedge()->Edge() == between;
  }
  EXPECT_EQ(onBetween, 1);
  EXPECT_EQ(int(edges.size()), model->NumberOfEdges());
  std::set<gml_VertexGI const*> vertices;
  for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i)
    EXPECT_TRUE(vertices.insert(mesh->Dvl()->Get(i).GVertex()).second) << "vertex " << i;
  EXPECT_EQ(int(vertices.size()), model->NumberOfVertices());
}

// One block edge split by a vertex, every face single: the edge side is a
// chain of two coedges.
TEST_F(TopHex, EdgeSplitByAVertexCombinesEdgesOnly) {
  auto model = SplitBox(Split::FrontEdge);
  ASSERT_EQ(model->NumberOfFaces(), 6);
  SeedAtHalfSpacing(*model);
  mms_MRTopHex hex(model->GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  EXPECT_FALSE(hex.CombineFaces());
  EXPECT_TRUE(hex.CombineEdges());
  int chains = 0;
  for (int e = 0; e < 12; ++e) chains += hex.EdgeSides()[e].NumCoedges() == 2;
  EXPECT_EQ(chains, 1);
  std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 9);
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), 13);
  for (int e = 0; e < mesh->NumElements(); ++e) ASSERT_GT(LeastCornerVolume(*mesh, e), 0.0) << "brick " << e;
}

// Milestones: none for 20000 bricks, about a hundred for 27000 (step 270),
// counted from 1.
TEST_F(TopHex, LargeBlocksReportProgress) {
  struct Case {
    int nx, ny, nz;
    bool milestones;
  };
  for (Case c : {Case{20, 20, 50, false}, Case{30, 30, 30, true}}) {
    SCOPED_TRACE(testing::Message() << c.nx << " x " << c.ny << " x " << c.nz);
    cmdC_GetWIP()->ClearRecords();
    gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    SeedByDirection(model, c.nx, c.ny, c.nz);
    mms_MRTopHex hex(model.GetCell(1), false);
    std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->NumElements(), c.nx * c.ny * c.nz);
    std::vector<wip_Record> milestones;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::MILESTONE) milestones.push_back(r);
    if (!c.milestones) {
      EXPECT_TRUE(milestones.empty());
      continue;
    }
    EXPECT_GE(milestones.size(), 90u);
    EXPECT_LE(milestones.size(), 100u);
    for (std::size_t i = 0; i < milestones.size(); ++i) {
      EXPECT_EQ(milestones[i].text.Std(), "Generating structured mesh...");
      EXPECT_EQ(milestones[i].step, int(i) + 1);
    }
  }
}

// An interruption before a face mesh or at an interior layer stops the
// build with code 2 and leaves nothing behind.
TEST_F(TopHex, InterruptionStopsTheBuild) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  SeedByDirection(model, 3, 3, 5);
  int checks;
  {
    mms_MRTopHex hex(model.GetCell(1), false);
    int before = cmdC_GetWIP()->InterruptChecks();
    std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
    ASSERT_TRUE(mesh);
    checks = cmdC_GetWIP()->InterruptChecks() - before;
  }
  // The last four checks are the interior layers' (nw - 2 = 4).
  ASSERT_GT(checks, 6 + 4);
  for (int at : {1, checks - 3, checks}) {
    SCOPED_TRACE(at);
    mms_MRTopHex hex(model.GetCell(1), false);
    cmdC_GetWIP()->ScheduleInterrupt(at);
    int before = cmdC_GetWIP()->InterruptChecks();
    try {
      std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
      ADD_FAILURE() << "nothing thrown";
    } catch (uti_InterruptedException const& e) {
      EXPECT_EQ(e.Code(), 2);
    }
    EXPECT_EQ(cmdC_GetWIP()->InterruptChecks() - before, at);
    EXPECT_EQ(hex.Mesh(), nullptr);
    cmdC_GetWIP()->ClearInterrupt();
  }
}

// The refusals: an unseeded edge before any classification, a transition
// inside a combined face, and sides of a face of another cell.
TEST_F(TopHex, Refusals) {
  {
    gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
    SeedByDirection(model, 4, 3, 2, 5);
    mms_MRTopHex hex(model.GetCell(1), false);
    ASSERT_TRUE(hex.IsValid());
    EXPECT_THROW_TEXT(hex.GenerateMesh(), mut_MesException, "mms_MRTopHex:Error: Region is not seeded");
    EXPECT_EQ(hex.MeshPattern(), 0);
  }
  {
    auto model = SplitBox(Split::BottomFace);
    SeedByDirection(*model, 4, 3, 2);
    // One bottom face gets 2 and 3 elements on its opposite sides.
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      if (std::fabs(e->Length() - 1.5) < 1e-9)
        dns_SetDensity(e)->SetNumElements(e->StartVertex()->Point().y() < 1 ? 2 : 3);
      if (std::fabs(e->Length() - 2.5) < 1e-9) dns_SetDensity(e)->SetNumElements(3);
    }
    mms_MRTopHex hex(model->GetCell(1), false);
    ASSERT_TRUE(hex.IsValid());
    EXPECT_THROW_TEXT(hex.GenerateMesh(), mut_MesException,
                      "mms_MRTopHex:Error: Transition msh_Mesh not supported");
    EXPECT_EQ(hex.MeshPattern(), 1);
  }
  {
    gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
    gml_GeometricModel other(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    mms_MRTopHex hex(model.GetCell(1), false);
    std::vector<gml_CoedgeList> sides;
    EXPECT_THROW_TEXT(hex.GetRegionSides(other.GetFace(1), sides), mut_MesException,
                      "mms_MRTopHex::GetRegionSides - could not recover sides");
    // A face of logical face 3: four new lists, the ordered sides of its
    // region.
    gml_FaceGI const* face = hex.FaceGroup(3).Face(0);
    ASSERT_EQ(hex.GetRegionSides(face, sides), 4);
    ASSERT_EQ(sides.size(), 4u);
    std::set<gml_EdgeGI const*> edges;
    for (gml_CoedgeList const& l : sides) {
      ASSERT_EQ(l.Length(), 1);
      EXPECT_EQ(l.GetCoedge(0)->Face(), face);
      edges.insert(l.GetCoedge(0)->Edge());
    }
    EXPECT_EQ(edges.size(), 4u);
  }
}

// Transitions through the block along each axis: the two transition faces
// become logical faces 0 and 1, the tables still hold, and no mesh is
// made.
TEST_F(TopHex, TransitionThroughTheBlockIsRelabelled) {
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
    // Edges along the next axis get 4 elements on the low side of the
    // third axis and 5 on the high side: the two faces normal to `axis`
    // are transition faces, every other face regular.
    int const along = (axis + 1) % 3, across = (axis + 2) % 3;
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model.GetEdge(i);
      gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
      gsl_Point p = e->StartVertex()->Point();
      double coord[3] = {p.x(), p.y(), p.z()}, dir[3] = {d.x(), d.y(), d.z()};
      int n = 3;
      if (std::fabs(dir[along]) > 1e-9) n = coord[across] < 1e-9 ? 4 : 5;
      dns_SetDensity(e)->SetNumElements(n);
    }
    mms_MRTopHex hex(model.GetCell(1), false);
    ASSERT_TRUE(hex.IsValid());
    std::unique_ptr<msh_Mesh> mesh = hex.GenerateMesh();
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(hex.MeshPattern(), 3);
    for (int k = 0; k < 2; ++k) {
      gsl_Vector n = hex.FaceGroup(k).Face(0)->NormalAtPoint(hex.FaceGroup(k).Face(0)->Centroid());
      double c[3] = {n.x(), n.y(), n.z()};
      EXPECT_NEAR(std::fabs(c[axis]), 1.0, 1e-9) << "face " << k;
    }
    for (int e = 0; e < 12; ++e) {
      EXPECT_EQ(hex.EdgeSides()[e].StartVertex(), hex.Corner(kFrom[e])) << "edge side " << e;
      EXPECT_EQ(hex.EdgeSides()[e].EndVertex(), hex.Corner(kTo[e])) << "edge side " << e;
    }
    for (int e = 0; e < 4; ++e) EXPECT_EQ(hex.EdgeSides()[e + 4].NumNodes(), hex.EdgeSides()[e].NumNodes());
  }
}

// A face that already has a valid rectangle region keeps it, settings and
// all; an invalid one is deleted and the block is not valid, while the
// regions made for faces before it stay.
TEST_F(TopHex, ExistingFaceRegions) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(4, 3, 2).Shape());
  gml_CellGI const* cell = model.GetCell(1);
  gml_FaceGI* face = model.GetFace(3);
  auto* own = att_MakeOnChain<mms_MRTopRect>(face, false, false, gml_FrontCell(face, cell), 30, 36, false, true, false,
                                             false, false, false);
  ASSERT_TRUE(own->IsValid());
  own->SetSmoothing(true);
  own->SetProjectNodes(false);
  {
    mms_MRTopHex hex(cell, false);
    ASSERT_TRUE(hex.IsValid());
    bool found = false;
    for (int k = 0; k < 6; ++k) found = found || hex.FaceRegions(k).GetMeshRegion(0) == own;
    EXPECT_TRUE(found);
    EXPECT_TRUE(own->SmoothingEnabled());
    EXPECT_FALSE(own->ProjectNodes());
  }
  // Deleting the block leaves the face regions on their faces.
  EXPECT_EQ(mms_GetMeshRegion(face, mms_MRT_TopRect, gml_FrontCell(face, cell)), own);
  for (int i = 1; i <= 6; ++i) mms_ClearMeshRegions(model.GetFace(i));

  // Three map corners make the face's region invalid.
  std::vector<gml_VertexGI*> v = face->Vertices();
  gml_SetMapRgnCorners(face, {v[0], v[1], v[2]});
  auto* bad = att_MakeOnChain<mms_MRTopRect>(face, false, false, gml_FrontCell(face, cell), 60, 36, false, true, true,
                                             false, false, false);
  ASSERT_FALSE(bad->IsValid());
  mms_MRTopHex hex(cell, false);
  EXPECT_FALSE(hex.IsValid());
  EXPECT_EQ(mms_GetMeshRegion(face, mms_MRT_TopRect, gml_FrontCell(face, cell)), nullptr);
  // Faces before the failing one in block order got regions; none after.
  bool before = true;
  for (int k = 0; k < 6; ++k)
    for (gml_FaceGI const* f : hex.FaceGroup(k).Faces()) {
      if (f == face) {
        before = false;
        continue;
      }
      bool has = mms_GetMeshRegion(f, mms_MRT_TopRect, gml_FrontCell(f, cell)) != nullptr;
      EXPECT_EQ(has, before) << "face " << f->GetGCIndex();
    }
  EXPECT_EQ(hex.GenerateMesh(), nullptr);
}

// A copy goes onto a cell, never onto a face.
TEST_F(TopHex, CopyToComponentMakesABlockOnACell) {
  auto model = tst_Model(tst_TwoCellBlock);
  ASSERT_EQ(model->NumberOfCells(), 2);
  mms_MRTopHex hex(model->GetCell(1), false);
  ASSERT_TRUE(hex.IsValid());
  hex.CopyToComponent(model->GetFace(1));
  EXPECT_EQ(mms_GetMeshRegionByType(model->GetFace(1), mms_MRT_TopHex), nullptr);
  hex.CopyToComponent(model->GetCell(2));
  auto* copy = dynamic_cast<mms_MRTopHex*>(mms_GetMeshRegionByType(model->GetCell(2), mms_MRT_TopHex));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, &hex);
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->Cell(), model->GetCell(2));
}
