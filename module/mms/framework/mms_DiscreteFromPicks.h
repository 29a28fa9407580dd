#pragma once
// Discrete entities tied by hand to picked mesh entities (a node for a
// vertex, element edges for a coedge, element faces for a face), and the
// rebuilding of the reinforcements on every component whose discrete
// entity changed: old reinforcement elements and the nodes only they used
// go, new ones are built, converted to the order and gasket form the
// element-type data asks for and typed.
#include <vector>

#include "gdy_CompositeHit.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"
#include "omi_BlkBitVect.h"

class ftr_PrimaryObject;

void mms_BuildDiscreteVertex(gml_VertexGI const* vertex, msh_Mesh* mesh, unsigned node);
// The identifier is handed unchanged to mms_GetReinforcementGCs.
void mms_BuildDiscreteCoedge(ftr_PrimaryObject const* part, int identifier, gml_CoedgeGI const* coedge, msh_Mesh* mesh,
                             gdy_CompositeHitSet const& picks);
// The face is tied to a meshed cell of technique 6 beside it (the one of
// smaller index when both are), or to none.
void mms_BuildDiscreteFace(ftr_PrimaryObject const* part, int identifier, gml_FaceGI const* face, msh_Mesh* mesh,
                           gdy_CompositeHitSet const& picks);

// Internal steps, exposed for the module's other parts.
void mms_RebuildReinforcements(ftr_PrimaryObject const* part, int identifier, msh_Mesh* mesh,
                               std::vector<gml_GeometricComponent const*> const& changed);
// Removes the elements and the nodes only they used; the other ids become
// dense again, and the discrete topology and reinforcement records follow.
void mms_DeleteElementsAndFreeNodes(msh_Mesh* mesh, omi_BlkBitVect const& elements);
// map[id] for id = 0 .. count - 1: the next new number, from 0, for each id
// not in the set (the others keep their entry).
void mms_NumberKeptIds(omi_BlkBitVect const& set, int count, std::vector<int>& map);
