#pragma once
// Command-text line functions that the command writers use to shape journal
// text, side-code helpers, and utilities on arrays of hit records.
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "omu_Varray.h"

class ftr_FeatureList;
class modC_PickStep;

// The last line of a text together with the newline before it; `start`
// receives the position of the last line's first character (0 when the text
// has no newline before its final character).
cow_String rgnK_GetLastLine(cow_String const& text, unsigned int& start);
// The text up to the first "=", or up to the first blank when one comes
// before the "=" at a position other than 0; the whole text without either.
cow_String rgnK_GetStartKeyword(cow_String const& text);
// The text with the leading keyword of its last line replaced.
cow_String rgnK_ReplaceKeywordLastLine(cow_String const& text, cow_String const& keyword);
// The text of a temporary region variable bound to the region expression.
cow_String rgnK_CreateTempGCString(cow_String const& commandLines, cow_String const& regionExpression,
                                   cow_String const& variableName, bool singleInstance);
// The lines of `text` (each with its newline) that are not lines of `other`,
// in order. Lines are compared whole, so "f1 = ..." is not taken for a part
// of "xf1 = ...".
cow_String rgnK_RemoveDuplicateLines(cow_String const& text, cow_String const& other);

// Frees the records that equal a record of `others`, keeping the order of
// the rest; returns how many were removed.
int rgnK_RemoveHitRecordsFoundIn(gdy_HitRecordList& records, gdy_HitRecordList const& others);
// True when a geometric pick of the step (null: none) lies in an instance
// that is an analytic rigid surface.
bool rgnK_AnalyticalRigidSelection(modC_PickStep const* step, ftr_FeatureList const& list);
// Whether the step's picks suit a region type: types 1, 2 and 7 take only
// what an analytic rigid surface allows, type 3 picks in fewer than two
// instances; every other type (and a null step) is valid.
bool rgnK_ValidSelectionForRegionType(modC_PickStep const* step, ftr_FeatureList const& list,
                                      unsigned int regionType);
// True when two hit records stand for the same entity on the same side.
bool rgnK_SameHitRecord(gdy_HitRecord const& a, gdy_HitRecord const& b);

// Side codes of region components: the surface type (gdy_SurfType) in the
// low byte and the excluded mark of a lower-dimensional entity above it.
constexpr int rgnK_EXCLUDED_MARK = 0x1000;
inline int rgnK_MakeSideCode(int surfType, bool excluded) { return surfType | (excluded ? rgnK_EXCLUDED_MARK : 0); }
inline int rgnK_GetSurfType(int sideCode) { return sideCode & 0xFFF; }
inline bool rgnK_IsExcludedLowerDimEntity(int sideCode) { return (sideCode & rgnK_EXCLUDED_MARK) != 0; }
// The text of a surface type: "S1" to "S6", "SPOS", "SNEG", "END1", "END2",
// "CIRCUMF", "BOTH"; empty for a plain entity (116).
cow_String rgnK_SurfTypeText(int surfType);
