#include "qreK_LabelMap.h"

#include <cstring>

namespace {
struct Label {
  char const* key;
  char const* text;
};

Label const labels[] = {
    {"qreK_QueryDistance_Fmt1", "\nPoint 1: %P1_X, %P1_Y, %P1_Z  Point 2: %P2_X, %P2_Y, %P2_Z"},
    {"qreK_QueryDistance_Fmt2", "   Distance: %DISTANCE  Components: %DX, %DY, %DZ"},
    {"qreK_EmptySeqErr", "Specified GeomSequence is empty."},
    {"qreK_QueryLength_NotEdgeErr", "Length calculation is only valid for edges."},
    {"qreK_QueryArea_NotFaceErr", "Area calculation is only valid for faces."},
    {"qreK_QueryVol_NotCellErr", "Volume calculation is only valid for cells."},
    {"qreK_NonFacesInSeqErr", "faces must be a sequence of face objects."},
    {"qreK_NonCellsInSeqErr", "cells must be a sequence of cell objects."},
    {"qreK_QueryCen_NoSelectErr", "No valid entities selected for centroid calculation."},
    {"qreK_QueryCurv_NotEdgErr", "Curvature evaluation is only valid for edges."},
    {"qreK_ClientDataError", "Error getting client data"},
    {"qreK_NoGdyEditorError", "No gdy editor!"},
    {"qreK_NothingInVPError", "There is no part or assembly in the current viewport."},
    {"qreK_PINoMeshError", "The part instance has no mesh."},
    {"qreK_NoMeshError", "There is no mesh available to query."},
    {"qreK_NoElementsError", "There are no elements available to query."},
    {"qreK_NoGeometryError", "There are no geometric entities available to query."},
    {"qreK_NoFeaturesError",
     "The assembly does not contain any features.\n\nYou must create at least one feature in the\nassembly before "
     "you can access this function."},
    {"qreK_NoInstancesError",
     "The assembly does not contain any instances.\n\nYou must create at least one instance in the \nassembly "
     "before you can access this function."},
    {"qreK_QueryMesh_PartInst", "\nPart instance: %s"},
    {"qreK_QueryMesh_Assembly", "\nAssembly mesh: "},
    {"qreK_QueryMesh_MeshPart", "\nPart: %s"},
    {"qreK_QueryMesh_NumNodes", "   Number of nodes: "},
    {"qreK_QueryMesh_NumElems", "   Number of elements: "},
    {"qreK_QueryMesh_ElemFmt", "      %NUM %ORDER%SHAPE element of type %TYPE"},
    {"qreK_QueryMesh_ElemFmtPlural", "      %NUM %ORDER%SHAPE elements of type %TYPE"},
    {"qreK_QueryMesh_ElemFmtNoType", "      %NUM %SHAPE element"},
    {"qreK_QueryMesh_ElemFmtPluralNoType", "      %NUM %SHAPE elements"},
    {"qreK_QueryMesh_LinearOrder", "Linear "},
    {"qreK_QueryMesh_QuadOrder", "Quadratic "},
    {"qreK_QueryMesh_PointShape", "Point"},
    {"qreK_QueryMesh_LineShape", "line\\@qreK_QueryMesh_LineShape"},
    {"qreK_QueryMesh_QuadShape", "quadrilateral"},
    {"qreK_QueryMesh_TriShape", "triangular"},
    {"qreK_QueryMesh_HexShape", "hexahedral"},
    {"qreK_QueryMesh_WedgeShape", "wedge"},
    {"qreK_QueryMesh_TetShape", "tetrahedral"},
    {"qreK_QueryMesh_TriPreviewShape", "Tri boundary"},
    {"qreK_QueryMesh_QuadPreviewShape", "Quad boundary"},
    {"qreK_QueryElem_IDfmt", "\nElement %ID: %ORDER%SHAPE, type %TYPE"},
    {"qreK_QueryElem_IDfmt_NoType", "\nElement %ID: %ORDER%SHAPE"},
    {"qreK_QueryElem_Point", "Point"},
    {"qreK_QueryElem_Line", "line\\@qreK_QueryElem_Line"},
    {"qreK_QueryElem_Tri", "triangle"},
    {"qreK_QueryElem_Quad", "quadrilateral"},
    {"qreK_QueryElem_Tet", "tetrahedron"},
    {"qreK_QueryElem_Wedge", "wedge"},
    {"qreK_QueryElem_Hex", "hexahedron"},
    {"qreK_QueryElem_TriPreview", "Tri boundary"},
    {"qreK_QueryElem_QuadPreview", "Quad boundary"},
    {"qreK_QueryElem_ConnectFmt", "   Nodal connectivity: %s"},
    {"qreK_QueryCoord_Fmt", "Coordinates of %POINTNAME: "},
    {"qreK_QueryCoord_Vertex", "vertex %ID"},
    {"qreK_QueryCoord_Datum", "datum %ID"},
    {"qreK_QueryCoord_Interest", "interesting point"},
    {"qreK_QueryCoord_Node", "node %ID"},
    {"qreK_QueryCoord_Default", "point"},
    {"qreK_CommaSeparator", ", "},
    {"qreK_LineSeparator", "-------------------------------------------------------------------------------------"},
    {"qreK_CHECK_ORPHAN", "Cannot check orphan mesh part."},
    {"qreK_CHECK_NO_GEOM", "Part contains no geometry."},
    {"qreK_CHECK_PART", "\nThe part \"%s\" "},
    {"qreK_CHECK_ALL_PART", "\nAll the geometry in the part "},
    {"qreK_CHECK_GEOM_PART", "\nThe geometry in the part \"%s\" "},
    {"qreK_CHECK_INSTANCE", "\nThe instance "},
    {"qreK_CHECK_ALL_INSTANCE", "\nAll the geometry in the instance "},
    {"qreK_CHECK_GEOM_INSTANCE", "\nThe geometry in the instance "},
    {"qreK_CHECK_PREC_WARN",
     "Many CAE functions, such as partitioning and meshing, may fail on parts with imprecise geometry."},
    {"qreK_CHECK_VAL_WARN",
     "has invalid entities.\nParts containing invalid geometry cannot be changed or analyzed in CAE until the "
     "invalid geometry\nis repaired or the invalidity is ignored.\n"},
    {"qreK_PRESTRING", "\""},
    {"qreK_POSTSTRING", "\" "},
    {"qreK_CHECK_NO_INVALID", "has no invalid entities."},
    {"qreK_CHECK_NO_IMPRECISE", "has no imprecise entities."},
    {"qreK_CHECK_NO_GAPS", "has no entities with gaps greater than the specified value."},
    {"qreK_CHECK_NO_FREE_EDGE", "has no free edges."},
    {"qreK_CHECK_NO_SHORT_EDGE", "has no edge shorter than the specified length."},
    {"qreK_CHECK_NO_SMALL_FACE", "has no face smaller than the specified area."},
    {"qreK_CHECK_NO_SMALL_ANGLE", "has no face corner angle less than the specified angle."},
    {"qreK_AREA_MINIMUM_REL_ACCURACY", " relative accuracy = 1 percent"},
    {"qreK_AREA_MEDIUM_REL_ACCURACY", " relative accuracy = 1E-02 percent"},
    {"qreK_AREA_MAXIMUM_REL_ACCURACY", " relative accuracy = 1E-04 percent"},
    {"qreK_NoPartOrAssy", "No Part or Assembly exists."},
    {"qreK_NoMeshToQuery", "There is no mesh available to query."},
    {"qreK_NoGeomEditor", "No Geometry editor."},
    {"qreK_DisplayTheMesh", "This function requires the mesh\nto be displayed in the viewport."},
    {"qreK_FlipsPresent", "The boundaries between elements with inconsistent\norientations are highlighted in red."},
    {"qreK_NoFlipsPresent", "All elements in the mesh are oriented consistently."},
    {"qreK_NonOrientableWarning",
     "The mesh contains tet, tri, or line element types that\ncannot be stacked. OK to ignore these elements ?"},
    {"qreK_NoOrientableElems",
     "Tet, tri, and line element types cannot be stacked\nto form a gasket or continuum shell mesh."},
    {"qreK_NoDeformableMesh",
     "The mesh stack orientation query is only applicable\nto deformable meshes that are intended for use in\na "
     "continuum shell or gasket type analysis."},
    {"qreK_WipColorCoding", "Color coding mesh stack orientations"},
};
constexpr int numLabels = int(sizeof labels / sizeof labels[0]);
static_assert(numLabels == 91, "the query messages are 91");
}  // namespace

atr_String qreK_LabelMap::LabelString(char const* key) {
  if (!key) return atr_String();
  for (Label const& l : labels)
    if (std::strcmp(key, l.key) == 0) return atr_String(l.text);
  return atr_String();
}

int qreK_LabelMap::NumLabels() { return numLabels; }

char const* qreK_LabelMap::Key(int i) { return i >= 0 && i < numLabels ? labels[i].key : nullptr; }
