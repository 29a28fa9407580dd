#pragma once
// Iteration of sequence objects, one item at a time as the loop reaches it.
// The items of a sequence that reads its items' members in bulk
// (omu_ItemMembers) come as light views: such members are answered from the
// sequence, and the item's own object is made only for anything else
// (another member, a method, repr, comparison, or handing it to a command).
#include "pyo_Bridge.h"

class omu_InterfaceObj;

namespace pyo {
// Readies the view and iterator types (once per process).
void ReadyItemViews();
// An iterator over `sequence`, the Python object of `obj`.
py::object IterateSequence(py::handle sequence, omu_InterfaceObj& obj);
// The item's object when `h` is a view (made now if need be), else `h`;
// the reference is borrowed from the view. Throws py::error_already_set.
py::handle Unwrapped(py::handle h);
}  // namespace pyo
