// The collector: freedom per modelling space, the displacement lists kept
// in step with the constraints, folding into the pre-transform, the two
// regeneration modes and a collector whose instance is gone.
#include "aso_Fixture.h"

#include <cmath>

#include "asoF_Transform.h"

namespace {

class aso_CollectorTest : public aso_Fixture {};

asoF_TransformData Moved(double x, double y, double z) {
  asoF_TransformData t;
  t.SetTranslation(gsl_Vector(x, y, z));
  return t;
}

asoF_TransformData Turned(double angle, gsl_Vector const& translation = gsl_Vector()) {
  asoF_TransformData t(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1), angle, translation);
  return t;
}

void ExpectSamePlacement(gsl_Matrix const& a, gsl_Matrix const& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-12) << r << "," << c;
}

struct SpaceCase {
  char const* name;
  int space;
  int tdof;
  gsl_Vector transAxis;
  int rdof;
};
class aso_CollectorSpaceTest : public aso_Fixture, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(aso_CollectorSpaceTest, EveryRegenerationStartsFromTheInstancesSpace) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_PolygonFace({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), GetParam().space);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* collector = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(id)));
  // Whatever the states were before.
  collector->FixTranslation(gsl_Point(7, 7, 7));
  collector->FixRotation();
  ASSERT_TRUE(collector->Regenerate(list));
  EXPECT_EQ(collector->GetTranslationalState(), GetParam().tdof);
  EXPECT_EQ(collector->GetRotationalState(), GetParam().rdof);
  gsl_Vector axis;
  gsl_Point point;
  if (GetParam().tdof == 2) {
    ASSERT_TRUE(collector->GetTransPlane(axis, point));
    gsl_Vector rot;
    ASSERT_TRUE(collector->GetRotAxis(rot));
    EXPECT_EQ(rot.z(), 1.0);
  } else if (GetParam().tdof == 1) {
    ASSERT_TRUE(collector->GetTransAxis(axis, point));
    EXPECT_FALSE(collector->GetRotAxis(axis = gsl_Vector()));
    ASSERT_TRUE(collector->GetTransAxis(axis, point));
  }
  if (GetParam().tdof < 3) {
    EXPECT_EQ(axis.x(), GetParam().transAxis.x());
    EXPECT_EQ(axis.y(), GetParam().transAxis.y());
    EXPECT_EQ(axis.z(), GetParam().transAxis.z());
    EXPECT_EQ(point.Distance(gsl_Point(0, 0, 0)), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Spaces, aso_CollectorSpaceTest,
                         ::testing::Values(SpaceCase{"three_d", 2000, 3, gsl_Vector(), 3},
                                           SpaceCase{"planar", 2001, 2, gsl_Vector(0, 0, 1), 1},
                                           SpaceCase{"axisymmetric", 2002, 1, gsl_Vector(0, 1, 0), 0}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(aso_CollectorTest, AConstraintIsListedOnceWithOneDisplacementList) {
  asoF_Collector c(nullptr, 1);
  c.AddConstraint(5);
  c.AddConstraint(5);
  c.AddConstraint(6);
  EXPECT_EQ(c.GetConstraintIds(), cow_List<int>({5, 6}));
  EXPECT_EQ(c.GetDisplacements().Length(), 2);
}

TEST_F(aso_CollectorTest, TwoPureTranslationsAfterOneConstraintEndAsOneEntry) {
  asoF_Collector c(nullptr, 1);
  c.AddConstraint(5);
  c.AppendTransform(Moved(1, 0, 0));
  c.AppendTransform(Moved(0, 2, 0));
  ASSERT_EQ(c.GetDisplacements()[0].Length(), 1);
  gsl_Vector sum = c.GetDisplacements()[0].Items()[0].Translation();
  EXPECT_EQ(sum.x(), 1.0);
  EXPECT_EQ(sum.y(), 2.0);
  // The identity is ignored.
  c.AppendTransform(asoF_TransformData());
  EXPECT_EQ(c.GetDisplacements()[0].Length(), 1);
}

TEST_F(aso_CollectorTest, ADisplacementThatRotatesIsKeptWhole) {
  asoF_Collector c(nullptr, 1);
  c.AddConstraint(5);
  c.AppendTransform(Moved(1, 0, 0));
  c.AppendTransform(Turned(M_PI / 2, gsl_Vector(0, 0, 3)));
  ASSERT_EQ(c.GetDisplacements()[0].Length(), 2);
  EXPECT_DOUBLE_EQ(c.GetDisplacements()[0].Items()[1].Angle(), M_PI / 2);
  // A translation after a rotating step merges into it and moves the same.
  gsl_Matrix before = asoF_Concatenate(c.GetDisplacements()[0].Items()[1].Matrix(),
                                       gsl_Matrix::Translation(gsl_Vector(0, 1, 0)));
  c.AppendTransform(Moved(0, 1, 0));
  ASSERT_EQ(c.GetDisplacements()[0].Length(), 2);
  ExpectSamePlacement(c.GetDisplacements()[0].Items()[1].Matrix(), before);
}

TEST_F(aso_CollectorTest, WithoutConstraintsADisplacementGoesIntoThePreTransform) {
  asoF_Collector c(nullptr, 1);
  c.AppendTransform(Moved(0, 0, 4));
  EXPECT_EQ(c.GetPreTransform()(2, 3), 4.0);
  EXPECT_EQ(c.GetDisplacements().Length(), 0);
}

TEST_F(aso_CollectorTest, RemovingTheFirstConstraintFoldsItsDisplacementsIntoThePreTransform) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* c = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(id)));
  c->SetRegenConstraintsTogether(false);
  c->AddConstraint(50);
  c->AddConstraint(51);
  c->AppendTransform(Moved(1, 0, 0));  // after 51
  c->RemoveConstraint(51);             // its displacements go to 50's list
  EXPECT_EQ(c->GetDisplacements().Length(), 1);
  EXPECT_EQ(c->GetDisplacements()[0].Length(), 1);
  c->AppendTransform(Turned(M_PI / 3));
  ASSERT_TRUE(c->Regenerate(list));
  gsl_Matrix placed = asoF_GetTransform(list.ConstEvaluatedRep(), id);
  c->RemoveConstraint(50);
  EXPECT_TRUE(c->GetConstraintIds().IsEmpty());
  EXPECT_EQ(c->GetDisplacements().Length(), 0);
  ASSERT_TRUE(c->Regenerate(list));
  ExpectSamePlacement(asoF_GetTransform(list.ConstEvaluatedRep(), id), placed);
  ExpectSamePlacement(c->GetPreTransform(), placed);
}

TEST_F(aso_CollectorTest, TogetherTheDisplacementsAreCheckedAgainstTheFreedomLeft) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}}), ftr_Theory::TWO_D_PLANAR);
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* c = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(id)));
  ASSERT_TRUE(c->GetRegenConstraintsTogether());
  // A constraint id that is not there is skipped; its displacements replay.
  c->AddConstraint(77);
  c->AppendTransform(Moved(1, 2, 3));
  ASSERT_TRUE(c->Regenerate(list));
  gsl_Matrix m = asoF_GetTransform(list.ConstEvaluatedRep(), id);
  // The planar instance moves in z = 0 only.
  EXPECT_DOUBLE_EQ(m(0, 3), 1.0);
  EXPECT_DOUBLE_EQ(m(1, 3), 2.0);
  EXPECT_DOUBLE_EQ(m(2, 3), 0.0);
  // Unchecked, the whole displacement applies.
  c->SetRegenConstraintsTogether(false);
  ASSERT_TRUE(c->Regenerate(list));
  EXPECT_DOUBLE_EQ(asoF_GetTransform(list.ConstEvaluatedRep(), id)(2, 3), 3.0);
}

TEST_F(aso_CollectorTest, ACollectorWhoseInstanceIsGoneSucceedsAndChangesNothing) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = aso_Assembly(mdb);
  asoF_Collector c(&list, 42);
  c.FixTranslation(gsl_Point(1, 2, 3));
  c.SetPreTransform(gsl_Matrix::Translation(gsl_Vector(9, 9, 9)));
  EXPECT_TRUE(c.Regenerate(list));
  EXPECT_EQ(c.GetTranslationalState(), 0);
  EXPECT_FALSE(list.ConstEvaluatedRep().HasTransform(42));
}

TEST_F(aso_CollectorTest, TheTransformAloneIsRegeneratedOnlyForAnInstanceWithNoOtherDependants) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int id = aso_Instance(mdb, "I1", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* c = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(id)));
  c->SetPreTransform(gsl_Matrix::Translation(gsl_Vector(0, 0, 2)));
  EXPECT_TRUE(c->RegenerateTransformOnly(list));
  EXPECT_EQ(asoF_GetTransform(list.ConstEvaluatedRep(), id)(2, 3), 2.0);
  asoF_Collector second(&list, id);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(second.Copy()));
  EXPECT_FALSE(c->RegenerateTransformOnly(list));
}

TEST_F(aso_CollectorTest, ASnapshotPutsTheFreedomBack) {
  asoF_Collector c(nullptr, 1);
  c.AllowTranslationAlong(gsl_Vector(1, 0, 0), gsl_Point(0, 1, 0));
  c.AllowRotationAbout(gsl_Vector(1, 0, 0));
  asoF_CollectorData saved(&c);
  c.FixTranslation(gsl_Point(5, 5, 5));
  c.FixRotation();
  c.SetData(saved);
  EXPECT_EQ(c.GetTranslationalState(), 1);
  EXPECT_EQ(c.GetRotationalState(), 1);
  EXPECT_EQ(c.TransPoint().y(), 1.0);
  EXPECT_EQ(c.TransAxis().x(), 1.0);
}

}  // namespace
