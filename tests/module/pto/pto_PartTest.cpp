// The part object: its theory and set-up, names and region owners, locks,
// validity, regeneration, registration and persistence with older versions.
#include <gtest/gtest.h>

#include "cax_Body.h"
#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "ftr_OwnerId.h"
#include "prtF_Blank.h"
#include "tst_Geometry.h"
#include "ptoK_EvaluatedData.h"
#include "ptoK_Module.h"
#include "pto_Support.h"
#include "tst_Model.h"
#include "typ_ArchCompTable.h"

namespace {

class PartTest : public tst_ModelFixture {};

rgnC_Region Region(char const* owner, char const* name) { return rgnC_Region(name, owner, 0, rgnC_GEOMETRY, false); }

// A part with something in every stored field.
ptoK_Part FullPart() {
  ptoK_Part part = pto_MakePart("Plate", ftr_Theory::TWO_D_PLANAR, ftr_Theory::EULERIAN);
  part.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(Region("Plate", "Set-1"), "Steel", 2.5));
  part.GetBeamOrientations().Append(std::make_unique<ptoC_BeamOrientation>(Region("Plate", "Set-2"), 0, 0, 1));
  part.GetMaterialOrientations().Append(std::make_unique<ptoC_SectionAssignment>(Region("Plate", "Set-3"), "Ori", 0));
  part.GetRebarOrientations().Append(std::make_unique<ptoC_SectionAssignment>(Region("Plate", "Set-4"), "Rebar", 1));
  part.GetReinforcements().Set("Skin-1", rnfF_Reinforcement(Region("Plate", "_Skin-1"), 0.5, "S", "M", "R"));
  part.GetCompositeLayups().SetValue("Layup-1", ptoC_CompositeLayup(Region("Plate", "Set-1"), "3 plies"));
  part.SetValidity(false);
  return part;
}


TEST_F(PartTest, RegistersItsComponentClassesAndOldVersionsOnce) {
  EXPECT_EQ(ptoK_Part::TypeId(), 46465025u);
  EXPECT_EQ(ptoK_PartRepository::TypeId(), 46465026u);
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(709);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Entries().size(), 10u);
  EXPECT_EQ(entry->Entries()[0].name, nullptr);
  EXPECT_STREQ(entry->Entries()[1].name, "ptoK_Part");
  EXPECT_STREQ(entry->Entries()[2].name, "ptoK_PartRepository");
  EXPECT_STREQ(entry->Entries()[9].name, "ptoC_PartAttributeArrayImpl");
  // Every named row is of kind 7; the part and the repository name their
  // bases, the reserved rows have none.
  for (int row = 1; row < 10; ++row) EXPECT_EQ(entry->Entries()[row].flags, 7) << row;
  EXPECT_EQ(entry->Entries()[1].baseTypeId, int(ftr_PrimaryObject::TypeId()));
  EXPECT_EQ(entry->Entries()[2].baseTypeId, int(mdl_Repository::TypeId()));
  for (int row = 3; row < 10; ++row) EXPECT_EQ(entry->Entries()[row].baseTypeId, 1) << row;

  cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(ptoK_Part::TypeId());
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md->Name(), "ptoK_Part");
  EXPECT_EQ(md->Version(), 1032);
  EXPECT_EQ(md->ParentTypeId(), ftr_PrimaryObject::TypeId());
  std::vector<std::string> keys;
  for (cls_AttributeMD const& a : md->Attributes()) keys.push_back(a.key.Std());
  EXPECT_EQ(keys, (std::vector<std::string>{"sectionList", "beamOrientList", "matOrientList", "rebarOrientList",
                                            "reinforcementMap", "_database_locked", "_is_valid", "_name",
                                            "compositeLayups"}));
  cls_ClassMetadata const* repo = cls_ClassRegistrar::Global().Find(46465026u);
  ASSERT_NE(repo, nullptr);
  EXPECT_EQ(repo->Name(), "ptoK_PartRepository");
  EXPECT_EQ(repo->Version(), 800);

  // Already up: a further initialise only counts, and must be balanced.
  int count = 0;
  ptoK_initialize(count);
  EXPECT_EQ(count, 0);
  ptoK_finalize(count);
  EXPECT_EQ(count, 0);
}

TEST_F(PartTest, DefaultAndTheoryPartsHoldTheirTheoryAndOwnerData) {
  ptoK_Part none;
  EXPECT_EQ(none.GetSpace(), 2003);
  EXPECT_EQ(none.GetAnalysis(), 4000);
  EXPECT_EQ(none.GetObjectType(), 133);
  EXPECT_FALSE(none.HasTwistDof());
  EXPECT_TRUE(none.GetName().IsEmpty());

  ptoK_Part part = pto_MakePart("Beam", ftr_Theory::AXISYMMETRIC, ftr_Theory::ANALYTIC_RIGID);
  EXPECT_EQ(part.GetSpace(), 2002);
  EXPECT_EQ(part.GetAnalysis(), 4003);
  EXPECT_EQ(part.GetObjectType(), 129);
  EXPECT_EQ(part.GetName(), "Beam");
  EXPECT_EQ(part.DynTypeId(), 46465025u);
  ftr_EvaluatedRep const& rep = part.ConstGetFeatureList().ConstEvaluatedRep();
  for (char const* kind : {"brp_EvaluatedGeom", "brp_EvaluatedDatum", "mes_EvaluatedMesh"})
    EXPECT_NE(rep.GetGeom(ftr_OWNER_ID, kind), nullptr) << kind;
  EXPECT_TRUE(part.IsValid());
  EXPECT_TRUE(part.IsPrecise());

  part.SetAnalysis(ftr_Theory::EULERIAN);
  part.SetTwistDof(true);
  EXPECT_EQ(part.GetAnalysis(), 4004);
  EXPECT_EQ(part.GetSpace(), 2002);
  EXPECT_TRUE(part.HasTwistDof());
}

TEST_F(PartTest, SetNameMovesTheRegionOwnersOnlyForANewNonEmptyName) {
  ptoK_Part part = pto_MakePart("Old");
  part.GetSectionAssignments().Append(std::make_unique<ptoC_SectionAssignment>(Region("Old", "Set-1"), "Steel"));
  part.GetCompositeLayups().SetValue("L", ptoC_CompositeLayup(Region("Old", "Set-1"), ""));
  ptoC_AttributeHandle before = part.ConstGetSectionAssignments().GetArray()[0];

  part.SetName("Old");
  EXPECT_EQ(part.ConstGetSectionAssignments().GetArray()[0], before);

  part.SetName("New");
  EXPECT_EQ(part.GetName(), "New");
  EXPECT_EQ(part.ConstGetSectionAssignments().ConstGet(0).Region().GetOwnerName(), "New");
  EXPECT_EQ(part.ConstGetCompositeLayups().ConstGetValue("L")->Region().GetOwnerName(), "New");

  part.SetName("");
  EXPECT_TRUE(part.GetName().IsEmpty());
  EXPECT_EQ(part.ConstGetSectionAssignments().ConstGet(0).Region().GetOwnerName(), "New");
}

TEST_F(PartTest, ConnectorOrientationsKeepNothingAppended) {
  ptoK_Part part = pto_MakePart("P");
  part.GetConnectorOrientations().Append(std::make_unique<ptoC_SectionAssignment>(Region("P", "S"), "C"));
  EXPECT_EQ(part.GetConnectorOrientations().Length(), 0);
  EXPECT_EQ(part.ConstGetConnectorOrientations().Length(), 0);
}

TEST_F(PartTest, LocksOfTheOwnerEntry) {
  ptoK_Part part = pto_MakePart("P");
  EXPECT_FALSE(part.IsLocked());
  EXPECT_TRUE(part.Lock());
  EXPECT_TRUE(part.IsLocked());
  EXPECT_FALSE(part.IsDatabaseLocked());

  ptoK_Part other = pto_MakePart("Q");
  other.SetDatabaseLocked();
  EXPECT_TRUE(other.IsDatabaseLocked());
  EXPECT_TRUE(other.IsLocked());
  EXPECT_TRUE(other.DatabaseLockedFlag());
}

TEST_F(PartTest, RegenerateOfALockedPartRunsNothingAndSucceeds) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ptoK_Part part = pto_MakePart("P");
  auto toy = std::make_unique<tst_ToyFeature>(&part.GetFeatureList(), 2.0);
  ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(std::move(toy)));
  ftr_Feature* stored = part.GetFeatureList().Get(part.GetFeatureList().Ids()[0]);
  int runs = static_cast<tst_ToyFeature*>(stored)->runs;

  EXPECT_TRUE(part.Regenerate(model));
  EXPECT_EQ(static_cast<tst_ToyFeature*>(stored)->runs, runs + 1);
  EXPECT_DOUBLE_EQ(tst_ToyVolume(part.ConstGetFeatureList()), 2.0);
  EXPECT_NE(part.ConstGetFeatureList().ConstEvaluatedRep().GetGeom(ftr_OWNER_ID, "brp_EvaluatedGeom"), nullptr);

  part.Lock();
  EXPECT_TRUE(part.Regenerate(model));
  EXPECT_EQ(static_cast<tst_ToyFeature*>(stored)->runs, runs + 1);
}

TEST_F(PartTest, RegenerateReportsAFailedFeatureAndKeepsAnUpToDateMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = *mdb.GetModel("Model-1");
  ptoK_Part part = pto_MakePart("P");
  ASSERT_TRUE(
      part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&part.GetFeatureList(), 1.0)));
  int id = part.GetFeatureList().Ids()[0];
  std::shared_ptr<gme_Mesh> mesh(new gme_Mesh(gme_Mesh::Orphan));
  part.GetFeatureList().SetMesh(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID, mesh));

  part.GetFeatureList().Get(id)->SetParamValue("fail", 1);
  EXPECT_FALSE(part.Regenerate(model));
  auto const* kept = dynamic_cast<ptoK_EvaluatedMesh const*>(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ConstMesh(), mesh.get());

  // A generated mesh older than the part's geometry goes.
  std::shared_ptr<gme_Mesh> native(new gme_Mesh(gme_Mesh::Native));
  part.GetFeatureList().SetMesh(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID, native));
  part.GetFeatureList().UpdateInstanceTimeStamp(ftr_OWNER_ID);
  part.GetFeatureList().Get(id)->SetParamValue("fail", 0);
  EXPECT_TRUE(part.Regenerate(model));
  auto const* left = dynamic_cast<ptoK_EvaluatedMesh const*>(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
  EXPECT_TRUE(left == nullptr || left->ConstMesh() == nullptr);
}

TEST_F(PartTest, SetValidityTouchesTheStampsOnlyOnAChange) {
  ptoK_Part part = pto_MakePart("P");
  double before = part.Timestamp(ftr_TS_GEOMETRY);
  part.SetValidity(true);
  EXPECT_EQ(part.Timestamp(ftr_TS_GEOMETRY), before);
  EXPECT_TRUE(part.ValidFlag());

  part.SetValidity(false);
  EXPECT_GT(part.Timestamp(ftr_TS_GEOMETRY), before);
  EXPECT_FALSE(part.IsValid());
  EXPECT_FALSE(part.ValidFlag());
}

TEST_F(PartTest, UpdateAllTimeStampsRaisesTheKindsInOrder) {
  ptoK_Part part = pto_MakePart("P");
  part.UpdateAllTimeStamps();
  EXPECT_LT(part.Timestamp(ftr_TS_GEOMETRY), part.Timestamp(ftr_TS_MESH));
  EXPECT_LT(part.Timestamp(ftr_TS_MESH), part.Timestamp(ftr_TS_ASPECT2));
  EXPECT_LT(part.Timestamp(ftr_TS_ASPECT2), part.Timestamp(ftr_TS_ASPECT3));
  EXPECT_LT(part.Timestamp(ftr_TS_ASPECT3), part.Timestamp(ftr_TS_GRANULARITY));
}

TEST_F(PartTest, APartReadsBackWithEveryStoredField) {
  ptoK_Part part = FullPart();
  part.SetDatabaseLocked();
  std::unique_ptr<ptoK_Part> back(pto_Read<ptoK_Part>(pto_Write(part)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Plate");
  EXPECT_EQ(back->GetSpace(), 2001);
  EXPECT_EQ(back->GetAnalysis(), 4004);
  EXPECT_FALSE(back->ValidFlag());
  EXPECT_TRUE(back->DatabaseLockedFlag());
  EXPECT_TRUE(back->IsDatabaseLocked());
  EXPECT_TRUE(back->ConstGetSectionAssignments() == part.ConstGetSectionAssignments());
  EXPECT_TRUE(back->ConstGetBeamOrientations() == part.ConstGetBeamOrientations());
  EXPECT_TRUE(back->ConstGetMaterialOrientations() == part.ConstGetMaterialOrientations());
  EXPECT_TRUE(back->ConstGetRebarOrientations() == part.ConstGetRebarOrientations());
  EXPECT_TRUE(back->ConstGetReinforcements() == part.ConstGetReinforcements());
  EXPECT_TRUE(back->ConstGetCompositeLayups() == part.ConstGetCompositeLayups());
  EXPECT_EQ(back->PartUid(), part.PartUid());
}

TEST_F(PartTest, MissingFlagsAndNameReadAsTheirDefaults) {
  ptoK_Part part = FullPart();
  std::vector<uint8_t> bytes = pto_Patch(pto_Write(part), [](cls_Record& root, std::vector<cls_StoredClass>&) {
    cls_Section* s = pto_PartSection(root);
    for (char const* key : {"_name", "_is_valid", "_database_locked"}) pto_RemoveField(*s, key);
  });
  std::unique_ptr<ptoK_Part> back(pto_Read<ptoK_Part>(bytes));
  EXPECT_TRUE(back->GetName().IsEmpty());
  EXPECT_FALSE(back->ValidFlag());
  EXPECT_FALSE(back->DatabaseLockedFlag());
  EXPECT_FALSE(back->IsDatabaseLocked());
}

// Replaces the bytes of every stored body blob below the record.
void BreakBodies(cls_Value& v) {
  if (v.kind == cls_Value::Blob) v.s = "not a body";
  if (v.rec)
    for (cls_Section& s : v.rec->sections)
      for (cls_Field& f : s.fields) BreakBodies(f.value);
  if (v.items)
    for (cls_Item& i : v.items->items) BreakBodies(i.value);
}

TEST_F(PartTest, AKernelErrorWhileReadingWarnsAndKeepsThePart) {
  ptoK_Part part = FullPart();
  ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<prtF_Blank>(
      &part.GetFeatureList(), cax_Body_CreateBody(tst_Body(tst_Box)), 1000, 1.0, cax_GM_SOLID)));
  std::vector<uint8_t> good = pto_Write(part);

  // An error left over from before the read is not the part's.
  cmdC_GetWIP()->ClearRecords();
  cax_SetError(1, "an earlier failure");
  std::unique_ptr<ptoK_Part> back(pto_Read<ptoK_Part>(good));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());

  std::vector<uint8_t> broken = pto_Patch(good, [](cls_Record& root, std::vector<cls_StoredClass>&) {
    for (cls_Section& s : root.sections)
      for (cls_Field& f : s.fields) BreakBodies(f.value);
  });
  cmdC_GetWIP()->ClearRecords();
  back = pto_Read<ptoK_Part>(broken);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Plate");
  std::vector<cow_String> warnings = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(std::string(warnings.back().Text()),
            "An error was encountered while reading in the part,please regenerate the features -"
            "The record does not hold a body\n");
  cax_ClearError();
}

TEST_F(PartTest, Version800GainsAnEmptyLayupMapThroughEveryStep) {
  dbc_DatabaseConverter const& converter = dbc_OldClassRegistrar::Instance().Converter(cls_ClassRegistrar::Global());
  cls_Section section;
  section.typeId = ptoK_Part::TypeId();
  section.version = 800;
  section.fields.emplace_back();
  section.fields.back().key = "_name";
  section.fields.back().index = 7;
  section.fields.back().value.kind = cls_Value::String;
  section.fields.back().value.s = "Old";
  converter.Convert(section, 1032, "ptoK_Part");
  EXPECT_EQ(section.version, 1032);
  cls_Field const* layups = section.Find("compositeLayups", -1);
  ASSERT_NE(layups, nullptr);
  ASSERT_EQ(layups->value.kind, cls_Value::Record);
  EXPECT_EQ(layups->value.rec->typeId, cls_StringMapTypeId);
  ASSERT_NE(section.Find("_name", 7), nullptr);
  EXPECT_EQ(section.Find("_name", 7)->value.s, "Old");

  // A whole stored part of version 800 reads with its fields and no layups.
  ptoK_Part part = FullPart();
  std::unique_ptr<ptoK_Part> back(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(part), 800, false)));
  EXPECT_EQ(back->GetName(), "Plate");
  EXPECT_EQ(back->ConstGetCompositeLayups().Size(), 0);
  EXPECT_TRUE(back->ConstGetSectionAssignments() == part.ConstGetSectionAssignments());
  EXPECT_TRUE(back->ConstGetReinforcements() == part.ConstGetReinforcements());
}

TEST_F(PartTest, Versions1018And1031ArriveUnchanged) {
  ptoK_Part part = FullPart();
  for (int version : {1018, 1031}) {
    std::unique_ptr<ptoK_Part> back(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(part), version, true)));
    EXPECT_TRUE(back->ConstGetCompositeLayups() == part.ConstGetCompositeLayups()) << version;
    EXPECT_EQ(back->GetName(), "Plate") << version;
  }
  EXPECT_THROW(pto_Read<ptoK_Part>(pto_AsVersion(pto_Write(part), 900, true)), cls_FileException);
}

}  // namespace
