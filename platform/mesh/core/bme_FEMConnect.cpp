#include "bme_FEMConnect.h"

#include <algorithm>
#include <memory>

#include "bme_ElementData.h"
#include "mem_LargeArray.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"

namespace {

// The finaliser of splitmix64: every input bit reaches every output bit.
inline uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Open-addressing hash set of sorted node tuples of length N; the tuples are
// numbered in order of first insertion. The home slot of a tuple lies in a
// run of slots given to its smallest node, so that tuples of nearby nodes
// sit in nearby slots (meshes number neighbouring nodes closely, and a table
// of millions of faces is then walked with few cache misses); the rest of
// the tuple picks the slot within the run.
template <int N>
class NodeTupleHash {
public:
  static constexpr uint32_t Empty = 0xffffffffu;
  NodeTupleHash(std::size_t expected, uint32_t maxNode) {
    cap_ = std::max<std::size_t>(16, 2 * expected);
    slots_ = std::make_unique<mem_LargeArray<uint32_t>>(cap_, Empty);
    run_ = std::max<std::size_t>(1, cap_ / (std::size_t(maxNode) + 1));
    scale_ = (uint64_t(cap_) << 32) / (uint64_t(maxNode) + 1);
    tuples_.reserve(expected / 2 * N);
  }
  uint32_t FindOrAdd(uint32_t const* t, bool& added) {
    uint64_t h = t[1];
    for (int i = 2; i < N; ++i) h = (h << 21) ^ t[i];
    std::size_t s = std::size_t((uint64_t(t[0]) * scale_) >> 32) + std::size_t(Mix(h) % run_);
    if (s >= cap_) s -= cap_;
    for (;;) {
      uint32_t k = (*slots_)[s];
      if (k == Empty) break;
      uint32_t const* u = &tuples_[std::size_t(k) * N];
      bool same = true;
      for (int i = 0; i < N; ++i) same = same && u[i] == t[i];
      if (same) {
        added = false;
        return k;
      }
      if (++s == cap_) s = 0;
    }
    uint32_t k = uint32_t(tuples_.size() / N);
    if (k == Empty) NEX_THROW(nex_TextException(atr_String("bme_FEMConnect: too many faces or edges")));
    tuples_.insert(tuples_.end(), t, t + N);
    (*slots_)[s] = k;
    added = true;
    return k;
  }

private:
  std::unique_ptr<mem_LargeArray<uint32_t>> slots_;
  std::vector<uint32_t> tuples_;
  std::size_t cap_;
  std::size_t run_;
  uint64_t scale_;
};

uint32_t MaxNode(bme_ElementData const& el) {
  int m = 0;
  for (int c = 0; c < el.NumClasses(); ++c)
    for (int n : el.Class(c).Rows()) m = std::max(m, n);
  return uint32_t(m);
}

template <int N>
void SortSmall(uint32_t* v, int n) {
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && v[j - 1] > v[j]; --j) std::swap(v[j - 1], v[j]);
  for (int i = n; i < N; ++i) v[i] = 0xffffffffu;
}

}  // namespace

bme_FEMConnect::bme_FEMConnect(int numNodes, bme_ElementData const& el) : offsets_(std::size_t(numNodes) + 1, 0) {
  int ne = el.NumElements();
  for (int c = 0; c < el.NumClasses(); ++c)
    for (int n : el.Class(c).Rows()) {
      if (n < 0 || n >= numNodes) NEX_THROW(nex_TextException(atr_String("bme_FEMConnect: an element refers to a missing node")));
      ++offsets_[std::size_t(n) + 1];
    }
  for (std::size_t i = 1; i < offsets_.size(); ++i) offsets_[i] += offsets_[i - 1];
  elements_.resize(offsets_.back());
  std::vector<uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
  for (int e = 0; e < ne; ++e) {
    int const* conn = el.Connectivity(e);
    int nn = el.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < nn; ++i) {
      uint32_t& at = fill[std::size_t(conn[i])];
      // A node named twice in one element lists the element once.
      if (at > offsets_[std::size_t(conn[i])] && elements_[at - 1] == e) continue;
      elements_[at++] = e;
    }
  }
  // Close the gaps left by repeated nodes.
  bool gaps = false;
  for (std::size_t n = 0; n + 1 < offsets_.size() && !gaps; ++n) gaps = fill[n] != offsets_[n + 1];
  if (gaps) {
    std::vector<uint32_t> off(offsets_.size(), 0);
    std::size_t w = 0;
    for (std::size_t n = 0; n + 1 < offsets_.size(); ++n) {
      off[n] = uint32_t(w);
      for (uint32_t i = offsets_[n]; i < fill[n]; ++i) elements_[w++] = elements_[i];
    }
    off.back() = uint32_t(w);
    elements_.resize(w);
    offsets_.swap(off);
  }
}

bme_FaceKeyTable::bme_FaceKeyTable(bme_ElementData const& el) {
  int ne = el.NumElements();
  faceStart_.resize(std::size_t(ne) + 1);
  uint32_t total = 0;
  for (int e = 0; e < ne; ++e) {
    faceStart_[std::size_t(e)] = total;
    total += uint32_t(el.Topology(e).NumFaces());
  }
  faceStart_[std::size_t(ne)] = total;
  faceKey_.resize(total);
  NodeTupleHash<4> hash(total, MaxNode(el));
  keyCount_.reserve(total / 2 + 16);
  keyFirst_.reserve(total / 2 + 16);
  keySecond_.reserve(total / 2 + 16);
  // Class by class, with the class's face corner lists at hand.
  for (int c = 0; c < el.NumClasses(); ++c) {
    bme_ElementClass const& cls = el.Class(c);
    shp_Topology const& t = cls.Topology();
    int nf = t.NumFaces();
    int corners[shp_Topology::MaxFaces];
    unsigned char local[shp_Topology::MaxFaces][4];
    for (int f = 0; f < nf; ++f) {
      corners[f] = std::min(t.NumFaceCorners(f), 4);
      for (int i = 0; i < corners[f]; ++i) local[f][i] = t.FaceNodes(f)[i];
    }
    for (int index = 0; index < cls.NumElements(); ++index) {
      uint32_t e = uint32_t(el.GlobalIndex(c, index));
      int const* conn = cls.Connectivity(index);
      uint32_t* keys = &faceKey_[faceStart_[e]];
      for (int f = 0; f < nf; ++f) {
        uint32_t key[4];
        for (int i = 0; i < corners[f]; ++i) key[i] = uint32_t(conn[local[f][i]]);
        SortSmall<4>(key, corners[f]);
        bool added;
        uint32_t k = hash.FindOrAdd(key, added);
        uint32_t packed = e * 8u + uint32_t(f);
        if (added) {
          keyCount_.push_back(1);
          keyFirst_.push_back(packed);
          keySecond_.push_back(None);
        } else if (keyCount_[k]++ == 1) {
          keySecond_[k] = packed;
        }
        keys[f] = k;
      }
    }
  }
}

bool bme_FaceKeyTable::Neighbour(int element, int face, int& otherElement, int& otherFace) const {
  uint32_t k = KeyOf(element, face);
  uint32_t self = uint32_t(element) * 8u + uint32_t(face);
  uint32_t other = keyFirst_[k] == self ? keySecond_[k] : keyFirst_[k];
  if (other == None) return false;
  otherElement = int(other >> 3);
  otherFace = int(other & 7u);
  return true;
}

void bme_FaceKeyTable::FreeFaces(omi_BlkBitVect& bits) const {
  for (std::size_t k = 0; k < keyCount_.size(); ++k)
    if (keyCount_[k] == 1) bits.SetBit(keyFirst_[k]);
}

int bme_FaceKeyTable::NumFreeFaces() const {
  return int(std::count(keyCount_.begin(), keyCount_.end(), 1u));
}

bme_EdgeKeyTable::bme_EdgeKeyTable(bme_ElementData const& el) {
  int ne = el.NumElements();
  edgeStart_.resize(std::size_t(ne) + 1);
  uint32_t total = 0;
  for (int e = 0; e < ne; ++e) {
    edgeStart_[std::size_t(e)] = total;
    total += uint32_t(el.Topology(e).NumEdges());
  }
  edgeStart_[std::size_t(ne)] = total;
  edgeKey_.resize(total);
  NodeTupleHash<2> hash(total, MaxNode(el));
  for (int e = 0; e < ne; ++e) {
    shp_Topology const& t = el.Topology(e);
    int const* conn = el.Connectivity(e);
    for (int g = 0; g < t.NumEdges(); ++g) {
      uint32_t key[2] = {uint32_t(conn[t.EdgeNodes(g)[0]]), uint32_t(conn[t.EdgeNodes(g)[1]])};
      SortSmall<2>(key, 2);
      bool added;
      uint32_t k = hash.FindOrAdd(key, added);
      if (added) keyCount_.push_back(1);
      else ++keyCount_[k];
      edgeKey_[edgeStart_[std::size_t(e)] + uint32_t(g)] = k;
    }
  }
}

void bme_EdgeKeyTable::FreeEdges(bme_ElementData const& el, omi_BlkBitVect& bits) const {
  for (int e = 0; e + 1 < int(edgeStart_.size()); ++e) {
    shp_Topology const& t = el.Topology(e);
    for (int g = 0; g < t.NumEdges(); ++g) {
      if (keyCount_[KeyOf(e, g)] != 1) continue;
      int f, k;
      t.CanonicalFaceEdge(g, f, k);
      if (f >= 0) bits.SetBit(uint32_t(e) * 32u + uint32_t(f) * 4u + uint32_t(k));
    }
  }
}

void bme_FEMConnect::GetElemEdgesViaEdge(bme_ElementData const& el, uint32_t edgeWord,
                                         std::vector<uint32_t>& out) const {
  constexpr uint32_t ElementMask = (1u << 26) - 1;
  uint32_t const own = edgeWord & ElementMask;
  GetElemFacesViaEdge(el, edgeWord, out);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    uint32_t const e = out[i] & ElementMask;
    if (e == own || (kept > 0 && (out[kept - 1] & ElementMask) == e)) continue;
    out[kept++] = out[i];
  }
  out.resize(kept);
}

void bme_FEMConnect::GetElemFacesViaEdge(bme_ElementData const& el, uint32_t edgeWord,
                                         std::vector<uint32_t>& out) const {
  out.clear();
  constexpr uint32_t ElementMask = (1u << 26) - 1;
  int const element = int(edgeWord & ElementMask);
  int const face = int((edgeWord >> 26) & 7u), edge = int((edgeWord >> 29) & 3u);
  int ends[3];
  el.Topology(element).EdgeConnectivity(el.Connectivity(element), face, edge, ends);
  int const a = ends[0], b = ends[1];
  int const* ea = ElementsOfNode(a);
  int const* eb = ElementsOfNode(b);
  int const* const ea_end = ea + NumElementsOfNode(a);
  int const* const eb_end = eb + NumElementsOfNode(b);
  while (ea != ea_end && eb != eb_end) {
    if (*ea < *eb) {
      ++ea;
    } else if (*eb < *ea) {
      ++eb;
    } else {
      int const e = *ea;
      shp_Topology const& t = el.Topology(e);
      int const* conn = el.Connectivity(e);
      for (int f = 0; f < t.NumFaces(); ++f) {
        if (e == element && f == face) continue;
        for (int k = 0; k < t.NumFaceEdges(f); ++k) {
          int n[3];
          t.EdgeConnectivity(conn, f, k, n);
          if ((n[0] == a && n[1] == b) || (n[0] == b && n[1] == a)) {
            out.push_back(uint32_t(e) | (uint32_t(f) << 26) | (uint32_t(k) << 29));
            break;
          }
        }
      }
      ++ea;
      ++eb;
    }
  }
}
