#include "rgnF_SeamCrackProp.h"

#include "cls_ClassMetadata.h"
#include "cls_OwnerName.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_SeamCrack.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hEntities("_entities", 0), hFirstMigration("_firstMigration", 1),
    hSecondMigration("_secondMigration", 2), hPropertyKind("_propertyKind", 3), hCount("_count", 4), hOk("_ok", 5);

constexpr int kRefInts = 3;

bool IsCrackKind(int kind) { return kind == gml_CoedgeKind || kind == gml_EdgeKind || kind == gml_FaceKind; }

[[noreturn]] void Corrupt(cow_String const& name, atr_String const& what) {
  atr_String m("Corrupt database file: seam crack ");
  m << name << " " << what;
  NEX_THROW(cls_FileException(m));
}
}  // namespace

unsigned rgnF_SeamCrackCreateProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackCreatePropClassNumber));
}

unsigned rgnF_SeamCrackDelProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SeamCrackDelPropClassNumber));
}

rgnF_SeamCrackProp::rgnF_SeamCrackProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities,
                                       int firstMigration, int secondMigration, int propertyKind, unsigned count,
                                       char const* description)
    : ftr_Feature(list),
      entities_(entities),
      firstMigration_(firstMigration),
      secondMigration_(secondMigration),
      propertyKind_(propertyKind),
      count_(count) {
  SetDescription(description);
  for (gml_InstanceGC const& e : entities_) {
    gml_GeometricComponent const* gc = e.GC();
    refs_ << e.Owner() << (gc ? gc->Kind() : int(gml_NoKind)) << (gc ? gc->GetGCIndex() : 0);
  }
}

rgnF_SeamCrackProp::rgnF_SeamCrackProp(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())) {
  if (r.IsEmpty() || !r.Has(hEntities)) Corrupt(GetName(), atr_String("has no stored entities"));
  refs_ = r.ReadIntList(hEntities);
  if (refs_.Length() % kRefInts != 0) {
    atr_String m("stores ");
    m << atr_String(cow_String(long(refs_.Length()))) << " entity integers, not whole (instance, kind, number) triples";
    Corrupt(GetName(), m);
  }
  firstMigration_ = r.ReadInt(hFirstMigration);
  secondMigration_ = r.ReadInt(hSecondMigration);
  propertyKind_ = r.ReadInt(hPropertyKind);
  int const count = r.ReadInt(hCount);
  if (count < 0) Corrupt(GetName(), atr_String("stores a negative count"));
  count_ = unsigned(count);
  ok_ = r.ReadBool(hOk);
}

void rgnF_SeamCrackProp::Write(cls_WriteVisitor const& w, unsigned typeId) const {
  if (!w.StartWrite(typeId, Uid())) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteIntList(hEntities, refs_);
  w.WriteInt(hFirstMigration, firstMigration_);
  w.WriteInt(hSecondMigration, secondMigration_);
  w.WriteInt(hPropertyKind, propertyKind_);
  w.WriteInt(hCount, int(count_));
  w.WriteBool(hOk, ok_);
}

bool rgnF_SeamCrackProp::Mark(ftr_FeatureList& list, bool on) {
  cow_List<gml_InstanceGC> found;
  ok_ = !refs_.IsEmpty();
  for (int i = 0; ok_ && i < refs_.Length(); i += kRefInts) {
    int const owner = refs_[i], kind = refs_[i + 1], index = refs_[i + 2];
    // The mark changes the model in place: one the owner borrows becomes its own.
    gml_GeometricModel const* gm = IsCrackKind(kind) ? brp_GetGMForChange(list.EvaluatedRep(), owner) : nullptr;
    gml_GeometricComponent* gc = gm ? gm->GetComponent(kind, index) : nullptr;
    if (!gc) ok_ = false;
    found.Append(gml_InstanceGC(owner, gc));
  }
  if (!ok_) return false;
  entities_ = found;
  for (gml_InstanceGC const& e : entities_) gml_SetGCSeamCrack(e.GC(), on);
  return true;
}

void rgnF_RegisterSeamCrackClasses(cls_ClassRegistrar& reg) {
  auto fields = [&reg] {
    reg.AddAttribute(hEntities, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
    reg.AddAttribute(hFirstMigration, cls_AttrInt, 1, cls_CollSingle);
    reg.AddAttribute(hSecondMigration, cls_AttrInt, 1, cls_CollSingle);
    reg.AddAttribute(hPropertyKind, cls_AttrInt, 1, cls_CollSingle);
    reg.AddAttribute(hCount, cls_AttrInt, 1, cls_CollSingle);
    reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  };
  reg.AddClassMD(new cls_TypeAdapter<rgnF_SeamCrackCreateProp>("rgnF_SeamCrackCreateProp", 800, ftr_Feature::TypeId()));
  fields();
  reg.AddClassMD(new cls_TypeAdapter<rgnF_SeamCrackDelProp>("rgnF_SeamCrackDelProp", 800, ftr_Feature::TypeId()));
  fields();
}

namespace {
void RegisterSeamCrackClasses() {
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&rgnF_RegisterSeamCrackClasses, 3);
}

// Registered with the modelling-kernel library before any start-up runs.
struct SeamCrackHooks {
  SeamCrackHooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &RegisterSeamCrackClasses, nullptr); }
} const seamCrackHooks;
}  // namespace
