#pragma once
// The sides a mappable four-sided region meshes between: a row of nodes
// (three coordinates and one increasing parameter each) from a start vertex
// to an end vertex. Copies share the node rows; flipping a copy walks its
// row the other way without touching the others. A vertex may stand for a
// node of another side (Alias), so that meshes of neighbouring pieces share
// that node.
#include <cstdint>
#include <memory>
#include <vector>

#include "mem_AllocationOperators.h"

class gml_VertexGI;

// Identity of a node of a side row: the row's id and the index in it, or a
// vertex's id (index -1). Ids are handed out once per process and never
// reused, so a key stays unique after its row or vertex is freed (the
// pieces of a split come and go while their mesh is assembled).
struct mms_NodeKey {
  std::uint64_t owner = 0;
  int index = -1;
  bool operator==(mms_NodeKey const& o) const { return owner == o.owner && index == o.index; }
};

struct mms_NodeKeyHash {
  std::size_t operator()(mms_NodeKey const& k) const {
    return std::size_t(k.owner * 0x9e3779b97f4a7c15ull) ^ std::size_t(k.index + 1);
  }
};

// A new id for a row or a vertex (never 0).
std::uint64_t mms_NewNodeOwnerId();

class mms_MesherVertex : public mem_AllocationOperators {
public:
  mms_MesherVertex(double x, double y, double z, gml_VertexGI const* vertex = nullptr)
      : xyz_{x, y, z}, vertex_(vertex), id_(mms_NewNodeOwnerId()) {}
  double const* Position() const { return xyz_; }
  gml_VertexGI const* GVertex() const { return vertex_; }
  // The vertex is the given node of another side.
  void SetAlias(mms_NodeKey const& key) { alias_ = key; }
  // A vertex at another position standing for the same node (the same
  // corner seen in the face's parameters, say).
  static std::shared_ptr<mms_MesherVertex> StandIn(mms_MesherVertex const& of, double x, double y, double z) {
    auto v = std::make_shared<mms_MesherVertex>(x, y, z, of.vertex_);
    v->alias_ = of.Key();
    return v;
  }
  mms_NodeKey Key() const { return alias_.owner ? alias_ : mms_NodeKey{id_, -1}; }

private:
  double xyz_[3];
  gml_VertexGI const* vertex_;
  std::uint64_t id_;
  mms_NodeKey alias_;
};

using mms_MesherVertexPtr = std::shared_ptr<mms_MesherVertex>;

class mms_MesherEdge {
public:
  mms_MesherEdge() = default;
  // Node coordinates (three a node) and increasing parameters; the side
  // number tells which side of the top region the row is (-1 for an inner
  // side).
  mms_MesherEdge(std::vector<double> xyz, std::vector<double> params, mms_MesherVertexPtr start,
                 mms_MesherVertexPtr end, int rootSide = -1);

  bool IsNull() const { return !data_; }
  int NumNodes() const { return data_ ? int(data_->params.size()) : 0; }
  // Node k and its parameter in the current direction.
  double const* Node(int k) const { return &data_->xyz[std::size_t(DataIndex(k)) * 3]; }
  double Parameter(int k) const { return data_->params[std::size_t(DataIndex(k))]; }
  int DataIndex(int k) const { return flipped_ ? NumNodes() - 1 - k : k; }
  mms_MesherVertex const* StartVertex() const { return (flipped_ ? data_->end : data_->start).get(); }
  mms_MesherVertex const* EndVertex() const { return (flipped_ ? data_->start : data_->end).get(); }
  mms_MesherVertexPtr StartVertexPtr() const { return flipped_ ? data_->end : data_->start; }
  mms_MesherVertexPtr EndVertexPtr() const { return flipped_ ? data_->start : data_->end; }
  void FlipOrientation() { flipped_ = !flipped_; }
  bool Flipped() const { return flipped_; }
  int RootSide() const { return data_->root; }
  // Which side of the top region this copy stands for (-1: an inner side).
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  std::uint64_t Row() const { return data_ ? data_->id : 0; }
  // Identity of node k (the vertex at either end of the row).
  mms_NodeKey Key(int k) const;

  // The same nodes (identity, parameters, direction) at other coordinates,
  // three a node in the current direction, between vertices standing for
  // the same ends (start and end in the current direction).
  mms_MesherEdge Relocated(std::vector<double> xyz, mms_MesherVertexPtr start, mms_MesherVertexPtr end) const;

  // The same row (identity, ends, direction) with its nodes moved: three
  // coordinates and an increasing parameter a node, in the current
  // direction.
  mms_MesherEdge Moved(std::vector<double> xyz, std::vector<double> params) const;

  // The point at a parameter (linear between nodes).
  void PointAt(double p, double out[3]) const;
  // Length along the row between two parameters.
  double ArcLength(double p0, double p1) const;

private:
  struct Data {
    std::vector<double> xyz;
    std::vector<double> params;
    std::vector<double> lengths;  // running length from node 0
    mms_MesherVertexPtr start;
    mms_MesherVertexPtr end;
    int root;
    std::uint64_t id;
  };
  // A copy of the row, identity kept, with these nodes, parameters and ends
  // (in the current direction).
  mms_MesherEdge Rebuilt(std::vector<double> xyz, std::vector<double> params, mms_MesherVertexPtr start,
                         mms_MesherVertexPtr end) const;
  void SetLengths();
  double LengthAt(double p) const;
  int Segment(double p) const;
  std::shared_ptr<Data const> data_;
  bool flipped_ = false;
  int tag_ = -1;
};
