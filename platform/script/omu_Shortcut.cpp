#include "omu_Shortcut.h"

#include "omu_Literal.h"

cow_String omu_SimpleDictShortcutImpl::PythonPath() const {
  cow_String path = parent_.PythonPath();
  path << "[" << (intKey_ ? key_ : omu_PythonLiteral(key_.View())) << "]";
  return path;
}

omu_SimpleMemShortcutImpl::omu_SimpleMemShortcutImpl(omu_Shortcut const& parent, cow_String const& member)
    : parent_(parent), member_(member) {
  omu_CheckIdentifier(member.View(), "member");
}

cow_String omu_SimpleMemShortcutImpl::PythonPath() const {
  cow_String path = parent_.PythonPath();
  if (!path.IsEmpty()) path << ".";
  path << member_;
  return path;
}
