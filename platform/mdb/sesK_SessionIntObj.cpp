#include "sesK_SessionIntObj.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

sesK_SessionIntObj::sesK_SessionIntObj() {
  DescribeType("Session", kNoMethods, kNoMembers);
  SetShortcut(Shortcut());
}

omu_Shortcut sesK_SessionIntObj::Shortcut() { return omu_Shortcut(omu_SimpleTermShortcutImpl("session")); }

sesK_SessionFragment* sesK_SessionIntObj::MethodFragment(cow_String const& name) {
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    if (f->IsMethod(name)) return f;
  return nullptr;
}

bool sesK_SessionIntObj::IsMethod(cow_String const& name) const { return MethodFragment(name) != nullptr; }

omu_InterfaceObj::methodTable const* sesK_SessionIntObj::MethodEntry(cow_String const& name) const {
  sesK_SessionFragment* f = MethodFragment(name);
  return f ? f->MethodEntry(name) : nullptr;
}

omu_Owned sesK_SessionIntObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  found = false;
  sesK_SessionFragment* f = MethodFragment(name);
  return f ? f->CallMethod(name, args, found) : nullptr;
}

bool sesK_SessionIntObj::ShouldJournal(cow_String const& method) const {
  sesK_SessionFragment* f = MethodFragment(method);
  return f ? f->ShouldJournal(method) : true;
}

bool sesK_SessionIntObj::IsMember(cow_String const& name) const {
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    if (f->IsMember(name)) return true;
  return false;
}

omu_Owned sesK_SessionIntObj::GetMember(cow_String const& name, bool& found) {
  found = false;
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    if (f->IsMember(name)) return f->GetMember(name, found);
  return nullptr;
}

cow_List<cow_String> sesK_SessionIntObj::MemberList() const {
  cow_List<cow_String> names;
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    for (cow_String const& n : f->MemberList())
      if (!names.Contains(n)) names.Append(n);
  return names;
}

cow_List<cow_String> sesK_SessionIntObj::MethodList() const {
  cow_List<cow_String> names;
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    for (cow_String const& n : f->MethodList())
      if (!names.Contains(n)) names.Append(n);
  return names;
}
