// Mapped meshes of curved faces: a seamed cylinder swept over every pair of
// rim counts and seam counts, the torus faces of a chain link and of torus
// patches, cones with a seam and a sphere zone (checks in
// mms_CurvedFaces.h).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

using namespace mms_curved;

// One row: a seam count and a range of bottom-rim counts, each against every
// top-rim count 2..24. The rows together cover rims 2..24 each and seams
// 1..8, every pair once.
struct SeamedCylinderRows {
  char const* name;
  int seam;
  int bottomFrom, bottomTo;
};

void PrintTo(SeamedCylinderRows const& row, std::ostream* os) { *os << row.name; }

class SeamedCylinder : public ::testing::TestWithParam<SeamedCylinderRows> {};

TEST_P(SeamedCylinder, EveryRimAndSeamCount) {
  SeamedCylinderRows const& row = GetParam();
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = FaceOfKind(model, gml_CylinderSurface);
  ASSERT_TRUE(side);
  gml_EdgeGI *bottom = nullptr, *top = nullptr, *seam = nullptr;
  for (gml_EdgeGI* e : side->Edges())
    if (!e->IsClosed())
      seam = e;
    else if (e->Midpoint().z() < 1.0)
      bottom = e;
    else
      top = e;
  ASSERT_TRUE(bottom && top && seam);
  mms_MRTopRect r(side, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), mms_TRK_SeamedLoop);
  // The cylinder of radius 1 about z from z = 0 to 2, its normal outwards.
  FaceOracle cylinder{[](gsl_Point const& p) {
                        return std::fabs(std::hypot(p.x(), p.y()) - 1.0) < 1e-9 && p.z() > -1e-9 && p.z() < 2 + 1e-9;
                      },
                      [](gsl_Point const& p) { return gsl_Vector(p.x(), p.y(), 0.0); }};
  int cases = 0, faults = 0, refusals = 0, expectedRefusals = 0;
  std::ostringstream first;
  int const s = row.seam;
  for (int a = row.bottomFrom; a <= row.bottomTo; ++a)
    for (int b = 2; b <= 24; ++b) {
      dns_SetDensity(bottom)->SetNumElements(a);
      dns_SetDensity(top)->SetNumElements(b);
      dns_SetDensity(seam)->SetNumElements(s);
      ++cases;
      // A rim of two elements runs twice between the same two nodes: refused.
      // Every other case meshes.
      expectedRefusals += (a == 2 || b == 2);
      bool refused = false;
      std::string fault = MeshOrRefusal(r, side, cylinder, Shortfall(std::min(a, b)), &refused);
      refusals += refused;
      if (!fault.empty() && ++faults <= 5) first << "rims " << a << ", " << b << ", seam " << s << ": " << fault << "\n";
    }
  EXPECT_EQ(cases, (row.bottomTo - row.bottomFrom + 1) * 23);
  EXPECT_EQ(faults, 0) << "of " << cases << " cases; first ones:\n" << first.str();
  EXPECT_EQ(refusals, expectedRefusals);
  RecordProperty("refusals", refusals);
}

// Rows by seam count and bottom rim 2..12 / 13..24; over all rows the
// refusals add up to 2 * 23 * 8 - 8 (checked below).
std::vector<SeamedCylinderRows> SeamedCylinderTable() {
  static char const* const names[8][2] = {
      {"Seam1Bottom2To12", "Seam1Bottom13To24"}, {"Seam2Bottom2To12", "Seam2Bottom13To24"},
      {"Seam3Bottom2To12", "Seam3Bottom13To24"}, {"Seam4Bottom2To12", "Seam4Bottom13To24"},
      {"Seam5Bottom2To12", "Seam5Bottom13To24"}, {"Seam6Bottom2To12", "Seam6Bottom13To24"},
      {"Seam7Bottom2To12", "Seam7Bottom13To24"}, {"Seam8Bottom2To12", "Seam8Bottom13To24"}};
  std::vector<SeamedCylinderRows> rows;
  for (int s = 1; s <= 8; ++s) {
    rows.push_back({names[s - 1][0], s, 2, 12});
    rows.push_back({names[s - 1][1], s, 13, 24});
  }
  return rows;
}

TEST(MappedCurved, SeamedCylinderTableCoversEveryCountOnce) {
  std::map<std::tuple<int, int>, int> seen;  // (seam, bottom rim) -> rows
  int refusals = 0;
  for (SeamedCylinderRows const& row : SeamedCylinderTable())
    for (int a = row.bottomFrom; a <= row.bottomTo; ++a) {
      ++seen[{row.seam, a}];
      refusals += a == 2 ? 23 : 1;
    }
  EXPECT_EQ(seen.size(), 8u * 23u);
  for (auto const& [key, n] : seen) {
    EXPECT_EQ(n, 1) << "seam " << std::get<0>(key) << " rim " << std::get<1>(key);
    EXPECT_GE(std::get<1>(key), 2);
    EXPECT_LE(std::get<1>(key), 24);
  }
  EXPECT_EQ(refusals, 2 * 23 * 8 - 8);
}

INSTANTIATE_TEST_SUITE_P(Rims, SeamedCylinder, ::testing::ValuesIn(SeamedCylinderTable()),
                         [](::testing::TestParamInfo<SeamedCylinderRows> const& i) { return std::string(i.param.name); });

// A chain link: a rod of radius 0.3 swept round a stadium of two straight
// runs and two half circles, so two cylinders and two half tori, each
// closed by a seam along the sweep.
TopoDS_Shape ChainLink() {
  double const r = 1.0, l = 2.0;
  BRepBuilderAPI_MakeWire path;
  path.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, -r, 0), gp_Pnt(l, -r, 0)).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(l, -r, 0), gp_Pnt(l + r, 0, 0), gp_Pnt(l, r, 0)).Value()).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(l, r, 0), gp_Pnt(0, r, 0)).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(0, r, 0), gp_Pnt(-r, 0, 0), gp_Pnt(0, -r, 0)).Value()).Edge());
  gp_Circ rod(gp_Ax2(gp_Pnt(0, -r, 0), gp_Dir(1, 0, 0)), 0.3);
  TopoDS_Wire profile = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rod).Edge()).Wire();
  return BRepOffsetAPI_MakePipe(path.Wire(), profile).Shape();
}

struct CurvedCase {
  char const* name;
  TopoDS_Shape (*body)();
  int surfaceKind;
  double size;
  int faces;  // faces of that kind
  bool mustMesh;
};

class CurvedFaces : public ::testing::TestWithParam<CurvedCase> {};

// Every face of the kind, through the region road that the free-triangle
// and midpoint techniques use (corners by angle), meshes validly or fails
// with its outcome record, at several seed sizes, with and without the
// placements that follow the face's parameters (improve mesh, as the swept
// regions set it).
TEST_P(CurvedFaces, MeshValidlyOrFailWithTheOutcomeRecord) {
  CurvedCase const& c = GetParam();
  TopoDS_Shape body = c.body();
  if (body.IsNull()) GTEST_SKIP() << "no body for " << c.name;
  int faces = 0, meshed = 0;
  MeshFacesOfKind(body, c.surfaceKind, c.size, faces, meshed);
  EXPECT_EQ(faces, c.faces);
  RecordProperty("meshed", meshed);
  if (c.mustMesh) {
    EXPECT_GT(meshed, 0);
  }
}

TopoDS_Shape TorusElbow() { return BRepPrimAPI_MakeTorus(2.0, 0.5, M_PI / 2).Shape(); }
TopoDS_Shape TorusPatch() { return BRepPrimAPI_MakeTorus(2.0, 0.5, -M_PI / 3, M_PI / 3, M_PI / 2).Shape(); }
TopoDS_Shape WholeTorus() { return BRepPrimAPI_MakeTorus(2.0, 0.5).Shape(); }
TopoDS_Shape Frustum() { return BRepPrimAPI_MakeCone(1.0, 0.5, 1.5).Shape(); }
TopoDS_Shape PointedCone() { return BRepPrimAPI_MakeCone(1.0, 0.0, 1.5).Shape(); }
TopoDS_Shape Link() { return ChainLink(); }
TopoDS_Shape SphereZone() { return BRepPrimAPI_MakeSphere(1.0, -0.5, 0.8).Shape(); }

INSTANTIATE_TEST_SUITE_P(
    Parts, CurvedFaces,
    ::testing::Values(CurvedCase{"ChainLinkTori", Link, gml_TorusSurface, 0.25, 2, true},
                      CurvedCase{"ChainLinkCylinders", Link, gml_CylinderSurface, 0.25, 2, true},
                      CurvedCase{"TorusElbow", TorusElbow, gml_TorusSurface, 0.2, 1, true},
                      CurvedCase{"TorusPatch", TorusPatch, gml_TorusSurface, 0.2, 1, true},
                      CurvedCase{"WholeTorus", WholeTorus, gml_TorusSurface, 0.3, 1, false},
                      CurvedCase{"Frustum", Frustum, gml_ConeSurface, 0.2, 1, true},
                      CurvedCase{"PointedCone", PointedCone, gml_ConeSurface, 0.2, 1, false},
                      CurvedCase{"SphereZone", SphereZone, gml_SphereSurface, 0.2, 1, true}),
    [](::testing::TestParamInfo<CurvedCase> const& i) { return std::string(i.param.name); });

TEST(MappedCurved, EdgeWithoutSeedsFailsNamingTheEdge) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = FaceOfKind(model, gml_CylinderSurface);
  mms_MRTopRect r(side, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  gml_EdgeGI* unseeded = nullptr;
  for (gml_EdgeGI* e : side->Edges())
    if (e->IsClosed() && !unseeded)
      unseeded = e;
    else
      dns_SetDensity(e)->SetNumElements(4);
  try {
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    FAIL() << "no exception";
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRTopRect:Error: Region is not seeded: edge " +
                                                    std::to_string(unseeded->GetGCIndex()) + " has no seeds");
  }
  EXPECT_TRUE(r.Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed));
  EXPECT_FALSE(r.Outcome().IsSuccess());
}

}  // namespace
