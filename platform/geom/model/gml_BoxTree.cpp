#include "gml_BoxTree.h"

#include <algorithm>
#include <utility>

namespace {
bool IsEmpty(gml_BoxTree::Box const& b) { return b.lo[0] > b.hi[0] || b.lo[1] > b.hi[1] || b.lo[2] > b.hi[2]; }
double Center(gml_BoxTree::Box const& b, int axis) { return 0.5 * (b.lo[axis] + b.hi[axis]); }
constexpr int kLeafSize = 4;
}  // namespace

void gml_BoxTree::Build(std::vector<Box> const& boxes) {
  Hold(boxes);
  Build();
}

void gml_BoxTree::Hold(std::vector<Box> boxes) {
  boxes_ = std::move(boxes);
  order_.clear();
  nodes_.clear();
  held_ = true;
  built_ = false;
}

void gml_BoxTree::Build() {
  order_.clear();
  nodes_.clear();
  for (int i = 0; i < int(boxes_.size()); ++i)
    if (!IsEmpty(boxes_[std::size_t(i)])) order_.push_back(i);
  if (!order_.empty()) {
    nodes_.reserve(2 * order_.size() / kLeafSize + 2);
    BuildNode(0, int(order_.size()), 0);
  }
  built_ = true;
}

int gml_BoxTree::BuildNode(int first, int count, int depth) {
  int index = int(nodes_.size());
  nodes_.emplace_back();
  Box box = boxes_[std::size_t(order_[std::size_t(first)])];
  for (int i = first + 1; i < first + count; ++i) {
    Box const& b = boxes_[std::size_t(order_[std::size_t(i)])];
    for (int k = 0; k < 3; ++k) {
      box.lo[k] = std::min(box.lo[k], b.lo[k]);
      box.hi[k] = std::max(box.hi[k], b.hi[k]);
    }
  }
  nodes_[std::size_t(index)].box = box;
  if (count <= kLeafSize || depth > 60) {
    nodes_[std::size_t(index)].first = first;
    nodes_[std::size_t(index)].count = count;
    return index;
  }
  // Split at the median centre along the longest side.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis]) axis = k;
  int half = count / 2;
  auto begin = order_.begin() + first;
  std::nth_element(begin, begin + half, begin + count, [&](int a, int b) {
    double ca = Center(boxes_[std::size_t(a)], axis), cb = Center(boxes_[std::size_t(b)], axis);
    return ca < cb || (ca == cb && a < b);
  });
  int left = BuildNode(first, half, depth + 1);
  int right = BuildNode(first + half, count - half, depth + 1);
  nodes_[std::size_t(index)].left = left;
  nodes_[std::size_t(index)].right = right;
  return index;
}

namespace {
// The items whose box passes the test, in increasing order, skipping the
// nodes whose box fails it.
template <class Node, class Test>
void Collect(std::vector<Node> const& nodes, std::vector<gml_BoxTree::Box> const& boxes, std::vector<int> const& order,
             Test const& passes, std::vector<int>& items) {
  items.clear();
  if (nodes.empty()) return;
  std::vector<int> stack{0};
  while (!stack.empty()) {
    Node const& n = nodes[std::size_t(stack.back())];
    stack.pop_back();
    if (!passes(n.box)) continue;
    if (n.left < 0) {
      for (int i = n.first; i < n.first + n.count; ++i) {
        int item = order[std::size_t(i)];
        if (passes(boxes[std::size_t(item)])) items.push_back(item);
      }
    } else {
      stack.push_back(n.left);
      stack.push_back(n.right);
    }
  }
  std::sort(items.begin(), items.end());
}
}  // namespace

void gml_BoxTree::Query(gsl_Point const& p, double t, std::vector<int>& items) const {
  double q[3] = {p.x(), p.y(), p.z()};
  Collect(nodes_, boxes_, order_, [&](Box const& b) {
    for (int k = 0; k < 3; ++k)
      if (q[k] < b.lo[k] - t || q[k] > b.hi[k] + t) return false;
    return true;
  }, items);
}

void gml_BoxTree::QueryBox(Box const& q, double t, std::vector<int>& items) const {
  if (IsEmpty(q)) {
    items.clear();
    return;
  }
  Collect(nodes_, boxes_, order_, [&](Box const& b) {
    for (int k = 0; k < 3; ++k)
      if (q.hi[k] < b.lo[k] - t || q.lo[k] > b.hi[k] + t) return false;
    return true;
  }, items);
}
