#pragma once
// A bounding-box tree over numbered items: built once in O(n log n) by median
// splits, it lists the items whose box holds a point or meets a box (within a
// tolerance) in O(log n + k).
#include <vector>

#include "gsl_Geometry.h"

class gml_BoxTree {
public:
  struct Box {
    double lo[3];
    double hi[3];
  };

  gml_BoxTree() = default;
  // Items are numbered by their position in `boxes`; empty boxes are left out.
  void Build(std::vector<Box> const& boxes);
  // Takes the boxes without building the tree: ItemBox reads them at once,
  // and Build() makes the tree over them for the first query.
  void Hold(std::vector<Box> boxes);
  void Build();
  // Items whose box, enlarged by `tolerance`, holds the point, in increasing order.
  void Query(gsl_Point const& p, double tolerance, std::vector<int>& items) const;
  // Items whose box, enlarged by `tolerance`, meets box `b`, in increasing order.
  void QueryBox(Box const& b, double tolerance, std::vector<int>& items) const;
  int Size() const { return int(boxes_.size()); }
  // The box item `item` was built with.
  Box const& ItemBox(int item) const { return boxes_[std::size_t(item)]; }
  bool IsBuilt() const { return built_; }
  bool HoldsBoxes() const { return held_; }

private:
  struct Node {
    Box box;
    int left = -1;   // child nodes, or -1 for a leaf
    int right = -1;
    int first = 0;   // leaf items: order_[first, first + count)
    int count = 0;
  };
  int BuildNode(int first, int count, int depth);

  std::vector<Box> boxes_;
  std::vector<int> order_;
  std::vector<Node> nodes_;
  bool held_ = false;
  bool built_ = false;
};
