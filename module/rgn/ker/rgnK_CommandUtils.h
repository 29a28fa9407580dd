#pragma once
// What the region commands share: the refusal of a command with one of the
// module's texts, message texts with a name, integer lists of tuples, and
// the owner of the entity objects that argument readers make.
#include <list>

#include "cow_List.h"
#include "cow_String.h"
#include "omu_PrimTuple.h"
#include "omu_Varray.h"

// Throws nex_TextException with the translated text.
[[noreturn]] void rgnK_Refuse(atr_String const& text);
[[noreturn]] void rgnK_Refuse(char const* text);
// The text with its "%s" replaced by the name.
atr_String rgnK_WithName(char const* text, cow_String const& name);
// The integers of a tuple (a wrong item fails the reading).
cow_List<int> rgnK_IntList(omu_PrimTuple& tuple);
// A side of a surface pick: a side enumeration ("SIDE1", "S1", ...), or
// its text; -1 for anything else.
int rgnK_SideValue(omu_Primitive const* value);

// Lists of entity objects owned by a command; they are deleted when the
// command ends, however it ends.
class rgnK_OwnedObjects {
public:
  rgnK_OwnedObjects() = default;
  rgnK_OwnedObjects(rgnK_OwnedObjects const&) = delete;
  rgnK_OwnedObjects& operator=(rgnK_OwnedObjects const&) = delete;
  ~rgnK_OwnedObjects();
  omu_Varray<void*>& New();

private:
  std::list<omu_Varray<void*>> lists_;
};
