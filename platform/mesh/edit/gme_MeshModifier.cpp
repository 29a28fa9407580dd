#include "gme_MeshModifier.h"

#include <algorithm>
#include <cstdint>

#include "bme_Mesh.h"
#include "gme_ElementRemoval.h"
#include "omi_BlkBitVect.h"

namespace {

constexpr int MaxRow = 32;

// The element's nodes in increasing order (insertion sort: rows are short);
// returns their count.
int SortedRow(bme_ElementData const& el, int e, int (&out)[MaxRow]) {
  int const n = std::min(el.GetClass(e)->NumNodesPerElement(), MaxRow);
  int const* in = el.Connectivity(e);
  for (int i = 0; i < n; ++i) {
    int v = in[i], j = i;
    for (; j > 0 && out[j - 1] > v; --j) out[j] = out[j - 1];
    out[j] = v;
  }
  return n;
}

uint32_t Hash(void const* type, int const* nodes, int n) {
  uint64_t h = 1469598103934665603ull ^ uint64_t(reinterpret_cast<uintptr_t>(type));
  for (int i = 0; i < n; ++i) {
    h ^= uint64_t(uint32_t(nodes[i]));
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return uint32_t(h >> 32) ^ uint32_t(h);
}

// Orders the words by their high halves (the hashes), equal hashes in the
// order they come: a stable radix sort in three passes of 11 bits, whose
// buckets stay few enough to be written close together.
void SortByHash(std::vector<uint64_t>& words) {
  std::vector<uint64_t> other(words.size());
  std::vector<std::size_t> count(2049);
  for (int shift = 32; shift < 64; shift += 11) {
    std::fill(count.begin(), count.end(), 0);
    for (uint64_t w : words) ++count[((w >> shift) & 0x7ffu) + 1];
    for (std::size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
    for (uint64_t w : words) other[count[(w >> shift) & 0x7ffu]++] = w;
    words.swap(other);
  }
}

}  // namespace

int gme_MeshModifier::IdentifyDuplicateElements(std::vector<int>& index, bme_FEMElemList& duplicates) const {
  duplicates.Clear();
  bme_ElementData const& el = mesh_->ConstGetElementData();
  int const count = el.NumElements();
  index.assign(std::size_t(count), 0);
  if (count == 0) return 0;
  std::vector<uint64_t> words(static_cast<std::size_t>(count));
  int row[MaxRow];
  for (int e = 0; e < count; ++e) {
    int const n = SortedRow(el, e, row);
    words[std::size_t(e)] = (uint64_t(Hash(&el.Topology(e), row, n)) << 32) | uint32_t(e);
  }
  SortByHash(words);
  auto same = [&](int a, int b) {
    if (&el.Topology(a) != &el.Topology(b)) return false;
    int ra[MaxRow], rb[MaxRow];
    int const n = SortedRow(el, a, ra);
    return SortedRow(el, b, rb) == n && std::equal(ra, ra + n, rb);
  };
  // The element each one repeats (-1: none); within a run of one hash the
  // elements come in increasing order, so the lowest is kept.
  std::vector<int> repeats(static_cast<std::size_t>(count), -1);
  for (std::size_t i = 0; i < words.size();) {
    std::size_t j = i + 1;
    while (j < words.size() && (words[j] >> 32) == (words[i] >> 32)) ++j;
    for (std::size_t a = i; j - i > 1 && a < j; ++a) {
      int const e = int(uint32_t(words[a]));
      if (repeats[std::size_t(e)] >= 0) continue;
      for (std::size_t b = a + 1; b < j; ++b) {
        int const o = int(uint32_t(words[b]));
        if (repeats[std::size_t(o)] < 0 && same(e, o)) repeats[std::size_t(o)] = e;
      }
    }
    i = j;
  }
  int kept = 0, removed = 0;
  for (int e = 0; e < count; ++e) {
    int const r = repeats[std::size_t(e)];
    if (r < 0) {
      index[std::size_t(e)] = kept++;
      continue;
    }
    index[std::size_t(e)] = index[std::size_t(r)];
    duplicates.AddElem(unsigned(e));
    ++removed;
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

namespace {
// Old index to new over `count` entries, -1 for a flagged one.
std::vector<int> ClosingMap(std::vector<char> const& gone) {
  std::vector<int> map(gone.size(), -1);
  int next = 0;
  for (std::size_t i = 0; i < gone.size(); ++i)
    if (!gone[i]) map[i] = next++;
  return map;
}
std::vector<char> Flags(std::vector<int> const& indices, int count) {
  std::vector<char> flags(std::size_t(count > 0 ? count : 0), 0);
  for (int i : indices)
    if (i >= 0 && i < count) flags[std::size_t(i)] = 1;
  return flags;
}
}  // namespace

int gme_MeshModifier::GetUnreferencedNodesAfterElementDeletion(std::vector<int> const& elements,
                                                               std::vector<int>& nodes) const {
  nodes.clear();
  omi_BlkBitVect listed, unshared;
  for (int e : elements)
    if (e >= 0 && e < mesh_->NumElements()) listed.SetBit(uint32_t(e));
  gme_GetNodesFromElemUnshared(*mesh_, listed, unshared);
  for (int v = 0; v < mesh_->NumNodes(); ++v)
    if (unshared.Test(uint32_t(v))) nodes.push_back(v);
  return int(nodes.size());
}

void gme_MeshModifier::DeleteElements(std::vector<int> const& elements) {
  if (elements.empty()) return;
  mesh_->RenumberElements(ClosingMap(Flags(elements, mesh_->NumElements())));
}

void gme_MeshModifier::DeleteNodesWithAssociatedElements(std::vector<int> const& nodes,
                                                         std::vector<int> const& elements) {
  int const numNodes = mesh_->NumNodes();
  std::vector<char> goneNodes = Flags(nodes, numNodes);
  std::vector<char> goneElems = Flags(elements, mesh_->NumElements());
  bme_ElementData const& data = mesh_->ConstGetElementData();
  for (int e = 0; e < data.NumElements(); ++e) {
    if (goneElems[std::size_t(e)]) continue;
    int const* conn = data.Connectivity(e);
    int const n = data.Topology(e).NumNodes();
    for (int i = 0; i < n; ++i)
      if (conn[i] >= 0 && conn[i] < numNodes && goneNodes[std::size_t(conn[i])]) {
        goneElems[std::size_t(e)] = 1;
        break;
      }
  }
  mesh_->RenumberElements(ClosingMap(goneElems));
  if (!nodes.empty()) mesh_->RenumberNodes(ClosingMap(goneNodes));
}

int gme_MeshModifier::GetAssociatedElements(std::vector<int> const& nodes, std::vector<int>& elements) const {
  elements.clear();
  int const numNodes = mesh_->NumNodes();
  std::vector<char> picked = Flags(nodes, numNodes);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  for (int e = 0; e < data.NumElements(); ++e) {
    int const* conn = data.Connectivity(e);
    int const n = data.Topology(e).NumNodes();
    for (int i = 0; i < n; ++i)
      if (conn[i] >= 0 && conn[i] < numNodes && picked[std::size_t(conn[i])]) {
        elements.push_back(e);
        break;
      }
  }
  return int(elements.size());
}

int gme_MeshModifier::GetUnreferencedNodesAfterNodeDeletion(std::vector<int> const& nodes,
                                                             std::vector<int>& unreferenced) const {
  unreferenced.clear();
  std::vector<int> elements;
  GetAssociatedElements(nodes, elements);
  int const numNodes = mesh_->NumNodes();
  std::vector<char> picked = Flags(nodes, numNodes);
  std::vector<char> gone = Flags(elements, mesh_->NumElements());
  // 1 used by a deleted element only, 2 used by a kept one.
  std::vector<char> use(std::size_t(numNodes), 0);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  for (int e = 0; e < data.NumElements(); ++e) {
    int const* conn = data.Connectivity(e);
    int const n = data.Topology(e).NumNodes();
    char const mark = gone[std::size_t(e)] ? 1 : 2;
    for (int i = 0; i < n; ++i)
      if (conn[i] >= 0 && conn[i] < numNodes) use[std::size_t(conn[i])] = std::max(use[std::size_t(conn[i])], mark);
  }
  for (int v = 0; v < numNodes; ++v)
    if (use[std::size_t(v)] == 1 && !picked[std::size_t(v)]) unreferenced.push_back(v);
  return int(unreferenced.size());
}
