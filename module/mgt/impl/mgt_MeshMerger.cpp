#include "mgt_MeshMerger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "atr_Translate.h"
#include "bme_Mesh.h"
#include "cmdC_WIP.h"
#include "gme_Mesh.h"
#include "mgt_BinSort.h"
#include "ome_Mesh.h"
#include "uti_InterruptedException.h"

namespace {

void Milestone(char const* text) { cmdC_GetWIP()->Milestone(atr_Translate(text)); }
void Percent(char const* text, int percent) {
  cmdC_GetWIP()->Milestone(atr_Translate(text), atr_String(""), percent, 100);
}
void Poll() {
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
}

// Polls at every 101st call and raises the percentage by 5 after every
// total / 20 + 1 calls.
class SortProgress {
public:
  SortProgress(char const* text, long total) : text_(text), step_(total / 20 + 1), left_(step_) {}
  void Next() {
    if (poll_ == 100) {
      poll_ = 0;
      Poll();
    } else {
      ++poll_;
    }
    if (text_ && --left_ == 0) {
      left_ = step_;
      Percent(text_, percent_ += 5);
    }
  }

private:
  char const* text_;
  long step_;
  long left_;
  int poll_ = 0;
  int percent_ = 0;
};

// Adds the processor time of its scope, on this thread, to a pass: the
// figure holds on a loaded machine, where wall time also counts the waits.
class PassTimer {
public:
  explicit PassTimer(double& total) : total_(total), start_(Now()) {}
  ~PassTimer() { total_ += Now() - start_; }
  PassTimer(PassTimer const&) = delete;
  PassTimer& operator=(PassTimer const&) = delete;

private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
  }
  double& total_;
  double start_;
};

// A source that is missing counts as a mesh without nodes or elements.
std::vector<bme_Mesh const*> NoNull(std::vector<bme_Mesh const*> meshes) {
  static bme_Mesh const empty;
  for (bme_Mesh const*& m : meshes)
    if (!m) m = &empty;
  return meshes;
}

void StampNodeCount(bme_Mesh& mesh) {
  if (auto* ome = dynamic_cast<ome_Mesh*>(&mesh)) ome->UpdateMeshTimeStamp(gme_Mesh::NodeCountChanged, 0);
}

}  // namespace

struct mgt_MeshMerger::Seed {
  int node;
  int mesh;
  // The seed's coordinates, read only once a candidate comes near.
  double const* p;
  // The seed's position as its bin keeps it.
  mgt_FloatPoint f;
};

namespace {
// False only when the exact coordinates lie farther apart than the
// tolerance: a float differs from the coordinate it was rounded from by at
// most 2^-24 of its size.
inline float Along(mgt_FloatPoint const& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

inline bool MayBeNear(float a, float b, double tolerance) {
  double const da = a, db = b;
  return !(std::fabs(da - db) > tolerance + (std::fabs(da) + std::fabs(db)) * 1.2e-7);
}
}  // namespace

bool mgt_SameElement(bme_Mesh const* mesh, unsigned a, unsigned b) {
  if (!mesh || a >= unsigned(mesh->NumNodes()) || b >= unsigned(mesh->NumNodes())) return false;
  bme_FEMConnect const& conn = mesh->CreateInverseConnectivity();
  // Both lists are in increasing order, at the full width of an element
  // number.
  int const* ea = conn.ElementsOfNode(int(a));
  int const* eb = conn.ElementsOfNode(int(b));
  int const* const endA = ea + conn.NumElementsOfNode(int(a));
  int const* const endB = eb + conn.NumElementsOfNode(int(b));
  while (ea != endA && eb != endB) {
    if (*ea == *eb) return true;
    if (*ea < *eb)
      ++ea;
    else
      ++eb;
  }
  return false;
}

mgt_MeshMerger::mgt_MeshMerger(std::vector<bme_Mesh const*> meshes, std::vector<int> instanceIds,
                               cow_List<gsl_Matrix> transforms)
    : count_(int(meshes.size())), meshes_(NoNull(std::move(meshes))), ids_(std::move(instanceIds)),
      transforms_(std::move(transforms)) {}

mgt_MeshMerger::mgt_MeshMerger(bme_Mesh const* mesh) : count_(1), meshes_(NoNull({mesh})) {}

mgt_MeshMerger::~mgt_MeshMerger() = default;

void mgt_MeshMerger::ClearResults() {
  nodeMaps_.clear();
  elementMaps_.clear();
  newNodes_.reset();
  newElements_.reset();
  mergedNodes_.clear();
  mergedNewNodes_.reset();
  bins_.reset();
  binStart_.clear();
  binNaN_.clear();
  binOrder_.clear();
  binX_.clear();
  survivors_.reset();
  renumbering_.clear();
  restrict_.reset();
  placed_.clear();
  coordinates_.clear();
  times_ = mgt_MergePassTimes();
}

bool mgt_MeshMerger::FindMeshIndex(int instanceId, int& index) const {
  for (std::size_t m = 0; m < ids_.size() && m < meshes_.size(); ++m)
    if (ids_[m] == instanceId) {
      index = int(m);
      return true;
    }
  return false;
}

void mgt_MeshMerger::SetTolerance(double tolerance) {
  tolerance_ = tolerance;
  tolerance2_ = tolerance * tolerance;
}

int mgt_MeshMerger::TotalNodes() const {
  int total = 0;
  for (int m = 0; m < count_; ++m) total += meshes_[std::size_t(m)]->NumNodes();
  return total;
}

void mgt_MeshMerger::ReportMergedOut(int count) const {
  char text[64];
  std::snprintf(text, sizeof text, "Number of nodes merged out: %d", count);
  cmdC_GetWIP()->Display(atr_String(text));
}

// Positions.

void mgt_MeshMerger::PreparePositions() {
  placed_.assign(std::size_t(count_), std::vector<double>());
  coordinates_.assign(std::size_t(count_), nullptr);
  for (int m = 0; m < count_; ++m) coordinates_[std::size_t(m)] = meshes_[std::size_t(m)]->ConstGetNodeData().CoordArray();
  if (count_ < 2) return;
  for (int m = 0; m < count_ && m < transforms_.Length(); ++m) {
    gsl_Matrix const& t = transforms_[m];
    if (t.IsIdentity()) continue;
    bme_NodeData const& nd = meshes_[std::size_t(m)]->ConstGetNodeData();
    std::vector<double>& out = placed_[std::size_t(m)];
    out.resize(std::size_t(nd.NumNodes()) * 3);
    double const* in = nd.CoordArray();
    for (std::size_t i = 0; i < out.size(); i += 3)
      for (int r = 0; r < 3; ++r)
        out[i + std::size_t(r)] = t(r, 0) * in[i] + t(r, 1) * in[i + 1] + t(r, 2) * in[i + 2] + t(r, 3);
    coordinates_[std::size_t(m)] = out.data();
  }
}

double const* mgt_MeshMerger::Position(int m, int node) const {
  return coordinates_[std::size_t(m)] + std::size_t(node) * 3;
}

// Bins and groups.

void mgt_MeshMerger::BuildNodalBins() {
  int const total = TotalNodes();
  int n = int(std::trunc(std::pow(double(total / 20), 0.33)));
  n = std::min(std::max(n, 6), 128);
  bme_BBox box;
  for (int m = 0; m < count_; ++m) {
    bme_BBox const& b = meshes_[std::size_t(m)]->GetBoundingBox();
    if (b.IsEmpty()) continue;
    if (count_ > 1 && m < transforms_.Length() && !transforms_[m].IsIdentity()) {
      gsl_Matrix const& t = transforms_[m];
      for (int c = 0; c < 8; ++c) {
        double const p[3] = {c & 1 ? b.max[0] : b.min[0], c & 2 ? b.max[1] : b.min[1], c & 4 ? b.max[2] : b.min[2]};
        double q[3];
        for (int r = 0; r < 3; ++r) q[r] = t(r, 0) * p[0] + t(r, 1) * p[1] + t(r, 2) * p[2] + t(r, 3);
        box.Add(q);
      }
    } else {
      box.Add(b.min);
      box.Add(b.max);
    }
  }
  if (box.IsEmpty()) box = bme_BBox{{0, 0, 0}, {0, 0, 0}};
  bins_.reset();
  bins_ = std::make_unique<mgt_NodalBinSort>(unsigned(n), box.min[0], box.max[0], box.min[1], box.max[1], box.min[2],
                                             box.max[2]);
}

void mgt_MeshMerger::AddCandidate(Seed const& seed, int node, int mesh, mgt_MergeCandidateArray& cands) {
  bool const several = count_ > 1;
  if (several && mesh == seed.mesh) return;
  if (nodeMaps_[std::size_t(mesh)][std::size_t(node)] != -1) return;
  double const* p = Position(mesh, node);
  double const dx = p[0] - seed.p[0], dy = p[1] - seed.p[1], dz = p[2] - seed.p[2];
  double const d2 = dx * dx + dy * dy + dz * dz;
  if (d2 > tolerance2_) return;
  bme_Mesh const* candMesh = meshes_[std::size_t(mesh)];
  if (!several && mgt_SameElement(candMesh, unsigned(seed.node), unsigned(node))) return;
  // Two nodes that share an element cannot both join: the nearer stays,
  // and on equal distances the one found first.
  bool marked = false;
  for (int r = 0; r < cands.Count(); ++r) {
    mgt_MergeCandidate& rec = cands[r];
    if (!rec.active && rec.mesh != seed.mesh) continue;
    if (several && rec.mesh != mesh) continue;
    if (!mgt_SameElement(candMesh, unsigned(rec.node), unsigned(node))) continue;
    if (d2 < rec.distance2) {
      rec.active = false;
      rec.marked = true;
      marked = true;
      continue;
    }
    for (int q = 0; q < cands.Count(); ++q)
      if (cands[q].marked) {
        cands[q].active = true;
        cands[q].marked = false;
      }
    return;
  }
  mgt_MergeCandidate c;
  c.node = node;
  c.mesh = mesh;
  c.x = p[0];
  c.y = p[1];
  c.z = p[2];
  c.distance2 = d2;
  cands.Append(c);
  if (marked)
    for (int q = 0; q < cands.Count(); ++q) cands[q].marked = false;
}

void mgt_MeshMerger::IndexBins() {
  unsigned const total = bins_->NumBins();
  // The axis of the longest cells spreads a bin's entries most.
  axis_ = 0;
  for (int a = 1; a < 3; ++a)
    if (bins_->CellSize(a) > bins_->CellSize(axis_)) axis_ = a;
  binStart_.assign(std::size_t(total) + 1, 0);
  binNaN_.assign(total, 0);
  unsigned count = 0;
  for (unsigned f = 0; f < total; ++f) {
    binStart_[f] = count;
    if (mgt_NodalBin const* bin = bins_->NodalBinAt(f)) count += unsigned(bin->Count());
  }
  binStart_[total] = count;
  binOrder_.resize(count);
  binX_.resize(count);
  for (unsigned f = 0; f < total; ++f) {
    mgt_NodalBin const* bin = bins_->NodalBinAt(f);
    binNaN_[f] = binStart_[f];
    if (!bin) continue;
    int* const order = binOrder_.data() + binStart_[f];
    int const n = bin->Count();
    mgt_FloatPointArray const& c = bin->Coordinates();
    for (int e = 0; e < n; ++e) order[e] = e;
    int* const nan = std::stable_partition(order, order + n, [&](int e) { return !std::isnan(Along(c[e], axis_)); });
    std::sort(order, nan, [&](int a, int b) { return Along(c[a], axis_) < Along(c[b], axis_); });
    binNaN_[f] += unsigned(nan - order);
    for (int i = 0; i < n; ++i) binX_[binStart_[f] + unsigned(i)] = Along(c[order[i]], axis_);
  }
}

void mgt_MeshMerger::OfferBin(Seed const& seed, mgt_NodalBin const& bin, unsigned flat, int self,
                              mgt_MergeCandidateArray& cands) {
  // The bin's floats rule out the far entries without reading their nodes.
  mgt_FloatPointArray const& c = bin.Coordinates();
  auto near = [&](int e) {
    mgt_FloatPoint const& f = c[e];
    return MayBeNear(f.x, seed.f.x, tolerance_) && MayBeNear(f.y, seed.f.y, tolerance_) &&
           MayBeNear(f.z, seed.f.z, tolerance_);
  };
  // An entry near along the sorted axis has |dx| <= tolerance + (|x| +
  // |seed x|) 1.2e-7, so it lies within w of the seed's x.
  double const sx = Along(seed.f, axis_);
  double const w = (tolerance_ + 2.4e-7 * std::fabs(sx)) * (1 + 1e-6);
  int const n = bin.Count();
  if (n <= 16 || !std::isfinite(w) || !(w >= 0)) {
    for (int e = 0; e < n; ++e)
      if (e != self && near(e)) AddCandidate(seed, bin.Node(e), bin.Group(e), cands);
    return;
  }
  float const* const xs = binX_.data();
  unsigned const numbered = binNaN_[flat], end = binStart_[flat + 1];
  unsigned p = unsigned(
      std::lower_bound(xs + binStart_[flat], xs + numbered, sx - w, [](float x, double v) { return double(x) < v; }) -
      xs);
  offered_.clear();
  for (; p < numbered && double(xs[p]) <= sx + w; ++p)
    if (binOrder_[p] != self && near(binOrder_[p])) offered_.push_back(binOrder_[p]);
  for (p = numbered; p < end; ++p)
    if (binOrder_[p] != self && near(binOrder_[p])) offered_.push_back(binOrder_[p]);
  std::sort(offered_.begin(), offered_.end());
  for (int e : offered_) AddCandidate(seed, bin.Node(e), bin.Group(e), cands);
}

void mgt_MeshMerger::Gather(Seed const& seed, mgt_NodalBin const& own, int self, unsigned flat,
                            mgt_MergeCandidateArray& cands) {
  cands.Clear();
  OfferBin(seed, own, flat, self, cands);
  // The block of bins within the tolerance, found from the floats widened
  // by their rounding: it holds every bin the exact corners fall in, and
  // the entries of any further bin lie beyond the tolerance.
  auto reach = [&](float c) { return tolerance_ + std::fabs(double(c)) * 1.2e-7 + 1e-300; };
  double const rx = reach(seed.f.x), ry = reach(seed.f.y), rz = reach(seed.f.z);
  unsigned i0, j0, k0, i1, j1, k1;
  bins_->GetBinIndices(seed.f.x - rx, seed.f.y - ry, seed.f.z - rz, i0, j0, k0);
  bins_->GetBinIndices(seed.f.x + rx, seed.f.y + ry, seed.f.z + rz, i1, j1, k1);
  for (unsigned i = i0; i <= i1; ++i)
    for (unsigned j = j0; j <= j1; ++j)
      for (unsigned k = k0; k <= k1; ++k) {
        unsigned const f = bins_->GetFlatIndex(i, j, k);
        if (f == flat) continue;
        if (mgt_NodalBin const* bin = bins_->NodalBinAt(f)) OfferBin(seed, *bin, f, -1, cands);
      }
}

bool mgt_MeshMerger::IsGroupOutsideNodeList(int seed, mgt_MergeCandidateArray const& cands) const {
  if (restrict_->HasNode(unsigned(seed))) return false;
  for (int r = 0; r < cands.Count(); ++r)
    if (restrict_->HasNode(unsigned(cands[r].node))) return false;
  return true;
}

void mgt_MeshMerger::MergeMeshNodesInBin(unsigned flat, mgt_MergeCandidateArray& cands) {
  mgt_NodalBin const* bin = bins_->NodalBinAt(flat);
  if (!bin) return;
  std::vector<int>& map = nodeMaps_[0];
  for (int e = 0; e < bin->Count(); ++e) {
    Poll();
    int const node = bin->Node(e);
    if (map[std::size_t(node)] != -1) continue;
    Seed const seed{node, 0, Position(0, node), bin->Coordinates()[e]};
    Gather(seed, *bin, e, flat, cands);
    if (restrict_ && IsGroupOutsideNodeList(node, cands)) continue;
    int survivor = node;
    for (int r = 0; r < cands.Count(); ++r)
      if (cands[r].active && cands[r].node < node) survivor = cands[r].node;
    map[std::size_t(node)] = survivor;
    if (cands.Count() == 0) continue;
    double const* p = seed.p;
    double sum[3] = {p[0], p[1], p[2]};
    int members = 1;
    for (int r = 0; r < cands.Count(); ++r) {
      if (!cands[r].active) continue;
      map[std::size_t(cands[r].node)] = survivor;
      sum[0] += cands[r].x;
      sum[1] += cands[r].y;
      sum[2] += cands[r].z;
      ++members;
    }
    if (members < 2) continue;
    omu_Varray<int>& merged = mergedNodes_[0];
    merged.Add(node);
    if (node != survivor) renumbering_[std::size_t(node)] = -1;
    for (int r = 0; r < cands.Count(); ++r) {
      if (!cands[r].active) continue;
      merged.Add(cands[r].node);
      if (cands[r].node != survivor) renumbering_[std::size_t(cands[r].node)] = -1;
    }
    mgt_MergeCandidate s;
    s.node = survivor;
    s.x = sum[0] / members;
    s.y = sum[1] / members;
    s.z = sum[2] / members;
    survivors_->Append(s);
  }
}

void mgt_MeshMerger::MergeNodesInBin(unsigned flat, mgt_MergeCandidateArray& cands) {
  mgt_NodalBin const* bin = bins_->NodalBinAt(flat);
  if (!bin) return;
  for (int e = 0; e < bin->Count(); ++e) {
    Poll();
    int const node = bin->Node(e), mesh = bin->Group(e);
    if (nodeMaps_[std::size_t(mesh)][std::size_t(node)] != -1) continue;
    Seed const seed{node, mesh, Position(mesh, node), bin->Coordinates()[e]};
    Gather(seed, *bin, e, flat, cands);
    double const* p = seed.p;
    int const number = newNodes_->NumNodes();
    double sum[3] = {p[0], p[1], p[2]};
    int members = 1;
    nodeMaps_[std::size_t(mesh)][std::size_t(node)] = number;
    for (int r = 0; r < cands.Count(); ++r) {
      if (!cands[r].active) continue;
      nodeMaps_[std::size_t(cands[r].mesh)][std::size_t(cands[r].node)] = number;
      sum[0] += cands[r].x;
      sum[1] += cands[r].y;
      sum[2] += cands[r].z;
      ++members;
    }
    if (members >= 2) {
      mergedNewNodes_->Add(number);
      mergedNodes_[std::size_t(mesh)].Add(node);
      for (int r = 0; r < cands.Count(); ++r)
        if (cands[r].active) mergedNodes_[std::size_t(cands[r].mesh)].Add(cands[r].node);
      newNodes_->Append(sum[0] / members, sum[1] / members, sum[2] / members);
    } else {
      newNodes_->Append(p[0], p[1], p[2]);
    }
  }
}

void mgt_MeshMerger::SweepBins(bool severalMeshes) {
  {
    PassTimer timer(times_.binning);
    IndexBins();
  }
  PassTimer timer(times_.merging);
  mgt_MergeCandidateArray cands(128);
  unsigned const n = bins_->NumBinsPerAxis(), total = bins_->NumBins();
  unsigned const step = total / 20 + 1;
  unsigned visited = 0;
  int percent = 0;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j)
      for (unsigned k = 0; k < n; ++k) {
        if (visited++ % step == 0) Percent("Merging nodes...", percent += 5);
        unsigned const flat = bins_->GetFlatIndex(i, j, k);
        if (severalMeshes)
          MergeNodesInBin(flat, cands);
        else
          MergeMeshNodesInBin(flat, cands);
      }
}

// Node merges of one mesh.

void mgt_MeshMerger::CollectListedNodes(bme_Mesh const& mesh, cow_List<int> const& nodes) {
  cmdC_GetWIP()->Interrupted();
  int const count = mesh.NumNodes();
  {
    PassTimer timer(times_.binning);
    nodeMaps_.assign(1, std::vector<int>(std::size_t(count), -1));
    PreparePositions();
    BuildNodalBins();
    SortProgress progress("Sorting nodes...", nodes.Length());
    for (int node : nodes) {
      progress.Next();
      if (node < 0 || node >= count) continue;
      double const* p = mesh.ConstGetNodeData().Coords(node);
      bins_->AddNode(p[0], p[1], p[2], node, 0);
    }
  }
  mergedNodes_.assign(1, omu_Varray<int>());
  mergedNodes_[0].Reserve(std::size_t(count));
  renumbering_.assign(std::size_t(count), 0);
  survivors_ = std::make_unique<mgt_MergeCandidateArray>(nodes.Length());
  SweepBins(false);
  PassTimer timer(times_.renumbering);
  int removed = 0;
  for (int n = 0; n < count; ++n) {
    if (renumbering_[std::size_t(n)] == -1)
      ++removed;
    else
      renumbering_[std::size_t(n)] = n - removed;
  }
  std::vector<int>& map = nodeMaps_[0];
  for (int n = 0; n < count; ++n) {
    int const entry = map[std::size_t(n)];
    map[std::size_t(n)] = entry == -1 ? renumbering_[std::size_t(n)] : renumbering_[std::size_t(entry)];
  }
}

void mgt_MeshMerger::PreviewNodeMerge(cow_List<int> const& nodes, double tolerance, bool removeDuplicates,
                                      std::unique_ptr<bme_FEMNodeList> restrict) {
  SetTolerance(tolerance);
  removeDuplicates_ = removeDuplicates;
  boundaryOnly_ = false;
  computed_ = false;
  ClearResults();
  restrict_ = std::move(restrict);
  count_ = 1;
  CollectListedNodes(*meshes_[0], nodes);
  computed_ = true;
  meshPreview_ = false;
}

void mgt_MeshMerger::ApplyNodeMerge(bme_Mesh& mesh, bool previewed) {
  int const before = mesh.NumNodes();
  {
    PassTimer timer(times_.renumbering);
    bme_NodeData& nd = mesh.GetNodeData();
    for (int r = 0; r < survivors_->Count(); ++r) {
      mgt_MergeCandidate const& s = (*survivors_)[r];
      nd.SetCoords(s.node, s.x, s.y, s.z);
    }
    bool const labelled = nd.HasUserNodeLabels();
    cow_List<int> labels;
    if (labelled)
      for (int n = 0; n < before; ++n)
        if (renumbering_[std::size_t(n)] != -1) labels.Append(nd.Label(n));
    nd.Renumber(renumbering_);
    if (labelled) nd.SetUserNodeLabels(labels);
  }
  bool const changed = mesh.NumNodes() != before;
  if (previewed) {
    RenumberElementNodes(mesh);
    if (changed) {
      mesh.InvalidateMeshData();
      StampNodeCount(mesh);
      if (removeDuplicates_) RemoveDuplicateElements(mesh);
    }
    return;
  }
  if (changed) mesh.InvalidateMeshData();
  StampNodeCount(mesh);
}

void mgt_MeshMerger::MergeNodes(bme_Mesh* mesh, cow_List<int> const& nodes, double tolerance, bool removeDuplicates,
                                std::unique_ptr<bme_FEMNodeList> restrict) {
  meshes_.assign(1, mesh);
  SetTolerance(tolerance);
  removeDuplicates_ = removeDuplicates;
  boundaryOnly_ = false;
  ClearResults();
  restrict_ = std::move(restrict);
  count_ = 1;
  int const before = mesh->NumNodes();
  CollectListedNodes(*mesh, nodes);
  ApplyNodeMerge(*mesh, false);
  RenumberElementNodes(*mesh);
  if (removeDuplicates_ && mesh->NumNodes() != before) RemoveDuplicateElements(*mesh);
  ReportMergedOut(before - mesh->NumNodes());
}

void mgt_MeshMerger::MergePreviewedNodes(bme_Mesh* mesh, cow_List<int> const& nodes) {
  if (!computed_ || meshPreview_ || nodeMaps_.size() != 1 || int(nodeMaps_[0].size()) != mesh->NumNodes()) {
    ClearResults();
    MergeNodes(mesh, nodes, tolerance_, removeDuplicates_, nullptr);
    return;
  }
  int const before = mesh->NumNodes();
  ApplyNodeMerge(*mesh, true);
  // The mesh now holds the result: a second apply starts again from it.
  computed_ = false;
  ReportMergedOut(before - mesh->NumNodes());
}

void mgt_MeshMerger::RenumberElementNodes(bme_Mesh& mesh) {
  PassTimer timer(times_.renumbering);
  std::vector<int> const& map = nodeMaps_[0];
  bme_ElementData& el = mesh.GetElementData();
  for (int c = 0; c < el.NumClasses(); ++c) {
    bme_ElementClass& cls = el.MutableClass(c);
    int const per = cls.NumNodesPerElement();
    for (int e = 0; e < cls.NumElements(); ++e) {
      int* row = cls.MutableConnectivity(e);
      for (int i = 0; i < per; ++i) row[i] = map[std::size_t(row[i])];
    }
  }
  std::vector<int> identity(std::size_t(mesh.NumElements()));
  for (std::size_t e = 0; e < identity.size(); ++e) identity[e] = int(e);
  elementMaps_.assign(1, std::move(identity));
}

void mgt_MeshMerger::MergeNodePair(bme_Mesh* mesh, unsigned a, unsigned b, bool removeDuplicates) {
  removeDuplicates_ = removeDuplicates;
  boundaryOnly_ = false;
  ClearResults();
  meshes_.assign(1, mesh);
  count_ = 1;
  int const count = mesh->NumNodes();
  int const lo = int(std::min(a, b)), hi = int(std::max(a, b));
  std::vector<int> map(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) map[std::size_t(j)] = j < hi ? j : j == hi ? lo : j - 1;
  bme_NodeData& nd = mesh->GetNodeData();
  double const* pa = nd.Coords(int(a));
  double const* pb = nd.Coords(int(b));
  double const mid[3] = {(pa[0] + pb[0]) * 0.5, (pa[1] + pb[1]) * 0.5, (pa[2] + pb[2]) * 0.5};
  nd.SetCoords(lo, mid[0], mid[1], mid[2]);
  bool const labelled = nd.HasUserNodeLabels();
  cow_List<int> labels;
  if (labelled)
    for (int j = 0; j < count; ++j)
      if (j != hi) labels.Append(nd.Label(j));
  std::vector<int> drop(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) drop[std::size_t(j)] = j == hi ? -1 : map[std::size_t(j)];
  nd.Renumber(drop);
  if (labelled) nd.SetUserNodeLabels(labels);
  mesh->InvalidateMeshData();
  StampNodeCount(*mesh);
  nodeMaps_.assign(1, std::move(map));
  RenumberElementNodes(*mesh);
  if (removeDuplicates_) RemoveDuplicateElements(*mesh);
}

void mgt_MeshMerger::RemoveDuplicateElements(bme_Mesh& mesh) {
  PassTimer timer(times_.duplicates);
  Milestone("Removing duplicate elements...");
  gme_MeshModifier modifier(&mesh);
  std::vector<int> index;
  bme_FEMElemList duplicates(&mesh);
  modifier.IdentifyDuplicateElements(index, duplicates);
  for (std::vector<int>& map : elementMaps_)
    for (int& e : map) e = index[std::size_t(e)];
  modifier.RemoveDuplicateElements(duplicates);
}

// Mesh merges.

void mgt_MeshMerger::StartMeshMerge() {
  nodeMaps_.clear();
  for (int m = 0; m < count_; ++m)
    nodeMaps_.emplace_back(std::size_t(meshes_[std::size_t(m)]->NumNodes()), -1);
  newNodes_ = std::make_unique<bme_NodeData>();
  newNodes_->Reserve(TotalNodes());
  PreparePositions();
}

void mgt_MeshMerger::MergeAllNodes() {
  {
    PassTimer timer(times_.binning);
    BuildNodalBins();
    SortProgress progress("Sorting nodes...", TotalNodes());
    for (int m = 0; m < count_; ++m)
      for (int n = 0; n < meshes_[std::size_t(m)]->NumNodes(); ++n) {
        progress.Next();
        double const* p = Position(m, n);
        bins_->AddNode(p[0], p[1], p[2], n, m);
      }
  }
  mergedNodes_.assign(std::size_t(count_), omu_Varray<int>());
  mergedNewNodes_ = std::make_unique<omu_Varray<int>>();
  SweepBins(true);
}

void mgt_MeshMerger::MergeBoundaryNodes() {
  {
    PassTimer timer(times_.binning);
    BuildNodalBins();
  }
  Milestone("Sorting boundary nodes...");
  SortProgress progress(nullptr, 0);
  for (int m = 0; m < count_; ++m) {
    bme_Mesh const* mesh = meshes_[std::size_t(m)];
    bme_FEMNodeList boundary(mesh);
    {
      PassTimer timer(times_.boundary);
      bme_FEMElemList all(mesh);
      all.SetAll();
      bme_FEMElemList low(all), shells(all), solids(all);
      low.FilterByDimension(bme_ElemDimensions::PointsAndLines());
      shells.FilterByDimension(bme_ElemDimensions::Shells());
      solids.FilterByDimension(bme_ElemDimensions::Solids());
      boundary.SetFromElemList(low);
      if (!shells.IsEmpty()) {
        bme_FEMEdgeList edges(mesh);
        edges.SetFromElemList(shells);
        edges.SetOrphan();
        bme_FEMNodeList nodes(mesh);
        nodes.SetFromEdgeList(edges);
        boundary |= nodes;
      }
      if (!solids.IsEmpty()) {
        bme_FEMFaceList faces(mesh);
        faces.SetFromElemList(solids);
        faces.SetFree();
        bme_FEMNodeList nodes(mesh);
        nodes.SetFromFaceList(faces);
        boundary |= nodes;
      }
    }
    PassTimer timer(times_.binning);
    std::vector<int> const& map = nodeMaps_[std::size_t(m)];
    omi_BlkBitVect const& bits = boundary.Bits();
    for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
      progress.Next();
      int const n = int(b);
      if (n >= mesh->NumNodes() || map[std::size_t(n)] != -1) continue;
      double const* p = Position(m, n);
      bins_->AddNode(p[0], p[1], p[2], n, m);
    }
  }
  mergedNodes_.assign(std::size_t(count_), omu_Varray<int>());
  mergedNewNodes_ = std::make_unique<omu_Varray<int>>();
  Milestone("Merging boundary nodes...");
  SweepBins(true);
}

void mgt_MeshMerger::InsertInteriorNodes() {
  PassTimer timer(times_.renumbering);
  Milestone("Inserting interior nodes...");
  int next = newNodes_->NumNodes();
  for (int m = 0; m < count_; ++m) {
    std::vector<int>& map = nodeMaps_[std::size_t(m)];
    for (std::size_t n = 0; n < map.size(); ++n) {
      if (map[n] != -1) continue;
      double const* p = Position(m, int(n));
      newNodes_->Append(p[0], p[1], p[2]);
      map[n] = next++;
    }
  }
}

void mgt_MeshMerger::AppendNodes() {
  PassTimer timer(times_.renumbering);
  Milestone("Appending nodes...");
  int next = 0;
  for (int m = 0; m < count_; ++m) {
    std::vector<int>& map = nodeMaps_[std::size_t(m)];
    for (std::size_t n = 0; n < map.size(); ++n) {
      double const* p = Position(m, int(n));
      newNodes_->Append(p[0], p[1], p[2]);
      map[n] = next++;
    }
  }
}

void mgt_MeshMerger::NumberNodeLabels() {
  PassTimer timer(times_.renumbering);
  if (count_ < 2) return;
  cow_List<int> labels(newNodes_->NumNodes());
  for (int n = 0; n < newNodes_->NumNodes(); ++n) labels.Append(n + 1);
  newNodes_->SetUserNodeLabels(labels);
}

void mgt_MeshMerger::CreateNewElements() {
  PassTimer timer(times_.elements);
  Milestone("Creating new elements...");
  newElements_ = std::make_unique<bme_ElementData>();
  elementMaps_.assign(std::size_t(count_), std::vector<int>());
  int label = 0, first = 0;
  for (int m = 0; m < count_; ++m) {
    bme_ElementData const& src = meshes_[std::size_t(m)]->ConstGetElementData();
    std::vector<int> const& map = nodeMaps_[std::size_t(m)];
    // New global number of the first element of each source class.
    std::vector<int> start(std::size_t(src.NumClasses()));
    for (int c = 0; c < src.NumClasses(); ++c) {
      bme_ElementClass const& cls = src.Class(c);
      start[std::size_t(c)] = first;
      std::vector<int> rows(cls.Rows().size());
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = map[std::size_t(cls.Rows()[i])];
      std::unique_ptr<bme_ElementClass> made(
          bme_ElementClass::ConstructObject(cls.NumElements(), cls.GetElemType(), std::move(rows)));
      made->SetElemControlParams(cls.GetElemControlParams());
      for (int e = 0; e < cls.NumElements(); ++e) made->SetLabel(e, count_ > 1 ? ++label : cls.Label(e));
      first += cls.NumElements();
      newElements_->AddClass(std::move(made));
    }
    // The elements keep their class and their row, so their numbers follow
    // the class order of the new data.
    std::vector<int>& emap = elementMaps_[std::size_t(m)];
    emap.resize(std::size_t(src.NumElements()));
    for (int e = 0; e < src.NumElements(); ++e) {
      int c, i;
      src.GetClassAndElemIndex(e, c, i);
      emap[std::size_t(e)] = start[std::size_t(c)] + i;
    }
  }
}

std::unique_ptr<ome_Mesh> mgt_MeshMerger::BuildMesh() {
  NumberNodeLabels();
  CreateNewElements();
  return std::make_unique<ome_Mesh>(0, std::move(newNodes_), std::move(newElements_));
}

std::unique_ptr<ome_Mesh> mgt_MeshMerger::MergeMeshes(gme_MergeNodesEnm mode, double tolerance,
                                                      bool removeDuplicates) {
  cmdC_GetWIP()->Interrupted();
  SetTolerance(tolerance);
  removeDuplicates_ = removeDuplicates;
  boundaryOnly_ = mode == gme_MERGE_BOUNDARY_NODES;
  ClearResults();
  int const total = TotalNodes();
  StartMeshMerge();
  if (mode == gme_MERGE_BOUNDARY_NODES) {
    MergeBoundaryNodes();
    InsertInteriorNodes();
  } else if (mode == gme_MERGE_ALL_NODES) {
    MergeAllNodes();
  } else {
    AppendNodes();
  }
  std::unique_ptr<ome_Mesh> mesh = BuildMesh();
  if (removeDuplicates_) RemoveDuplicateElements(*mesh);
  if (mode == gme_MERGE_BOUNDARY_NODES || mode == gme_MERGE_ALL_NODES) ReportMergedOut(total - mesh->NumNodes());
  return mesh;
}

void mgt_MeshMerger::PreviewMergeMeshes(double tolerance, bool removeDuplicates, bool boundaryOnly) {
  cmdC_GetWIP()->Interrupted();
  SetTolerance(tolerance);
  removeDuplicates_ = removeDuplicates;
  boundaryOnly_ = boundaryOnly;
  computed_ = false;
  ClearResults();
  StartMeshMerge();
  if (boundaryOnly)
    MergeBoundaryNodes();
  else
    MergeAllNodes();
  computed_ = true;
  meshPreview_ = true;
}

std::unique_ptr<ome_Mesh> mgt_MeshMerger::MergePreviewedMeshes() {
  if (!computed_ || !meshPreview_ || !newNodes_) {
    ClearResults();
    return MergeMeshes(boundaryOnly_ ? gme_MERGE_BOUNDARY_NODES : gme_MERGE_ALL_NODES, tolerance_, removeDuplicates_);
  }
  int const total = TotalNodes();
  if (boundaryOnly_) InsertInteriorNodes();
  std::unique_ptr<ome_Mesh> mesh = BuildMesh();
  // The node and element data now belong to the mesh: a second apply
  // computes again from the sources.
  computed_ = false;
  if (removeDuplicates_ && mesh->NumNodes() != total) RemoveDuplicateElements(*mesh);
  ReportMergedOut(total - mesh->NumNodes());
  return mesh;
}
