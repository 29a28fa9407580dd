#include "tet_Mesher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "msh_Mesh.h"
#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"
#include "tet_BoundaryCheck.h"
#include "tet_PoorList.h"
#include "tet_ShapeRaiser.h"
#include "tet_SliverFlipper.h"
#include "tet_SliverSplitter.h"
#include "tet_SlabSplit.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

int const tet_Mesher::kFaceNodes[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

namespace {

// A cell estimated to enclose more than kSlabsFrom tetrahedra (the
// estimate runs about twice the count made) fills in two halves across the
// longest axis of its box (three where no plane halves it), and each part
// again so across its own longest axis while it encloses more than
// kHalvesFrom: up to kMostBlocks blocks, which fill in one round on eight
// threads. Halving on the box's axes in turn keeps the sections
// (triangles each block's fill must take in beside its own, and whose
// tetrahedra lose shape) at three planes' area for 8 blocks of a cube
// against seven for 8 slabs across one axis: a cube of 10^5 tetrahedra
// took 0.153 s on 8 threads in 8 slabs (0.77 processor seconds, 24 % more
// tetrahedra than whole), 0.11 to 0.13 s in 8 blocks (0.43 to 0.47 s, 12 %
// more).
double const kSlabsFrom = 40000.0;
double const kHalvesFrom = 20000.0;
double const kBlockSteep = 40.0;
// A part's plane whose tries across its longest axis all cross its own
// sections' loop triangles within kBlockSteep of it moves far off the
// middle: a half of a cube of 10^5 tetrahedra was cut at 0.62 of its
// width, its four blocks 10.5 k to 18 k tetrahedra, the slowest fill 30 ms
// against 17 ms. A part's plane is tried across each axis of its box at
// least kBlockAcross of the longest too, nearest the middle first (that
// half then halves at the first try).
double const kBlockAcross = 0.75;
int const kMostBlocks = 8;

// The bounds below which Raise splits and flips the kept fill's
// tetrahedra at last, moves inner nodes and flips before, and splits
// caps whose corners are all fixed.
double const kLocalBound = 0.3;
double const kRaiseBound = 0.2;
double const kCapBound = 0.1;

// Moves the inner nodes of a fill's tetrahedra under kLocalBound, and flips
// them, where that raises them: in slabs, whose sections' tetrahedra the
// fills beneath could not rework, this keeps the least shape of the
// joined fill at the whole cell's.
void RaiseToLocalBound(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed) {
  tet_PoorList poor(nodes, tets, kLocalBound);
  tet_ShapeRaiser(kLocalBound, 3, true).Raise(nodes, tets, fixed, &poor);
  tet_SliverFlipper(kLocalBound, 3).Flip(nodes, tets, {}, &poor);
}

// The sorted node triple of a triangle as one key.
struct TripleKey {
  unsigned long long hi;
  unsigned lo;
  bool operator==(TripleKey const& o) const { return hi == o.hi && lo == o.lo; }
  bool operator<(TripleKey const& o) const { return hi < o.hi || (hi == o.hi && lo < o.lo); }
};
TripleKey KeyOf(int a, int b, int c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return {(static_cast<unsigned long long>(unsigned(a)) << 32) | unsigned(b), unsigned(c)};
}

// The triangles with one turn over each connected piece of the boundary
// (the turn of the piece's first triangle): a boundary assembled from face
// meshes made on either side of their faces turns both ways. One
// breadth-first walk over the sides shared by two triangles.
std::vector<std::array<int, 3>> Oriented(int nodes, std::vector<std::array<int, 3>> tris) {
  std::vector<std::array<int, 3>> const across = tet_SideNeighbours(nodes, tris);
  auto runs = [&](std::size_t t, int a, int b) {
    for (int j = 0; j < 3; ++j)
      if (tris[t][std::size_t(j)] == a && tris[t][std::size_t((j + 1) % 3)] == b) return true;
    return false;
  };
  // 1 seen, 2 seen and turned (its sides 1 and 2 then trade places).
  std::vector<char> seen(tris.size(), 0);
  std::vector<std::size_t> queue;
  for (std::size_t start = 0; start < tris.size(); ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    queue.assign(1, start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      std::size_t t = queue[q];
      for (int j = 0; j < 3; ++j) {
        int const o = across[t][std::size_t(seen[t] == 2 ? (3 - j) % 3 : j)];
        if (o < 0 || seen[std::size_t(o)]) continue;
        std::size_t const m = std::size_t(o);
        seen[m] = 1;
        if (runs(m, tris[t][std::size_t(j)], tris[t][std::size_t((j + 1) % 3)])) {
          std::swap(tris[m][0], tris[m][1]);
          seen[m] = 2;
        }
        queue.push_back(m);
      }
    }
  }
  return tris;
}

// Node 4 on the positive side of face 1.
void OrientPositively(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets) {
  for (auto& t : tets)
    if (tet_ShapeRaiser::SignedVolume6(&nodes[std::size_t(t[0]) * 3], &nodes[std::size_t(t[1]) * 3],
                                       &nodes[std::size_t(t[2]) * 3], &nodes[std::size_t(t[3]) * 3]) < 0.0)
      std::swap(t[0], t[1]);
}

}  // namespace

void tet_Mesher::Raise(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                       std::vector<std::array<int, 3>> const& kept, bool search, bool split) {
  // The fill is turned positively and measured once; each pass visits the
  // tetrahedra under the highest bound of those that follow.
  tet_PoorList poor = tet_PoorList::Oriented(nodes, tets, split ? kLocalBound : kRaiseBound);
  // Caps of fixed nodes under kCapBound are split in every raise, so that
  // fills are compared with them mended.
  tet_SliverFlipper flipper(kRaiseBound, 3);
  flipper.Flip(nodes, tets, kept, &poor);
  tet_SliverSplitter::Options caps;
  caps.below = kCapBound;
  tet_SliverSplitter(caps).Split(nodes, tets, fixed, kept, &poor);
  tet_ShapeRaiser(kRaiseBound, 3, search).Raise(nodes, tets, fixed, &poor);
  flipper.Flip(nodes, tets, kept, &poor);
  if (!split) return;
  // The kept fill's tetrahedra still under kLocalBound are split, moved
  // and flipped up to that bound: the slivers whose corners all lie on the
  // boundary sit there (a box with a hole at a tenth of its diagonal: 0.206
  // without, 0.209 with one pass of those flips, 0.218 with three). The
  // fills compared and the moves stay at kRaiseBound: flips at 0.3 before
  // the split took a helical sweep of 45,000 tetrahedra 41 ms against 1 ms.
  utl_TraceSpan splitting("tet split");
  tet_SliverSplitter::Options local;
  local.below = kLocalBound;
  local.fixedOnly = false;
  local.search = search;
  if (tet_SliverSplitter(local).Split(nodes, tets, fixed, kept, &poor) > 0) {
    tet_ShapeRaiser(kRaiseBound, 3, search).Raise(nodes, tets, fixed, &poor);
    tet_SliverFlipper(kLocalBound, 3).Flip(nodes, tets, kept, &poor);
  }
}

bool tet_Mesher::MeshFromBoundary(msh_Mesh const& boundary, bool optimize) {
  bme_NodeData const& nd = boundary.ConstGetNodeData();
  bme_ElementData const& ed = boundary.ConstGetElementData();
  std::vector<double> xyz(std::size_t(nd.NumNodes()) * 3);
  for (int n = 0; n < nd.NumNodes(); ++n) std::memcpy(&xyz[std::size_t(n) * 3], nd.Coords(n), 3 * sizeof(double));
  std::vector<std::array<int, 3>> triangles(std::size_t(ed.NumElements()));
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.GetClass(e)->NumNodesPerElement() != 3) {
      triangles_.clear();
      nodes_.clear();
      tets_.clear();
      failedTris_ = {e};
      failedNodes_.clear();
      failedCrossings_.clear();
      return false;
    }
    int const* c = ed.Connectivity(e);
    triangles[std::size_t(e)] = {c[0], c[1], c[2]};
  }
  std::vector<char> inside;
  if (msh_DFaceArray const* faces = boundary.Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i) {
      msh_DFace const& d = faces->Get(i);
      gml_FaceGI const* f = d.GFace();
      if (!f || !f->PtrFrontCell() || f->PtrFrontCell() != f->PtrBackCell()) continue;
      inside.resize(triangles.size(), 0);
      for (int e : d.Elements())
        if (e >= 0 && std::size_t(e) < inside.size()) inside[std::size_t(e)] = 1;
    }
  return MeshFromBoundary(std::move(xyz), std::move(triangles), optimize, inside);
}

bool tet_Mesher::MeshFromBoundary(std::vector<double> xyz, std::vector<std::array<int, 3>> triangles, bool optimize,
                                  std::vector<char> const& inside) {
  triangles_ = std::move(triangles);
  inside_.clear();
  insideMarks_.assign(inside.begin(), inside.begin() + std::ptrdiff_t(std::min(inside.size(), triangles_.size())));
  nodes_.clear();
  tets_.clear();
  mapTet_.clear();
  mapFace_.clear();
  failedNodes_.clear();
  failedTris_.clear();
  failedCrossings_.clear();
  log_.clear();
  reason_.clear();
  int count = int(xyz.size() / 3);
  for (auto const& t : triangles_)
    for (int n : t)
      if (n < 0 || n >= count) {
        Fail(xyz);
        return false;
      }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
  mesherSeconds_ = conversionSeconds_ = 0.0;
  // The closed shell and the triangles inside it.
  std::vector<std::array<int, 3>> shell;
  shell.reserve(triangles_.size());
  for (std::size_t t = 0; t < triangles_.size(); ++t)
    (t < inside.size() && inside[t] ? inside_ : shell).push_back(triangles_[t]);
  // A boundary that is open, non-manifold, flat somewhere or cuts itself
  // has no inside a mesher can fill; it never reaches one.
  utl_TraceSpan checking("tet boundary check");
  if (shell.size() < 4) {
    Fail(xyz);
    reason_ = "the boundary is not closed: " + std::to_string(failedTris_.size()) +
              " triangles lie on free or non-manifold sides";
    return false;
  }
  // A large cell fills in slabs at once where it can be cut and the
  // library has threads to fill them on (unless TREVLIN_TET_SLABS is 0),
  // else whole: on one thread the slabs cost more than they save.
  char const* slabs = std::getenv("TREVLIN_TET_SLABS");
  bool const inSlabs = inside_.empty() && utl_Threads() > 1 && !(slabs && std::strcmp(slabs, "0") == 0);
  // A boundary in halves, else in thirds; 0 slabs where neither cuts it.
  // A block's own sections' triangles along their loops' sides lean 40 to
  // 50 degrees to the planes across it (a loop runs along its walls'
  // diagonals): its planes stay off those within kBlockSteep degrees
  // alone. The parts' boundaries are checked beside their fills (a cut in
  // two or three is never tried again with fewer), where the next cuts run.
  // The triangles from `own` on are sections: across a part's one axis,
  // a plane far off the middle gives way to a nearer one that only their
  // steep triangles refuse where the parts' boundaries pass the check
  // there (a cube of 10^5 tetrahedra had quarters cut at 0.46 and 0.60 of
  // their side, at 0.51 so).
  auto cut = [](std::vector<double> const& x, std::vector<std::array<int, 3>> const& t, double from, double steep,
                double across, std::size_t own) {
    auto parts = std::make_unique<tet_SlabSplit>(x, t, tet_SlabSplit::Sizes{from, from, 2, steep, true, across, own});
    if (parts->Slabs() < 2 && !parts->Why().empty() && parts->Why().rfind("no plane", 0) == 0)
      parts = std::make_unique<tet_SlabSplit>(x, t, tet_SlabSplit::Sizes{from, from, 3, steep, true, 0.0, own});
    return parts;
  };
  // Triangles inside cut neither the shell nor each other. On the slab
  // road the boundary is turned and first cut while it is checked, for
  // free sides too (the cut dropped where the check finds faults); the cut
  // depends on the boundary alone, so the mesh does not change.
  tet_BoundaryFaults faults;
  bool open = false;  // named before the other faults
  std::vector<std::array<int, 3>> oriented;
  std::unique_ptr<tet_SlabSplit> split;
  double orienting = 0.0, cutting = 0.0;
  auto check = [&] {
    open = tet_HasFreeSide(shell);
    faults = tet_CheckBoundary(xyz, triangles_, insideMarks_);
  };
  auto turnAndCut = [&] {
    auto const from = Clock::now();
    utl_TraceSpan orientingSpan("tet boundary turn");
    oriented = Oriented(count, shell);
    orientingSpan.End();
    orienting = seconds(from);
    if (!inSlabs) return;
    auto const cutFrom = Clock::now();
    split = cut(xyz, oriented, kSlabsFrom, 45.0, 0.0, oriented.size());
    cutting = seconds(cutFrom);
  };
  if (inSlabs && !mem_FailAfterArmed()) {
    // One after the other where the caller's loops hold every thread.
    utl_ParallelFor(2, std::min(2, utl_SpareThreads()), [&](int job) { job == 0 ? check() : turnAndCut(); });
  } else {
    check();
    if (!open && faults.triangles.empty()) turnAndCut();
  }
  if (open) {
    Fail(std::move(faults));
    reason_ = "the boundary is not closed: " + std::to_string(failedTris_.size()) +
              " triangles lie on free or non-manifold sides";
    return false;
  }
  if (!faults.triangles.empty()) {
    reason_ = "the boundary cannot be filled: " + std::to_string(faults.triangles.size()) +
              " boundary triangles cut others or lie on faulty sides";
    Fail(std::move(faults));
    return false;
  }
  checking.End();
  auto start = Clock::now();
  bool made = false;
  // The section's triangles were faces each half's fill kept: the
  // tetrahedra on them are moved and flipped across them, a large
  // section's in strips at once.
  tet_SlabSplit::Raise const raiseSections = [](std::vector<double>& n, std::vector<std::array<int, 4>>& t, int fixed) {
    tet_SlabSplit::RaiseInStrips(n, t, fixed, [](std::vector<double>& sn, std::vector<std::array<int, 4>>& st, int sf) {
      Raise(sn, st, sf, {}, true, true);
      RaiseToLocalBound(sn, st, sf);
    });
  };
  if (inSlabs) {
    // A block's fill: cut again while it may be into at most `blocks`, its
    // parts filled so at once (on their share of its threads), else whole
    // by the slab fill, as where a part's fill fails (its neighbours' are
    // then dropped). The blocks it ended in, 0 where it failed. It depends
    // on the block's boundary alone, never on the threads. Its triangles
    // from `own` on are sections.
    using Block = std::function<int(int, int, std::vector<double> const&, std::vector<std::array<int, 3>> const&,
                                    std::size_t, std::vector<double>&, std::vector<std::array<int, 4>>&, std::string&)>;
    Block block;
    // The parts' fills joined; the blocks they ended in, 0 where one failed.
    auto join = [&](tet_SlabSplit const& parts, int blocks, int threads, std::vector<double>& n,
                    std::vector<std::array<int, 4>>& e, std::string& l) {
      int const k = parts.Slabs();
      std::atomic<int> made{0};
      bool const joined = parts.Join(
          [&](std::vector<double> const& px, std::vector<std::array<int, 3>> const& pt, std::vector<double>& pn,
              std::vector<std::array<int, 4>>& pe, std::string& pl) {
            // Join hands each fill its slab's triangles themselves.
            std::size_t own = pt.size();
            for (int s = 0; s < k; ++s)
              if (&pt == &parts.SlabTriangles(s)) own = parts.SlabOwnTriangles(s);
            int const filled = block(blocks / k, std::max(1, threads / k), px, pt, own, pn, pe, pl);
            made += filled;
            return filled > 0;
          },
          n, e, l, std::min(k, threads));
      return joined ? made.load() : 0;
    };
    block = [&](int blocks, int threads, std::vector<double> const& x, std::vector<std::array<int, 3>> const& t,
                std::size_t own, std::vector<double>& n, std::vector<std::array<int, 4>>& e, std::string& l) {
      if (blocks >= 2) {
        std::unique_ptr<tet_SlabSplit> const parts = cut(x, t, kHalvesFrom, kBlockSteep, kBlockAcross, own);
        if (parts->Slabs() >= 2 && parts->Slabs() <= blocks) {
          std::string said;
          if (int const made = join(*parts, blocks, threads, n, e, said)) {
            if (optimize) {
              OrientPositively(n, e);
              parts->RaiseSections(n, e, raiseSections);
            }
            l += said;
            return made;
          }
          l += said + "the block's parts failed: it fills whole\n";
        }
      }
      n.clear();
      e.clear();
      if (!GenerateSlab(x, t, optimize, n, e, l)) return 0;
      if (optimize) RaiseToLocalBound(n, e, int(x.size() / 3));
      return 1;
    };
    int const blocks = split->Slabs() > 1 ? join(*split, kMostBlocks, utl_Threads(), nodes_, tets_, log_) : 0;
    made = blocks > 0;
    log_ += split->Slabs() > 1 ? "the cell filled in " + std::to_string(made ? blocks : split->Slabs()) + " slabs" +
                                     (made ? "\n" : ": failed\n")
                               : "the cell fills whole: " + split->Why() + "\n";
    reason_.clear();
    if (!made) {
      nodes_.clear();
      tets_.clear();
      split.reset();
    }
  }
  raisedAsKept_ = false;
  if (!made) made = Generate(xyz, oriented, optimize, nodes_, tets_, log_);
  mesherSeconds_ = cutting + seconds(start);
  if (!made) {
    if (reason_.empty()) reason_ = Errors(log_);
    Fail(xyz);
    if (!failedTris_.empty())
      reason_ += "; " + std::to_string(failedTris_.size()) + " boundary triangles cut others or lie on faulty sides";
    return false;
  }
  start = Clock::now();
  utl_TraceSpan finishing("tet kept fill");
  for (auto& t : tets_)
    for (int n : t)
      if (n < 0 || std::size_t(n) * 3 >= nodes_.size()) {
        Fail(xyz);
        return false;
      }
  // The worst tetrahedra's inner nodes move where that raises the least
  // shape; the boundary's never do.
  utl_TraceSpan raising("tet raise");
  if (optimize && split) {
    // Each half's fill is raised already but for its section's nodes.
    OrientPositively(nodes_, tets_);
    split->RaiseSections(nodes_, tets_, raiseSections);
  } else if (optimize && !raisedAsKept_) {
    Raise(nodes_, tets_, count, Inside(), true, true);
  } else if (!optimize) {
    OrientPositively(nodes_, tets_);
  }
  raising.End();
  utl_TraceSpan mapping("tet face map");
  bool mapped = MapBoundary(xyz);
  mapping.End();
  conversionSeconds_ = orienting + seconds(start);
  if (!mapped) {
    Fail(xyz);
    reason_ = "the mesher's tetrahedra do not keep the boundary";
    return false;
  }
  return true;
}

std::string tet_Mesher::Errors(std::string const& log) {
  static char const* const kSay[] = {"Error", "the mesher", "the volume came out", "Netgen volume", "Netgen failed",
                                     "cannot"};
  std::string out;
  std::size_t at = 0;
  while (at < log.size() && out.size() < 300) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    at = end + 1;
    for (char const* say : kSay)
      if (line.find(say) != std::string::npos) {
        out += (out.empty() ? "" : "; ") + line;
        break;
      }
  }
  if (out.size() > 300) out = out.substr(0, 297) + "...";
  return out.empty() ? std::string("no reason given") : out;
}

namespace {

// A fill's nodes begin with the boundary's, unmoved beyond rounding of the
// box, and it has tetrahedra.
bool BoundaryNodesKept(std::vector<double> const& xyz, std::vector<double> const& nodes,
                       std::vector<std::array<int, 4>> const& tets) {
  if (nodes.size() < xyz.size() || tets.empty()) return false;
  double scale = 0.0;
  for (double v : xyz) scale = std::max(scale, std::fabs(v));
  for (std::size_t i = 0; i < xyz.size(); ++i)
    if (std::fabs(nodes[i] - xyz[i]) > 1e-9 * (1.0 + scale)) return false;
  return true;
}

// For each boundary triangle, the first tetrahedron with a face on it and
// that face's number (1 to 4), -1 and 0 where none; false when a node
// index is out of range, a boundary node moved (beyond rounding of the
// box) or a triangle has no face.
bool FaceMap(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
             std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets, std::vector<int>& mapTet,
             std::vector<signed char>& mapFace) {
  mapTet.assign(triangles.size(), -1);
  mapFace.assign(triangles.size(), 0);
  if (!BoundaryNodesKept(xyz, nodes, tets)) return false;
  int const boundaryNodes = int(xyz.size() / 3), count = int(nodes.size() / 3);
  // The triangles by their least node: `from` gives where each node's
  // begin, each held as its other two nodes (the middle one in the high
  // word) beside its number, sorted, so that the first of equal ones is
  // found first. A hash table of them took most of the map's time on one
  // thread. A triangle off the boundary's nodes is a face of none.
  struct Entry {
    unsigned long long rest;
    int triangle;
    bool operator<(Entry const& o) const { return rest < o.rest || (rest == o.rest && triangle < o.triangle); }
  };
  auto onBoundary = [&](std::array<int, 3> const& t) {
    return std::min({t[0], t[1], t[2]}) >= 0 && std::max({t[0], t[1], t[2]}) < boundaryNodes;
  };
  std::vector<std::size_t> from(std::size_t(boundaryNodes) + 1, 0);
  for (auto const& t : triangles)
    if (onBoundary(t)) ++from[std::size_t(std::min({t[0], t[1], t[2]})) + 1];
  for (std::size_t n = 0; n < std::size_t(boundaryNodes); ++n) from[n + 1] += from[n];
  std::vector<Entry> index(from.back());
  {
    std::vector<std::size_t> next(from.begin(), from.end() - 1);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      auto const& t = triangles[i];
      if (!onBoundary(t)) continue;
      TripleKey const key = KeyOf(t[0], t[1], t[2]);
      index[next[std::size_t(key.hi >> 32)]++] = {(key.hi << 32) | key.lo, int(i)};
    }
  }
  for (std::size_t n = 0; n < std::size_t(boundaryNodes); ++n)
    std::sort(index.begin() + std::ptrdiff_t(from[n]), index.begin() + std::ptrdiff_t(from[n + 1]));
  // The triangle of a face on the boundary's nodes, -1 where none.
  auto triangleOf = [&](int a, int b, int c) {
    TripleKey const key = KeyOf(a, b, c);
    std::size_t const least = std::size_t(key.hi >> 32);
    unsigned long long const rest = (key.hi << 32) | key.lo;
    auto const end = index.begin() + std::ptrdiff_t(from[least + 1]);
    auto const at = std::lower_bound(index.begin() + std::ptrdiff_t(from[least]), end, Entry{rest, -1});
    return at != end && at->rest == rest ? at->triangle : -1;
  };
  // The tetrahedra are searched in runs at once, each run listing its
  // faces on the boundary in order; each triangle then takes the first
  // tetrahedron found, as one pass in order would.
  struct Hit {
    int triangle, tet;
    signed char face;
  };
  int const threads = utl_ThreadsFor(tets.size());
  int const runs = int(std::min<std::size_t>(tets.size(), std::size_t(threads > 1 ? 2 * threads : 1)));
  std::vector<std::vector<Hit>> hits(static_cast<std::size_t>(runs));
  std::vector<char> fits(static_cast<std::size_t>(runs), 1);
  utl_ParallelFor(runs, threads, [&](int r) {
    for (std::size_t e = tets.size() * std::size_t(r) / std::size_t(runs),
                     end = tets.size() * std::size_t(r + 1) / std::size_t(runs);
         e < end; ++e) {
      auto const& t = tets[e];
      for (int n : t)
        if (n < 0 || n >= count) {
          fits[std::size_t(r)] = 0;
          return;
        }
      for (int f = 0; f < 4; ++f) {
        int a = t[std::size_t(tet_Mesher::kFaceNodes[f][0])], b = t[std::size_t(tet_Mesher::kFaceNodes[f][1])],
            c = t[std::size_t(tet_Mesher::kFaceNodes[f][2])];
        if (a >= boundaryNodes || b >= boundaryNodes || c >= boundaryNodes) continue;
        int const triangle = triangleOf(a, b, c);
        if (triangle >= 0) hits[std::size_t(r)].push_back({triangle, int(e), static_cast<signed char>(f + 1)});
      }
    }
  });
  if (std::find(fits.begin(), fits.end(), 0) != fits.end()) return false;
  for (auto const& run : hits)
    for (Hit const& h : run) {
      if (mapTet[std::size_t(h.triangle)] >= 0) continue;
      mapTet[std::size_t(h.triangle)] = h.tet;
      mapFace[std::size_t(h.triangle)] = h.face;
    }
  for (int t : mapTet)
    if (t < 0) return false;
  return true;
}

}  // namespace

namespace {

// Every face of the tetrahedra by its least node: `from` (one more entry
// than nodes) gives where each node's faces begin, each face held as its
// other two nodes (the middle one in the high word), sorted within the
// node's few. A whole sort of the four faces a tetrahedron took most of
// the check's time on a cube of 10^6 tetrahedra.
std::vector<unsigned long long> SortedFaces(std::vector<std::array<int, 4>> const& tets, int count,
                                            std::vector<std::size_t>& from) {
  from.assign(std::size_t(count) + 1, 0);
  for (auto const& t : tets)
    for (auto const& f : tet_Mesher::kFaceNodes)
      ++from[std::size_t(std::min({t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]})) + 1];
  for (std::size_t n = 0; n < std::size_t(count); ++n) from[n + 1] += from[n];
  std::vector<unsigned long long> faces(tets.size() * 4);
  std::vector<std::size_t> next(from.begin(), from.end() - 1);
  for (auto const& t : tets)
    for (auto const& f : tet_Mesher::kFaceNodes) {
      TripleKey const key = KeyOf(t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]);
      faces[next[std::size_t(key.hi >> 32)]++] = (key.hi << 32) | key.lo;
    }
  for (std::size_t n = 0; n < std::size_t(count); ++n)
    std::sort(faces.begin() + std::ptrdiff_t(from[n]), faces.begin() + std::ptrdiff_t(from[n + 1]));
  return faces;
}

}  // namespace

bool tet_Mesher::Keeps(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                       std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets) const {
  // The boundary's nodes first and unmoved, every node index in range.
  if (!BoundaryNodesKept(xyz, nodes, tets)) return false;
  int const count = int(nodes.size() / 3);
  for (auto const& t : tets)
    for (int n : t)
      if (n < 0 || n >= count) return false;
  // The tetrahedra conform and fill the boundary exactly: each boundary
  // triangle is a face of one tetrahedron, each triangle inside and every
  // other face of two. The faces sorted, equal ones side by side (a hash
  // table of them took a third of the caller's processor time on a cube
  // of 340 k tetrahedra).
  std::vector<std::size_t> from;
  std::vector<unsigned long long> const faces = SortedFaces(tets, count, from);
  // No face of more than two; how many are held once.
  std::size_t once = 0;
  for (std::size_t n = 0; n < std::size_t(count); ++n)
    for (std::size_t i = from[n], end = from[n + 1]; i < end;) {
      std::size_t j = i + 1;
      while (j < end && faces[j] == faces[i]) ++j;
      if (j - i > 2) return false;
      once += j - i == 1;
      i = j;
    }
  // How many times the triangle is a face.
  auto held = [&](std::array<int, 3> const& t) {
    if (std::min({t[0], t[1], t[2]}) < 0 || std::max({t[0], t[1], t[2]}) >= count) return 0;
    TripleKey const key = KeyOf(t[0], t[1], t[2]);
    std::size_t const least = std::size_t(key.hi >> 32);
    unsigned long long const rest = (key.hi << 32) | key.lo;
    auto const begin = faces.begin() + std::ptrdiff_t(from[least]), end = faces.begin() + std::ptrdiff_t(from[least + 1]);
    auto const at = std::lower_bound(begin, end, rest);
    return at == end || *at != rest ? 0 : at + 1 != end && at[1] == rest ? 2 : 1;
  };
  // Each boundary triangle a face held once (no two are the same: the
  // boundary check refuses such a boundary), so that the faces held once
  // are the boundary's alone, and each triangle inside a face (of two).
  for (auto const& t : triangles)
    if (held(t) != 1) return false;
  for (auto const& t : inside_)
    if (held(t) != 2) return false;
  return once == triangles.size();
}

double tet_Mesher::LeastShape(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets, double bar,
                              std::size_t* below) {
  double least = tets.empty() ? 0.0 : 1.0;
  std::size_t under = 0;
  // Either turn: a mesher's own tetrahedra may turn the other way. Those
  // clearly above the least so far and the bar are not measured exactly.
  for (auto const& t : tets) {
    if (tet_ShapeRaiser::Beyond(&nodes[std::size_t(t[0]) * 3], &nodes[std::size_t(t[1]) * 3],
                                &nodes[std::size_t(t[2]) * 3], &nodes[std::size_t(t[3]) * 3],
                                std::max(least, bar) * (1.0 + 1e-6)))
      continue;
    double const shape = std::fabs(tet_ShapeRaiser::Shape(&nodes[std::size_t(t[0]) * 3], &nodes[std::size_t(t[1]) * 3],
                                                          &nodes[std::size_t(t[2]) * 3], &nodes[std::size_t(t[3]) * 3]));
    least = std::min(least, shape);
    under += shape < bar;
  }
  if (below) *below = under;
  return least;
}

double tet_Mesher::TimeLimit(std::size_t triangles) { return 120.0 + 0.002 * double(triangles); }

bool tet_Mesher::MapBoundary(std::vector<double> const& xyz) {
  if (!FaceMap(xyz, triangles_, nodes_, tets_, mapTet_, mapFace_)) return false;
  // The boundary nodes take their exact places back.
  std::copy(xyz.begin(), xyz.end(), nodes_.begin());
  return true;
}

void tet_Mesher::Fail(std::vector<double> const& xyz) { Fail(tet_CheckBoundary(xyz, triangles_, insideMarks_)); }

void tet_Mesher::Fail(tet_BoundaryFaults faults) {
  nodes_.clear();
  tets_.clear();
  mapTet_.clear();
  mapFace_.clear();
  failedTris_ = std::move(faults.triangles);
  failedNodes_ = std::move(faults.nodes);
  failedCrossings_ = std::move(faults.crossings);
}

bool tet_Mesher::GetNodeCoords(float* x, float* y, float* z) const {
  if (nodes_.empty() || !x || !y || !z) return false;
  for (std::size_t n = 0; n < nodes_.size() / 3; ++n) {
    x[n] = float(nodes_[n * 3]);
    y[n] = float(nodes_[n * 3 + 1]);
    z[n] = float(nodes_[n * 3 + 2]);
  }
  return true;
}

bool tet_Mesher::GetTetNodes(int** nodes) const {
  if (tets_.empty() || !nodes) return false;
  for (std::size_t e = 0; e < tets_.size(); ++e) {
    if (!nodes[e]) return false;
    for (int k = 0; k < 4; ++k) nodes[e][k] = tets_[e][std::size_t(k)];
  }
  return true;
}

bool tet_Mesher::GetBoundaryFaceMap(int count, int* tet, signed char* face) const {
  if (!tet || !face || count != int(mapTet_.size()) || mapTet_.empty()) return false;
  bool all = true;
  for (int i = 0; i < count; ++i) {
    tet[i] = mapTet_[std::size_t(i)];
    face[i] = mapFace_[std::size_t(i)];
    all = all && tet[i] >= 0;
  }
  return all;
}
