#pragma once
// The name of a stored object as the messages of a damaged record give it
// ("part P", "set S"), read from the object's name field in the part of
// class `sectionTypeId` (0: the reader's own part); `otherwise` where the
// name cannot be read.
#include "cls_FieldHandle.h"
#include "cow_String.h"

class cls_ReadVisitor;

atr_String cls_OwnerName(cls_ReadVisitor const& r, unsigned sectionTypeId, cls_FieldHandle const& name,
                         char const* kind, char const* otherwise);
