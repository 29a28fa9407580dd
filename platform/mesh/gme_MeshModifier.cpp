#include "gme_MeshModifier.h"

#include <algorithm>
#include <cstdint>

#include "bme_Mesh.h"

namespace {

// Each element's nodes sorted, packed one row after another.
struct SortedRows {
  std::vector<int> nodes;
  std::vector<std::size_t> start;
  int const* Row(int e) const { return nodes.data() + start[std::size_t(e)]; }
  int Size(int e) const { return int(start[std::size_t(e) + 1] - start[std::size_t(e)]); }
};

SortedRows SortRows(bme_ElementData const& el) {
  SortedRows rows;
  rows.start.resize(std::size_t(el.NumElements()) + 1);
  std::size_t total = 0;
  for (int e = 0; e < el.NumElements(); ++e) {
    rows.start[std::size_t(e)] = total;
    total += std::size_t(el.GetClass(e)->NumNodesPerElement());
  }
  rows.start.back() = total;
  rows.nodes.resize(total);
  for (int e = 0; e < el.NumElements(); ++e) {
    int const n = rows.Size(e);
    int* out = rows.nodes.data() + rows.start[std::size_t(e)];
    std::copy(el.Connectivity(e), el.Connectivity(e) + n, out);
    std::sort(out, out + n);
  }
  return rows;
}

uint64_t Hash(void const* type, int const* nodes, int n) {
  uint64_t h = 1469598103934665603ull ^ uint64_t(reinterpret_cast<uintptr_t>(type));
  for (int i = 0; i < n; ++i) {
    h ^= uint64_t(uint32_t(nodes[i]));
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace

int gme_MeshModifier::IdentifyDuplicateElements(std::vector<int>& index, bme_FEMElemList& duplicates) const {
  duplicates.Clear();
  bme_ElementData const& el = mesh_->ConstGetElementData();
  int const count = el.NumElements();
  index.assign(std::size_t(count), 0);
  if (count == 0) return 0;
  SortedRows const rows = SortRows(el);
  // Open addressing over the kept elements: each slot holds an element
  // number (-1 empty) and its hash.
  std::size_t size = 16;
  while (size < std::size_t(count) * 2) size <<= 1;
  std::vector<int> slot(size, -1);
  std::vector<uint64_t> slotHash(size, 0);
  std::vector<int> keptAs(std::size_t(count), -1);
  int kept = 0, removed = 0;
  for (int e = 0; e < count; ++e) {
    void const* type = &el.Topology(e);
    uint64_t const h = Hash(type, rows.Row(e), rows.Size(e));
    std::size_t s = std::size_t(h) & (size - 1);
    int same = -1;
    for (; slot[s] >= 0; s = (s + 1) & (size - 1)) {
      int const o = slot[s];
      if (slotHash[s] != h || &el.Topology(o) != type || rows.Size(o) != rows.Size(e)) continue;
      if (std::equal(rows.Row(o), rows.Row(o) + rows.Size(o), rows.Row(e))) {
        same = o;
        break;
      }
    }
    if (same >= 0) {
      index[std::size_t(e)] = keptAs[std::size_t(same)];
      duplicates.AddElem(unsigned(e));
      ++removed;
      continue;
    }
    slot[s] = e;
    slotHash[s] = h;
    keptAs[std::size_t(e)] = kept;
    index[std::size_t(e)] = kept++;
  }
  return removed;
}

void gme_MeshModifier::RemoveDuplicateElements(bme_FEMElemList const& duplicates) {
  if (duplicates.IsEmpty()) return;
  int const count = mesh_->NumElements();
  std::vector<int> map(static_cast<std::size_t>(count));
  int next = 0;
  for (int e = 0; e < count; ++e) map[std::size_t(e)] = duplicates.HasElem(unsigned(e)) ? -1 : next++;
  mesh_->RenumberElements(map);
}
