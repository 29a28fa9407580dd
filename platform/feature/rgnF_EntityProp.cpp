#include "rgnF_EntityProp.h"

#include "cls_ClassMetadata.h"
#include "cls_OwnerName.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"

namespace {
cls_FieldHandle const hEntities("_entities", 0), hFirstMigration("_firstMigration", 1),
    hSecondMigration("_secondMigration", 2), hPropertyKind("_propertyKind", 3), hCount("_count", 4), hOk("_ok", 5);

constexpr int kRefInts = 3;

bool IsMarkKind(int kind) { return kind == gml_CoedgeKind || kind == gml_EdgeKind || kind == gml_FaceKind; }

[[noreturn]] void Corrupt(char const* what, cow_String const& name, atr_String const& why) {
  atr_String m("Corrupt database file: ");
  m << what << " " << name << " " << why;
  NEX_THROW(cls_FileException(m));
}
}  // namespace

rgnF_EntityProp::rgnF_EntityProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities,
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

rgnF_EntityProp::rgnF_EntityProp(cls_ReadVisitor const& r, char const* what)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())) {
  if (r.IsEmpty() || !r.Has(hEntities)) Corrupt(what, GetName(), atr_String("has no stored entities"));
  refs_ = r.ReadIntList(hEntities);
  if (refs_.Length() % kRefInts != 0) {
    atr_String m("stores ");
    m << atr_String(cow_String(long(refs_.Length()))) << " entity integers, not whole (instance, kind, number) triples";
    Corrupt(what, GetName(), m);
  }
  firstMigration_ = r.ReadInt(hFirstMigration);
  secondMigration_ = r.ReadInt(hSecondMigration);
  propertyKind_ = r.ReadInt(hPropertyKind);
  int const count = r.ReadInt(hCount);
  if (count < 0) Corrupt(what, GetName(), atr_String("stores a negative count"));
  count_ = unsigned(count);
  ok_ = r.ReadBool(hOk);
}

bool rgnF_EntityProp::Write(cls_WriteVisitor const& w, unsigned typeId) const {
  if (!w.StartWrite(typeId, Uid())) return false;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteIntList(hEntities, refs_);
  w.WriteInt(hFirstMigration, firstMigration_);
  w.WriteInt(hSecondMigration, secondMigration_);
  w.WriteInt(hPropertyKind, propertyKind_);
  w.WriteInt(hCount, int(count_));
  w.WriteBool(hOk, ok_);
  return true;
}

bool rgnF_EntityProp::Find(ftr_FeatureList& list) {
  cow_List<gml_InstanceGC> found;
  ok_ = !refs_.IsEmpty();
  for (int i = 0; ok_ && i < refs_.Length(); i += kRefInts) {
    int const owner = refs_[i], kind = refs_[i + 1], index = refs_[i + 2];
    // The mark changes the model in place: one the owner borrows becomes its own.
    gml_GeometricModel const* gm = IsMarkKind(kind) ? brp_GetGMForChange(list.EvaluatedRep(), owner) : nullptr;
    gml_GeometricComponent* gc = gm ? gm->GetComponent(kind, index) : nullptr;
    if (!gc) ok_ = false;
    found.Append(gml_InstanceGC(owner, gc));
  }
  if (!ok_) return false;
  entities_ = found;
  return true;
}

void rgnF_EntityProp::AddFields(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hEntities, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hFirstMigration, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hSecondMigration, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hPropertyKind, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hCount, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
