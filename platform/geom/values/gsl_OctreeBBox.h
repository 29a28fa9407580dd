#pragma once
// An octree of boxes: each item (an id and its box grown by a tolerance)
// is kept in the smallest cell of a root box that holds it whole; a leaf
// holding more items than its capacity splits into eight (a cell flat along
// an axis is not split along it), down to a depth limit. Intersect answers
// the ids whose boxes meet a query box, looking only at the cells the query
// meets.
#include <array>
#include <memory>
#include <vector>

#include "gsl_Geometry.h"
#include "omi_BlkBitVect.h"

class gsl_OctreeBBox {
public:
  // `capacity` items a leaf holds before it splits (at least 1); `maxDepth`
  // levels below the root at most (0: 16).
  explicit gsl_OctreeBBox(gsl_BBox const& root, int capacity = 3, int maxDepth = 0);
  gsl_OctreeBBox(gsl_OctreeBBox const&) = delete;
  gsl_OctreeBBox& operator=(gsl_OctreeBBox const&) = delete;
  ~gsl_OctreeBBox();

  // Enters the item; its box grown by `tolerance` decides its cells. With
  // `grow` a box reaching beyond the root grows the root first (the tree is
  // rebuilt); without it the item is kept in the root's cells it meets.
  void Classify(int id, gsl_BBox const& box, double tolerance, bool grow);
  // Sets in `ids` the items whose grown boxes meet `box` grown by
  // `tolerance`; answers how many were set.
  int Intersect(gsl_BBox const& box, double tolerance, omi_BlkBitVect& ids) const;
  int Count() const { return int(items_.size()); }

private:
  struct Item {
    int id;
    gsl_BBox box;
  };
  struct Node;
  void Insert(Node& node, gsl_BBox const& cell, int depth, int item);
  void Rebuild(gsl_BBox const& root);
  gsl_BBox root_;
  int capacity_, maxDepth_;
  std::vector<Item> items_;
  std::vector<int> outside_;  // items reaching beyond the root
  std::unique_ptr<Node> top_;
};
