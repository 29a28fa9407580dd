#include "edtK_OffsetFaceSelection.h"

#include <algorithm>
#include <array>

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

// A shell's corners in increasing order, -1 past the last (at most four).
std::array<int, 4> SortedCorners(bme_ElementData const& data, int element) {
  std::array<int, 4> corners{-1, -1, -1, -1};
  int const count = std::min(data.Topology(element).NumCorners(), 4);
  std::copy(data.Connectivity(element), data.Connectivity(element) + count, corners.begin());
  std::sort(corners.begin(), corners.begin() + count);
  return corners;
}
}  // namespace

edtK_OffsetFaceSelection::edtK_OffsetFaceSelection(gme_Mesh const* mesh, gdy_CompositeHitSet const* hits,
                                                   ftr_FeatureList const* list)
    : mesh_(mesh), hits_(hits), list_(list) {}

edtK_OffsetFaceSelection::~edtK_OffsetFaceSelection() = default;

void edtK_OffsetFaceSelection::Release() {
  faces_.reset();
  faceWords_.clear();
  taken_.clear();
  elements_.clear();
  branching_.clear();
  fused_.clear();
  inconsistent_.clear();
  sharpEdges_.clear();
  edges_.reset();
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
  for (int i = 0; i < hits_->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits_->GetCompositeHit(i);
    if (h->Kind() != gdy_ELEMFACE_HIT) return Fail(edtK_OffsetInvalidSelectionMsg);
    for (int n : h->Numbers()) {
      int const element = n / 8;
      if (n < 0 || element >= mesh_->NumElements()) return Fail(edtK_OffsetInvalidSelectionMsg);
      faceWords_.push_back(uint32_t(n));
    }
  }
  // Picks of bit vectors come in increasing order already.
  if (!std::is_sorted(faceWords_.begin(), faceWords_.end())) std::sort(faceWords_.begin(), faceWords_.end());
  faceWords_.erase(std::unique(faceWords_.begin(), faceWords_.end()), faceWords_.end());
  // The faces are taken in blocks shared among threads, each face on its
  // own (count 0: not offset).
  std::size_t const count = faceWords_.size();
  bme_AssignLarge(taken_, count, gme_OffsetFace());
  constexpr std::size_t kBlock = std::size_t(1) << 14;
  utl_ParallelFor(int((count + kBlock - 1) / kBlock), utl_ThreadsFor(count), [&](int b) {
    std::size_t const end = std::min(count, std::size_t(b + 1) * kBlock);
    for (std::size_t i = std::size_t(b) * kBlock; i < end; ++i)
      gme_TakeOffsetFace(*mesh_, faceWords_[i] / 8, faceWords_[i] % 8, taken_[i]);
  });
  elements_.clear();
  bme_Grow(elements_, count);
  for (std::size_t i = 0; i < count; ++i) {
    faces_->AddFace(faceWords_[i] / 8, faceWords_[i] % 8);
    int const element = int(faceWords_[i] / 8);
    if (elements_.empty() || elements_.back() != element) elements_.push_back(element);
  }
  return true;
}

bool edtK_OffsetFaceSelection::CheckElements() {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  bool shells = false, solids = false;
  for (int e : elements_) {
    char const* name = data.GetClass(e)->GetElemType();
    if (name && name[0] == 'G' && name[1] == 'K') return Fail(edtK_OffsetGasketMsg);
    int const shape = data.Topology(e).Shape();
    if (shape >= shp_Tri3 && shape <= shp_Quad8) shells = true;
    else if (shape >= shp_Hex8 && shape <= shp_Tet10) solids = true;
    else return Fail(edtK_OffsetInvalidSelectionMsg);
  }
  if (shells && solids) return Fail(edtK_OffsetSolidAndShellMsg);
  solid_ = solids;
  return true;
}

bool edtK_OffsetFaceSelection::CheckFusedLayers() {
  // Shell elements of the selection with the same corners lie on each
  // other; they share their two lowest corners, so only elements grouped
  // under those are compared.
  bme_ElementData const& data = mesh_->ConstGetElementData();
  // The shells' two lowest corners, read once for both walks.
  struct Lowest {
    uint32_t first, second, element;
  };
  std::vector<Lowest> lowest;
  bme_Grow(lowest, elements_.size());
  for (int e : elements_) {
    if (data.Topology(e).Dimension() != 2) continue;
    std::array<int, 4> const corners = SortedCorners(data, e);
    lowest.push_back({uint32_t(corners[0]), uint32_t(corners[1]), uint32_t(e)});
  }
  bme_EdgeGroups const groups(mesh_->NumNodes(), [&](auto const& add) {
    for (Lowest const& l : lowest) add(l.first, l.second, l.element);
  });
  fused_.clear();
  std::vector<std::pair<std::array<int, 4>, int>> crowd;
  groups.ForEachEdge([&](uint32_t, uint32_t, uint32_t const* codes, int count) {
    if (count < 2) return;
    crowd.clear();
    for (int k = 0; k < count; ++k) crowd.emplace_back(SortedCorners(data, int(codes[k])), int(codes[k]));
    std::sort(crowd.begin(), crowd.end());
    for (std::size_t k = 0; k + 1 < crowd.size(); ++k)
      if (crowd[k].first == crowd[k + 1].first) {
        fused_.push_back(crowd[k].second);
        fused_.push_back(crowd[k + 1].second);
      }
  });
  SortUnique(fused_);
  return fused_.empty() || Fail(edtK_OffsetFusedLayersMsg);
}

bool edtK_OffsetFaceSelection::CheckBranching() {
  // Every corner edge of a face, grouped by edge; the shells' normal test
  // reads the same groups.
  bme_ElementData const& data = mesh_->ConstGetElementData();
  edges_.emplace(mesh_->NumNodes(), [&](auto const& add) {
    for (std::size_t i = 0; i < taken_.size(); ++i) {
      gme_OffsetFace const& face = taken_[i];
      uint32_t const element = faceWords_[i] / 8;
      // The second side of a shell runs against its connectivity.
      bool const reversed = face.count > 0 && faceWords_[i] % 8 == 1 && data.Topology(int(element)).Dimension() == 2;
      for (int k = 0; k < face.count; ++k) {
        int const a = face.corners[k], b = face.corners[k + 1 < face.count ? k + 1 : 0];
        add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), element * 2 + ((a < b) != reversed ? 1 : 0));
      }
    }
  });
  branching_.clear();
  edges_->ForEachEdge([&](uint32_t, uint32_t, uint32_t const* codes, int count) {
    if (count > 2)
      for (int k = 0; k < count; ++k) branching_.push_back(int(codes[k] / 2));
  });
  SortUnique(branching_);
  return branching_.empty() || Fail(edtK_OffsetBranchingMsg);
}

bool edtK_OffsetFaceSelection::CheckShellNormals() {
  // Two shells at an edge turn one way when their connectivities run the
  // edge in opposite directions (gme_MeshEditor::ShellsHaveConsistentNormals
  // on the picked elements; both sides of one shell are one element).
  inconsistent_.clear();
  if (solid_) return true;
  edges_->ForEachEdge([&](uint32_t, uint32_t, uint32_t const* codes, int count) {
    if (count == 2 && codes[0] / 2 != codes[1] / 2 && (codes[0] & 1) == (codes[1] & 1)) {
      inconsistent_.push_back(int(codes[0] / 2));
      inconsistent_.push_back(int(codes[1] / 2));
    }
  });
  SortUnique(inconsistent_);
  return inconsistent_.empty() || Fail(edtK_OffsetInconsistentNormalsMsg);
}

void edtK_OffsetFaceSelection::FindSharpEdges() {
  gme_NormalOffsetEvaluator normals(*faces_, false);
  normals.InitializeOffsetNormals(taken_, mesh_->NumNodes());
  // Per node: -1 not yet asked, 1 offset by more than four thicknesses.
  std::vector<signed char> sharp;
  bme_AssignLarge(sharp, std::size_t(mesh_->NumNodes()), static_cast<signed char>(-1));
  auto isSharp = [&](int node) {
    signed char& s = sharp[std::size_t(node)];
    if (s < 0) {
      double n[4];
      s = normals.GetNodeOffsetNormal(node, n) && n[3] > 4.0;
    }
    return s == 1;
  };
  sharpEdges_.clear();
  for (std::size_t i = 0; i < taken_.size(); ++i) {
    gme_OffsetFace const& face = taken_[i];
    uint32_t const w = faceWords_[i];
    for (int k = 0; k < face.count; ++k)
      if (isSharp(face.corners[k]) && isSharp(face.corners[k + 1 < face.count ? k + 1 : 0]))
        sharpEdges_.push_back((w / 8) * 32 + (w % 8) * 4 + uint32_t(k));
  }
  sharpEdgesFound_ = !sharpEdges_.empty();
}

void edtK_OffsetFaceSelection::CheckBottomFaces() {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  for (int e : elements_) {
    int const shape = data.Topology(e).Shape();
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
  if (BuildLists() && CheckElements() && CheckFusedLayers() && CheckBranching() && CheckShellNormals()) {
    FindSharpEdges();
    CheckBottomFaces();
    return true;
  }
  error = error_;
  return false;
}
