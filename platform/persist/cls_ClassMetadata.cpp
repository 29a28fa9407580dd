#include "cls_ClassMetadata.h"

#include "cls_ExceptionWriter.h"
#include "cls_xpLists.h"
#include "omi_Singleton.h"

cls_ClassMetadata::cls_ClassMetadata(cow_String const& name, unsigned typeId, int version, bool creatable,
                                     unsigned parentTypeId)
    : name_(name), typeId_(typeId), version_(version), creatable_(creatable), parentTypeId_(parentTypeId) {}

void cls_ClassMetadata::DBWrite(void const*, cls_WriteVisitor const&) const {
  atr_String m("Class ");
  m << name_ << " cannot be written: it has no type adapter";
  NEX_THROW(nex_TextException(m));
}

void cls_ClassMetadata::DeleteObject(void const*) const {}

void* cls_ClassMetadata::Ctor(cls_ReadVisitor const&) const {
  atr_String m("Class ");
  m << name_ << " (" << atr_String(int(typeId_)) << ") is abstract and cannot be created from the database";
  NEX_THROW(cls_FileException(m));
}

void cls_ClassMetadata::AddAttribute(cls_FieldHandle const& h, int type, unsigned typeArg, int collection,
                                     bool required) {
  attributes_.push_back(cls_AttributeMD{h.Index(), h.Key(), type, typeArg, collection, required});
}

cls_AttributeMD const* cls_ClassMetadata::FindAttribute(char const* key) const {
  for (cls_AttributeMD const& a : attributes_)
    if (a.key == key) return &a;
  return nullptr;
}

cls_ClassRegistrar::cls_ClassRegistrar() {
  cls_RegisterContainers(*this);
  cls_RegisterExceptions(*this);
}
cls_ClassRegistrar::~cls_ClassRegistrar() = default;

cls_ClassRegistrar& cls_ClassRegistrar::Global() { return omi_Singleton<cls_MetadataRegistrar>::Instance()->Registrar(); }

cls_ClassMetadata& cls_ClassRegistrar::AddClassMD(std::unique_ptr<cls_ClassMetadata> owned) {
  cls_ClassMetadata* md = owned.get();
  auto it = classes_.find(md->TypeId());
  if (it != classes_.end()) {
    if (it->second->Name() != md->Name()) {
      atr_String m("Type id ");
      m << atr_String(int(md->TypeId())) << " of class " << md->Name() << " is already registered for class "
        << it->second->Name();
      NEX_THROW(nex_TextException(m));
    }
    it->second = std::move(owned);
  } else {
    order_.push_back(md->TypeId());
    classes_.emplace(md->TypeId(), std::move(owned));
  }
  last_ = md;
  return *md;
}

void cls_ClassRegistrar::AddAttribute(cls_FieldHandle const& h, int type, unsigned typeArg, int collection,
                                      bool required) {
  if (!last_) NEX_THROW(nex_TextException(atr_String("AddAttribute before any class was registered")));
  last_->AddAttribute(h, type, typeArg, collection, required);
}

cls_ClassMetadata& cls_ClassRegistrar::CreateClassMD(cow_String const& name, unsigned typeId, int version,
                                                     bool creatable, unsigned parentTypeId) {
  auto& slot = old_[{typeId, version}];
  slot = std::make_unique<cls_ClassMetadata>(name, typeId, version, creatable, parentTypeId);
  last_ = slot.get();
  return *slot;
}

cls_ClassMetadata const* cls_ClassRegistrar::Find(unsigned typeId) const {
  auto it = classes_.find(typeId);
  return it == classes_.end() ? nullptr : it->second.get();
}

cls_ClassMetadata const* cls_ClassRegistrar::FindByName(char const* name) const {
  for (auto const& c : classes_)
    if (c.second->Name() == name) return c.second.get();
  return nullptr;
}

cls_ClassMetadata const* cls_ClassRegistrar::FindOld(unsigned typeId, int version) const {
  auto it = old_.find({typeId, version});
  return it == old_.end() ? nullptr : it->second.get();
}

bool cls_ClassRegistrar::IsA(unsigned typeId, unsigned baseTypeId) const {
  // Bounded walk: a registration loop cannot hang it.
  for (int guard = 0; guard < 64; ++guard) {
    if (typeId == baseTypeId) return true;
    cls_ClassMetadata const* md = Find(typeId);
    if (!md || md->ParentTypeId() == cls_NoParent || md->ParentTypeId() == typeId) return false;
    typeId = md->ParentTypeId();
  }
  return false;
}

void cls_MetadataRegistrar::initClassMetadata(Callback callback, int) {
  if (callback) callback(registrar_);
}
