#include "mgt_LabelMap.h"

#include <cstring>

namespace {

struct Label {
  char const* key;
  char const* text;
};

// In the order keys are compared; the first whole, case-sensitive match wins.
Label const labels[] = {
    {"mgt_NoPartOrAssy", "No part or assembly exists."},
    {"mgt_NoPart", "No part exists."},
    {"mgt_NoOrphanMeshPart", "This function requires a mesh part to \nbe displayed in the current viewport."},
    {"mgt_NoOrphanMesh", "This operation cannot be applied to a geometric part."},
    {"mgt_NoGeomEditor", "No geometry editor."},
    {"mgt_NoShellRegions", "The current part contains no shell/membrane regions or \naxisymmetric wire regions."},
    {"mgt_NoEulerianShellParts",
     "Current part is a Eulerian part.\nEulerian parts cannot contain shell/membrane regions."},
    {"mgt_NoEulerianBeamParts",
     "Current part is a Eulerian part.\nEulerian parts cannot contain beam/truss regions."},
    {"mgt_NoBeamRegionsInPart",
     "The current part contains no beam/truss regions.\nElement tangents can be controlled only on "
     "beam/truss regions"},
    {"mgt_NoBeamRegionsInAssy",
     "The assembly contains no beam/truss regions.\nElement tangents can be controlled only on beam/truss "
     "regions"},
    {"mgt_FlipNormal_OnlyShell",
     "The selected regions contain entities that are neither shells/membranes nor axisymmetric wires"},
    {"mgt_FlipNormal_Error", "Unexpected error while flipping element normals."},
    {"mgt_FlipNormal_RefErr", "Unexpected error retrieving reference region."},
    {"mgt_FlipNormal_BadRef", "Must choose a shell/2D element as the reference."},
    {"mgt_ElemNormalFail", "Failed to assign normals to regions."},
    {"mgt_ElemTangentFail", "Failed to assign tangents to regions."},
    {"mgt_FlipTangent_OnlyBeam", "The selected regions contain entities that are neither beam nor truss"},
    {"mgt_String_None", "None"},
    {"mgt_String_NotAll", "Not all"},
    {"mgt_FlipNormal_CouldBeFlipped", " of the selected elements could be flipped."},
    {"mgt_FlipNormal_CouldBeReached",
     " of the selected elements could be reached \nfrom the reference element via the topology."},
    {"mgt_CorrectNormalsUnflippableNative",
     "Some of the selected regions contain entities that have normals\npointing in the correct direction. "
     "These normals cannot be flipped."},
    {"mgt_CorrectNormalsUnflippableOrphan",
     "Some of the selected elements contain entities that have normals\npointing in the correct "
     "direction. These normals cannot be flipped."},
    {"mgt_NoPartInst",
     "The assembly does not contain any part instances.\n\nYou must instance at least one part into "
     "the\nassembly before you can access this function."},
    {"mgt_NoPartDisplayed",
     "This function requires a part to be displayed in the current\nviewport.\n\nSelect a part from the "
     "context bar, or use Part->Create to create\na part."},
    {"mgt_VerifyAssy_NoMesh", "The assembly does not contain any\nmeshes to verify."},
    {"mgt_VerifyPart_NoMesh", "The part does not contain a mesh\nto verify."},
    {"mgt_Verify_NoElemsRgns", "The selected regions do not have any \nelements to verify."},
    {"mgt_Verify_NoElemsSingleInst", "The selected part instance does \nnot have any elements to verify."},
    {"mgt_VerifyMesh_NoPIMeshErr", "Part instance %PI_NAME has no mesh to verify"},
    {"mgt_VerifyMesh_NoPartMeshErr", "Part %PART has no mesh to verify"},
    {"mgt_VerifyMesh_NoElemsOfShape", "Part instance %PI_NAME has no %SHAPE elements to verify"},
    {"mgt_VerifyMesh_PartNoElemsOfShape", "Part instance %PART has no %SHAPE elements to verify"},
    {"mgt_VerifyMesh_NoElems", "Part instance %PI_NAME has no elements to verify"},
    {"mgt_VerifyMesh_PartNoElems", "Part %PART has no elements to verify"},
    {"mgt_VerifyMesh_PartInst", "Part instance: "},
    {"mgt_VerifyMesh_Part", "Part: "},
    {"mgt_VerifyMesh_PIRegions", "Part instance:  %PI_NAME,  Number of regions verified:  %NUM_RGNS"},
    {"mgt_VerifyMesh_PIElemRegions", "Part instance:  %PI_NAME,  Number of elements verified:  %NUM_ELEM"},
    {"mgt_VerifyMesh_PartElemRegions", "Part:  %PART,  Number of elements verified:  %NUM_ELEM"},
    {"mgt_VerifyMesh_PIElementTitle", "Part instance:  %PI_NAME,  Element:  %ELEM_ID,  Shape: %SHAPE"},
    {"mgt_VerifyMesh_PartElementTitle", "Part:  %PART,  Element:  %ELEM_ID,  Shape: %SHAPE"},
    {"mgt_VerifyMesh_Elems", "   %SHAPE elements:  %NUM,  %CRITERIA %GTLT %THRESHOLD:  %DISTNUM (%PCT%)"},
    {"mgt_VerifyMesh_ElemRgn",
     "   Number of %SHAPE elements verified:  %NUM,  %CRITERIA %GTLT %THRESHOLD:  %DISTNUM (%PCT%)"},
    {"mgt_VerifyMesh_ElemsNoShape", "   Elements:  %NUM,  %CRITERIA %GTLT %THRESHOLD:  %DISTNUM (%PCT%)"},
    {"mgt_VerifyMesh_ElemRgnNoShape",
     "   Number of elements verified:  %NUM,  %CRITERIA %GTLT %THRESHOLD:  %DISTNUM (%PCT%)"},
    {"mgt_VerifyMesh_AvgWorst", "   Average %CRITERIA:  %AVGVAL,  Worst %CRITERIA:  %WORSTVAL"},
    {"mgt_VerifyMesh_ShortEdgeAvgWorst", "   Average min edge length:  %AVGVAL,  Shortest edge:  %WORSTVAL"},
    {"mgt_VerifyMesh_LongEdgeAvgWorst", "   Average max edge length:  %AVGVAL,  Longest edge:  %WORSTVAL"},
    {"mgt_VerifyMesh_TimeIncAvgWorst",
     "   Average stable time increment:  %AVGVAL,  Smallest stable time increment:  %WORSTVAL"},
    {"mgt_VerifyMesh_FrequencyAvgWorst",
     "   Average max allowable frequency:  %AVGVAL,  Worst max allowable frequency:  %WORSTVAL"},
    {"mgt_VerifyMesh_Element",
     "   Shape factor: %SHAPE_FACTOR,  Min/Max angle: %MIN_ANG / %MAX_ANG,  Aspect ratio: %ASPECT_RATIO\n "
     "  Stable time increment: %TIMEINC,  Max frequency: %MAXFREQ\n   Shortest/Longest edge: "
     "%SHORTEST_EDGE / %LONGEST_EDGE,  Analysis checks: %SOLVER_CHECKS"},
    {"mgt_VerifyMesh_Element_NoSF",
     "   Min/Max angle: %MIN_ANG / %MAX_ANG,  Aspect ratio: %ASPECT_RATIO\n   Stable time increment: "
     "%TIMEINC,  Max frequency: %MAXFREQ\n   Shortest/Longest edge: %SHORTEST_EDGE / %LONGEST_EDGE,  "
     "Analysis checks: %SOLVER_CHECKS"},
    {"mgt_VerifyMesh_LineElem",
     "   Stable time increment: %TIMEINC,  Max frequency: %MAXFREQ,  Analysis checks: %SOLVER_CHECKS"},
    {"mgt_VerifyMesh_PointElem", "   Analysis checks:  %SOLVER_CHECKS"},
    {"mgt_VerifyMesh_NA", "NA"},
    {"mgt_VerifyMesh_ADC", "Distortion"},
    {"mgt_VerifyMesh_SAC", "Min angle"},
    {"mgt_VerifyMesh_LAC", "Max angle"},
    {"mgt_VerifyMesh_ARC", "Aspect ratio"},
    {"mgt_VerifyMesh_ShortestEdge", "Min edge length"},
    {"mgt_VerifyMesh_LongestEdge", "Max edge length"},
    {"mgt_VerifyMesh_SFC", "Shape factor"},
    {"mgt_VerifyMesh_TimeIncrement", "Stable time increment"},
    {"mgt_VerifyMesh_MaxFrequency", "Max allowable frequency"},
    {"mgt_VerifyMesh_SolverChecksRegion",
     "   Number of elements :  %NUM,   Analysis errors:  %NUM_ERRORS (%PCT_ERRORS%),  Analysis warnings:  "
     "%NUM_WARNINGS (%PCT_WARNINGS%)"},
    {"mgt_VerifyMesh_SolverChecksElemRegion",
     "   Analysis errors:  %NUM_ERRORS (%PCT_ERRORS%),  Analysis warnings:  %NUM_WARNINGS (%PCT_WARNINGS%)"},
    {"mgt_point_shape", "Point"},
    {"mgt_line_shape", "Line"},
    {"mgt_tri_shape", "Tri"},
    {"mgt_quad_shape", "Quad"},
    {"mgt_hex_shape", "Hex"},
    {"mgt_wedge_shape", "Wedge"},
    {"mgt_tet_shape", "Tet"},
    {"mgt_TriPreviewShape", "Tri boundary"},
    {"mgt_QuadPreviewShape", "Quad boundary"},
    {"mgt_not_supported", "Not supported for element "},
    {"mgt_pass", "Pass"},
    {"mgt_warning", "Warning"},
    {"mgt_error", "Error"},
    // The flip-tangents and assembly-verification errors, so that their
    // dialogs are never empty.
    {"mgt_FlipTangent_Error", "Unexpected error while flipping element tangents."},
    {"mgt_VerifyAssy_NoElems", "The selected part instances do not have any\nelements to verify."},
};

}  // namespace

atr_String mgt_LabelMap::LabelString(char const* key) {
  if (key)
    for (Label const& l : labels)
      if (std::strcmp(l.key, key) == 0) return atr_String(l.text);
  return atr_String();
}

int mgt_LabelMap::Size() { return int(sizeof labels / sizeof labels[0]); }

char const* mgt_LabelMap::Key(int row) { return row >= 1 && row <= Size() ? labels[row - 1].key : nullptr; }
