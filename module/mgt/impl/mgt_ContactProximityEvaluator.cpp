#include "mgt_ContactProximityEvaluator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "bmg_FaceNormal.h"
#include "cmdC_WIP.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "shp_Topology.h"
#include "uti_InterruptedException.h"
#include "utl_Threads.h"

namespace {
constexpr char const* kSource = "module/mgt/impl/mgt_ContactProximityEvaluator";
constexpr int kPollEvery = 10000;

// Counts the faces walked between two polls of the user interruption: a
// poll falls on the face after every kPollEvery faces. The contact search
// counts the polled face as the first of the next run; the gap search
// restarts at zero, so it polls at every (kPollEvery + 1)-th face.
class FacePoll {
public:
  explicit FacePoll(bool polledFaceCounts) : restart_(polledFaceCounts ? 1 : 0) {}
  bool Due() {
    if (++count_ <= kPollEvery) return false;
    count_ = restart_;
    return true;
  }

private:
  int const restart_;
  int count_ = 0;
};
constexpr double kNoPair = 1000000.0;

bool EnvOn(char const* name) {
  char const* v = std::getenv(name);
  return v && std::strcmp(v, "ON") == 0;
}

// The simulated failures of the preparations.
void SimulatedFailures(int line) {
  if (EnvOn("ZENTRO_OUTOFMEMORY_TESTING")) nex_OutOfMemoryException(0).Throw(kSource, line);
  if (EnvOn("ZENTRO_BADALLOC_TESTING")) throw std::bad_alloc();
}

gsl_Point Point(double const* p) { return gsl_Point(p[0], p[1], p[2]); }

// The box of the box's eight corners placed by the matrix.
gsl_BBox Placed(gsl_BBox const& box, gsl_Matrix const& m) {
  if (box.IsEmpty()) return box;
  gsl_BBox out;
  gsl_Point const& l = box.Low();
  gsl_Point const& h = box.High();
  for (int c = 0; c < 8; ++c)
    out.Add(m.Apply(gsl_Point(c & 1 ? h.x() : l.x(), c & 2 ? h.y() : l.y(), c & 4 ? h.z() : l.z())));
  return out;
}

// The box of the nodes of the face set, from the mesh's node data.
gsl_BBox NodeBox(bme_FEMFaceList const& faces) {
  gsl_BBox box;
  std::unique_ptr<bme_FEMNodeList> nodes(faces.MakeNodeList());
  bme_NodeData const& nd = faces.Mesh()->ConstGetNodeData();
  bme_FEMNodeListTrav trav(*nodes);
  unsigned n = 0;
  for (bool more = trav.First(n); more; more = trav.Next(n)) box.Add(Point(nd.Coords(int(n))));
  return box;
}

std::vector<unsigned> NodesOf(bme_FEMFaceList const& faces) {
  std::vector<unsigned> out;
  std::unique_ptr<bme_FEMNodeList> nodes(faces.MakeNodeList());
  bme_FEMNodeListTrav trav(*nodes);
  unsigned n = 0;
  for (bool more = trav.First(n); more; more = trav.Next(n)) out.push_back(n);
  return out;
}

// An element of the plane (plane stress, plane strain, axisymmetric): two-
// dimensional and no shell, whose mesh lies in z = 0.
bool Planar(shp_Topology const& t) { return t.Dimension() == 2 && t.Family() != shp_Shell; }

// The triangle's segment distance writes the closest points of its
// nearest side, and an end's foot only when that end stops the search
// early: when an end above the inside gave the distance, the points are
// moved to that end and its foot, so that they lie the distance apart.
void FollowNearestEnd(bme_NodeData const& nodes, mgt_Triangle const& t, gsl_Point const& p1, gsl_Point const& p2,
                      double z, gsl_Point& x, gsl_Point& y) {
  double const tol = 1e-12 * std::max(1.0, z);
  if (std::fabs(x.Distance(y) - z) <= tol || !t.IsValid()) return;
  for (gsl_Point const* end : {&p1, &p2}) {
    double const d = t.GetSignedDistance(nodes, *end);
    if (std::fabs(std::fabs(d) - z) > tol) continue;
    gsl_Point foot = *end;
    if (std::fabs(d) > 1e-14) t.ProjectOnPlane(*end, foot, d);
    if (!t.ContainsProjection(nodes, foot)) continue;
    x = *end;
    y = foot;
    return;
  }
}

// The triangles already taken by the running collection: one scratch set
// for the process, cleared at the start of each collection.
omi_BlkBitVect& CandidateMarks() {
  static omi_BlkBitVect marks;
  return marks;
}

// n bins per axis from the face count, clamped.
unsigned BinCount(double faces, double scale, unsigned low) {
  double n = std::trunc(std::pow(double(int64_t(faces) / 20), 0.33));
  if (scale > 1.0) n = std::trunc(n * scale);
  return unsigned(std::clamp(n, double(low), 128.0));
}
}  // namespace

// ---------------------------------------------------------------- construction

mgt_ContactProximityEvaluator::mgt_ContactProximityEvaluator(bme_Mesh const* mesh, unsigned id, double searchDistance,
                                                             bool checkNormals, double maxAngle) {
  cow_List<gsl_Matrix> identity;
  identity.Append(gsl_Matrix());
  Init(&mesh, 1, &id, identity, searchDistance, checkNormals, maxAngle);
  BuildCombinedNodes(false);
}

mgt_ContactProximityEvaluator::mgt_ContactProximityEvaluator(bme_Mesh const* mesh, unsigned id,
                                                             gsl_Matrix const& transform, double searchDistance,
                                                             bool checkNormals, double maxAngle) {
  cow_List<gsl_Matrix> one;
  one.Append(transform);
  Init(&mesh, 1, &id, one, searchDistance, checkNormals, maxAngle);
  BuildCombinedNodes(true);
}

mgt_ContactProximityEvaluator::mgt_ContactProximityEvaluator(bme_Mesh const** meshes, unsigned count,
                                                             unsigned int const* ids, cow_List<gsl_Matrix>& transforms,
                                                             double searchDistance, bool checkNormals,
                                                             double maxAngle) {
  Init(meshes, count, ids, transforms, searchDistance, checkNormals, maxAngle);
  BuildCombinedNodes(true);
}

mgt_ContactProximityEvaluator::mgt_ContactProximityEvaluator(bme_Mesh const** meshes, unsigned int const* ids,
                                                             cow_List<gsl_Matrix>& transforms) {
  Init(meshes, 2, ids, transforms, 0.0, false, 0.0);
  BuildCombinedNodes(true);
}

mgt_ContactProximityEvaluator::~mgt_ContactProximityEvaluator() = default;

void mgt_ContactProximityEvaluator::Init(bme_Mesh const* const* meshes, unsigned count, unsigned int const* ids,
                                         cow_List<gsl_Matrix> const& transforms, double searchDistance,
                                         bool checkNormals, double maxAngle) {
  meshList_.reset(new bme_Mesh const*[count]);
  ids_.reset(new unsigned[count]);
  for (unsigned i = 0; i < count; ++i) {
    meshList_[i] = meshes[i];
    ids_[i] = ids[i];
    transforms_.Append(transforms.ConstGet(int(i)));
  }
  count_ = count;
  searchDistance_ = searchDistance;
  checkNormals_ = checkNormals;
  maxAngle_ = maxAngle;
  meshes_.resize(count);
  pairs_.resize(count);
  offsets_.assign(count, 0);
}

void mgt_ContactProximityEvaluator::BuildCombinedNodes(bool force) {
  if (count_ == 1 && !force) {
    nodes_ = &meshList_[0]->ConstGetNodeData();
    return;
  }
  int total = 0;
  for (unsigned k = 0; k < count_; ++k) total += meshList_[k]->ConstGetNodeData().NumNodes();
  combined_ = std::make_unique<bme_NodeData>();
  combined_->Reserve(total);
  for (unsigned k = 0; k < count_; ++k) {
    offsets_[k] = unsigned(combined_->NumNodes());
    bme_NodeData const& own = meshList_[k]->ConstGetNodeData();
    gsl_Matrix const& m = Transform(k);
    bool const identity = m.IsIdentity();
    for (int n = 0; n < own.NumNodes(); ++n) {
      gsl_Point p = Point(own.Coords(n));
      if (!identity) p = m.Apply(p);
      combined_->Append(p.x(), p.y(), p.z());
    }
  }
  nodes_ = combined_.get();
}

// ---------------------------------------------------------------- preparation

void mgt_ContactProximityEvaluator::StartPreparation() {
  cmdC_GetWIP()->Milestone(atr_String("Sorting nodes..."));
}

void mgt_ContactProximityEvaluator::PollInterruption() {
  if (!cmdC_GetWIP()->Interrupted()) return;
  interrupted_ = true;
  NEX_THROW(uti_InterruptedException(2));
}

bool mgt_ContactProximityEvaluator::SetEdgesAtProximity(WorkingSets& sets, bool solids, bool shells,
                                                       bool keepShellsOnElements, bme_FEMFaceList const** restriction) {
  StartPreparation();
  SimulatedFailures(__LINE__);
  interrupted_ = false;
  if (count_ == 0) return true;
  BuildSearchFaces(sets, solids, shells, keepShellsOnElements, restriction);
  bme_FEMFaceList** const faceSets = sets.Faces();
  bool any = false;
  for (unsigned k = 0; k < count_; ++k) any = any || !faceSets[k]->IsEmpty();
  if (!any) return true;
  SizeBinsForMeshes(faceSets, false);
  BuildFaceTriangles(faceSets);
  BinFaceTriangles(faceSets);
  return false;
}

bool mgt_ContactProximityEvaluator::SetEdgesAtProximity(bme_FEMFaceList const& other) {
  StartPreparation();
  SimulatedFailures(__LINE__);
  interrupted_ = false;
  // The working sets go on every path.
  WorkingSets sets(count_);
  BuildSearchFaces(sets, true, true, false, nullptr);
  bme_FEMFaceList** const faceSets = sets.Faces();
  if (count_ == 0 || faceSets[0]->IsEmpty()) return true;
  SizeBinsForFaceSet(*faceSets[0], other);
  BuildFaceTriangles(faceSets);
  BinFaceTriangles(faceSets);
  return true;
}

mgt_ContactProximityEvaluator::WorkingSets::WorkingSets(unsigned n) {
  faceOwners_.reserve(n);
  edgeOwners_.reserve(n);
  faces_.reserve(n);
  edges_.reserve(n);
}

mgt_ContactProximityEvaluator::WorkingSets::~WorkingSets() = default;

void mgt_ContactProximityEvaluator::WorkingSets::Add(std::unique_ptr<bme_FEMFaceList> faces,
                                                     std::unique_ptr<bme_FEMEdgeList> edges) {
  faces_.push_back(faces.get());
  edges_.push_back(edges.get());
  faceOwners_.push_back(std::move(faces));
  edgeOwners_.push_back(std::move(edges));
}

void mgt_ContactProximityEvaluator::BuildSearchFaces(WorkingSets& sets, bool solids, bool shells,
                                                     bool keepShellsOnElements, bme_FEMFaceList const** restriction) {
  for (unsigned k = 0; k < count_; ++k) {
    bme_Mesh const* mesh = meshList_[k];
    auto madeFaces = std::make_unique<bme_FEMFaceList>(mesh);
    auto madeEdges = std::make_unique<bme_FEMEdgeList>(mesh);
    bme_FEMFaceList& faces = *madeFaces;
    bme_FEMEdgeList& edges = *madeEdges;
    sets.Add(std::move(madeFaces), std::move(madeEdges));
    if (solids) {
      bme_FEMElemList solid(mesh);
      solid.SetAll();
      solid.FilterByDimension(bme_ElemDimensions::Solids());
      faces.SetFromElemList(solid);
      faces.SetFree();
      edges.SetFromFaceList(faces);
      edges.SetUnique();
    }
    if (shells) {
      bme_FEMElemList shell(mesh);
      shell.SetAll();
      shell.FilterByDimension(bme_ElemDimensions::Shells());
      bme_FEMFaceList contribution(mesh);
      if (!keepShellsOnElements && !shell.IsEmpty()) {
        bme_ElementData const& el = mesh->ConstGetElementData();
        bme_FEMConnect const& connect = mesh->GetInverseConnectivity();
        bme_FEMElemList lying(mesh);
        std::vector<int> candidates, next;
        bme_FEMElemListTrav trav(shell);
        unsigned e = 0;
        for (bool more = trav.First(e); more; more = trav.Next(e)) {
          int const nn = el.GetClass(int(e))->NumNodesPerElement();
          int const* conn = el.Connectivity(int(e));
          connect.GetNodeElems(conn[nn - 1], candidates);
          candidates.erase(std::remove(candidates.begin(), candidates.end(), int(e)), candidates.end());
          for (int i = nn - 2; i >= 0 && !candidates.empty(); --i) {
            connect.GetNodeElems(conn[i], next);
            std::vector<int> kept;
            std::set_intersection(candidates.begin(), candidates.end(), next.begin(), next.end(),
                                  std::back_inserter(kept));
            candidates.swap(kept);
          }
          if (!candidates.empty()) lying.AddElem(e);
        }
        shell.Subtract(lying);
        if (!lying.IsEmpty()) {
          bme_FEMFaceList own(mesh);
          own.SetFromElemList(lying);
          bme_FEMFaceList coincident(own);
          coincident.SetNonUnique();
          coincident.Subtract(own);
          bme_FEMFaceListTrav ft(coincident);
          ElementFaceEdge f;
          for (bool more = ft.First(f); more; more = ft.Next(f)) {
            bool const shellFace = el.Topology(int(f.Element())).Dimension() == 2;
            if (shellFace || solids) contribution.AddFace(f);
          }
        }
      }
      bme_FEMFaceList remaining(mesh);
      remaining.SetFromElemList(shell);
      contribution |= remaining;
      faces |= contribution;
      bme_FEMEdgeList more(mesh);
      more.SetFromFaceList(contribution);
      more.SetUnique();
      edges |= more;
    }
    if (restriction) {
      bme_FEMFaceList const* keep = restriction[k];
      if (!keep || keep->IsEmpty()) {
        faces.Clear();
      } else {
        faces &= *keep;
      }
      edges.SetFromFaceList(faces);
      edges.SetUnique();
    }
  }
}

void mgt_ContactProximityEvaluator::MakeBins(unsigned n, gsl_BBox const& box) {
  bins_.reset();
  bins_ = std::make_unique<mgt_ProximityBinSort>(n, box.Low().x(), box.High().x(), box.Low().y(), box.High().y(),
                                                 box.Low().z(), box.High().z());
  binsPerAxis_ = n;
  binBox_ = box;
}

void mgt_ContactProximityEvaluator::SizeBinsForMeshes(bme_FEMFaceList* const* faceSets, bool sample) {
  double faces = 0;
  for (unsigned k = 0; k < count_; ++k) faces += double(faceSets[k]->Count());
  unsigned const n = BinCount(faces, 0.0, 10);
  gsl_BBox box;
  for (unsigned k = 0; k < count_; ++k) {
    gsl_BBox own = NodeBox(*faceSets[k]);
    if (count_ >= 2 && !Transform(k).IsIdentity()) own = Placed(own, Transform(k));
    box.Add(own);
  }
  if (sample && count_ == 2 && searchDistance_ == 0.0) {
    std::vector<unsigned> const a = NodesOf(*faceSets[0]), b = NodesOf(*faceSets[1]);
    std::size_t const m = std::min<std::size_t>(std::min(a.size(), b.size()), 100);
    // A private generator, so that the draws stay inside the node sets
    // and leave the run-time library's sequence alone.
    std::mt19937 draw(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto pick = [&](std::vector<unsigned> const& set, std::size_t j) {
      if (m == set.size()) return set[j];
      return set[std::uniform_int_distribution<std::size_t>(0, set.size() - 1)(draw)];
    };
    bme_NodeData const& na = meshList_[0]->ConstGetNodeData();
    bme_NodeData const& nb = meshList_[1]->ConstGetNodeData();
    double best = kNoPair;
    for (std::size_t j = 0; j < m; ++j) {
      gsl_Point const p = Transform(0).Apply(Point(na.Coords(int(pick(a, j)))));
      for (std::size_t i = 0; i < m; ++i) {
        gsl_Point const q = Transform(1).Apply(Point(nb.Coords(int(pick(b, i)))));
        best = std::min(best, (p - q).Length());
      }
    }
    searchDistance_ = std::max(1.1 * best, 0.01);
  }
  MakeBins(n, box);
}

void mgt_ContactProximityEvaluator::SizeBinsForFaceSet(bme_FEMFaceList const& own, bme_FEMFaceList const& other) {
  bme_BBox const& ma = meshList_[0]->GetBoundingBox();
  bme_BBox const& mb = other.Mesh()->GetBoundingBox();
  gsl_BBox a, b;
  if (!ma.IsEmpty()) a = gsl_BBox(Point(ma.min), Point(ma.max));
  if (!mb.IsEmpty()) b = gsl_BBox(Point(mb.min), Point(mb.max));
  if (!Transform(0).IsIdentity()) a = Placed(a, Transform(0));
  gsl_BBox box = a;
  box.Add(b);
  double const sa = a.IsEmpty() ? 0.0 : a.Size(), sb = b.IsEmpty() ? 0.0 : b.Size();
  MakeBins(BinCount(double(own.Count()), sa > 0.0 ? sb / sa : 0.0, 19), box);
}

// The faces are walked once in traversal order (counting, polling); their
// triangles are then computed on the library's threads, each face's at the
// place the walk gave it.
void mgt_ContactProximityEvaluator::BuildFaceTriangles(bme_FEMFaceList const* const* faceSets) {
  if (trianglesBuilt_) return;
  for (unsigned k = 0; k < count_; ++k) {
    bme_FEMFaceList const& faces = *faceSets[k];
    bme_ElementData const& el = meshList_[k]->ConstGetElementData();
    MeshTriangles& mt = meshes_[k];
    std::vector<ElementFaceEdge> walked;
    std::size_t nTriangles = 0;
    {
      FacePoll poll(!gapPolling_);
      bme_FEMFaceListTrav trav(faces);
      ElementFaceEdge f;
      for (bool more = trav.First(f); more; more = trav.Next(f)) {
        if (poll.Due()) PollInterruption();
        walked.push_back(f);
      }
    }
    std::size_t const nFaces = walked.size();
    int const runs = utl_ThreadsFor(nFaces);
    try {
      mt.triangles = mgt_TriangleArray();
      mt.trianglesOfFace.assign(nFaces, 0);
      mt.firstTriangle.assign(nFaces, 0);
      for (std::size_t i = 0; i < nFaces; ++i) {
        int const nodes = el.Topology(int(walked[i].Element())).NumFaceNodes(int(walked[i].Face()));
        if (nodes != 3 && nodes != 4) continue;
        mt.trianglesOfFace[i] = nodes == 3 ? 1 : 2;
        mt.firstTriangle[i] = int(nTriangles);
        nTriangles += std::size_t(mt.trianglesOfFace[i]);
      }
      // Made where they are filled, each a copy of one blank triangle: a
      // fresh point draws an identifier from the shared counter, a copied
      // one does not.
      mt.triangles = mgt_TriangleArray::Unmade(nTriangles);
      mt.faceOfTriangle.resize(nTriangles);
    } catch (std::bad_alloc const&) {
      NEX_THROW(nex_TextException("Failed to allocate memory"));
    }
    unsigned const offset = NodeOffset(k);
    bme_NodeData const& store = *nodes_;
    mgt_Triangle const blank;
    auto const fill = [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        int const count = mt.trianglesOfFace[i];
        if (count == 0) continue;
        ElementFaceEdge const f = walked[i];
        int const e = int(f.Element());
        shp_Topology const& t = el.Topology(e);
        unsigned char const* local = t.FaceNodes(int(f.Face()));
        int const* conn = el.Connectivity(e);
        unsigned v[4];
        for (int c = 0; c < count + 2; ++c) v[c] = offset + unsigned(conn[local[c]]);
        std::size_t const at = std::size_t(mt.firstTriangle[i]);
        mgt_Triangle& first = mt.triangles.Make(at, blank);
        // The whole packed word (the element setter keeps the element bits only).
        first.SetElementWord(f.Word());
        first.Set(store, v[0], v[1], v[2]);
        mt.faceOfTriangle[at] = int(i);
        if (count == 1) continue;
        mgt_Triangle& second = mt.triangles.Make(at + 1, blank);
        second.SetElementWord(f.Word());
        if (first.IsValid()) {
          second.Set(store, v[2], v[3], v[0]);
        } else {
          first.Set(store, v[0], v[1], v[3]);
          second.Set(store, v[1], v[2], v[3]);
        }
        mt.faceOfTriangle[at + 1] = int(i);
      }
    };
    if (runs == 1) {
      fill(0, nFaces);
    } else {
      utl_ParallelFor(runs, runs, [&](int r) {
        fill(nFaces * std::size_t(r) / std::size_t(runs), nFaces * std::size_t(r + 1) / std::size_t(runs));
      });
    }
    mt.triangles.Made();
  }
  trianglesBuilt_ = true;
}

void mgt_ContactProximityEvaluator::BinFaceTriangles(bme_FEMFaceList const* const* faceSets) {
  for (unsigned k = 0; k < count_; ++k) {
    if (faceSets[k]->IsEmpty()) continue;
    MeshTriangles const& mt = meshes_[k];
    std::size_t const nFaces = mt.trianglesOfFace.size();
    FacePoll poll(!gapPolling_);
    for (std::size_t face = 0; face < nFaces; ++face) {
      if (poll.Due()) PollInterruption();
      int const first = mt.firstTriangle[face];
      for (int i = 0; i < mt.trianglesOfFace[face]; ++i)
        bins_->AddTriangle(mt.triangles[std::size_t(first + i)], first + i, int(k));
    }
  }
}

// ---------------------------------------------------------------- point and segment queries

void mgt_ContactProximityEvaluator::CollectTrianglesInBox(gsl_Point const& corner1, gsl_Point const& corner2,
                                                          int mesh, omu_Varray<int>& candidates,
                                                          std::size_t limit) const {
  Transform(unsigned(mesh));
  if (!bins_ || limit == 0) return;
  std::size_t added = 0;
  unsigned i1, j1, k1, i2, j2, k2;
  bins_->GetBinIndices(corner1.x(), corner1.y(), corner1.z(), i1, j1, k1);
  bins_->GetBinIndices(corner2.x(), corner2.y(), corner2.z(), i2, j2, k2);
  gsl_Point const low(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                      std::min(corner1.z(), corner2.z()));
  gsl_Point const high(std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y()),
                       std::max(corner1.z(), corner2.z()));
  double const lowAt[3] = {low.x(), low.y(), low.z()}, highAt[3] = {high.x(), high.y(), high.z()};
  thread_local std::vector<int> near;
  mgt_ProximityBinSort::BoxOf const boxOf = [this](int item, int group, double lowOf[3], double highOf[3]) {
    mgt_Triangle const& t = meshes_[std::size_t(group)].triangles[std::size_t(item)];
    for (int a = 0; a < 3; ++a) {
      lowOf[a] = t.GetBoxMin()[a];
      highOf[a] = t.GetBoxMax()[a];
    }
  };
  omi_BlkBitVect& marks = CandidateMarks();
  marks.Clear();
  mgt_TriangleArray const& triangles = meshes_[std::size_t(mesh)].triangles;
  for (unsigned i = std::min(i1, i2); i <= std::max(i1, i2); ++i)
    for (unsigned j = std::min(j1, j2); j <= std::max(j1, j2); ++j)
      for (unsigned k = std::min(k1, k2); k <= std::max(k1, k2); ++k) {
        mgt_ProximityBin const* bin = bins_->ProximityBinAt(bins_->GetFlatIndex(i, j, k));
        if (!bin) continue;
        // True when the limit is reached.
        auto offer = [&](int e) {
          if (bin->Group(e) != mesh) return false;
          int const t = bin->Item(e);
          if (marks.Test(uint32_t(t)) || !triangles[std::size_t(t)].BoxOverlaps(low, high)) return false;
          marks.SetBit(uint32_t(t));
          candidates.Add(t);
          return ++added == limit;
        };
        // Surface meshes crowd few bins: a finer grid in each crowded one,
        // made when first asked, keeps a query's work near its candidates.
        if (mgt_BinIndex const* index = bins_->CrowdedIndex(bins_->GetFlatIndex(i, j, k), boxOf)) {
          near.clear();
          index->Near(lowAt, highAt, near);
          for (int e : near)
            if (offer(e)) return;
        } else {
          for (int e = 0; e < bin->Count(); ++e)
            if (offer(e)) return;
        }
      }
}

void mgt_ContactProximityEvaluator::CollectTrianglesNearSegment(gsl_Point const& end1, gsl_Point const& end2,
                                                                int mesh, omu_Varray<int>& candidates,
                                                                std::size_t limit) const {
  double const d = searchDistance_;
  gsl_Point const low(std::min(end1.x(), end2.x()) - d, std::min(end1.y(), end2.y()) - d,
                      std::min(end1.z(), end2.z()) - d);
  gsl_Point const high(std::max(end1.x(), end2.x()) + d, std::max(end1.y(), end2.y()) + d,
                       std::max(end1.z(), end2.z()) + d);
  CollectTrianglesInBox(low, high, mesh, candidates, limit);
}

void mgt_ContactProximityEvaluator::CollectForCrossing(gsl_Point const& end1, gsl_Point const& end2, int mesh,
                                                       omu_Varray<int>& candidates) {
  double const saved = searchDistance_;
  searchDistance_ = 0.001;
  try {
    CollectTrianglesNearSegment(end1, end2, mesh, candidates);
  } catch (...) {
    searchDistance_ = saved;
    throw;
  }
  searchDistance_ = saved;
}

bool mgt_ContactProximityEvaluator::EdgeIntersections(gsl_Point const& end1, gsl_Point const& end2,
                                                      omu_Varray<int>& candidates, int mesh) {
  int const first = candidates.Length();
  CollectForCrossing(end1, end2, mesh, candidates);
  mgt_TriangleArray const& triangles = meshes_[std::size_t(mesh)].triangles;
  for (int c = first; c < candidates.Length(); ++c)
    if (triangles[std::size_t(candidates[c])].IsCrossedBySegment(*nodes_, end1, end2, nullptr)) return true;
  return false;
}

bool mgt_ContactProximityEvaluator::EdgeIntersections(gsl_Point const& end1, gsl_Point const& end2, int mesh,
                                                      cls_xo1DArrayList<gsl_Point>& points, bool stopAtFirst,
                                                      omu_Varray<int>* crossedFaces) {
  omu_Varray<int> candidates;
  CollectForCrossing(end1, end2, mesh, candidates);
  mgt_TriangleArray const& triangles = meshes_[std::size_t(mesh)].triangles;
  for (int c = 0; c < candidates.Length(); ++c) {
    mgt_Triangle const& t = triangles[std::size_t(candidates[c])];
    gsl_Point x;
    if (!t.IsCrossedBySegment(*nodes_, end1, end2, &x)) continue;
    bool duplicate = false;
    cow_List<gsl_Point> const& listed = points.Items();
    for (int p = 0; p < listed.Length() && !duplicate; ++p) duplicate = (listed[p] - x).Length() < searchDistance_;
    if (!duplicate) {
      points.Append(x);
      if (crossedFaces) {
        ElementFaceEdge const f(t.GetElementWord());
        crossedFaces->Add(int(f.Element() * 8u + f.Face()));
      }
    }
    if (stopAtFirst) return true;
  }
  return points.Length() > 0;
}

void mgt_ContactProximityEvaluator::GetFaceClosestToPoint(gsl_Point const& point, unsigned mesh,
                                                          ElementFaceEdge& face, gsl_Point& closest, double& distance,
                                                          double radius) const {
  gsl_Matrix const& m = Transform(mesh);
  omu_Varray<int> candidates;
  auto cube = [&](double h) {
    CollectTrianglesInBox(gsl_Point(point.x() - h, point.y() - h, point.z() - h),
                          gsl_Point(point.x() + h, point.y() + h, point.z() + h), int(mesh), candidates);
  };
  if (radius != -1.0) {
    cube(radius);
  } else {
    bme_BBox const& own = meshList_[mesh]->GetBoundingBox();
    gsl_BBox box;
    if (!own.IsEmpty()) box = Placed(gsl_BBox(Point(own.min), Point(own.max)), m);
    box.Add(point);
    double h = std::max(box.Size() / 10000.0, 1e-6);
    // Bounded: once the cube holds the whole grid, no triangle is left.
    while (candidates.IsEmpty() && bins_) {
      h *= 10.0;
      cube(h);
      gsl_BBox const reach(gsl_Point(point.x() - h, point.y() - h, point.z() - h),
                           gsl_Point(point.x() + h, point.y() + h, point.z() + h));
      if (binBox_.IsEmpty() || (reach.Contains(binBox_.Low()) && reach.Contains(binBox_.High()))) break;
    }
  }
  if (candidates.IsEmpty()) {
    distance = -1.0;
    return;
  }
  mgt_TriangleArray const& triangles = meshes_[mesh].triangles;
  double best = kNoPair;
  for (int c = 0; c < candidates.Length(); ++c) {
    mgt_Triangle const& t = triangles[std::size_t(candidates[c])];
    if (!t.IsValid()) continue;
    gsl_Point on;
    double const d = t.GetDistanceToPoint(*nodes_, point, on);
    if (d < best) {
      best = d;
      closest = on;
      face = ElementFaceEdge(t.GetElementWord());
    }
  }
  distance = best;
}

void mgt_ContactProximityEvaluator::GetPointsOfClosestApproach(gsl_Point& onEdgeSide, gsl_Point& onFaceSide,
                                                               unsigned int& edgeSideId,
                                                               unsigned int& faceSideId) const {
  onEdgeSide = closestOnEdge_;
  onFaceSide = closestOnFace_;
  if (closestEdgeMesh_ >= 0) edgeSideId = ids_[closestEdgeMesh_];
  if (closestFaceMesh_ >= 0) faceSideId = ids_[closestFaceMesh_];
}

// ---------------------------------------------------------------- edges at proximity

bool mgt_ContactProximityEvaluator::TestNodeAgainstTriangle(gsl_Point const& point, mgt_Triangle const& triangle,
                                                            double& distance, bool& within, bool& inside) const {
  within = false;
  inside = false;
  if (!triangle.IsValid()) return false;
  distance = triangle.GetSignedDistance(*nodes_, point);
  within = std::fabs(distance) < searchDistance_;
  if (within) {
    gsl_Point foot;
    triangle.ProjectOnPlane(point, foot, distance);
    inside = triangle.ContainsProjection(*nodes_, foot);
  }
  return true;
}

bool mgt_ContactProximityEvaluator::IsElementNode(int node, int const* nodes, int count) {
  return std::find(nodes, nodes + count, node) != nodes + count;
}

void mgt_ContactProximityEvaluator::GetEdgeNodePoint(bme_NodeData const& nodes, int node, gsl_Matrix const& matrix,
                                                     bool transform, gsl_Point& point) {
  point = Point(nodes.Coords(node));
  if (transform) point = matrix.Apply(point);
}

void mgt_ContactProximityEvaluator::EdgeEnds(int mesh, ElementFaceEdge edge, int& n1, int& n2, gsl_Point& p1,
                                             gsl_Point& p2) const {
  bme_Mesh const& m = *meshList_[std::size_t(mesh)];
  bme_ElementData const& el = m.ConstGetElementData();
  int const e = int(edge.Element());
  int ends[3];
  el.Topology(e).EdgeConnectivity(el.Connectivity(e), int(edge.Face()), int(edge.Edge()), ends);
  n1 = ends[0];
  n2 = ends[1];
  // Every placed mesh is read in the common frame, as its triangles are.
  gsl_Matrix const& matrix = Transform(unsigned(mesh));
  bool const transform = !matrix.IsIdentity();
  GetEdgeNodePoint(m.ConstGetNodeData(), n1, matrix, transform, p1);
  GetEdgeNodePoint(m.ConstGetNodeData(), n2, matrix, transform, p2);
}

gsl_Vector mgt_ContactProximityEvaluator::FaceNormal(int mesh, unsigned element, unsigned face) const {
  float n[3] = {0, 0, 0};
  bmg_GetFaceNormal(*meshList_[std::size_t(mesh)], element, face, n);
  gsl_Vector v = Transform(unsigned(mesh)).Apply(gsl_Vector(n[0], n[1], n[2]));
  double const len = v.Length();
  return len > 0.0 ? v * (1.0 / len) : v;
}

void mgt_ContactProximityEvaluator::Offsets(OffsetTable const* table, unsigned element, double& positive,
                                            double& negative) {
  positive = negative = 0.0;
  if (!table || !table->Has(int(element))) return;
  auto const* two = static_cast<double const*>(table->Get(int(element)));
  if (!two) return;
  positive = two[0];
  negative = two[1];
}

void mgt_ContactProximityEvaluator::IdentifyEdgesAtProximity(
    bme_FEMEdgeList* const* edgeSets, bme_FEMFaceList* const* faceSets, bool separation, double* distance, int first,
    int second, bme_FEMFaceList const* reversed1, bme_FEMFaceList const* reversed2, OffsetTable const* table1,
    OffsetTable const* table2, double offset1, double offset2) {
  int const n = int(count_);
  bool const all = first == -1 || second == -1;
  PairMaps maps(std::size_t(n) * std::size_t(n));
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (all || (a == first && b == second) || (a == second && b == first))
        maps[std::size_t(a * n + b)] = std::make_unique<omi_IntMultiMap<int>>();
  for (int a = 0; a < n && !interrupted_; ++a) {
    for (int b = 0; b < n && !interrupted_; ++b) {
      if (separation && distance && *distance == -1.0) return;
      if (b == a && !selfContact_) continue;
      bool const forward = a == first && b == second, backward = a == second && b == first;
      if (!all && !forward && !backward) continue;
      bme_FEMFaceList const* edgeReversed = reversed1;
      bme_FEMFaceList const* faceReversed = reversed2;
      edgeTable_ = faceTable_ = nullptr;
      edgeScalar_ = faceScalar_ = 0.0;
      if (forward) {
        edgeTable_ = table1;
        faceTable_ = table2;
        edgeScalar_ = offset1;
        faceScalar_ = offset2;
      } else if (backward) {
        edgeTable_ = table2;
        faceTable_ = table1;
        edgeScalar_ = offset2;
        faceScalar_ = offset1;
        edgeReversed = reversed2;
        faceReversed = reversed1;
      }
      double const saved = searchDistance_;
      auto restore = [&] {
        searchDistance_ = saved;
        edgeTable_ = faceTable_ = nullptr;
        edgeScalar_ = faceScalar_ = 0.0;
      };
      try {
        SearchEdgesAgainstFaces(*edgeSets[a], *faceSets[b], *faceSets[a], a, b, edgeReversed, faceReversed, maps,
                                separation, distance);
      } catch (...) {
        restore();
        throw;
      }
      restore();
    }
  }
}

void mgt_ContactProximityEvaluator::SearchEdgesAgainstFaces(bme_FEMEdgeList const& edges,
                                                            bme_FEMFaceList const& faces,
                                                            bme_FEMFaceList const& ownFaces, int a, int b,
                                                            bme_FEMFaceList const* edgeReversed,
                                                            bme_FEMFaceList const* faceReversed, PairMaps& maps,
                                                            bool separation, double* distance) {
  if (edges.IsEmpty() || faces.IsEmpty() || !bins_) return;
  double const D = searchDistance_;
  int const n = int(count_);
  omi_IntMultiMap<int>* map = maps[std::size_t(a * n + b)].get();
  bme_Mesh const& meshA = *meshList_[std::size_t(a)];
  bme_Mesh const& meshB = *meshList_[std::size_t(b)];
  bme_ElementData const& elA = meshA.ConstGetElementData();
  bme_ElementData const& elB = meshB.ConstGetElementData();
  bme_FEMConnect const& connect = meshA.GetInverseConnectivity();
  mgt_TriangleArray const& triangles = meshes_[std::size_t(b)].triangles;
  std::vector<int> const& faceOfTriangle = meshes_[std::size_t(b)].faceOfTriangle;
  std::vector<int> const& trianglesOfFace = meshes_[std::size_t(b)].trianglesOfFace;
  std::vector<int> const& firstTriangle = meshes_[std::size_t(b)].firstTriangle;
  bool const self = a == b;
  bool const progress = count_ == 1;
  uint64_t const total = edges.Count();
  uint64_t const step = total / 100 + 1;
  atr_String const text("Searching for gaps and intersections...");
  if (progress) cmdC_GetWIP()->Milestone(text, atr_String(""), 0, 100);
  omu_Varray<int> candidates;
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge w;
  uint64_t done = 0;
  for (bool more = trav.First(w); more; more = trav.Next(w)) {
    if (++done % step == 0) {
      if (progress) cmdC_GetWIP()->Milestone(text, atr_String(""), int(done / step), 100);
      if (cmdC_GetWIP()->Interrupted()) {
        interrupted_ = true;
        searchDistance_ = D;
        return;
      }
    }
    int n1, n2;
    gsl_Point p1, p2;
    EdgeEnds(a, w, n1, n2, p1, p2);
    double const L = (p2 - p1).Length();
    int const ownKey = int(w.Element() * 8u + w.Face());
    bool const edgeFlat = Planar(elA.Topology(int(w.Element())));

    candidates.Clear();
    searchDistance_ = 1.01 * (edgeScalar_ + D + faceScalar_);
    CollectTrianglesNearSegment(p1, p2, b, candidates);
    searchDistance_ = D;
    candidatesTested_ += uint64_t(candidates.Length());

    double oEp, oEm;
    Offsets(edgeTable_, w.Element(), oEp, oEm);
    bool const edgeRev = edgeReversed && edgeReversed->HasFace(w.Element(), w.Face());
    double const gE = edgeRev ? oEm : oEp;
    for (int c = 0; c < candidates.Length(); ++c) {
      mgt_Triangle const& T = triangles[std::size_t(candidates[c])];
      ElementFaceEdge const hitFace(T.GetElementWord());
      unsigned const e = hitFace.Element();
      int const K = int(e * 8u + hitFace.Face());
      if (map && map->Has(ownKey, K)) continue;
      double oFp, oFm;
      Offsets(faceTable_, e, oFp, oFm);
      double const t = D + std::max(std::fabs(oEp), std::fabs(oEm)) + std::max(std::fabs(oFp), std::fabs(oFm));
      searchDistance_ = t;
      bool const faceRev = faceReversed && faceReversed->HasFace(e, hitFace.Face());
      double const gF = faceRev ? oFm : oFp;
      shp_Topology const& tb = elB.Topology(int(e));
      bool const planar = edgeFlat && Planar(tb);
      bool firstOn = false, secondOn = false;
      if (self) {
        int const* conn = elB.Connectivity(int(e));
        int const count = tb.NumNodes();
        firstOn = IsElementNode(n1, conn, count);
        secondOn = IsElementNode(n2, conn, count);
        if (firstOn && secondOn) continue;
      }
      struct Hit {
        double h;
        gsl_Point x, y;
      };
      // The hits of the edge on one triangle; -1 when the pre-filter
      // rules the triangle out.
      auto test = [&](mgt_Triangle const& T, Hit (&hits)[3]) {
        int nHits = 0;
        double d1 = 0.0, d2 = 0.0;
        bool within1 = false, inside1 = false, within2 = false, inside2 = false;
        if (!(self && firstOn)) {
          bool const valid = TestNodeAgainstTriangle(p1, T, d1, within1, inside1);
          // The first node farther from the plane than the edge is long,
          // widened by the effective distance, cannot come within it.
          if (valid && std::fabs(d1) > L + t) return -1;
          if (inside1 && self && secondOn) hits[nHits++] = {d1, p1, p2};
        }
        if (self && !secondOn) {
          TestNodeAgainstTriangle(p2, T, d2, within2, inside2);
          if (inside2 && firstOn) hits[nHits++] = {d2, p1, p2};
        }
        if (!firstOn && !(self && secondOn)) {
          gsl_Point x, y;
          double const z = T.GetDistanceToSegment(*nodes_, p1, p2, planar, 0.0, true, &x, &y);
          FollowNearestEnd(*nodes_, T, p1, p2, z, x, y);
          if (z <= t || gsl_RealEqual(z, t, 1e-8)) hits[nHits++] = {z, x, y};
          if (self && within1 && within2 && (inside1 || inside2)) {
            gsl_Point const& q = std::fabs(d1) <= std::fabs(d2) ? p1 : p2;
            hits[nHits++] = {std::min(std::fabs(d1), std::fabs(d2)), q, q};
          }
        }
        return nHits;
      };
      auto nearest = [](Hit const (&hits)[3], int n) {
        double best = 1e300;
        for (int i = 0; i < n; ++i) best = std::min(best, std::fabs(hits[i].h));
        return best;
      };
      Hit hits[3];
      int nHits = test(T, hits);
      if (nHits < 0) continue;
      mgt_Triangle const* source = &T;
      if (!separation) {
        // A pair is recorded once per face: the face's other triangle is
        // measured now, so that the record carries the nearer of the two.
        int const ti = candidates[c];
        int const ordinal = faceOfTriangle[std::size_t(ti)];
        if (trianglesOfFace[std::size_t(ordinal)] == 2) {
          int const first = firstTriangle[std::size_t(ordinal)];
          mgt_Triangle const& S = triangles[std::size_t(first + (first == ti ? 1 : 0))];
          Hit other[3];
          int const nOther = test(S, other);
          if (nOther > 0 && (nHits == 0 || nearest(other, nOther) < nearest(hits, nHits))) {
            std::copy(other, other + nOther, hits);
            nHits = nOther;
            source = &S;
          }
        }
      }
      for (int i = 0; i < nHits; ++i) {
        Hit const& hit = hits[i];
        if (separation) {
          UpdateSeparation(ownFaces, connect, w, *source, a, b, hit.h, *distance, hit.x, hit.y, planar, edgeRev, faceRev,
                           gE, gF);
          if (*distance == -1.0) {
            searchDistance_ = D;
            return;
          }
          continue;
        }
        bool overclosed = false;
        if (hit.h <= 1e-12) {
          gsl_Point crossing;
          bool coplanar = false, crossed = false, onEdge = false;
          source->IntersectSegment(*nodes_, p1, p2, crossing, coplanar, crossed, onEdge);
          if (coplanar) {
            overclosed =
                planar && (source->ContainsProjection(*nodes_, p1) || source->ContainsProjection(*nodes_, p2));
          } else {
            overclosed = crossed && crossing.Distance(p1) >= 1e-5 && crossing.Distance(p2) >= 1e-5;
          }
        }
        RecordProximityPair(ownFaces, connect, w, hitFace, a, b, hit.h, hit.x, hit.y, D, maps, overclosed);
      }
      searchDistance_ = D;
    }
  }
  searchDistance_ = D;
}

void mgt_ContactProximityEvaluator::RecordProximityPair(bme_FEMFaceList const& ownFaces, bme_FEMConnect const& connect,
                                                        ElementFaceEdge edge, ElementFaceEdge hitFace, int a, int b,
                                                        double distance, gsl_Point const& onEdge,
                                                        gsl_Point const& onFace, double base, PairMaps& maps,
                                                        bool overclosed) {
  bme_ElementData const& elA = meshList_[std::size_t(a)]->ConstGetElementData();
  bme_ElementData const& elB = meshList_[std::size_t(b)]->ConstGetElementData();
  std::vector<uint32_t> words;
  connect.GetElemFacesViaEdge(elA, edge.Word(), words);
  words.push_back(edge.Word());
  int const n = int(count_);
  omi_IntMultiMap<int>* ab = maps[std::size_t(a * n + b)].get();
  omi_IntMultiMap<int>* ba = maps[std::size_t(b * n + a)].get();
  int const K = int(hitFace.Element() * 8u + hitFace.Face());
  bool const forced = std::getenv("ZNT_CONTACT_OVERCLOSED") != nullptr;
  auto normals = [&] { return checkNormals_ && !(forced && overclosed); };
  gsl_Vector nF0;
  bool faceFlat = false;
  if (normals()) {
    nF0 = FaceNormal(b, hitFace.Element(), hitFace.Face());
    faceFlat = elB.Topology(int(hitFace.Element())).Dimension() == 2;
  }
  double const c = std::cos(maxAngle_ * M_PI / 180.0);
  auto facing = [c](gsl_Vector const& u, gsl_Vector const& v) { return u.Dot(v) < -c; };
  double oFp, oFm;
  Offsets(faceTable_, hitFace.Element(), oFp, oFm);
  for (uint32_t word : words) {
    ElementFaceEdge const f(word);
    if (!ownFaces.HasFace(f.Element(), f.Face())) continue;
    int const own = int(f.Element() * 8u + f.Face());
    // Recorded already through another edge of the face.
    if (ab && ab->Has(own, K)) continue;
    bool edgeRev = false, faceRev = false;
    if (normals()) {
      gsl_Vector nF = nF0;
      gsl_Vector nE = FaceNormal(a, f.Element(), f.Face());
      bool const edgeFlat = elA.Topology(int(f.Element())).Dimension() == 2;
      double oEp, oEm;
      Offsets(edgeTable_, f.Element(), oEp, oEm);
      gsl_Point x2 = onEdge, y2 = onFace;
      if (!edgeFlat && !faceFlat) {
        if (!facing(nE, nF)) continue;
      } else {
        if (faceFlat && !edgeFlat) {
          if (!facing(nE, nF)) {
            nF = nF * -1.0;
            faceRev = true;
          }
          if (!facing(nE, nF)) continue;
          double const h = faceRev ? oFm : oFp;
          y2 = onFace + nF * h;
        } else if (edgeFlat && !faceFlat) {
          if (!facing(nE, nF)) {
            nE = nE * -1.0;
            edgeRev = true;
          }
          if (!facing(nE, nF)) continue;
          double const g = edgeRev ? oEm : oEp;
          x2 = onEdge + nE * g;
        } else {
          gsl_Vector const ue = nE, uf = nF;
          struct Choice {
            double se, sf;
            bool re, rf;
          };
          Choice const choices[4] = {{1, 1, false, false}, {-1, 1, true, false}, {-1, -1, true, true},
                                     {1, -1, false, true}};
          bool found = false;
          for (Choice const& k : choices) {
            if (facing(ue * k.se, uf * k.sf)) {
              nE = ue * k.se;
              nF = uf * k.sf;
              edgeRev = k.re;
              faceRev = k.rf;
              found = true;
              break;
            }
          }
          if (!found) continue;
          double const s = std::max(distance / 10.0, 1e-5);
          double const back = ((onFace - nF * s) - (onEdge - nE * s)).Length();
          double const ahead = ((onFace + nF * s) - (onEdge + nE * s)).Length();
          if (back < ahead) {
            nE = nE * -1.0;
            nF = nF * -1.0;
            edgeRev = !edgeRev;
            faceRev = !faceRev;
          }
          double const g = edgeRev ? oEm : oEp;
          double const h = faceRev ? oFm : oFp;
          x2 = onEdge + nE * g;
          y2 = onFace + nF * h;
        }
        gsl_Vector const R =
            distance / 10.0 <= 1e-5 ? (onFace - nF * 1e-5) - (onEdge - nE * 1e-5) : onFace - onEdge;
        double const moved = (y2 - x2).Length();
        distance = moved;
        if (moved >= 1e-5 && R.Dot(y2 - x2) <= 0.0) {
          distance = 0.0;
          overclosed = true;
        } else if (moved > base) {
          continue;
        }
      }
    }
    mgt_ProximityPair pair;
    pair.edgeSideFace = f;
    pair.faceSideFace = hitFace;
    pair.faceSideMeshId = ids_[b];
    pair.distance = distance;
    pair.edgeSideReversed = edgeRev;
    pair.faceSideReversed = faceRev;
    pair.overclosed = overclosed;
    pairs_[std::size_t(a)].push_back(pair);
    if (ab) ab->Insert(own, K);
    if (ba) ba->Insert(K, own);
  }
}

// ---------------------------------------------------------------- separation and overlap

void mgt_ContactProximityEvaluator::UpdateSeparation(bme_FEMFaceList const& ownFaces, bme_FEMConnect const& connect,
                                                     ElementFaceEdge edge, mgt_Triangle const& hit, int edgeMesh,
                                                     int faceMesh, double h, double& result, gsl_Point const& onEdge,
                                                     gsl_Point const& onFace, bool planar, bool edgeReversed,
                                                     bool faceReversed, double edgeOffset, double faceOffset) {
  auto approach = [&](gsl_Point const& x, gsl_Point const& y) {
    closestOnEdge_ = x;
    closestOnFace_ = y;
    closestEdgeMesh_ = edgeMesh;
    closestFaceMesh_ = faceMesh;
  };
  if (edgeOffset == 0.0 && faceOffset == 0.0) {
    if (h < searchDistance_) searchDistance_ = h;
    if (h < result) {
      result = h;
      approach(onEdge, onFace);
    }
    if (h <= 1e-12) {
      searchDistance_ = 1e-4;
      // The closest points coincide at a touch: the edge itself tells a
      // crossing from a touch.
      int n1, n2;
      gsl_Point p1, p2;
      EdgeEnds(edgeMesh, edge, n1, n2, p1, p2);
      gsl_Point crossing;
      bool coplanar = false, crossed = false, onSide = false;
      hit.IntersectSegment(*nodes_, p1, p2, crossing, coplanar, crossed, onSide);
      if (coplanar) {
        if (planar && (hit.ContainsProjection(*nodes_, p1) || hit.ContainsProjection(*nodes_, p2))) {
          approach(onEdge, onEdge);
          result = -1.0;
        } else {
          result = 0.0;
        }
      } else if (crossed && crossing.Distance(p1) >= 1e-5 && crossing.Distance(p2) >= 1e-5) {
        approach(crossing, crossing);
        result = -1.0;
      } else {
        result = 0.0;
      }
    }
    return;
  }
  bme_ElementData const& el = meshList_[std::size_t(edgeMesh)]->ConstGetElementData();
  std::vector<uint32_t> words;
  connect.GetElemFacesViaEdge(el, edge.Word(), words);
  words.push_back(edge.Word());
  ElementFaceEdge const hitFace(hit.GetElementWord());
  gsl_Vector nF = FaceNormal(faceMesh, hitFace.Element(), hitFace.Face());
  if (faceReversed) nF = -nF;
  for (uint32_t word : words) {
    ElementFaceEdge const f(word);
    if (!ownFaces.HasFace(f.Element(), f.Face())) continue;
    gsl_Vector nE = FaceNormal(edgeMesh, f.Element(), f.Face());
    if (edgeReversed) nE = -nE;
    double const s = std::max(h / 10.0, 1e-5);
    gsl_Vector const R = s == 1e-5 ? (onFace - nF * 1e-5) - (onEdge - nE * 1e-5) : onFace - onEdge;
    gsl_Point const x = edgeOffset == 0.0 ? onEdge : onEdge + nE * edgeOffset;
    gsl_Point const y = faceOffset == 0.0 ? onFace : onFace + nF * faceOffset;
    double H = x.Distance(y);
    if (H >= 1e-5 && R.Dot(y - x) <= 0.0) {
      approach(x, y);
      searchDistance_ = 0.0;
      result = -1.0;
      return;
    }
    if (H <= 1e-12) H = 0.0;
    if (H < searchDistance_) searchDistance_ = H;
    if (H < result) {
      result = H;
      approach(x, y);
    }
  }
}

bool mgt_ContactProximityEvaluator::VerifySeperationDistance(
    bme_FEMFaceList& first, bme_FEMFaceList& second, double& distance, int firstMesh, int secondMesh,
    bme_FEMFaceList const& reversed1, bme_FEMFaceList const& reversed2, OffsetTable const* table1,
    OffsetTable const* table2, double offset1, double offset2, double searchDistance) {
  SimulatedFailures(__LINE__);
  interrupted_ = false;
  std::vector<std::unique_ptr<bme_FEMFaceList>> faces;
  std::vector<std::unique_ptr<bme_FEMEdgeList>> edges;
  bool any = false;
  for (unsigned k = 0; k < count_; ++k) {
    faces.push_back(std::make_unique<bme_FEMFaceList>(k == 0 ? first : second));
    edges.push_back(std::make_unique<bme_FEMEdgeList>(faces.back()->Mesh()));
    edges.back()->SetFromFaceList(*faces.back());
    edges.back()->SetUnique();
    any = any || !faces.back()->IsEmpty();
  }
  if (!any) {
    // Nothing to measure: the no-pair value, so callers never read an
    // unwritten distance.
    distance = kNoPair;
    return true;
  }
  std::vector<bme_FEMFaceList*> faceSets;
  std::vector<bme_FEMEdgeList*> edgeSets;
  for (unsigned k = 0; k < count_; ++k) {
    faceSets.push_back(faces[k].get());
    edgeSets.push_back(edges[k].get());
  }
  searchDistance_ = searchDistance;
  SizeBinsForMeshes(faceSets.data(), true);
  BuildFaceTriangles(faceSets.data());
  BinFaceTriangles(faceSets.data());
  double r = kNoPair;
  closestEdgeMesh_ = firstMesh;
  closestFaceMesh_ = secondMesh;
  auto run = [&] {
    IdentifyEdgesAtProximity(edgeSets.data(), faceSets.data(), true, &r, firstMesh, secondMesh, &reversed1,
                             &reversed2, table1, table2, offset1, offset2);
  };
  run();
  double C = searchDistance_;
  for (int refinement = 0; refinement < 5 && !interrupted_; ++refinement) {
    if (!(r >= 1e-12 && r < 0.75 * C)) break;
    searchDistance_ = C = r;
    run();
  }
  distance = r;
  return true;
}

bool mgt_ContactProximityEvaluator::IsOverlapping(bme_FEMFaceList const& first, bme_FEMFaceList const& second,
                                                  int firstMesh, int secondMesh, bme_FEMFaceList const& reversed1,
                                                  bme_FEMFaceList const& reversed2) {
  Transform(unsigned(firstMesh));
  Transform(unsigned(secondMesh));
  gsl_BBox box;
  bme_FEMFaceList const* sets[2] = {&first, &second};
  int const meshes[2] = {firstMesh, secondMesh};
  for (int i = 0; i < 2; ++i) {
    gsl_BBox own = NodeBox(*sets[i]);
    gsl_Matrix const& m = Transform(unsigned(meshes[i]));
    if (count_ > 1 && !m.IsIdentity()) own = Placed(own, m);
    box.Add(own);
  }
  std::unique_ptr<bme_FEMEdgeList> boundary[2], interior[2];
  std::unique_ptr<bme_FEMFaceList> boundaryFaces[2];
  for (int i = 0; i < 2; ++i) {
    bme_Mesh const* mesh = sets[i]->Mesh();
    boundary[i] = std::make_unique<bme_FEMEdgeList>(mesh);
    boundary[i]->SetFromFaceList(*sets[i]);
    boundary[i]->SetOrphan();
    boundaryFaces[i] = std::make_unique<bme_FEMFaceList>(mesh);
    boundaryFaces[i]->SetFromEdgeList(*boundary[i]);
    interior[i] = std::make_unique<bme_FEMEdgeList>(mesh);
    interior[i]->SetFromFaceList(*sets[i]);
    interior[i]->SetUnique();
    interior[i]->Subtract(*boundary[i]);
  }
  bme_FEMFaceList const* reversed[2] = {&reversed1, &reversed2};
  auto probe = [&](bme_FEMEdgeList const& edges, int own, int other) {
    return ProbeOverlap(edges, *sets[own], *sets[other], *boundaryFaces[other], meshes[own], meshes[other],
                        *reversed[own], *reversed[other], box);
  };
  interrupted_ = false;
  if (probe(*boundary[0], 0, 1) || interrupted_) return !interrupted_;
  if (probe(*boundary[1], 1, 0) || interrupted_) return !interrupted_;
  if (probe(*interior[0], 0, 1) || interrupted_) return !interrupted_;
  return probe(*interior[1], 1, 0) && !interrupted_;
}

bool mgt_ContactProximityEvaluator::ProbeOverlap(bme_FEMEdgeList const& edges, bme_FEMFaceList const& ownFaces,
                                                 bme_FEMFaceList const& otherFaces,
                                                 bme_FEMFaceList const& otherBoundary, int own, int other,
                                                 bme_FEMFaceList const& ownReversed,
                                                 bme_FEMFaceList const& otherReversed, gsl_BBox const& box) {
  (void)ownFaces;
  double const reach = 1.01 * box.Size();
  mgt_TriangleArray const& otherTriangles = meshes_[std::size_t(other)].triangles;
  mgt_TriangleArray const& ownTriangles = meshes_[std::size_t(own)].triangles;
  omu_Varray<int> candidates, reverse;
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge w;
  for (bool more = trav.First(w); more; more = trav.Next(w)) {
    if (cmdC_GetWIP()->Interrupted()) {
      interrupted_ = true;
      return false;
    }
    int n1, n2;
    gsl_Point p1, p2;
    EdgeEnds(own, w, n1, n2, p1, p2);
    gsl_Vector N = FaceNormal(own, w.Element(), w.Face());
    if (ownReversed.HasFace(w.Element(), w.Face())) N = -N;
    N = N * reach;
    gsl_Point const mid(0.5 * (p1.x() + p2.x()), 0.5 * (p1.y() + p2.y()), 0.5 * (p1.z() + p2.z()));
    for (gsl_Point const& start : {p1, mid, p2}) {
      gsl_Point const end = start + N;
      candidates.Clear();
      CollectForCrossing(start, end, other, candidates);
      for (int c = 0; c < candidates.Length(); ++c) {
        mgt_Triangle const& T = otherTriangles[std::size_t(candidates[c])];
        ElementFaceEdge const face(T.GetElementWord());
        if (!otherFaces.HasFace(face.Element(), face.Face())) continue;
        if (!otherBoundary.HasFace(face.Element(), face.Face())) {
          if (T.IsCrossedBySegment(*nodes_, start, end, nullptr)) return true;
          continue;
        }
        gsl_Point crossing;
        bool coplanar = false, inside = false, onSide = false;
        T.IntersectSegment(*nodes_, start, end, crossing, coplanar, inside, onSide);
        if (!coplanar && !inside && onSide) {
          // The probe grazes a rim triangle: probe back from its middle.
          gsl_Vector back = T.Edge1().Cross(T.Edge2());
          if (back.Length() == 0.0) continue;
          back = back * (reach / back.Length());
          if (otherReversed.HasFace(face.Element(), face.Face())) back = -back;
          gsl_Point const p0 = Point(nodes_->Coords(int(T.Node(0))));
          gsl_Point const centroid = p0 + (T.Edge1() + T.Edge2()) * (1.0 / 3.0);
          gsl_Point const backEnd = centroid + back;
          reverse.Clear();
          CollectForCrossing(centroid, backEnd, own, reverse);
          for (int r = 0; r < reverse.Length(); ++r)
            if (ownTriangles[std::size_t(reverse[r])].IsCrossedBySegment(*nodes_, centroid, backEnd, nullptr))
              return true;
        } else if (inside && !coplanar) {
          return true;
        }
      }
    }
  }
  return false;
}
