// The midpoint-subdivision region of a cell: which cells qualify, the
// faces' sides with their corners, the combined sides and the corner
// vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ThrownText.h"
#include "mms_WorkDir.h"
#include "msh_Mesh.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"

// A cube: six faces of four one-coedge sides, eight corner vertices, no
// combined sides.
TEST(MRMidPtSub3D, CubeIsValidWithEightCorners) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.DynTypeId(), (804u << 16) | 5u);
  EXPECT_EQ(r.RegionType(), mms_MRT_MidPtSub3D);
  EXPECT_EQ(mms_GetMeshRegion(model.GetCell(1)), &r);
  EXPECT_EQ(r.NumSmoothingIterations(), 5);
  EXPECT_TRUE(r.SmoothingEnabled());
  EXPECT_TRUE(r.SmootherSwitch(2));
  EXPECT_FALSE(r.CombineEdges());
  EXPECT_EQ(r.CornerVertices().size(), 8u);
  for (int f = 1; f <= 6; ++f) {
    std::vector<gml_CoedgeList> sides = r.GetRegionSides(model.GetFace(f));
    ASSERT_EQ(sides.size(), 4u);
    for (gml_CoedgeList const& s : sides) EXPECT_EQ(s.Length(), 1);
    EXPECT_EQ(r.GetNumFaceSides(model.GetFace(f)), 4);
    std::vector<gml_VertexGI const*> corners = r.GetFaceCorners(model.GetFace(f));
    ASSERT_EQ(corners.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(corners[k], sides[k].GetCoedge(0)->StartVertex());
  }
}

// A tetrahedron: every vertex of valency 3, four corners, faces of three
// sides.
TEST(MRMidPtSub3D, TetrahedronIsValidWithFourCorners) {
  gp_Pnt a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
  auto model = tst_SewnSolid({{a, c, b}, {a, b, d}, {b, c, d}, {c, a, d}});
  ASSERT_EQ(model->NumberOfFaces(), 4);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(r.CornerVertices().size(), 4u);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(r.GetNumFaceSides(model->GetFace(f)), 3);
}

// One cube edge split by a vertex of valency 2: its two coedges form one
// side on each of its two faces, and one combined side is kept.
TEST(MRMidPtSub3D, EdgeSplitByAVertexIsOneCombinedSide) {
  gp_Pnt const a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0), e(0, 0, 2), f(4, 0, 2), g(4, 3, 2), h(0, 3, 2);
  gp_Pnt const m(1.5, 0, 0);
  auto model =
      tst_SewnSolid({{a, d, c, b, m}, {a, m, b, f, e}, {d, h, g, c}, {e, f, g, h}, {b, c, g, f}, {a, e, h, d}});
  ASSERT_EQ(model->NumberOfFaces(), 6);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.CombineEdges());
  ASSERT_EQ(r.CombSides().size(), 1u);
  EXPECT_EQ(r.CombSides()[0].Length(), 2);
  EXPECT_EQ(r.CornerVertices().size(), 8u);
  int twoCoedgeSides = 0;
  for (int i = 1; i <= 6; ++i) {
    std::vector<gml_CoedgeList> sides = r.GetRegionSides(model->GetFace(i));
    EXPECT_EQ(sides.size(), 4u);
    for (gml_CoedgeList const& s : sides) twoCoedgeSides += s.Length() == 2;
  }
  EXPECT_EQ(twoCoedgeSides, 2);
}

// Cells that cannot be cut this way: a pyramid's apex of four faces, a
// D-shaped prism's two-sided ends (printed under flag 804 at 2), a face with
// a hole.
TEST(MRMidPtSub3D, CellsThatDoNotQualify) {
  gp_Pnt a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 0), apex(1, 1, 1.5);
  auto pyramid = tst_SewnSolid({{a, d, c, b}, {a, b, apex}, {b, c, apex}, {c, d, apex}, {d, a, apex}});
  ASSERT_EQ(pyramid->NumberOfFaces(), 5);
  EXPECT_FALSE(mms_MRMidPtSub3D(pyramid->GetCell(1), false).IsValid());

  // A D-shaped prism: its two ends are bounded by an arc and its chord.
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(gp_Pnt(-1, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(1, 0, 0)).Value();
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(arc).Edge(),
                               BRepBuilderAPI_MakeEdge(gp_Pnt(1, 0, 0), gp_Pnt(-1, 0, 0)).Edge());
  gml_GeometricModel half(
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face(), gp_Vec(0, 0, 2)).Shape());
  ASSERT_EQ(half.NumberOfFaces(), 4);
  typ_DebugFlags::SetDebugFlags(804, 2);
  {
    pnt_DebugCapture capture;
    mms_MRMidPtSub3D r(half.GetCell(1), false);
    EXPECT_FALSE(r.IsValid());
    EXPECT_NE(capture.Text().find("Error - two sided faces are not permitted \n"), std::string::npos);
    // A D has two sides: no corners are given for it.
    int twoSided = 0;
    for (int f = 1; f <= 4; ++f)
      if (r.GetNumFaceSides(half.GetFace(f)) == 2) {
        ++twoSided;
        EXPECT_TRUE(r.GetFaceCorners(half.GetFace(f)).empty());
      }
    EXPECT_EQ(twoSided, 2);
  }
  typ_DebugFlags::SetDebugFlags(804, 0);
  {
    pnt_DebugCapture capture;
    EXPECT_FALSE(mms_MRMidPtSub3D(half.GetCell(1), false).IsValid());
    EXPECT_TRUE(capture.Text().empty());
  }
  auto holed = tst_Model(tst_BoxWithHole);
  EXPECT_FALSE(mms_MRMidPtSub3D(holed->GetCell(1), false).IsValid());
}

// A face of two loops: the sides of both loops are listed.
TEST(MRMidPtSub3D, SidesOfEveryLoopOfAFace) {
  TopoDS_Shape frame =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4, 4, 1).Shape(), BRepPrimAPI_MakeBox(gp_Pnt(1, 1, -1), 2, 2, 3).Shape())
          .Shape();
  gml_GeometricModel model(frame);
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  EXPECT_FALSE(r.IsValid());
  gml_FaceGI* top = tst_FaceNear(model, gsl_Point(2, 2, 1.2));
  ASSERT_EQ(top->Loops().size(), 2u);
  std::vector<gml_CoedgeList> sides = r.GetRegionSides(top);
  ASSERT_EQ(sides.size(), 8u);
  std::set<gml_EdgeGI const*> edges;
  for (gml_CoedgeList const& s : sides) {
    ASSERT_EQ(s.Length(), 1);
    edges.insert(s.GetCoedge(0)->Edge());
  }
  EXPECT_EQ(edges.size(), 8u);
}

// A copy goes onto a cell, never onto a face.
TEST(MRMidPtSub3D, CopyToComponentMakesARegionOnACell) {
  auto model = tst_Model(tst_TwoCellBlock);
  mms_MRMidPtSub3D r(model->GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  r.CopyToComponent(model->GetFace(1));
  EXPECT_EQ(mms_GetFirstMeshRegion(model->GetFace(1)), nullptr);
  r.CopyToComponent(model->GetCell(2));
  auto* copy = dynamic_cast<mms_MRMidPtSub3D*>(mms_GetMeshRegionByType(model->GetCell(2), mms_MRT_MidPtSub3D));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->Cell(), model->GetCell(2));
}

namespace {
// Seeds every edge with the count the function gives it.
void SeedEdges(gml_GeometricModel const& model, std::function<int(gml_EdgeGI const*)> const& count) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    dns_SetDensity(model.GetEdge(i))->SetNumElements(count(model.GetEdge(i)));
}

// The edge's extent along each axis.
gsl_Vector Extent(gml_EdgeGI const* e) { return e->EndVertex()->Point() - e->StartVertex()->Point(); }

// Gives each face of the cell whose centroid has the coordinate `axis`
// (0 x, 1 y, 2 z) at `at` the division number.
void DivideFaces(gml_GeometricModel const& model, int axis, double at, int divNo) {
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_FaceGI* f = model.GetFace(i);
    gsl_Point c = f->Centroid();
    double const v = axis == 0 ? c.x() : axis == 1 ? c.y() : c.z();
    if (std::fabs(v - at) < 1e-9) dns_SetRadialDensity(f, model.GetCell(1), divNo);
  }
}

gsl_Point RecordPoint(cax_CoedgeMpTable const& r) { return r.coedge->Edge()->PointAt(r.parameter); }
}  // namespace

// A 6 x 4 x 2 box with 6, 4 and 2 elements along x, y and z and layers of
// 2 + 4, 1 + 3 and 1 + 1 from its faces: one record per coedge is made
// room for, one per edge filled, each cut where the layers of the faces at
// the edge's ends meet, whichever way its coedge runs.
TEST(MRMidPtSub3DRecords, CubeGetsOneRecordPerEdgeAtTheLayersOfItsEndFaces) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(6, 4, 2).Shape());
  SeedEdges(model, [](gml_EdgeGI const* e) {
    gsl_Vector d = Extent(e);
    return std::fabs(d.x()) > 0.5 ? 6 : std::fabs(d.y()) > 0.5 ? 4 : 2;
  });
  DivideFaces(model, 0, 0.0, 2);
  DivideFaces(model, 0, 6.0, 4);
  DivideFaces(model, 1, 0.0, 1);
  DivideFaces(model, 1, 4.0, 3);
  DivideFaces(model, 2, 0.0, 1);
  DivideFaces(model, 2, 2.0, 1);
  mms_MRMidPtSub3D r(model.GetCell(1), true);
  ASSERT_TRUE(r.IsValid());
  for (int run = 0; run < 2; ++run) {
    r.PrepareMidpointRecords();
    EXPECT_EQ(r.NumAllocatedRecords(), 24);
    EXPECT_FALSE(r.EndFaceMode());
    std::vector<cax_CoedgeMpTable> const& records = r.MidpointRecords();
    ASSERT_EQ(records.size(), 12u);
    std::set<gml_EdgeGI const*> edges;
    for (cax_CoedgeMpTable const& rec : records) {
      edges.insert(rec.coedge->Edge());
      gsl_Vector d = Extent(rec.coedge->Edge());
      gsl_Point p = RecordPoint(rec), s = rec.coedge->StartVertex()->Point();
      if (std::fabs(d.x()) > 0.5) {
        EXPECT_NEAR(p.x(), 2.0, 1e-9);
        EXPECT_NEAR(rec.fraction, s.x() < 1 ? 2.0 / 6 : 4.0 / 6, 1e-12);
      } else if (std::fabs(d.y()) > 0.5) {
        EXPECT_NEAR(p.y(), 1.0, 1e-9);
        EXPECT_NEAR(rec.fraction, s.y() < 1 ? 1.0 / 4 : 3.0 / 4, 1e-12);
      } else {
        EXPECT_NEAR(p.z(), 1.0, 1e-9);
        EXPECT_NEAR(rec.fraction, 0.5, 1e-12);
      }
      EXPECT_EQ(rec.ownDivNo, r.FaceDivisionNumber(rec.coedge->Face()));
      gml_CoedgeGI const* across = rec.coedge->Partner();
      EXPECT_EQ(rec.crossDivNo, r.FaceDivisionNumber(across->Face()));
    }
    EXPECT_EQ(edges.size(), 12u);
  }
}

// The faults of a run, each with the cell region's own text: an edge of
// one element, a face without a division number, and a cut beyond its edge
// (the cut would otherwise be left out and the cell cut without it).
TEST(MRMidPtSub3DRecords, FaultsOfARun) {
  struct Case {
    char const* name;
    std::function<void(gml_GeometricModel&)> spoil;
    char const* text;
  };
  Case const cases[] = {
      {"edge of one element", [](gml_GeometricModel& m) { dns_SetDensity(m.GetEdge(1))->SetNumElements(1); },
       "mms_MRMidPtSub3d:Error*** Edge with 1 elem doesn't have a mid node"},
      {"face without division number",
       [](gml_GeometricModel& m) { m.GetFace(3)->RemoveAttrib(dns_GetRadialDensity(m.GetFace(3), m.GetCell(1))); },
       "mms_MRMidPtSub3d:Data corruption detected"},
      {"cut beyond its edge", [](gml_GeometricModel& m) { DivideFaces(m, 2, 0.0, 5); },
       "mms_MRMidPtSub3D:Error: aci_MPS failed"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel model(BRepPrimAPI_MakeBox(2, 2, 2).Shape());
    SeedEdges(model, [](gml_EdgeGI const*) { return 4; });
    for (int i = 1; i <= 6; ++i) dns_SetRadialDensity(model.GetFace(i), model.GetCell(1), 2);
    mms_MRMidPtSub3D r(model.GetCell(1), false);
    ASSERT_TRUE(r.IsValid());
    c.spoil(model);
    EXPECT_EQ(mms_ThrownText([&] { r.PrepareMidpointRecords(); }), c.text);
  }
}

// An edge split by a vertex of valency 2 is one chain with one record, cut
// at the split vertex when the layers end there (the end of its first
// coedge) and inside the second coedge otherwise.
TEST(MRMidPtSub3DRecords, CombinedSideIsCutAlongTheChain) {
  gp_Pnt const a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), d(0, 3, 0), e(0, 0, 2), f(4, 0, 2), g(4, 3, 2), h(0, 3, 2);
  gp_Pnt const m(1.5, 0, 0);
  struct Case {
    char const* name;
    int fromX0;
    double cutX;
  };
  Case const cases[] = {{"at the split vertex", 3, 1.5}, {"inside the second coedge", 5, 1.5 + 2.5 * 2 / 5}};
  for (Case const& cs : cases) {
    SCOPED_TRACE(cs.name);
    auto model =
        tst_SewnSolid({{a, d, c, b, m}, {a, m, b, f, e}, {d, h, g, c}, {e, f, g, h}, {b, c, g, f}, {a, e, h, d}});
    SeedEdges(*model, [](gml_EdgeGI const* ed) {
      gsl_Vector v = Extent(ed);
      if (std::fabs(v.x()) > 0.5)
        return std::fabs(ed->Length() - 1.5) < 1e-9 ? 3 : std::fabs(ed->Length() - 2.5) < 1e-9 ? 5 : 8;
      return std::fabs(v.y()) > 0.5 ? 4 : 2;
    });
    DivideFaces(*model, 0, 0.0, cs.fromX0);
    DivideFaces(*model, 0, 4.0, 8 - cs.fromX0);
    DivideFaces(*model, 1, 0.0, 2);
    DivideFaces(*model, 1, 3.0, 2);
    DivideFaces(*model, 2, 0.0, 1);
    DivideFaces(*model, 2, 2.0, 1);
    mms_MRMidPtSub3D r(model->GetCell(1), false);
    ASSERT_TRUE(r.IsValid());
    r.PrepareMidpointRecords();
    EXPECT_EQ(r.NumAllocatedRecords(), 25);
    ASSERT_EQ(r.MidpointRecords().size(), 12u);
    int onChain = 0;
    for (cax_CoedgeMpTable const& rec : r.MidpointRecords()) {
      gsl_Point p = RecordPoint(rec);
      if (std::fabs(p.y()) > 1e-9 || std::fabs(p.z()) > 1e-9) continue;
      ++onChain;
      EXPECT_NEAR(p.x(), cs.cutX, 1e-9);
      gsl_Point s = r.CombSides()[0].GetCoedge(0)->StartVertex()->Point();
      EXPECT_NEAR(rec.fraction, s.x() < 1 ? cs.fromX0 / 8.0 : 1.0 - cs.fromX0 / 8.0, 1e-12);
    }
    EXPECT_EQ(onChain, 1);
  }
}

// A triangular prism: its two ends are the end faces and their division
// numbers are brought together, keeping their sum; the vertical edges are
// cut at the first end's levelled number.
TEST(MRMidPtSub3DRecords, PrismLevelsItsEndFaces) {
  struct Case {
    char const* name;
    int d1, d2, e1, e2;
  };
  Case const cases[] = {{"6 and 3", 6, 3, 4, 5}, {"6 and 2", 6, 2, 4, 4},   {"3 and 6", 3, 6, 5, 4},
                        {"equal", 4, 4, 4, 4},   {"one apart", 4, 5, 5, 4}, {"1 and 8", 1, 8, 5, 4}};
  gp_Pnt const a(0, 0, 0), b(2, 0, 0), c(0, 2, 0), a1(0, 0, 3), b1(2, 0, 3), c1(0, 2, 3);
  for (Case const& cs : cases) {
    SCOPED_TRACE(cs.name);
    auto model = tst_SewnSolid({{a, c, b}, {a1, b1, c1}, {a, b, b1, a1}, {b, c, c1, b1}, {c, a, a1, c1}});
    gml_CellGI const* cell = model->GetCell(1);
    mms_MRMidPtSub3D r(cell, true);
    ASSERT_TRUE(r.IsValid());
    SeedEdges(*model, [&](gml_EdgeGI const* e) { return std::fabs(Extent(e).z()) > 0.5 ? cs.d1 + cs.d2 : 4; });
    std::vector<gml_FaceGI const*> ends;
    for (int i = 1; i <= 5; ++i) {
      gml_FaceGI const* f = model->GetFace(i);
      if (r.GetNumFaceSides(f) == 3)
        ends.push_back(f);
      else
        dns_SetRadialDensity(f, cell, 2);
    }
    ASSERT_EQ(ends.size(), 2u);
    dns_SetRadialDensity(ends[0], cell, cs.d1);
    dns_SetRadialDensity(ends[1], cell, cs.d2);
    r.PrepareMidpointRecords();
    ASSERT_TRUE(r.EndFaceMode());
    EXPECT_EQ(r.EndFace(0), ends[0]);
    EXPECT_EQ(r.EndFace(1), ends[1]);
    EXPECT_EQ(r.EndDivisionNumber(0), cs.e1);
    EXPECT_EQ(r.EndDivisionNumber(1), cs.e2);
    EXPECT_EQ(r.FaceDivisionNumber(ends[0]), cs.e1);
    EXPECT_EQ(r.NumAllocatedRecords(), 18);
    ASSERT_EQ(r.MidpointRecords().size(), 9u);
    double const zEnd1 = ends[0]->Centroid().z();
    for (cax_CoedgeMpTable const& rec : r.MidpointRecords())
      if (std::fabs(Extent(rec.coedge->Edge()).z()) > 0.5)
        EXPECT_NEAR(std::fabs(RecordPoint(rec).z() - zEnd1), 3.0 * cs.e1 / (cs.d1 + cs.d2), 1e-9);
  }
}

// A cube is no prism: all its faces use their own division numbers.
TEST(MRMidPtSub3DRecords, CubeStaysOutOfEndFaceMode) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(2, 2, 2).Shape());
  SeedEdges(model, [](gml_EdgeGI const*) { return 4; });
  for (int i = 1; i <= 6; ++i) dns_SetRadialDensity(model.GetFace(i), model.GetCell(1), i == 1 ? 1 : 2);
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  r.PrepareMidpointRecords();
  EXPECT_FALSE(r.EndFaceMode());
  EXPECT_EQ(r.EndFace(0), nullptr);
  EXPECT_EQ(r.FaceDivisionNumber(model.GetFace(1)), 1);
}

namespace {
// A prism of height 2 on the polygon in z = 0.
TopoDS_Shape PolygonPrism(std::vector<gp_Pnt> const& points) {
  BRepBuilderAPI_MakePolygon polygon;
  for (gp_Pnt const& p : points) polygon.Add(p);
  polygon.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face(), gp_Vec(0, 0, 2)).Shape();
}
}  // namespace

// With the geometry checks, a concave edge (the inner edge of an L) makes
// a cell invalid, printed under flag 804 at 2; without them it is valid.
TEST(MRMidPtSub3DGeometry, ConcaveEdgeMakesTheCellInvalid) {
  auto l = tst_Model(tst_LBracket);
  EXPECT_TRUE(mms_MRMidPtSub3D(l->GetCell(1), false).IsValid());
  typ_DebugFlags::SetDebugFlags(804, 2);
  {
    pnt_DebugCapture capture;
    EXPECT_FALSE(mms_MRMidPtSub3D(l->GetCell(1), true).IsValid());
    EXPECT_NE(capture.Text().find("StartDebug\nError - edges are not convex - "
                                  "not meshable\nEndDebug\n"),
              std::string::npos);
  }
  typ_DebugFlags::SetDebugFlags(804, 0);
  gml_GeometricModel cube(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  EXPECT_TRUE(mms_MRMidPtSub3D(cube.GetCell(1), true).IsValid());
  for (int f = 1; f <= 6; ++f) {
    mms_GeomAcceptAttrib const* rec = mms_FindGeomAcceptAttrib(cube.GetFace(f));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->GetState(), mms_GeomAcceptAttrib::Acceptable);
    EXPECT_DOUBLE_EQ(rec->GetSetting(), 150.0);
  }
}

// A corner of 160 degrees fails the faces' geometry: its face's record is
// left not acceptable at 150, and later constructions take the records as
// they find them instead of testing again.
TEST(MRMidPtSub3DGeometry, FacesAcceptanceRecordsAreReused) {
  gml_GeometricModel model(PolygonPrism({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2.36, 0}, {0, 2, 0}}));
  gml_CellGI const* cell = model.GetCell(1);
  EXPECT_TRUE(mms_MRMidPtSub3D(cell, false).IsValid());
  EXPECT_FALSE(mms_MRMidPtSub3D(cell, true).IsValid());
  std::vector<mms_GeomAcceptAttrib*> failed;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (mms_GeomAcceptAttrib* rec = mms_FindGeomAcceptAttrib(model.GetFace(f)))
      if (rec->GetState() == mms_GeomAcceptAttrib::NotAcceptable) {
        EXPECT_DOUBLE_EQ(rec->GetSetting(), 150.0);
        EXPECT_EQ(mms_MRMidPtSub3D(cell, false).GetNumFaceSides(model.GetFace(f)), 5);
        failed.push_back(rec);
      }
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_FALSE(mms_MRMidPtSub3D(cell, true).IsValid());
  // A record said acceptable at 150 is believed.
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    mms_GeomAcceptAttrib* rec = mms_FindGeomAcceptAttrib(model.GetFace(f));
    if (!rec) rec = att_MakeOnChain<mms_GeomAcceptAttrib>(model.GetFace(f));
    rec->Set(mms_GeomAcceptAttrib::Acceptable, 150.0);
  }
  EXPECT_TRUE(mms_MRMidPtSub3D(cell, true).IsValid());
  // One recorded as not acceptable at 150 is too, on a face that is fine.
  gml_GeometricModel cube(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  (att_MakeOnChain<mms_GeomAcceptAttrib>(cube.GetFace(4)))->Set(mms_GeomAcceptAttrib::NotAcceptable, 150.0);
  EXPECT_FALSE(mms_MRMidPtSub3D(cube.GetCell(1), true).IsValid());
  // At another setting it is tested again.
  mms_FindGeomAcceptAttrib(cube.GetFace(4))->Set(mms_GeomAcceptAttrib::NotAcceptable, 200.0);
  EXPECT_TRUE(mms_MRMidPtSub3D(cube.GetCell(1), true).IsValid());
}

namespace {
// Volume of a brick (C3D8 node order: bottom face, then top) from the
// tetrahedra between its centre, each face's centre and each face edge:
// neighbours split a shared face alike, so the volumes of smoothed bricks,
// whose faces are not flat, still add up to the cell's.
double BrickVolume(msh_Mesh const& m, int e) {
  int const* c = m.ConstGetElementData().Connectivity(e);
  auto p = [&](int i) {
    double const* x = m.ConstGetNodeData().Coords(c[i]);
    return gsl_Vector(x[0], x[1], x[2]);
  };
  static constexpr int kOutward[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  gsl_Vector centre(0, 0, 0);
  for (int i = 0; i < 8; ++i) centre = centre + p(i) * 0.125;
  double v = 0.0;
  for (auto const& f : kOutward) {
    gsl_Vector const mid = (p(f[0]) + p(f[1]) + p(f[2]) + p(f[3])) * 0.25;
    for (int k = 0; k < 4; ++k)
      v += (p(f[k]) - centre).Cross(p(f[(k + 1) % 4]) - centre).Dot(mid - centre) / 6.0;
  }
  return v;
}

// Bricks of positive volume summing to the given one, every brick face
// shared by at most two bricks; answers how many bricks hold each face
// (its sorted nodes).
std::map<std::vector<int>, int> ExpectPositiveConformingBricks(msh_Mesh const& m, int elements, double volume) {
  std::map<std::vector<int>, int> faces;
  EXPECT_EQ(m.NumElements(), elements);
  double sum = 0.0;
  for (int e = 0; e < m.NumElements(); ++e) {
    EXPECT_EQ(m.ConstGetElementData().GetClass(e)->NumNodesPerElement(), 8);
    double const v = BrickVolume(m, e);
    EXPECT_GT(v, 0.0) << "brick " << e;
    sum += v;
  }
  EXPECT_NEAR(sum, volume, 1e-3 * volume);
  static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (int e = 0; e < m.NumElements(); ++e) {
    int const* c = m.ConstGetElementData().Connectivity(e);
    for (auto const& f : kFaces) {
      std::vector<int> key{c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
      std::sort(key.begin(), key.end());
      EXPECT_LE(++faces[key], 2);
    }
  }
  return faces;
}

// A conforming brick mesh of the box [0, L]^3 with n bricks along each
// axis: positive volumes summing to the box's, every brick face shared by
// at most two bricks, the unshared ones on the box's faces, and one
// discrete cell and six discrete faces.
void ExpectBrickMeshOfBox(msh_Mesh const& m, gml_CellGI const* cell, double L, int n) {
  std::map<std::vector<int>, int> const faces = ExpectPositiveConformingBricks(m, n * n * n, L * L * L);
  int outer = 0;
  for (auto const& [key, count] : faces) {
    if (count != 1) continue;
    ++outer;
    for (int node : key) {
      double const* x = m.ConstGetNodeData().Coords(node);
      double d = L;
      for (int k = 0; k < 3; ++k) d = std::min({d, std::fabs(x[k]), std::fabs(x[k] - L)});
      EXPECT_LT(d, 1e-7) << "node " << node;
    }
  }
  EXPECT_EQ(outer, 6 * n * n);
  ASSERT_TRUE(m.Dcl() && m.Dfl());
  ASSERT_EQ(m.Dcl()->NumDEntities(), 1);
  EXPECT_EQ(m.Dcl()->Get(0).GCell(), cell);
  EXPECT_EQ(m.Dfl()->NumDEntities(), 6);
  for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) EXPECT_EQ(int(m.Dfl()->Get(i).Elements().size()), n * n);
}
}  // namespace

// A cube with 2k elements on each edge and k layers from each face: eight
// blocks of k x k x k bricks merged into one conforming mesh.
TEST(MRMidPtSub3DMesh, CubeMeshesAsEightBlocks) {
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    gml_GeometricModel model(BRepPrimAPI_MakeBox(2, 2, 2).Shape());
    SeedEdges(model, [k](gml_EdgeGI const*) { return 2 * k; });
    for (int i = 1; i <= 6; ++i) dns_SetRadialDensity(model.GetFace(i), model.GetCell(1), k);
    mms_MRMidPtSub3D r(model.GetCell(1), true);
    ASSERT_TRUE(r.IsValid());
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(r.Mesh(), mesh.get());
    ExpectBrickMeshOfBox(*mesh, model.GetCell(1), 2.0, 2 * k);
    r.SetMesh(nullptr);
  }
}

// Cells of other shapes: a tetrahedron cut into four blocks and a
// triangular prism (in end-face mode) into six, k x k x k bricks each.
TEST(MRMidPtSub3DMesh, TetrahedronAndPrismMeshAsOneBlockPerCorner) {
  {
    gp_Pnt a(0, 0, 0), b(2, 0, 0), c(0, 2, 0), d(0, 0, 2);
    auto model = tst_SewnSolid({{a, c, b}, {a, b, d}, {b, c, d}, {c, a, d}});
    SeedEdges(*model, [](gml_EdgeGI const*) { return 4; });
    for (int i = 1; i <= 4; ++i) dns_SetRadialDensity(model->GetFace(i), model->GetCell(1), 2);
    mms_MRMidPtSub3D r(model->GetCell(1), true);
    ASSERT_TRUE(r.IsValid());
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    ExpectPositiveConformingBricks(*mesh, 4 * 8, 8.0 / 6.0);
    r.SetMesh(nullptr);
  }
  {
    gp_Pnt const a(0, 0, 0), b(2, 0, 0), c(0, 2, 0), a1(0, 0, 3), b1(2, 0, 3), c1(0, 2, 3);
    auto model = tst_SewnSolid({{a, c, b}, {a1, b1, c1}, {a, b, b1, a1}, {b, c, c1, b1}, {c, a, a1, c1}});
    gml_CellGI const* cell = model->GetCell(1);
    mms_MRMidPtSub3D r(cell, true);
    ASSERT_TRUE(r.IsValid());
    SeedEdges(*model, [](gml_EdgeGI const* e) { return std::fabs(Extent(e).z()) > 0.5 ? 6 : 4; });
    for (int i = 1; i <= 5; ++i) dns_SetRadialDensity(model->GetFace(i), cell, r.GetNumFaceSides(model->GetFace(i)) == 3 ? (i == 1 ? 5 : 1) : 2);
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(r.EndFaceMode());
    ExpectPositiveConformingBricks(*mesh, 6 * 2 * 2 * 3, 6.0);
    r.SetMesh(nullptr);
  }
}

// An edge of one element has no midpoint: the run fails with the cell's
// text before anything is cut.
TEST(MRMidPtSub3DMesh, EdgeOfOneElementFails) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(2, 2, 2).Shape());
  SeedEdges(model, [](gml_EdgeGI const*) { return 2; });
  dns_SetDensity(model.GetEdge(5))->SetNumElements(1);
  for (int i = 1; i <= 6; ++i) dns_SetRadialDensity(model.GetFace(i), model.GetCell(1), 1);
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(mms_ThrownText([&] { r.GenerateMesh(); }),
            "mms_MRMidPtSub3d:Error*** Edge with 1 elem doesn't have a mid node");
  EXPECT_EQ(r.Mesh(), nullptr);
}

// With flag 804 at 2 each meshing writes the subdivided cell, numbered
// from 1, as text the kernel reads back with its eight blocks.
TEST(MRMidPtSub3DMesh, DebugFlagWritesTheSubdividedCell) {
  tst_TempDir dir;
  std::string const first = dir.File("HexRegions1.sat"), second = dir.File("HexRegions2.sat");
  std::optional<mms_WorkDir> inside;
  inside.emplace(first.substr(0, first.rfind('/')));
  ASSERT_TRUE(inside->OK());
  gml_GeometricModel model(BRepPrimAPI_MakeBox(2, 2, 2).Shape());
  SeedEdges(model, [](gml_EdgeGI const*) { return 2; });
  for (int i = 1; i <= 6; ++i) dns_SetRadialDensity(model.GetFace(i), model.GetCell(1), 1);
  mms_MRMidPtSub3D r(model.GetCell(1), false);
  typ_DebugFlags::SetDebugFlags(804, 2);
  r.GenerateMesh();
  r.GenerateMesh();
  typ_DebugFlags::SetDebugFlags(804, 0);
  r.SetMesh(nullptr);
  inside.reset();
  for (std::string const& path : {first, second}) {
    TopoDS_Shape shape;
    BRep_Builder builder;
    ASSERT_TRUE(BRepTools::Read(shape, path.c_str(), builder)) << path;
    int solids = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) ++solids;
    EXPECT_EQ(solids, 8);
  }
}
