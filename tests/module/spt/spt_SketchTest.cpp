// The sketch partitions on real geometry: circles and squares sketched
// through the sketch engine, laid on a face or a plane of a block, cut the
// faces they reach (by method) and the cells; their failures answer false
// and not OK; they round-trip through the stored format.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>

#include "cls_ClassMetadata.h"
#include "gmu_Plane.h"
#include "skc_Factories.h"
#include "sptF_SketchPartitions.h"
#include "spt_Fixture.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// A sketch of circles of radius r at the given centres, placed with its
// origin at `origin` and its normal along +z.
std::unique_ptr<skc_Sketch> Circles(std::vector<std::pair<double, double>> const& centres, double r,
                                    gsl_Point const& origin) {
  auto s = std::make_unique<skc_Sketch>();
  for (auto const& c : centres) skc_GeomFactory(s.get()).CreateCircle(P(c.first, c.second), P(c.first + r, c.second));
  gp_Trsf t;
  t.SetTranslation(gp_Vec(origin.X(), origin.Y(), origin.Z()));
  s->SetTransform(t);
  return s;
}

std::unique_ptr<skc_Sketch> Circle(double r, gsl_Point const& origin) { return Circles({{0, 0}}, r, origin); }

template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> const& bytes) {
  cls_Reader r(bytes);
  return std::unique_ptr<T>(r.ReadRoot<T>(T::TypeId()));
}

double Area(gml_FaceGI const* f) { return f->Area(); }

class sptSketch : public spt_Fixture {
public:
  int Faces() const { return Model()->NumberOfFaces(); }
  // The number of faces whose centroid lies at height z.
  int FacesAtHeight(double z) const {
    int n = 0;
    for (int i = 1; i <= Model()->NumberOfFaces(); ++i)
      if (std::fabs(Model()->GetFace(i)->Centroid().Z() - z) < 1e-7) ++n;
    return n;
  }
  cow_List<gml_BaseIGC<gml_FaceGI>> TopAndBottom() const {
    return Picks({FaceAt(0.5, 0.5, 3), FaceAt(0.5, 0.5, 0)});
  }
  // A plane above the block at z, its normal up (away from the block).
  gsl_Plane Above(double z) const { return gsl_Plane(gsl_Point(0.5, 1, z), gsl_Vector(0, 0, 1)); }
  sptF_FaceSketch* Made() { return dynamic_cast<sptF_FaceSketch*>(list.Get(LastId())); }
};

TEST_F(sptSketch, ACircleOnTheTopFaceSplitsItIntoADiskAndTheRest) {
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, Picks({FaceAt(0.5, 1, 3)}), nullptr, gml_RIGHT, sketch.get())));
  EXPECT_EQ(Faces(), 7);
  gml_FaceGI const* disk = FaceAt(0.5, 1, 3);
  ASSERT_NE(disk, nullptr);
  EXPECT_NEAR(Area(disk), M_PI * 0.09, 1e-6);
  EXPECT_NEAR(Area(FaceAt(0.05, 0.05, 3)), 2.0 - M_PI * 0.09, 1e-6);
  sptF_FaceSketch const* f = Made();
  EXPECT_EQ(f->GetMethod(), sptF_FaceSketch::PLANAR_TARGET_FACE);
  EXPECT_EQ(f->GetFeatureType(), 45);
  EXPECT_EQ(f->GetSpecDescription(), cow_String("Partition face: Sketch"));
  EXPECT_EQ(f->GetDescription(), cow_String("Partition face"));
  EXPECT_TRUE(f->IsSketchPlacementConstrained());
  EXPECT_EQ(f->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  // The plane is the top face's, through the sketch's origin.
  auto const* plane = dynamic_cast<gmu_Plane const*>(f->SketchPlane().ConstGet());
  ASSERT_NE(plane, nullptr);
  EXPECT_FALSE(plane->Flipped());
  EXPECT_LT(plane->PointOn().Distance(gsl_Point(0.5, 1, 3)), 1e-9);
  // Replayed from its definition it splits the same.
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Faces(), 7);
}

TEST_F(sptSketch, ASketchFacingAwayFromTheFaceFlipsThePlaneAndStillSplits) {
  // The bottom face's normal points down; the sketch's up.
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 0));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, Picks({FaceAt(0.5, 1, 0)}), nullptr, gml_TOP, sketch.get())));
  auto const* plane = dynamic_cast<gmu_Plane const*>(Made()->SketchPlane().ConstGet());
  ASSERT_NE(plane, nullptr);
  EXPECT_TRUE(plane->Flipped());
  EXPECT_NEAR(plane->Direction().Normalized().z(), 1.0, 1e-12);
  EXPECT_EQ(FacesAtHeight(0), 2);
  EXPECT_EQ(Made()->GetOrientation(), gml_TOP);
}

// Square sheets 0..1 x 0..1 at heights: the sketch lies on the first; the
// box's diagonal is sqrt(2 + 0.1^2), a thirtieth of it about 0.0473.
class sptSketchSheets : public sptSketch {
public:
  static constexpr double heights[5] = {0.0, 0.03, -0.03, 0.05, -0.05};
  TopoDS_Shape Body() const override {
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (double z : heights) b.Add(c, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape());
    return c;
  }
};
constexpr double sptSketchSheets::heights[5];

TEST_F(sptSketchSheets, OnTheTargetFaceTheSweepReachesAThirtiethOfTheSizeToBothSides) {
  cow_List<gml_BaseIGC<gml_FaceGI>> picks;
  for (double z : heights) picks.Append(Pick(FaceAt(0.9, 0.9, z)));
  auto sketch = Circle(0.2, gsl_Point(0.5, 0.5, 0));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, picks, nullptr, gml_RIGHT, sketch.get())));
  struct Row {
    double z;
    int faces;
  } const rows[] = {{0.0, 2}, {0.03, 2}, {-0.03, 2}, {0.05, 1}, {-0.05, 1}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.z);
    int n = 0;
    for (int i = 1; i <= Model()->NumberOfFaces(); ++i)
      if (std::fabs(Model()->GetFace(i)->BBox().High().Z() - r.z) < 1e-9) ++n;
    EXPECT_EQ(n, r.faces);
  }
}

TEST_F(sptSketch, ThroughAllFromAPlaneAboveSplitsTopAndBottom) {
  gsl_Plane above = Above(3.2);
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, sketch.get(), 0.0)));
  EXPECT_EQ(FacesAtHeight(3), 2);
  EXPECT_EQ(FacesAtHeight(0), 2);
  EXPECT_EQ(Made()->GetMethod(), sptF_FaceSketch::EXTRUDE_THROUGH_ALL);
}

TEST_F(sptSketch, ADistanceOfZeroOrLessMeansThroughAllWithoutAParameter) {
  gsl_Plane above = Above(3.2);
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  struct Row {
    char const* name;
    double distance;
    sptF_FaceSketch::FaceSketchType method;
  } const rows[] = {{"positive", 0.5, sptF_FaceSketch::EXTRUDE_BY_DISTANCE},
                    {"zero", 0.0, sptF_FaceSketch::EXTRUDE_THROUGH_ALL},
                    {"negative", -1.0, sptF_FaceSketch::EXTRUDE_THROUGH_ALL}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    sptF_FaceSketch f(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, sketch.get(), r.distance);
    EXPECT_EQ(f.GetMethod(), r.method);
    EXPECT_EQ(f.ExtrudeDistance(), r.distance);
    ftr_Param const* p = f.GetParamByName("distance");
    EXPECT_EQ(p != nullptr, r.method == sptF_FaceSketch::EXTRUDE_BY_DISTANCE);
    if (p) {
      EXPECT_EQ(p->value, r.distance);
    }
  }
}

TEST_F(sptSketch, ByDistanceFollowsEditsOfTheDistanceAndFailsBelowTheResolution) {
  gsl_Plane above = Above(3.2);
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, sketch.get(), 0.5)));
  int id = LastId();
  EXPECT_EQ(FacesAtHeight(3), 2);
  EXPECT_EQ(FacesAtHeight(0), 1);
  struct Row {
    char const* name;
    double distance;
    bool ok;
    int top, bottom;
  } const rows[] = {{"through the block", 3.5, true, 2, 2},
                    {"above the block", 0.1, false, 1, 1},
                    {"below the resolution", 1e-7, false, 1, 1},
                    {"the top again", 0.5, true, 2, 1}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(list.Get(id)->SetParamValue("distance", r.distance));
    EXPECT_EQ(list.Regenerate(), r.ok);
    EXPECT_EQ(list.ConstGet(id)->IsOk(), r.ok);
    EXPECT_EQ(FacesAtHeight(3), r.top);
    EXPECT_EQ(FacesAtHeight(0), r.bottom);
  }
}

TEST_F(sptSketch, ToAReferencePointSweepsAsFarAsThePointLiesBelowThePlane) {
  gsl_Plane above = Above(3.2);
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  struct Row {
    char const* name;
    double z;
    bool made;
    int bottom;
  } const rows[] = {{"below the block", -0.5, true, 2},
                    {"in the block", 1.0, true, 1},
                    {"on the plane (d = 0)", 3.2, false, 1},
                    {"on the normal's side (d < 0)", 4.0, false, 1}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    gsl_Dot point(gsl_Point(0.5, 1, r.z));
    int before = list.Count();
    EXPECT_EQ(list.RegenerateFeatureAndAppend(std::make_unique<sptF_FaceSketch>(&list, TopAndBottom(), &above, nullptr,
                                                                                gml_RIGHT, sketch.get(), &point)),
              r.made);
    EXPECT_EQ(FacesAtHeight(0), r.bottom);
    if (r.made) {
      EXPECT_EQ(Made()->GetMethod(), sptF_FaceSketch::EXTRUDE_TO_REFERENCE_PT);
      ASSERT_TRUE(list.Delete(LastId()));
    }
    EXPECT_EQ(list.Count(), before);
  }
}

TEST_F(sptSketch, ASketchWithoutProfilesFailsAndSeveralProfilesCutAsOneTool) {
  gsl_Plane above = Above(3.2);
  auto empty = std::make_unique<skc_Sketch>();
  sptF_FaceSketch none(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, empty.get(), 0.0);
  EXPECT_FALSE(none.Regenerate(list));
  EXPECT_FALSE(none.IsOk());
  EXPECT_EQ(Faces(), 6);

  auto three = Circles({{0, -0.6}, {0, 0}, {0, 0.6}}, 0.2, gsl_Point(0.5, 1, 3.2));
  std::unique_ptr<gml_ToolGeometry> tool = sptF_SweptProfiles(*three, gsl_Vector(), gsl_Vector(0, 0, -4));
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->IsEmpty());
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, three.get(), 0.0)));
  EXPECT_EQ(FacesAtHeight(3), 4);
  EXPECT_EQ(FacesAtHeight(0), 4);
}

TEST_F(sptSketch, AnEmptyListOfFacesOnTheTargetFaceThrows) {
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3));
  EXPECT_ANY_THROW(sptF_FaceSketch(&list, cow_List<gml_BaseIGC<gml_FaceGI>>(), nullptr, gml_RIGHT, sketch.get()));
}

TEST_F(sptSketch, ACopyKeepsThePlacementsKindAndItsOwnSketch) {
  gsl_Plane above = Above(3.2);
  auto constrained = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  sptF_FaceSketch f(&list, TopAndBottom(), &above, nullptr, gml_RIGHT, constrained.get(), 0.0);
  std::unique_ptr<ftr_Feature> copy(f.Copy());
  auto const& c = dynamic_cast<sptF_FaceSketch const&>(*copy);
  EXPECT_EQ(c.GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  EXPECT_EQ(c.GetPlacement().GetSketchId(), constrained->GetID());
  ASSERT_NE(c.ConstGetSketch(0), nullptr);
  EXPECT_NE(c.ConstGetSketch(0), f.ConstGetSketch(0));
  EXPECT_EQ(c.ConstGetSketch(0)->GetID(), constrained->GetID());
  EXPECT_EQ(c.GetSketchIds().Length(), 1);
}

TEST_F(sptSketch, ThroughAllIsStoredByItsTextWithANullReferencePointAndReadsBack) {
  gsl_Plane above = Above(3.2);
  auto sketch = Circle(0.3, gsl_Point(0.5, 1, 3.2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_FaceSketch>(&list, TopAndBottom(), &above, nullptr, gml_LEFT, sketch.get(), -2.0)));
  std::vector<uint8_t> bytes = spt_Write(*Made());
  cls_Reader raw(bytes);
  EXPECT_EQ(raw.Root().ReadString(cls_FieldHandle("_method", 1)), cow_String("EXTRUDE_THROUGH_ALL"));
  EXPECT_TRUE(raw.Root().IsNullObject(cls_FieldHandle("_ref_pt", 4)));
  EXPECT_EQ(raw.Root().ReadDouble(cls_FieldHandle("_extrude_dist", 3)), -2.0);
  EXPECT_EQ(raw.Root().ReadInt(cls_FieldHandle("_orientation", 7)), int(gml_LEFT));
  auto read = Read<sptF_FaceSketch>(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetMethod(), sptF_FaceSketch::EXTRUDE_THROUGH_ALL);
  EXPECT_EQ(read->ExtrudeDistance(), -2.0);
  EXPECT_TRUE(read->ReferencePoint().IsNull());
  EXPECT_EQ(read->GetOrientation(), gml_LEFT);
  EXPECT_EQ(read->GetPlacement().DynTypeId(), skc_NewPlacement::TypeId());
  EXPECT_TRUE(read->IsOk());
  EXPECT_EQ(read->GetFeatureType(), 45);
  ASSERT_NE(read->ConstGetSketch(0), nullptr);
  EXPECT_EQ(read->ConstGetSketch(0)->GetID(), sketch->GetID());
  EXPECT_FALSE(read->HasCreationFaces() && read->GetCreationFace(0) != nullptr);
  // Read back, it finds its faces again and splits them the same.
  list.Delete(LastId());
  EXPECT_EQ(Faces(), 6);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(FacesAtHeight(3), 2);
  EXPECT_EQ(FacesAtHeight(0), 2);
}

// Every method and the cell sketch round-trip with their fields.
struct SketchRoundTrip {
  char const* name;
  std::function<std::unique_ptr<ftr_Feature>(sptSketch&, gml_BaseSketch const&)> make;
};

SketchRoundTrip const roundTrips[] = {
    {"planar target face",
     [](sptSketch& t, gml_BaseSketch const& s) {
       return std::make_unique<sptF_FaceSketch>(&t.list, t.Picks({t.FaceAt(0.5, 1, 3)}), nullptr, gml_BOTTOM, &s);
     }},
    {"by distance",
     [](sptSketch& t, gml_BaseSketch const& s) {
       gsl_Plane above = t.Above(3.2);
       return std::make_unique<sptF_FaceSketch>(&t.list, t.TopAndBottom(), &above, nullptr, gml_TOP, &s, 0.5);
     }},
    {"to a reference point",
     [](sptSketch& t, gml_BaseSketch const& s) {
       gsl_Plane above = t.Above(3.2);
       gsl_Dot point(gsl_Point(0.5, 1, -1));
       return std::make_unique<sptF_FaceSketch>(&t.list, t.TopAndBottom(), &above, nullptr, gml_RIGHT, &s, &point);
     }},
    {"cells",
     [](sptSketch& t, gml_BaseSketch const& s) {
       gsl_Plane across(gsl_Point(0.5, 1, 1.5), gsl_Vector(0, 1, 0));
       cow_List<gml_BaseIGC<gml_CellGI>> cells;
       cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, t.Model()->GetCell(1)));
       gsl_StLine up(gsl_Point(0, 1, 0), gsl_Vector(1, 0, 0));
       return std::make_unique<sptF_CellSketch>(&t.list, cells, &across, &up, gml_RIGHT, &s);
     }},
};

class sptSketchRoundTrip : public sptSketch, public ::testing::WithParamInterface<SketchRoundTrip> {};

TEST_P(sptSketchRoundTrip, WritesAndReadsEveryField) {
  auto sketch = std::make_unique<skc_Sketch>();
  skc_GeomFactory(sketch.get()).CreateRectangle(P(-0.2, -0.2), P(0.2, 0.2));
  sketch->SetTransform(gp_Trsf());
  std::unique_ptr<ftr_Feature> made(GetParam().make(*this, *sketch));
  std::vector<uint8_t> bytes = spt_Write(*made);
  cls_Reader r(bytes);
  std::unique_ptr<ftr_Feature> read(r.ReadRoot<ftr_Feature>(made->DynTypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DynTypeId(), made->DynTypeId());
  EXPECT_EQ(read->GetFeatureType(), made->GetFeatureType());
  EXPECT_EQ(read->GetName(), made->GetName());
  EXPECT_EQ(read->IsOk(), made->IsOk());
  EXPECT_EQ(read->GetParams().Length(), made->GetParams().Length());
  auto const& a = dynamic_cast<sptF_SketchPlacing const&>(*made);
  auto const& b = dynamic_cast<sptF_SketchPlacing const&>(*read);
  EXPECT_EQ(b.GetOrientation(), a.GetOrientation());
  EXPECT_EQ(b.GetPlacement().DynTypeId(), a.GetPlacement().DynTypeId());
  EXPECT_EQ(b.GetPlacement().GetSketchId(), a.GetPlacement().GetSketchId());
  ASSERT_FALSE(b.SketchPlane().IsNull());
  EXPECT_LT(b.SketchPlane().ConstGet()->PointOn().Distance(a.SketchPlane().ConstGet()->PointOn()), 1e-12);
  EXPECT_EQ(b.SketchPlane().ConstGet()->DynTypeId(), a.SketchPlane().ConstGet()->DynTypeId());
  ASSERT_FALSE(b.UpDirection().IsNull());
  ASSERT_NE(b.ConstGetSketch(0), nullptr);
  EXPECT_EQ(b.ConstGetSketch(0)->GetID(), sketch->GetID());
  if (auto const* fa = dynamic_cast<sptF_FaceSketch const*>(made.get())) {
    auto const& fb = dynamic_cast<sptF_FaceSketch const&>(*read);
    EXPECT_EQ(fb.GetMethod(), fa->GetMethod());
    EXPECT_EQ(fb.ExtrudeDistance(), fa->ExtrudeDistance());
    EXPECT_EQ(fb.ReferencePoint().IsNull(), fa->ReferencePoint().IsNull());
    EXPECT_EQ(fb.GetNumTargetFaces(), fa->GetNumTargetFaces());
  }
}

INSTANTIATE_TEST_SUITE_P(Sketches, sptSketchRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](::testing::TestParamInfo<SketchRoundTrip> const& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

// ---------------------------------------------------------------- cells

TEST_F(sptSketch, ACellSketchAcrossTheBlockSplitsItIntoTwoCells) {
  // A square larger than the block's section, on the plane y = 1.
  auto square = std::make_unique<skc_Sketch>();
  skc_GeomFactory(square.get()).CreateRectangle(P(-5, -5), P(5, 5));
  gsl_Plane across(gsl_Point(0.5, 1, 1.5), gsl_Vector(0, 1, 0));
  gsl_StLine up(gsl_Point(0, 1, 0), gsl_Vector(1, 0, 0));
  cow_List<gml_BaseIGC<gml_CellGI>> cells;
  cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, Model()->GetCell(1)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_CellSketch>(&list, cells, &across, &up, gml_RIGHT, square.get())));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Model()->GetCell(1)->Volume(), 3.0, 1e-7);
  EXPECT_NEAR(Model()->GetCell(2)->Volume(), 3.0, 1e-7);
  auto const* f = dynamic_cast<sptF_CellSketch const*>(list.ConstGet(LastId()));
  EXPECT_EQ(f->GetFeatureType(), 81);
  EXPECT_EQ(f->GetSpecDescription(), cow_String("Partition cell: Sketch"));
  EXPECT_EQ(f->GetDescription(), cow_String("Partition cell"));
  EXPECT_TRUE(f->IsSketchPlacementConstrained());
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfCells(), 2);

  // A sketch that misses the block, or makes no section, splits nothing.
  auto open = std::make_unique<skc_Sketch>();
  skc_GeomFactory(open.get()).CreateLine(P(-5, 0), P(5, 0));
  cells = cow_List<gml_BaseIGC<gml_CellGI>>();
  cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, Model()->GetCell(1)));
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_CellSketch>(&list, cells, &across, &up, gml_RIGHT, open.get())));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

}  // namespace
