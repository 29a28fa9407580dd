// Free triangle region: boundary nodes matched to the edge seeds, and the
// element sizes of every node.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bgm_AdaptiveSize.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_MRAutoTri.h"
#include "pnt_DebugPrint.h"
#include "uti_InterruptedException.h"
#include "vtp_Coedge.h"

namespace {
btr_Vec ToVec(gsl_Point const& p) { return {p.x(), p.y(), p.z()}; }
}  // namespace

std::vector<double> mms_MRAutoTri::SeedParams(int coedge) const {
  std::vector<double> t;
  if (vtp_Coedge const* v = virtual_[std::size_t(coedge)]) {
    // A combined edge has the seeds of its children, each joint once.
    for (gml_CoedgeGI const* c : v->Children()) {
      dns_EdgeDensity const* d = dns_GetDensity(c);
      if (!d) return {};
      for (double s : d->GetIntproSeedParams()) {
        double u = 0.0;
        v->EvaluateParameter(c, s, u);
        t.push_back(u);
      }
    }
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end(), [](double a, double b) { return b - a < 1e-7; }), t.end());
    return t;
  }
  dns_EdgeDensity const* d = dns_GetDensity(coedges_[std::size_t(coedge)]);
  if (!d) return {};
  t = d->GetIntproSeedParams();
  std::sort(t.begin(), t.end());
  return t;
}

void mms_MRAutoTri::MatchSeeds(bool adaptive) {
  uninserted_ = std::make_unique<Rows>(std::size_t(coedgeCount_));
  for (auto& row : *uninserted_) row.reserve(4);
  int u = 0, d = 0;
  tri_MeshRefiner& r = *refiner_;
  if (debug_ < 10 || debug_ > 12) {
    if (debug_) pnt_debugPrint("\nStart matching seeds......\n");
    if (!MatchSeedsFirstPhase(u, d)) AdjustBoundary(u, d);
    if (r.NumElems() == 0) ThrowUnexpected();
    AssignSizes(adaptive);
  }
  if (debug_ == 13) r.Debug();
  if (debug_) {
    pnt_debugPrint("\nCompleted first phase of matching boundary seeds.\n");
    pnt_debugPrint("uninserted nodes: %d   undeleted nodes: %d\n", u, d);
  }
  SanityCheck("Start sanity checks for the initial mesh...\n");
  if (debug_ < 10 || debug_ > 13) {
    r.DeleteExcessInteriorFaceNodes();
    if (debug_) pnt_debugPrint("\nCompleted the removal of excess interior nodes.\n");
    SanityCheck("Start sanity checks for the initial mesh...\n");
    if (u > 0 || d > 0) {
      if (debug_) pnt_debugPrint("Mesh Warning: attempt to adjust boundary again after deleting excess interior nodes\n");
      // Now inner nodes beside an edge node that will not go may go first.
      if (!AdjustBoundary(u, d, true)) {
        if (debug_) pnt_debugPrint("\nMesh Error: edge seeds cannot be exactly respected\n\n");
        ThrowUnexpected();
      }
      if (r.NumElems() == 0) ThrowUnexpected();
      AssignSizes(adaptive);
    }
  }
  if (debug_) pnt_debugPrint("\nCompleted final phase of matching boundary seeds.\n");
  SanityCheck("Start sanity checks for the initial mesh...\n");
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
}

bool mms_MRAutoTri::MatchSeedsFirstPhase(int& uninserted, int& undeleted) {
  tri_MeshRefiner& r = *refiner_;
  if (debug_) pnt_debugPrint("Start moving and inserting edge nodes....\n");
  PlaceSeedNodes(uninserted);
  if (debug_ == 13) r.PrintStatistics();
  if (debug_) pnt_debugPrint("Start deleting excessive edge nodes....\n");
  undeleted = DeleteExcessEdgeNodes();
  if (r.NumElems() == 0) return true;
  if (debug_ == 13) r.PrintStatistics();
  if (debug_) pnt_debugPrint("\nStart making mesh optimal.....\n");
  r.MakeAllNodesOptimal(tri_SC_Delaunay);
  return uninserted == 0 && undeleted == 0;
}

bool mms_MRAutoTri::AdjustBoundary(int& uninserted, int& undeleted, bool clearRing) {
  tri_MeshRefiner& r = *refiner_;
  for (int iter = 1; iter <= 50 && (uninserted > 0 || undeleted > 0); ++iter) {
    int u0 = uninserted, d0 = undeleted;
    if (uninserted > 0) InsertUninsertedSeeds(uninserted);
    if (undeleted > 0) undeleted = DeleteExcessEdgeNodes(clearRing);
    if (r.NumElems() == 0) return true;
    if (debug_ == 13 || debug_ == 14)
      pnt_debugPrint("End of boundary adjustment iter %d: uninserted nodes = %d, undeleted nodes = %d\n", iter,
                     uninserted, undeleted);
    if (uninserted == u0 && undeleted == d0) break;
  }
  if (debug_) pnt_debugPrint("\nStart making mesh optimal.....\n");
  r.MakeAllNodesOptimal(tri_SC_Delaunay);
  if (debug_ == 13 || debug_ == 14) r.PrintStatistics();
  return uninserted == 0 && undeleted == 0;
}

int mms_MRAutoTri::InsertSeedNode(int coedge, int before, int after, double t) {
  tri_MeshRefiner& r = *refiner_;
  int b = before >= 0 ? before : vertexNodes_[std::size_t(startVertex_[std::size_t(coedge)])];
  int a = after >= 0 ? after : vertexNodes_[std::size_t(endVertex_[std::size_t(coedge)])];
  if (a == b) {
    if (debug_) pnt_debugPrint("Mesh Error: a closed edge has been inadequately faceted\n");
    ThrowUnexpected();
  }
  btr_Vec p = ToVec(CoedgePoint(coedge, t));
  int n = interior_[std::size_t(coedge)] ? r.InsertInteriorEdgeNode(b, a, p) : r.InsertExteriorEdgeNode(b, a, p);
  if (n < 0) return -1;
  r.Node(n).SetParent(btr_PT_Edge, CoedgeComponent(coedge));
  r.Node(n).SetCurveParam(t);
  AddCoedgeNode(coedge, b, n);
  return n;
}

void mms_MRAutoTri::PlaceSeedNodes(int& uninserted) {
  tri_MeshRefiner& r = *refiner_;
  for (int i = 0; i < coedgeCount_; ++i) {
    if (!CoedgeSeeded(i)) {
      if (debug_) pnt_debugPrint("Mesh Warning : Unseeded edge found\n");
      continue;
    }
    std::vector<double> seeds = SeedParams(i);
    gml_Range range = CoedgeRange(i);
    double tol = std::fabs(range.high - range.low) / 1000;
    int position = 0;
    if (debug_ == 13) {
      pnt_debugPrint("Coedge %d  seed params ", i);
      for (double t : seeds) pnt_debugPrint(" %g", t);
      pnt_debugPrint("\n");
    }
    int n = int(seeds.size()) - 1;
    for (int k = 1; k < n; ++k) {
      double t = seeds[std::size_t(k)];
      bool hasNext = k + 1 < n;
      double next = hasNext ? seeds[std::size_t(k + 1)] : -1e6;
      btr_Vec p = ToVec(CoedgePoint(i, t));
      double dist = 0;
      int before = -1, after = -1;
      int v = NearestFreeNode(i, t, hasNext, next, dist, before, after, position);
      if (v >= 0 && dist < tol) {
        r.PlaceNode(v, p);
        r.Node(v).SetCoord(p);
        FixEdgeNode(v, t);
      } else if (v >= 0 && r.MoveEdgeNode(v, p)) {
        FixEdgeNode(v, t);
      } else if (InsertSeedNode(i, before, after, t) < 0) {
        (*uninserted_)[std::size_t(i)].push_back(k);
        ++uninserted;
      }
    }
  }
  if (debug_ && uninserted > 0)
    pnt_debugPrint("\n\nMesh Warning: %d boundary nodes cannot be inserted at the first attempt\n", uninserted);
}

int mms_MRAutoTri::NearestFreeNode(int coedge, double t, bool hasNext, double tNext, double& distance, int& before,
                                   int& after, int& position) const {
  tri_MeshRefiner const& r = *refiner_;
  std::vector<int> const& row = (*coedgeNodes_)[std::size_t(coedge)];
  before = after = -1;
  if (row.empty()) return -1;
  for (std::size_t j = std::size_t(std::max(0, position)); j < row.size(); ++j) {
    if (r.Node(row[j]).CurveParam() <= t) {
      before = row[j];
      position = int(j);
    } else {
      after = row[j];
      break;
    }
  }
  auto param = [&](int n) { return r.Node(n).CurveParam(); };
  bool beforeUsable = before >= 0 && !r.IsFixedNode(before);
  bool afterUsable = after >= 0 && !r.IsFixedNode(after);
  if (afterUsable && hasNext && std::fabs(param(after) - tNext) < std::fabs(param(after) - t)) afterUsable = false;
  double db = beforeUsable ? std::fabs(t - param(before)) : std::numeric_limits<double>::max();
  double da = afterUsable ? std::fabs(param(after) - t) : std::numeric_limits<double>::max();
  if (!beforeUsable && !afterUsable) return -1;
  if (db <= da) {
    distance = db;
    return before;
  }
  distance = da;
  return after;
}

void mms_MRAutoTri::InsertUninsertedSeeds(int& uninserted) {
  for (int i = 0; i < coedgeCount_; ++i) {
    std::vector<int>& row = (*uninserted_)[std::size_t(i)];
    if (row.empty()) continue;
    std::vector<double> seeds = SeedParams(i);
    for (std::size_t j = 0; j < row.size();) {
      double t = seeds[std::size_t(row[j])];
      double dist = 0;
      int before = -1, after = -1, position = 0;
      NearestFreeNode(i, t, false, -1e6, dist, before, after, position);
      if (InsertSeedNode(i, before, after, t) >= 0) {
        row.erase(row.begin() + std::ptrdiff_t(j));
        --uninserted;
      } else {
        ++j;
      }
    }
  }
}

int mms_MRAutoTri::DeleteExcessEdgeNodes(bool clearRing) {
  tri_MeshRefiner& r = *refiner_;
  int count = 0;
  for (int i = 0; i < coedgeCount_; ++i) {
    std::vector<int>& row = (*coedgeNodes_)[std::size_t(i)];
    for (std::size_t j = 0; j < row.size();) {
      int n = row[j];
      if (r.IsFixedNode(n)) {
        ++j;
        continue;
      }
      auto remove = [&] {
        if (!interior_[std::size_t(i)]) return r.DeleteExteriorEdgeNode(n);
        int prev = j > 0 ? row[j - 1] : vertexNodes_[std::size_t(startVertex_[std::size_t(i)])];
        int next = j + 1 < row.size() ? row[j + 1] : vertexNodes_[std::size_t(endVertex_[std::size_t(i)])];
        return r.DeleteInteriorEdgeNode(n, prev, next);
      };
      // An inner node beyond the chord that replaces n keeps the ring
      // from closing (a curved edge of one segment on a narrow face).
      bool gone = remove() || (clearRing && r.DeleteInteriorFaceNodesAround(n) > 0 && remove());
      if (!gone) {
        ++count;
        ++j;
        continue;
      }
      row.erase(row.begin() + std::ptrdiff_t(j));
      if (r.NumElems() == 0) return 0;
    }
  }
  if (debug_ && count > 0) pnt_debugPrint("\n\nMesh Warning: %d edge nodes cannot be deleted\n", count);
  return count;
}

void mms_MRAutoTri::FixEdgeNode(int node, double param) {
  refiner_->Node(node).SetCurveParam(param);
  refiner_->SetFixedNode(node, true);
}

void mms_MRAutoTri::AddCoedgeNode(int coedge, int after, int node) {
  std::vector<int>& row = (*coedgeNodes_)[std::size_t(coedge)];
  if (after == vertexNodes_[std::size_t(startVertex_[std::size_t(coedge)])]) {
    row.insert(row.begin(), node);
    return;
  }
  auto it = std::find(row.begin(), row.end(), after);
  if (it == row.end()) ThrowUnexpected();
  row.insert(it + 1, node);
}

bool mms_MRAutoTri::SizesUniform(double mean, double smallest, double largest) {
  return 0.8 * mean < smallest && 1.2 * mean > largest;
}

void mms_MRAutoTri::BoundarySizes(int& count, double& mean, bool& uniform) {
  tri_MeshRefiner& r = *refiner_;
  std::vector<double> vertexSum(std::size_t(vertexCount_), 0.0);
  std::vector<int> vertexCount(std::size_t(vertexCount_), 0);
  count = 0;
  double sum = 0.0, smallest = std::numeric_limits<double>::max(), largest = 0.0;
  auto give = [&](int n, double s) {
    r.SetElemSize(n, s);
    ++count;
    sum += s;
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
  };
  for (int i = 0; i < coedgeCount_; ++i) {
    if (CoedgeDegenerate(i)) continue;
    dns_EdgeDensity const* d = dns_GetDensity(coedges_[std::size_t(i)]);
    double scale = d ? d->GetTransitionScaleFactor(face_) : 1.0;
    int sv = startVertex_[std::size_t(i)], ev = endVertex_[std::size_t(i)];
    std::vector<int> chain = Chain(i);
    if (chain.front() < 0 || chain.back() < 0) ThrowUnexpected();
    if (chain.size() == 2) {
      double l = sv == ev ? 3.14 * btr_Distance(r.Coord(chain.front()),
                                                ToVec(CoedgePoint(i, 0.5 * (CoedgeRange(i).low + CoedgeRange(i).high))))
                          : btr_Distance(r.Coord(chain.front()), r.Coord(chain.back()));
      vertexSum[std::size_t(sv)] += l * scale;
      vertexSum[std::size_t(ev)] += l * scale;
      ++vertexCount[std::size_t(sv)];
      ++vertexCount[std::size_t(ev)];
      continue;
    }
    std::vector<double> seg;
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) seg.push_back(btr_Distance(r.Coord(chain[k]), r.Coord(chain[k + 1])));
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) give(chain[k], (seg[k - 1] + seg[k]) * scale / 2);
    vertexSum[std::size_t(sv)] += seg.front() * scale;
    vertexSum[std::size_t(ev)] += seg.back() * scale;
    ++vertexCount[std::size_t(sv)];
    ++vertexCount[std::size_t(ev)];
  }
  for (int v = 0; v < vertexCount_; ++v) {
    if (vertexCount[std::size_t(v)] == 0) continue;
    int n = vertexNodes_[std::size_t(v)];
    if (n < 0 || !(vertexSum[std::size_t(v)] > 0.0)) ThrowUnexpected();
    give(n, vertexSum[std::size_t(v)] / vertexCount[std::size_t(v)]);
  }
  mean = count > 0 ? sum / count : 0.0;
  uniform = count > 0 && SizesUniform(mean, smallest, largest);
}

void mms_MRAutoTri::AssignSizes(bool adaptive) {
  tri_MeshRefiner& r = *refiner_;
  int count = 0;
  double mean = 0;
  bool uniform = false;
  BoundarySizes(count, mean, uniform);
  bool all = true;
  for (int n = 0; n < r.NodeArrayLength() && all; ++n)
    if (r.NodeLive(n) && r.ElemSize(n) <= 0.0) all = false;
  if (all) return;
  if (!adaptive && count == 0) {
    mean = dns_GetPartSeeds(face_);
    uniform = true;
  }
  if (AdaptivityData())
    AdaptiveSizes();
  else
    r.AssignSizesToInteriorNodes(mean, uniform);
  if (!planar_) r.AdjustSizesByCurvature();
}

void mms_MRAutoTri::AdaptiveSizes() {
  tri_MeshRefiner& r = *refiner_;
  auto const* background = static_cast<bgm_AdaptiveSize const*>(AdaptivityData());
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n) || !r.InteriorFaceOrVertexNode(n)) continue;
    double s = 0;
    if (!background || !background->TargetSizeAtCoord(r.Coord(n), s) || !(s > 0)) {
      if (debug_)
        pnt_debugPrint("Warning: Failed to evaluate new adaptive size at given coords from the background mesh.\n");
      s = r.AverageEdgeLengthAtNode(n);
    }
    r.SetElemSize(n, s);
  }
}
