#pragma once
// Node data of a mesh: coordinates (three doubles a node, in one flat array),
// user labels and a node kind byte a node, all indexed by node number, and
// optionally a parameter record a node. Appending, truncating and
// renumbering keep the arrays in step.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cow_List.h"
#include "mem_AllocationOperators.h"
#include "mem_NoFillAllocator.h"

class bme_NodeData : public mem_AllocationOperators {
public:
  bme_NodeData() = default;
  bme_NodeData(bme_NodeData const&) = default;
  bme_NodeData(bme_NodeData&&) noexcept = default;
  bme_NodeData& operator=(bme_NodeData const&) = default;
  bme_NodeData& operator=(bme_NodeData&&) noexcept = default;
  virtual ~bme_NodeData() = default;
  // A copy with room for `more` nodes, so that appending them moves nothing.
  bme_NodeData(bme_NodeData const& o, int more);

  int NumNodes() const { return int(labels_.size()); }
  void Reserve(int n);
  // Appends a node; its label is one more than the highest label so far
  // (1 for the first node) unless given. Returns the new node's number.
  int Append(double x, double y, double z, int label = 0, unsigned char kind = 0);
  // Appends every node of `other` in order, its labels moved by
  // `labelShift` (a label that comes out 0 is given as above).
  void Append(bme_NodeData const& other, int labelShift);
  // Appends the nodes of each in turn, as Append would with each one's
  // label shift the highest label before it; the copies run on up to
  // `threads` threads (the result is the same for every count).
  void AppendAll(std::vector<bme_NodeData const*> const& others, int threads);
  // The same followed by Renumber(map), `map` running over the appended
  // numbering, each kept node copied once into its place.
  void AppendAllRenumbered(std::vector<bme_NodeData const*> const& others, std::vector<int> const& map, int threads);
  // Keeps the first n nodes.
  void Truncate(int n);
  // Renumbers by map (old number -> new number, -1 drops the node). New
  // numbers must be below the count of kept nodes; two old nodes mapped to
  // one new node keep the first one's data.
  void Renumber(std::vector<int> const& map);
  // The nodes renumbered so, this data unchanged.
  bme_NodeData Renumbered(std::vector<int> const& map, int threads = 1) const;

  double const* Coords(int node) const { return &xyz_[std::size_t(node) * 3]; }
  void SetCoords(int node, double x, double y, double z);
  double const* CoordArray() const { return xyz_.data(); }
  double* MutableCoordArray() { return xyz_.data(); }

  int Label(int node) const { return labels_[std::size_t(node)]; }
  void SetLabel(int node, int label);
  // Gives every node the user's label (one per node, in node order).
  void SetUserNodeLabels(cow_List<int> const& labels);
  // True while the labels the user gave are one per node: nodes added or
  // dropped since, or default labels, end it.
  bool HasUserNodeLabels() const { return userLabelCount_ >= 0 && userLabelCount_ == NumNodes(); }
  // Labels 1 to n in node order.
  void AssignDefaultLabels();
  int MaxLabel() const;
  // The first node with a label, or -1 (through a table built on the first
  // call and kept until a label changes).
  int FindLabel(int label) const;

  unsigned char Kind(int node) const { return kind_[std::size_t(node)]; }
  void SetKind(int node, unsigned char kind) { kind_[std::size_t(node)] = kind; }

  // Parameter record of a node: its parameters (u, v) on the face it was
  // meshed on and its parameter t along the edge it lies on (0 off every
  // edge). Node data holds no records until the first is set; nodes appended
  // later have none (a mesh appended to another brings its records).
  bool HasParameterRecords() const { return !hasParams_.empty(); }
  bool HasParameters(int node) const { return !hasParams_.empty() && hasParams_[std::size_t(node)]; }
  // The node's u, v and t, or null without a record.
  double const* Parameters(int node) const {
    return HasParameters(node) ? &params_[std::size_t(node) * 3] : nullptr;
  }
  void SetParameters(int node, double u, double v, double t);
  // Sets t of the node's record; nothing for a node without one.
  void SetLastParameter(int node, double t);

  bool operator==(bme_NodeData const& o) const;

private:
  // Where AppendAll puts each one's nodes and how it moves their labels.
  struct AppendPlan {
    std::vector<int> shift;
    std::vector<std::size_t> at;
    std::vector<char> copyRecords;
    std::size_t total = 0;
    int high = 0;
    bool records = false;
    bool serial = false;  // labels that come out 0: one by one
  };
  AppendPlan PlanAppend(std::vector<bme_NodeData const*> const& others, int threads) const;
  // Node data of `kept` nodes (with parameter records when asked), its
  // arrays sized unfilled and filled block by block on the threads by
  // fill(out, from, to) for the new nodes from..to-1, which answers their
  // highest label.
  template <class Fill>
  static bme_NodeData Filled(std::size_t kept, bool records, int threads, Fill const& fill);

  // Bulk appends and renumbering size these unfilled and fill them on the
  // threads that copy.
  mem_NoFillVector<double> xyz_;
  mem_NoFillVector<int> labels_;
  mem_NoFillVector<unsigned char> kind_;
  mem_NoFillVector<double> params_;
  mem_NoFillVector<char> hasParams_;
  int maxLabel_ = 0;
  // The node count when the user's labels were given (-1: none given).
  int userLabelCount_ = -1;
  mutable std::shared_ptr<std::unordered_map<int, int> const> labelIndex_;
};
