#pragma once
// The session's scripting object (`session`, `trevlin.session`): it has no
// methods or members of its own; each module adds its own through a
// session Fragment (sesK_SessionFragment), registered while the Fragment
// made by the module's start-up lives. Fragments answer in the order they
// were made; the session's shortcut is the term "session".
#include "omu_Fragment.h"

class sesK_SessionIntObj;
using sesK_SessionFragment = omu_Fragment<sesK_SessionIntObj>;

class sesK_SessionIntObj : public omu_InterfaceObj {
public:
  sesK_SessionIntObj();
  omu_Owned Copy() const override { return std::make_unique<sesK_SessionIntObj>(*this); }
  // The path every session Fragment is made on.
  static omu_Shortcut Shortcut();

  bool IsMethod(cow_String const& name) const override;
  methodTable const* MethodEntry(cow_String const& name) const override;
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;
  bool ShouldJournal(cow_String const& method) const override;
  bool IsMember(cow_String const& name) const override;
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  cow_List<cow_String> MethodList() const override;

private:
  // The registered Fragment serving the method (null: none).
  static sesK_SessionFragment* MethodFragment(cow_String const& name);
};
