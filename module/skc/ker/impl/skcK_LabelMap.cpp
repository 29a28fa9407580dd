#include "skcK_LabelMap.h"

namespace {
char const* const kTexts[] = {
    "Cannot continue yet--complete the step or cancel the procedure.",
    "Coincident point selected",
    "This function is only available when the Sketcher is active.\n\nThe Sketcher may be invoked by selecting "
    "\"Sketch->Create\" or \"Sketch->Edit\"",
    "Creating or destroying sketch geometry may corrupt children\nof the feature you are editing and sets and "
    "surfaces.\n\nUse Drag or Edit Dimension to make safe changes to the sketch.\n\nIf you continue, %d child "
    "features may be corrupted and mayfail to regenerate.\n\nOK to continue?",
    "Blend radius must be positive.",
    "Same entity was selected.",
    "Nothing was copied.",
    "Info: %d entities copied.",
    "Info: %1$d entities copied from %2$s.",
    "Sketch does not exist.",
    "Same line was selected.",
    "Some of the selected entities are newer than this feature and cannot be projected onto the sketch",
    "There are no stand-alone sketches in the current model.",
    "Sketch does not exist.",
    "Failed to export sketch to VDA.",
    "Failed to export sketch to ACIS.",
    "Failed to export sketch to IGES.",
    "Failed to export sketch to STEP.",
    "Sketch \"%1$s\" has been written to \"%2$s\".",
    "Sketch \"%1$s\" has been written in IGES format to \"%2$s\".",
    "Sketcher's sketch has been lost (overwritten).",
    "Where is the sketch?",
    "Sketch has already been started.",
    "Up direction is parallel to the plane normal.",
    "Failed to create the second axis from the selected point.",
    "The types of entities do not match.",
    "The sketch is overdefined and cannot be used to create the feature.\n\nDelete the extra dimensions/constraints "
    "to remove the redundancy.",
    nullptr,
    nullptr,
    "Axis of symmetry was selected.",
};
constexpr int kCount = int(sizeof kTexts / sizeof kTexts[0]);
static_assert(kCount == 30, "keys 0 to 29");
}  // namespace

atr_String skcK_LabelMap::LabelString(int key) {
  if (key < 0 || key >= kCount || !kTexts[key]) return atr_String();
  return atr_String(kTexts[key]);
}
