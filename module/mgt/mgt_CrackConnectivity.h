#pragma once
// Whether the entities of a crack front form one piece: element edges
// through shared end nodes, cells through shared faces, faces through
// shared edges. Each groups the entities by a union-find over what they
// share (no pairwise table), near-linear in the entities.
#include "bme_FEMList.h"

class gml_CellGI;
class gml_FaceGI;

// At most one component (true for none or one edge).
bool mgt_ElemEdgesAreConnected(bme_FEMEdgeList const& edges);
// The cells form one piece through faces that bound two of them (true
// for none or one cell).
bool mgt_CellsAreConnected(gml_CellGI const* const* cells, int count);
// The faces form one piece through edges they share.
bool mgt_FacesAreConnected(gml_FaceGI* const* faces, int count);
