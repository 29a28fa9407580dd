#include "ftr_PrimaryObjFragment.h"

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"

#include <string>

void ftr_PrimaryObjFragment::SetPrimaryObject(ftr_PrimaryObjectKind* object,
                                              bas_Shortcut<ftr_PrimaryObject> const& shortcut) {
  primaryObject_ = object;
  shortcut_ = shortcut;
}

cow_String ftr_PrimaryObjFragment::KindName() const {
  return cow_String(atr_Translate(IsAssemblyObject() ? "Assembly" : "Part"));
}

cow_List<cow_String> ftr_PrimaryObjFragment::MethodList() const {
  cow_List<cow_String> names = omu_Fragment::MethodList();
  for (cow_String const& excluded : ExclusionList()) names.RemoveValue(excluded);
  return names;
}

cow_List<cow_String> ftr_PrimaryObjFragment::MemberList() const {
  cow_List<cow_String> names = omu_Fragment::MemberList();
  for (cow_String const& excluded : ExclusionList()) names.RemoveValue(excluded);
  return names;
}

void ftr_PrimaryObjFragment::RefuseExcluded(cow_String const& name) const {
  // The translated format; its two %s take the kind and the name in one
  // pass, so a name never supplies placeholders of its own.
  atr_String format = atr_Translate("'%s' object has no attribute '%s'");
  cow_String values[2] = {KindName(), name};
  std::string text;
  int next = 0;
  for (char const* p = format.Text(); *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      text += values[next++].Std();
      ++p;
    } else {
      text += *p;
    }
  }
  NEX_THROW(omu_AttributeErrorException(2, cow_String(text)));
}

omu_Owned ftr_PrimaryObjFragment::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  if (ExclusionList().Contains(name)) RefuseExcluded(name);
  return omu_Fragment::CallMethod(name, args, found);
}

omu_Owned ftr_PrimaryObjFragment::GetMember(cow_String const& name, bool& found) {
  if (ExclusionList().Contains(name)) RefuseExcluded(name);
  return omu_Fragment::GetMember(name, found);
}

namespace {
template <class F>
void ForEachFragment(ftr_PrimaryObjectKind* object, bas_Shortcut<ftr_PrimaryObject> const& shortcut, F f) {
  // A copy of the list: a call may create or destroy Fragments.
  auto fragments = omu_Fragment<ftr_PrimaryIntObj>::Fragments();
  for (auto* base : fragments) {
    auto* fragment = dynamic_cast<ftr_PrimaryObjFragment*>(base);
    if (!fragment) continue;
    fragment->SetPrimaryObject(object, shortcut);
    if (f(*fragment)) return;
  }
}
}  // namespace

omu_Owned ftr_PrimaryObjFragment::Dispatch(ftr_PrimaryObjectKind* object,
                                                bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                                cow_String const& name, omu_Arguments& args, bool& found) {
  found = false;
  omu_Owned result = nullptr;
  ForEachFragment(object, shortcut, [&](ftr_PrimaryObjFragment& f) {
    if (!f.IsMethod(name)) return false;
    result = f.CallMethod(name, args, found);
    return found;
  });
  return result;
}

omu_Owned ftr_PrimaryObjFragment::DispatchMember(ftr_PrimaryObjectKind* object,
                                                      bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                                      cow_String const& name, bool& found) {
  found = false;
  omu_Owned result = nullptr;
  ForEachFragment(object, shortcut, [&](ftr_PrimaryObjFragment& f) {
    if (!f.IsMember(name)) return false;
    result = f.GetMember(name, found);
    return found;
  });
  return result;
}

cow_List<cow_String> ftr_PrimaryObjFragment::FragmentMethodList(ftr_PrimaryObjectKind* object,
                                                                 bas_Shortcut<ftr_PrimaryObject> const& shortcut) {
  cow_List<cow_String> names;
  ForEachFragment(object, shortcut, [&](ftr_PrimaryObjFragment& f) {
    for (cow_String const& n : f.MethodList())
      if (!names.Contains(n)) names.Append(n);
    return false;
  });
  return names;
}

bool ftr_PrimaryObjFragment::FragmentHasMethod(ftr_PrimaryObjectKind* object,
                                               bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                               cow_String const& name) {
  bool has = false;
  ForEachFragment(object, shortcut, [&](ftr_PrimaryObjFragment& f) {
    has = f.IsMethod(name) && !f.ExclusionList().Contains(name);
    return has;
  });
  return has;
}

omu_InterfaceObj::methodTable const* ftr_PrimaryObjFragment::FragmentMethodEntry(cow_String const& name) {
  for (auto* base : omu_Fragment<ftr_PrimaryIntObj>::Fragments())
    if (methodTable const* entry = base->MethodEntry(name)) return entry;
  return nullptr;
}

cow_List<cow_String> ftr_PrimaryObjFragment::FragmentMemberList(ftr_PrimaryObjectKind* object,
                                                                 bas_Shortcut<ftr_PrimaryObject> const& shortcut) {
  cow_List<cow_String> names;
  ForEachFragment(object, shortcut, [&](ftr_PrimaryObjFragment& f) {
    for (cow_String const& n : f.MemberList())
      if (!names.Contains(n)) names.Append(n);
    return false;
  });
  return names;
}

cow_List<cow_String> ftr_PrimaryObjFragment::FragmentMemberList() {
  cow_List<cow_String> names;
  for (auto* base : omu_Fragment<ftr_PrimaryIntObj>::Fragments())
    for (cow_String const& n : base->MemberList())
      if (!names.Contains(n)) names.Append(n);
  return names;
}
