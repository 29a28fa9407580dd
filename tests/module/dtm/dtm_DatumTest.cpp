// Datum references: the identifiers and path a pick gives them, and the
// datum made again from the object's evaluated datums, carried by an
// instance's placement; a reference of another kind, or to a datum that is
// missing or of another kind, makes none; a coordinate system is made
// carried too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dtmK_Datum.h"
#include "ftr_EvalDatum.h"
#include "ptoK_Part.h"
#include "tst_Model.h"

namespace {
class DatumReferenceTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    ftr_FeatureList& list = part.GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 1.0)));
    instance = list.Ids()[0];
    list.Rename(instance, "Instance-1");
    ftr_EvaluatedRep& rep = list.EvaluatedRep();
    for (int owner : {ftr_OWNER_ID, instance}) {
      ftr_EvalDatum* d = ftr_GetEvalDatum(owner, rep);
      d->Add(5, std::make_shared<dtu_DatumPoint>(5, owner, gsl_Point(1, 2, 3)));
      d->Add(6, std::make_shared<dtu_DatumAxis>(6, owner, gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1)));
      d->Add(7, std::make_shared<dtu_DatumPlane>(7, owner, gsl_Point(0, 0, 4), gsl_Vector(0, 0, 1)));
      d->Add(8, std::make_shared<dtu_DatumCsys>());
    }
    // The instance sits 10 along x, turned a quarter about z.
    ftr_Transform m{};
    m[1] = -1, m[4] = 1, m[10] = 1, m[15] = 1;
    m[3] = 10;
    rep.SetTransform(instance, m);
  }
  ptoK_Part part = pto_Part();
  int instance = 0;

private:
  static ptoK_Part pto_Part() {
    ftr_Theory t;
    return ptoK_Part(t, "Part-1");
  }
};

struct ReferenceCase {
  char const* name;
  int kind, feature;
  bool inInstance;
  int made;  // kind of the made datum; 0 none
  gsl_Point point;
};

class ReferenceTable : public DatumReferenceTest, public ::testing::WithParamInterface<ReferenceCase> {};
}  // namespace

TEST_P(ReferenceTable, MakesTheDatumOfItsKindOrNone) {
  ReferenceCase const& c = GetParam();
  int owner = c.inInstance ? instance : ftr_OWNER_ID;
  dtmK_Datum reference(part, "Model-1", dtf_HitRecord(c.kind, c.feature, owner, 0));
  EXPECT_EQ(reference.FeatureId(), c.feature);
  EXPECT_EQ(reference.InstanceId(), owner);
  EXPECT_EQ(reference.Kind(), c.kind >= 1 && c.kind <= 4 ? c.kind : 0);
  std::string path;
  for (cow_String const& n : reference.Path()) path += "/" + n.Std();
  EXPECT_EQ(path, c.inInstance ? "/Model-1/Part-1/Instance-1" : "/Model-1/Part-1");
  std::unique_ptr<dtu_Datum> datum = reference.MakeDatum();
  if (!c.made) {
    EXPECT_EQ(datum, nullptr);
    return;
  }
  ASSERT_NE(datum, nullptr);
  EXPECT_EQ(datum->Type(), c.made);
  gsl_Point at;
  if (auto const* p = dynamic_cast<dtu_DatumPoint const*>(datum.get())) at = p->Point();
  if (auto const* a = dynamic_cast<dtu_DatumAxis const*>(datum.get())) {
    at = a->Point();
    EXPECT_NEAR(a->Direction().z(), 1.0, 1e-12);
  }
  if (auto const* pl = dynamic_cast<dtu_DatumPlane const*>(datum.get())) at = pl->Point();
  if (auto const* cs = dynamic_cast<dtu_DatumCsys const*>(datum.get())) {
    at = cs->Origin();
    // The system turns with the instance: its x axis along the placement's.
    EXPECT_NEAR(cs->Axis(0).y(), c.inInstance ? 1.0 : 0.0, 1e-12);
  }
  EXPECT_NEAR(at.Distance(c.point), 0.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    References, ReferenceTable,
    ::testing::Values(ReferenceCase{"Point", 1, 5, false, 1, gsl_Point(1, 2, 3)},
                      ReferenceCase{"Axis", 2, 6, false, 2, gsl_Point(0, 0, 0)},
                      ReferenceCase{"Plane", 3, 7, false, 3, gsl_Point(0, 0, 4)},
                      ReferenceCase{"PointOfTheInstance", 1, 5, true, 1, gsl_Point(8, 1, 3)},
                      ReferenceCase{"PlaneOfTheInstance", 3, 7, true, 3, gsl_Point(10, 0, 4)},
                      ReferenceCase{"CoordinateSystem", 4, 8, false, 4, gsl_Point(0, 0, 0)},
                      ReferenceCase{"CoordinateSystemOfTheInstance", 4, 8, true, 4, gsl_Point(10, 0, 0)},
                      ReferenceCase{"PointOfAnAxis", 1, 6, false, 0, gsl_Point()},
                      ReferenceCase{"MissingDatum", 2, 9, false, 0, gsl_Point()},
                      ReferenceCase{"NoFeature", 1, 0, false, 0, gsl_Point()}),
    [](::testing::TestParamInfo<ReferenceCase> const& i) { return std::string(i.param.name); });
