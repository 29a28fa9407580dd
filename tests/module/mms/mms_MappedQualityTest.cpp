// The quality test of a mapped mesh by region kind, the grid-row placement
// on a torus patch (it carries side 0 along the face only when the sides
// across it are lines of one parameter) and the seam-row placement on a
// sphere zone (its last column stays).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_MRTopRect.h"
#include "mms_RegionProbe.h"
#include "msh_Mesh.h"

namespace {

using namespace mms_curved;

// One quadrilateral, a kite whose largest angle (at its second corner) is
// the given one, in degrees; the others are 90 and two equal ones.
std::unique_ptr<msh_Mesh2D> Kite(double largest) {
  double h = std::tan((180.0 - largest) / 2 * M_PI / 180.0);
  auto nd = std::make_unique<msh_NodeData>();
  nd->Append(0, 0, 0, 0);
  nd->Append(1, -h, 0, 0);
  nd->Append(2, 0, 0, 0);
  nd->Append(1, 1, 0, 0);
  auto ed = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "M3D4R", std::vector<int>{0, 1, 2,
                                                                                                             3}));
  return std::unique_ptr<msh_Mesh2D>(new msh_Mesh2D(0, std::move(nd), std::move(ed)));
}

struct QualityRow {
  char const* name;
  TopoDS_Shape (*body)();
  int surfaceKind;
  int kind;  // of the region
  double largest;
  bool passes;
};

void PrintTo(QualityRow const& r, std::ostream* os) { *os << r.name; }

TopoDS_Shape Box() { return BRepPrimAPI_MakeBox(2.0, 1.0, 1.0).Shape(); }
TopoDS_Shape Band() { return BRepPrimAPI_MakeCylinder(1.0, 2.0, 2.0).Shape(); }
TopoDS_Shape Cylinder() { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); }

class QualityByKind : public ::testing::TestWithParam<QualityRow> {};

// As the mesh road asks it: a four-sided region on a plane always passes;
// elsewhere no angle may pass 170 degrees on a four-sided region, 150 on the
// others.
TEST_P(QualityByKind, LargestAngleAgainstTheKindsLimit) {
  QualityRow const& row = GetParam();
  gml_GeometricModel model(row.body());
  gml_FaceGI* face = FaceOfKind(model, row.surfaceKind);
  ASSERT_TRUE(face);
  SeedFace(face, 0.25);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), row.kind);
  EXPECT_EQ(r.MeshPassesQualityTest(*Kite(row.largest), true, true), row.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Kites, QualityByKind,
    ::testing::Values(QualityRow{"PlaneFourSided140", Box, gml_PlaneSurface, mms_TRK_FourSided, 140, true},
                      QualityRow{"PlaneFourSided175", Box, gml_PlaneSurface, mms_TRK_FourSided, 175, true},
                      QualityRow{"BandFourSided140", Band, gml_CylinderSurface, mms_TRK_FourSided, 140, true},
                      QualityRow{"BandFourSided160", Band, gml_CylinderSurface, mms_TRK_FourSided, 160, true},
                      QualityRow{"BandFourSided175", Band, gml_CylinderSurface, mms_TRK_FourSided, 175, false},
                      QualityRow{"Seamed140", Cylinder, gml_CylinderSurface, mms_TRK_SeamedLoop, 140, true},
                      QualityRow{"Seamed160", Cylinder, gml_CylinderSurface, mms_TRK_SeamedLoop, 160, false},
                      QualityRow{"Seamed175", Cylinder, gml_CylinderSurface, mms_TRK_SeamedLoop, 175, false}),
    [](::testing::TestParamInfo<QualityRow> const& i) { return std::string(i.param.name); });

// A patch of the torus of radii 2 and 0.5 bounded by straight lines of its
// parameters: (0, 0), (2, 0), (2, 2.5), (-slant, 2.5), across most of the
// tube.
TopoDS_Shape TorusQuad(double slant) {
  Handle(Geom_ToroidalSurface) torus = new Geom_ToroidalSurface(gp_Ax3(), 2.0, 0.5);
  gp_Pnt2d const p[4] = {{0, 0}, {2, 0}, {2, 2.5}, {-slant, 2.5}};
  BRepBuilderAPI_MakeWire wire;
  for (int i = 0; i < 4; ++i)
    wire.Add(BRepBuilderAPI_MakeEdge(GCE2d_MakeSegment(p[i], p[(i + 1) % 4]).Value(), torus).Edge());
  TopoDS_Wire w = wire.Wire();
  BRepLib::BuildCurves3d(w);
  ShapeFix_Face fix(BRepBuilderAPI_MakeFace(torus, w).Face());
  fix.Perform();
  return fix.Face();
}

// Nodes of the interior (kind 0) of the region's mesh before and after the
// grid-row placement; whether the placement applied.
bool PlaceRows(mms_MRTopRect& r, std::vector<gsl_Point>& before, std::vector<gsl_Point>& after) {
  mms_MRTopRectProbe::Mappable(r);
  std::unique_ptr<msh_Mesh2D> mesh = mms_MRTopRectProbe::MappedMesh(r);
  auto interior = [&](std::vector<gsl_Point>& out) {
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    out.clear();
    for (int i = 0; i < nd.NumNodes(); ++i)
      if (nd.Kind(i) == 0) out.emplace_back(nd.Coords(i)[0], nd.Coords(i)[1], nd.Coords(i)[2]);
  };
  interior(before);
  bool applies = mms_MRTopRectProbe::GridRowPlacement(r, *mesh);
  interior(after);
  return applies;
}

double Moved(std::vector<gsl_Point> const& a, std::vector<gsl_Point> const& b) {
  double most = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, a[i].Distance(b[i]));
  return most;
}

// The placement carries side 0's pattern along a patch whose sides across
// are lines of one parameter; with one of them slanted the interior keeps
// its blended nodes, though the placement is asked for.
TEST(GridRowPlacement, OnlyBetweenLinesOfOneParameter) {
  for (double slant : {0.0, 0.5}) {
    gml_GeometricModel model(TorusQuad(slant));
    gml_FaceGI* face = FaceOfKind(model, gml_TorusSurface);
    ASSERT_TRUE(face) << slant;
    for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(16);  // a plain grid
    mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
    ASSERT_TRUE(r.IsValid()) << slant;
    ASSERT_EQ(r.Kind(), mms_TRK_FourSided) << slant;
    r.SetImproveMesh(true);
    std::vector<gsl_Point> before, after;
    ASSERT_TRUE(PlaceRows(r, before, after)) << "the blend lies on the patch at slant " << slant;
    ASSERT_FALSE(before.empty());
    if (slant == 0.0)
      EXPECT_GT(Moved(before, after), 1e-3);
    else
      EXPECT_EQ(Moved(before, after), 0.0);
  }
}

// Rows stepped along a sphere zone from both rims move the interior of
// every column but the last one of side 0's direction.
TEST(SeamRowPlacement, LeavesTheLastColumn) {
  gml_GeometricModel model(BRepPrimAPI_MakeSphere(1.0, -0.5, 0.8).Shape());
  gml_FaceGI* face = FaceOfKind(model, gml_SphereSurface);
  ASSERT_TRUE(face);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(12);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), mms_TRK_SeamedLoop);
  r.SetImproveMesh(true);
  mms_MRTopRectProbe::Mappable(r);
  std::unique_ptr<msh_Mesh2D> mesh = mms_MRTopRectProbe::MappedMesh(r);
  std::vector<int> const grid = mms_MRTopRectProbe::GridNodes(r);
  int const columns = 13;
  ASSERT_EQ(int(grid.size()) % columns, 0);
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  std::vector<double> was(nd.CoordArray(), nd.CoordArray() + std::size_t(nd.NumNodes()) * 3);
  ASSERT_TRUE(mms_MRTopRectProbe::SeamRowPlacement(r, *mesh));
  double inner = 0.0, last = 0.0;
  for (std::size_t k = 0; k < grid.size(); ++k) {
    int id = grid[k];
    double d = std::fabs(was[std::size_t(id) * 3] - nd.Coords(id)[0]) +
               std::fabs(was[std::size_t(id) * 3 + 1] - nd.Coords(id)[1]) +
               std::fabs(was[std::size_t(id) * 3 + 2] - nd.Coords(id)[2]);
    (int(k) % columns == columns - 1 ? last : inner) += d;
  }
  EXPECT_GT(inner, 1e-6);
  EXPECT_EQ(last, 0.0);
}


// ---- the direction of side 0 and the on-face sample

TopoDS_Shape PlaneStrip() { return BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 2.0, 0.0, 1.0).Face(); }
// The unit square of the xy plane turned by 30 degrees: no side runs along
// a parameter of the plane.
TopoDS_Shape TurnedSquare() {
  double const c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, 0), gp_Pnt(c, s, 0), gp_Pnt(c - s, s + c, 0), gp_Pnt(-s, c, 0), true);
  return BRepBuilderAPI_MakeFace(gp_Pln(), poly.Wire(), true).Face();
}
TopoDS_Shape QuarterCylinder() { return BRepPrimAPI_MakeCylinder(1.0, 2.0, M_PI / 2).Shape(); }
TopoDS_Shape StraightTorusQuad() { return TorusQuad(0.0); }

struct DirectionRow {
  char const* name;
  TopoDS_Shape (*body)();
  int surfaceKind;
  int kind;       // of the region
  bool decided;   // SideRunsAlongU answers
  int alongU;     // 1 or 0 when fixed, -1: side 0's own parameters decide
};

void PrintTo(DirectionRow const& r, std::ostream* os) { *os << r.name; }

class SideDirection : public ::testing::TestWithParam<DirectionRow> {};

// A four-sided region's side 0 runs along the parameter that changes most
// between its ends; a seamed cylinder's rims run along u (round the axis);
// a square turned against the plane's axes has no direction.
TEST_P(SideDirection, SideZeroRunsAlongTheParameterThatChanges) {
  DirectionRow const& row = GetParam();
  gml_GeometricModel model(row.body());
  gml_FaceGI* face = FaceOfKind(model, row.surfaceKind);
  ASSERT_TRUE(face);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), row.kind);
  bool alongU = false;
  ASSERT_EQ(r.SideRunsAlongU(alongU), row.decided);
  if (!row.decided) return;
  if (row.alongU >= 0) {
    EXPECT_EQ(alongU, row.alongU == 1);
    return;
  }
  double u0, v0, u1, v1;
  face->ClosestPoint(r.Side(0).StartPosition(), &u0, &v0);
  face->ClosestPoint(r.Side(0).EndPosition(), &u1, &v1);
  gml_Range fu, fv;
  face->ParamRange(fu, fv);
  double const du = std::fabs(u1 - u0) / fu.Length(), dv = std::fabs(v1 - v0) / fv.Length();
  EXPECT_EQ(alongU, du > dv) << "du " << du << " dv " << dv;
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SideDirection,
    ::testing::Values(DirectionRow{"PlaneStrip", PlaneStrip, gml_PlaneSurface, mms_TRK_FourSided, true, -1},
                      DirectionRow{"TurnedSquare", TurnedSquare, gml_PlaneSurface, mms_TRK_FourSided, false, -1},
                      DirectionRow{"QuarterCylinder", QuarterCylinder, gml_CylinderSurface, mms_TRK_FourSided, true, -1},
                      DirectionRow{"TorusQuad", StraightTorusQuad, gml_TorusSurface, mms_TRK_FourSided, true, -1},
                      DirectionRow{"SeamedCylinder", Cylinder, gml_CylinderSurface, mms_TRK_SeamedLoop, true, 1}),
    [](::testing::TestParamInfo<DirectionRow> const& i) { return std::string(i.param.name); });

// The mappable region's blend cuts across the torus patch; projected, its
// nodes lie on it; a grid two nodes wide is never sampled; a plane's blend
// lies on the plane.
TEST(NodesLieOnFace, SamplesTheInteriorOfTheGrid) {
  gml_GeometricModel model(TorusQuad(0.0));
  gml_FaceGI* face = FaceOfKind(model, gml_TorusSurface);
  ASSERT_TRUE(face);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(16);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  mms_MRTopRectProbe::Mappable(r);
  std::unique_ptr<msh_Mesh2D> blend = mms_MRTopRectProbe::MappedMesh(r);
  EXPECT_FALSE(mms_MRTopRectProbe::NodesLieOnFace(r, *blend));
  std::unique_ptr<msh_Mesh2D> projected = mms_MRTopRectProbe::Mesh(r);
  EXPECT_TRUE(mms_MRTopRectProbe::NodesLieOnFace(r, *projected));

  for (int side : {0, 2})
    for (int c = 0; c < r.Side(side).NumCoedges(); ++c) dns_SetDensity(r.Side(side).GetCoedge(c)->Edge())->SetNumElements(1);
  mms_MRTopRectProbe::Mappable(r);
  std::unique_ptr<msh_Mesh2D> narrow = mms_MRTopRectProbe::MappedMesh(r);
  EXPECT_TRUE(mms_MRTopRectProbe::NodesLieOnFace(r, *narrow));

  gml_GeometricModel plane(PlaneStrip());
  gml_FaceGI* strip = plane.GetFace(1);
  for (gml_EdgeGI* e : strip->Edges()) dns_SetDensity(e)->SetNumElements(9);
  mms_MRTopRect flat(strip, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(flat.IsValid());
  mms_MRTopRectProbe::Mappable(flat);
  std::unique_ptr<msh_Mesh2D> flatBlend = mms_MRTopRectProbe::MappedMesh(flat);
  EXPECT_TRUE(mms_MRTopRectProbe::NodesLieOnFace(flat, *flatBlend));
}


// Asked to check acceptance alone, a kite on the plane of its region
// passes while the analysis checks accept its largest angle and fails once
// they do not, or once it folds.
TEST(QualityAcceptance, TheAnalysisChecksDecide) {
  gml_GeometricModel model(PlaneStrip());
  gml_FaceGI* face = model.GetFace(1);
  SeedFace(face, 0.25);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  struct {
    double largest;
    bool passes;
  } const rows[] = {{100, true}, {140, true}, {165, true}, {175, false}, {190, false}};
  for (auto const& row : rows) {
    std::unique_ptr<msh_Mesh2D> kite = Kite(row.largest);
    EXPECT_EQ(r.MeshPassesQualityTest(*kite, false, true, true, false, false), row.passes) << row.largest;
    // The angle and area tests alone let every unfolded kite through.
    if (row.largest < 180) EXPECT_TRUE(r.MeshPassesQualityTest(*kite, false, true, false, false, true)) << row.largest;
  }
}

}  // namespace
