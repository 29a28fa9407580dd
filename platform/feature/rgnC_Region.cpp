#include "rgnC_Region.h"

#include "cls_ClassMetadata.h"
#include "cls_TypeAdapter.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hName("name", 0), hInternal("internal", 1), hPath("path", 2), hSpace("space", 3),
    hFlags("flags", 4);
}  // namespace

// Class 1 of the set component of the core-geometry classes.
unsigned rgnC_Region::TypeId() { return unsigned(typ_ArchCompTable::TypeId(595, 1)); }

rgnC_Region::rgnC_Region() = default;

rgnC_Region::rgnC_Region(cls_ReadVisitor const& r)
    : name_(r.ReadString(hName)),
      internal_(r.ReadBool(hInternal)),
      path_(r.ReadStringList(hPath)),
      space_(r.ReadInt(hSpace)),
      flags_(r.ReadInt(hFlags)),
      uid_(r.GetUid()) {}

rgnC_Region::rgnC_Region(cow_String const& name, cow_List<cow_String> const& path, int space, int flags,
                         bool internal)
    : name_(name), internal_(internal), path_(path), space_(space), flags_(flags) {}

rgnC_Region::rgnC_Region(cow_String const& name, cow_String const& ownerName, int space, int flags, bool internal)
    : name_(name), internal_(internal), path_(cow_List<cow_String>::Of(ownerName)), space_(space), flags_(flags) {}

rgnC_Region& rgnC_Region::operator=(rgnC_Region const& o) {
  if (this == &o) return *this;
  name_ = o.name_;
  internal_ = o.internal_;
  setData_ = o.setData_;
  path_ = o.path_;
  pathUid_ = o.pathUid_;
  space_ = o.space_;
  flags_ = o.flags_;
  uid_ = o.uid_;
  return *this;
}

void rgnC_Region::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteString(hName, name_);
  w.WriteBool(hInternal, internal_);
  w.WriteStringList(hPath, path_);
  w.WriteInt(hSpace, space_);
  w.WriteInt(hFlags, flags_);
}

cow_String rgnC_Region::GetOwnerName() const { return path_.IsEmpty() ? cow_String() : path_[0]; }

void rgnC_Region::SetOwnerName(cow_String const& owner) {
  cow_List<cow_String> path = path_;
  if (path.IsEmpty()) path.Append(owner);
  else path.Set(0, owner);
  path_ = path;
}

cow_String rgnC_Region::FullName() const {
  cow_String full;
  for (cow_String const& p : path_) full << p << ".";
  full << name_;
  return full;
}

bool rgnC_Region::operator==(rgnC_Region const& o) const {
  return name_ == o.name_ && internal_ == o.internal_ && path_ == o.path_ && space_ == o.space_ &&
         flags_ == o.flags_;
}

namespace {
void RegisterRegionClass(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rgnC_Region>>("rgnC_Region", 800, cls_NoParent));
  reg.AddAttribute(hName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hInternal, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPath, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hSpace, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hFlags, cls_AttrInt, 1, cls_CollSingle);
}

void RegisterRegion() { omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&RegisterRegionClass, 3); }

// Registered with the modelling-kernel library before any start-up runs.
struct RegionHooks {
  RegionHooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &RegisterRegion, nullptr); }
} const regionHooks;
}  // namespace
