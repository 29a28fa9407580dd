// The quad-morph region: quadrilaterals merged from the free triangulation
// of real faces (only quadrilaterals where the mesh topology asks), its
// debug texts, the mapped alternative and its failures.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <GProp_GProps.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "mms_AutoTriFixtures.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRTopRect.h"
#include "mms_RodOutline.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"

namespace {

using autotri::DebugLevel;
using autotri::FaceOfKind;
using autotri::SeedAll;

TopoDS_Shape Rectangle(double w, double h) { return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, w, 0.0, h).Face(); }

void SetTopology(gml_GeometricComponent const* gc, int topology) {
  cax_MeshControls c = gml_GetMeshControlData(gc);
  c.SetTopology(topology);
  gml_SetMeshControlData(gc, c);
}

// Each element turns with the face (normal +z on the rectangle), every
// quadrilateral is convex, every side is shared by at most two elements,
// and the boundary sides are the segments of the discrete coedges, whose
// nodes are the seeds.
void ExpectValidQuadMesh(msh_Mesh const& mesh, gml_FaceGI const* face) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  bme_ElementData const& ed = mesh.ConstGetElementData();
  auto at = [&](int n) {
    double const* c = nd.Coords(n);
    return gsl_Point(c[0], c[1], c[2]);
  };
  std::map<std::pair<int, int>, int> sides;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    ASSERT_TRUE(n == 3 || n == 4);
    for (int k = 0; k < n; ++k) {
      gsl_Point p = at(c[(k + n - 1) % n]), m = at(c[k]), q = at(c[(k + 1) % n]);
      gsl_Vector turn = (m - p).Cross(q - m);
      EXPECT_GT(turn.Dot(face->NormalAtPoint(m)), 0.0) << "element " << e << " corner " << k;
      int a = c[k], b = c[(k + 1) % n];
      ++sides[{std::min(a, b), std::max(a, b)}];
    }
  }
  int boundary = 0;
  for (auto const& s : sides) {
    EXPECT_LE(s.second, 2);
    boundary += s.second == 1;
  }
  // A seam's segments lie inside the face, on two coedges.
  int seam = 0;
  ASSERT_NE(mesh.Dcel(), nullptr);
  int segments = 0;
  for (int i = 0; i < mesh.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = mesh.Dcel()->Get(i);
    std::vector<gsl_Point> seeds = dns_GetDensity(d.GCoedge())->GetIntproSeedPosns();
    ASSERT_EQ(d.Nodes().size(), seeds.size());
    for (std::size_t k = 0; k + 1 < d.Nodes().size(); ++k) {
      int a = d.Nodes()[k], b = d.Nodes()[k + 1];
      std::pair<int, int> key(std::min(a, b), std::max(a, b));
      if (sides[key] == 2) {
        ++seam;
      } else {
        EXPECT_EQ(sides[key], 1) << "coedge " << i << " segment " << k;
        ++segments;
      }
      // The edge code names the element's side on the segment.
      int code = d.EdgeCodes()[k];
      EXPECT_NE(code, 0) << "coedge " << i << " segment " << k;
    }
  }
  EXPECT_EQ(segments, boundary);
  EXPECT_EQ(seam % 2, 0);
}

// Even seed counts near the size on every edge, so that every loop has an
// even number of nodes.
void SeedEven(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetNumElements(2 * std::max(1, int(std::lround(e->Length() / (2 * size)))));
}

// A face alone, seeded with even counts near the size and meshed with
// quadrilaterals only; the mesh (null on failure) checked as above.
struct AllQuadrilateralFace {
  AllQuadrilateralFace(TopoDS_Shape const& shape, double size) : model(shape) {
    gml_FaceGI* face = model.GetFace(1);
    SeedEven(face, size);
    SetTopology(face, 4);
    mms_MRQuadMorph region(face, true);
    mesh = std::unique_ptr<msh_Mesh>(region.GenerateMesh());
    if (mesh) ExpectValidQuadMesh(*mesh, face);
  }
  gml_GeometricModel model;
  std::unique_ptr<msh_Mesh> mesh;
};

TEST(QuadMorph, RegionDataAndCopies) {
  gml_GeometricModel model(Rectangle(1.0, 1.0));
  gml_FaceGI* face = model.GetFace(1);
  mms_MRQuadMorph region(face, true);
  EXPECT_EQ(region.RegionType(), mms_MRT_QuadMorph);
  EXPECT_EQ(region.DynTypeId(), (804u << 16) | 17u);
  EXPECT_FALSE(region.EdgeSeedConforming());
  EXPECT_FALSE(region.SupportsAdaptivity());
  SetTopology(face, 4);
  EXPECT_TRUE(region.SupportsAdaptivity());
  try {
    region.CopyToComponent(model.GetEdge(1));
    ADD_FAILURE() << "copied onto an edge";
  } catch (mut_MesException const& e) {
    EXPECT_STREQ(e.AsString().Text(), "mms_MRQuadMorph:Data inconsistency detected");
  }
}

// Rectangles far from the origin, all-quadrilateral and quad-dominant:
// every boundary node is its seed, to the last bits of its coordinates.
TEST(QuadMorph, BoundaryNodesKeepTheirSeedsPlacesFarFromTheOrigin) {
  for (gp_Pnt const origin : {gp_Pnt(0.1, 0.7, 0.0), gp_Pnt(1000.1, 2000.3, 0.0), gp_Pnt(-12345.678, 0.1, 3.3)})
    for (int topology : {4, 0}) {
      gml_GeometricModel model(BRepBuilderAPI_MakeFace(gp_Pln(origin, gp_Dir(0, 0, 1)), 0.0, 2.0, 0.0, 1.0).Face());
      gml_FaceGI* face = model.GetFace(1);
      SeedEven(face, 0.1);
      if (topology) SetTopology(face, topology);
      mms_MRQuadMorph region(face, true);
      std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
      ASSERT_NE(mesh, nullptr);
      bme_NodeData const& nd = mesh->ConstGetNodeData();
      double worst = 0.0;
      for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
        msh_DCoedge const& d = mesh->Dcel()->Get(i);
        std::vector<gsl_Point> seeds = dns_GetDensity(d.GCoedge())->GetIntproSeedPosns();
        ASSERT_EQ(d.Nodes().size(), seeds.size());
        // The seeds run along the edge, the nodes along the coedge.
        double along = 0.0, against = 0.0;
        for (std::size_t k = 0; k < seeds.size(); ++k) {
          double const* c = nd.Coords(d.Nodes()[k]);
          gp_Pnt const node(c[0], c[1], c[2]);
          gsl_Point const &a = seeds[k], &b = seeds[seeds.size() - 1 - k];
          along = std::max(along, node.Distance(gp_Pnt(a.X(), a.Y(), a.Z())));
          against = std::max(against, node.Distance(gp_Pnt(b.X(), b.Y(), b.Z())));
        }
        worst = std::max(worst, std::min(along, against));
      }
      EXPECT_LT(worst, 1e-9) << "at x " << origin.X() << ", topology " << topology;
    }
}

// Rectangles on planes in frames turned every way (right- and left-handed,
// off the origin), quad-dominant and all-quadrilateral: every node lies on
// the plane and within the rectangle, and the elements, turning with the
// face, cover its area.
TEST(QuadMorph, TurnedPlanesKeepTheirNodesOnTheFace) {
  gp_Dir const normals[] = {gp_Dir(0, 0, 1), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0),
                            gp_Dir(1, 2, 3), gp_Dir(-3, 1, -2)};
  for (gp_Dir const& normal : normals)
    for (bool right : {true, false})
      for (int topology : {4, 0}) {
        gp_Ax3 frame(gp_Pnt(1.5, -20.25, 7.0), normal);
        if (!right) frame.YReverse();
        gp_Pln const plane(frame);
        gml_GeometricModel model(BRepBuilderAPI_MakeFace(plane, -0.5, 1.5, 0.25, 1.25).Face());
        gml_FaceGI* face = model.GetFace(1);
        SeedEven(face, 0.1);
        if (topology) SetTopology(face, topology);
        mms_MRQuadMorph region(face, true);
        std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
        std::string const what = "normal " + std::to_string(normal.X()) + " " + std::to_string(normal.Y()) + " " +
                                 std::to_string(normal.Z()) + (right ? "" : " left-handed") + ", topology " +
                                 std::to_string(topology);
        ASSERT_NE(mesh, nullptr) << what;
        ExpectValidQuadMesh(*mesh, face);
        bme_NodeData const& nd = mesh->ConstGetNodeData();
        double off = 0.0, outside = 0.0;
        for (int n = 0; n < nd.NumNodes(); ++n) {
          double const* c = nd.Coords(n);
          gp_Vec const d(frame.Location(), gp_Pnt(c[0], c[1], c[2]));
          off = std::max(off, plane.Distance(gp_Pnt(c[0], c[1], c[2])));
          double const u = d.Dot(gp_Vec(frame.XDirection())), v = d.Dot(gp_Vec(frame.YDirection()));
          outside = std::max({outside, -0.5 - u, u - 1.5, 0.25 - v, v - 1.25});
        }
        EXPECT_LT(off, 1e-12) << what;
        EXPECT_LT(outside, 1e-12) << what;
        bme_ElementData const& ed = mesh->ConstGetElementData();
        double area = 0.0;
        for (int e = 0; e < ed.NumElements(); ++e) {
          int const* q = ed.Connectivity(e);
          int const k = ed.GetClass(e)->NumNodesPerElement();
          double const* a = nd.Coords(q[0]);
          for (int i = 1; i + 1 < k; ++i) {
            double const* b = nd.Coords(q[i]);
            double const* c = nd.Coords(q[i + 1]);
            gp_Vec const ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]), ac(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
            gsl_Vector const normalAt = face->NormalAtPoint(gsl_Point(a[0], a[1], a[2]));
            area += 0.5 * ab.Crossed(ac).Dot(gp_Vec(normalAt[0], normalAt[1], normalAt[2]));
          }
        }
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face->Shape(), props);
        EXPECT_NEAR(area, props.Mass(), 1e-9) << what;
      }
}

// Rectangles seeded with even counts, every count from 2 to 12 along the
// short side: a mesh of topology 4 is quadrilaterals only, one class
// "S4R", the seeds kept.
TEST(QuadMorph, TopologyFourGivesOnlyQuadrilaterals) {
  for (int per = 2; per <= 12; per += 2) {
    gml_GeometricModel model(Rectangle(2.0, 1.0));
    gml_FaceGI* face = model.GetFace(1);
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(e->Length() > 1.5 ? 2 * per : per);
    SetTopology(face, 4);
    mms_MRQuadMorph region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr) << per;
    EXPECT_TRUE(region.Outcome().IsSuccess()) << per;
    bme_ElementData const& ed = mesh->ConstGetElementData();
    ASSERT_EQ(ed.NumClasses(), 1) << per;
    EXPECT_STREQ(ed.Class(0).GetElemType(), "S4R");
    ExpectValidQuadMesh(*mesh, face);
  }
}

class AllQuadrilateralMeshes : public ::testing::TestWithParam<std::size_t> {};

// Topology 4 on flat and curved faces with even loops: quadrilaterals only,
// every node on the surface, the seeds kept; the corner angles and the
// smoothing's effect are reported.
TEST_P(AllQuadrilateralMeshes, AreValidAndOnTheSurface) {
  autotri::MeshCase const& c = autotri::MeshCases()[GetParam()];
  gml_GeometricModel model(c.body());
  gml_FaceGI* face = FaceOfKind(model, c.surfaceKind, c.loops);
  ASSERT_NE(face, nullptr);
  SeedEven(face, c.size);
  SetTopology(face, 4);
  mms_MRQuadMorph region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ASSERT_EQ(ed.NumClasses(), 1);
  EXPECT_STREQ(ed.Class(0).GetElemType(), "S4R");
  ExpectValidQuadMesh(*mesh, face);

  bme_NodeData const& nd = mesh->ConstGetNodeData();
  TopoDS_Face f = TopoDS::Face(face->Shape());
  Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(BRep_Tool::Surface(f));
  double farthest = 0.0;
  for (int n = 0; n < nd.NumNodes(); ++n) {
    double const* p = nd.Coords(n);
    analysis->ValueOfUV(gp_Pnt(p[0], p[1], p[2]), 1e-9);
    farthest = std::max(farthest, analysis->Gap());
  }
  EXPECT_LT(farthest, 1e-5);

  std::vector<double> angles;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* q = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      double const* p = nd.Coords(q[(k + 3) % 4]);
      double const* m = nd.Coords(q[k]);
      double const* n = nd.Coords(q[(k + 1) % 4]);
      gp_Vec a(gp_Pnt(m[0], m[1], m[2]), gp_Pnt(p[0], p[1], p[2]));
      gp_Vec b(gp_Pnt(m[0], m[1], m[2]), gp_Pnt(n[0], n[1], n[2]));
      angles.push_back(a.Angle(b) * 180.0 / M_PI);
    }
  }
  std::sort(angles.begin(), angles.end());
  auto pct = [&](double q) { return angles[std::size_t(q * double(angles.size() - 1))]; };
  std::printf("%-16s %6d quadrilaterals, corner angles: min %.1f  5%% %.1f  median %.1f  95%% %.1f  max %.1f\n",
              c.name.c_str(), ed.NumElements(), angles.front(), pct(0.05), pct(0.5), pct(0.95), angles.back());
  EXPECT_GT(pct(0.05), 45.0);
  EXPECT_LT(pct(0.95), 135.0);
}

INSTANTIATE_TEST_SUITE_P(RealFaces, AllQuadrilateralMeshes,
                         ::testing::Range(std::size_t(0), autotri::MeshCases().size()),
                         [](::testing::TestParamInfo<std::size_t> const& i) { return autotri::MeshCases()[i.param].name; });

// A plate 4 x 3 with a hole of radius 0.6 off its middle, seeded at every
// size from a ninth to a twenty-fourth of its width: quadrilaterals only,
// whose sides have a median within 15 % of the size (merging the refiner's
// right triangles in pairs gave 0.79 to 0.92 sizes), none under a twelfth
// of it.
TEST(QuadMorph, AHoledPlatesQuadrilateralsHaveTheSeedSize) {
  for (int per = 9; per <= 24; ++per) {
    double const size = 4.0 / per;
    BRepBuilderAPI_MakeFace plate(gp_Pln(), 0.0, 4.0, 0.0, 3.0);
    gp_Circ const circle(gp_Ax2(gp_Pnt(1.6, 1.4, 0.0), gp_Dir(0, 0, -1)), 0.6);
    plate.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire());
    ASSERT_TRUE(plate.IsDone()) << per;
    AllQuadrilateralFace const meshed(plate.Face(), size);
    ASSERT_NE(meshed.mesh, nullptr) << per;
    bme_ElementData const& ed = meshed.mesh->ConstGetElementData();
    bme_NodeData const& nd = meshed.mesh->ConstGetNodeData();
    std::map<std::pair<int, int>, double> sides;
    for (int e = 0; e < ed.NumElements(); ++e) {
      ASSERT_EQ(ed.GetClass(e)->NumNodesPerElement(), 4) << per;
      int const* q = ed.Connectivity(e);
      for (int k = 0; k < 4; ++k) {
        int const a = q[k], b = q[(k + 1) % 4];
        double const* p = nd.Coords(a);
        double const* r = nd.Coords(b);
        sides[{std::min(a, b), std::max(a, b)}] = std::hypot(p[0] - r[0], p[1] - r[1]);
      }
    }
    std::vector<double> lengths;
    for (auto const& [key, length] : sides) lengths.push_back(length / size);
    std::sort(lengths.begin(), lengths.end());
    double const median = lengths[lengths.size() / 2];
    EXPECT_NEAR(median, 1.0, 0.15) << "size 4/" << per << ", " << ed.NumElements() << " quadrilaterals";
    EXPECT_GT(lengths.front(), 1.0 / 12) << "size 4/" << per;
  }
}

// A rod's outline, 70 long between the centres of its rounded ends of
// radius 9, drilled at both centres by holes of radius 4 and 5, meshed
// with quadrilaterals only at every size from a twelfth to a 125th of its
// length: at a third of the sizes the pairing leaves triangles over, and
// joining them keeps every side above 0.35 of the size (joined through
// strips of small quadrilaterals, four nodes inside each triangle, sides
// went down to 0.13 of it; from 70/85 on, node moves that opened folded
// pairs halfway at once cut sides to 0.26 of it, and a triangle whose
// partner lay far off or beside it at a shared apex fell back to the
// strips, 0.08 of it; passages chosen by their corners alone, thin strips
// with square corners, left 0.33 of it at 70/43 and 70/74).
TEST(QuadMorph, TrianglesLeftOverJoinWithoutSmallQuadrilaterals) {
  TopoDS_Face const rod = mms_RodOutline();
  ASSERT_FALSE(rod.IsNull());
  for (int per = 12; per <= 125; ++per) {
    double const size = 70.0 / per;
    AllQuadrilateralFace const meshed(rod, size);
    ASSERT_NE(meshed.mesh, nullptr) << per;
    EXPECT_GT(mms_ShortestQuadSide(*meshed.mesh), 0.35 * size) << "size 70/" << per;
  }
}

// The largest corner (degrees) that a quadrilateral of the mesh takes at
// a node lying at one of the points.
double LargestCornerAt(msh_Mesh const& mesh, std::vector<gp_Pnt> const& points) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  auto at = [&](int n) {
    double const* c = nd.Coords(n);
    return gp_Pnt(c[0], c[1], c[2]);
  };
  double largest = 0.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.GetClass(e)->NumNodesPerElement() != 4) continue;
    int const* q = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      gp_Pnt const m = at(q[k]);
      bool const watched = std::any_of(points.begin(), points.end(), [&](gp_Pnt const& p) { return p.Distance(m) < 1e-7; });
      if (!watched) continue;
      gp_Vec const a(m, at(q[(k + 3) % 4])), b(m, at(q[(k + 1) % 4]));
      largest = std::max(largest, a.Angle(b) * 180.0 / M_PI);
    }
  }
  return largest;
}

// Where a circle meets a straight side tangentially the boundary runs on
// straight through the vertex: a quadrilateral taking both boundary sides
// there has a corner of about 180 degrees (175 on the drilled rod's
// source; 165 on the half disc below with six chords on the arc and
// twelve on each line, 165 to 174 on the rod's outline at 70/16 to
// 70/34). A half disc of radius 1 closed by a square's three sides, its
// arc and its straight sides seeded with every count from 2 to 12 (of
// even sum), and the rod's outline at every size from a twelfth to a
// 125th of its length: no corner at a tangent vertex over 160 degrees,
// nor, on the rod, at a node of its rounded ends.
TEST(QuadMorph, NoCornerTakesBothSidesWhereACircleMeetsALineTangentially) {
  auto line = [](gp_Pnt a, gp_Pnt b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); };
  BRepBuilderAPI_MakeWire outline;
  outline.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(0, -1, 0), gp_Pnt(-1, 0, 0), gp_Pnt(0, 1, 0)).Value()).Edge());
  outline.Add(line(gp_Pnt(0, 1, 0), gp_Pnt(2, 1, 0)));
  outline.Add(line(gp_Pnt(2, 1, 0), gp_Pnt(2, -1, 0)));
  outline.Add(line(gp_Pnt(2, -1, 0), gp_Pnt(0, -1, 0)));
  BRepBuilderAPI_MakeFace made(outline.Wire(), true);
  ASSERT_TRUE(made.IsDone());
  std::vector<gp_Pnt> const tangent{gp_Pnt(0, 1, 0), gp_Pnt(0, -1, 0)};
  for (int arc = 2; arc <= 12; ++arc)
    for (int straight = 2; straight <= 12; ++straight) {
      if ((arc + 3 * straight) % 2) continue;
      gml_GeometricModel model(made.Face());
      gml_FaceGI* face = model.GetFace(1);
      for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(e->Length() > 2.5 ? arc : straight);
      SetTopology(face, 4);
      mms_MRQuadMorph region(face, true);
      std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
      ASSERT_NE(mesh, nullptr) << arc << " on the arc, " << straight << " on each line";
      ExpectValidQuadMesh(*mesh, face);
      EXPECT_LT(LargestCornerAt(*mesh, tangent), 160.0) << arc << " on the arc, " << straight << " on each line";
    }
  TopoDS_Face const rod = mms_RodOutline();
  ASSERT_FALSE(rod.IsNull());
  std::vector<gp_Pnt> const rodTangent{gp_Pnt(0, 9, 0), gp_Pnt(0, -9, 0), gp_Pnt(70, 9, 0), gp_Pnt(70, -9, 0)};
  for (int per = 12; per <= 125; ++per) {
    AllQuadrilateralFace const meshed(rod, 70.0 / per);
    ASSERT_NE(meshed.mesh, nullptr) << per;
    EXPECT_LT(LargestCornerAt(*meshed.mesh, rodTangent), 160.0) << "size 70/" << per;
    // Nor at a node along a rounded end, where the chords meet at 144 to
    // 176 degrees (a passage's quadrilateral took both at 174 degrees at
    // 70/74, a merge at 167 on the drilled rod's source).
    std::vector<gp_Pnt> onArcs;
    bme_NodeData const& nd = meshed.mesh->ConstGetNodeData();
    for (int n = 0; n < nd.NumNodes(); ++n) {
      gp_Pnt const p(nd.Coords(n)[0], nd.Coords(n)[1], 0.0);
      if ((p.X() < -1e-6 && std::fabs(p.Distance(gp_Pnt(0, 0, 0)) - 9.0) < 1e-6) ||
          (p.X() > 70.0 + 1e-6 && std::fabs(p.Distance(gp_Pnt(70, 0, 0)) - 9.0) < 1e-6))
        onArcs.push_back(p);
    }
    EXPECT_GE(onArcs.size(), 4u) << "size 70/" << per;
    EXPECT_LT(LargestCornerAt(*meshed.mesh, onArcs), 160.0) << "size 70/" << per << " along a rounded end";
  }
}

TEST(QuadMorph, ABackCellOfTopologyEightAsksForQuadrilateralsToo) {
  // The same face meshed with and without the cell's topology 8: with it,
  // no triangle comes out (or no mesh, as above).
  for (int topology : {0, 8}) {
    auto model = tst_Model(tst_Box);
    gml_FaceGI* face = model->GetFace(tst_BoxTopFace);
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(2);
    gml_CellGI const* cell = face->PtrFrontCell() ? face->PtrFrontCell() : face->PtrBackCell();
    ASSERT_NE(cell, nullptr);
    SetTopology(cell, topology);
    mms_MRQuadMorph region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr) << topology;
    bme_ElementData const& ed = mesh->ConstGetElementData();
    if (topology == 8) {
      ASSERT_EQ(ed.NumClasses(), 1);
      EXPECT_STREQ(ed.Class(0).GetElemType(), "S4R");
    }
    ExpectValidQuadMesh(*mesh, face);
  }
}

TEST(QuadMorph, AnOddBoundaryCannotBeAllQuadrilateral) {
  gml_GeometricModel model(Rectangle(1.0, 1.0));
  gml_FaceGI* face = model.GetFace(1);
  int counts[4] = {3, 2, 2, 2};
  int i = 0;
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(counts[i++]);
  SetTopology(face, 4);
  mms_MRQuadMorph region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  EXPECT_FALSE(region.Outcome().IsSuccess());
}

TEST(QuadMorph, OtherwiseQuadrilateralsDominateAndTrianglesComeFirst) {
  gml_GeometricModel model(tst_Body(tst_BoxWithHole));
  gml_FaceGI* face = FaceOfKind(model, gml_PlaneSurface, 2);
  ASSERT_NE(face, nullptr);
  SeedAll(face, 0.2);
  mms_MRQuadMorph region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  int quads = 0, tris = 0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int n = ed.GetClass(e)->NumNodesPerElement();
    (n == 4 ? quads : tris) += 1;
    if (n == 3) EXPECT_EQ(quads, 0) << "a triangle after a quadrilateral";
  }
  EXPECT_GT(quads, 4 * tris);
  EXPECT_STREQ(ed.Class(ed.NumClasses() - 1).GetElemType(), "S4R");
  if (tris) EXPECT_STREQ(ed.Class(0).GetElemType(), "S3");
  ExpectValidQuadMesh(*mesh, face);
}

TEST(QuadMorph, TheFlagsSignChoosesWhoseTextsAppear) {
  gml_GeometricModel model(Rectangle(1.0, 1.0));
  gml_FaceGI* face = model.GetFace(1);
  SeedAll(face, 0.25);
  std::string const own[] = {"Generating triangular mesh...\n", "...Done with triangular mesh\n",
                             "Done with mesh generation.  Creating bme mesh...\n",
                             "QMorph mesh region meshing complete.\n"};
  {
    DebugLevel level(5);
    pnt_DebugCapture capture;
    mms_MRQuadMorph region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(capture.Text(), own[0] + own[1] + own[2] + own[3]);
  }
  {
    DebugLevel level(-5);
    pnt_DebugCapture capture;
    mms_MRQuadMorph region(face, true);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    std::string const& text = capture.Text();
    EXPECT_NE(text.find("***START TRI MESHING ***"), std::string::npos);
    EXPECT_NE(text.find("Start sanity checks"), std::string::npos) << "level 5 checks";
    EXPECT_EQ(text.find(own[0]), std::string::npos);
    EXPECT_EQ(text.find(own[1]), std::string::npos);
    std::size_t done = text.find(own[2]);
    ASSERT_NE(done, std::string::npos);
    EXPECT_NE(text.find(own[3], done), std::string::npos);
  }
}

TEST(QuadMorph, AMappedPatternWithEqualOppositeSeedsGivesTheStructuredMesh) {
  gml_GeometricModel model(Rectangle(2.0, 1.0));
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(e->Length() > 1.5 ? 6 : 3);
  mms_MRQuadMorph region(face, true);
  region.SetAllowStructAlg(true);
  ASSERT_TRUE(region.MappedChosen());
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ASSERT_EQ(ed.NumElements(), 18);
  for (int e = 0; e < ed.NumElements(); ++e) EXPECT_EQ(ed.GetClass(e)->NumNodesPerElement(), 4);
}

}  // namespace

namespace {
// The least sine of a quadrilateral corner of the mesh (1 for squares,
// below 0 where one turns against the face's normal +z).
double LeastCornerSine(msh_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  auto at = [&](int n) {
    double const* c = nd.Coords(n);
    return gp_Pnt(c[0], c[1], c[2]);
  };
  double least = 1.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* q = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      gp_Vec const before(at(q[k]), at(q[(k + 3) % 4])), after(at(q[k]), at(q[(k + 1) % 4]));
      least = std::min(least, after.Crossed(before).Z() / (before.Magnitude() * after.Magnitude()));
    }
  }
  return least;
}
}  // namespace

// A plate 4 x 3 with a hole of radius 0.5 off its middle, the hole seeded
// with 6, 8 and 10 chords and the plate's sides with every count from 2 to
// 12: two quadrilaterals at a hole node split its corner of 216 to 240
// degrees, and where the split was uneven one kept a corner near flat or
// closed that no free node opened (a corner sine of 0.086 at 8 chords, 10
// along and 2 across; 17 of the 363 meshes under 0.3). Cut again with its
// neighbours, no mesh keeps a corner sine under 0.125 and no more than 8
// stay under 0.3.
TEST(QuadMorph, PoorCornersAtAFewChordHoleAreCutAgain) {
  int poor = 0, meshes = 0;
  for (int chords : {6, 8, 10})
    for (int along = 2; along <= 12; ++along)
      for (int across = 2; across <= 12; ++across) {
        BRepBuilderAPI_MakeFace plate(gp_Pln(), 0.0, 4.0, 0.0, 3.0);
        gp_Circ const circle(gp_Ax2(gp_Pnt(1.3, 1.4, 0.0), gp_Dir(0, 0, -1)), 0.5);
        plate.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire());
        ASSERT_TRUE(plate.IsDone());
        gml_GeometricModel model(plate.Face());
        gml_FaceGI* face = model.GetFace(1);
        for (gml_EdgeGI* e : face->Edges())
          dns_SetDensity(e)->SetNumElements(e->CurveKind() == gml_CircleCurve ? chords : e->Length() > 3.5 ? along : across);
        SetTopology(face, 4);
        mms_MRQuadMorph region(face, true);
        std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
        std::string const counts = std::to_string(chords) + " chords, " + std::to_string(along) + " along, " +
                                   std::to_string(across) + " across";
        ASSERT_NE(mesh, nullptr) << counts;
        ExpectValidQuadMesh(*mesh, face);
        double const least = LeastCornerSine(*mesh);
        EXPECT_GT(least, 0.125) << counts;
        poor += least < 0.3;
        ++meshes;
      }
  EXPECT_EQ(meshes, 363);
  EXPECT_LE(poor, 8);
}
