// Copies of sketch entities: every class a sketch kind makes for a geometry
// or dimension kind copies as itself, so a sketch copy (or a saved state's
// shared entity copied before an edit) keeps each entity's class.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "skc_Sketch.h"
#include "ske_Sketch.h"

namespace {

// Every kind of each enumeration, in declaration order.
constexpr skm_GeomKind kGeomKinds[] = {
    skm_GeomKind::Line,    skm_GeomKind::Arc,    skm_GeomKind::Circle,
    skm_GeomKind::Ellipse, skm_GeomKind::EllipticalArc, skm_GeomKind::Spline,
    skm_GeomKind::Nurbs,   skm_GeomKind::Spot,   skm_GeomKind::ConstructionLine,
    skm_GeomKind::ConstructionCircle, skm_GeomKind::Blend};
constexpr skm_DimKind kDimKinds[] = {
    skm_DimKind::Horizontal, skm_DimKind::Vertical, skm_DimKind::Oblique,
    skm_DimKind::Radial,     skm_DimKind::Diameter, skm_DimKind::Angular,
    skm_DimKind::Distance,   skm_DimKind::MajorRadius, skm_DimKind::MinorRadius};

// The clone is another object of the same class carrying the entity's values.
void ExpectCopiesAsItself(skm_Entity& made, std::string const& what) {
  SCOPED_TRACE(what);
  made.SetID(41);
  made.SetDrawType(2);
  std::unique_ptr<skm_Entity> copy = made.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &made);
  EXPECT_EQ(typeid(*copy), typeid(made));
  EXPECT_EQ(copy->DynTypeId(), made.DynTypeId());
  EXPECT_EQ(copy->GetID(), 41u);
  EXPECT_EQ(copy->GetDrawType(), 2);
}

struct SketchKind {
  char const* name;
  std::unique_ptr<skm_Sketch> (*make)();
};

SketchKind const kSketchKinds[] = {
    {"store", [] { return std::make_unique<skm_Sketch>(); }},
    {"constrained", []() -> std::unique_ptr<skm_Sketch> { return std::make_unique<skc_Sketch>(); }},
    {"standalone", []() -> std::unique_ptr<skm_Sketch> { return std::make_unique<ske_Sketch>(); }},
};

TEST(SketchEntityClone, EveryEntityClassOfEverySketchKindCopiesAsItself) {
  for (SketchKind const& k : kSketchKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<skm_Sketch> sketch = k.make();
    ExpectCopiesAsItself(*sketch->NewVertex(), "vertex");
    ExpectCopiesAsItself(*sketch->NewConstraint(), "constraint");
    for (skm_GeomKind g : kGeomKinds) {
      std::unique_ptr<skm_Geom> made = sketch->NewGeom(g);
      ASSERT_NE(made, nullptr);
      ExpectCopiesAsItself(*made, "geometry kind " + std::to_string(int(g)));
    }
    for (skm_DimKind d : kDimKinds) {
      std::unique_ptr<skm_Dim> made = sketch->NewDim(d);
      ASSERT_NE(made, nullptr);
      ExpectCopiesAsItself(*made, "dimension kind " + std::to_string(int(d)));
    }
  }
}

// A copied sketch holds entities of its own, of the classes of the original.
TEST(SketchEntityClone, ACopiedSketchKeepsEachEntityClassInObjectsOfItsOwn) {
  ske_Sketch sketch;
  skm_Geom* line = sketch.AddGeom(skm_GeomKind::Line, {gp_Pnt2d(0, 0), gp_Pnt2d(2, 0)}, 0, true);
  ASSERT_NE(line, nullptr);
  skm_Dim* dim = sketch.AddDim(skm_DimKind::Horizontal, {line->Vertices()[0], line->Vertices()[1]}, 2.0,
                               gp_Pnt2d(1, 1), false, false);
  ASSERT_NE(dim, nullptr);
  ske_Sketch copy(sketch);
  ASSERT_EQ(copy.Geoms().Count(), 1);
  skm_Geom const* copied = copy.FindGeom(line->GetID());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, line);
  EXPECT_EQ(typeid(*copied), typeid(*line));
  EXPECT_EQ(copied->Vertices(), line->Vertices());
  skm_Dim const* copiedDim = copy.FindDim(dim->GetID());
  ASSERT_NE(copiedDim, nullptr);
  EXPECT_NE(copiedDim, dim);
  EXPECT_EQ(typeid(*copiedDim), typeid(*dim));
  EXPECT_DOUBLE_EQ(copiedDim->GetValue(), 2.0);
  for (unsigned v : line->Vertices()) {
    skm_Vertex const* original = sketch.FindVertex(v);
    skm_Vertex const* mine = copy.FindVertex(v);
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, original);
    EXPECT_EQ(typeid(*mine), typeid(*original));
  }
}

}  // namespace
