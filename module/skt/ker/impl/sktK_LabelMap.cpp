#include "sktK_LabelMap.h"

namespace {
char const* const kTexts[] = {
    "Cannot continue yet--complete the step or cancel the procedure.",
    "Coincident point selected",
    "This function is only available when the Sketcher is active.\n\nThe Sketcher may be invoked by selecting "
    "\"Sketch->Create\" or \"Sketch->Edit\"",
    "Creating or destroying sketch geometry may corrupt children of\nthe feature you are editing,sets and "
    "surfaces\n\nTip: Use ModifyVertex or ModifyDimension to make safe changes\n         to the sketch.\n\nIf you "
    "continue, %d child feature(s) may be corrupted and may fail\nto regenerate.\n\nOK to continue?",
    "Blend radius must be positive.",
    "Same entity selected",
    "Nothing copied",
    "Info: %d entities copied\n",
    "Info: %1$d entities copied from %2$s",
    "Sketch does not exist.\n",
    "Same line selected, please choose another",
    "Some of the selected entities are newer than this feature and cannot be projected onto the sketch",
    "There are no stand-alone sketches in the current model.",
    "Sketch does not exist",
    "Failed to export sketch to VDA",
    "Failed to export sketch to ACIS",
    "Failed to export sketch to IGES",
    "Failed to export sketch to STEP",
    "Sketch \"%1$s\" has been written to \"%2$s\".",
    "Sketch \"%1$s\" has been written in IGES format to \"%2$s\".",
    "Sketcher's sketch has been lost (overwritten)",
    "Where is the sketch?",
    "Sketch already started",
    "Up direction is parallel to plane normal",
    "Failed to create second axis from selected point",
};
constexpr int kCount = int(sizeof kTexts / sizeof kTexts[0]);
static_assert(kCount == 25, "the sketcher has 25 numbered texts");
}  // namespace

atr_String sktK_LabelMap::LabelString(sktK_LabelEnm label) {
  int n = int(label);
  if (n < 0 || n >= kCount) return atr_String();
  return atr_String(kTexts[n]);
}
