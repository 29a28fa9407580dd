#pragma once
// Free and non-manifold element edges: the edges of a mesh's exterior element
// faces (faces no other element shares: a solid's skin, every shell face)
// that do not bound exactly two of those faces. The exterior faces' edges are
// grouped by their lower end corner in a counting sort and matched within a
// group by the other.
#include "bme_FEMList.h"
#include "bme_Mesh.h"

// Adds to `edges` one face edge (element, face, edge) per free or
// non-manifold element edge, the first exterior face holding it in element
// and face order; returns the number added. Nothing for a null mesh.
int gme_FreeNonManifoldEdges(bme_Mesh const* mesh, bme_FEMEdgeList& edges);
