// Attachment points: the point rows between and along dots, the mesh face
// table, projections through the host's callbacks (real ones on
// OpenCASCADE faces and on element faces of an orphan mesh), the direction
// from a source hit towards targets, the feature's forms, checks and point
// wires, suppression, and its stored form with the older versions.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bme_FEMList.h"
#include "cls_Format.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "prtF_AttachmentDots.h"
#include "prtF_WireDots.h"
#include "rgnF_Set.h"
#include "rgnK_Region.h"
#include "rgnK_RegionQueries.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Projection.h"
#include "prt_Dots.h"
#include "tst_Support.h"

namespace {
std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }
gsl_Dot* D(double x, double y, double z = 0) { return new gsl_Dot(gsl_Point(x, y, z)); }
double const L = 10.0 + 1e-6;  // the distance of the rows plus the length tolerance
double const F = 10.0 / L;

std::vector<double> Xs(cow_List<gsl_Point> const& points) {
  std::vector<double> xs;
  for (gsl_Point const& p : points) xs.push_back(p.x());
  return xs;
}

void ExpectNear(std::vector<double> const& got, std::vector<double> const& want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// ---- point rows

enum RowForm { BySpacing, AlongLine, AlongDots, ByNumber };

struct RowCase {
  char const* name;
  RowForm form;
  double spacing;
  int count;
  bool start, end;
  bool ok;
  std::vector<double> xs;  // after the sentinel point
};

class PointRowTest : public ::testing::TestWithParam<RowCase> {};

// Between (0, 0, 0) and (10, 0, 0); the list starts with a sentinel that
// every call leaves in place.
TEST_P(PointRowTest, AppendsTheRow) {
  RowCase const& c = GetParam();
  gsl_Dot a(gsl_Point(0, 0, 0)), b(gsl_Point(10, 0, 0));
  gsl_StLine line(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0));
  cls_xo1DArrayList<gsl_Point> out;
  out.Append(gsl_Point(-1, 0, 0));
  bool ok = false;
  switch (c.form) {
    case BySpacing: ok = prtF_CreatePtsBySpacing(&a, &b, c.spacing, out, c.start, c.end); break;
    case AlongLine: ok = prtF_CreatePtsAlongDirection(&a, &line, c.spacing, c.count, out, c.start); break;
    case AlongDots: ok = prtF_CreatePtsAlongDirection(&a, &b, c.spacing, c.count, out, c.start); break;
    case ByNumber: ok = prtF_CreatePtsByNumber(&a, &b, c.count, out.Items(), c.start, c.end); break;
  }
  EXPECT_EQ(ok, c.ok);
  std::vector<double> xs = Xs(out.Items());
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs[0], -1.0);
  xs.erase(xs.begin());
  ExpectNear(xs, c.xs);
  for (gsl_Point const& p : out.Items()) EXPECT_EQ(p.y(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PointRowTest,
    ::testing::Values(
        RowCase{"spacing_5_no_ends", BySpacing, 5, 0, false, false, true, {5 * F, 10 * F}},
        RowCase{"spacing_7_gives_the_end", BySpacing, 7, 0, false, false, true, {10, 7 * F}},
        RowCase{"spacing_12_only_the_requested_start", BySpacing, 12, 0, true, false, true, {0}},
        // The last generated point is within the tolerance of the end: dropped.
        RowCase{"spacing_5_with_both_ends", BySpacing, 5, 0, true, true, true, {0, 10, 5 * F}},
        RowCase{"spacing_0_refused", BySpacing, 0, 0, true, true, false, {}},
        RowCase{"spacing_negative_refused", BySpacing, -2, 0, true, true, false, {}},
        RowCase{"along_line_2_5_count_4", AlongLine, 2.5, 4, false, false, true, {2.5 * F, 5 * F, 7.5 * F, 10 * F}},
        RowCase{"along_line_count_1_far_end_only", AlongLine, 2.5, 1, false, false, true, {2.5}},
        RowCase{"along_line_count_0_nothing", AlongLine, 2.5, 0, true, false, false, {}},
        RowCase{"along_line_negative_count_refused", AlongLine, 2.5, -1, true, false, false, {}},
        RowCase{"along_dots_2_5_count_4_with_start", AlongDots, 2.5, 4, true, false, true,
                {0, 2.5 * F, 5 * F, 7.5 * F, 10 * F}},
        RowCase{"along_dots_spacing_2_count_3", AlongDots, 2, 3, false, false, true,
                {2 * 6 / (6 + 1e-6), 4 * 6 / (6 + 1e-6), 6 * 6 / (6 + 1e-6)}},
        RowCase{"number_3_quarters", ByNumber, 0, 3, false, false, true, {2.5, 5, 7.5}},
        RowCase{"number_3_with_both_ends", ByNumber, 0, 3, true, true, true, {0, 10, 2.5, 5, 7.5}},
        RowCase{"number_0_only_the_end", ByNumber, 0, 0, false, true, true, {10}},
        RowCase{"number_negative_refused", ByNumber, 0, -1, true, true, false, {}}),
    [](::testing::TestParamInfo<RowCase> const& i) { return std::string(i.param.name); });

// Every count from 0 to 12: that many points evenly between the dots.
TEST(PointRows, ByNumberSpacesEveryCountEvenly) {
  gsl_Dot a(gsl_Point(0, 0, 0)), b(gsl_Point(10, 0, 0));
  for (int n = 0; n <= 12; ++n) {
    cow_List<gsl_Point> out;
    ASSERT_TRUE(prtF_CreatePtsByNumber(&a, &b, n, out, false, false));
    std::vector<double> want;
    for (int k = 1; k <= n; ++k) want.push_back(10.0 * k / (n + 1));
    ExpectNear(Xs(out), want);
  }
}

// Null dots refuse every row; coincident dots give only the ends asked for.
TEST(PointRows, NullAndCoincidentDots) {
  gsl_Dot a(gsl_Point(1, 2, 3)), same(gsl_Point(1, 2, 3));
  gsl_StLine line(gsl_Point(), gsl_Vector(0, 0, 1));
  cls_xo1DArrayList<gsl_Point> out;
  EXPECT_FALSE(prtF_CreatePtsBySpacing(nullptr, &a, 1, out, true, true));
  EXPECT_FALSE(prtF_CreatePtsBySpacing(&a, nullptr, 1, out, true, true));
  EXPECT_FALSE(prtF_CreatePtsByNumber(nullptr, &a, 2, out.Items(), true, true));
  EXPECT_FALSE(prtF_CreatePtsAlongDirection(nullptr, &line, 1, 2, out, true));
  EXPECT_FALSE(prtF_CreatePtsAlongDirection(&a, static_cast<gsl_StLine const*>(nullptr), 1, 2, out, true));
  EXPECT_FALSE(prtF_CreatePtsAlongDirection(&a, static_cast<gsl_Dot const*>(nullptr), 1, 2, out, true));
  EXPECT_EQ(out.Length(), 0);
  EXPECT_FALSE(prtF_CreatePtsBySpacing(&a, &same, 1, out, true, true));
  EXPECT_EQ(out.Length(), 0);
  EXPECT_TRUE(prtF_CreatePtsByNumber(&a, &same, 4, out.Items(), true, false));
  ASSERT_EQ(out.Length(), 1);
  EXPECT_TRUE(out.Items()[0].IsEqual(gsl_Point(1, 2, 3)));
  EXPECT_TRUE(prtF_CreatePtsByNumber(&a, &same, 4, out.Items(), false, false));
  EXPECT_EQ(out.Length(), 1);
}

// ---- the part

class AttachmentTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    cax_ClearError();
    cmdC_GetWIP()->ClearRecords();
    tst_RegisterProjections();
    tst_ReleaseProjections();
  }
  void TearDown() override { tst_ReleaseProjections(); }
  void BoxWithTwoDotFeatures(prtF_AttachmentDots*& a, prtF_AttachmentDots*& b);
  static ftr_Theory Space(int space) {
    ftr_Theory t;
    t.space = space;
    return t;
  }
  // A part holding the box 0..1 x 0..2 x 0..3.
  void AddBox(ftr_PrimaryObject& p) {
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ToolFeature>(&p.GetFeatureList(), tst_Body(tst_Box))));
  }
  static gml_GeometricModel const* Model(ftr_PrimaryObject const& p) {
    return brp_ConstGetGM(p.ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  // The centres of the zero-radius circles of the model, sorted.
  static std::vector<gsl_Point> Centres(gml_GeometricModel const& m) {
    std::vector<gsl_Point> out;
    for (gml_EdgeGI* e : Circles(m)) {
      gp_Pnt c = BRepAdaptor_Curve(TopoDS::Edge(e->Shape())).Circle().Location();
      out.emplace_back(c.X(), c.Y(), c.Z());
    }
    std::sort(out.begin(), out.end(), [](gsl_Point const& a, gsl_Point const& b) {
      return a.x() != b.x() ? a.x() < b.x() : a.y() != b.y() ? a.y() < b.y() : a.z() < b.z();
    });
    return out;
  }
  static std::vector<gml_EdgeGI*> Circles(gml_GeometricModel const& m) {
    std::vector<gml_EdgeGI*> out;
    for (int i = 1; i <= m.NumberOfEdges(); ++i)
      if (m.GetEdge(i)->CurveKind() == gml_CircleCurve) out.push_back(m.GetEdge(i));
    return out;
  }
  static void ExpectPoints(std::vector<gsl_Point> const& got, std::vector<gsl_Point> const& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(got[i].IsEqual(want[i], tol))
          << "point " << i << ": " << got[i].x() << " " << got[i].y() << " " << got[i].z();
  }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  // The mesh under `id`: a 3 by 3 block of quadrilaterals at z = 0.
  static void AddPlate(ftr_FeatureList& list, int id) {
    std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(3, 3).release());
    list.SetMesh(id, std::make_shared<ftr_GmeMeshData>(mesh));
  }
  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  ftr_FeatureList& list = part.GetFeatureList();
};

// ---- utilities on the part

TEST_F(AttachmentTest, MeshFaceTableTakesOnlyElementFacesOfMeshesThatExist) {
  AddPlate(list, -4);
  prtF_MeshFaceTable table;
  omu_Varray<int> skipped{1001, -4, 5, 0, 1002, 99, 5, 0, 1002, -4, 9 * 8, 0};  // the last: no element 9
  prtF_GetMeshFaceTable(&list, skipped, table);
  EXPECT_EQ(table.Count(), 0);
  prtF_GetMeshFaceTable(nullptr, skipped, table);
  EXPECT_EQ(table.Count(), 0);
  omu_Varray<int> faces{1002, -4, int(prtF_ElementFaceWord(3, 0)), 7, 1002, -4, int(prtF_ElementFaceWord(5, 0)), 0,
                        1002, -4};  // an incomplete group at the end
  prtF_GetMeshFaceTable(&list, faces, table);
  ASSERT_EQ(table.Count(), 1);
  ASSERT_TRUE(table.Has(-4));
  EXPECT_TRUE(table.Get(-4)->HasFace(3, 0));
  EXPECT_TRUE(table.Get(-4)->HasFace(5, 0));
  EXPECT_EQ(table.Get(-4)->Count(), 2u);
}

// Without a direction line, or with an empty callback slot, the projection
// answers false and calls nothing.
TEST_F(AttachmentTest, ProjectionGuards) {
  AddBox(part);
  gml_GeometricModel const* m = Model(part);
  cls_xo1DArrayList<gsl_Point> points;
  points.Append(gsl_Point(0.5, 1, 5));
  cow_List<gml_InstanceGC> faces;
  faces.Append(gml_InstanceGC(ftr_OWNER_ID, m->GetFace(tst_BoxTopFace)));
  omu_Varray<int> none;
  prtF_HitRecords results;
  EXPECT_FALSE(prtF_GetProjectedPoints(&list, points, PROJECT_BY_DIRECTION, faces, none, results, nullptr, ONE_LAYER,
                                       1, 0.0));
  EXPECT_FALSE(prtF_GetProjectedPoints(nullptr, points, PROJECT_BY_PROXIMITY, faces, none, results, nullptr,
                                       ONE_LAYER, 1, 0.0));
  EXPECT_FALSE(prtF_GetProjectedPoints(&list, cls_xo1DArrayList<gsl_Point>(), PROJECT_BY_PROXIMITY, faces, none,
                                       results, nullptr, ONE_LAYER, 1, 0.0));
  EXPECT_EQ(tst_RayCalls() + tst_ClosestCalls(), 0);
  EXPECT_EQ(results.Length(), 0);
  tst_UnregisterProjections();
  gsl_StLine down(gsl_Point(), gsl_Vector(0, 0, -1));
  EXPECT_FALSE(prtF_GetProjectedPoints(&list, points, PROJECT_BY_PROXIMITY, faces, none, results, nullptr,
                                       ONE_LAYER, 1, 0.0));
  EXPECT_FALSE(prtF_GetProjectedPoints(&list, points, PROJECT_BY_DIRECTION, faces, none, results, &down, ONE_LAYER,
                                       1, 0.0));
  tst_RegisterProjections();
  ASSERT_TRUE(prtF_GetProjectedPoints(&list, points, PROJECT_BY_DIRECTION, faces, none, results, &down, ONE_LAYER, 1,
                                      0.0));
  ASSERT_EQ(results.Length(), 1);
  ASSERT_NE(results[0], nullptr);
  EXPECT_TRUE(results[0]->hitPoints.Items()[0].IsEqual(gsl_Point(0.5, 1, 3), 1e-7));
}

// Sources: a null entry and a record without hits are passed over; the
// first usable one is on the box's top face, whose normal points away from
// the bottom face: the reversed ray reaches it. Towards a plate above, the
// normal itself does.
TEST_F(AttachmentTest, SourceToTargetDirection) {
  AddBox(part);
  AddPlate(list, 7);
  gml_GeometricModel const* m = Model(part);
  gml_FaceGI* top = m->GetFace(tst_BoxTopFace);
  gml_FaceGI* bottom = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(0.5, 1, 0)));
  ASSERT_NE(bottom, nullptr);
  prtF_ProjectionHitRec empty, onTop;
  onTop.hitPoints.Append(gsl_Point(0.5, 1, 3));
  onTop.hitFaces.Append(gml_InstanceGC(ftr_OWNER_ID, top));
  prtF_HitRecords sources;
  sources.Add(nullptr);
  sources.Add(&empty);
  sources.Add(&onTop);
  cow_List<gml_InstanceGC> targets;
  targets.Append(gml_InstanceGC(ftr_OWNER_ID, bottom));
  omu_Varray<int> none;
  std::unique_ptr<gsl_StLine> direction;
  ASSERT_TRUE(prtF_EvaluateSrcToTgtDir(&list, sources, targets, none, direction));
  ASSERT_NE(direction, nullptr);
  EXPECT_NEAR(direction->Direction().Normalized().z(), -1.0, 1e-9);
  EXPECT_TRUE(direction->Point().IsEqual(gsl_Point(0.5, 1, 3)));
  // From under the plate of element faces at z = 0, on a face whose normal
  // points down: again the reversed ray reaches the plate.
  prtF_ProjectionHitRec below;
  below.hitPoints.Append(gsl_Point(1.5, 1.5, -2));
  below.hitFaces.Append(gml_InstanceGC(ftr_OWNER_ID, bottom));
  prtF_HitRecords fromBelow;
  fromBelow.Add(&below);
  omu_Varray<int> plate;
  for (int e = 0; e < 9; ++e)
    for (int v : {1002, 7, int(prtF_ElementFaceWord(unsigned(e), 0)), 0}) plate.Add(v);
  ASSERT_TRUE(prtF_EvaluateSrcToTgtDir(&list, fromBelow, cow_List<gml_InstanceGC>(), plate, direction));
  EXPECT_NEAR(direction->Direction().Normalized().z(), 1.0, 1e-9);
  // From above the plate on that face the normal itself reaches it.
  prtF_ProjectionHitRec above;
  above.hitPoints.Append(gsl_Point(1.5, 1.5, 2));
  above.hitFaces.Append(gml_InstanceGC(ftr_OWNER_ID, bottom));
  prtF_HitRecords fromAbove;
  fromAbove.Add(&above);
  ASSERT_TRUE(prtF_EvaluateSrcToTgtDir(&list, fromAbove, cow_List<gml_InstanceGC>(), plate, direction));
  EXPECT_NEAR(direction->Direction().Normalized().z(), -1.0, 1e-9);
  EXPECT_TRUE(direction->Point().IsEqual(gsl_Point(1.5, 1.5, 2)));
  // Nothing to aim at, or no source: false and no line.
  EXPECT_FALSE(prtF_EvaluateSrcToTgtDir(&list, sources, cow_List<gml_InstanceGC>(), none, direction));
  EXPECT_EQ(direction, nullptr);
  EXPECT_FALSE(prtF_EvaluateSrcToTgtDir(&list, prtF_HitRecords(), targets, none, direction));
}

// The normal of an element face (the plate's faces face +z) and of a face
// of the part.
TEST_F(AttachmentTest, FaceNormals) {
  AddBox(part);
  AddPlate(list, 7);
  prtF_ElementFaceInfo onPlate{7, prtF_ElementFaceWord(4, 0)};
  gsl_Vector n;
  ASSERT_TRUE(prtF_GetFaceNormalAtPoint(&list, gsl_Point(1.5, 1.5, 0), gml_InstanceGC(), &onPlate, n));
  EXPECT_NEAR(std::fabs(n.z()), 1.0, 1e-6);
  prtF_ElementFaceInfo missing{8, 0};
  EXPECT_FALSE(prtF_GetFaceNormalAtPoint(&list, gsl_Point(), gml_InstanceGC(), &missing, n));
  ASSERT_TRUE(prtF_GetFaceNormalAtPoint(&list, gsl_Point(0.5, 1, 3),
                                        gml_InstanceGC(ftr_OWNER_ID, Model(part)->GetFace(tst_BoxTopFace)), nullptr, n));
  EXPECT_NEAR(n.Normalized().z(), 1.0, 1e-9);
  EXPECT_FALSE(prtF_GetFaceNormalAtPoint(nullptr, gsl_Point(), gml_InstanceGC(), nullptr, n));
}

// ---- the feature's forms and checks

struct DotsCase {
  char const* name;
  int space;
  std::function<prtF_AttachmentDots*(ftr_PrimaryObject&)> make;
  bool regenerates;
  char const* error;  // the error text afterwards ("" for none asked)
  int warnings;
  std::vector<gsl_Point> centres;  // sorted by x, then y, then z
};

class AttachmentFormTest : public AttachmentTest, public ::testing::WithParamInterface<DotsCase> {};

TEST_P(AttachmentFormTest, RegeneratesAsTheFormSays) {
  DotsCase const& c = GetParam();
  ftr_PrimaryObject p(cow_String("Part-2"), ftr_PART_KIND, Space(c.space));
  AddBox(p);
  prtF_AttachmentDots* f = c.make(p);
  cax_ClearError();
  bool ok = p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f));
  EXPECT_EQ(ok, c.regenerates) << ErrorText();
  if (*c.error) {
    EXPECT_EQ(ErrorText(), c.error);
  }
  EXPECT_EQ(int(Warnings().size()), c.warnings);
  ExpectPoints(Centres(*Model(p)), c.centres, 1e-5);
  if (ok) EXPECT_TRUE(f->IsOk());
}

gsl_StLine const* Line(double x, double y, double z, double dx, double dy, double dz) {
  static std::vector<std::unique_ptr<gsl_StLine>> lines;
  lines.emplace_back(new gsl_StLine(gsl_Point(x, y, z), gsl_Vector(dx, dy, dz)));
  return lines.back().get();
}

prtF_AttachmentDots* TwoPoint(ftr_PrimaryObject& p, gsl_Dot* start, gsl_Dot* end, gsl_StLine const* dir,
                              prtF_DotsDistributionType how, double spacing, int count, bool atStart, bool atEnd,
                              bool flip) {
  std::unique_ptr<gsl_Dot> s(start), e(end);
  return new prtF_AttachmentDots(ftr_OWNER_ID, &p, s.get(), e.get(), dir, how, spacing, count, atStart, atEnd, flip);
}

double const G = 6 / (6 + 1e-6);

INSTANTIATE_TEST_SUITE_P(
    Forms, AttachmentFormTest,
    ::testing::Values(
        DotsCase{"planar_point_off_the_plane_warns_once", ftr_Theory::TWO_D_PLANAR,
                 [](ftr_PrimaryObject& p) {
                   gsl_Dot* dots[] = {D(5, 0, 0), D(6, 0, 0.1)};
                   return new prtF_AttachmentDots(ftr_OWNER_ID, &p, prt_TakeDots(dots, 2));
                 },
                 true, "Planar point does not lie on XY plane", 1, {gsl_Point(5, 0, 0), gsl_Point(6, 0, 0.1)}},
        DotsCase{"axisymmetric_point_at_negative_x_warns", ftr_Theory::AXISYMMETRIC,
                 [](ftr_PrimaryObject& p) {
                   gsl_Dot* dots[] = {D(-5, 0, 0)};
                   return new prtF_AttachmentDots(ftr_OWNER_ID, &p, prt_TakeDots(dots, 1));
                 },
                 true, "For axisymmetric part, point does not lie in positive X", 1, {gsl_Point(-5, 0, 0)}},
        DotsCase{"auto_spacing_with_a_direction_and_an_end", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(0, 5, 0), D(10, 5, 0), Line(0, 0, 0, 0, 1, 0), AUTO_SPACING, 5, 0, false,
                                   false, false);
                 },
                 true, "The direction and parameter settings are incompatible.", 0,
                 {gsl_Point(5 * F, 5, 0), gsl_Point(10 * F, 5, 0)}},
        DotsCase{"along_a_direction_without_an_end", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 1, 0), nullptr, Line(9, 9, 9, 0, 1, 0), NUM_DOTS_ALONG_DIR, 2, 3, false,
                                   false, false);
                 },
                 true, "", 0, {gsl_Point(5, 1 + 2 * G, 0), gsl_Point(5, 1 + 4 * G, 0), gsl_Point(5, 1 + 6 * G, 0)}},
        DotsCase{"along_a_direction_flipped_with_the_start", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 1, 0), nullptr, Line(9, 9, 9, 0, 1, 0), NUM_DOTS_ALONG_DIR, 2, 3, true,
                                   false, true);
                 },
                 true, "", 0,
                 {gsl_Point(5, 1 - 6 * G, 0), gsl_Point(5, 1 - 4 * G, 0), gsl_Point(5, 1 - 2 * G, 0),
                  gsl_Point(5, 1, 0)}},
        DotsCase{"along_towards_the_end_dot_flipped", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 0, 0), D(5, 10, 0), nullptr, NUM_DOTS_ALONG_DIR, 2, 3, false, true,
                                   true);
                 },
                 true, "", 0,
                 {gsl_Point(5, -6 * G, 0), gsl_Point(5, -4 * G, 0), gsl_Point(5, -2 * G, 0), gsl_Point(5, 10, 0)}},
        DotsCase{"a_direction_with_auto_spacing_and_no_end_fails", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 1, 0), nullptr, Line(0, 0, 0, 0, 1, 0), AUTO_SPACING, 2, 3, false, false,
                                   false);
                 },
                 false, "The direction and parameter settings are incompatible.", 0, {}},
        DotsCase{"between_dots_count_0_with_the_start", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 0, 0), D(5, 10, 0), nullptr, NUM_DOTS_BET_DOTS, 0, 0, true, false, false);
                 },
                 true, "The number of points has to be greater than zero.", 0, {gsl_Point(5, 0, 0)}},
        DotsCase{"between_dots_count_0_without_ends_fails", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 0, 0), D(5, 10, 0), nullptr, NUM_DOTS_BET_DOTS, 0, 0, false, false,
                                   false);
                 },
                 false, "The points could not be regenerated.", 0, {}},
        DotsCase{"between_dots_count_3", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 0, 0), D(5, 8, 0), nullptr, NUM_DOTS_BET_DOTS, 0, 3, false, true, false);
                 },
                 true, "", 0, {gsl_Point(5, 2, 0), gsl_Point(5, 4, 0), gsl_Point(5, 6, 0), gsl_Point(5, 8, 0)}},
        DotsCase{"zero_spacing_is_reported_and_fails", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, D(5, 0, 0), D(5, 8, 0), nullptr, AUTO_SPACING, 0, 0, false, false, false);
                 },
                 false, "The spacing has to be greater than zero.", 0, {}},
        DotsCase{"two_points_without_a_start_dot_fail", ftr_Theory::THREE_D,
                 [](ftr_PrimaryObject& p) {
                   return TwoPoint(p, nullptr, D(5, 8, 0), nullptr, AUTO_SPACING, 2, 0, false, true, false);
                 },
                 false, "", 0, {}}),
    [](::testing::TestParamInfo<DotsCase> const& i) { return std::string(i.param.name); });

// A dot that cannot be found again.
class LostDot : public gsl_Dot {
public:
  LostDot() : gsl_Dot(gsl_Point(1, 1, 0)) {}
  std::unique_ptr<gsl_Dot> Copy() const override { return std::make_unique<LostDot>(*this); }
  bool Regenerate(ftr_FeatureList const*) override { return false; }
};

TEST_F(AttachmentTest, DotsThatCannotBeFoundFailWithTheirMessage) {
  AddBox(part);
  gsl_Dot* dots[] = {D(5, 0, 0), new LostDot};
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_AttachmentDots>(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2))));
  EXPECT_EQ(ErrorText(), "Cannot regenerate point");
  LostDot lost;
  gsl_Dot start(gsl_Point(5, 0, 0)), end(gsl_Point(6, 0, 0));
  struct Case {
    gsl_Dot const *start, *end, *projStart;
    char const* message;
  } const cases[] = {{&lost, &end, nullptr, "Cannot regenerate start point"},
                     {&start, &lost, nullptr, "Cannot regenerate end point"},
                     {&start, &end, &lost, "Cannot regenerate start point for projection."}};
  for (Case const& c : cases) {
    auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &part, c.start, c.end, nullptr, AUTO_SPACING, 0.5, 0, false,
                                      false, false);
    if (c.projStart) f->SetProjectionData(&list, {}, nullptr, PROJECT_BY_DIRECTION, c.projStart, &end);
    cax_ClearError();
    EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << c.message;
    EXPECT_EQ(ErrorText(), c.message);
  }
  EXPECT_TRUE(Circles(*Model(part)).empty());
}

// ---- wires

// Dots with a null slot between them: each wire keeps the index of its
// dot, so the host finds the right dot from either wire.
TEST_F(AttachmentTest, PointWiresLeadBackToTheirDotsAcrossANullSlot) {
  AddBox(part);
  gsl_Dot* dots[] = {D(5, 0, 0), nullptr, D(7, 0, 0)};
  auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 3));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_TRUE(ftr_HasAttachments(list));
  gml_GeometricModel const& m = *Model(part);
  EXPECT_EQ(m.NumberOfFaces(), 6);
  int count = 0;
  gsl_Dot** held = f->GetDots(count);
  ASSERT_EQ(count, 3);
  std::vector<gml_EdgeGI*> circles = Circles(m);
  ASSERT_EQ(circles.size(), 2u);
  for (gml_EdgeGI* e : circles) {
    BRepAdaptor_Curve c(TopoDS::Edge(e->Shape()));
    EXPECT_NEAR(c.Circle().Radius(), 0.0, 1e-15);
    EXPECT_EQ(m.AttachmentKind(e), gml_AttachmentPoint);
    bool first = c.Circle().Location().X() < 6;
    ASSERT_NE(m.GetStringAttribute(e, "VXM_ATTRIB_CWIRE_NUM"), nullptr);
    EXPECT_EQ(*m.GetStringAttribute(e, "VXM_ATTRIB_CWIRE_NUM"), first ? "0" : "2");
    gsl_Dot const *a = nullptr, *b = nullptr;
    f->GetEndDots(*e, a, b);
    EXPECT_EQ(a, held[first ? 0 : 2]);
    EXPECT_EQ(b, a);
  }
  // Numbers that name no dot give none.
  for (char const* text : {"3", "-1", "x", "99999999999999999999"}) {
    std::unique_ptr<gml_ToolGeometry> w(gml_Construct::WireArcFromCenter(gsl_Point(), gsl_Point(), gsl_Vector(0, 0, 1), 360));
    gml_GeometricModel other(w->Shape());
    other.SetStringAttribute(other.GetEdge(1), "VXM_ATTRIB_CWIRE_NUM", text);
    gsl_Dot const *a = held[0], *b = held[0];
    f->GetEndDots(*other.GetEdge(1), a, b);
    EXPECT_EQ(a, nullptr) << text;
    EXPECT_EQ(b, nullptr) << text;
  }
  // The two-point form does not answer.
  gsl_Dot s(gsl_Point(0, 0, 0)), e(gsl_Point(1, 0, 0));
  prtF_AttachmentDots two(ftr_OWNER_ID, &part, &s, &e, nullptr, AUTO_SPACING, 0.5, 0, false, false, false);
  gsl_Dot const *a = held[0], *b = held[2];
  two.GetEndDots(*circles[0], a, b);
  EXPECT_EQ(a, held[0]);
  EXPECT_EQ(b, held[2]);
  EXPECT_EQ(two.GetDots(count), nullptr);
}

// The box with two features of dots: `a` at x = 5 and 6, `b` at x = 8.
void AttachmentTest::BoxWithTwoDotFeatures(prtF_AttachmentDots*& a, prtF_AttachmentDots*& b) {
  AddBox(part);
  gsl_Dot* first[] = {D(5, 0, 0), D(6, 0, 0)};
  gsl_Dot* second[] = {D(8, 0, 0)};
  a = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(first, 2));
  b = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(second, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(a)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(b)));
}

TEST_F(AttachmentTest, SuppressingRemovesExactlyItsOwnWires) {
  prtF_AttachmentDots *a = nullptr, *b = nullptr;
  ASSERT_NO_FATAL_FAILURE(BoxWithTwoDotFeatures(a, b));
  EXPECT_EQ(Centres(*Model(part)).size(), 3u);
  a->Suppress();
  EXPECT_TRUE(a->IsSuppressed());
  ExpectPoints(Centres(*Model(part)), {gsl_Point(8, 0, 0)}, 1e-12);
  EXPECT_EQ(Model(part)->NumberOfFaces(), 6);
  // Deleting the other leaves the box alone.
  b->PreDelete(false, true);
  EXPECT_EQ(Centres(*Model(part)).size(), 1u);
  b->PreDelete();
  EXPECT_TRUE(Centres(*Model(part)).empty());
  EXPECT_EQ(Model(part)->NumberOfFaces(), 6);
}

// The set of one attachment feature's points holds exactly the wires that
// feature made; other features, names and kinds are refused.
TEST_F(AttachmentTest, ASetOfTheAttachmentsOneFeatureMade) {
  prtF_AttachmentDots *a = nullptr, *b = nullptr;
  ASSERT_NO_FATAL_FAILURE(BoxWithTwoDotFeatures(a, b));
  int const box = list.Ids()[0];
  auto centres = [&](char const* name) {
    std::vector<gsl_Point> out;
    auto const* set = dynamic_cast<rgnF_GeomSet const*>(list.ConstGet(list.GetId(name, ftr_NAMES_SET)));
    if (!set) return out;
    omu_Varray<gml_GeometricComponent*> components;
    omu_Varray<int> sideCodes;
    rgnK_Region::SideNames sideNames;
    rgnK_Region(list, cow_String(), set).GetGeomComponents(ftr_OWNER_ID, components, sideCodes, sideNames);
    for (gml_GeometricComponent const* gc : components) {
      gp_Pnt c = BRepAdaptor_Curve(TopoDS::Edge(gc->Shape())).Circle().Location();
      out.emplace_back(c.X(), c.Y(), c.Z());
    }
    std::sort(out.begin(), out.end(), [](gsl_Point const& p, gsl_Point const& q) { return p.x() < q.x(); });
    return out;
  };
  EXPECT_TRUE(rgnK_CreateSetOnAttachments(part, a->GetId(), "A"));
  ExpectPoints(centres("A"), {gsl_Point(5, 0, 0), gsl_Point(6, 0, 0)}, 1e-12);
  EXPECT_TRUE(rgnK_CreateSetOnAttachments(part, b->GetId(), "B"));
  ExpectPoints(centres("B"), {gsl_Point(8, 0, 0)}, 1e-12);
  int const sets = list.Ids().Length();
  struct Case {
    char const* what;
    int feature;
    char const* name;
  } const refused[] = {{"a feature that is no attachment", box, "C"},
                       {"no feature", 999, "C"},
                       {"an empty name", a->GetId(), ""},
                       {"the name of a set", b->GetId(), "A"}};
  for (Case const& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(rgnK_CreateSetOnAttachments(part, c.feature, c.name));
    EXPECT_EQ(list.Ids().Length(), sets);
  }
  ExpectPoints(centres("A"), {gsl_Point(5, 0, 0), gsl_Point(6, 0, 0)}, 1e-12);
  // The set's region counts the feature's points as attachment points and
  // nothing else; the box's set counts none.
  int others = -1;
  rgnK_Region onA(list, cow_String(), dynamic_cast<rgnF_Set const*>(list.ConstGet(list.GetId("A", ftr_NAMES_SET))));
  ASSERT_TRUE(onA.IsValid());
  EXPECT_EQ(onA.NumAttachmentPts(others), 2);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(onA.NumAttachmentLines(others), 0);
  EXPECT_EQ(others, 2);
  EXPECT_EQ(onA.NumAttachments(others), 2);
  EXPECT_EQ(others, 0);
}

// The surfaces at the ends of an attachment line: the first named set that
// holds the vertex and has a surface of its name beside it.
TEST_F(AttachmentTest, SurfacesAtTheStartAndEndOfALine) {
  AddBox(part);
  gml_GeometricModel const* m = Model(part);
  gml_VertexGI const* start = m->GetVertex(1);
  gml_VertexGI const* end = m->GetVertex(2);
  auto add = [&](char const* name, int flags, std::vector<gml_GeometricComponent const*> const& gcs) {
    auto* set = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (gml_GeometricComponent const* gc : gcs) {
      rgnF_GeomEntry e;
      e.kind = gc->Kind();
      e.index = gc->GetGCIndex();
      set->AddEntity(ftr_OWNER_ID, e);
    }
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(set)));
  };
  add("Lone", rgnC_GEOMETRY, {start, end});  // no surface of its name
  add("Both", rgnC_GEOMETRY, {start});
  add("Both", rgnC_GEOMETRY | rgnC_SURFACE, {m->GetFace(1)});
  add("Late", rgnC_GEOMETRY, {start, end});
  add("Late", rgnC_GEOMETRY | rgnC_SURFACE, {m->GetFace(2)});
  cow_String startName("x"), endName("x");
  rgnK_GetAttStartAndEndSurfName(list, *start, *end, {"Lone", "Missing", "Both", "Late"}, cow_String(), startName,
                                 endName);
  EXPECT_EQ(startName.Std(), "Both");
  EXPECT_EQ(endName.Std(), "Late");
  rgnC_Region startRegion, endRegion;
  rgnK_GetAttStartAndEndSurfRegion(list, *start, *end, {"Late", "Both"}, cow_String(), startRegion, endRegion);
  EXPECT_EQ(startRegion.GetName().Std(), "Late");
  EXPECT_EQ(endRegion.GetName().Std(), "Late");
  rgnK_GetAttStartAndEndSurfName(list, *start, *end, {"Lone"}, cow_String(), startName, endName);
  EXPECT_TRUE(startName.IsEmpty());
  EXPECT_TRUE(endName.IsEmpty());
}

// ---- projection

TEST_F(AttachmentTest, PointsProjectedOntoAFaceOfABox) {
  AddBox(part);
  omu_Varray<brp_HitRecord const*> targets;
  brp_HitRecord top(brp_HitRecord::brp_FACE, ftr_OWNER_ID, tst_BoxTopFace);
  targets.Add(nullptr);
  targets.Add(&top);
  struct Case {
    char const* name;
    prtF_ProjectionMethod method;
    bool direction;
  } const cases[] = {{"proximity", PROJECT_BY_PROXIMITY, false}, {"direction", PROJECT_BY_DIRECTION, true}};
  for (Case const& c : cases) {
    ftr_PrimaryObject p(cow_String(c.name), ftr_PART_KIND);
    AddBox(p);
    gsl_Dot* dots[] = {D(0.5, 1, 4), D(0.25, 0.5, 7)};
    auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &p, prt_TakeDots(dots, 2));
    gsl_Dot from(gsl_Point(0, 0, 1)), to(gsl_Point(0, 0, 0));
    f->SetProjectionData(&p.GetFeatureList(), targets, nullptr, c.method, c.direction ? &from : nullptr,
                         c.direction ? &to : nullptr);
    EXPECT_EQ(f->NumProjGeomFaces(), 2);
    EXPECT_EQ(f->ProjFaceDescriptor(0), nullptr);
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)))
        << c.name << ": " << ErrorText();
    ExpectPoints(Centres(*Model(p)), {gsl_Point(0.25, 0.5, 3), gsl_Point(0.5, 1, 3)}, 1e-7);
    ASSERT_EQ(f->ProjGeomFaces().Length(), 1);
    EXPECT_EQ(f->ProjGeomFaces()[0].Owner(), ftr_OWNER_ID);
  }
  EXPECT_EQ(tst_ClosestCalls(), 1);
  EXPECT_EQ(tst_RayCalls(), 1);
}

TEST_F(AttachmentTest, PointsProjectedOntoElementFacesOfAnOrphanMesh) {
  AddBox(part);
  AddPlate(list, 7);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE1, 7);
  for (unsigned e = 0; e < 9; ++e) hits.AddHit(ctx, int(prtF_ElementFaceWord(e, 0)));
  for (prtF_ProjectionMethod method : {PROJECT_BY_PROXIMITY, PROJECT_BY_DIRECTION}) {
    ftr_PrimaryObject p(cow_String("Plate"), ftr_PART_KIND);
    AddBox(p);
    AddPlate(p.GetFeatureList(), 7);
    gsl_Dot* dots[] = {D(1.5, 1.5, 2), D(2.25, 0.5, -1)};
    auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &p, prt_TakeDots(dots, 2));
    gsl_Dot from(gsl_Point(0, 0, 1)), to(gsl_Point(0, 0, 0));
    f->SetProjectionData(&p.GetFeatureList(), {}, &hits, method, &from, &to);
    ASSERT_EQ(f->ElemFaceIds().Length(), 36);
    EXPECT_EQ(f->ElemFaceIds()[0], 1002);
    EXPECT_EQ(f->ElemFaceIds()[1], 7);
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    // Straight down only the point above the plate lands on it.
    std::vector<gsl_Point> want{gsl_Point(1.5, 1.5, 0)};
    if (method == PROJECT_BY_PROXIMITY) want.emplace(want.begin() + 1, gsl_Point(2.25, 0.5, 0));
    ExpectPoints(Centres(*Model(p)), want, 1e-9);
  }
}

TEST_F(AttachmentTest, TargetsThatEveryPointMisses) {
  AddBox(part);
  omu_Varray<brp_HitRecord const*> targets;
  brp_HitRecord top(brp_HitRecord::brp_FACE, ftr_OWNER_ID, tst_BoxTopFace);
  targets.Add(&top);
  gsl_Dot* dots[] = {D(0.5, 1, 4), D(0.5, 1, 5)};
  auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2));
  gsl_Dot from(gsl_Point(0, 0, 0)), to(gsl_Point(1, 0, 0));  // along the top face, above it
  f->SetProjectionData(&list, targets, nullptr, PROJECT_BY_DIRECTION, &from, &to);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  EXPECT_EQ(ErrorText(), "The points could not be regenerated.");
  EXPECT_TRUE(Circles(*Model(part)).empty());
}

// ---- stored form

// The feature written, its root record edited, and read back.
std::unique_ptr<prtF_AttachmentDots> Edited(prtF_AttachmentDots const& f, int version,
                                            std::function<void(cls_Section&)> const& edit) {
  cls_Writer w;
  f.DBWrite(w.Root());
  std::vector<uint8_t> bytes = w.Bytes();
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  for (cls_StoredClass& c : classes)
    if (c.typeId == prtF_AttachmentDots::TypeId()) c.version = version;
  cls_Section& s = root->sections[0];
  EXPECT_EQ(s.typeId, prtF_AttachmentDots::TypeId());
  s.version = version;
  edit(s);
  cls_Reader r(cls_Format::Encode(*root, classes));
  return std::unique_ptr<prtF_AttachmentDots>(r.ReadRoot<prtF_AttachmentDots>(prtF_AttachmentDots::TypeId()));
}

void Drop(cls_Section& s, std::vector<std::string> const& keep) {
  s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(),
                                [&](cls_Field const& f) {
                                  return std::find(keep.begin(), keep.end(), f.key) == keep.end();
                                }),
                 s.fields.end());
}

void Add(cls_Section& s, char const* key, int index, cls_Value::Kind kind, int64_t value = 0) {
  s.fields.emplace_back();
  s.fields.back().key = key;
  s.fields.back().index = index;
  s.fields.back().value.kind = kind;
  s.fields.back().value.i = value;
}

TEST_F(AttachmentTest, IdentityDescriptionAndStatusLines) {
  EXPECT_EQ(prtF_AttachmentDots::TypeId(), 39780403u);
  gsl_Dot* dots[] = {D(1, 0, 0)};
  prtF_AttachmentDots f(ftr_OWNER_ID, &part, prt_TakeDots(dots, 1));
  EXPECT_EQ(f.GetFeatureType(), 96);
  EXPECT_EQ(std::string(f.GetDescription().Text()), "Attachment Points");
  EXPECT_EQ(f.GetType(), ATTACHMENT_PTS_POINTS);
  EXPECT_EQ(f.Distribution(), AUTO_SPACING);
  EXPECT_EQ(f.ProjectionMethod(), PROJECT_BY_PROXIMITY);
  std::ostringstream out;
  f.Print(out);
  EXPECT_EQ(out.str(), "prtF_AttachmentDots feature, id:\t" + std::to_string(f.GetId()) + "\n\tStatus\tnot OK\n");
  prtF_AttachmentDots copy(f);
  int n = 0;
  ASSERT_NE(copy.GetDots(n), nullptr);
  EXPECT_EQ(n, 1);
  EXPECT_NE(copy.GetDots(n)[0], f.GetDots(n)[0]);
}

// The current version round-trips; an empty quadruple list is an empty
// unsigned list and a missing direction a null object.
TEST_F(AttachmentTest, StoredFormRoundTrips) {
  AddBox(part);
  AddPlate(list, 7);
  gdy_CompositeHitSet hits;
  hits.AddHit(gdy_CompositeHitCTX(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE1, 7), 8);
  omu_Varray<brp_HitRecord const*> targets;
  brp_HitRecord top(brp_HitRecord::brp_FACE, ftr_OWNER_ID, tst_BoxTopFace);
  targets.Add(&top);
  targets.Add(nullptr);
  gsl_Dot start(gsl_Point(0, 0, 0)), end(gsl_Point(0, 4, 0)), ps(gsl_Point(0, 0, 1)), pe(gsl_Point(0, 0, 0));
  gsl_StLine dir(gsl_Point(), gsl_Vector(0, 1, 0));
  prtF_AttachmentDots f(ftr_OWNER_ID, &part, &start, &end, &dir, NUM_DOTS_BET_DOTS, 1.5, 4, true, false, true);
  f.SetProjectionData(&list, targets, &hits, PROJECT_BY_DIRECTION, &ps, &pe);
  std::unique_ptr<prtF_AttachmentDots> back(tst_RoundTrip(f));
  EXPECT_EQ(back->GetType(), ATTACHMENT_PTS_TWOPOINTS);
  EXPECT_EQ(back->Distribution(), NUM_DOTS_BET_DOTS);
  EXPECT_EQ(back->GetSpacing(), 1.5);
  EXPECT_EQ(back->GetNumPoints(), 4);
  EXPECT_TRUE(back->PointAtStart());
  EXPECT_FALSE(back->PointAtEnd());
  EXPECT_TRUE(back->GetFlipDir());
  EXPECT_EQ(back->ProjectionMethod(), PROJECT_BY_DIRECTION);
  ASSERT_NE(back->EndDot(), nullptr);
  EXPECT_TRUE(back->EndDot()->GetPoint().IsEqual(gsl_Point(0, 4, 0)));
  ASSERT_NE(back->Direction(), nullptr);
  EXPECT_EQ(back->Direction()->Direction().y(), 1.0);
  ASSERT_NE(back->ProjectionStartDot(), nullptr);
  EXPECT_TRUE(back->ProjectionStartDot()->GetPoint().IsEqual(gsl_Point(0, 0, 1)));
  ASSERT_EQ(back->NumProjGeomFaces(), 2);
  ASSERT_NE(back->ProjFaceDescriptor(0), nullptr);
  EXPECT_EQ(back->ProjFaceDescriptor(0)->FindFaceUnique(Model(part)), Model(part)->GetFace(tst_BoxTopFace));
  EXPECT_EQ(back->ProjFaceDescriptor(1), nullptr);
  std::vector<int> quad(back->ElemFaceIds().begin(), back->ElemFaceIds().end());
  EXPECT_EQ(quad, (std::vector<int>{1002, 7, 8, gdy_FACE1}));

  gsl_Dot* dots[] = {D(1, 0, 0), nullptr};
  prtF_AttachmentDots plain(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2));
  std::unique_ptr<prtF_AttachmentDots> seen = Edited(plain, prtF_AttachmentDots::Version, [](cls_Section& s) {
    cls_Field const* q = s.Find("m_ElemFaceIds", 6);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->value.kind, cls_Value::Record);
    EXPECT_EQ(q->value.rec->typeId, cls_ListTypeId);
    int items = 0;
    for (cls_Field const& lf : q->value.rec->sections[0].fields)
      if (lf.value.items) items += int(lf.value.items->items.size());
    EXPECT_EQ(items, 0);
    cls_Field const* d = s.Find("m_pDirection", 12);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value.kind, cls_Value::Null);
  });
  int n = 0;
  ASSERT_NE(seen->GetDots(n), nullptr);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(seen->GetDots(n)[1], nullptr);
  EXPECT_EQ(seen->Direction(), nullptr);
  EXPECT_EQ(seen->ElemFaceIds().Length(), 0);
}

// Records of the older layouts: each reads with what its conversion adds.
TEST_F(AttachmentTest, OlderVersionsRead) {
  gsl_Dot start(gsl_Point(0, 0, 0)), end(gsl_Point(0, 4, 0)), pe(gsl_Point(0, 0, 1));
  prtF_AttachmentDots f(ftr_OWNER_ID, &part, &start, &end, nullptr, NUM_DOTS_BET_DOTS, 1.5, 4, true, true, true);
  f.SetProjectionData(&list, {}, nullptr, PROJECT_BY_DIRECTION, &start, &pe);
  std::vector<std::string> const first{"_ok", "_space", "_type", "_dots"};
  std::unique_ptr<prtF_AttachmentDots> v1119 = Edited(f, 1119, [&](cls_Section& s) { Drop(s, first); });
  EXPECT_EQ(v1119->ProjectionMethod(), PROJECT_BY_PROXIMITY);
  EXPECT_EQ(v1119->NumProjGeomFaces(), 0);
  EXPECT_EQ(v1119->ElemFaceIds().Length(), 0);
  EXPECT_EQ(v1119->ProjectionStartDot(), nullptr);
  EXPECT_EQ(v1119->Distribution(), AUTO_SPACING);
  std::unique_ptr<prtF_AttachmentDots> v1125 = Edited(f, 1125, [&](cls_Section& s) {
    std::vector<std::string> keep = first;
    for (char const* k : {"m_pProjFaceDescriptors", "m_ElemFaceIds", "m_ProjectionMethod"}) keep.push_back(k);
    Drop(s, keep);
    Add(s, "m_AllowProjection", 4, cls_Value::Bool, 1);
    Add(s, "m_NumResultGeomDots", 12, cls_Value::Int, 0);
    Add(s, "m_pProjDirection", 9, cls_Value::Null);
  });
  EXPECT_EQ(v1125->Distribution(), AUTO_SPACING);
  EXPECT_EQ(v1125->GetSpacing(), 0.0);
  EXPECT_EQ(v1125->GetNumPoints(), 0);
  EXPECT_FALSE(v1125->PointAtStart());
  EXPECT_EQ(v1125->StartDot(), nullptr);
  EXPECT_EQ(v1125->ProjectionMethod(), PROJECT_BY_DIRECTION);
  std::unique_ptr<prtF_AttachmentDots> v1131 = Edited(f, 1131, [](cls_Section& s) {
    s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(),
                                  [](cls_Field const& x) { return x.key == "m_FlipDir"; }),
                   s.fields.end());
  });
  EXPECT_FALSE(v1131->GetFlipDir());
  EXPECT_EQ(v1131->Distribution(), NUM_DOTS_BET_DOTS);
  EXPECT_EQ(v1131->GetSpacing(), 1.5);
  ASSERT_NE(v1131->EndDot(), nullptr);
  // The form that makes no points: it regenerates, is OK, and adds nothing.
  AddBox(part);
  std::unique_ptr<prtF_AttachmentDots> offset = Edited(f, prtF_AttachmentDots::Version, [](cls_Section& s) {
    s.Find("_type", 3)->value.s = "ATTACHMENT_PTS_OFFSETEDGE";
  });
  EXPECT_EQ(offset->GetType(), ATTACHMENT_PTS_OFFSETEDGE);
  int before = Model(part)->NumberOfEdges();
  prtF_AttachmentDots* edge = offset.release();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(edge)));
  EXPECT_TRUE(edge->IsOk());
  EXPECT_EQ(Model(part)->NumberOfEdges(), before);
}
}  // namespace

namespace {
// A feature after the points takes the attachments out and puts them back:
// the wires keep their numbers and their maker, so the dots are found and
// suppression still removes them.
// A box 0..1 x 0..2 x 0..height whose height a test changes.
class TallBox : public prtF_Feature {
public:
  TallBox(ftr_FeatureList* list, double height) : prtF_Feature(ftr_OWNER_ID, list), height_(height) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<TallBox>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    GetOrAddEvaluatedGeom();
    std::unique_ptr<cax_Body> body(cax_Body_CreateBody(BRepPrimAPI_MakeBox(1, 2, height_).Shape()));
    return ok_ = UniteBody(body.get(), true, false);
  }
  double height_;

private:
  bool ok_ = false;
};

// Dots made at vertices and on an edge of the part follow them when the
// part changes: the points, a row between such dots and a wire from one
// land where the entities are now.
TEST_F(AttachmentTest, DotsOnEntitiesFollowThemWhenThePartChanges) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<TallBox>(&list, 3)));
  int const box = list.Ids()[0];
  gml_GeometricModel const* m = Model(part);
  auto vertexAt = [&](double x, double y, double z) -> gml_VertexGI const* {
    for (int i = 1; i <= m->NumberOfVertices(); ++i)
      if (m->GetVertex(i)->Point().IsEqual(gsl_Point(x, y, z), 1e-12)) return m->GetVertex(i);
    return nullptr;
  };
  gml_VertexGI const* corner = vertexAt(1, 2, 3);
  gml_VertexGI const* other = vertexAt(1, 0, 3);
  ASSERT_NE(corner, nullptr);
  ASSERT_NE(other, nullptr);
  gml_EdgeGI const* top = nullptr;  // along y at x = 0, z = 3
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
    if (a.x() == 0 && b.x() == 0 && a.z() == 3 && b.z() == 3) top = e;
  }
  ASSERT_NE(top, nullptr);
  gml_Range r = top->ParamRange();
  double const t1 = r.low + 0.25 * (r.high - r.low), t2 = r.low + 0.75 * (r.high - r.low);
  double const y1 = top->PointAt(t1).y(), y2 = top->PointAt(t2).y();
  // Every dot is made before the features change the model.
  gsl_Dot* points[] = {new gmu_Dot(*corner, ftr_OWNER_ID, box), new gmu_Dot(*top, t1, ftr_OWNER_ID, box)};
  gmu_Dot const start(*top, t2, ftr_OWNER_ID, box), end(*other, ftr_OWNER_ID, box);
  auto wireEnd = std::make_unique<gmu_Dot>(*corner, ftr_OWNER_ID, box);
  auto* dots = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(points, 2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(dots))) << ErrorText();
  int const dotsId = dots->GetId();
  auto* row = new prtF_AttachmentDots(ftr_OWNER_ID, &part, &start, &end, nullptr, NUM_DOTS_BET_DOTS, 0, 1, true,
                                      true, false);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(row))) << ErrorText();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<prtF_WireDots>(
      ftr_OWNER_ID, &part, std::move(wireEnd), std::make_unique<gsl_Dot>(gsl_Point(5, 5, 5)))))
      << ErrorText();
  auto expect = [&](double h) {
    // The wire from the corner to the fixed point.
    int wires = 0;
    gml_GeometricModel const* now = Model(part);
    for (int i = 1; i <= now->NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = now->GetEdge(i);
      if (!e->StartVertex() || !e->EndVertex()) continue;
      gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
      if (a.IsEqual(gsl_Point(5, 5, 5), 1e-9)) std::swap(a, b);
      if (!b.IsEqual(gsl_Point(5, 5, 5), 1e-9)) continue;
      ++wires;
      EXPECT_TRUE(a.IsEqual(gsl_Point(1, 2, h), 1e-9)) << a.x() << " " << a.y() << " " << a.z();
    }
    EXPECT_EQ(wires, 1);
    std::vector<gsl_Point> want = {gsl_Point(1, 2, h), gsl_Point(0, y1, h), gsl_Point(0, y2, h),
                                   gsl_Point(0.5, y2 / 2, h), gsl_Point(1, 0, h)};
    std::sort(want.begin(), want.end(), [](gsl_Point const& a, gsl_Point const& b) {
      return a.x() != b.x() ? a.x() < b.x() : a.y() != b.y() ? a.y() < b.y() : a.z() < b.z();
    });
    ExpectPoints(Centres(*Model(part)), want, 1e-9);
  };
  ASSERT_NO_FATAL_FAILURE(expect(3));
  for (double h : {5.0, 1.5}) {
    SCOPED_TRACE(h);
    static_cast<TallBox*>(list.Get(box))->height_ = h;
    ASSERT_TRUE(list.Regenerate()) << ErrorText();
    EXPECT_TRUE(list.ConstGet(dotsId)->IsOk());
    expect(h);
  }
}

// A feature that records a datum point where a test puts it.
class DatumPointAt : public prtF_Feature {
public:
  DatumPointAt(ftr_FeatureList* list, gsl_Point const& at) : prtF_Feature(ftr_OWNER_ID, list), at_(at) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<DatumPointAt>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    ftr_GetEvalDatum(ftr_OWNER_ID, list.EvaluatedRep())
        ->Add(GetId(), std::make_shared<dtu_DatumPoint>(GetId(), ftr_OWNER_ID, at_));
    return true;
  }
  gsl_Point at_;
};

// A dot made at a datum point stands where the datum is at each
// regeneration; a plain dot stays where it was put.
TEST_F(AttachmentTest, ADotAtADatumPointFollowsTheDatum) {
  AddBox(part);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<DatumPointAt>(&list, gsl_Point(5, 0, 0))));
  int const datum = list.LastActiveId();
  gsl_Dot* dots[] = {new gsl_Dot(gsl_Point(5, 0, 0), datum), D(7, 0, 0)};
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<prtF_AttachmentDots>(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2))))
      << ErrorText();
  EXPECT_TRUE(list.ConstGet(list.LastActiveId())->GetParentIDs().Contains(datum));
  for (gsl_Point const& at : {gsl_Point(6, 1, 2), gsl_Point(-3, 0.5, 4)}) {
    static_cast<DatumPointAt*>(list.Get(datum))->at_ = at;
    ASSERT_TRUE(list.Regenerate()) << ErrorText();
    std::vector<gsl_Point> want = {at, gsl_Point(7, 0, 0)};
    if (at.x() > 7) std::swap(want[0], want[1]);
    ExpectPoints(Centres(*Model(part)), want, 1e-12);
  }
}

TEST_F(AttachmentTest, PointWiresOutliveALaterFeature) {
  AddBox(part);
  gsl_Dot* dots[] = {nullptr, D(5, 0, 0)};
  auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<tst_ToolFeature>(&list, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 3), gp_Pnt(1, 1, 4)).Shape())));
  gml_GeometricModel const& m = *Model(part);
  std::vector<gml_EdgeGI*> circles = Circles(m);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(m.AttachmentKind(circles[0]), gml_AttachmentPoint);
  int count = 0;
  gsl_Dot** held = f->GetDots(count);
  gsl_Dot const *a = nullptr, *b = nullptr;
  f->GetEndDots(*circles[0], a, b);
  EXPECT_EQ(a, held[1]);
  f->Suppress();
  EXPECT_TRUE(Circles(*Model(part)).empty());
}
}  // namespace
