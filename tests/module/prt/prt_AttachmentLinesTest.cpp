// Attachment lines between plates of the part (sheets of unit squares) and
// element faces of orphan meshes, projected through the test host's
// callbacks: the dot checks and their messages, the lines from layer to
// layer, the direction and its flip, the lines data and the patches of line
// ends, the end dots, copies, suppression and the stored form with its
// older versions.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cls_Format.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gml_Construct.h"
#include "mem_OwnedAs.h"
#include "prtF_AttachmentDots.h"
#include "prtF_AttachmentLines.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Projection.h"
#include "prt_Dots.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"

namespace {
std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }
gsl_Dot* D(double x, double y, double z) { return new gsl_Dot(gsl_Point(x, y, z)); }

// A grid of nx by ny unit squares at height z, from (x0, 0).
TopoDS_Shape Plate(int nx, int ny, double z, double x0 = 0) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(x0, 0, z));
  return BRepBuilderAPI_Transform(tst_PatternedPlate(nx, ny), move, true).Shape();
}

// The unit square [x, x + 1] x [0, 1] at z = 0 whose normal points down.
TopoDS_Shape DownSquare(double x) {
  gp_Pln plane(gp_Ax3(gp_Pnt(x, 0, 0), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0)));
  return BRepBuilderAPI_MakeFace(plane, 0, 1, -1, 0).Face();
}


// A dot that cannot be found again.
class LostDot : public gsl_Dot {
public:
  LostDot() : gsl_Dot(gsl_Point(0.5, 0.5, 1)) {}
  std::unique_ptr<gsl_Dot> Copy() const override { return std::make_unique<LostDot>(*this); }
  bool Regenerate(ftr_FeatureList const*) override { return false; }
};

struct Segment {
  gsl_Point a, b;
};

class AttachmentLinesTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    cax_ClearError();
    cmdC_GetWIP()->ClearRecords();
    tst_RegisterProjections();
    tst_ReleaseProjections();
  }
  void TearDown() override { tst_ReleaseProjections(); }

  static ftr_Theory Space(int space) {
    ftr_Theory t;
    t.space = space;
    return t;
  }
  static gml_GeometricModel const* Model(ftr_PrimaryObject const& p) {
    return brp_ConstGetGM(p.ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  static void AddBody(ftr_PrimaryObject& p, TopoDS_Shape const& body) {
    ASSERT_TRUE(
        p.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ToolFeature>(&p.GetFeatureList(), body)));
    cmdC_GetWIP()->ClearRecords();
  }
  // Face picks of the part's faces through the points (null entries for
  // none).
  static omu_Varray<brp_HitRecord const*> Picks(ftr_PrimaryObject const& p, std::vector<gsl_Point> const& at,
                                                std::vector<std::unique_ptr<brp_HitRecord>>& keep) {
    omu_Varray<brp_HitRecord const*> out;
    for (gsl_Point const& q : at) {
      gml_GeometricComponent* f = Model(p)->FindAt(gml_FaceKind, q);
      EXPECT_NE(f, nullptr) << q.x() << " " << q.y() << " " << q.z();
      if (!f) continue;
      keep.push_back(std::make_unique<brp_HitRecord>(brp_HitRecord::brp_FACE, ftr_OWNER_ID, f->GetGCIndex()));
      out.Add(keep.back().get());
    }
    return out;
  }
  // Points at the centres of the unit squares of a grid.
  static std::vector<gsl_Point> Squares(int nx, int ny, double z, double x0 = 0) {
    std::vector<gsl_Point> out;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) out.emplace_back(x0 + i + 0.5, j + 0.5, z);
    return out;
  }
  // The model's attachment lines, each from its lower to its upper end.
  static std::vector<Segment> Lines(gml_GeometricModel const& m) {
    std::vector<Segment> out;
    for (gml_GeometricComponent* gc : m.GetAttachments()) {
      if (gc->Kind() != gml_EdgeKind || m.AttachmentKind(gc) != gml_AttachmentLine) continue;
      auto* e = static_cast<gml_EdgeGI*>(gc);
      gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
      if (b.z() < a.z()) std::swap(a, b);
      out.push_back({a, b});
    }
    std::sort(out.begin(), out.end(), [](Segment const& s, Segment const& t) {
      auto key = [](Segment const& x) { return std::make_tuple(x.a.x(), x.a.y(), x.a.z(), x.b.z()); };
      return key(s) < key(t);
    });
    return out;
  }
  static void ExpectLines(std::vector<Segment> const& got, std::vector<Segment> const& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].a.IsEqual(want[i].a, 1e-7) && got[i].b.IsEqual(want[i].b, 1e-7))
          << "line " << i << ": " << got[i].a.x() << " " << got[i].a.y() << " " << got[i].a.z() << " to "
          << got[i].b.x() << " " << got[i].b.y() << " " << got[i].b.z();
    }
  }
  static std::vector<Segment> Vertical(std::vector<std::array<double, 2>> const& xy, std::vector<double> const& zs) {
    std::vector<Segment> out;
    for (auto const& p : xy)
      for (std::size_t k = 0; k + 1 < zs.size(); ++k)
        out.push_back({gsl_Point(p[0], p[1], zs[k]), gsl_Point(p[0], p[1], zs[k + 1])});
    return out;
  }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }

  // Lines from dots above the lower plate (z = 0) to the plates given.
  prtF_AttachmentLines* Between(ftr_PrimaryObject& p, std::vector<gsl_Dot*> dots,
                                std::vector<gsl_Point> const& sources, std::vector<gsl_Point> const& targets,
                                prtF_ProjectionLayers layers = ALL_LAYERS, bool flip = false,
                                prtF_ProjectionMethod method = PROJECT_BY_PROXIMITY, gsl_Dot const* start = nullptr,
                                gsl_Dot const* end = nullptr) {
    omu_Varray<brp_HitRecord const*> s = Picks(p, sources, picks_), t = Picks(p, targets, picks_);
    return new prtF_AttachmentLines(ftr_OWNER_ID, &p, prt_TakeDots(dots.data(), int(dots.size())), s, t, flip, nullptr,
                                    nullptr, layers, 0, 0.0, method, start, end);
  }

  std::vector<std::unique_ptr<brp_HitRecord>> picks_;
  ftr_PrimaryObject part{cow_String("Part-1"), ftr_PART_KIND};
  ftr_FeatureList& list = part.GetFeatureList();
};

// ---- lines between plates

TEST_F(AttachmentLinesTest, ThreeDotsGiveThreeLinesToTheUpperPlate) {
  AddBody(part, tst_Compound({Plate(3, 3, 0), Plate(3, 3, 5)}));
  int before = Model(part)->NumberOfFaces();
  auto* f = Between(part, {D(0.5, 0.5, 1), D(1.5, 1.5, 2), D(2.5, 0.5, -1)}, Squares(3, 3, 0), Squares(3, 3, 5));
  EXPECT_EQ(f->GetFeatureType(), 97);
  EXPECT_EQ(std::string(f->GetDescription().Text()), "Attachment Lines");
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_TRUE(f->IsOk());
  EXPECT_TRUE(ftr_HasAttachments(list));
  gml_GeometricModel const& m = *Model(part);
  EXPECT_EQ(m.NumberOfFaces(), before);
  ExpectLines(Lines(m), Vertical({{0.5, 0.5}, {1.5, 1.5}, {2.5, 0.5}}, {0, 5}));
  // Each line is numbered and names its maker.
  for (gml_GeometricComponent* gc : m.GetAttachments()) {
    EXPECT_NE(m.GetStringAttribute(gc, "VXM_ATTRIB_LWIRE_NUM"), nullptr);
    int id = 0;
    EXPECT_TRUE(cax_PersAttrib_DecodeFeatureId(*gc, id));
    EXPECT_EQ(id, f->GetId());
  }
  ASSERT_EQ(f->SourceFaces().Length(), 9);
  EXPECT_EQ(f->SourceFaces()[0].GC()->Model(), &m);
  std::ostringstream out;
  f->Print(out);
  EXPECT_EQ(out.str(), "prtF_AttachmentLines feature, id:\t" + std::to_string(f->GetId()) + "\n\tStatus\tOK\n");
}

// With every layer and a middle plate among the targets, each dot gives a
// line to the first target point and one on to the next. One layer stops at
// the first; two layers by count, or by a distance past the top, reach both.
TEST_F(AttachmentLinesTest, LinesFromLayerToLayer) {
  struct Case {
    char const* name;
    prtF_ProjectionLayers layers;
    int count;
    double distance;
    std::vector<double> zs;
  } const cases[] = {{"all_layers", ALL_LAYERS, 0, 0.0, {0, 2.5, 5}},
                     {"one_layer", ONE_LAYER, 0, 0.0, {0, 2.5}},
                     {"two_layers_by_number", NUM_LAYERS, 2, 0.0, {0, 2.5, 5}},
                     {"one_layer_by_number", NUM_LAYERS, 1, 0.0, {0, 2.5}},
                     {"within_a_distance_of_3", DISTANCE_LAYERS, 0, 3.0, {0, 2.5}},
                     {"within_a_distance_of_6", DISTANCE_LAYERS, 0, 6.0, {0, 2.5, 5}}};
  for (Case const& c : cases) {
    ftr_PrimaryObject p(cow_String(c.name), ftr_PART_KIND);
    AddBody(p, tst_Compound({Plate(3, 3, 0), Plate(3, 3, 2.5), Plate(3, 3, 5)}));
    std::vector<gsl_Point> targets = Squares(3, 3, 5);
    for (gsl_Point const& q : Squares(3, 3, 2.5)) targets.push_back(q);
    std::vector<std::unique_ptr<brp_HitRecord>> keep;
    omu_Varray<brp_HitRecord const*> s = Picks(p, Squares(3, 3, 0), keep), t = Picks(p, targets, keep);
    gsl_Dot* dots[] = {D(0.5, 0.5, 1), D(2.5, 2.5, 1)};
    auto* f = new prtF_AttachmentLines(ftr_OWNER_ID, &p, prt_TakeDots(dots, 2), s, t, false, nullptr, nullptr, c.layers,
                                       c.count, c.distance, PROJECT_BY_PROXIMITY, nullptr, nullptr);
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)))
        << c.name << ": " << ErrorText();
    SCOPED_TRACE(c.name);
    ExpectLines(Lines(*Model(p)), Vertical({{0.5, 0.5}, {2.5, 2.5}}, c.zs));
    EXPECT_EQ(f->TargetLayers(), c.layers);
  }
}

// A source square whose normal points down, next to the plate: the dot on
// it is projected along its reversed normal, up to the targets. With flip
// the direction turns down and every dot goes to the plate below.
TEST_F(AttachmentLinesTest, NormalsTurnTowardsTheDirectionAndFlipReversesIt) {
  for (bool flip : {false, true}) {
    ftr_PrimaryObject p(cow_String(flip ? "Flipped" : "Plain"), ftr_PART_KIND);
    AddBody(p, tst_Compound({Plate(3, 1, 0), DownSquare(4), Plate(5, 1, 5), Plate(5, 1, -5)}));
    std::vector<gsl_Point> sources = Squares(3, 1, 0);
    sources.emplace_back(4.5, 0.5, 0);
    std::vector<gsl_Point> targets = Squares(5, 1, 5);
    for (gsl_Point const& q : Squares(5, 1, -5)) targets.push_back(q);
    auto* f = Between(p, {D(0.5, 0.5, 1), D(4.5, 0.5, 1)}, sources, targets, ONE_LAYER, flip);
    EXPECT_EQ(f->GetFlipDir(), flip);
    ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
    std::vector<Segment> want =
        flip ? std::vector<Segment>{{gsl_Point(0.5, 0.5, -5), gsl_Point(0.5, 0.5, 0)},
                                    {gsl_Point(4.5, 0.5, -5), gsl_Point(4.5, 0.5, 0)}}
             : Vertical({{0.5, 0.5}, {4.5, 0.5}}, {0, 5});
    ExpectLines(Lines(*Model(p)), want);
  }
}

// The dots reach the source along the line from the start dot to the end
// dot; a start dot alone gives no line, so proximity runs without one and
// a projection along a direction cannot run.
TEST_F(AttachmentLinesTest, SourceProjectionAlongTheStartAndEndDots) {
  struct Case {
    char const* name;
    prtF_ProjectionMethod method;
    bool end;
    bool regenerates;
    double x;  // of the line's foot
  } const cases[] = {{"direction_from_start_to_end", PROJECT_BY_DIRECTION, true, true, 1.5},
                     {"proximity_with_only_a_start_dot", PROJECT_BY_PROXIMITY, false, true, 0.5},
                     {"direction_with_only_a_start_dot", PROJECT_BY_DIRECTION, false, false, 0}};
  for (Case const& c : cases) {
    ftr_PrimaryObject p(cow_String(c.name), ftr_PART_KIND);
    AddBody(p, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
    // Down and one across per unit of height.
    gsl_Dot start(gsl_Point(0, 0, 1)), end(gsl_Point(1, 0, 0));
    auto* f = Between(p, {D(0.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5), ALL_LAYERS, false, c.method, &start,
                      c.end ? &end : nullptr);
    ASSERT_NE(f->StartDot(), nullptr);
    EXPECT_EQ(f->EndDot() != nullptr, c.end);
    EXPECT_EQ(f->SourceMethod(), c.method);
    cax_ClearError();
    std::unique_ptr<prtF_AttachmentLines> held(f);
    EXPECT_EQ(f->Regenerate(p.GetFeatureList()), c.regenerates) << c.name << ": " << ErrorText();
    EXPECT_EQ(f->IsOk(), c.regenerates) << c.name;
    if (c.regenerates) ExpectLines(Lines(*Model(p)), Vertical({{c.x, 0.5}}, {0, 5}));
    else EXPECT_TRUE(Lines(*Model(p)).empty());
  }
}

// Onto element faces of an orphan mesh at z = 5 (a 3 by 3 block of
// quadrilaterals), and from element faces of a mesh up to the plate.
TEST_F(AttachmentLinesTest, LinesBetweenPlatesAndElementFaces) {
  AddBody(part, tst_Compound({Plate(3, 3, 0), Plate(3, 3, 5)}));
  std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(3, 3).release());
  list.SetMesh(7, std::make_shared<ftr_GmeMeshData>(mesh));
  gdy_CompositeHitSet elements;
  gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE1, 7);
  for (unsigned e = 0; e < 9; ++e) elements.AddHit(ctx, int(prtF_ElementFaceWord(e, 0)));
  std::vector<std::unique_ptr<brp_HitRecord>> keep;
  omu_Varray<brp_HitRecord const*> lower = Picks(part, Squares(3, 3, 0), keep), upper = Picks(part, Squares(3, 3, 5), keep);
  // Mesh to plate: the mesh lies at z = 0 on the lower plate; only its
  // element faces are the source.
  gsl_Dot* up[] = {D(0.5, 0.5, 1), D(2.5, 1.5, 1)};
  auto* fromMesh = new prtF_AttachmentLines(ftr_OWNER_ID, &part, prt_TakeDots(up, 2), {}, upper, false, &elements,
                                            nullptr, ALL_LAYERS, 0, 0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  ASSERT_EQ(fromMesh->SourceElementFaces().Length(), 36);
  EXPECT_EQ(fromMesh->SourceElementFaces()[3], gdy_FACE1);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(fromMesh))) << ErrorText();
  prtF_AttachmentPatchMap patches;
  fromMesh->GetSurfsVerticesData(patches);
  ASSERT_EQ(patches.count(7), 1u);
  prtF_AttachmentPatchRec const& onMesh = *patches.find(7)->second;
  EXPECT_TRUE(onMesh.source);
  EXPECT_EQ(onMesh.elementFaceSet.Count(), 9u);
  EXPECT_EQ(onMesh.vertexHits.size(), 2u);
  ASSERT_EQ(onMesh.elementFaces.Length(), 36);
  for (int i = 0; i < 36; i += 4) {
    EXPECT_EQ(onMesh.elementFaces[i], 1002);
    EXPECT_EQ(onMesh.elementFaces[i + 1], 7);
    EXPECT_EQ(onMesh.elementFaces[i + 3], gdy_SIDE1);  // a shell element's own side
  }
  // Plate to mesh: the plate at z = -5 under the mesh.
  ftr_PrimaryObject p(cow_String("Part-2"), ftr_PART_KIND);
  AddBody(p, Plate(3, 3, -5));
  p.GetFeatureList().SetMesh(7, std::make_shared<ftr_GmeMeshData>(mesh));
  gsl_Dot* down[] = {D(0.5, 0.5, -4), D(2.5, 1.5, -6)};
  auto* toMesh =
      new prtF_AttachmentLines(ftr_OWNER_ID, &p, prt_TakeDots(down, 2), Picks(p, Squares(3, 3, -5), keep), {}, false,
                               nullptr, &elements, ALL_LAYERS, 0, 0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(toMesh))) << ErrorText();
  ExpectLines(Lines(*Model(p)), Vertical({{0.5, 0.5}, {2.5, 1.5}}, {-5, 0}));
  prtF_AttachmentPatchMap ends;
  toMesh->GetSurfsVerticesData(ends);
  ASSERT_EQ(ends.count(7), 1u);
  EXPECT_FALSE(ends.find(7)->second->source);
  EXPECT_EQ(ends.find(7)->second->vertexHits.size(), 2u);
}

// ---- dots and their checks

TEST_F(AttachmentLinesTest, PlanarDotsOffThePlaneWarnOnceEachAndTheLinesAreBuilt) {
  ftr_PrimaryObject p(cow_String("Planar"), ftr_PART_KIND, Space(ftr_Theory::TWO_D_PLANAR));
  AddBody(p, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  auto* f = Between(p, {D(0.5, 0.5, 1), D(1.5, 0.5, 0), nullptr, D(2.5, 0.5, -2)}, Squares(3, 1, 0),
                    Squares(3, 1, 5));
  EXPECT_EQ(f->ModellingSpace(), bdo_TWO_D_PLANAR);
  ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  EXPECT_TRUE(f->IsOk());
  std::vector<cow_String> w = Warnings();
  ASSERT_EQ(w.size(), 2u);
  for (cow_String const& text : w) EXPECT_EQ(std::string(text.Text()), "Planar wire point does not lie on XY plane");
  EXPECT_EQ(ErrorText(), "Planar wire point does not lie on XY plane");
  ExpectLines(Lines(*Model(p)), Vertical({{0.5, 0.5}, {1.5, 0.5}, {2.5, 0.5}}, {0, 5}));
}

TEST_F(AttachmentLinesTest, AxisymmetricDotAtNegativeXWarns) {
  ftr_PrimaryObject p(cow_String("Axi"), ftr_PART_KIND, Space(ftr_Theory::AXISYMMETRIC));
  AddBody(p, tst_Compound({Plate(3, 1, 0, -1), Plate(3, 1, 5, -1)}));
  auto* f = Between(p, {D(-0.5, 0.5, 0)}, Squares(3, 1, 0, -1), Squares(3, 1, 5, -1));
  ASSERT_TRUE(p.GetFeatureList().RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(std::string(Warnings()[0].Text()), "Axisymmetric wire point does not lie in positive X");
}

TEST_F(AttachmentLinesTest, DotsThatCannotBeRegeneratedFailWithTheirMessage) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  LostDot lost;
  gsl_Dot fine(gsl_Point(0, 0, 1));
  struct Case {
    char const* name;
    bool lostDot;
    gsl_Dot const *start, *end;
    char const* message;
  } const cases[] = {{"a_dot", true, nullptr, nullptr, "Cannot regenerate polyline through point"},
                     {"the_start_dot", false, &lost, &fine, "Cannot regenerate start point for source projection."},
                     {"the_end_dot", false, &fine, &lost, "Cannot regenerate end point for source projection."}};
  for (Case const& c : cases) {
    auto* f = Between(part, {D(0.5, 0.5, 1), c.lostDot ? new LostDot : D(1.5, 0.5, 1)}, Squares(3, 1, 0),
                      Squares(3, 1, 5), ALL_LAYERS, false, PROJECT_BY_PROXIMITY, c.start, c.end);
    cax_ClearError();
    // A feature that fails is not appended (and is deleted).
    EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << c.name;
    EXPECT_EQ(ErrorText(), c.message);
  }
  EXPECT_TRUE(Lines(*Model(part)).empty());
  EXPECT_EQ(tst_RayCalls() + tst_ClosestCalls(), 0);
}

// Every failure after the dots leaves the status false, also where the
// status of an earlier success would otherwise stay.
TEST_F(AttachmentLinesTest, FailuresLeaveTheStatusFalse) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  auto* f = Between(part, {D(0.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  ASSERT_TRUE(f->IsOk());
  struct Case {
    char const* name;
    std::function<void()> spoil, mend;
  } const cases[] = {
      {"no_source_projection", [] { tst_UnregisterProjections(); }, [] { tst_RegisterProjections(); }},
      {"no_target_reached",
       [&] { f->SetTargetData(&list, {}, nullptr, ALL_LAYERS, 0, 0.0); },
       [&] {
         std::vector<std::unique_ptr<brp_HitRecord>> keep;
         f->SetTargetData(&list, Picks(part, Squares(3, 1, 5), keep), nullptr, ALL_LAYERS, 0, 0.0);
       }},
  };
  for (Case const& c : cases) {
    c.spoil();
    EXPECT_FALSE(f->Regenerate(list)) << c.name;
    EXPECT_FALSE(f->IsOk()) << c.name;
    c.mend();
    EXPECT_TRUE(list.Regenerate()) << c.name << ": " << ErrorText();
    EXPECT_TRUE(f->IsOk()) << c.name;
  }
  // A part without geometry.
  ftr_PrimaryObject empty(cow_String("Empty"), ftr_PART_KIND);
  gsl_Dot* dots[] = {D(0, 0, 0)};
  prtF_AttachmentLines bare(ftr_OWNER_ID, &empty, prt_TakeDots(dots, 1), {}, {}, false, nullptr, nullptr, ALL_LAYERS, 0,
                            0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  EXPECT_FALSE(bare.Regenerate(empty.GetFeatureList()));
  EXPECT_FALSE(bare.IsOk());
}

// A host that answers for every point: on the part's faces straight
// below it, and with an empty record (no hit point, no face) for points
// beyond x = 5.
std::vector<std::unique_ptr<prtF_ProjectionHitRec>> emptyHost;
bool BelowOrEmpty(ftr_FeatureList const*, cls_xo1DArrayList<gsl_Point> const& points,
                  cow_List<gml_InstanceGC> const& faces, prtF_MeshFaceTable const&, prtF_HitRecords& results) {
  for (gsl_Point const& p : points.Items()) {
    emptyHost.push_back(std::make_unique<prtF_ProjectionHitRec>());
    prtF_ProjectionHitRec& rec = *emptyHost.back();
    gsl_Point below(p.x(), p.y(), 0);
    for (gml_InstanceGC const& f : faces)
      if (p.x() <= 5 && static_cast<gml_FaceGI*>(f.GC())->Contains(below, 1e-9)) {
        rec.hitPoints.Append(below);
        rec.hitFaces.Append(f);
        break;
      }
    results.Add(&rec);
  }
  return true;
}

// Source records without a hit point or face are passed over; the others
// still give their lines.
TEST_F(AttachmentLinesTest, SourceRecordsWithoutAHitArePassedOver) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  prtF_RegisterClosestPointsCB(&BelowOrEmpty);
  auto* f = Between(part, {D(7, 0.5, 1), D(0.5, 0.5, 1), D(8, 0.5, 1), D(1.5, 0.5, 3)}, Squares(3, 1, 0),
                    Squares(3, 1, 5));
  bool ok = list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f));
  tst_RegisterProjections();
  emptyHost.clear();
  ASSERT_TRUE(ok) << ErrorText();
  ExpectLines(Lines(*Model(part)), Vertical({{0.5, 0.5}, {1.5, 0.5}}, {0, 5}));
}

// ---- lines data and patches

// The source point lies on a target too: its first line has no length and
// the wire fails; the records built for it stay in the lines data.
TEST_F(AttachmentLinesTest, LinesDataAfterSuccessAndAfterAFailedWire) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  auto* good = Between(part, {D(0.5, 0.5, 1), D(2.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(good)));
  prtF_AttachmentLinesData lines;
  good->GetLinesData(lines);
  EXPECT_TRUE(lines.empty());

  std::vector<gsl_Point> targets = Squares(3, 1, 5);
  targets.emplace_back(0.5, 0.5, 0);
  std::unique_ptr<prtF_AttachmentLines> bad(Between(part, {D(0.5, 0.5, 1), D(2.5, 0.5, 1)}, Squares(3, 1, 0), targets));
  EXPECT_FALSE(bad->Regenerate(list));
  EXPECT_FALSE(bad->IsOk());
  bad->GetLinesData(lines);
  ASSERT_EQ(lines.size(), 3u);
  // The dot on the shared face: a line of no length, then on up.
  EXPECT_TRUE(lines[0]->startPoint.IsEqual(gsl_Point(0.5, 0.5, 0), 1e-9));
  EXPECT_TRUE(lines[0]->endPoint.IsEqual(gsl_Point(0.5, 0.5, 0), 1e-9));
  EXPECT_TRUE(lines[1]->endPoint.IsEqual(gsl_Point(0.5, 0.5, 5), 1e-9));
  EXPECT_TRUE(lines[2]->startPoint.IsEqual(gsl_Point(2.5, 0.5, 0), 1e-9));
  for (auto const& l : lines) {
    EXPECT_EQ(l->startFace.Owner(), ftr_OWNER_ID);
    EXPECT_EQ(l->endFace.Owner(), ftr_OWNER_ID);
    EXPECT_EQ(l->startVertex, nullptr);
    EXPECT_TRUE(l->startElementFace.Length() == 0);
  }
  // The records are shared: emptying the feature's data leaves ours.
  bad->EmptyLinesData();
  prtF_AttachmentLinesData again;
  bad->GetLinesData(again);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].use_count(), 1);
  // Before deletion the data goes too, kept geometry or not.
  EXPECT_FALSE(bad->Regenerate(list));
  bad->PreDelete(true, false);
  bad->GetLinesData(again);
  EXPECT_TRUE(again.empty());
}

// Debug flag 607 at level 2 prints the faces found again; below it, nothing.
TEST_F(AttachmentLinesTest, DebugLinesOfTheFacesFoundAgain) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  for (int level : {1, 2}) {
    std::vector<gsl_Point> targets{gsl_Point(0.5, 0.5, 5), gsl_Point(2.5, 0.5, 5)};
    std::unique_ptr<prtF_AttachmentLines> f(Between(part, {D(0.5, 0.5, 1)}, Squares(3, 1, 0), targets));
    typ_DebugFlags::SetDebugFlags(607, level);
    testing::internal::CaptureStderr();
    bool ok = f->Regenerate(list);
    std::string printed = testing::internal::GetCapturedStderr();
    typ_DebugFlags::Reset();
    EXPECT_TRUE(ok) << ErrorText();
    if (level < 2) {
      EXPECT_EQ(printed.find("prtF_AttachmentLines"), std::string::npos) << printed;
      continue;
    }
    // Each face with a point of it (x, y, z).
    for (char const* text : {"prtF_AttachmentLines::Regenerate - Source face 1: 0.", "Source face 3: 2.",
                             "prtF_AttachmentLines::Regenerate - Num sources faces:3",
                             "prtF_AttachmentLines::Regenerate - Target face 2: 2.", ",5.000000\n",
                             "prtF_AttachmentLines::Regenerate - Num target faces:2"})
      EXPECT_NE(printed.find(text), std::string::npos) << text << " in\n" << printed;
  }
}

// Source squares (0,0), (1,0), (2,0) and the far square (0,2) of the lower
// plate; the whole upper plate as target. Dots on (0,0) and (2,0) share one
// patch through (1,0), the dot on (0,2) has its own, and every top end lands
// in one target patch. A second regeneration adds its ends to them.
TEST_F(AttachmentLinesTest, PatchesOfConnectedFacesCollectTheLineEnds) {
  AddBody(part, tst_Compound({Plate(3, 3, 0), Plate(3, 3, 5)}));
  std::vector<gsl_Point> sources{gsl_Point(0.5, 0.5, 0), gsl_Point(1.5, 0.5, 0), gsl_Point(2.5, 0.5, 0),
                                 gsl_Point(0.5, 2.5, 0)};
  auto* f = Between(part, {D(0.5, 0.5, 1), D(2.5, 0.5, 1), D(0.5, 2.5, 1)}, sources, Squares(3, 3, 5));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  gml_GeometricModel const& m = *Model(part);
  auto check = [&](std::size_t hitsPerEnd) {
    prtF_AttachmentPatchMap map;
    f->GetSurfsVerticesData(map);
    ASSERT_EQ(map.size(), 3u);
    ASSERT_EQ(map.count(ftr_OWNER_ID), 3u);
    std::vector<prtF_AttachmentPatchRec const*> patches;
    for (auto const& e : map) patches.push_back(e.second.get());
    // In the order they were made: the first dot's source, its target, the
    // far square.
    prtF_AttachmentPatchRec const &row = *patches[0], &top = *patches[1], &far = *patches[2];
    EXPECT_TRUE(row.source);
    EXPECT_FALSE(top.source);
    EXPECT_TRUE(far.source);
    EXPECT_EQ(row.faces.Length(), 3);
    EXPECT_EQ(row.faceSet.Count(), 3u);
    EXPECT_EQ(top.faces.Length(), 9);
    EXPECT_EQ(far.faces.Length(), 1);
    EXPECT_EQ(row.vertexHits.size(), 2 * hitsPerEnd);
    EXPECT_EQ(top.vertexHits.size(), 3 * hitsPerEnd);
    EXPECT_EQ(far.vertexHits.size(), hitsPerEnd);
    // The vertex hits name vertices at the line ends.
    gml_GeometricModel const& now = *Model(part);
    for (auto const& h : top.vertexHits) {
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->EntityType(), brp_HitRecord::brp_VERTEX);
      EXPECT_EQ(h->InstanceId(), ftr_OWNER_ID);
      EXPECT_EQ(h->Context().surfType, gdy_NO_SIDE);
      ASSERT_NE(now.GetVertex(h->EntityNumber()), nullptr);
      EXPECT_NEAR(now.GetVertex(h->EntityNumber())->Point().z(), 5.0, 1e-9);
    }
    for (auto const& h : far.vertexHits) {
      gsl_Point q = now.GetVertex(h->EntityNumber())->Point();
      EXPECT_TRUE(q.IsEqual(gsl_Point(0.5, 2.5, 0), 1e-9));
    }
    // The patches' faces are faces of a model that lives with them.
    for (gml_InstanceGC const& face : row.faces) {
      ASSERT_NE(face.GC(), nullptr);
      EXPECT_NEAR(static_cast<gml_FaceGI*>(face.GC())->Centroid().y(), 0.5, 1e-9);
    }
  };
  check(1);
  EXPECT_EQ(f->SourceFaces()[0].GC()->Model(), &m);
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  check(2);
  f->EmptySurfsVerticesMap();
  prtF_AttachmentPatchMap none;
  f->GetSurfsVerticesData(none);
  EXPECT_TRUE(none.empty());
  ASSERT_TRUE(list.Regenerate());
  check(1);
}

// Element faces 0, 1, 2 (a row) and 8 (a corner away from them) of the
// mesh as sources: ends on elements 0 and 2 share one patch through element
// 1, which shares their nodes; the end on 8 has its own.
TEST_F(AttachmentLinesTest, ElementFacePatchesGrowOverSharedNodes) {
  AddBody(part, Plate(3, 3, 5));
  std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(3, 3).release());
  list.SetMesh(7, std::make_shared<ftr_GmeMeshData>(mesh));
  // The element under each point.
  auto elementAt = [&](double x, double y) {
    std::vector<gsl_Point> c;
    for (unsigned e = 0; e < 9; ++e) {
      if (!prtF_ElementFaceCorners(*mesh, prtF_ElementFaceWord(e, 0), c)) continue;
      double cx = 0, cy = 0;
      for (gsl_Point const& q : c) cx += q.x() / double(c.size()), cy += q.y() / double(c.size());
      if (std::fabs(cx - x) < 0.25 && std::fabs(cy - y) < 0.25) return e;
    }
    ADD_FAILURE() << "no element at " << x << " " << y;
    return 0u;
  };
  gdy_CompositeHitSet elements;
  gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE1, 7);
  for (auto xy : {std::array<double, 2>{0.5, 0.5}, {1.5, 0.5}, {2.5, 0.5}, {2.5, 2.5}})
    elements.AddHit(ctx, int(prtF_ElementFaceWord(elementAt(xy[0], xy[1]), 0)));
  std::vector<std::unique_ptr<brp_HitRecord>> keep;
  gsl_Dot* dots[] = {D(0.5, 0.5, 1), D(2.5, 0.5, 1), D(2.5, 2.5, 1)};
  auto* f =
      new prtF_AttachmentLines(ftr_OWNER_ID, &part, prt_TakeDots(dots, 3), {}, Picks(part, Squares(3, 3, 5), keep),
                               false, &elements, nullptr, ALL_LAYERS, 0, 0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f))) << ErrorText();
  prtF_AttachmentPatchMap map;
  f->GetSurfsVerticesData(map);
  ASSERT_EQ(map.count(7), 2u);
  auto it = map.find(7);
  prtF_AttachmentPatchRec const& row = *it->second;
  prtF_AttachmentPatchRec const& corner = *(++it)->second;
  EXPECT_EQ(row.elementFaceSet.Count(), 3u);
  EXPECT_EQ(row.vertexHits.size(), 2u);
  for (auto xy : {std::array<double, 2>{0.5, 0.5}, {1.5, 0.5}, {2.5, 0.5}})
    EXPECT_TRUE(row.elementFaceSet.Test(prtF_ElementFaceWord(elementAt(xy[0], xy[1]), 0)));
  EXPECT_EQ(corner.elementFaceSet.Count(), 1u);
  EXPECT_EQ(corner.vertexHits.size(), 1u);
  EXPECT_EQ(map.count(ftr_OWNER_ID), 1u);
}

// ---- end dots, copies, suppression

TEST_F(AttachmentLinesTest, EndDotsArePairsOfNonNullDots) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  gsl_Dot* dots[] = {nullptr, D(9, 0, 0), D(0.5, 0.5, 1), D(1.5, 0.5, 1), D(2.5, 0.5, 1), D(2.5, 0.2, 1), D(7, 7, 7)};
  prtF_AttachmentLines f(ftr_OWNER_ID, &part, prt_TakeDots(dots, 7), {}, {}, false, nullptr, nullptr, ALL_LAYERS, 0,
                         0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  int count = 0;
  gsl_Dot** held = f.GetDots(count);
  ASSERT_EQ(count, 7);
  std::unique_ptr<gml_ToolGeometry> w(gml_Construct::WireTwoPoints(gsl_Point(), gsl_Point(1, 0, 0)));
  gml_GeometricModel edge(w->Shape());
  struct Case {
    char const* text;  // null: no attribute
    int first;         // -1: none
  } const cases[] = {{nullptr, 2}, {"0", 2}, {"1", 4}, {"2", -1}, {"x", 2}, {"-1", -1}, {"99999999999999999999", -1}};
  for (Case const& c : cases) {
    if (c.text) edge.SetStringAttribute(edge.GetEdge(1), "VXM_ATTRIB_LWIRE_NUM", c.text);
    gsl_Dot const *a = held[0], *b = held[0];
    f.GetEndDots(*edge.GetEdge(1), a, b);
    EXPECT_EQ(a, c.first < 0 ? nullptr : held[c.first]) << (c.text ? c.text : "none");
    EXPECT_EQ(b, c.first < 0 ? nullptr : held[c.first + 1]) << (c.text ? c.text : "none");
  }
}

TEST_F(AttachmentLinesTest, SuppressingRemovesExactlyItsOwnLines) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  std::unique_ptr<gml_ToolGeometry> other(gml_Construct::WireTwoPoints(gsl_Point(9, 0, 0), gsl_Point(9, 1, 0)));
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<tst_WireFeature>(&list, tst_Compound({other->Shape()}), false)));
  auto* a = Between(part, {D(0.5, 0.5, 1), D(1.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5));
  auto* b = Between(part, {D(2.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(a)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(b)));
  EXPECT_EQ(Lines(*Model(part)).size(), 3u);
  int wires = Model(part)->NumberOfWireEdges();
  a->Suppress();
  EXPECT_TRUE(a->IsSuppressed());
  ExpectLines(Lines(*Model(part)), Vertical({{2.5, 0.5}}, {0, 5}));
  EXPECT_EQ(Model(part)->NumberOfWireEdges(), wires - 2);
  EXPECT_EQ(Model(part)->NumberOfFaces(), 6);
  b->PreDelete(true, false);
  EXPECT_EQ(Lines(*Model(part)).size(), 1u);
  b->PreDelete();
  EXPECT_TRUE(Lines(*Model(part)).empty());
  EXPECT_EQ(Model(part)->NumberOfWireEdges(), wires - 3);
}

// A feature after the lines strips and restores the attachments: the lines
// keep their maker, so suppression still finds them.
TEST_F(AttachmentLinesTest, LinesOutliveALaterFeature) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  auto* f = Between(part, {D(0.5, 0.5, 1)}, Squares(3, 1, 0), Squares(3, 1, 5));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(f)));
  AddBody(part, BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 5), gp_Pnt(6, 6, 6)).Shape());
  ASSERT_EQ(Lines(*Model(part)).size(), 1u);
  f->Suppress();
  EXPECT_TRUE(Lines(*Model(part)).empty());
}

TEST_F(AttachmentLinesTest, CopiesCarryTheDataButNoResults) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  gsl_Dot start(gsl_Point(0, 0, 1)), end(gsl_Point(0, 0, 0));
  std::unique_ptr<prtF_AttachmentLines> f(Between(part, {D(0.5, 0.5, 1), nullptr}, Squares(3, 1, 0),
                                                  Squares(3, 1, 5), NUM_LAYERS, true, PROJECT_BY_DIRECTION, &start,
                                                  &end));
  std::unique_ptr<prtF_AttachmentLines> copy = mem_OwnedAs<prtF_AttachmentLines>(f->Copy());
  int n = 0;
  ASSERT_EQ(copy->GetDots(n)[1], nullptr);
  EXPECT_EQ(n, 2);
  EXPECT_NE(copy->GetDots(n)[0], f->GetDots(n)[0]);
  EXPECT_EQ(copy->StartDot(), f->StartDot());  // shared
  EXPECT_EQ(copy->NumSourceDescriptors(), 3);
  EXPECT_NE(copy->SourceDescriptor(0), f->SourceDescriptor(0));
  EXPECT_EQ(copy->TargetLayers(), NUM_LAYERS);
  EXPECT_TRUE(copy->GetFlipDir());
  EXPECT_NE(copy->DotsUid(), f->DotsUid());
  EXPECT_EQ(copy->SourceFaces().Length(), 0);
  // Assignment over another feature.
  gsl_Dot* other[] = {D(1, 1, 1), D(2, 2, 2), D(3, 3, 3)};
  prtF_AttachmentLines target(ftr_OWNER_ID, &part, prt_TakeDots(other, 3), {}, {}, false, nullptr, nullptr, ALL_LAYERS,
                              0, 0.0, PROJECT_BY_PROXIMITY, nullptr, nullptr);
  target = *f;
  EXPECT_EQ(target.GetDots(n)[1], nullptr);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(target.SourceMethod(), PROJECT_BY_DIRECTION);
  prtF_AttachmentLines& same = target;
  target = same;
  EXPECT_EQ(target.NumTargetDescriptors(), 3);
}

// ---- stored form

struct Stored {
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root;
};

template <class F>
Stored Decode(F const& f) {
  cls_Writer w;
  f.DBWrite(w.Root());
  std::vector<uint8_t> bytes = w.Bytes();
  Stored s;
  s.root = cls_Format::Decode(bytes.data(), bytes.size(), s.classes);
  return s;
}

std::unique_ptr<prtF_AttachmentLines> Read(Stored const& s) {
  cls_Reader r(cls_Format::Encode(*s.root, s.classes));
  return std::unique_ptr<prtF_AttachmentLines>(r.ReadRoot<prtF_AttachmentLines>(prtF_AttachmentLines::TypeId()));
}

void SetVersion(Stored& s, int version) {
  for (cls_StoredClass& c : s.classes)
    if (c.typeId == prtF_AttachmentLines::TypeId()) c.version = version;
  s.root->sections[0].version = version;
}

void Keep(cls_Section& s, std::vector<std::string> const& keys) {
  s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(),
                                [&](cls_Field const& f) {
                                  return std::find(keys.begin(), keys.end(), f.key) == keys.end();
                                }),
                 s.fields.end());
}

TEST_F(AttachmentLinesTest, IdentityAndTheCurrentVersionRoundTrip) {
  EXPECT_EQ(prtF_AttachmentLines::TypeId(), 39780404u);
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  list.SetMesh(7, std::make_shared<ftr_GmeMeshData>(std::shared_ptr<gme_Mesh const>(tst_QuadBlock(3, 1).release())));
  gdy_CompositeHitSet elements;
  elements.AddHit(gdy_CompositeHitCTX(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE2, 7), 16);
  std::vector<std::unique_ptr<brp_HitRecord>> keep;
  omu_Varray<brp_HitRecord const*> s = Picks(part, Squares(3, 1, 0), keep), t = Picks(part, Squares(2, 1, 5), keep);
  s.Add(nullptr);
  gsl_Dot start(gsl_Point(0, 0, 1)), end(gsl_Point(0, 0, 0));
  gsl_Dot* dots[] = {D(0.5, 0.5, 1), nullptr, D(1.5, 0.5, 1)};
  prtF_AttachmentLines f(ftr_OWNER_ID, &part, prt_TakeDots(dots, 3), s, t, true, nullptr, &elements, DISTANCE_LAYERS, 4,
                         2.5, PROJECT_BY_DIRECTION, &start, &end);
  Stored stored = Decode(f);
  cls_Section const& sec = stored.root->sections[0];
  // Written in index order without the two counts.
  std::vector<std::string> keys;
  for (cls_Field const& x : sec.fields) keys.push_back(x.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"_ok", "_space", "_dots", "m_pSrcProjFaceDes", "m_SrcElemFaceIds",
                                            "m_SrcProjMethod", "m_pSrcProjStartDot", "m_pSrcProjEndDot",
                                            "m_pTgtProjFaceDes", "m_TgtElemFaceIds", "m_TgtProjMethod",
                                            "m_NumProjections", "m_DistProjection", "m_pSrcToTgtProjDir",
                                            "m_FlipDir"}));
  EXPECT_EQ(sec.Find("m_pSrcToTgtProjDir", 15)->value.kind, cls_Value::Null);
  std::unique_ptr<prtF_AttachmentLines> back = Read(stored);
  EXPECT_EQ(back->SourceMethod(), PROJECT_BY_DIRECTION);
  EXPECT_EQ(back->TargetLayers(), DISTANCE_LAYERS);
  EXPECT_EQ(back->NumProjections(), 4);
  EXPECT_EQ(back->ProjectionDistance(), 2.5);
  EXPECT_TRUE(back->GetFlipDir());
  ASSERT_NE(back->EndDot(), nullptr);
  EXPECT_TRUE(back->EndDot()->GetPoint().IsEqual(gsl_Point(0, 0, 0)));
  ASSERT_EQ(back->NumSourceDescriptors(), 4);
  EXPECT_EQ(back->SourceDescriptor(3), nullptr);
  EXPECT_EQ(back->SourceDescriptor(1)->FindFaceUnique(Model(part)), Model(part)->FindAt(gml_FaceKind, gsl_Point(1.5, 0.5, 0)));
  EXPECT_EQ(back->NumTargetDescriptors(), 2);
  EXPECT_EQ(back->SourceElementFaces().Length(), 0);
  std::vector<int> quad(back->TargetElementFaces().begin(), back->TargetElementFaces().end());
  EXPECT_EQ(quad, (std::vector<int>{1002, 7, 16, gdy_FACE2}));
  int n = 0;
  ASSERT_NE(back->GetDots(n), nullptr);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(back->GetDots(n)[1], nullptr);
  EXPECT_EQ(back->SourceToTargetDirection(), nullptr);
  EXPECT_EQ(back->SourceFaces().Length(), 0);
  // The read feature regenerates like the one written.
  EXPECT_EQ(back->DotsUid(), f.DotsUid());
}

// A direction line in the record: read with the feature, never copied.
TEST_F(AttachmentLinesTest, TheCopyOfAReadFeatureHasNoDirectionLine) {
  gsl_Dot s(gsl_Point(0, 0, 0)), e(gsl_Point(1, 0, 0));
  gsl_StLine line(gsl_Point(1, 2, 3), gsl_Vector(0, 0, 1));
  prtF_AttachmentDots withLine(ftr_OWNER_ID, &part, &s, &e, &line, NUM_DOTS_ALONG_DIR, 1, 1, false, false, false);
  Stored dots = Decode(withLine);
  cls_Field* stored = dots.root->sections[0].Find("m_pDirection", 12);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->value.kind, cls_Value::Record);
  gsl_Dot* one[] = {D(1, 1, 1)};
  prtF_AttachmentLines f(ftr_OWNER_ID, &part, prt_TakeDots(one, 1), {}, {}, false, nullptr, nullptr, ALL_LAYERS, 0, 0.0,
                         PROJECT_BY_PROXIMITY, nullptr, nullptr);
  Stored lines = Decode(f);
  for (cls_Field& x : lines.root->sections[0].fields)
    if (x.key == "m_pSrcToTgtProjDir") x.value = std::move(stored->value);
  for (cls_StoredClass const& c : dots.classes)
    if (std::none_of(lines.classes.begin(), lines.classes.end(),
                     [&](cls_StoredClass const& k) { return k.typeId == c.typeId; }))
      lines.classes.push_back(c);
  std::unique_ptr<prtF_AttachmentLines> back = Read(lines);
  ASSERT_NE(back->SourceToTargetDirection(), nullptr);
  EXPECT_TRUE(back->SourceToTargetDirection()->Point().IsEqual(gsl_Point(1, 2, 3)));
  std::unique_ptr<prtF_AttachmentLines> copy = mem_OwnedAs<prtF_AttachmentLines>(back->Copy());
  EXPECT_EQ(copy->SourceToTargetDirection(), nullptr);
  EXPECT_NE(copy->DotsUid(), back->DotsUid());
  // Written again, the read feature keeps its line.
  std::unique_ptr<prtF_AttachmentLines> twice = Read(Decode(*back));
  ASSERT_NE(twice->SourceToTargetDirection(), nullptr);
}

TEST_F(AttachmentLinesTest, OlderVersionsRead) {
  AddBody(part, tst_Compound({Plate(3, 1, 0), Plate(3, 1, 5)}));
  std::vector<std::unique_ptr<brp_HitRecord>> keep;
  gsl_Dot start(gsl_Point(0, 0, 1)), end(gsl_Point(0, 0, 0));
  gsl_Dot* dots[] = {D(0.5, 0.5, 1), D(1.5, 0.5, 1)};
  prtF_AttachmentLines f(ftr_OWNER_ID, &part, prt_TakeDots(dots, 2), Picks(part, Squares(3, 1, 0), keep),
                         Picks(part, Squares(3, 1, 5), keep), true, nullptr, nullptr, NUM_LAYERS, 3, 1.5,
                         PROJECT_BY_DIRECTION, &start, &end);
  Stored v1129 = Decode(f);
  SetVersion(v1129, 1129);
  Keep(v1129.root->sections[0], {"_ok", "_space", "_dots"});
  std::unique_ptr<prtF_AttachmentLines> old = Read(v1129);
  int n = 0;
  old->GetDots(n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(old->NumSourceDescriptors(), 0);
  EXPECT_EQ(old->NumTargetDescriptors(), 0);
  EXPECT_EQ(old->SourceElementFaces().Length(), 0);
  EXPECT_EQ(old->TargetElementFaces().Length(), 0);
  EXPECT_EQ(old->SourceMethod(), PROJECT_BY_PROXIMITY);
  EXPECT_EQ(old->TargetLayers(), ALL_LAYERS);
  EXPECT_EQ(old->NumProjections(), 0);
  EXPECT_EQ(old->ProjectionDistance(), 0.0);
  EXPECT_FALSE(old->GetFlipDir());
  EXPECT_EQ(old->StartDot(), nullptr);
  EXPECT_EQ(old->SourceToTargetDirection(), nullptr);
  EXPECT_TRUE(Warnings().empty());

  // 1136: the source direction field, no flip.
  Stored v1136 = Decode(f);
  SetVersion(v1136, 1136);
  cls_Section& sec = v1136.root->sections[0];
  sec.fields.erase(std::remove_if(sec.fields.begin(), sec.fields.end(),
                                  [](cls_Field const& x) { return x.key == "m_FlipDir"; }),
                   sec.fields.end());
  sec.fields.emplace_back();
  sec.fields.back().key = "m_pSrcProjDirection";
  sec.fields.back().index = 7;
  sec.fields.back().value.kind = cls_Value::Null;
  std::unique_ptr<prtF_AttachmentLines> mid = Read(v1136);
  EXPECT_FALSE(mid->GetFlipDir());
  EXPECT_EQ(mid->SourceMethod(), PROJECT_BY_DIRECTION);
  EXPECT_EQ(mid->TargetLayers(), NUM_LAYERS);
  EXPECT_EQ(mid->NumProjections(), 3);
  EXPECT_EQ(mid->ProjectionDistance(), 1.5);
  EXPECT_EQ(mid->NumSourceDescriptors(), 3);
  ASSERT_NE(mid->StartDot(), nullptr);
  // It regenerates: down onto the lower plate, then up one layer.
  ftr_Feature* regenerated = mid.release();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(regenerated))) << ErrorText();
  EXPECT_EQ(Lines(*Model(part)).size(), 2u);
}
}  // namespace
