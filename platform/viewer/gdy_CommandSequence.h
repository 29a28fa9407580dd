#pragma once
// Journal text of a sequence of entities taken from a named repository
// variable (f1 = part.faces):
//   index form  f1[2:3]+f1[6:9]   slices of the runs of consecutive indices
//   mask form   '#44'             the mask literal that the repository's
//                                 getSequenceFromMask(mask=...) reads back
// An entity's index is its number plus the offset (-1 for geometry, whose
// numbers start at 1). Negative indices are left out.
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
#include "omi_BlkBitVect.h"

// Index form of the numbers of a list.
cow_String gdy_createCommandSequence(cow_String const& variable, cow_List<int> const& numbers, int offset = 0);
// Index form of the set bits of a bit vector.
cow_String gdy_createCommandSequence(cow_String const& variable, omi_BlkBitVect const& numbers, int offset = 0);

// Mask literal of the numbers (a quoted text; the variable names the
// repository the mask applies to and is not part of the text).
cow_String gdy_createCommandSequenceInMask(cow_String const& variable, cow_List<int> const& numbers, int offset = 0);
cow_String gdy_createCommandSequenceInMask(cow_String const& variable, omi_BlkBitVect const& numbers, int offset = 0);

// Reads a mask literal's text (without its quotes) back into indices, in
// increasing order. A malformed mask throws omu_ValueErrorException.
std::vector<int> gdy_ReadSequenceMask(cow_String const& mask);
