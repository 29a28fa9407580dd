#include "edtK_OffsetFaceSelection.h"

#include <algorithm>
#include <array>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "gme_NormalOffsetEvaluator.h"
#include "shp_Topology.h"

namespace {
void SortUnique(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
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
  edgeUses_.clear();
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
  taken_.resize(faceWords_.size());
  elements_.clear();
  for (std::size_t i = 0; i < faceWords_.size(); ++i) {
    faces_->AddFace(faceWords_[i] / 8, faceWords_[i] % 8);
    gme_TakeOffsetFace(*mesh_, faceWords_[i] / 8, faceWords_[i] % 8, taken_[i]);  // count 0: not offset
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
  // Shell elements of the selection with the same corners lie on each other.
  bme_ElementData const& data = mesh_->ConstGetElementData();
  struct Key {
    int lo;
    std::array<int, 4> corners;
    int element;
    bool operator<(Key const& o) const { return corners != o.corners ? corners < o.corners : element < o.element; }
  };
  std::vector<Key> keys;
  for (int e : elements_) {
    shp_Topology const& t = data.Topology(e);
    if (t.Dimension() != 2) continue;
    Key key{0, {-1, -1, -1, -1}, e};
    int const corners = std::min(t.NumCorners(), 4);
    std::copy(data.Connectivity(e), data.Connectivity(e) + corners, key.corners.begin());
    std::sort(key.corners.begin(), key.corners.begin() + corners);
    key.lo = key.corners[0];
    keys.push_back(key);
  }
  bme_GroupByLowNode(keys, mesh_->NumNodes());
  fused_.clear();
  for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    if (keys[i].corners == keys[i + 1].corners) {
      fused_.push_back(keys[i].element);
      fused_.push_back(keys[i + 1].element);
    }
  SortUnique(fused_);
  return fused_.empty() || Fail(edtK_OffsetFusedLayersMsg);
}

bool edtK_OffsetFaceSelection::CheckBranching() {
  // Every corner edge of a face, grouped by edge; the shells' normal test
  // reads the same groups.
  edgeUses_.clear();
  edgeUses_.reserve(faceWords_.size() * 4);
  for (std::size_t i = 0; i < taken_.size(); ++i) {
    gme_OffsetFace const& face = taken_[i];
    int const element = int(faceWords_[i] / 8);
    // The second side of a shell runs against its connectivity.
    int const reversed = face.count > 0 && faceWords_[i] % 8 == 1 &&
                         mesh_->ConstGetElementData().Topology(element).Dimension() == 2;
    for (int k = 0; k < face.count; ++k) {
      int const a = face.corners[k], b = face.corners[k + 1 < face.count ? k + 1 : 0];
      edgeUses_.push_back({std::min(a, b), std::max(a, b), element * 2 + ((a < b) != bool(reversed))});
    }
  }
  bme_GroupByLowNode(edgeUses_, mesh_->NumNodes());
  branching_.clear();
  for (std::size_t i = 0; i < edgeUses_.size();) {
    std::size_t j = i + 1;
    while (j < edgeUses_.size() && edgeUses_[j].lo == edgeUses_[i].lo && edgeUses_[j].hi == edgeUses_[i].hi) ++j;
    if (j - i > 2)
      for (std::size_t k = i; k < j; ++k) branching_.push_back(edgeUses_[k].code / 2);
    i = j;
  }
  SortUnique(branching_);
  return branching_.empty() || Fail(edtK_OffsetBranchingMsg);
}

bool edtK_OffsetFaceSelection::CheckShellNormals() {
  // Two shells at an edge turn one way when their connectivities run the
  // edge in opposite directions (gme_MeshEditor::ShellsHaveConsistentNormals
  // on the picked elements; both sides of one shell are one element).
  inconsistent_.clear();
  if (solid_) return true;
  for (std::size_t i = 0; i < edgeUses_.size();) {
    std::size_t j = i + 1;
    while (j < edgeUses_.size() && edgeUses_[j].lo == edgeUses_[i].lo && edgeUses_[j].hi == edgeUses_[i].hi) ++j;
    EdgeUse const& u = edgeUses_[i];
    if (j - i == 2 && u.code / 2 != edgeUses_[i + 1].code / 2 && (u.code & 1) == (edgeUses_[i + 1].code & 1)) {
      inconsistent_.push_back(u.code / 2);
      inconsistent_.push_back(edgeUses_[i + 1].code / 2);
    }
    i = j;
  }
  SortUnique(inconsistent_);
  return inconsistent_.empty() || Fail(edtK_OffsetInconsistentNormalsMsg);
}

void edtK_OffsetFaceSelection::FindSharpEdges() {
  gme_NormalOffsetEvaluator normals(*faces_, false);
  normals.InitializeOffsetNormals(taken_, mesh_->NumNodes());
  // Per node: -1 not yet asked, 1 offset by more than four thicknesses.
  std::vector<signed char> sharp(std::size_t(mesh_->NumNodes()), -1);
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
