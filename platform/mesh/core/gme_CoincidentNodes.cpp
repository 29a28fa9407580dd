#include "gme_CoincidentNodes.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bme_Mesh.h"
#include "bme_NodeData.h"

namespace {

double Distance2(double const* a, double const* b) {
  double const x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Nodes hashed by the cell of a regular grid they lie in.
class CellHash {
public:
  explicit CellHash(double size) : size_(size) {}
  void Add(double const* p, int node) { cells_[Key(Cell(p[0]), Cell(p[1]), Cell(p[2]))].push_back(node); }
  // Visits the nodes of the cells around `p` (those that can be within one
  // cell size of it).
  template <class Visit>
  void Near(double const* p, Visit const& visit) const {
    int64_t const cx = Cell(p[0]), cy = Cell(p[1]), cz = Cell(p[2]);
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
      for (int64_t j = cy - 1; j <= cy + 1; ++j)
        for (int64_t k = cz - 1; k <= cz + 1; ++k) {
          auto const it = cells_.find(Key(i, j, k));
          if (it == cells_.end()) continue;
          for (int n : it->second)
            if (visit(n)) return;
        }
  }

private:
  int64_t Cell(double v) const { return int64_t(std::floor(v / size_)); }
  static uint64_t Key(int64_t i, int64_t j, int64_t k) {
    uint64_t h = uint64_t(i) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
  }
  double size_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};

}  // namespace

bool gme_NodesSamePosition(bme_Mesh const& mesh, bme_FEMNodeList const& nodes, float tolerance) {
  bme_NodeData const& data = mesh.ConstGetNodeData();
  double const t = tolerance > 0.0f ? double(tolerance) : 0.0;
  omi_BlkBitVect::Trav it(nodes.Bits());
  if (!it.More()) return true;
  double const* first = data.Coords(int(it.Current()));
  for (it.Next(); it.More(); it.Next())
    if (Distance2(data.Coords(int(it.Current())), first) > t * t) return false;
  return true;
}

void gme_AddCoincidentNodes(bme_Mesh const& mesh, bme_FEMNodeList& nodes, float tolerance) {
  bme_NodeData const& data = mesh.ConstGetNodeData();
  double const t = tolerance > 0.0f ? double(tolerance) : 0.0;
  // Cells of a zero tolerance: equal points share one (any size will do).
  CellHash hash(t > 0.0 ? t : 1.0);
  bool any = false;
  for (omi_BlkBitVect::Trav it(nodes.Bits()); it.More(); it.Next()) {
    hash.Add(data.Coords(int(it.Current())), int(it.Current()));
    any = true;
  }
  if (!any) return;
  std::vector<int> found;
  int const count = data.NumNodes();
  for (int n = 0; n < count; ++n) {
    if (nodes.HasNode(unsigned(n))) continue;
    double const* p = data.Coords(n);
    bool near = false;
    hash.Near(p, [&](int m) { return near = Distance2(p, data.Coords(m)) <= t * t; });
    if (near) found.push_back(n);
  }
  for (int n : found) nodes.AddNode(unsigned(n));
}
