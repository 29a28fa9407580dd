#include "mms_LabelMap.h"

#include <cstring>

namespace {

struct Label {
  char const* key;
  char const* text;
};

// In the order keys are compared; the first match wins.
Label const labels[] = {
    {"mms_MRAutoTet_BndryProg", "Meshing a cell's boundary"},
    {"mms_MRAutoTet_BndryRetProg", "Retrieving a cell's boundary mesh"},
    {"mms_MRAutoTet_MergeProg", "Merging a cell's face meshes..."},
    {"mms_MRAutoTet_ExtractProg", "Extracting a cell's tet mesh..."},
    {"mms_MRAutoQuadMA_SRProg", "Meshing internal subregions"},
    {"mms_MRAutoQuadMA_MergeProg", "Merging subregion meshes..."},
    {"mms_MRSweep_Progress", "Generating swept mesh..."},
    {"mms_MRExtrude_Progress", "Generating extruded mesh..."},
    {"mms_MRRevolve_Progress", "Generating revolved mesh..."},
    {"mms_MRSmooth_Progress", "Applying mesh smoothing..."},
    {"mms_StructuredMesh_Progress", "Generating structured mesh..."},
    {"mms_MR_faces", "faces"},
    {"mms_MR_subregions", "subregions"},
    {"mms_OrderConv_FailProject",
     "Some of the mid-edge nodes were not projected onto the\n         geometric boundary, in order to avoid forming "
     "bad elements."},
    {"mms_UnexpectedError", "Unexpected mesh error.  Please report."},
    {"mms_ModelSpaceExcept", "Error: Failed to recognize modeling space of Part."},
    {"mms_ElemTypeAssignExcept", "Error encountered during element type assignment."},
    {"mms_ElemTypeFailShapeExcept", "Error: Failed to construct a mesh of the requested shape type."},
    {"mms_ElemTypeFailHomoShape", "Error: Failed to construct a\nhomogeneous mesh of elements of the desired shape."},
    {"mms_MRAutoTri_FacetProblems", "Failed to mesh a face due to facet problems."},
    {"mms_MRAutoTri_TooCoarse", "Failed to mesh a face, most probably because the required mesh is too coarse."},
};

}  // namespace

atr_String mms_LabelMap::LabelString(char const* key) {
  if (key)
    for (Label const& l : labels)
      if (std::strcmp(l.key, key) == 0) return atr_String(l.text);
  return atr_String();
}

int mms_LabelMap::Size() { return int(sizeof labels / sizeof labels[0]); }
