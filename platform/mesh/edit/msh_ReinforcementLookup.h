#pragma once
// msh_ReinforcementLookup: the reinforcement elements of a native mesh (the
// skins and stringers gme_ReinforcementBuilder appends) by the geometric
// component they lie on. A skin element lies on a face when it covers an
// element face (or a shell element) recorded in the face's discrete face; a
// stringer element lies on a coedge when all its nodes are nodes of the
// coedge's discrete coedge.
//
//   msh_ReinforcementLookup lookup(mesh);      // linear in the reinforcements
//   std::vector<int> skin = lookup.OnFace(face, setId);   // 0: of any set
//
// Each look-up costs the size of the component's discrete entity. The
// lookup reads the mesh, which must outlive it unchanged.
#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "msh_Mesh.h"
#include "shp_Topology.h"

class msh_ReinforcementLookup {
public:
  explicit msh_ReinforcementLookup(msh_Mesh const& mesh);

  // The reinforcement elements of the set `setId` (0: of every set) on the
  // face or coedge, increasing; none when the component has no discrete
  // entity or the mesh no reinforcement elements.
  std::vector<int> OnFace(gml_FaceGI const* face, int setId = 0) const;
  std::vector<int> OnCoedge(gml_CoedgeGI const* coedge, int setId = 0) const;
  // Whether the mesh has any reinforcement element.
  bool IsEmpty() const { return skins_.empty() && stringers_.empty(); }

private:
  // The sorted nodes of an element face (at most MaxFaceNodes), -1 after.
  struct Nodes {
    std::array<int, shp_Topology::MaxFaceNodes> n;
    bool operator==(Nodes const& o) const { return n == o.n; }
  };
  struct NodesHash {
    std::size_t operator()(Nodes const& nodes) const;
  };
  static bool KeyOf(int const* conn, int count, Nodes& key);
  bool OfSet(int element, int setId) const;

  msh_Mesh const& mesh_;
  // Skin elements by their sorted nodes: the first in skins_, the others
  // chained through next_ (element, next entry; -1 ends). Stringer
  // elements by their first node.
  std::unordered_map<Nodes, int, NodesHash> skins_;
  std::vector<std::pair<int, int>> next_;
  std::unordered_map<int, std::vector<int>> stringers_;
};
