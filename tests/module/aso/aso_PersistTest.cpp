// Stored forms: an assembly's instances, collectors, displacements and
// plain features are written and read back with every field.
#include "aso_Fixture.h"

#include "asoF_Feature.h"
#include "asoF_Transform.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"

namespace {

template <class T>
std::vector<uint8_t> Write(T const& object) {
  cls_Writer w;
  object.DBWrite(w.Root());
  return w.Bytes();
}

template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> const& bytes) {
  cls_Reader reader(bytes);
  return std::unique_ptr<T>(reader.ReadRoot<T>(T::TypeId()));
}

class aso_PersistTest : public aso_Fixture {};

TEST_F(aso_PersistTest, AnAssemblyListKeepsItsInstancesAndCollectors) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  gsl_Matrix placed = asoF_Concatenate(gsl_Matrix::Rotation(gsl_Point(1, 0, 0), gsl_Vector(0, 0, 1), 0.5),
                                       gsl_Matrix::Translation(gsl_Vector(1, 2, 3)));
  int a = aso_Instance(mdb, "A", "P", true, placed)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(a));
  instance->AddExternalAttribute("owner", "test");
  auto* collector = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(b)));
  collector->AddConstraint(31);
  collector->AppendTransform(asoF_TransformData(gsl_Point(1, 1, 0), gsl_Vector(0, 1, 0), 0.25, gsl_Vector(4, 0, 0)));
  collector->AllowTranslationAlong(gsl_Vector(0, 0, 1), gsl_Point(2, 2, 2));
  collector->AllowRotationAbout(gsl_Vector(0, 0, 1));
  collector->SetRegenConstraintsTogether(false);

  std::unique_ptr<ftr_FeatureList> back = Read<ftr_FeatureList>(Write(list));
  ASSERT_NE(back, nullptr);
  auto const* readInstance = dynamic_cast<asoF_PartInstance const*>(back->ConstGet(a));
  ASSERT_NE(readInstance, nullptr);
  EXPECT_EQ(readInstance->GetName(), cow_String("A"));
  EXPECT_EQ(readInstance->GetPartName(), cow_String("P"));
  EXPECT_EQ(readInstance->GetPartId(), instance->GetPartId());
  EXPECT_TRUE(readInstance->IsOk());
  EXPECT_EQ(readInstance->GetExternalAttribute("owner"), cow_String("test"));
  for (int k = 0; k < ftr_TS_COUNT; ++k) EXPECT_EQ(readInstance->GetPartTimeStamp(k), instance->GetPartTimeStamp(k));
  EXPECT_TRUE(readInstance->IsLightweight());
  EXPECT_EQ(readInstance->PartDatabaseLocked(), instance->PartDatabaseLocked());

  auto const* readCollector = dynamic_cast<asoF_Collector const*>(back->ConstGet(asoF_Instance::CollectorIdOf(b)));
  ASSERT_NE(readCollector, nullptr);
  EXPECT_EQ(readCollector->GetInstanceId(), b);
  EXPECT_EQ(readCollector->GetTranslationalState(), 1);
  EXPECT_EQ(readCollector->GetRotationalState(), 1);
  EXPECT_EQ(readCollector->TransPoint().z(), 2.0);
  EXPECT_EQ(readCollector->TransAxis().z(), 1.0);
  EXPECT_EQ(readCollector->RotAxis().z(), 1.0);
  EXPECT_FALSE(readCollector->GetRegenConstraintsTogether());
  EXPECT_EQ(readCollector->GetConstraintIds(), cow_List<int>({31}));
  ASSERT_EQ(readCollector->GetDisplacements().Length(), 1);
  ASSERT_EQ(readCollector->GetDisplacements()[0].Length(), 1);
  EXPECT_TRUE(readCollector->GetDisplacements()[0].Items()[0] == collector->GetDisplacements()[0].Items()[0]);

  auto const* firstCollector = dynamic_cast<asoF_Collector const*>(back->ConstGet(asoF_Instance::CollectorIdOf(a)));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(firstCollector->GetPreTransform()(r, c), placed(r, c));

  // Read back, the assembly regenerates as it was.
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(back->Regenerate());
  gsl_Matrix again = asoF_GetTransform(back->ConstEvaluatedRep(), a);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(again(r, c), placed(r, c), 1e-15);
  EXPECT_EQ(brp_ConstGetGM(back->ConstEvaluatedRep(), a), ptoK_ConstGetGM(aso_PartOf(mdb, "P")));
}

TEST_F(aso_PersistTest, APlainFeatureKeepsItsPageAndType) {
  asoF_Feature f(nullptr, 7, asoF_Feature::DISP_ROTATION_AXIS);
  std::unique_ptr<asoF_Feature> back = Read<asoF_Feature>(Write(f));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PageNumber(), 7u);
  EXPECT_EQ(back->GetType(), asoF_Feature::DISP_ROTATION_AXIS);
}

TEST_F(aso_PersistTest, ADisplacementIsTheIdentityByDefaultAndKeepsItsValues) {
  asoF_TransformData identity;
  EXPECT_FALSE(identity.HasRotation());
  EXPECT_FALSE(identity.HasTranslation());
  EXPECT_TRUE(identity.Matrix().IsIdentity());
  asoF_TransformData t(gsl_Point(1, 2, 3), gsl_Vector(0, 0, 1), 1.5, gsl_Vector(0, 1e-11, 0));
  EXPECT_TRUE(t.HasRotation());
  EXPECT_FALSE(t.HasTranslation());
  std::unique_ptr<asoF_TransformData> back = Read<asoF_TransformData>(Write(t));
  EXPECT_TRUE(*back == t);
}

}  // namespace
