#pragma once
// Builds and removes the reinforcement elements of a mesh.
//
// A skin or stringer given on mesh entities becomes elements of its own:
//   element faces (code element * 8 + face)  -> a surface element on the
//       face's nodes (SFM3D3, SFM3D4, SFM3D6 or SFM3D8);
//   element edges (code (element * 8 + face) * 4 + edge) -> a line element
//       on the edge's nodes (T3D2 or T3D3);
//   elements (code: the element) -> a surface element on a surface
//       element's nodes, a line element on a line element's; a solid or
//       planar element has no skin of its own and builds nothing.
// The new elements share the mesh's nodes and are recorded in the mesh's
// reinforcement data with the set that made them. Codes that name no entity
// of the mesh (a set older than the mesh) are passed over.
//
//   gme_ReinforcementData data(*mesh.GetReinforcements());
//   omi_BlkBitVect elements, nodes;
//   gme_ReinforcementBuilder::RemoveReinforcements(mesh, data, elements, nodes);
//   gme_ReinforcementBuilder::BuildReinforcements(mesh, faceCodes, gme_ReinforcementBuilder::ElementFaces, setId, data);
#include <vector>

#include "gme_Mesh.h"
#include "gme_ReinforcementData.h"
#include "omi_BlkBitVect.h"

class gme_ReinforcementBuilder {
public:
  // Kinds of the entity codes (the mesh set record classes).
  enum EntityKind { ElementEdges = 1001, ElementFaces = 1002, Elements = 1003 };

  // Appends the reinforcement elements of one set; true when any was built.
  // Another kind builds nothing.
  static bool BuildReinforcements(gme_Mesh& mesh, std::vector<int> const& codes, int kind, int setId,
                                  gme_ReinforcementData& data);
  // Takes every recorded reinforcement element out of the mesh and clears
  // the record. `elements` gets the removed elements (their numbers before
  // the removal), `nodes` the removed nodes: the builder makes no nodes of
  // its own, so none are. True when anything was removed.
  static bool RemoveReinforcements(gme_Mesh& mesh, gme_ReinforcementData& data, omi_BlkBitVect& elements,
                                   omi_BlkBitVect& nodes);

  // The reinforcements of a discrete entity. The new elements get
  // consecutive ids from `firstNew` and sit in the last classes of the mesh
  // (a class of the type that was last before is continued, another type
  // gets a new class). With `hostOrder` a second-order host gives
  // second-order elements, otherwise their corners only are used. Hosts
  // outside the mesh and codes naming no face or edge of their element are
  // passed over; `firstNew` is the element count when nothing was made.
  // These are steps of a larger change: the mesh's modification count is
  // left to the caller (InvalidateMeshData).
  //
  // A skin: one surface element on each element face (face code k: the
  // element's face k, 1-based) or, with null codes or a code 0, on the
  // surface element itself.
  static void Build2DReinforcement(gme_Mesh* mesh, int const* elements, unsigned const* faceCodes, int count,
                                   int& firstNew, int& newCount, bool hostOrder);
  // A stringer along ordered nodes: element k joins nodes k and k + 1 (the
  // last of a closed list, with as many nodes as elements, joins back to
  // node 0). A list holding the corners then one mid node an element gives
  // three-node elements when `hostOrder` and the host `firstElement` is of
  // second order.
  static void Build1DReinforcement(gme_Mesh* mesh, int const* nodes, int numNodes, int firstElement, int& firstNew,
                                   int numElements, bool hostOrder);
  // A stringer on element edges: edge code k is the element's edge k
  // (1-based), run backwards when negative; 0 counts as 1.
  static void Build1DReinforcement(gme_Mesh* mesh, int const* elements, int const* edgeCodes, int count,
                                   int& firstNew, bool hostOrder);
};
