// Default, curvature and minimum seeds the mesh generator gives the edges of
// real parts, the clearing of its own seeds, conflict marks, and densities
// fixed by an existing mesh with the user data they cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_EdgeArcLengths.h"
#include "gml_GeometricComponent.h"
#include "tst_Geometry.h"

namespace {

using Components = dns_ElementDensity::Components;

Components AllCells(gml_GeometricModel const& m) {
  Components out;
  for (int i = 1; i <= m.NumberOfCells(); ++i) out.push_back(m.GetCell(i));
  return out;
}

std::vector<bool> AllCoedgeMarks(gml_GeometricModel const& m) {
  return std::vector<bool>(std::size_t(m.NumberOfCoedges()) + 1, true);
}

// The first edge of the model of the given length (straight edges).
gml_EdgeGI* EdgeOfLength(gml_GeometricModel const& m, double length) {
  for (int i = 1; i <= m.NumberOfEdges(); ++i)
    if (std::abs(m.GetEdge(i)->Length() - length) < 1e-9) return m.GetEdge(i);
  return nullptr;
}

gml_EdgeGI* CircleEdge(gml_GeometricModel const& m) {
  for (int i = 1; i <= m.NumberOfEdges(); ++i)
    if (m.GetEdge(i)->CurveKind() == gml_CircleCurve) return m.GetEdge(i);
  return nullptr;
}

// The first circular edge of the given radius.
gml_EdgeGI* CircleOfRadius(gml_GeometricModel const& m, double r) {
  for (int i = 1; i <= m.NumberOfEdges(); ++i)
    if (m.GetEdge(i)->CurveKind() == gml_CircleCurve && std::abs(m.GetEdge(i)->Length() - 2 * M_PI * r) < 1e-9)
      return m.GetEdge(i);
  return nullptr;
}

// A plate 4 x 4 x 2 drilled through its middle by a hole of radius 1: its
// circles turn about an axis its straight edges do not meet.
TopoDS_Shape DrilledPlate() {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4, 4, 2).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1, 4).Shape())
      .Shape();
}

// A tube about z from z = 0, bored through.
TopoDS_Shape Tube(double outer, double inner, double height) {
  return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), outer, height).Shape(),
                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), inner, height + 2).Shape())
      .Shape();
}

// A ring of radii 1 and 2 about z, 1 high: a body turned about its axis.
TopoDS_Shape Ring() { return Tube(2, 1, 1); }

}  // namespace

TEST(dns_ElementDensity, DefaultSeedSizeClampsTheShortestEdgeBetweenATwentiethAndATenthOfTheLongest) {
  struct Case {
    double dx, dy, dz, size;
  } const cases[] = {
      {1, 2, 3, 0.3},    // shortest above a tenth of the longest: a tenth
      {10, 0.7, 1, 0.7},  // between a twentieth and a tenth: the shortest
      {100, 1, 1, 5.0},  // below a twentieth: a twentieth
      {1, 1, 1, 0.1},
      {0.0123, 1, 1, 0.05},
  };
  for (Case const& c : cases) {
    gml_GeometricModel m(BRepPrimAPI_MakeBox(c.dx, c.dy, c.dz).Shape());
    EXPECT_NEAR(dns_DefaultSeedSize(m), c.size, 1e-12) << c.dx << " x " << c.dy << " x " << c.dz;
  }
  EXPECT_EQ(dns_DefaultSeedSize(gml_GeometricModel()), 0.0);
}

TEST(dns_ElementDensity, ABarePartTakesSeedsOfItsDefaultSeedSize) {
  auto m = tst_Model(tst_Box);  // 1 x 2 x 3: default size 0.3
  dns_ElementDensity const ed;
  Components const cells = AllCells(*m);
  EXPECT_FALSE(ed.AllDensitiesSet(*m));
  EXPECT_FALSE(ed.AllDensitiesSet(cells));
  ed.Propagate(cells);
  EXPECT_TRUE(ed.AllDensitiesSet(*m));
  EXPECT_TRUE(ed.AllDensitiesSet(cells));
  int const expected[] = {0, 3, 7, 10};  // by length 1, 2, 3
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    dns_EdgeDensity const* d = dns_GetDensity(e);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SeedCreator(), dns_SC_System);
    EXPECT_EQ(d->NumElem(), expected[std::lround(e->Length())]) << "edge " << i;
    EXPECT_EQ(d->IntproNumElem(), d->NumElem());
  }
}

TEST(dns_ElementDensity, DefaultSeedsFollowThePartSeedsElseTheSeededEdges) {
  {
    auto m = tst_Model(tst_Box);
    dns_SetPartSeeds(m.get(), 0.5);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_GetDensity(EdgeOfLength(*m, 3))->NumElem(), 6);
    EXPECT_EQ(dns_GetDensity(EdgeOfLength(*m, 1))->NumElem(), 2);
  }
  {
    // One user edge of length 2 with 8 elements: others take size 0.25,
    // and the user's edge keeps its seeds and creator.
    auto m = tst_Model(tst_Box);
    gml_EdgeGI* two = EdgeOfLength(*m, 2);
    dns_SetDensity(two)->SetNumElements(8);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_GetDensity(EdgeOfLength(*m, 3))->NumElem(), 12);
    EXPECT_EQ(dns_GetDensity(two)->NumElem(), 8);
    EXPECT_EQ(dns_GetDensity(two)->SeedCreator(), dns_SC_User);
  }
  {
    // A face alone seeds only its own edges.
    auto m = tst_Model(tst_Box);
    gml_FaceGI const* top = m->GetFace(tst_BoxTopFace);
    dns_ElementDensity().Propagate({top});
    int seeded = 0;
    for (int i = 1; i <= m->NumberOfEdges(); ++i) seeded += dns_GetDensity(m->GetEdge(i)) != nullptr;
    EXPECT_EQ(seeded, 4);
    EXPECT_TRUE(dns_ElementDensity().AllDensitiesSet(Components{top}));
    EXPECT_FALSE(dns_ElementDensity().AllDensitiesSet(*m));
  }
}

TEST(dns_ElementDensity, ClearingSystemSeedsKeepsUserAndMeshFixedDensities) {
  auto m = tst_Model(tst_LBracket);
  dns_ElementDensity const ed;
  gml_EdgeGI* user = m->GetEdge(1);
  gml_EdgeGI* fixed = m->GetEdge(2);
  dns_SetDensity(user)->SetNumElements(5);
  dns_GetDensity(user)->SetIntproNumElem(9);
  ed.Propagate(AllCells(*m));
  dns_EdgeDensity* f = dns_GetDensity(fixed);
  gml_Range const r = fixed->ParamRange();
  ASSERT_TRUE(f->SetFixedSystemData(2, {r.low, r.low + 0.3 * r.Length(), r.high}));
  f->SetIntproNumElem(7);
  ed.ClearSystemSeeds(AllCells(*m));
  ASSERT_NE(dns_GetDensity(user), nullptr);
  EXPECT_EQ(dns_GetDensity(user)->IntproNumElem(), 5);
  ASSERT_EQ(dns_GetDensity(fixed), f);
  EXPECT_EQ(f->IntproNumElem(), 2);
  EXPECT_DOUBLE_EQ(f->GetIntproSeedParams()[1], r.low + 0.3 * r.Length());
  for (int i = 3; i <= m->NumberOfEdges(); ++i) EXPECT_EQ(dns_GetDensity(m->GetEdge(i)), nullptr) << "edge " << i;
}

// A density made apart replaces the edge's former one, which is deleted;
// applying the one on the edge again changes nothing. Every edge of a box.
TEST(dns_ElementDensity, ADensityAppliedToItsEdgeReplacesTheFormerOne) {
  auto m = tst_Model(tst_Box);
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    SCOPED_TRACE("edge " + std::to_string(i));
    gml_EdgeGI* e = m->GetEdge(i);
    dns_SetDensity(e)->SetNumElements(3);
    auto made = std::make_unique<dns_EdgeDensity>(e, dns_SC_System);
    made->SetNumElements(7);
    dns_EdgeDensity* applied = dns_ApplyToEdge(std::move(made));
    EXPECT_EQ(dns_GetDensity(e), applied);
    EXPECT_EQ(applied->NumElem(), 7);
    EXPECT_EQ(applied->SeedCreator(), dns_SC_System);
    EXPECT_EQ(e->NumAttribs(), 1);
    EXPECT_EQ(dns_ApplyToEdge(std::unique_ptr<dns_EdgeDensity>(applied)), applied);
    EXPECT_EQ(dns_GetDensity(e), applied);
    EXPECT_EQ(e->NumAttribs(), 1);
  }
  EXPECT_EQ(dns_ApplyToEdge(nullptr), nullptr);
}

TEST(dns_ElementDensity, FixedSystemDataCachesTheUserDataUntilReset) {
  auto m = tst_Model(tst_Box);
  gml_EdgeGI* e = EdgeOfLength(*m, 3);
  gml_Range const r = e->ParamRange();
  dns_EdgeDensity* d = dns_SetDensity(e);
  d->SetBiased(4, 2.0);
  d->SetEDStatus(cax_SS_Minimum);
  std::vector<double> const userParams = d->GetIntproSeedParams();

  EXPECT_FALSE(d->SetFixedSystemData(3, {r.low, r.high}));  // k + 1 parameters needed
  EXPECT_FALSE(d->IsMeshFixed());
  std::vector<double> const nodes = {r.low, r.low + 1.0, r.low + 1.5, r.high};
  ASSERT_TRUE(d->SetFixedSystemData(3, nodes));
  EXPECT_TRUE(d->IsMeshFixed());
  EXPECT_TRUE(d->HasCachedUserData());
  EXPECT_EQ(d->NumElem(), 3);
  EXPECT_EQ(d->EDStatus(), cax_SS_Exact);
  EXPECT_EQ(d->GetIntproSeedParams(), nodes);
  // Propagation may move the seeds; re-initialising brings the mesh's back.
  d->SetIntproNumElem(6);
  d->InitIntproSeeds();
  EXPECT_EQ(d->GetIntproSeedParams(), nodes);

  d->ResetUserDataFromCache();
  EXPECT_FALSE(d->IsMeshFixed());
  EXPECT_FALSE(d->HasCachedUserData());
  EXPECT_EQ(d->NumElem(), 4);
  EXPECT_EQ(d->IntproNumElem(), 4);
  EXPECT_EQ(d->EDStatus(), cax_SS_Minimum);
  ASSERT_EQ(d->GetIntproSeedParams().size(), userParams.size());
  for (std::size_t i = 0; i < userParams.size(); ++i) EXPECT_NEAR(d->GetIntproSeedParams()[i], userParams[i], 1e-9);

  // Fixed params that start at the edge's end count from its end vertex.
  ASSERT_TRUE(d->SetFixedSystemData(2, {r.high, r.low + 1.0, r.low}));
  EXPECT_EQ(d->FirstElemVertex(), e->EndVertex());
}

TEST(dns_ElementDensity, UniformUserSeedsComeBackAfterPropagationAndAMeshFix) {
  auto m = tst_Model(tst_Box);
  gml_EdgeGI* e = EdgeOfLength(*m, 3);
  gml_Range const r = e->ParamRange();
  gml_EdgeArcLengths const along(*e);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    dns_EdgeDensity* d = dns_SetDensity(e);
    d->SetNumElements(n);
    std::vector<double> const uniform = d->GetIntproSeedParams();
    ASSERT_EQ(uniform.size(), std::size_t(n) + 1);
    // The edge is straight: equal steps of the parameter.
    for (int i = 0; i <= n; ++i) EXPECT_NEAR(uniform[std::size_t(i)], r.low + r.Length() * i / n, 1e-9);
    d->SetNumElements(n, along);
    EXPECT_EQ(d->GetIntproSeedParams(), uniform);

    d->SetIntproNumElem(n + 3);
    EXPECT_EQ(d->IntproNumElem(), n + 3);
    d->InitIntproSeeds();
    EXPECT_EQ(d->GetIntproSeedParams(), uniform);
    d->SetIntproNumElem(n + 1);
    d->ClearIntProSeeds();
    EXPECT_EQ(d->GetIntproSeedParams(), uniform);

    ASSERT_TRUE(d->SetFixedSystemData(2, {r.low, r.low + 1.0, r.high}));
    d->InitIntproSeeds();
    EXPECT_EQ(d->IntproNumElem(), 2);
    d->ResetUserDataFromCache();
    EXPECT_EQ(d->NumElem(), n);
    EXPECT_EQ(d->GetIntproSeedParams(), uniform);
    d->SetIntproNumElem(n + 2);
    d->InitIntproSeeds();
    EXPECT_EQ(d->GetIntproSeedParams(), uniform);
  }
}

TEST(dns_ElementDensity, ConflictMarksAreClearedOnComponentsOrTheWholeModel) {
  auto m = tst_Model(tst_TwoCellBlock);
  dns_ElementDensity const ed;
  ed.Propagate(AllCells(*m));
  auto mark = [&] {
    for (int i = 1; i <= m->NumberOfEdges(); ++i) {
      dns_GetDensity(m->GetEdge(i))->SetInConflict(true);
      dns_GetDensity(m->GetEdge(i))->SetConflictMarker(1);
    }
  };
  auto marked = [&] {
    int n = 0;
    for (int i = 1; i <= m->NumberOfEdges(); ++i) {
      dns_EdgeDensity const* d = dns_GetDensity(m->GetEdge(i));
      EXPECT_EQ(d->InConflict(), d->ConflictMarker() == 1);
      n += d->InConflict();
    }
    return n;
  };
  mark();
  ed.ResetSeedConflictFlag(Components{m->GetCell(1)});
  EXPECT_EQ(marked(), m->NumberOfEdges() - 12);  // the other cell's own edges stay
  mark();
  ed.ResetSeedConflictFlag(*m);
  EXPECT_EQ(marked(), 0);
}

TEST(dns_ElementDensity, TriangleMeshesRaiseAOneCoedgeLoopToThree) {
  auto m = tst_Model(tst_Cylinder);
  dns_ElementDensity const ed;
  gml_EdgeGI* circle = CircleEdge(*m);
  ASSERT_NE(circle, nullptr);
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    auto d = std::make_unique<dns_EdgeDensity>(m->GetEdge(i), dns_SC_System);
    d->SetNumElements(1);
    dns_ApplyToEdge(std::move(d));
  }
  // Only the marks count: nothing marked, nothing raised.
  ed.SetMinDensityForTriDependentMeshes(*m, std::vector<bool>(std::size_t(m->NumberOfCoedges()) + 1, false));
  EXPECT_EQ(dns_GetDensity(circle)->IntproNumElem(), 1);
  ed.SetMinDensityForTriDependentMeshes(*m, AllCoedgeMarks(*m));
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    // A circle bounds a cap alone; the seam runs in the four-coedge loop of
    // the side face only.
    EXPECT_EQ(dns_GetDensity(e)->IntproNumElem(), e->CurveKind() == gml_CircleCurve ? 3 : 1) << "edge " << i;
  }
  // An exact count is the user's to keep.
  auto m2 = tst_Model(tst_Cylinder);
  dns_EdgeDensity* exact = dns_SetDensity(CircleEdge(*m2));
  exact->SetNumElements(2);
  exact->SetEDStatus(cax_SS_Exact);
  ed.SetMinDensityForTriDependentMeshes(*m2, AllCoedgeMarks(*m2));
  EXPECT_EQ(exact->IntproNumElem(), 2);
}

// The floor a revolution's turn count takes from an arc: one element per
// fourteenth of a half turn, none shorter than a fifth of the part seed
// size; none for straight edges, the user's counts, curvature part seeds
// or a model without part seeds.
TEST(dns_ElementDensity, RevolveTurnFloorFollowsTheArcsTurning) {
  for (int k = 2; k <= 12; ++k) {
    double const size = 2 * M_PI / k;  // k elements on the circle by size
    auto m = tst_Model(tst_Cylinder);  // radius 1, height 2
    dns_SetPartSeeds(m.get(), size);
    EXPECT_EQ(dns_RevolveTurnFloor(CircleEdge(*m)), std::min(28, 5 * k)) << "part seed " << size;
    EXPECT_EQ(dns_RevolveTurnFloor(EdgeOfLength(*m, 2)), 0);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_RevolveTurnFloor(CircleEdge(*m)), std::min(28, 5 * k)) << "system seeds keep the floor";

    auto curvature = tst_Model(tst_Cylinder);
    dns_SetPartSeeds(curvature.get(), size);
    static_cast<dns_PartSeeds*>(curvature->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
    EXPECT_EQ(dns_RevolveTurnFloor(CircleEdge(*curvature)), 0);

    auto user = tst_Model(tst_Cylinder);
    dns_SetPartSeeds(user.get(), size);
    dns_SetDensity(CircleEdge(*user))->SetNumElements(3);
    EXPECT_EQ(dns_RevolveTurnFloor(CircleEdge(*user)), 0);
  }
  auto unseeded = tst_Model(tst_Cylinder);
  EXPECT_EQ(dns_RevolveTurnFloor(CircleEdge(*unseeded)), 0);
}

// Edges that turn take a floor of elements by their turning: at least 7
// per full turn under a part seed size, never shorter than a fifth of the
// seed; under the default seed one per pi / 20, never shorter than a tenth
// of the seed. Straight edges, user
// seeds and curvature part seeds keep the size rule.
// Under a part seed size, the arcs of a body turned about their axis take
// the floor a revolution's turn count has (one element per pi / 14, none
// shorter than a fifth of the seed) when the size leaves one of them under
// seven a turn, whether the cell is then swept or revolved; else the size
// rule. A drilled plate's hole keeps seven a turn.
TEST(dns_ElementDensity, ArcsOfTurnedBodiesTakeTheRevolutionsFloor) {
  auto floor = [](int bySize) { return std::min(28, 5 * bySize); };
  for (int k = 2; k <= 12; ++k) {
    double const size = 2 * M_PI / k;  // k elements on a circle of radius 1
    auto cylinder = tst_Model(tst_Cylinder);  // radius 1, height 2
    dns_SetPartSeeds(cylinder.get(), size);
    dns_ElementDensity().Propagate(AllCells(*cylinder));
    EXPECT_EQ(dns_GetDensity(CircleEdge(*cylinder))->NumElem(), k < 7 ? floor(k) : k) << "part seed " << size;
    EXPECT_EQ(dns_GetDensity(EdgeOfLength(*cylinder, 2))->NumElem(), int(std::lround(2 / size)));

    gml_GeometricModel ring(Ring());
    dns_SetPartSeeds(&ring, size);
    dns_ElementDensity().Propagate(AllCells(ring));
    EXPECT_EQ(dns_GetDensity(CircleOfRadius(ring, 1))->NumElem(), k < 7 ? floor(k) : k) << "part seed " << size;
    EXPECT_EQ(dns_GetDensity(CircleOfRadius(ring, 2))->NumElem(), k < 7 ? floor(2 * k) : 2 * k);

    gml_GeometricModel plate(DrilledPlate());
    dns_SetPartSeeds(&plate, size);
    dns_ElementDensity().Propagate(AllCells(plate));
    EXPECT_EQ(dns_GetDensity(CircleEdge(plate))->NumElem(), std::max(k, 7)) << "part seed " << size;
  }
}

// Under a part seed size and tetrahedral controls, the outer circles of a
// tube (radius 2, four long) whose wall stands between a quarter of the
// size and the size take one element per 15 degrees. Beside a wall
// thinner than a quarter of the size (a narrow end) a circle keeps the
// count of the tube without tetrahedral controls where its chords stand
// within 0.4 of the wall off it, else takes a count that brings them
// there (and no more than twice the least that does), a floor that
// balancing keeps; beside thicker walls the other circles take at least
// their length over the size rounded up, a floor that balancing keeps.
TEST(dns_ElementDensity, BossRimsRoundABoreTakeATurnFloorUnderTets) {
  double const size = 1.0;
  for (int k = 0; k < 20; ++k) {
    double const wall = 0.05 + 0.1 * k, inner = 2.0 - wall;
    SCOPED_TRACE("wall " + std::to_string(wall));
    TopoDS_Shape const tube = Tube(2, inner, 4);
    gml_GeometricModel plain(tube), tets(tube);
    gml_SetMeshControlData(tets.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
    for (gml_GeometricModel* m : {&plain, &tets}) {
      dns_SetPartSeeds(m, size);
      dns_ElementDensity().Propagate(AllCells(*m));
    }
    bool const thin = wall <= 0.25 * size, boss = !thin && wall <= size;
    // The sag of n equal chords of a circle of that radius.
    auto sag = [](double radius, int n) { return radius * (1.0 - std::cos(M_PI / n)); };
    // The count the circle of that radius takes beside a wall this thick.
    auto expected = [&](double radius) {
      int const own = dns_GetDensity(CircleOfRadius(plain, radius))->NumElem();
      return thin ? own : std::max(own, int(std::ceil(2.0 * M_PI * radius / size - 1e-9)));
    };
    for (double radius : {2.0, inner}) {
      SCOPED_TRACE("circle of radius " + std::to_string(radius));
      int const n = dns_GetDensity(CircleOfRadius(tets, radius))->NumElem();
      if (thin) {
        int const own = expected(radius);
        int least = own;
        while (sag(radius, least) > 0.4 * wall) ++least;
        EXPECT_GE(n, least);
        EXPECT_LT(n, least == own ? own + 1 : 2 * least);
        EXPECT_EQ(dns_TurnFloor(CircleOfRadius(tets, radius)), n == own ? 0 : n);
      } else {
        EXPECT_EQ(n, boss && radius == 2.0 ? 24 : expected(radius));
      }
    }
    if (!thin)
      EXPECT_EQ(dns_TurnFloor(CircleOfRadius(tets, inner)), int(std::ceil(2.0 * M_PI * inner / size - 1e-9)));
    EXPECT_EQ(dns_TurnFloor(CircleOfRadius(plain, inner)), 0);
  }
}

// Under a part seed size, the section circles of a body turned about an
// axis (a torus's, in planes through the axis) take a floor of one element
// per sixteenth of a half turn, none shorter than a fifth of the seed, and
// keep it through balancing; the circles about the axis keep the size rule,
// and so does every circle of a torus under tetrahedral controls, with its
// length over the size rounded up for a floor.
TEST(dns_ElementDensity, SectionCirclesOfTurnedBodiesTakeAFloorBalancingKeeps) {
  // The whole torus and three quarters of it (two discs for ends).
  TopoDS_Shape const tori[] = {BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5).Shape(),
                               BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5, 1.5 * M_PI).Shape()};
  for (int k = 2; k <= 12; ++k) {
    double const size = M_PI / k;  // k elements on the section circle by size
    int const floor = std::min(32, 5 * k);
    for (TopoDS_Shape const& shape : tori) {
      gml_GeometricModel m(shape);
      dns_SetPartSeeds(&m, size);
      dns_ElementDensity().Propagate(AllCells(m));
      gml_EdgeGI* section = CircleOfRadius(m, 0.5);
      ASSERT_NE(section, nullptr);
      EXPECT_EQ(dns_GetDensity(section)->NumElem(), floor) << "part seed " << size;
      EXPECT_EQ(dns_TurnFloor(section), floor) << "part seed " << size;
      for (int i = 1; i <= m.NumberOfEdges(); ++i) {
        gml_EdgeGI* e = m.GetEdge(i);
        if (e->IsDegenerate() || std::abs(e->Length() - M_PI) < 1e-9) continue;
        EXPECT_EQ(dns_GetDensity(e)->NumElem(), dns_CountForSize(e->Length(), size)) << "path of " << e->Length();
        EXPECT_EQ(dns_TurnFloor(e), 0);
      }

      gml_GeometricModel tets(shape);
      gml_SetMeshControlData(tets.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
      dns_SetPartSeeds(&tets, size);
      dns_ElementDensity().Propagate(AllCells(tets));
      EXPECT_EQ(dns_GetDensity(CircleOfRadius(tets, 0.5))->NumElem(), std::max(k, 7)) << "part seed " << size;
      EXPECT_EQ(dns_TurnFloor(CircleOfRadius(tets, 0.5)), k);
    }
  }
}

TEST(dns_ElementDensity, TurningEdgesTakeAFloorOfElementsByTheirTurning) {
  for (int k = 2; k <= 12; ++k) {
    double const size = 2 * M_PI / k;  // k elements on the hole by size
    gml_GeometricModel m(DrilledPlate());
    dns_SetPartSeeds(&m, size);
    dns_ElementDensity().Propagate(AllCells(m));
    EXPECT_EQ(dns_GetDensity(CircleEdge(m))->NumElem(), std::max(k, 7)) << "part seed " << size;
    EXPECT_EQ(dns_GetDensity(EdgeOfLength(m, 2))->NumElem(), int(std::lround(2 / size)));

    auto curvature = tst_Model(tst_Cylinder);
    dns_SetPartSeeds(curvature.get(), size);
    static_cast<dns_PartSeeds*>(curvature->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
    dns_ElementDensity().Propagate(AllCells(*curvature));
    EXPECT_EQ(dns_GetDensity(CircleEdge(*curvature))->NumElem(), k) << "curvature part seed " << size;
  }
  {
    // Default seed 0.28 (a tenth of the circle's extent): 40 on the
    // circle, not 22.
    auto m = tst_Model(tst_Cylinder);
    ASSERT_NEAR(dns_DefaultSeedSize(*m), 0.28, 1e-12);
    gml_EdgeGI* seam = EdgeOfLength(*m, 2);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_GetDensity(CircleEdge(*m))->NumElem(), 40);
    EXPECT_EQ(dns_GetDensity(seam)->NumElem(), 7);
    // The floor stays with the default seed for balancing to keep; a
    // straight edge has none, and the user's count clears it.
    EXPECT_EQ(dns_TurnFloor(CircleEdge(*m)), 40);
    EXPECT_EQ(dns_TurnFloor(seam), 0);
    dns_SetDensity(CircleEdge(*m))->SetNumElements(5);
    EXPECT_EQ(dns_TurnFloor(CircleEdge(*m)), 0);
  }
  for (int k = 2; k <= 12; ++k) {
    // A part seed size's floor is a target like its size's count.
    auto m = tst_Model(tst_Cylinder);
    dns_SetPartSeeds(m.get(), 2 * M_PI / k);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_TurnFloor(CircleEdge(*m)), 0) << k;
  }
  {
    // The user's circle keeps its count.
    auto m = tst_Model(tst_Cylinder);
    dns_SetDensity(CircleEdge(*m))->SetNumElements(5);
    dns_ElementDensity().Propagate(AllCells(*m));
    EXPECT_EQ(dns_GetDensity(CircleEdge(*m))->NumElem(), 5);
    EXPECT_EQ(dns_GetDensity(CircleEdge(*m))->SeedCreator(), dns_SC_User);
  }
  {
    // A hole of radius 0.05 in a plate 10 x 10 x 1: default seed 0.5 (a
    // twentieth of the longest edge); its circles take 6 elements of a
    // tenth of the seed, not 40 of 0.008, nor 1 by size.
    TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10, 10, 1).Shape(),
                                         BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, -1), gp_Dir(0, 0, 1)), 0.05, 3).Shape())
                            .Shape();
    gml_GeometricModel m(plate);
    ASSERT_NEAR(dns_DefaultSeedSize(m), 0.5, 1e-12);
    dns_ElementDensity().Propagate(AllCells(m));
    int circles = 0;
    for (int i = 1; i <= m.NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = m.GetEdge(i);
      if (e->CurveKind() != gml_CircleCurve) continue;
      ++circles;
      EXPECT_EQ(dns_GetDensity(e)->NumElem(), 6);
    }
    EXPECT_EQ(circles, 2);
    // Under part seed sizes the hole's floor of 7 takes no element shorter
    // than a fifth of the seed: 3 at 0.5, 6 at 0.25, the whole 7 at 0.1.
    for (auto [size, count] : {std::pair{0.5, 3}, {0.25, 6}, {0.1, 7}}) {
      gml_GeometricModel seeded(plate);
      dns_SetPartSeeds(&seeded, size);
      dns_ElementDensity().Propagate(AllCells(seeded));
      for (int i = 1; i <= seeded.NumberOfEdges(); ++i)
        if (seeded.GetEdge(i)->CurveKind() == gml_CircleCurve)
          EXPECT_EQ(dns_GetDensity(seeded.GetEdge(i))->NumElem(), count) << "part seed " << size;
    }
  }
}

TEST(dns_ElementDensity, CurvatureSeedsGiveCurvedEdgesMoreElements) {
  auto m = tst_Model(tst_Cylinder);  // radius 1, height 2
  dns_ElementDensity const ed;
  // Without curvature part seeds nothing is seeded.
  dns_SetPartSeeds(m.get(), 10.0);
  ed.PropCurvSeedsToEdges(*m, AllCoedgeMarks(*m));
  EXPECT_EQ(dns_GetDensity(CircleEdge(*m)), nullptr);

  static_cast<dns_PartSeeds*>(m->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
  gml_EdgeGI* seam = EdgeOfLength(*m, 2);
  ASSERT_NE(seam, nullptr);
  dns_SetDensity(seam)->SetNumElements(5);  // the user's
  ed.PropCurvSeedsToEdges(*m, AllCoedgeMarks(*m));
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    if (e->CurveKind() != gml_CircleCurve) continue;
    ASSERT_NE(dns_GetDensity(e), nullptr);
    EXPECT_EQ(dns_GetDensity(e)->NumElem(), 16) << "a full turn in steps of pi / 8";
    EXPECT_EQ(dns_GetDensity(e)->SeedCreator(), dns_SC_System);
  }
  EXPECT_EQ(dns_GetDensity(seam)->NumElem(), 5);

  // A small size wins over the turning.
  auto fine = tst_Model(tst_Cylinder);
  dns_SetPartSeeds(fine.get(), 0.1);
  static_cast<dns_PartSeeds*>(fine->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
  ed.PropCurvSeedsToEdges(*fine, AllCoedgeMarks(*fine));
  EXPECT_EQ(dns_GetDensity(CircleEdge(*fine))->NumElem(), 63);  // 2 pi / 0.1
  EXPECT_EQ(dns_GetDensity(EdgeOfLength(*fine, 2))->NumElem(), 20);
}

// Tubes of outer radius 1 whose wall t thins from half the radius to a
// hundredth, under curvature part seeds of size 10 (16 elements a turn):
// the circles of each annular end are too close for chords of pi / 8 once
// t is small, and take counts whose chords stand within 0.4 t of the
// circle (measured here from the radius and the count), no more than a
// quarter above the least such count; thick walls keep 16.
TEST(dns_ElementDensity, CurvatureSeedsKeepTheChordsOfANarrowFaceApart) {
  for (double t : {0.5, 0.2, 0.1, 0.05, 0.02, 0.01}) {
    TopoDS_Shape tube = Tube(1.0, 1.0 - t, 2.0);
    gml_GeometricModel m(tube);
    dns_SetPartSeeds(&m, 10.0);
    static_cast<dns_PartSeeds*>(m.FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
    dns_ElementDensity().PropCurvSeedsToEdges(m, AllCoedgeMarks(m));
    int circles = 0;
    for (int i = 1; i <= m.NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = m.GetEdge(i);
      if (e->CurveKind() != gml_CircleCurve) continue;
      ++circles;
      double const r = e->Length() / (2 * M_PI);
      int const n = dns_GetDensity(e)->NumElem();
      int least = 16;
      while (r * (1 - std::cos(M_PI / least)) > 0.4 * t) ++least;
      EXPECT_LE(r * (1 - std::cos(M_PI / n)), 0.4 * t + 1e-12) << "wall " << t << ", radius " << r << ": " << n;
      EXPECT_LE(n, std::max(16, int(std::ceil(1.25 * least)))) << "wall " << t << ", radius " << r;
      if (least == 16) {
        EXPECT_EQ(n, 16) << "wall " << t << ", radius " << r;
      }
    }
    EXPECT_EQ(circles, 4) << "wall " << t;
  }
}

// Tubes of outer radius 2, four long, whose wall t thickens from 0.03 to
// 0.48 by steps of 0.05, under curvature part seeds, meshed with
// tetrahedra or not. At a size of 1, beside a wall thinner than a quarter
// of the size, every edge of the tetrahedral tube (its four circles and
// its two seam lines) takes pieces no longer than four walls, the count of
// the same edge of the tube without tetrahedra where that count has such
// pieces already, and keeps it as a floor; beside thicker walls, and at a
// size of 4, where no face of the tube reaches two and a half sizes
// across, the counts are those of the tube without tetrahedra but for the
// circles' chord floor.
TEST(dns_ElementDensity, CurvatureSeedsBesideAThinWallKeepPiecesWithinFourWalls) {
  for (double size : {1.0, 4.0})
    for (int k = 0; k < 10; ++k) {
      double const t = 0.03 + 0.05 * k, inner = 2.0 - t;
      SCOPED_TRACE("size " + std::to_string(size) + ", wall " + std::to_string(t));
      TopoDS_Shape const tube = Tube(2.0, inner, 4.0);
      gml_GeometricModel plain(tube), tets(tube);
      gml_SetMeshControlData(tets.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
      for (gml_GeometricModel* m : {&plain, &tets}) {
        dns_SetPartSeeds(m, size);
        static_cast<dns_PartSeeds*>(m->FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
        dns_ElementDensity().PropCurvSeedsToEdges(*m, AllCoedgeMarks(*m));
      }
      bool const thin = t < 0.25 * size && size == 1.0;
      ASSERT_EQ(plain.NumberOfEdges(), tets.NumberOfEdges());
      int circles = 0, lines = 0;
      for (int i = 1; i <= tets.NumberOfEdges(); ++i) {
        gml_EdgeGI const* e = tets.GetEdge(i);
        bool const circle = e->CurveKind() == gml_CircleCurve;
        circles += circle ? 1 : 0;
        lines += e->CurveKind() == gml_LineCurve ? 1 : 0;
        double const length = e->Length();
        SCOPED_TRACE("edge of length " + std::to_string(length));
        int const own = dns_GetDensity(plain.GetEdge(i))->NumElem();
        int const n = dns_GetDensity(e)->NumElem();
        if (thin) {
          int const least = int(std::ceil(length / (4.0 * t) - 1e-9));
          EXPECT_LE(length / n, 4.0 * t * (1.0 + 1e-9));
          EXPECT_EQ(n, std::max(own, least));
          if (least > own) EXPECT_EQ(dns_TurnFloor(e), n);
        } else {
          int const chordFloor = circle ? int(std::ceil(length / size - 1e-9)) : 0;
          EXPECT_EQ(n, std::max(own, chordFloor));
        }
      }
      EXPECT_EQ(circles, 4);
      EXPECT_EQ(lines, 2);
    }
}

// Under part seeds by size, the edges of tetrahedral cells beside a sheet
// take pieces no longer than four walls, at least the count of the same
// edge of the part without tetrahedra, and keep it as a floor: at a size
// of 1, beside a wall thinner than a quarter of the size, the seam lines
// of a tube and every edge of a cup but its rim's. The rims bound the
// narrow end faces, whose counts they take (fewer than four walls'); the
// other edges keep their own counts beside thicker walls, and at a size of
// 4, across which no face of either part reaches two and a half sizes.
TEST(dns_ElementDensity, SeedsBySizeBesideASheetKeepPiecesWithinFourWalls) {
  struct Row {
    char const* name;
    std::function<TopoDS_Shape(double)> build;
    std::vector<double> rims;  // the heights of the rims' plane ends
    int lines;
  };
  std::vector<Row> const rows = {
      {"tube of radius 2, 4 long", [](double t) { return Tube(2.0, 2.0 - t, 4.0); }, {0.0, 4.0}, 2},
      {"cup of 6 x 6 x 4 open at the top",
       [](double t) {
         return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(6.0, 6.0, 4.0).Shape(),
                                BRepPrimAPI_MakeBox(gp_Pnt(t, t, t), gp_Pnt(6.0 - t, 6.0 - t, 5.0)).Shape())
             .Shape();
       },
       {4.0},
       24}};
  for (Row const& row : rows)
    for (double size : {1.0, 4.0})
      for (int k = 0; k < 10; ++k) {
        double const t = 0.03 + 0.05 * k;
        SCOPED_TRACE(std::string(row.name) + ", size " + std::to_string(size) + ", wall " + std::to_string(t));
        TopoDS_Shape const part = row.build(t);
        gml_GeometricModel plain(part), tets(part);
        gml_SetMeshControlData(tets.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
        for (gml_GeometricModel* m : {&plain, &tets}) {
          dns_SetPartSeeds(m, size);
          dns_ElementDensity().Propagate(AllCells(*m));
        }
        bool const thin = size == 1.0 && t < 0.25 * size;
        ASSERT_EQ(plain.NumberOfEdges(), tets.NumberOfEdges());
        int lines = 0, raised = 0;
        for (int i = 1; i <= tets.NumberOfEdges(); ++i) {
          gml_EdgeGI const* e = tets.GetEdge(i);
          if (e->IsDegenerate()) continue;
          bool const line = e->CurveKind() == gml_LineCurve;
          lines += line ? 1 : 0;
          gsl_BBox const box = e->BBox();
          bool const rim = std::any_of(row.rims.begin(), row.rims.end(), [&box](double z) {
            return std::fabs(box.Low()[2] - z) < 1e-9 && std::fabs(box.High()[2] - z) < 1e-9;
          });
          double const length = e->Length();
          SCOPED_TRACE("edge of length " + std::to_string(length) + (rim ? " on a rim" : ""));
          int const own = dns_GetDensity(plain.GetEdge(i))->NumElem();
          int const n = dns_GetDensity(e)->NumElem();
          int const least = int(std::ceil(length / (4.0 * t) - 1e-9));
          if (thin && !rim) {
            EXPECT_LE(length / n, 4.0 * t * (1.0 + 1e-9));
            EXPECT_EQ(n, std::max(own, least));
            if (least > own) EXPECT_EQ(dns_TurnFloor(e), n);
            raised += least > own ? 1 : 0;
          } else if (rim) {
            if (thin) EXPECT_LT(n, least);
          } else {
            EXPECT_EQ(n, own);
          }
        }
        EXPECT_EQ(lines, row.lines);
        if (thin) EXPECT_GT(raised, 0);
      }
}

TEST(dns_ElementDensity, BalancingAFaceRefinesTheMeshersCoarseEdges) {
  auto m = tst_Model(tst_Box);
  gml_FaceGI const* top = m->GetFace(tst_BoxTopFace);  // 1 x 2
  std::vector<gml_EdgeGI*> const edges = top->Edges();
  ASSERT_EQ(edges.size(), 4u);
  for (gml_EdgeGI* e : edges) {
    bool const shortEdge = e->Length() < 1.5;
    auto d = std::make_unique<dns_EdgeDensity>(e, shortEdge ? dns_SC_User : dns_SC_System);
    d->SetNumElements(shortEdge ? 10 : 1);  // 0.1 against 2.0
    dns_ApplyToEdge(std::move(d));
  }
  dns_ElementDensity().BalanceSeedsInFaces({top});
  for (gml_EdgeGI const* e : edges) EXPECT_EQ(dns_GetDensity(e)->NumElem(), 10);  // 2 / (2 x 0.1)
  // Balanced already: a second pass changes nothing.
  dns_ElementDensity().BalanceSeedsInFaces({top, nullptr});
  for (gml_EdgeGI const* e : edges) EXPECT_EQ(dns_GetDensity(e)->NumElem(), 10);
}

// Curvature part seeds at a size of 1 / (n + f) of a unit cylinder's
// circle, for every n from 2 to 28 and fractions that round down and up:
// a circle that only tetrahedral cells bound takes the size's count rounded
// up (none of its elements longer than the size) and keeps it as a floor;
// under other controls, and where another cell shares the circle, the
// count rounds and leaves no floor. Straight edges round either way, and
// the turning's 16 a circle stays the least.
TEST(dns_ElementDensity, CurvatureSeedsRoundTheCurvedEdgesOfTetrahedralCellsUp) {
  // The cylinder cut across at z = 1 into two cells that share a circle.
  TopoDS_Shape const split = [] {
    BRepAlgoAPI_Splitter s;
    TopTools_ListOfShape args, tools;
    args.Append(tst_Body(tst_Cylinder));
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)), -5, 5, -5, 5).Shape());
    s.SetArguments(args);
    s.SetTools(tools);
    s.Build();
    return s.Shape();
  }();
  auto circleAt = [](gml_GeometricModel const& m, double z) -> gml_EdgeGI* {
    for (int i = 1; i <= m.NumberOfEdges(); ++i) {
      gml_EdgeGI* e = m.GetEdge(i);
      if (e->CurveKind() == gml_CircleCurve && std::abs(e->Midpoint().Z() - z) < 1e-9) return e;
    }
    return nullptr;
  };
  auto seed = [](gml_GeometricModel& m, double size) {
    dns_SetPartSeeds(&m, size);
    static_cast<dns_PartSeeds*>(m.FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
    dns_ElementDensity().PropCurvSeedsToEdges(m, AllCoedgeMarks(m));
  };
  for (int n = 2; n <= 28; ++n)
    for (double f : {0.0, 0.05, 0.3, 0.49, 0.51, 0.8}) {
      SCOPED_TRACE("size of 1 / (" + std::to_string(n) + " + " + std::to_string(f) + ") of the circle");
      double const size = 2 * M_PI / (n + f);
      int const up = std::max(16, f > 0.0 ? n + 1 : n), rounded = std::max(16, int(std::lround(n + f)));
      int const floor = f > 0.0 ? n + 1 : n;
      {
        auto m = tst_Model(tst_Cylinder);
        gml_SetMeshControlData(m->GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
        seed(*m, size);
        for (double z : {0.0, 2.0}) {
          EXPECT_EQ(dns_GetDensity(circleAt(*m, z))->NumElem(), up) << "tetrahedra, z = " << z;
          EXPECT_EQ(dns_TurnFloor(circleAt(*m, z)), floor) << "tetrahedra, z = " << z;
        }
        EXPECT_EQ(dns_GetDensity(EdgeOfLength(*m, 2))->NumElem(), int(std::lround(2 / size)));
        EXPECT_EQ(dns_TurnFloor(EdgeOfLength(*m, 2)), 0);
      }
      {
        auto m = tst_Model(tst_Cylinder);
        seed(*m, size);
        EXPECT_EQ(dns_GetDensity(circleAt(*m, 0.0))->NumElem(), rounded) << "default controls";
        EXPECT_EQ(dns_TurnFloor(circleAt(*m, 0.0)), 0) << "default controls";
      }
      {
        // Tetrahedra below the cut, the default above it.
        gml_GeometricModel m(split);
        ASSERT_EQ(m.NumberOfCells(), 2);
        gml_CellGI* lower = m.GetCell(1)->BBox().Center().Z() < 1.0 ? m.GetCell(1) : m.GetCell(2);
        gml_SetMeshControlData(lower, cax_MeshControls(5, 1, 0, 0, 0.0));
        seed(m, size);
        EXPECT_EQ(dns_GetDensity(circleAt(m, 0.0))->NumElem(), up) << "the tetrahedral cell's own circle";
        EXPECT_EQ(dns_TurnFloor(circleAt(m, 0.0)), floor);
        for (double z : {1.0, 2.0}) {
          EXPECT_EQ(dns_GetDensity(circleAt(m, z))->NumElem(), rounded) << "a circle of the other cell, z = " << z;
          EXPECT_EQ(dns_TurnFloor(circleAt(m, z)), 0) << "z = " << z;
        }
      }
    }
}

// A bar of length between one and two and a half sizes, a width and a
// height of two sizes, seeded by size: its long edges bound faces as narrow
// as the bar is wide. Under tetrahedra a width under a quarter of the size
// splits the one piece rounding leaves them; a wider bar, one of other
// cells, or a longer bar of two pieces or more rounds.
TEST(dns_ElementDensity, EdgesBesideANarrowFaceOfTetrahedralCellsRoundUp) {
  double const size = 1.0;
  for (int k = 1; k <= 14; ++k) {
    if (k == 10) continue;  // as long as the bar is high
    double const length = 1.0 + 0.1 * k;
    for (double width : {0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 1.0})
      for (bool tets : {true, false}) {
        gml_GeometricModel m(BRepPrimAPI_MakeBox(length, width, 2.0).Shape());
        if (tets) gml_SetMeshControlData(m.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
        dns_SetPartSeeds(&m, size);
        dns_ElementDensity().Propagate(AllCells(m));
        int const expected = (tets && width < 0.25) || k >= 5 ? 2 : 1;
        int seen = 0;
        for (int i = 1; i <= m.NumberOfEdges(); ++i) {
          gml_EdgeGI* e = m.GetEdge(i);
          if (std::abs(e->Length() - length) > 1e-9) continue;
          ++seen;
          EXPECT_EQ(dns_GetDensity(e)->NumElem(), expected) << length << " by " << width << (tets ? " tets" : "");
          EXPECT_EQ(dns_EdgeCountForSize(e, size), expected) << length << " by " << width << (tets ? " tets" : "");
        }
        EXPECT_EQ(seen, 4);
        // The height and the width keep their own counts.
        ASSERT_NE(EdgeOfLength(m, 2.0), nullptr);
        EXPECT_EQ(dns_GetDensity(EdgeOfLength(m, 2.0))->NumElem(), 2);
        ASSERT_NE(EdgeOfLength(m, width), nullptr);
        EXPECT_EQ(dns_GetDensity(EdgeOfLength(m, width))->NumElem(), 1);
      }
  }
}

// A plate 4 x 3 x 0.5 drilled by a hole of radius 0.25 whose centre lies
// x along its edge at y = 0 and the gap over it, seeded at size 1 (four
// pieces, seeds at whole x). Where the hole lies nearer than the size
// and no seed stands within half the gap of its centre, the edges on y = 0
// take pieces no longer than the gap and the hole's width (a long piece
// over a few short chords squeezes the elements between); a seed facing
// it, a gap of the size or more, or tetrahedral cells keep the four.
TEST(dns_ElementDensity, StraightEdgesBesideANearHoleGradeToIt) {
  double const r = 0.25;
  for (int i = 0; i <= 12; ++i) {
    double const x = 0.5 + 0.25 * i;
    for (double gap : {0.1, 0.3, 0.6, 1.2})
      for (bool tets : {false, true}) {
        gml_GeometricModel m(BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4.0, 3.0, 0.5).Shape(),
                                             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, gap + r, -1), gp_Dir(0, 0, 1)), r, 3)
                                                 .Shape())
                                 .Shape());
        if (tets) gml_SetMeshControlData(m.GetCell(1), cax_MeshControls(5, 1, 0, 0, 0.0));
        dns_SetPartSeeds(&m, 1.0);
        dns_ElementDensity().Propagate(AllCells(m));
        bool const faced = std::fabs(x - std::round(x)) <= 0.5 * gap;
        int const expected = tets || gap >= 1.0 || faced ? 4 : int(std::ceil(4.0 / (gap + 2 * r) - 1e-9));
        int seen = 0;
        for (int k = 1; k <= m.NumberOfEdges(); ++k) {
          gml_EdgeGI* e = m.GetEdge(k);
          gsl_Point const mid = e->Midpoint();
          if (std::fabs(e->Length() - 4.0) > 1e-9 || std::fabs(mid.y()) > 1e-9) continue;
          ++seen;
          EXPECT_EQ(dns_GetDensity(e)->NumElem(), expected) << "x " << x << ", gap " << gap << (tets ? " tets" : "");
        }
        EXPECT_EQ(seen, 2);
        // The far edges and the hole keep their own counts.
        for (int k = 1; k <= m.NumberOfEdges(); ++k) {
          gml_EdgeGI* e = m.GetEdge(k);
          if (std::fabs(e->Length() - 4.0) < 1e-9 && std::fabs(e->Midpoint().y() - 3.0) < 1e-9)
            EXPECT_EQ(dns_GetDensity(e)->NumElem(), 4) << "x " << x << ", gap " << gap;
        }
      }
  }
}

// Default seeds are placed along the arc lengths measured for their counts:
// at equal arc length (read apart, from the edge's start), as uniform seeds
// of the same count placed afresh, and so for every count along lines and
// circles.
TEST(dns_ElementDensity, SeedsAlongMeasuredArcLengthsSitAtEqualArcLength) {
  gml_GeometricModel m(DrilledPlate());
  dns_ElementDensity().Propagate(AllCells(m));
  auto atEqualLengths = [](gml_EdgeGI const* e, dns_EdgeDensity const& d, std::string const& what) {
    std::vector<double> const& t = d.GetIntproSeedParams();
    int const n = d.NumElem();
    ASSERT_EQ(t.size(), std::size_t(n) + 1) << what;
    gml_Range const r = e->ParamRange();
    EXPECT_EQ(t.front(), r.low) << what;
    EXPECT_EQ(t.back(), r.high) << what;
    double const length = e->ArcLength(r.low, r.high);
    for (int i = 1; i < n; ++i)
      EXPECT_NEAR(e->ArcLength(r.low, t[std::size_t(i)]), length * i / n, 1e-9 * length) << what << ", seed " << i;
  };
  int circles = 0;
  for (int i = 1; i <= m.NumberOfEdges(); ++i) {
    gml_EdgeGI* e = m.GetEdge(i);
    if (e->IsDegenerate()) continue;
    circles += e->CurveKind() == gml_CircleCurve;
    std::string const edge = "edge " + std::to_string(i);
    ASSERT_NE(dns_GetDensity(e), nullptr) << edge;
    atEqualLengths(e, *dns_GetDensity(e), edge + " by default");
    gml_EdgeArcLengths const along(*e);
    for (int n = 1; n <= 12; ++n) {
      dns_EdgeDensity measured(e), afresh(e);
      measured.SetNumElements(n, along);
      afresh.SetNumElements(n);
      std::string const what = edge + ", count " + std::to_string(n);
      EXPECT_EQ(measured.GetIntproSeedParams(), afresh.GetIntproSeedParams()) << what;
      EXPECT_EQ(measured.NumElem(), n) << what;
      atEqualLengths(e, measured, what);
    }
  }
  EXPECT_GE(circles, 2);
}
