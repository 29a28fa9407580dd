#include "edtK_OffsetFaceSelection.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "bme_VectorRoom.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "gme_NormalOffsetEvaluator.h"
#include "shp_Topology.h"
#include "utl_Threads.h"

namespace {
void SortUnique(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The first `count` (at most four) nodes in increasing order, -1 past them.
std::array<int, 4> Sorted(int const* nodes, int count) {
  std::array<int, 4> c{-1, -1, -1, -1};
  count = std::min(count, 4);
  std::copy(nodes, nodes + count, c.begin());
  auto order = [&](int i, int j) {
    if (c[j] < c[i]) std::swap(c[i], c[j]);
  };
  if (count == 4) {
    order(0, 1), order(2, 3), order(0, 2), order(1, 3), order(1, 2);
  } else if (count == 3) {
    order(0, 1), order(1, 2), order(0, 1);
  } else if (count == 2) {
    order(0, 1);
  }
  return c;
}

// The two lowest of three or four nodes, lowest first.
std::pair<int, int> LowestTwo(int const* c, int count) {
  int const a = std::min(c[0], c[1]), b = std::max(c[0], c[1]);
  int const d = count > 3 ? std::max(c[2], c[3]) : std::numeric_limits<int>::max();
  int const e = count > 3 ? std::min(c[2], c[3]) : c[2];
  return {std::min(a, e), std::min(std::max(a, e), std::min(b, d))};
}

// A shell's corners in increasing order, -1 past the last (at most four).
std::array<int, 4> SortedCorners(bme_ElementData const& data, int element) {
  return Sorted(data.Connectivity(element), data.Topology(element).NumCorners());
}
}  // namespace

edtK_OffsetFaceSelection::edtK_OffsetFaceSelection(gme_Mesh const* mesh, gdy_CompositeHitSet const* hits,
                                                   ftr_FeatureList const* list)
    : mesh_(mesh), hits_(hits), list_(list) {}

edtK_OffsetFaceSelection::~edtK_OffsetFaceSelection() = default;

void edtK_OffsetFaceSelection::Release() {
  faces_.reset();
  faceWords_.clear();
  taken_ = mem_LargeArray<gme_OffsetFace>();
  elements_.clear();
  branching_.clear();
  fused_.clear();
  inconsistent_.clear();
  sharpEdges_.clear();
}

int edtK_OffsetFaceSelection::NumFaces() const { return int(faceWords_.size()); }

bool edtK_OffsetFaceSelection::Fail(edtK_LabelEnm error) {
  valid_ = false;
  error_ = error;
  return false;
}

bool edtK_OffsetFaceSelection::BuildLists() {
  Release();
  if (!mesh_ || !hits_ || hits_->NumCompositeHits() == 0) return Fail(edtK_OffsetInvalidSelectionMsg);
  faces_ = std::make_unique<bme_FEMFaceList>(mesh_);
  std::size_t picks = 0;
  for (int i = 0; i < hits_->NumCompositeHits(); ++i)
    picks += std::size_t(std::max(hits_->GetCompositeHit(i)->HitCount(), 0));
  bme_Grow(faceWords_, picks);
  int64_t highest = -1;
  for (int i = 0; i < hits_->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits_->GetCompositeHit(i);
    if (h->Kind() != gdy_ELEMFACE_HIT) return Fail(edtK_OffsetInvalidSelectionMsg);
    // A bit vector's picks are read in place, in increasing order.
    if (auto const* bits = dynamic_cast<gdy_BitVecCompHit const*>(h)) {
      bits->BitVector().ForEachSet([&](uint32_t n) { faceWords_.push_back(n); });
      if (!faceWords_.empty()) highest = std::max(highest, int64_t(faceWords_.back()));
      continue;
    }
    for (int n : h->Numbers()) {
      if (n < 0) return Fail(edtK_OffsetInvalidSelectionMsg);
      faceWords_.push_back(uint32_t(n));
      highest = std::max(highest, int64_t(n));
    }
  }
  if (highest >= 0 && highest / 8 >= mesh_->NumElements()) return Fail(edtK_OffsetInvalidSelectionMsg);
  if (!std::is_sorted(faceWords_.begin(), faceWords_.end())) std::sort(faceWords_.begin(), faceWords_.end());
  faceWords_.erase(std::unique(faceWords_.begin(), faceWords_.end()), faceWords_.end());
  // The faces are taken in blocks shared among threads, each face on its
  // own (count 0: not offset).
  std::size_t const count = faceWords_.size();
  taken_ = mem_LargeArray<gme_OffsetFace>(count);
  constexpr std::size_t kBlock = std::size_t(1) << 14;
  utl_ParallelFor(int((count + kBlock - 1) / kBlock), utl_ThreadsFor(count), [&](int b) {
    std::size_t const from = std::size_t(b) * kBlock, end = std::min(count, from + kBlock);
    gme_TakeOffsetFaces(*mesh_, faceWords_.data() + from, end - from, taken_.data() + from);
  });
  if (count == 0) return true;
  // The face list's bits a word at a time; its element check is that of
  // the highest face.
  faces_->AddFace(faceWords_.back() / 8, faceWords_.back() % 8);
  omi_BlkBitVect& faceBits = faces_->MutableBits();
  bme_Grow(elements_, count);
  uint32_t word = faceWords_[0] >> 5, bits = 0;
  for (uint32_t w : faceWords_) {
    if (w >> 5 != word) {
      faceBits.OrWord(word, bits);
      word = w >> 5;
      bits = 0;
    }
    bits |= 1u << (w & 31);
    int const element = int(w / 8);
    if (elements_.empty() || elements_.back() != element) elements_.push_back(element);
  }
  faceBits.OrWord(word, bits);
  return true;
}

bool edtK_OffsetFaceSelection::CheckElements() {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  bool shells = false, solids = false;
  bme_ElementClass const* last = nullptr;
  for (int e : elements_) {
    // Neighbouring elements are mostly of one class, read once.
    bme_ElementClass const* cls = data.GetClass(e);
    if (cls == last) continue;
    last = cls;
    char const* name = cls->GetElemType();
    if (name && name[0] == 'G' && name[1] == 'K') return Fail(edtK_OffsetGasketMsg);
    int const shape = cls->Topology().Shape();
    if (shape >= shp_Tri3 && shape <= shp_Quad8) shells = true;
    else if (shape >= shp_Hex8 && shape <= shp_Tet10) solids = true;
    else return Fail(edtK_OffsetInvalidSelectionMsg);
  }
  if (shells && solids) return Fail(edtK_OffsetSolidAndShellMsg);
  solid_ = solids;
  return true;
}

void edtK_OffsetFaceSelection::ListFacesByRange(int shift, int ranges, int threads, std::vector<uint32_t>& first,
                                                std::vector<uint32_t>& listed) const {
  std::size_t const count = taken_.size();
  listed.clear();
  if (ranges <= 1) {
    first = {0, uint32_t(count)};
    return;
  }
  bme_ElementData const& data = mesh_->ConstGetElementData();
  bool const shells = !solid_;
  // The ranges of a face's corners, each once; a shell's face without
  // corners is walked for its element's key, under its lowest corner.
  auto forRanges = [&](std::size_t i, auto const& visit) {
    gme_OffsetFace const& face = taken_[i];
    uint32_t seen[4];
    int n = 0;
    for (int k = 0; k < face.count; ++k) {
      uint32_t const r = uint32_t(face.corners[k]) >> shift;
      if (std::find(seen, seen + n, r) == seen + n) seen[n++] = r, visit(r);
    }
    if (face.count == 0 && shells) visit(uint32_t(SortedCorners(data, int(faceWords_[i] / 8))[0]) >> shift);
  };
  // Counted and filled a block of faces at a time, blocks in order, so each
  // range lists its faces in order; at most 64 blocks, so that the places
  // of blocks by ranges stay few beside the nodes.
  std::size_t const perBlock = std::max(std::size_t(1) << 14, (count + 63) / 64);
  int const blocks = int((count + perBlock - 1) / perBlock);
  std::vector<uint32_t> place(std::size_t(blocks) * std::size_t(ranges), 0);
  auto block = [&](int b, auto const& visit) {
    std::size_t const end = std::min(count, std::size_t(b + 1) * perBlock);
    for (std::size_t i = std::size_t(b) * perBlock; i < end; ++i) forRanges(i, [&](uint32_t r) { visit(r, i); });
  };
  utl_ParallelFor(blocks, threads, [&](int b) {
    uint32_t* at = &place[std::size_t(b) * std::size_t(ranges)];
    block(b, [&](uint32_t r, std::size_t) { ++at[r]; });
  });
  first.assign(std::size_t(ranges) + 1, 0);
  uint32_t total = 0;
  for (int r = 0; r < ranges; ++r) {
    first[std::size_t(r)] = total;
    for (int b = 0; b < blocks; ++b) {
      uint32_t& p = place[std::size_t(b) * std::size_t(ranges) + std::size_t(r)];
      uint32_t const n = p;
      p = total;
      total += n;
    }
  }
  first[std::size_t(ranges)] = total;
  listed.resize(total);
  utl_ParallelFor(blocks, threads, [&](int b) {
    uint32_t* at = &place[std::size_t(b) * std::size_t(ranges)];
    block(b, [&](uint32_t r, std::size_t i) { listed[at[r]++] = uint32_t(i); });
  });
}

bool edtK_OffsetFaceSelection::CheckEdges(gme_NormalOffsetEvaluator& normals) {
  // One grouping serves three tests. Every corner edge of a face is a use
  // coded element * 2 + 1 when the element's connectivity runs it from
  // lower to upper corner (the second side of a shell runs against it).
  // Each shell also adds a key use under its two lowest corners, coded
  // kKey | element: shells with the same corners lie on each other and
  // share those two.
  constexpr uint32_t kKey = 0x80000000u;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  bool const shells = !solid_;
  // The grouping walks the faces twice, to count and to fill, on threads
  // that each take ranges of nodes: the first walk sums the offset normals
  // at the range's corners, the second reads their stretch from the unit
  // sums. A range walks the faces that have a corner in it, in order.
  int const numNodes = mesh_->NumNodes();
  int const threads = utl_ThreadsFor(taken_.size());
  constexpr int kShift = 13;
  std::vector<uint32_t> const ranges = bme_EdgeGroups::Ranges(numNodes, threads > 1 ? kShift : 31);
  std::vector<uint32_t> first, listed;
  ListFacesByRange(kShift, int(ranges.size()) - 1, threads, first, listed);
  normals.BeginSums(numNodes, taken_.size() * 4, ranges);
  bme_EdgeGroups const edges(numNodes, ranges, threads, [&](auto const& add, int range, int pass) {
    bool const summing = pass == 0;
    if (!summing) normals.MakeUnit(range);
    for (uint32_t at = first[std::size_t(range)]; at < first[std::size_t(range) + 1]; ++at) {
      std::size_t const i = listed.empty() ? at : listed[at];
      gme_OffsetFace const& face = taken_[i];
      if (summing) normals.AddFace(face, range);
      else normals.AddStretch(face, range);
      uint32_t const element = faceWords_[i] / 8;
      // The second side of a shell runs against its connectivity.
      bool const reversed = face.count > 0 && faceWords_[i] % 8 == 1 && data.Topology(int(element)).Dimension() == 2;
      for (int k = 0; k < face.count; ++k) {
        int const a = face.corners[k], b = face.corners[k + 1 < face.count ? k + 1 : 0];
        add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), element * 2 + ((a < b) != reversed ? 1 : 0));
      }
      if (shells && (i == 0 || faceWords_[i - 1] / 8 != element)) {
        // A shell's face holds its corners; a face it has not, none.
        if (face.count > 0) {
          std::pair<int, int> const low = LowestTwo(face.corners, face.count);
          add(uint32_t(low.first), uint32_t(low.second), kKey | element);
        } else {
          std::array<int, 4> const corners = SortedCorners(data, int(element));
          add(uint32_t(corners[0]), uint32_t(corners[1]), kKey | element);
        }
      }
    }
    if (!summing) normals.EndStretch(range);
  });
  // The edges are read in blocks of lower nodes shared among threads, each
  // block's lists apart; the lists are sorted after.
  struct Found {
    std::vector<int> fused, branching, inconsistent;
  };
  constexpr uint32_t kNodes = uint32_t(1) << 15;
  uint32_t const nodes = uint32_t(edges.NumNodes());
  std::vector<Found> found((nodes + kNodes - 1) / kNodes);
  utl_ParallelFor(int(found.size()), utl_ThreadsFor(taken_.size()), [&](int block) {
    Found& f = found[std::size_t(block)];
    std::vector<std::pair<std::array<int, 4>, int>> crowd;
    uint32_t const from = uint32_t(block) * kNodes;
    edges.ForEachEdgeIn(from, std::min(nodes, from + kNodes), [&](uint32_t, uint32_t, uint32_t,
                                                                     uint32_t const* codes, int count) {
      int keys = 0;
      for (int k = 0; k < count; ++k) keys += codes[k] >> 31;
      int const uses = count - keys;
      if (uses > 2) {
        for (int k = 0; k < count; ++k)
          if (!(codes[k] & kKey)) f.branching.push_back(int(codes[k] / 2));
      } else if (shells && uses == 2) {
        uint32_t pair[2];
        for (int k = 0, n = 0; k < count; ++k)
          if (!(codes[k] & kKey)) pair[n++] = codes[k];
        if (pair[0] / 2 != pair[1] / 2 && (pair[0] & 1) == (pair[1] & 1)) {
          f.inconsistent.push_back(int(pair[0] / 2));
          f.inconsistent.push_back(int(pair[1] / 2));
        }
      }
      if (keys < 2) return;
      crowd.clear();
      for (int k = 0; k < count; ++k)
        if (codes[k] & kKey) {
          int const e = int(codes[k] & ~kKey);
          crowd.emplace_back(SortedCorners(data, e), e);
        }
      std::sort(crowd.begin(), crowd.end());
      for (std::size_t k = 0; k + 1 < crowd.size(); ++k)
        if (crowd[k].first == crowd[k + 1].first) {
          f.fused.push_back(crowd[k].second);
          f.fused.push_back(crowd[k + 1].second);
        }
    });
  });
  std::vector<int> fused, branching, inconsistent;
  for (Found const& f : found) {
    fused.insert(fused.end(), f.fused.begin(), f.fused.end());
    branching.insert(branching.end(), f.branching.begin(), f.branching.end());
    inconsistent.insert(inconsistent.end(), f.inconsistent.begin(), f.inconsistent.end());
  }
  // The tests fail in this order, each list kept only when its test fails.
  SortUnique(fused);
  if (!fused.empty()) {
    fused_ = std::move(fused);
    return Fail(edtK_OffsetFusedLayersMsg);
  }
  SortUnique(branching);
  if (!branching.empty()) {
    branching_ = std::move(branching);
    return Fail(edtK_OffsetBranchingMsg);
  }
  SortUnique(inconsistent);
  if (!inconsistent.empty()) {
    inconsistent_ = std::move(inconsistent);
    return Fail(edtK_OffsetInconsistentNormalsMsg);
  }
  return true;
}

void edtK_OffsetFaceSelection::FindSharpEdges(gme_NormalOffsetEvaluator const& normals) {
  // Ends offset by more than four thicknesses; none when no node is.
  constexpr double kLimit = 4.0;
  sharpEdges_.clear();
  if (normals.MostStretch() > kLimit)
    for (std::size_t i = 0; i < taken_.size(); ++i) {
      gme_OffsetFace const& face = taken_[i];
      uint32_t const w = faceWords_[i];
      for (int k = 0; k < face.count; ++k)
        if (normals.StretchExceeds(face.corners[k], kLimit) &&
            normals.StretchExceeds(face.corners[k + 1 < face.count ? k + 1 : 0], kLimit))
          sharpEdges_.push_back((w / 8) * 32 + (w % 8) * 4 + uint32_t(k));
    }
  sharpEdgesFound_ = !sharpEdges_.empty();
}

void edtK_OffsetFaceSelection::CheckBottomFaces() {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  bme_ElementClass const* last = nullptr;
  for (int e : elements_) {
    bme_ElementClass const* cls = data.GetClass(e);
    if (cls == last) continue;
    last = cls;
    int const shape = cls->Topology().Shape();
    if (shape < shp_Hex8 || shape > shp_Wedge15) {
      bottomFaces_ = false;
      return;
    }
  }
  bottomFaces_ = std::all_of(faceWords_.begin(), faceWords_.end(), [](uint32_t w) { return w % 8 == 0; });
}

bool edtK_OffsetFaceSelection::Validate(edtK_LabelEnm& error) {
  valid_ = true;
  solid_ = true;
  sharpEdgesFound_ = bottomFaces_ = false;
  if (BuildLists() && CheckElements()) {
    gme_NormalOffsetEvaluator normals(*faces_, false);
    if (CheckEdges(normals)) {
      FindSharpEdges(normals);
      CheckBottomFaces();
      return true;
    }
  }
  error = error_;
  return false;
}
