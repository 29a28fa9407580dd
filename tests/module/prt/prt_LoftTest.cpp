// Lofted cuts and protrusions and their mapping curves: a square frustum
// by volume, cuts into a block and shells, the tangent vectors the loft
// hands on (tangent lines, section normals, none), mapping curves passed
// as points and checked against the sections with their messages, stored
// lofts whose lists are out of step ("Bad !!!"), copies sharing what they
// hold, the status flag following each regeneration, and the stored forms
// of the loft, the curve and the curve array.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cls_ClassMetadata.h"
#include "cls_TypeAdapter.h"
#include "geu_Persist.h"
#include "gml_SketchPersist.h"
#include "mem_OwnedAs.h"
#include "prtF_ModLoft.h"
#include "prt_BlockFixture.h"
#include "prt_Sketches.h"
#include "ske_Sketch.h"

namespace {
double const Frustum = 1750.0 / 3.0;  // 10 x 10 to a centred 5 x 5, 10 above

// A square of side 2 * half about the sketch's origin.
std::unique_ptr<ske_Sketch> SquareSketch(double half) {
  auto s = std::make_unique<ske_Sketch>();
  s->CreateRectangle(P(-half, -half), P(half, half));
  return s;
}

bool Same(gsl_Vector const& a, gsl_Vector const& b) {
  return std::fabs(a.x() - b.x()) < 1e-12 && std::fabs(a.y() - b.y()) < 1e-12 && std::fabs(a.z() - b.z()) < 1e-12;
}

// The sketch's vertex at (x, y), 0 for none.
unsigned VertexAt(gml_BaseSketch const& s, double x, double y) {
  return s.FindVertexAt(gp_Pnt2d(x, y));
}

// A plane of fixed values at height z (tilted about x by `tilt` radians),
// the sketch's y axis up.
gcu_Transform Placement(double z, double tilt = 0.0) {
  gsl_Vector normal(0, -std::sin(tilt), std::cos(tilt));
  return gcu_Transform(gsl_Plane(gsl_Point(0, 0, z), normal),
                       gsl_StLine(gsl_Point(0, 0, z), gsl_Vector(0, std::cos(tilt), std::sin(tilt))), gml_TOP);
}

// What the loft handed to the construction at its last regeneration.
struct Handed {
  std::vector<gsl_Vector> tangents;
  std::vector<double> factors;
  std::vector<std::vector<gsl_Point>> mappings;
  bool solid = false;
  int calls = 0;
};

class WatchedLoft : public prtF_ModLoft {
public:
  WatchedLoft(prtF_ModLoft&& base, std::shared_ptr<Handed> handed)
      : prtF_ModLoft(static_cast<prtF_ModLoft const&>(base)), handed_(std::move(handed)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<WatchedLoft>(*this); }

protected:
  std::unique_ptr<gml_ToolGeometry> BuildLoft(std::vector<TopoDS_Shape> const& sections,
                                              std::vector<gsl_Vector> const& tangents,
                                              std::vector<double> const& factors,
                                              std::vector<std::vector<gsl_Point>> const& mappings,
                                              bool solid) override {
    handed_->tangents = tangents;
    handed_->factors = factors;
    handed_->mappings = mappings;
    handed_->solid = solid;
    ++handed_->calls;
    return prtF_ModLoft::BuildLoft(sections, tangents, factors, mappings, solid);
  }

private:
  std::shared_ptr<Handed> handed_;
};

class LoftTest : public prt_PartFixture {
public:
  // A loft of the sections, each on its placement, with its tangency
  // tangency setting, tangent line (null for none) and factor.
  struct Section {
    gml_BaseSketch const* sketch;
    gcu_Transform placement;
    prtF_SectionTangencyEnm spec = prtF_SECTION_TANGENCY_NONE;
    gsl_StLine const* tangent = nullptr;
    double factor = 1.0;
  };
  std::unique_ptr<prtF_ModLoft> Make(int type, std::vector<Section> const& sections,
                                     std::vector<prtF_MappingCurve const*> const& curves = {}) {
    std::vector<gml_BaseSketch const*> sketches;
    std::vector<gcu_Transform const*> placements;
    std::vector<prtF_SectionTangencyEnm> specs;
    std::vector<gsl_StLine const*> tangents;
    std::vector<double> factors;
    for (Section const& s : sections) {
      sketches.push_back(s.sketch);
      placements.push_back(&s.placement);
      specs.push_back(s.spec);
      tangents.push_back(s.tangent);
      factors.push_back(s.factor);
    }
    return std::make_unique<prtF_ModLoft>(ftr_OWNER_ID, &part, type, sketches.data(), placements.data(),
                                          specs.data(), tangents.data(), factors.data(), curves.data(),
                                          unsigned(sections.size()), unsigned(curves.size()));
  }
  std::unique_ptr<WatchedLoft> Watched(int type, std::vector<Section> const& sections,
                                       std::vector<prtF_MappingCurve const*> const& curves = {}) {
    return std::make_unique<WatchedLoft>(std::move(*Make(type, sections, curves)), handed);
  }
  std::shared_ptr<Handed> handed = std::make_shared<Handed>();
  std::unique_ptr<ske_Sketch> big = SquareSketch(5), small = SquareSketch(2.5);
};

// ---- identity -----------------------------------------------------------------------------

TEST_F(LoftTest, TypeIdentifiersAndRegistration) {
  EXPECT_EQ(prtF_ModLoft::TypeId(), 39780386u);
  EXPECT_EQ(prtF_MappingCurve::TypeId(), 39780387u);
  EXPECT_EQ(prtF_MappingCurveArray::TypeId(), 39780388u);
  ExpectRegistered({prtF_ModLoft::TypeId()}, prtF_Feature::TypeId());
  ExpectRegistered({prtF_MappingCurve::TypeId(), prtF_MappingCurveArray::TypeId()}, cls_NoParent);
  for (int type : {70, 71, 72, 73}) {
    SCOPED_TRACE(type);
    auto f = Make(type, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
    EXPECT_EQ(f->GetFeatureType(), type);
    EXPECT_TRUE(f->IsOk());
    EXPECT_EQ(std::string(f->GetSpecDescription().Text()), "Loft");
    EXPECT_FALSE(f->GetName().IsEmpty());
    EXPECT_EQ(f->SectionCount(), 2u);
    EXPECT_EQ(f->GetSketchIds().Length(), 2);
    EXPECT_EQ(f->GetModellingSpace(), bdo_THREE_D);
    std::ostringstream out;
    f->Print(out);
    EXPECT_EQ(out.str(), "Loft feature" + std::to_string(f->GetId()) + "\n");
  }
}

// ---- building -------------------------------------------------------------------------------

TEST_F(LoftTest, SquareFrustumShellAndCut) {
  auto solid = Watched(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
  prtF_ModLoft* kept = solid.get();
  ASSERT_TRUE(Add(solid.release())) << ErrorText();
  EXPECT_TRUE(kept->IsOk());
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
  EXPECT_TRUE(handed->solid);
  EXPECT_TRUE(handed->mappings.empty());  // no curves, no point arrays
  ASSERT_EQ(handed->tangents.size(), 2u);
  for (gsl_Vector const& t : handed->tangents) EXPECT_TRUE(t.IsZero());
  EXPECT_EQ(handed->factors, (std::vector<double>{1.0, 1.0}));

  // A cut loft through the frustum's middle removes material.
  auto cut = Make(72, {{big.get(), Placement(2)}, {big.get(), Placement(4)}});
  State before = PartState();
  ASSERT_TRUE(Add(cut.release())) << ErrorText();
  EXPECT_LT(Volume(), before.volume - 1.0);
  EXPECT_GT(Volume(), 0.0);
}

TEST_F(LoftTest, ShellLoftIsAShell) {
  auto shell = Watched(73, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
  ASSERT_TRUE(Add(shell.release())) << ErrorText();
  EXPECT_FALSE(handed->solid);
  EXPECT_EQ(Model()->NumberOfCells(), 0);
  EXPECT_EQ(Model()->NumberOfFaces(), 4);
  EXPECT_NEAR(Volume(), 0.0, 1e-12);
}

// Tangent lines give their direction; without one, tangency setting 1 gives
// the section's normal in the part and 0 the zero vector.
TEST_F(LoftTest, TangentVectorsOfTheSections) {
  gsl_StLine lean(gsl_Point(0, 0, 0), gsl_Vector(0.3, 0, 1));
  double tilt = 0.2;
  auto f = Watched(71, {{big.get(), Placement(0), prtF_SECTION_TANGENCY_NONE, &lean, 2.0},
                        {small.get(), Placement(10), prtF_SECTION_TANGENCY_NONE},
                        {big.get(), Placement(20, tilt), prtF_SECTION_TANGENCY_NORMAL, nullptr, 0.5}});
  prtF_ModLoft* kept = f.get();
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  ASSERT_EQ(handed->tangents.size(), 3u);
  EXPECT_TRUE(Same(handed->tangents[0], gsl_Vector(0.3, 0, 1)));
  EXPECT_TRUE(handed->tangents[1].IsZero());
  EXPECT_NEAR(handed->tangents[2].x(), 0.0, 1e-12);
  EXPECT_NEAR(handed->tangents[2].y(), -std::sin(tilt), 1e-12);
  EXPECT_NEAR(handed->tangents[2].z(), std::cos(tilt), 1e-12);
  EXPECT_EQ(handed->factors, (std::vector<double>{2.0, 1.0, 0.5}));
  EXPECT_EQ(kept->TangentVectors().size(), 3u);
  EXPECT_GT(Volume(), 0.0);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
}

// ---- mapping curves ---------------------------------------------------------------------------

TEST_F(LoftTest, MappingCurvesArePassedAsPartPoints) {
  unsigned a = VertexAt(*big, -5, -5), b = VertexAt(*small, -2.5, -2.5);
  ASSERT_TRUE(a && b);
  prtF_MappingCurve curve({a, b}, {small->GetID(), big->GetID()});
  auto f = Watched(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}}, {&curve});
  prtF_ModLoft* kept = f.get();
  ASSERT_TRUE(Add(f.release())) << ErrorText();
  ASSERT_EQ(handed->mappings.size(), 1u);
  ASSERT_EQ(handed->mappings[0].size(), 2u);
  EXPECT_TRUE(handed->mappings[0][0].IsEqual(gsl_Point(-5, -5, 0)));
  EXPECT_TRUE(handed->mappings[0][1].IsEqual(gsl_Point(-2.5, -2.5, 10)));
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
  // The loft's curve now lists its sketches in the loft's order; the
  // curve given stays as it was.
  prtF_MappingCurve const* held = kept->MappingCurves().Get(0);
  EXPECT_EQ(held->SketchIds(), (cow_List<unsigned>{big->GetID(), small->GetID()}));
  EXPECT_EQ(curve.SketchIds(), (cow_List<unsigned>{small->GetID(), big->GetID()}));
}

TEST_F(LoftTest, MappingCurveChecksAgainstTheSections) {
  auto third = SquareSketch(1), fourth = SquareSketch(0.5);
  unsigned S1 = big->GetID(), S2 = small->GetID(), S3 = third->GetID();
  unsigned a = VertexAt(*big, 5, 5), b = VertexAt(*small, 2.5, 2.5), c = VertexAt(*third, 1, 1);
  std::vector<gml_BaseSketch const*> two = {big.get(), small.get()};
  std::vector<gml_BaseSketch const*> four = {big.get(), small.get(), third.get(), fourth.get()};
  struct Case {
    char const* name;
    cow_List<unsigned> vertices, sketches;
    std::vector<gml_BaseSketch const*> sections;
    char const* message;
  } const cases[] = {
      {"a sketch named twice", {a, b, c}, {S1, S1, S2}, two, "Mapping curve must have vertices, one from each sketch"},
      {"no vertices", {}, {S1, S2}, two, "Mapping curve must have vertices, one from each sketch"},
      {"no sketches", {a, b}, {}, two, "Mapping curve must have vertices, one from each sketch"},
      {"three on four sections", {a, b, c}, {S1, S2, S3}, four, "Mapping curve doesnot belong to loft feature"},
      {"a sketch not of the loft", {a, c}, {S1, S3}, two, "Sketches do not match"},
      {"a vertex the sketch has not", {a, 999999u}, {S1, S2}, two,
       "Cannot find equivalent vertex in mapping urve regenerate"},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.name);
    prtF_MappingCurve curve(k.vertices, k.sketches);
    cax_ClearError();
    EXPECT_FALSE(curve.Regenerate(k.sections));
    EXPECT_EQ(ErrorText(), k.message);
    EXPECT_EQ(curve.PointCount(), 0);
    std::vector<gsl_Point> points{gsl_Point()};
    cax_ClearError();
    EXPECT_FALSE(curve.GetPoints(points));
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(ErrorText(), " Bad Mapping Curve");
  }
  prtF_MappingCurve twice({a, b, c}, {S1, S1, S2});
  EXPECT_EQ(twice.SketchIds(), (cow_List<unsigned>{S1, S2}));
  EXPECT_EQ(twice.VertexIds(), (cow_List<unsigned>{a, b, c}));
  // Sketches [S2, S1] on sections S1, S2: the sketch ids follow the loft,
  // the vertex ids keep their order, the points are placed.
  big->SetTransform(Placement(0).GetTransform());
  small->SetTransform(Placement(10).GetTransform());
  prtF_MappingCurve turned({a, b}, {S2, S1});
  ASSERT_TRUE(turned.Regenerate(two));
  EXPECT_EQ(turned.SketchIds(), (cow_List<unsigned>{S1, S2}));
  EXPECT_EQ(turned.VertexIds(), (cow_List<unsigned>{a, b}));
  std::vector<gsl_Point> points;
  ASSERT_TRUE(turned.GetPoints(points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(points[0].IsEqual(gsl_Point(5, 5, 0)));
  EXPECT_TRUE(points[1].IsEqual(gsl_Point(2.5, 2.5, 10)));
  // A failed regeneration leaves the curve without points.
  EXPECT_FALSE(turned.Regenerate(four));
  EXPECT_EQ(turned.PointCount(), 0);
}

TEST_F(LoftTest, MappingCurveCopiesOwnTheirPoints) {
  unsigned a = VertexAt(*big, 5, 5), b = VertexAt(*small, 2.5, 2.5);
  prtF_MappingCurve source({a, b}, {big->GetID(), small->GetID()});
  small->SetTransform(Placement(10).GetTransform());
  ASSERT_TRUE(source.Regenerate({big.get(), small.get()}));
  prtF_MappingCurve copy(source);
  EXPECT_FALSE(copy.Uid() == source.Uid());
  ASSERT_EQ(copy.PointCount(), 2);
  EXPECT_NE(copy.Points().data(), source.Points().data());
  EXPECT_TRUE(copy.Points()[1].IsEqual(source.Points()[1]));
  // Emptying the copy leaves the source's points.
  EXPECT_FALSE(copy.Regenerate({big.get()}));
  EXPECT_EQ(copy.PointCount(), 0);
  EXPECT_EQ(source.PointCount(), 2);
  // Assignment keeps the target's identifier; to itself it does nothing.
  prtF_MappingCurve target;
  cls_Uid targetUid = target.Uid();
  target = source;
  EXPECT_TRUE(target.Uid() == targetUid);
  EXPECT_EQ(target.VertexIds(), source.VertexIds());
  EXPECT_EQ(target.PointCount(), 2);
  prtF_MappingCurve& same = target;
  target = same;
  EXPECT_EQ(target.PointCount(), 2);
}

// ---- failures and the status flag ----------------------------------------------------------------

TEST_F(LoftTest, FailuresLeaveThePartAndFollowTheStatus) {
  AddSmallBlock();
  State before = PartState();
  unsigned a = VertexAt(*big, 5, 5);
  prtF_MappingCurve lost({a, 999999u}, {big->GetID(), small->GetID()});
  gcu_Transform upright(gsl_Plane(gsl_Point(0, 0, 10), gsl_Vector(0, 0, 1)),
                        gsl_StLine(gsl_Point(0, 0, 10), gsl_Vector(0, 0, 1)));
  auto line = std::make_unique<ske_Sketch>();
  line->CreateLine(P(0, 0), P(1, 0));
  struct Case {
    char const* name;
    std::function<std::unique_ptr<prtF_ModLoft>()> make;
    char const* message;
  } const cases[] = {
      {"mapping vertex gone",
       [&] { return Make(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}}, {&lost}); },
       "Cannot find equivalent vertex in mapping urve regenerate"},
      {"up line along the normal",
       [&] { return Make(71, {{big.get(), Placement(0)}, {small.get(), upright}}); }, "Placement regeneration failed"},
      {"section not closed", [&] { return Make(71, {{big.get(), Placement(0)}, {line.get(), Placement(10)}}); },
       "Can't  build section in Loft"},
      {"one section", [&] { return Make(71, {{big.get(), Placement(0)}}); }, "A loft needs two sections or more"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<prtF_ModLoft> f = c.make();
    EXPECT_TRUE(f->IsOk());
    cax_ClearError();
    EXPECT_FALSE(f->Regenerate(list));
    EXPECT_EQ(ErrorText(), c.message);
    EXPECT_FALSE(f->IsOk());
    ExpectUnchanged(before);
  }
  // The flag follows the last result: a loft that failed and then builds
  // is OK again.
  auto f = Make(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}}, {&lost});
  EXPECT_FALSE(f->Regenerate(list));
  EXPECT_FALSE(f->IsOk());
  auto good = Make(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
  EXPECT_TRUE(good->Regenerate(list));
  EXPECT_TRUE(good->IsOk());
}

// A Boolean that fails reports its own text whatever the kernel holds.
TEST_F(LoftTest, FailedBooleanReportsItsMessage) {
  // A cut loft on an empty part has nothing to cut.
  auto cut = Make(72, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
  cax_ClearError();
  EXPECT_FALSE(cut->Regenerate(list));
  EXPECT_EQ(ErrorText(), "Can't perform the boolean");
  EXPECT_FALSE(cut->IsOk());
}

// ---- copies and stored forms ------------------------------------------------------------------

TEST_F(LoftTest, CopiesShareWhatTheyHoldUntilTheyChangeIt) {
  gsl_StLine lean(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  unsigned a = VertexAt(*big, 5, 5), b = VertexAt(*small, 2.5, 2.5);
  prtF_MappingCurve curve({a, b}, {big->GetID(), small->GetID()});
  auto f = Make(71, {{big.get(), Placement(0), prtF_SECTION_TANGENCY_NONE, &lean}, {small.get(), Placement(10)}},
                {&curve});
  std::unique_ptr<prtF_ModLoft> copy = mem_OwnedAs<prtF_ModLoft>(f->Copy());
  EXPECT_EQ(copy->Placements()[0].get(), f->Placements()[0].get());
  EXPECT_EQ(copy->Tangents()[0].get(), f->Tangents()[0].get());
  EXPECT_EQ(copy->MappingCurves().Get(0), f->MappingCurves().Get(0));
  EXPECT_EQ(copy->Sketches()[1].get(), f->Sketches()[1].get());
  EXPECT_EQ(copy->Tangents()[1], nullptr);
  // The original goes; the copy still holds all it needs.
  f.reset();
  ASSERT_TRUE(copy->Regenerate(list)) << ErrorText();
  EXPECT_GT(Volume(), 0.0);
}

TEST_F(LoftTest, StoredLoftRoundTrips) {
  gsl_StLine lean(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  unsigned a = VertexAt(*big, 5, 5), b = VertexAt(*small, 2.5, 2.5);
  prtF_MappingCurve curve({a, b}, {big->GetID(), small->GetID()});
  auto f = Make(72, {{big.get(), Placement(0), prtF_SECTION_TANGENCY_NONE, &lean, 3.0},
                     {small.get(), Placement(10), prtF_SECTION_TANGENCY_NORMAL, nullptr, 0.25}},
                {&curve, nullptr});
  std::unique_ptr<prtF_ModLoft> back = tst_RoundTrip(*f);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetFeatureType(), 72);
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->SectionCount(), 2u);
  EXPECT_EQ(back->GetModellingSpace(), bdo_THREE_D);
  ASSERT_EQ(back->Sketches().size(), 2u);
  EXPECT_EQ(back->Sketches()[0]->GetID(), big->GetID());
  EXPECT_EQ(back->Sketches()[1]->GetID(), small->GetID());
  ASSERT_EQ(back->Placements().size(), 2u);
  EXPECT_EQ(back->Placements()[1]->GetTransformMatrix(), f->Placements()[1]->GetTransformMatrix());
  ASSERT_EQ(back->Tangents().size(), 2u);
  ASSERT_TRUE(back->Tangents()[0]);
  EXPECT_TRUE(Same(back->Tangents()[0]->Direction(), gsl_Vector(0, 0, 1)));
  EXPECT_EQ(back->Tangents()[1], nullptr);
  EXPECT_EQ(back->TangentFactors(), (cow_List<double>{3.0, 0.25}));
  EXPECT_EQ(back->TangencySpecs(), (cow_List<int>{0, 1}));
  ASSERT_EQ(back->MappingCurves().Count(), 2);
  ASSERT_NE(back->MappingCurves().Get(0), nullptr);
  EXPECT_EQ(back->MappingCurves().Get(0)->VertexIds(), (cow_List<unsigned>{a, b}));
  EXPECT_EQ(back->MappingCurves().Get(1), nullptr);
  // The read loft builds as the written one would (a solid protrusion of it).
  auto solid = Make(71, {{back->Sketches()[0].get(), *back->Placements()[0]},
                         {back->Sketches()[1].get(), *back->Placements()[1]}});
  ASSERT_TRUE(Add(solid.release())) << ErrorText();
  EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
}

// Stored lofts whose per-section lists are out of step with the sketches:
// every one fails with "Bad !!!" and reads nothing past a list's end.
TEST_F(LoftTest, StoredListsOutOfStepFail) {
  auto f = Make(71, {{big.get(), Placement(0)}, {small.get(), Placement(10)}});
  struct Case {
    char const* name;
    int placements, tangents, factors, specs;
  } const cases[] = {
      {"one placement", 1, 2, 2, 2}, {"three placements", 3, 2, 2, 2}, {"one tangent", 2, 1, 2, 2},
      {"no factors", 2, 2, 0, 2},    {"one tangency setting", 2, 2, 2, 1}, {"in step (last)", 2, 2, 2, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    cls_Writer w;
    cls_WriteVisitor root = w.Root();
    ASSERT_TRUE(root.StartWrite(prtF_ModLoft::TypeId(), cls_Uid()));
    f->prtF_Feature::DBWrite(cls_WriteVisitor(root, prtF_Feature::TypeId()));
    auto writeList = [&](char const* name, int index, int count, std::function<void(cls_ListWriter&)> one) {
      cls_WriteVisitor field(root, cls_FieldHandle(name, index));
      field.StartWrite(cls_ListTypeId, cls_Uid());
      field.CheckCollectionType(cls_CollObjectList);
      cls_ListWriter lw = field.GetListWriter();
      for (int i = 0; i < count; ++i) one(lw);
    };
    int k = 0;
    writeList("sketches", 0, 2, [&](cls_ListWriter& lw) {
      cls_WriteRequestListObj r(lw);
      gml_SketchPersist::Write(*f->Sketches()[std::size_t(k++ % 2)], cls_WriteVisitor(r));
    });
    int m = 0;
    writeList("placements", 1, c.placements, [&](cls_ListWriter& lw) {
      cls_WriteRequestListObj r(lw);
      f->Placements()[std::size_t(m++ % 2)]->DBWrite(cls_WriteVisitor(r));
    });
    writeList("tangents", 3, c.tangents, [&](cls_ListWriter& lw) { lw.WriteNull(gsl_StLine::TypeId()); });
    cow_List<double> factors;
    for (int i = 0; i < c.factors; ++i) factors.Append(1.0);
    cls_xp1DArrayListDouble(factors).DBWrite(cls_WriteVisitor(root, cls_FieldHandle("tanfactors", 4)));
    cow_List<int> specs;
    for (int i = 0; i < c.specs; ++i) specs.Append(0);
    cls_xp1DArrayListInt(specs).DBWrite(cls_WriteVisitor(root, cls_FieldHandle("tanspecs", 5)));
    root.WriteBool(cls_FieldHandle("_ok", 6), true);
    root.WriteString(cls_FieldHandle("_space", 7), cow_String("THREE_D"));
    cls_Reader reader(w.Bytes());
    std::unique_ptr<prtF_ModLoft> stored(reader.ReadRoot<prtF_ModLoft>(prtF_ModLoft::TypeId()));
    ASSERT_TRUE(stored);
    cax_ClearError();
    if (c.placements == 2 && c.tangents == 2 && c.factors == 2 && c.specs == 2) {
      EXPECT_TRUE(Add(stored.release())) << ErrorText();
      EXPECT_NEAR(Volume(), Frustum, Frustum * 1e-6);
      continue;
    }
    EXPECT_FALSE(stored->Regenerate(list));
    EXPECT_EQ(ErrorText(), "Bad !!!");
    EXPECT_FALSE(stored->IsOk());
  }
}

TEST_F(LoftTest, StoredCurvesAndTheirArray) {
  unsigned a = VertexAt(*big, 5, 5), b = VertexAt(*small, 2.5, 2.5);
  small->SetTransform(Placement(10).GetTransform());
  prtF_MappingCurve placed({a, b}, {big->GetID(), small->GetID()});
  ASSERT_TRUE(placed.Regenerate({big.get(), small.get()}));
  prtF_MappingCurve bare({b, a}, {small->GetID(), big->GetID()});
  for (prtF_MappingCurve const* c : {&placed, &bare}) {
    std::unique_ptr<prtF_MappingCurve> back = tst_RoundTrip(*c);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Uid() == c->Uid());
    EXPECT_EQ(back->VertexIds(), c->VertexIds());
    EXPECT_EQ(back->SketchIds(), c->SketchIds());
    ASSERT_EQ(back->PointCount(), c->PointCount());
    for (int i = 0; i < c->PointCount(); ++i) EXPECT_TRUE(back->Points()[std::size_t(i)].IsEqual(c->Points()[std::size_t(i)]));
  }
  // The stored point list keeps its identity from one write to the next.
  cls_Uid first = (tst_RoundTrip(placed), placed.PointListUid());
  tst_RoundTrip(placed);
  EXPECT_TRUE(placed.PointListUid() == first);
  // A null entry reads back as null at its place.
  prtF_MappingCurveArray array;
  array.Add(std::make_shared<prtF_MappingCurve>(placed));
  array.Add(nullptr);
  array.Add(std::make_shared<prtF_MappingCurve>(bare));
  std::unique_ptr<prtF_MappingCurveArray> back = tst_RoundTrip(array);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Count(), 3);
  EXPECT_EQ(back->GrowthRatio(), 2.0);
  ASSERT_NE(back->Get(0), nullptr);
  EXPECT_EQ(back->Get(0)->PointCount(), 2);
  EXPECT_EQ(back->Get(1), nullptr);
  ASSERT_NE(back->Get(2), nullptr);
  EXPECT_EQ(back->Get(2)->VertexIds(), (cow_List<unsigned>{b, a}));
  // The array leaves its identities in its owner's slots.
  cls_Uid own, elements;
  { prtF_MappingCurveArray held(&own, &elements); }
  prtF_MappingCurveArray again(&own, &elements);
  EXPECT_TRUE(again.Uid() == own);
  EXPECT_TRUE(again.ElementsUid() == elements);
}
}  // namespace
