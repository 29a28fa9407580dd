#pragma once
// The work shared by the mesh mergers: meshes appended one after another
// with their discrete vertices, coedges, faces and cells renumbered; nodes
// closer than the tolerance joined through the spatial hash of
// bme_NodeMerger, within the nodes that take part; then, when asked, the
// discrete entities made on one geometric component joined into one.
//
//   msh_MeshJoiner joiner(out);
//   joiner.Append(a); joiner.Append(b);
//   joiner.ExcludeFaces(incompatible);
//   joiner.Join(1e-5, false);
//   joiner.CoalesceDiscreteEntities(true);
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mem_NoFillAllocator.h"
#include "msh_Mesh.h"

class omi_BlkBitVect;

// How the mergers join nodes: by distance, through the spatial hash.
enum mut_MeshMergingTechnique { mut_MergeByDistance = 0 };

// A new mesh of the kind that holds every input: solid when one input is
// solid, else a face mesh when one is, else a line mesh when one is, else a
// plain discrete mesh; id, placement and space dimension of the first
// input. Null inputs are passed over; null when none is left.
std::unique_ptr<msh_Mesh> msh_NewMeshFor(std::vector<msh_Mesh const*> const& meshes);

class msh_MeshJoiner {
public:
  // `out` starts empty; it receives every array of discrete entities.
  explicit msh_MeshJoiner(msh_Mesh& out);

  // Appends a mesh; answers its input number (0 for the first).
  int Append(msh_Mesh const& mesh);
  // Appends the meshes (null ones passed over) as Append one after another
  // would, their nodes copied at once (on the library's threads when they
  // are large); after(k, input) runs as soon as mesh k's discrete entities
  // are in. The elements of two or more come in at Join, their rows written
  // once with the joined node numbers.
  void AppendAll(std::vector<msh_Mesh const*> const& meshes, std::function<void(std::size_t, int)> const& after);
  // Room for appending the meshes: the nodes, the element numbering and
  // the element classes held so far grow once rather than mesh by mesh.
  void Reserve(std::vector<msh_Mesh const*> const& meshes);
  int NumInputs() const { return int(nodeOffsets_.size()); }
  // The first node of an input in the appended numbering.
  int NodeOffset(int input) const { return nodeOffsets_[std::size_t(input)]; }

  // Only the nodes on discrete vertices, coedges and faces take part in the
  // join (every node of an input that has none of them).
  void BoundaryNodesOnly() { boundaryOnly_ = true; }
  // The same for one input: its discrete faces hold every node of its
  // boundary, so its inner nodes can join nothing.
  void BoundaryNodesOnly(int input);
  // Only the nodes on discrete vertices take part (every node of an input
  // that has none).
  void VertexNodesOnly() { boundaryOnly_ = vertexOnly_ = true; }
  // The faces whose two sides cannot share nodes: nodes of the discrete
  // faces made on them join only nodes that lie on none of the same faces
  // (cells side by side on one side share their common edge's nodes; the
  // cell across keeps its own).
  void ExcludeFaces(std::vector<gml_FaceGI const*> const& faces);
  // Nodes of an input's discrete faces whose face's index is in the set
  // are never joined by distance.
  void ExcludeFaceSet(int input, omi_BlkBitVect const& faceIndices);
  // Nodes of a group (a number above 0) never join one another directly:
  // they join nodes of other groups (several may join one such node) or
  // stay. The nodes of an input, or of its discrete faces whose face's
  // index is in the set.
  void ProtectInput(int input, int group);
  void ProtectFaceSet(int input, omi_BlkBitVect const& faceIndices, int group);
  // Node `node` of `input` becomes appended node `target`, whatever the
  // distance.
  void Force(int input, int node, int target);

  // Joins the nodes and renumbers the mesh; answers how many nodes went.
  int Join(double tolerance);
  // Appended node -> node of the joined mesh.
  std::vector<int> const& NodeMap() const { return map_; }
  // The same map handed over; NodeMap is empty after.
  std::vector<int> TakeNodeMap() {
    std::vector<int> map;
    map.swap(map_);
    return map;
  }

  // Discrete entities of one component become one: vertices on one node,
  // coedges with the same nodes (their elements put together), and, with
  // `faces`, the discrete faces of one face (elements and nodes put
  // together; the first one's flags and cell kept). Entities without a
  // component are left alone.
  void CoalesceDiscreteEntities(bool faces);
  // Whether every face met in two inputs (and not excluded) has the same
  // nodes on both sides after the join.
  // Worked out by Join.
  bool SharedFacesMatch() const { return facesMatch_; }
  // Throws mut_MesException when they do not.
  void RequireSharedFacesMatch() const;

private:
  // Copies of a mesh's discrete entities, their node and element numbers
  // moved by the offsets its nodes and elements were appended at (made for
  // many meshes at once on the library's threads).
  struct DiscreteCopies {
    std::vector<std::unique_ptr<msh_DVertex>> vertices;
    std::vector<std::unique_ptr<msh_DCoedge>> coedges;
    std::vector<std::unique_ptr<msh_DFace>> faces;
    std::vector<std::unique_ptr<msh_DCell>> cells;
  };
  // Throws mut_MesException for an entity that refers to a missing node or
  // element.
  static DiscreteCopies CopyDiscrete(msh_Mesh const& mesh, int nodeOffset, int elemOffset);
  // The copies of a mesh appended; answers its input number.
  int AppendDiscrete(msh_Mesh const& mesh, DiscreteCopies copies, int nodeOffset, int elemOffset);
  // The waiting nodes and elements, the node numbers as appended.
  void AppendPending();
  void AppendPendingNodes();
  // The nodes appended, those that wait among them.
  int NumNodesSoFar() const { return out_.NumNodes() + (nodesPending_ ? pendingNodes_ : 0); }
  template <class T>
  void Mark(std::vector<T>& marks, std::vector<int> const& nodes, int offset, T value) const;
  template <class F>
  void ForFaceSet(int input, omi_BlkBitVect const& faceIndices, F f) const;
  // The joins of the `sided` nodes, which lie on the incompatible faces
  // listed for them in `sides`: two join only when they share no such face.
  void JoinBySides(double tolerance, omi_BlkBitVect const& sided,
                   std::unordered_map<int, std::vector<gml_FaceGI const*>> const& sides,
                   mem_NoFillVector<int>& rep) const;
  struct PairHash {
    std::size_t operator()(std::pair<void const*, int> const& p) const {
      return std::hash<void const*>()(p.first) ^ (std::size_t(p.second) * 0x9e3779b97f4a7c15ull);
    }
  };

  msh_Mesh& out_;
  std::vector<msh_Mesh const*> inputs_;
  std::vector<int> nodeOffsets_;
  std::vector<int> elemOffsets_;
  std::vector<int> faceInputs_;  // the input of each appended discrete face
  std::vector<gml_FaceGI const*> excludedFaces_;
  // Node marks, as long as the last node marked (a node past the end has
  // none).
  std::vector<char> excluded_;   // a node the distance never joins
  std::vector<int> group_;       // nodes of one group never join each other
  bool Excluded(int node) const { return std::size_t(node) < excluded_.size() && excluded_[std::size_t(node)]; }
  int GroupOf(int node) const { return std::size_t(node) < group_.size() ? group_[std::size_t(node)] : 0; }
  std::vector<std::pair<int, int>> forced_;
  std::vector<int> map_;
  std::vector<char> closed_;     // inputs whose boundary nodes alone take part
  // Meshes whose elements wait for the join; while `nodesPending_`, their
  // nodes too (out_ has none of its own), written once in their joined
  // places.
  std::vector<bme_Mesh const*> pending_;
  std::vector<int> pendingOffsets_;
  bool nodesPending_ = false;
  int pendingNodes_ = 0;
  bool boundaryOnly_ = false;
  bool vertexOnly_ = false;
  bool facesMatch_ = true;
};

// What every merger keeps of its last merge: how many nodes the join
// removed and where each input node went (the inputs' nodes numbered mesh
// after mesh as they come in the result).
class msh_MergerBase : public mem_AllocationOperators {
public:
  int NumMergedNodes() const { return merged_; }
  std::vector<int> const& NodeMap() const { return nodeMap_; }

protected:
  explicit msh_MergerBase(double tolerance) : tolerance_(tolerance) {}
  void Forget() {
    merged_ = 0;
    nodeMap_.clear();
  }
  // Joins the joiner's inputs, throws when `strict` and a shared face did
  // not match, makes the entities of one component one, and keeps the
  // count and the map.
  void Finish(msh_MeshJoiner& joiner, bool strict, bool coalesceFaces);

  double tolerance_;
  int merged_ = 0;
  std::vector<int> nodeMap_;
};
