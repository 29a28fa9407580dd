// The cell partitions by planes and faces on a box: their types and labels,
// the volumes of the two cells, the three-point plane's refusals, the datum
// plane followed on replay, a group whose plane cannot be made, and every
// class read back from its stored form splitting again.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <functional>

#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "sptF_CellPartitions.h"
#include "spt_Fixture.h"

namespace {

class sptCells : public spt_Fixture {
public:
  cow_List<gml_BaseIGC<gml_CellGI>> AllCells() const {
    cow_List<gml_BaseIGC<gml_CellGI>> cells;
    for (int i = 1; i <= Model()->NumberOfCells(); ++i)
      cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, Model()->GetCell(i)));
    return cells;
  }
  gmu_Dot DotAt(double x, double y, double z) const { return gmu_Dot(*VertexAt(x, y, z), ftr_OWNER_ID, 0); }
  double Volumes() const {
    double v = 0;
    for (int i = 1; i <= Model()->NumberOfCells(); ++i) v += Model()->GetCell(i)->Volume();
    return v;
  }
};

TEST_F(sptCells, EachLeafHasItsTypeAndLabels) {
  gmu_Dot a = DotAt(0, 0, 0), b = DotAt(1, 2, 0), c = DotAt(1, 2, 3);
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  dtu_DatumPlane datum(0, ftr_OWNER_ID, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1));
  gml_EdgeGI* edge = EdgeAt(0, 0, 1.5);
  gsl_Dot const* corners[] = {&a, &b, &c};
  gml_BaseIGC<gml_CoedgeGI> edgePick(ftr_OWNER_ID, Model()->EdgeToCoedge(edge));
  std::unique_ptr<sptF_Cell> leaves[] = {
      std::make_unique<sptF_CellPlnPtNormal>(&list, AllCells(), &a, &up),
      std::make_unique<sptF_CellPln3Pts>(&list, AllCells(), &a, &b, &c),
      std::make_unique<sptF_CellPlnEdgePt>(&list, AllCells(),
                                           gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, Model()->EdgeToCoedge(edge)), &a),
      std::make_unique<sptF_CellPlnDtmPlane>(&list, AllCells(), dtmF_Plane(datum)),
      std::make_unique<sptF_CellExtendedFace>(&list, AllCells(), Pick(FaceAt(1, 1, 1.5))),
      std::make_unique<sptF_CellPatchNPts>(&list, AllCells()[0], 3, corners),
      std::make_unique<sptF_CellPatchNEdges>(&list, AllCells()[0], 1, &edgePick),
      std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 1, &edgePick, &up, true)};
  struct Expected {
    int type;
    unsigned typeId;
    char const* label;
  } const expected[] = {{33, 0x025B0008, "Partition cell: Define cutting plane by point and normal"},
                        {34, 0x025B0005, "Partition cell: Define cutting plane by 3 points"},
                        {35, 0x025B0007, "Partition cell: Define cutting plane by normal to edge"},
                        {36, 0x025B0006, "Partition cell: Use datum plane"},
                        {39, 0x025B0002, "Partition cell: Extend face"},
                        {37, 0x025B0004, "Partition cell: N-sided patch from points"},
                        {38, 0x025B0003, "Partition cell: N-sided patch from edges"},
                        {40, 0x025B0009, "Partition cell: Extrude/Sweep edges"}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(leaves[i]->GetFeatureType(), expected[i].type);
    EXPECT_EQ(leaves[i]->DynTypeId(), expected[i].typeId);
    EXPECT_EQ(leaves[i]->GetSpecDescription(), cow_String(expected[i].label));
    EXPECT_EQ(leaves[i]->GetDescription(), cow_String("Partition cell"));
    EXPECT_NE(cls_ClassRegistrar::Global().Find(expected[i].typeId), nullptr);
    std::unique_ptr<ftr_Feature> copy(leaves[i]->Copy());
    EXPECT_EQ(copy->DynTypeId(), expected[i].typeId);
  }
}

TEST_F(sptCells, ThreePointsOnADiagonalMakeTwoCellsOfTheBlocksVolume) {
  gmu_Dot a = DotAt(0, 0, 0), b = DotAt(1, 2, 0), c = DotAt(1, 2, 3);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPln3Pts>(&list, AllCells(), &a, &b, &c)));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Model()->GetCell(1)->Volume(), 3.0, 1e-9);
  EXPECT_NEAR(Volumes(), 6.0, 1e-9);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

struct ThreePointCase {
  char const* name;
  gsl_Point a, b, c;
};

class sptThreePoints : public sptCells, public ::testing::WithParamInterface<ThreePointCase> {};

TEST_P(sptThreePoints, PointsThatSpanNoPlaneFailAtRegeneration) {
  ThreePointCase const& t = GetParam();
  gsl_Dot a(t.a), b(t.b), c(t.c);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPln3Pts>(&list, AllCells(), &a, &b, &c)));
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_EQ(list.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, sptThreePoints,
    ::testing::Values(ThreePointCase{"first_two_coincide", {0, 0, 1}, {0, 0, 1}, {1, 2, 1}},
                      ThreePointCase{"last_two_coincide", {0, 0, 1}, {1, 2, 1}, {1, 2, 1}},
                      ThreePointCase{"first_and_last_coincide", {0, 0, 1}, {1, 2, 1}, {0, 0, 1}},
                      ThreePointCase{"colinear", {0, 0, 1}, {0.5, 1, 1}, {1, 2, 1}},
                      ThreePointCase{"colinear_out_of_order", {0.5, 1, 1}, {0, 0, 1}, {1, 2, 1}}),
    [](::testing::TestParamInfo<ThreePointCase> const& i) { return std::string(i.param.name); });

TEST_F(sptCells, TheDatumPlaneCutFollowsItsPlaneOnReplay) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1))));
  int datum = LastId();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_CellPlnDtmPlane>(&list, AllCells(), dtmF_Plane(*dtmF_Plane::Find(list, datum)))));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(std::min(Model()->GetCell(1)->Volume(), Model()->GetCell(2)->Volume()), 2.0, 1e-9);
  dynamic_cast<spt_DatumPlaneFeature*>(list.Get(datum))->Move(gsl_Point(0, 0, 2.5));
  ASSERT_TRUE(list.Regenerate());
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(std::min(Model()->GetCell(1)->Volume(), Model()->GetCell(2)->Volume()), 1.0, 1e-9);
}

TEST_F(sptCells, AGroupWhosePlaneCannotBeMadeIsNotSplit) {
  gmu_Dot a = DotAt(0, 0, 0);
  gsl_StLine none(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 0));
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPlnPtNormal>(&list, AllCells(), &a, &none)));
  EXPECT_EQ(Model()->NumberOfCells(), 1);
}

TEST_F(sptCells, APointOffTheEdgeFailsThePlaneNormalToIt) {
  gml_EdgeGI* edge = EdgeAt(0, 0, 1.5);
  gmu_Dot off = DotAt(1, 2, 3);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPlnEdgePt>(
      &list, AllCells(), gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, Model()->EdgeToCoedge(edge)), &off)));
  gsl_Dot on(gsl_Point(0, 0, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPlnEdgePt>(
      &list, AllCells(), gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, Model()->EdgeToCoedge(EdgeAt(0, 0, 1.5))), &on)));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Volumes(), 6.0, 1e-9);
}

// ---------------------------------------------------------------- patch from corner points

struct PatchCase {
  char const* name;
  std::vector<std::array<double, 3>> corners;
  std::vector<bool> atVertex;  // the corner is the box's vertex there (else a fixed point)
  bool splits;
  double smaller;  // the smaller cell's volume
};

class sptPatchPoints : public sptCells, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(sptPatchPoints, ThePatchOfTheCornersSplitsTheBlockOrFails) {
  std::vector<std::unique_ptr<gsl_Dot>> dots;
  std::vector<gsl_Dot const*> corners;
  for (std::size_t i = 0; i < GetParam().corners.size(); ++i) {
    auto const& c = GetParam().corners[i];
    if (GetParam().atVertex[i]) dots.push_back(std::make_unique<gmu_Dot>(DotAt(c[0], c[1], c[2])));
    else dots.push_back(std::make_unique<gsl_Dot>(gsl_Point(c[0], c[1], c[2])));
    corners.push_back(dots.back().get());
  }
  int edgesBefore = Model()->NumberOfEdges();
  bool made = list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_CellPatchNPts>(&list, AllCells()[0], int(corners.size()), corners.data()));
  ASSERT_EQ(made, GetParam().splits);
  ASSERT_EQ(Model()->NumberOfCells(), GetParam().splits ? 2 : 1);
  if (!GetParam().splits) return;
  EXPECT_NEAR(Volumes(), 6.0, 1e-6);
  EXPECT_NEAR(std::min(Model()->GetCell(1)->Volume(), Model()->GetCell(2)->Volume()), GetParam().smaller, 1e-6);
  EXPECT_GT(Model()->NumberOfEdges(), edgesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, sptPatchPoints,
    ::testing::Values(
        // Two sides are the box's edges, two run across its end faces.
        PatchCase{"four_vertices_on_a_diagonal", {{0, 0, 0}, {1, 0, 0}, {1, 2, 3}, {0, 2, 3}}, {1, 1, 1, 1}, true, 3.0},
        // One side is the bottom edge, three are new straight sides.
        PatchCase{"an_edge_and_three_new_sides", {{0, 0, 0}, {1, 0, 0}, {1, 2, 2}, {0, 2, 2}}, {1, 1, 0, 0}, true, 2.0},
        // Three diagonals across the faces at a corner cut off a tetrahedron.
        PatchCase{"three_corners", {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {1, 1, 1}, true, 1.0},
        PatchCase{"a_corner_inside_the_cell", {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 1.5}}, {1, 1, 0}, false, 0.0},
        PatchCase{"a_corner_outside_the_cell", {{0, 0, 0}, {1, 0, 0}, {0.5, 5, 1.5}}, {1, 1, 0}, false, 0.0},
        PatchCase{"two_corners_coincide", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 2, 3}}, {1, 1, 0, 1}, false, 0.0}),
    [](::testing::TestParamInfo<PatchCase> const& i) { return std::string(i.param.name); });

TEST_F(sptCells, APatchWithAnEdgeAndNewSidesKeepsTheEdgeAndSaysSo) {
  gmu_Dot a = DotAt(0, 0, 0), b = DotAt(1, 0, 0);
  gsl_Dot c(gsl_Point(1, 2, 2)), d(gsl_Point(0, 2, 2));
  gsl_Dot const* corners[] = {&a, &b, &c, &d};
  gml_EdgeGI const* bottom = EdgeAt(0.5, 0, 0);
  gsl_Point start = bottom->StartVertex()->Point(), end = bottom->EndVertex()->Point();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPatchNPts>(&list, AllCells()[0], 4, corners)));
  auto const& f = dynamic_cast<sptF_CellPatchNPts const&>(*list.ConstGet(LastId()));
  EXPECT_FALSE(f.AllSidesWereEdges());
  // The bottom edge is a side as it was: still one edge between its ends.
  gml_EdgeGI const* after = EdgeAt(0.5, 0, 0);
  ASSERT_NE(after, nullptr);
  EXPECT_LT(after->StartVertex()->Point().Distance(start) + after->EndVertex()->Point().Distance(end), 1e-9);
  // The three new sides cross the two end faces and the back face.
  EXPECT_EQ(Model()->NumberOfFaces(), 10);
}

struct CellRoundTrip {
  char const* name;
  std::function<std::unique_ptr<ftr_Feature>(sptCells&)> make;
};

CellRoundTrip const roundTrips[] = {
    {"point_normal",
     [](sptCells& f) {
       gsl_Dot p(gsl_Point(0, 0, 1));
       gmu_StLine up(*f.EdgeAt(0, 0, 1.5), 0);
       return std::make_unique<sptF_CellPlnPtNormal>(&f.list, f.AllCells(), &p, &up);
     }},
    {"three_points",
     [](sptCells& f) {
       gmu_Dot a = f.DotAt(0, 0, 0), b = f.DotAt(1, 2, 0), c = f.DotAt(1, 2, 3);
       return std::make_unique<sptF_CellPln3Pts>(&f.list, f.AllCells(), &a, &b, &c);
     }},
    {"normal_to_edge",
     [](sptCells& f) {
       gsl_Dot p(gsl_Point(0, 0, 2));
       gml_EdgeGI* e = f.EdgeAt(0, 0, 1.5);
       return std::make_unique<sptF_CellPlnEdgePt>(&f.list, f.AllCells(),
                                     gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, f.Model()->EdgeToCoedge(e)), &p);
     }},
    {"datum_plane",
     [](sptCells& f) {
       EXPECT_TRUE(f.list.RegenerateFeatureAndAppend(
           std::make_unique<spt_DatumPlaneFeature>(&f.list, gsl_Point(0, 1, 0), gsl_Vector(0, 1, 0))));
       return std::make_unique<sptF_CellPlnDtmPlane>(&f.list, f.AllCells(),
                                                     dtmF_Plane(*dtmF_Plane::Find(f.list, f.LastId())));
     }},
    {"patch_points",
     [](sptCells& f) {
       gmu_Dot a = f.DotAt(0, 0, 0), b = f.DotAt(1, 0, 0), c = f.DotAt(1, 2, 3), d = f.DotAt(0, 2, 3);
       gsl_Dot const* corners[] = {&a, &b, &c, &d};
       return std::make_unique<sptF_CellPatchNPts>(&f.list, f.AllCells()[0], 4, corners);
     }},
};

class sptCellRoundTrip : public sptCells, public ::testing::WithParamInterface<CellRoundTrip> {};

TEST_P(sptCellRoundTrip, TheStoredFeatureReadsBackAndSplitsAgain) {
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(GetParam().make(*this)));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  auto const& stored = dynamic_cast<sptF_Cell const&>(*list.ConstGet(LastId()));
  cls_Reader r(spt_Write(stored));
  std::unique_ptr<sptF_Cell> read(r.ReadRoot<sptF_Cell>(sptF_Cell::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DynTypeId(), stored.DynTypeId());
  EXPECT_EQ(read->GetParentIDs(), stored.GetParentIDs());
  EXPECT_TRUE(read->IsOk());
  ASSERT_EQ(read->GetNumTargetCells(), 1u);
  EXPECT_EQ(read->GetCreationCell(0), nullptr);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Volumes(), 6.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Leaves, sptCellRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](::testing::TestParamInfo<CellRoundTrip> const& i) { return std::string(i.param.name); });

}  // namespace
