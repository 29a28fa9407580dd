#pragma once
// The display group that the viewport of an editor shows. The headless
// viewport shows none until one is given (by tests and scripts); procedures
// read it to find the entities that the group hides. Neither the editor nor
// the group is owned: whoever sets a group clears it (null) before either
// goes away.
#include <map>

class dgbK_DisplayGroupInstance;
class gdy_Editor;

namespace gdy_detail {
inline std::map<gdy_Editor const*, dgbK_DisplayGroupInstance const*>& EditorDisplayGroups() {
  static std::map<gdy_Editor const*, dgbK_DisplayGroupInstance const*> groups;
  return groups;
}
}  // namespace gdy_detail

// The group the editor's viewport shows, or null.
inline dgbK_DisplayGroupInstance const* gdy_ConstGetDisplayGroup(gdy_Editor const* editor) {
  auto const& groups = gdy_detail::EditorDisplayGroups();
  auto it = groups.find(editor);
  return it == groups.end() ? nullptr : it->second;
}

// Shows `group` in the editor's viewport (null: none).
inline void gdy_SetDisplayGroup(gdy_Editor const* editor, dgbK_DisplayGroupInstance const* group) {
  auto& groups = gdy_detail::EditorDisplayGroups();
  if (group)
    groups[editor] = group;
  else
    groups.erase(editor);
}
