#pragma once
// Coedge queries of the mesh generator's seed steps: the coedges of cells
// and faces, partners, and which faces and cells an edge bounds.
#include <vector>

#include "gml_GeometricComponent.h"

// The coedges of the face's loops, in loop order.
void mgr_AppendFaceCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& out);
// The coedges of every face of the cell.
void mgr_AppendCellCoedges(gml_CellGI const* cell, std::vector<gml_CoedgeGI const*>& out);
// The coedge and every partner coedge of its edge.
void mgr_AppendCoedgeAndPartners(gml_CoedgeGI const* coedge, std::vector<gml_CoedgeGI const*>& out);
// The coedges of a cell or face component, a coedge itself, or the coedges
// of an edge; nothing for other components.
void mgr_AppendComponentCoedges(gml_GeometricComponent const* gc, std::vector<gml_CoedgeGI const*>& out);
// Whether the coedge's edge bounds the face (the cell).
bool mgr_EdgeBoundFace(gml_CoedgeGI const* coedge, gml_FaceGI const* face);
bool mgr_EdgeBoundCell(gml_CoedgeGI const* coedge, gml_CellGI const* cell);
