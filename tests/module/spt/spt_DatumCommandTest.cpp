// "PartitionFaceByDatumPlane" and "PartitionEdgeByDatumPlane" from a script,
// on a part whose datum plane is made in code: the faces or edges it crosses
// are split, the plane is found again on replay, and a datum that is not
// there is refused with nothing changed.
#include <gtest/gtest.h>

#include <string>

#include "bas_Mdb.h"
#include "pyt_InterpreterRole.h"
#include "spt_Fixture.h"
#include "tst_Embed.h"
#include "tst_Model.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class sptDatumCommand : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    pyt_InterpreterRole::Instance().ResetNamespace();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = tst_AddPart(mdb, "Plate").GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_ShownBody>(&list, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 4, 2, 1).Shape())));
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(1, 0, 0), gsl_Vector(1, 0, 0))));
    datum_ = list.LastActiveId();
    ftr_FeatureList& other = tst_AddPart(mdb, "Other").GetFeatureList();
    ASSERT_TRUE(other.RegenerateFeatureAndAppend(
        std::make_unique<spt_ShownBody>(&other, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 4, 2, 1).Shape())));
    bas_Basis::Replace(mdb);
  }
  void TearDown() override {
    pyt_InterpreterRole::Instance().ResetNamespace();
    tst_ModelFixture::TearDown();
  }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(e.c_str()).Std(); }
  ftr_FeatureList const& List(char const* part = "Plate") const {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart(part)->ConstGetFeatureList();
  }
  int datum_ = 0;
};

TEST_F(sptDatumCommand, TheDatumPlaneSplitsTheFacesItCrosses) {
  ASSERT_TRUE(Run("p = mdb.models['Model-1'].parts['Plate']\n"
                  "made = p.PartitionFaceByDatumPlane(faces=p.faces, datumPlane=p.datums[" +
                  std::to_string(datum_) + "])\n"));
  EXPECT_EQ(Eval("made"), "True");
  // The plane x = 1 crosses the four faces around x: 6 + 4 faces.
  EXPECT_EQ(Eval("len(mdb.models['Model-1'].parts['Plate'].faces)"), "10");
  EXPECT_EQ(Eval("p.datums[" + std::to_string(datum_) + "].id"), std::to_string(datum_));
  EXPECT_EQ(Eval("p.datums.keys()"), "[" + std::to_string(datum_) + "]");
  ftr_FeatureList copy = List();
  ASSERT_TRUE(copy.Regenerate());
  EXPECT_EQ(brp_ConstGetGM(copy.ConstEvaluatedRep(), ftr_OWNER_ID)->NumberOfFaces(), 10);
}

TEST_F(sptDatumCommand, TheDatumPlaneSplitsTheEdgesItCrosses) {
  ASSERT_TRUE(Run("p = mdb.models['Model-1'].parts['Plate']\n"
                  "made = p.PartitionEdgeByDatumPlane(edges=p.edges, datumPlane=p.datums[" +
                  std::to_string(datum_) + "])\n"));
  EXPECT_EQ(Eval("made"), "True");
  // The plane x = 1 crosses the four edges along x; the faces stay whole.
  EXPECT_EQ(Eval("len(p.edges), len(p.vertices), len(p.faces)"), "(16, 12, 6)");
  ftr_FeatureList copy = List();
  ASSERT_TRUE(copy.Regenerate());
  EXPECT_EQ(brp_ConstGetGM(copy.ConstEvaluatedRep(), ftr_OWNER_ID)->NumberOfVertices(), 12);
}

TEST_F(sptDatumCommand, ADatumOfAnotherPartIsRefusedWithNothingChanged) {
  ASSERT_TRUE(Run("d = mdb.models['Model-1'].parts['Plate'].datums[" + std::to_string(datum_) + "]\n"
                  "q = mdb.models['Model-1'].parts['Other']\n"
                  "try:\n"
                  "    q.PartitionFaceByDatumPlane(faces=q.faces, datumPlane=d)\n"
                  "    said = ''\n"
                  "except Exception as e:\n"
                  "    said = str(e)\n"));
  EXPECT_NE(Eval("said").find("The datum plane cannot be found in this part or assembly."), std::string::npos);
  EXPECT_EQ(List("Other").Count(), 1);
  EXPECT_EQ(Eval("len(mdb.models['Model-1'].parts['Other'].faces)"), "6");
  ASSERT_TRUE(Run("try:\n"
                  "    q.PartitionEdgeByDatumPlane(edges=q.edges, datumPlane=d)\n"
                  "    said = ''\n"
                  "except Exception as e:\n"
                  "    said = str(e)\n"));
  EXPECT_NE(Eval("said").find("The datum plane cannot be found in this part or assembly."), std::string::npos);
  EXPECT_EQ(List("Other").Count(), 1);
}

}  // namespace
