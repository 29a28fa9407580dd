#include "gsl_OctreeBBox.h"

#include <algorithm>

struct gsl_OctreeBBox::Node {
  std::vector<int> items;  // indices into items_
  std::array<std::unique_ptr<Node>, 8> children;
  bool Leaf() const { return !children[0]; }
};

namespace {
gsl_BBox Grown(gsl_BBox b, double d) {
  if (d > 0.0) b.Enlarge(d);
  return b;
}

// The octants a cell splits into: a cell flat along an axis is not split
// along it.
bool Used(gsl_BBox const& cell, int k) {
  gsl_Point const lo = cell.Low(), hi = cell.High();
  return !((k & 1 && lo.x() >= hi.x()) || (k & 2 && lo.y() >= hi.y()) || (k & 4 && lo.z() >= hi.z()));
}

gsl_BBox Octant(gsl_BBox const& cell, int k) {
  gsl_Point const lo = cell.Low(), hi = cell.High(), c = cell.Center();
  return gsl_BBox(gsl_Point(k & 1 ? c.x() : lo.x(), k & 2 ? c.y() : lo.y(), k & 4 ? c.z() : lo.z()),
                  gsl_Point(k & 1 ? hi.x() : c.x(), k & 2 ? hi.y() : c.y(), k & 4 ? hi.z() : c.z()));
}
}  // namespace

gsl_OctreeBBox::gsl_OctreeBBox(gsl_BBox const& root, int capacity, int maxDepth)
    : root_(root), capacity_(std::max(1, capacity)), maxDepth_(maxDepth > 0 ? maxDepth : 16),
      top_(std::make_unique<Node>()) {}

gsl_OctreeBBox::~gsl_OctreeBBox() = default;

void gsl_OctreeBBox::Insert(Node& node, gsl_BBox const& cell, int depth, int item) {
  gsl_BBox const& box = items_[std::size_t(item)].box;
  if (!node.Leaf()) {
    // Down into the octant that holds the whole box; else kept here.
    for (int k = 0; k < 8; ++k) {
      if (!Used(cell, k)) continue;
      gsl_BBox const sub = Octant(cell, k);
      if (sub.Contains(box.Low()) && sub.Contains(box.High())) {
        Insert(*node.children[std::size_t(k)], sub, depth + 1, item);
        return;
      }
    }
    node.items.push_back(item);
    return;
  }
  node.items.push_back(item);
  if (int(node.items.size()) <= capacity_ || depth >= maxDepth_) return;
  // Split: the leaf's items go down where an octant holds them whole.
  std::vector<int> held;
  held.swap(node.items);
  for (auto& child : node.children) child = std::make_unique<Node>();
  for (int i : held) Insert(node, cell, depth, i);
}

void gsl_OctreeBBox::Rebuild(gsl_BBox const& root) {
  root_ = root;
  top_ = std::make_unique<Node>();
  outside_.clear();
  for (int i = 0; i < int(items_.size()); ++i) Insert(*top_, root_, 0, i);
}

void gsl_OctreeBBox::Classify(int id, gsl_BBox const& box, double tolerance, bool grow) {
  gsl_BBox const grown = Grown(box, tolerance);
  if (grown.IsEmpty()) return;
  items_.push_back({id, grown});
  if (grow && (root_.IsEmpty() || !root_.Contains(grown.Low()) || !root_.Contains(grown.High()))) {
    gsl_BBox bigger = root_;
    bigger.Add(grown);
    Rebuild(bigger);
    return;
  }
  int const item = int(items_.size()) - 1;
  // An item reaching beyond the root is looked at by every query.
  if (root_.IsEmpty() || !root_.Contains(grown.Low()) || !root_.Contains(grown.High()))
    outside_.push_back(item);
  else
    Insert(*top_, root_, 0, item);
}

int gsl_OctreeBBox::Intersect(gsl_BBox const& box, double tolerance, omi_BlkBitVect& ids) const {
  gsl_BBox const query = Grown(box, tolerance);
  int set = 0;
  if (query.IsEmpty()) return 0;
  auto look = [&](std::vector<int> const& items) {
    for (int i : items) {
      Item const& item = items_[std::size_t(i)];
      if (!item.box.Intersects(query) || ids.Test(uint32_t(item.id))) continue;
      ids.SetBit(uint32_t(item.id));
      ++set;
    }
  };
  look(outside_);
  std::vector<std::pair<Node const*, gsl_BBox>> stack{{top_.get(), root_}};
  while (!stack.empty()) {
    auto const [node, cell] = stack.back();
    stack.pop_back();
    if (!cell.Intersects(query)) continue;
    look(node->items);
    if (node->Leaf()) continue;
    for (int k = 0; k < 8; ++k)
      if (Used(cell, k)) stack.push_back({node->children[std::size_t(k)].get(), Octant(cell, k)});
  }
  return set;
}
