#pragma once
// Whether picked selections make an acceptable contour-integral crack
// front and tip, and which kind of tip a front calls for. Every check is
// read-only and throws nothing for a rejected selection: the answer is
// false and one error value says why (written only on rejection).
//
// Mesh picks are read on the orphan mesh of the first hit's instance;
// geometric picks are converted to the object's components. Nodes
// coincide within 1e-6.
#include "gdy_CompositeHit.h"

class ftr_PrimaryObject;
class gml_CellGI;
class gml_CoedgeGI;
class gml_FaceGI;
class gml_VertexGI;

// Why a crack selection is refused (no value 3).
enum mgt_CrackErrorType : int {
  mgt_CRACK_MIXED_KINDS = 0,
  mgt_CRACK_SEVERAL_INSTANCES = 1,
  mgt_CRACK_INVALID_SELECTION = 2,
  mgt_CRACK_TIP_ELEMENTS = 4,
  mgt_CRACK_ELEMENT_SHAPES = 5,
  mgt_CRACK_NOT_ONE_VERTEX = 6,
  mgt_CRACK_NOT_CONNECTED = 7,
  mgt_CRACK_MIXED_SIDES = 8,
  mgt_CRACK_TIP_NOT_ON_FRONT = 9
};

// Nodes closer than this are one position.
constexpr double mgt_CrackNodeTolerance = 1e-6;

// The picked front is acceptable. `flag` is passed on and read by no
// check; `nodesAndElements` lets node and element hits be picked together
// (the front is then read as nodes).
bool mgt_IsValidCrackFront(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                           mgt_CrackErrorType& error, bool nodesAndElements);
// The picked tip is acceptable and lies on the picked front.
bool mgt_IsValidCrackTipLine(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* tip,
                             gdy_CompositeHitSet const* front, mgt_CrackErrorType& error, bool nodesAndElements);

// The tip a front calls for: `geometry` the front is geometry, `region`
// the front surrounds the tip (a tip must be picked apart), `tipType` 0 a
// point and 1 a line. Values a front kind does not decide keep what the
// caller put in them.
void mgt_GetTipTypeFromFront(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front, bool& region,
                             bool& geometry, unsigned& tipType);
void mgt_GetTipTypeFromFrontNodes(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                                  bool& region, unsigned& tipType);
void mgt_GetTipTypeFromFrontElements(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                                     bool& region, unsigned& tipType);
void mgt_GetTipTypeFromFrontElemFaces(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                                      unsigned& tipType);
void mgt_GetTipTypeFromFrontElemFaces(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                                      bool& region, unsigned& tipType);
void mgt_GetTipTypeFromFrontElemEdges(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front,
                                      bool& region, unsigned& tipType);
void mgt_GetTipTypeFromFrontEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* front, bool& region,
                                  unsigned& tipType);
void mgt_GetTipTypeFromFrontFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* front, unsigned& tipType);

// Geometric fronts. A vertex: every coedge at it lies on a shell face (true
// for a vertex without coedges, false for none).
bool mgt_IsValidCrackFront(gml_VertexGI const* vertex);
// Coedges of a planar front: none is a wire (null or on no face) and they
// form one chain.
bool mgt_IsValidCrackFront2D(gml_CoedgeGI const* const* coedges, int count);
// Coedges of a solid front: one chain, every coedge inside a solid or none;
// that common answer goes to `inside`.
bool mgt_IsValidCrackFront3D(gml_CoedgeGI const* const* coedges, int count, bool& inside);
// Faces or cells of a solid front: all connected.
bool mgt_IsValidCrackFront3D(gml_FaceGI* const* faces, int count);
bool mgt_IsValidCrackFront3D(gml_CellGI const* const* cells, int count);
