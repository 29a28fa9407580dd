// The sketcher's utilities: the sketches repository of a model and the
// lookups by name, the option defaults, and the geometric tests of a
// sketch against model geometry.
#include <cmath>
#include <memory>

#include "dtu_Datum.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "skt_SketchCmdFixture.h"
#include "sktK_Utils.h"
#include "tst_Geometry.h"

namespace {
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0.0); }

class skt_UtilsTest : public skt_SketchCmdFixture {};

// An extension of another type under the sketches name.
class OtherRepository : public mdl_Repository {
public:
  std::unique_ptr<mdl_Extension> Copy() const override { return std::make_unique<OtherRepository>(*this); }
};
class NotARepository : public mdl_Extension {
public:
  std::unique_ptr<mdl_Extension> Copy() const override { return std::make_unique<NotARepository>(*this); }
};

TEST_F(skt_UtilsTest, SketchesByNameInTheCurrentModelOnly) {
  Store("Other", "OnlyThere");
  EXPECT_EQ(sktK_GetNamedSketch("OnlyThere"), nullptr);
  EXPECT_NE(sktK_GetNamedSketch("Other", "OnlyThere"), nullptr);
  ske_Sketch* here = Store("M", "Here");
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(sktK_GetNamedSketch("Here"), here);
  EXPECT_EQ(sktK_GetNamedSketch("Missing"), nullptr);
  EXPECT_EQ(sktK_ConstGetSketchRepos("M").Size(), 1);
  EXPECT_EQ(&sktK_ConstGetSketchRepos(bas_Basis::Current(), "Other"), &sktK_ConstGetSketchRepos("Other"));
  // An empty wrapper is no sketch.
  sktK_GetSketchRepos(bas_Basis::Changing(), "M").Insert("Empty", gml_SketchWrapper());
  EXPECT_EQ(sktK_GetNamedSketch("Empty"), nullptr);
  // A model the database lacks is the models' key error.
  EXPECT_THROW(sktK_GetSketchRepos(bas_Basis::Changing(), "Nowhere"), omu_KeyErrorException);
  EXPECT_EQ(sktK_GetNamedSketch("Nowhere", "Here"), nullptr);
}

TEST_F(skt_UtilsTest, SessionObjectSketchNeedsTheSketchType) {
  ske_Sketch* s = Store("M", "Shown");
  sesK_SessionState& state = sesK_SessionState::Instance();
  state.SetCurrent("M", "Shown");
  state.SetCurrentObjectType("Part");
  EXPECT_EQ(sktK_GetSessionObjectSketch(), nullptr);
  state.SetCurrentObjectType("Sketch");
  EXPECT_EQ(sktK_GetSessionObjectSketch(), s);
  state.SetCurrent("M", "");
  EXPECT_EQ(sktK_GetSessionObjectSketch(), nullptr);
  state.SetCurrentObjectType("");
}

TEST_F(skt_UtilsTest, ExtensionsOfAnotherTypeFailTheCheckedCast) {
  bas_NewModel* model = bas_Basis::Changing().GetModel("M");
  model->SetExtension(bas_NewModel::sketchCmd(), std::make_unique<OtherRepository>());
  try {
    sktK_GetSketchRepos(bas_Basis::Changing(), "M");
    ADD_FAILURE() << "no failure";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(e.AsString(), "The model's sketches extension is not a sketches repository");
    EXPECT_NE(e.File().Std().find("sktK_ReposUtils"), std::string::npos) << e.File();
  }
  EXPECT_THROW(sktK_ConstGetSketchRepos("M"), nex_TextException);
  EXPECT_THROW(sktK_GetNamedSketch("Any"), nex_TextException);
  model->SetExtension(bas_NewModel::sketchCmd(), std::make_unique<NotARepository>());
  EXPECT_THROW_TEXT(sktK_ConstGetSketchRepos("M"), nex_TextException,
                    "The model's sketches extension is not a repository");
}

TEST_F(skt_UtilsTest, SketcherOptionsAreOneObject) {
  sesK_OptionDefaults& a = sktK_OptionDefaults::SketcherOptions();
  EXPECT_EQ(&a, &sktK_OptionDefaults::SketcherOptions());
  EXPECT_EQ(a.Path(), "session.sketcherOptions");
  ASSERT_EQ(a.Names().size(), 2u);
  EXPECT_EQ(a.Names()[0], "gridSnap");
  EXPECT_EQ(a.Names()[1], "preselection");
}

TEST_F(skt_UtilsTest, EdgeNormalToFaceAndDatumPlane) {
  std::unique_ptr<gml_GeometricModel> square = tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  gml_FaceGI const* face = square->GetFace(1);
  ASSERT_NE(face, nullptr);
  gsl_Point o(0.5, 0.5, 0.0);
  struct Row {
    double dx;
    bool normal;
  } const rows[] = {{0.0, true}, {0.9999e-5, true}, {1.0001e-5, false}, {0.5, false}, {1.0, false}};
  // The datum plane's normal is five long: its form scales it first.
  dtu_DatumPlane plane(1, 0, o, gsl_Vector(0, 0, 5));
  for (Row const& r : rows)
    for (double sense : {1.0, -1.0}) {
      SCOPED_TRACE(r.dx * sense);
      gsl_StLine line(o, gsl_Vector(r.dx, 0.0, sense));
      EXPECT_EQ(sktK_EdgeNormalToPlane(&line, face, gsl_Matrix()), r.normal);
      EXPECT_EQ(sktK_EdgeNormalToPlane(&line, &plane), r.normal);
    }
  // The transform turns the face's normal onto -y.
  gsl_Matrix turn = gsl_Matrix::Rotation(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0), M_PI / 2);
  gsl_StLine alongY(o, gsl_Vector(0, 1, 0)), alongZ(o, gsl_Vector(0, 0, 1));
  EXPECT_TRUE(sktK_EdgeNormalToPlane(&alongY, face, turn));
  EXPECT_FALSE(sktK_EdgeNormalToPlane(&alongZ, face, turn));
}

TEST_F(skt_UtilsTest, NormalsAlignedAgainstFacesAndEdges) {
  std::unique_ptr<gml_GeometricModel> square = tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Nothing to match: a sketch without a path, one whose line lies off
  // the model.
  ske_Sketch empty;
  EXPECT_TRUE(sktK_NormalsAligned(&empty, square.get()));
  ske_Sketch off;
  unsigned far = off.CreateLine(P(5, 5), P(6, 5));
  bool aligned = true;
  EXPECT_FALSE(sktK_NormalsAligned(off, off.GetGeom(far), square.get(), aligned));
  EXPECT_TRUE(aligned);
  EXPECT_TRUE(sktK_NormalsAligned(&off, square.get()));

  // A line on the face in space 2000: matched; in the sketch plane its left
  // normal is across the face's normal, so not aligned.
  ske_Sketch on;
  unsigned inside = on.CreateLine(P(0.2, 0.5), P(0.8, 0.5));
  aligned = true;
  EXPECT_TRUE(sktK_NormalsAligned(on, on.GetGeom(inside), square.get(), aligned));
  EXPECT_FALSE(aligned);
  EXPECT_FALSE(sktK_NormalsAligned(&on, square.get()));

  // In a planar model the edges decide: a line along the bottom edge one
  // way, then the other.
  gml_ModelProperties planar;
  planar.space = bdo_TWO_D_PLANAR;
  gml_SetModelProperties(square.get(), planar);
  EXPECT_FALSE(sktK_NormalsAligned(on, on.GetGeom(inside), square.get(), aligned));
  EXPECT_TRUE(sktK_NormalsAligned(&on, square.get()));
  EXPECT_TRUE(sktK_NormalsAligned(&off, square.get()));
  ske_Sketch forward, backward;
  unsigned f = forward.CreateLine(P(0.1, 0.0), P(0.9, 0.0));
  unsigned b = backward.CreateLine(P(0.9, 0.0), P(0.1, 0.0));
  bool alignedForward = false, alignedBackward = false;
  ASSERT_TRUE(sktK_NormalsAligned(forward, forward.GetGeom(f), square.get(), alignedForward));
  ASSERT_TRUE(sktK_NormalsAligned(backward, backward.GetGeom(b), square.get(), alignedBackward));
  EXPECT_NE(alignedForward, alignedBackward);
  EXPECT_EQ(sktK_NormalsAligned(&forward, square.get()), alignedForward);
  EXPECT_EQ(sktK_NormalsAligned(&backward, square.get()), alignedBackward);
  // The sketch itself is not changed.
  EXPECT_EQ(forward.NmrGeoms(), 1);
}
}  // namespace

namespace {
// The sketches repository is stored with its model: a saved database reads
// back with each sketch, its items and settings.
TEST_F(skt_UtilsTest, SketchesAreStoredWithTheModel) {
  ske_Sketch sketch;
  sketch.CreateLine(P(0, 0), P(3, 4));
  sketch.CreateCircle(P(1, 1), P(2, 1), 1);
  sketch.SetGridSize(0.25);
  Store("M", "Kept", sketch);
  Store("Other", "Elsewhere");
  bas_Mdb back = bas_Mdb::FromBytes(bas_Basis::Current().ToBytes());
  bas_Basis::Replace(back);
  ske_Sketch* kept = sktK_GetNamedSketch("Kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->NmrGeoms(), sketch.NmrGeoms());
  EXPECT_EQ(kept->NmrVertices(), sketch.NmrVertices());
  EXPECT_EQ(kept->GetGridSize(), 0.25);
  EXPECT_NE(kept->GetGeom(10000003u), nullptr);
  EXPECT_EQ(sktK_GetNamedSketch("Elsewhere"), nullptr);
  EXPECT_NE(sktK_GetNamedSketch("Other", "Elsewhere"), nullptr);
}
}  // namespace
