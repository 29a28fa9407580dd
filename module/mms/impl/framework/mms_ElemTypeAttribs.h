#pragma once
// Element types of meshed geometry: the element shapes a component's mesh
// will contain, the element-type data that applies to a component (with
// defaults that suit the part), the control record of one topology, the
// conversions between the mesh database's and the kernel's control records,
// the gasket tests and the typing of a finished mesh's element classes.
#include <vector>

#include "bme_ElemCtrlParams.h"
#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "gml_InstanceGC.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_ElemTypeReset.h"

class gdy_HitRecord;
class gme_Mesh;
class msh_Mesh;

enum mms_ElemShape {
  mms_ES_None = 0,
  mms_ES_Line = 1,
  mms_ES_Triangle = 2,
  mms_ES_Quadrilateral = 3,
  mms_ES_Tetrahedron = 4,
  mms_ES_Wedge = 5,
  mms_ES_Hexahedron = 6
};

// The shapes the component's mesh will contain (a second one for
// dominated topologies); both 0 when none.
void mms_GetActiveElemShapes(gml_GeometricComponent const* gc, mms_ElemShape& first, mms_ElemShape& second);
// Whether the topology suits the component: a cell 5, 6 and 7; a face 2
// and 3; an edge 1.
bool mms_ValidElemShape(gml_InstanceGC const& gc, cax_MeshTopology const& topology);
// The same for a picked element (an element hit, gdy_ELEMENT_HIT, whose
// first number is the element's number in the mesh): a solid element takes
// 5, 6 and 7, a planar or surface element 2 and 3, a line element 1.
bool mms_ValidElemShape(gdy_HitRecord const* hit, gme_Mesh const* mesh, cax_MeshTopology const& topology);

// The element-type data for the component and scope (0: its own elements;
// otherwise a reinforcement's identifier), falling back to the host's data
// and then to the defaults.
cax_ElemControls mms_GetElementTypeData(gml_GeometricComponent const* gc, unsigned scope);
// The control record of one topology: 1, 3, 7 line/quad/hex; 2, 6
// tri/wedge; 5 tet; a default record otherwise.
cax_ElemCtrlParams mms_GetElemCntrlParam(gml_GeometricComponent const* gc, unsigned scope,
                                         cax_MeshTopology const& topology);
// The control record of the picked element's class.
cax_ElemCtrlParams mms_GetElemCntrlParam(gdy_HitRecord const* hit, gme_Mesh const* mesh,
                                         cax_MeshTopology const& topology);

cax_ElemCtrlParams mms_ConvertBmeCtrlsToAciCtrls(bme_ElemCtrlParams const& bme);
bme_ElemCtrlParams mms_ConvertAciCtrlsToBmeCtrls(cax_ElemCtrlParams const& aci);

// Internal steps, exposed for the module's other parts.
cax_ElemControls mms_GetDefaultElementTypeData(gml_GeometricComponent const* gc);
bool mms_ElemTypesCompatible(gml_GeometricComponent const* gc, cax_ElemControls const& data);
bool mms_AxisymmetricDefaultFlag(gml_GeometricComponent const* gc);
bool mms_IsTopLevelComponent(gml_GeometricComponent const* gc);
// The primitive of an order and a shape; a shape outside 1 to 6 throws
// nex_TextException "mms_ElemTypeAttribs:\nError: Unsupported element shape
// encountered.".
int mms_ElemPrimitive(int order, int shape);

// Gaskets: a component whose line/quad/hex element type name begins "GK".
bool mms_TheGcIsAGasket(gml_GeometricComponent const* gc, unsigned scope);
bool mms_FaceIsGasket(gml_FaceGI const* face, unsigned scope);
bool mms_CellIsGasket(gml_CellGI const* cell);
bool mms_EdgeIsGasket(gml_GeometricComponent const* gc, unsigned scope);
// Sorts reinforced (component, scope) pairs into second-order regular,
// first-order gasket and second-order gasket sets (only added to).
void mms_TestSkinOrderMisMatch(gml_ScopedGCBitVect const& input, gml_ScopedGCBitVect& secondOrder,
                               gml_ScopedGCBitVect& firstOrderGasket, gml_ScopedGCBitVect& secondOrderGasket);

// Appends each class of the elements not yet seen in this call; returns how
// many were appended.
int mms_CollectElemClasses(std::vector<int> const& elements, msh_Mesh const* mesh, std::vector<int>& classes);
