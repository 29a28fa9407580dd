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
};
