// Free triangle region: boundary nodes matched to the edge seeds, and the
// element sizes of every node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "bgm_AdaptiveSize.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_BoxTree.h"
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

namespace {
// A chord between two neighbouring points of an edge's seeded outline.
struct Chord {
  gsl_Point a, b;
  int coedge;
  int index;  // along the coedge's outline
};

gsl_Point Along(gsl_Point const& a, gsl_Point const& b, double s) { return a + (b - a) * s; }

// Where chords p and q cross seen along the normal n (unit), as the part
// of the way along p; negative when they do not. Chords that meet only at
// their ends, or that run apart along n by more than a quarter of the
// shorter, do not cross.
double CrossingAlong(Chord const& p, Chord const& q, gsl_Vector const& n) {
  gsl_Vector e1 = p.b - p.a;
  e1 = e1 - n * e1.Dot(n);
  double const l = e1.Length();
  if (!(l > 0.0)) return -1.0;
  e1 = e1 * (1.0 / l);
  gsl_Vector const e2 = n.Cross(e1);
  auto flat = [&](gsl_Point const& x, double& u, double& v) {
    gsl_Vector const d = x - p.a;
    u = d.Dot(e1);
    v = d.Dot(e2);
  };
  double pu[2], pv[2], qu[2], qv[2];
  flat(p.a, pu[0], pv[0]);
  flat(p.b, pu[1], pv[1]);
  flat(q.a, qu[0], qv[0]);
  flat(q.b, qu[1], qv[1]);
  auto side = [](double au, double av, double bu, double bv, double cu, double cv) {
    return (bu - au) * (cv - av) - (bv - av) * (cu - au);
  };
  double const s1 = side(pu[0], pv[0], pu[1], pv[1], qu[0], qv[0]);
  double const s2 = side(pu[0], pv[0], pu[1], pv[1], qu[1], qv[1]);
  double const s3 = side(qu[0], qv[0], qu[1], qv[1], pu[0], pv[0]);
  double const s4 = side(qu[0], qv[0], qu[1], qv[1], pu[1], pv[1]);
  if (!(s1 * s2 < 0.0 && s3 * s4 < 0.0)) return -1.0;
  double const s = s3 / (s3 - s4);
  double const t = s1 / (s1 - s2);
  gsl_Point const x = Along(p.a, p.b, s), y = Along(q.a, q.b, t);
  double const shorter = std::min(p.a.Distance(p.b), q.a.Distance(q.b));
  return x.Distance(y) <= 0.25 * shorter ? s : -1.0;
}
}  // namespace

cow_String mms_MRAutoTri::CrossingSeedsText() const {
  try {
    return CrossingSeeds();
  } catch (...) {
    // Where the kernel cannot say, the failure is told without it.
    return cow_String();
  }
}

cow_String mms_MRAutoTri::CrossingSeeds() const {
  std::vector<Chord> chords;
  for (int i = 0; i < coedgeCount_; ++i) {
    if (!CoedgeSeeded(i) || CoedgeDegenerate(i)) continue;
    gml_Range const range = CoedgeRange(i);
    double const tol = std::fabs(range.high - range.low) * 1e-6;
    std::vector<double> t{range.low};
    for (double s : SeedParams(i))
      if (s > range.low + tol && s < range.high - tol) t.push_back(s);
    t.push_back(range.high);
    for (std::size_t k = 0; k + 1 < t.size(); ++k)
      chords.push_back({CoedgePoint(i, t[k]), CoedgePoint(i, t[k + 1]), i, int(k)});
  }
  std::vector<gml_BoxTree::Box> boxes;
  for (Chord const& c : chords) {
    gml_BoxTree::Box b;
    for (int k = 0; k < 3; ++k) {
      b.lo[k] = std::min(c.a[k], c.b[k]);
      b.hi[k] = std::max(c.a[k], c.b[k]);
    }
    boxes.push_back(b);
  }
  gml_BoxTree tree;
  tree.Build(boxes);
  std::vector<int> near;
  for (std::size_t i = 0; i < chords.size(); ++i) {
    Chord const& p = chords[i];
    double const tol = 1e-9 * (1.0 + p.a.Distance(p.b));
    tree.QueryBox(boxes[i], tol, near);
    for (int j : near) {
      if (std::size_t(j) <= i) continue;
      Chord const& q = chords[std::size_t(j)];
      // Neighbours along one outline share an end.
      if (q.coedge == p.coedge && std::abs(q.index - p.index) <= 1) continue;
      gsl_Point const mid = Along(Along(p.a, p.b, 0.5), Along(q.a, q.b, 0.5), 0.5);
      gsl_Vector const n = face_->NormalAtPoint(mid);
      if (!(n.Length() > 0.5)) continue;
      double const s = CrossingAlong(p, q, n);
      if (s < 0.0) continue;
      gsl_Point const at = Along(p.a, p.b, s);
      int const e1 = coedges_[std::size_t(p.coedge)]->Edge()->GetGCIndex() - 1;
      int const e2 = coedges_[std::size_t(q.coedge)]->Edge()->GetGCIndex() - 1;
      cow_String text("the seeds of ");
      text << "edges[" << std::min(e1, e2) << "]";
      if (e1 != e2) text << " and edges[" << std::max(e1, e2) << "]";
      char point[96];
      std::snprintf(point, sizeof point, " near (%g, %g, %g)", at.x(), at.y(), at.z());
      text << " cannot be kept: the chords of the seeds cross" << point;
      return text;
    }
  }
  return cow_String();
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

namespace {
// Chords under this fraction of the part seed's size came of a floor of
// chords a turn, not of the size; their nodes' sizes grow toward the low
// end of the band a face median keeps (0.85 of the size), by at most twice
// the chord, so that the face's inner sizes grade up from the hole.
constexpr double kFloorChord = 0.7, kFloorGrowth = 2.0, kBandLow = 0.85;
}  // namespace

double mms_MRAutoTri::PartSizeForFloorChords(int coedge) const {
  if (!GrowsFloorChords()) return 0.0;
  gml_CoedgeGI const* c = coedges_[std::size_t(coedge)];
  if (!c->Edge() || c->Edge()->CurveKind() != gml_CircleCurve) return 0.0;
  dns_EdgeDensity const* d = dns_GetDensity(c);
  if (!d || d->SeedCreator() == dns_SC_User || d->IsMeshFixed()) return 0.0;
  dns_PartSeeds const* part = dns_GetPartSeedsAttrib(face_);
  if (!part || part->GetMethod() != dns_PartSeeds::BySize || !(part->Size() > 0.0)) return 0.0;
  return part->Size();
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
    double const partSize = PartSizeForFloorChords(i);
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
      double s = (seg[k - 1] + seg[k]) * scale / 2;
      if (s < kFloorChord * partSize) s = std::max(s, std::min(kBandLow * partSize, kFloorGrowth * s));
      give(chain[k], s);
    }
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
