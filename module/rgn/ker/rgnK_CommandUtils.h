#pragma once
// What the region commands share: the refusal of a command with one of the
// module's texts, message texts with a name, integer lists of tuples and
// the sides of surface picks.
#include "cow_List.h"
#include "cow_String.h"
#include "omu_PrimTuple.h"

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
