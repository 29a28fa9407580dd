#include "ptoK_Part.h"

#include "atr_Translate.h"
#include "cax_Body.h"
#include "cls_OwnerName.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "rgnF_Set.h"

namespace {
cls_FieldHandle const hSections("sectionList", 0), hBeam("beamOrientList", 1), hMat("matOrientList", 2),
    hRebar("rebarOrientList", 3), hReinforcements("reinforcementMap", 4), hDatabaseLocked("_database_locked", 5),
    hValid("_is_valid", 6), hName("_name", 7), hLayups("compositeLayups", 8);

// Fields 0 to 7, and field 8 (the layups) from version 1018 on.
// The primary-object part of a stored part, read with the kernel's error
// state cleared first, so that only errors of this read are reported.
cls_ReadVisitor BaseReader(cls_ReadVisitor const& r) {
  cax_ClearError();
  return cls_ReadVisitor(r, ftr_PrimaryObject::TypeId());
}

void AddFields(cls_ClassRegistrar& reg, bool layups) {
  reg.AddAttribute(hSections, cls_AttrObject, ptoC_PartAttributeList::TypeId(), cls_CollSingle);
  reg.AddAttribute(hBeam, cls_AttrObject, ptoC_PartAttributeList::TypeId(), cls_CollSingle);
  reg.AddAttribute(hMat, cls_AttrObject, ptoC_PartAttributeList::TypeId(), cls_CollSingle);
  reg.AddAttribute(hRebar, cls_AttrObject, ptoC_PartAttributeList::TypeId(), cls_CollSingle);
  reg.AddAttribute(hReinforcements, cls_AttrObject, cls_StringMapTypeId, cls_CollStringObjectMap);
  reg.AddAttribute(hDatabaseLocked, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hValid, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hName, cls_AttrString, 1, cls_CollSingle);
  if (layups) reg.AddAttribute(hLayups, cls_AttrObject, cls_StringMapTypeId, cls_CollStringObjectMap);
}

void RegisterOld(cls_ClassRegistrar& reg, int version, bool layups) {
  reg.CreateClassMD("ptoK_Part", ptoK_Part::TypeId(), version, false, ftr_PrimaryObject::TypeId());
  AddFields(reg, layups);
}
}  // namespace

ptoK_Part::ptoK_Part(cls_ReadVisitor const& r) try
    : ftr_PrimaryObject(BaseReader(r)),
      sections_(cls_ReadVisitor(r, hSections)),
      layups_(cls_ReadVisitor(r, hLayups), true),
      beamOrientations_(cls_ReadVisitor(r, hBeam)),
      materialOrientations_(cls_ReadVisitor(r, hMat)),
      rebarOrientations_(cls_ReadVisitor(r, hRebar)),
      reinforcements_(cls_ReadVisitor(r, hReinforcements)),
      valid_(r.ReadBool(hValid, false)),
      databaseLocked_(r.ReadBool(hDatabaseLocked, false)),
      uid_(r.GetUid()) {
  ftr_PrimaryObject::SetName(r.ReadString(hName, cow_String()));
  AddOwnerData();
  // The stored validity holds until the part is checked again.
  if (r.Has(hValid) && !valid_) SetModelMarks(false, true);
  if (databaseLocked_) SetDatabaseLocked();
  // A kernel error left by the read does not stop it: the part is kept and
  // the user is asked to regenerate.
  if (char const* error = cax_GetErrorString()) {
    atr_String warning(atr_Translate("An error was encountered while reading in the part,please regenerate the features -%s\n"));
    warning.Substitute("%s", error, 1);
    cmdC_GetWIP()->Warning(warning);
  }
} catch (cls_FileException const& e) {
  cls_RethrowWithin(e, cls_OwnerName(r, 0, hName, "part", "a part"));
}

void ptoK_Part::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_PrimaryObject::DBWrite(cls_WriteVisitor(w, ftr_PrimaryObject::TypeId()));
  sections_.DBWrite(cls_WriteVisitor(w, hSections));
  beamOrientations_.DBWrite(cls_WriteVisitor(w, hBeam));
  materialOrientations_.DBWrite(cls_WriteVisitor(w, hMat));
  rebarOrientations_.DBWrite(cls_WriteVisitor(w, hRebar));
  reinforcements_.DBWrite(cls_WriteVisitor(w, hReinforcements));
  w.WriteBool(hDatabaseLocked, databaseLocked_);
  w.WriteBool(hValid, valid_);
  w.WriteString(hName, GetName());
  layups_.ConstGetMap().DBWrite(cls_WriteVisitor(w, hLayups));
}

void ptoK_Part::CheckSetsAsSaved() {
  cow_String owner("part ");
  owner << GetName();
  rgnF_CheckSetsAsSaved(GetFeatureList(), owner, cow_String("the part's"));
}

void ptoK_PartMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoK_Part>>("ptoK_Part", ptoK_Part::Version, ftr_PrimaryObject::TypeId()));
  AddFields(reg, true);
}

void ptoK_Part_800::RegisterOldMetadata(cls_ClassRegistrar& reg) { RegisterOld(reg, 800, false); }
void ptoK_Part_1018::RegisterOldMetadata(cls_ClassRegistrar& reg) { RegisterOld(reg, 1018, true); }
void ptoK_Part_1031::RegisterOldMetadata(cls_ClassRegistrar& reg) { RegisterOld(reg, 1031, true); }

void ptoK_Part_800::SchemaChanges(dbc_DatabaseConverter& converter) {
  converter.GetConverter(1018).Upgrade("ptoK_Part", ptoK_Part::TypeId(), 800);
  converter.BindConversionFunction([](dbc_Row const&, dbc_Row& out) {
    void* made = omi_Singleton<dbc_Utils>::Instance()->SetNewAttributeMapInOutputDatabase(out, "compositeLayups");
    (void)made;  // the utilities hand back nothing to delete
  });
}

void ptoK_Part_1018::SchemaChanges(dbc_DatabaseConverter& converter) {
  converter.GetConverter(1031).Upgrade("ptoK_Part", ptoK_Part::TypeId(), 1018);
}

void ptoK_Part_1031::SchemaChanges(dbc_DatabaseConverter& converter) {
  converter.GetConverter(1032).Upgrade("ptoK_Part", ptoK_Part::TypeId(), 1031);
  converter.BindConversionFunction([](dbc_Row const&, dbc_Row&) {});
}
