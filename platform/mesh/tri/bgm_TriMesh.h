#pragma once
// The triangulation of one face: nodes on the face's surface and triangles
// that know their neighbours. Edge i of a triangle runs from its corner i to
// corner i + 1; the neighbour across it is AdjElem(e, i) (-1 on the
// boundary). Triangles turn counter-clockwise about the surface normal.
// Each node remembers one triangle it belongs to (ParentElem), so every
// query about a node walks only the triangles round it.
//
// Slots of deleted nodes and triangles are reused; the array lengths bound
// the slots and the counts say how many are live.
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "btr_Mesh.h"
#include "btr_Vec.h"

// How a node lies: inside the face, on the face's boundary, or on an edge
// that runs through the face (material on both sides).
enum bgm_NodeType { bgm_NT_Face = 0, bgm_NT_Boundary = 1, bgm_NT_InteriorEdge = 2 };

// 32 bytes: a record never straddles a cache line, and the checked reads
// of the element array find their index bound by a shift.
struct alignas(32) bgm_Element {
  int node[3] = {-1, -1, -1};
  int adj[3] = {-1, -1, -1};
  bool live = false;
};

class bgm_TriMesh : public mem_AllocationOperators {
public:
  bgm_TriMesh() = default;
  // Takes the facets' nodes, triangles and surface; neighbours come from
  // shared edges.
  explicit bgm_TriMesh(btr_Mesh& facets);
  bgm_TriMesh(bgm_TriMesh const&) = delete;
  bgm_TriMesh& operator=(bgm_TriMesh const&) = delete;
  bgm_TriMesh& operator=(bgm_TriMesh&&) = default;
  // Drops what the triangulation held and takes the facets.
  void Build(btr_Mesh& facets);
  virtual ~bgm_TriMesh() = default;

  int NumNodes() const { return numNodes_; }
  int NumElems() const { return numElems_; }
  int NodeArrayLength() const { return int(nodes_.size()); }
  int ElemArrayLength() const { return int(elems_.size()); }
  bool NodeLive(int n) const { return n >= 0 && n < NodeArrayLength() && live_[std::size_t(n)]; }
  bool ElemLive(int e) const { return e >= 0 && e < ElemArrayLength() && elems_[std::size_t(e)].live; }
  btr_NativeNode& Node(int n) { return nodes_[std::size_t(n)]; }
  btr_NativeNode const& Node(int n) const { return nodes_[std::size_t(n)]; }
  btr_Vec const& Coord(int n) const { return nodes_[std::size_t(n)].Coord(); }
  bgm_Element const& Elem(int e) const { return elems_[std::size_t(e)]; }
  int ElemNode(int e, int corner) const { return elems_[std::size_t(e)].node[corner]; }
  // Length of side i of the element (corner i to corner i + 1).
  double ElemSideLength(int e, int side) const;
  btr_Surface const& Surface() const { return *surface_; }
  // The unit surface normal at the node.
  btr_Vec const& NodeNormal(int n) const { return normals_[std::size_t(n)]; }
  // The normal that every live node has and keeps wherever PlaceNode
  // moves it (a plane's, or the one of a mesh without surface); none when
  // the nodes' normals differ or a move may change them.
  std::optional<btr_Vec> UniformNormal() const;

  // Per node: fixed (never moved or deleted by the kernel), its type and
  // its target element size (non-positive: none).
  bool IsFixedNode(int n) const { return fixed_[std::size_t(n)]; }
  void SetFixedNode(int n, bool fixed) { fixed_[std::size_t(n)] = fixed; }
  bgm_NodeType NodeType(int n) const { return types_[std::size_t(n)]; }
  void SetNodeType(int n, bgm_NodeType t) { types_[std::size_t(n)] = t; }
  double ElemSize(int n) const { return sizes_[std::size_t(n)]; }
  void SetElemSize(int n, double s) { sizes_[std::size_t(n)] = s; }

  // Constraint segments: edges that swaps and deletions keep.
  void AddSegment(int a, int b);
  void RemoveSegment(int a, int b);
  bool IsSegment(int a, int b) const;

  // Topology queries.
  int ParentElem(int n) const { return parent_[std::size_t(n)]; }
  int AdjElem(int e, int edge) const { return elems_[std::size_t(e)].adj[edge]; }
  void SetAdjElem(int e, int edge, int other) { elems_[std::size_t(e)].adj[edge] = other; }
  // The corner of the element at the node, -1 when it has none.
  int CornerOf(int e, int n) const {
    bgm_Element const& el = elems_[std::size_t(e)];
    for (int k = 0; k < 3; ++k)
      if (el.node[k] == n) return k;
    return -1;
  }
  // The pair of triangles on side `side` of e: the neighbour f, the
  // side's ends a and b (e runs a -> b), e's apex c and f's apex d; false
  // where the side is free or f does not run b -> a.
  struct SidePair {
    int f, a, b, c, d;
  };
  bool PairAcross(int e, int side, SidePair& pair) const {
    int f = AdjElem(e, side);
    if (f < 0) return false;
    int a = ElemNode(e, side), b = ElemNode(e, (side + 1) % 3);
    int kb = CornerOf(f, b);
    if (kb < 0 || ElemNode(f, (kb + 1) % 3) != a) return false;
    pair = {f, a, b, ElemNode(e, (side + 2) % 3), ElemNode(f, (kb + 2) % 3)};
    return true;
  }
  // An element with a side between a and b (either direction), -1 when
  // none; `side` gets that side.
  int ElementContainingTwoNodes(int a, int b, int* side = nullptr) const;
  // The element with side a -> b and the one with side b -> a (-1 when absent).
  void ElementsFromNodes(int a, int b, int& ab, int& ba) const;
  // Every element round the node has a neighbour on both sides of it.
  bool FullySurroundedByElems(int n) const;
  // The last element reached walking round the node counter-clockwise
  // (ccw) or clockwise; the parent element when the walk closes.
  int GetBoundaryElement(int n, bool ccw) const;
  // The elements round the node, clockwise-most first, in ccw order;
  // whether they close round it (FullySurroundedByElems, from the same walk).
  bool ElementsAroundNode(int n, std::vector<int>& out) const;
  // Nodes joined to n by a side, in the same order.
  void NodesAroundNode(int n, std::vector<int>& out) const;
  // A face node inside the face (not on its boundary) or a vertex node.
  bool InteriorFaceOrVertexNode(int n) const;
  double AverageEdgeLengthAtNode(int n) const;
  // The element nearest p (distance written), by a walk over every element;
  // -1 without elements.
  int NearestElementByExhaustiveSearch(btr_Vec const& p, double& distance) const;
  // Whether p lies within a fifth of the element's longest side of it.
  bool DistanceFromNearestElementIsSmall(int e, btr_Vec const& p) const;
  // The lowest face node within tol of p (through a grid of the face
  // nodes), -1 when none.
  int FaceNodeNear(btr_Vec const& p, double tol) const;

  // Compact numbers of the live nodes and elements, by slot (-1 for a
  // dead slot); returns the count.
  int NodeNumbers(std::vector<int>& numbers) const;
  int ElemNumbers(std::vector<int>& numbers) const;

  // Orientation of (a, b, c) about the nodes' normals: twice the area,
  // negative when the triangle turns the wrong way. Inline: the meshers'
  // inner loops ask it for every trial.
  double Orientation(int a, int b, int c) const {
    btr_Vec nrm = btr_Add(NodeNormal(a), btr_Add(NodeNormal(b), NodeNormal(c)));
    return Orientation(Coord(a), Coord(b), Coord(c), btr_Unit(nrm));
  }
  double Orientation(btr_Vec const& a, btr_Vec const& b, btr_Vec const& c, btr_Vec const& normal) const {
    return btr_Dot(btr_Cross(btr_Sub(b, a), btr_Sub(c, a)), normal);
  }
  // Orientation(a, b, c) > 0 without the normal's length.
  bool TurnsCcw(int a, int b, int c) const {
    btr_Vec nrm = btr_Add(NodeNormal(a), btr_Add(NodeNormal(b), NodeNormal(c)));
    return Orientation(Coord(a), Coord(b), Coord(c), nrm) > 0.0;
  }

  // Edits.
  int AddNode(btr_NativeNode const& node);
  // Removes a node that belongs to no element; false otherwise.
  bool DeleteNode(int n);
  // Moves a node on the surface (its parameters from a projection started
  // at its current ones).
  void PlaceNode(int n, btr_Vec const& p);
  // Replaces the elements by triangles over the same region. Sides shared
  // with the outside keep their neighbours; a side of a new triangle that
  // neither meets another new one nor an outer one becomes boundary when
  // `allowNewBoundary`, else the replacement is refused. Refused too when a
  // new triangle turns the wrong way. Returns the new elements (empty on
  // refusal, nothing changed).
  std::vector<int> ReplaceElements(std::vector<int> const& old, std::vector<std::array<int, 3>> const& triangles,
                                   bool allowNewBoundary);
  // The same, the new elements written to `made`; false on refusal. The
  // inner loops' road: no buffer is allocated once the mesh's are grown.
  bool ReplaceElements(std::vector<int> const& old, std::vector<std::array<int, 3>> const& triangles,
                       bool allowNewBoundary, std::vector<int>& made);

  // The two triangles on side `side` of e (a b, its apex c, the
  // neighbour's apex d) replaced by (c, a, d) and (d, b, c): what
  // ReplaceElements({e, f}, those, false) does, the same slots, links and
  // parents, without its searches. False (nothing changed) where it
  // refuses.
  bool FlipSide(int e, int side);
  // The two triangles on side `side` of e (a b, its apex c, the
  // neighbour's apex d) replaced by the four about node n on that side,
  // (a, n, c), (n, b, c), (b, n, d) and (n, a, d): what
  // ReplaceElements({e, f}, those, false) does, the same slots, links and
  // parents, without its searches. False (nothing changed) where it
  // refuses.
  bool SplitPair(int e, int side, int n);

  // Joins node `from` into node `into` at the same place (a node made
  // twice by the faceter): every element of `from` takes `into`, free sides
  // that now meet are linked, and `from` goes. False (nothing changed) when
  // the two share an element or an element would turn over.
  bool MergeNodeInto(int from, int into);

  // Every link is mutual, every live element has live distinct nodes and
  // turns the right way, and every live node's parent holds it. Writes the
  // first fault.
  bool CheckTopology(std::string* fault) const;

protected:
  int NewElem();
  void KillElem(int e);
  void SetNormal(int n);

  std::unique_ptr<btr_Surface> surface_;
  // The surface's normal where it is a plane, once asked.
  std::optional<btr_Vec> planeNormal_;
  // The surface's frame where it is a plane of one: nodes are placed on it
  // in closed form.
  std::optional<btr_PlaneFrame> frame_;
  std::vector<btr_NativeNode> nodes_;
  std::vector<bool> live_;
  std::vector<bool> fixed_;
  std::vector<bgm_NodeType> types_;
  std::vector<double> sizes_;
  std::vector<int> parent_;
  std::vector<btr_Vec> normals_;
  std::vector<bgm_Element> elems_;
  std::vector<int> freeNodes_, freeElems_;
  int numNodes_ = 0, numElems_ = 0;
  std::unordered_set<unsigned long long> segments_;

private:
  void BuildGrid() const;
  // ReplaceElements' work: the old elements' outer sides (directed key,
  // the neighbour and its side) and their nodes, and the new triangles'
  // directed sides, kept between calls.
  struct OuterSide {
    unsigned long long key;
    int elem, side;
  };
  std::vector<OuterSide> outer_;
  std::vector<int> oldNodes_;
  std::vector<unsigned long long> newSides_;
  // SplitPair's general road, kept between calls.
  std::vector<int> pairOld_, pairMade_;
  std::vector<std::array<int, 3>> pairTriangles_;
  mutable std::unordered_map<long long, std::vector<int>> grid_;
  mutable double gridCell_ = 0.0;
  mutable bool gridValid_ = false;
};
