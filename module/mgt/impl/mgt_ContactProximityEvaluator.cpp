#include "mgt_ContactProximityEvaluator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "shp_Topology.h"
#include "uti_InterruptedException.h"

namespace {
constexpr char const* kSource = "module/mgt/impl/mgt_ContactProximityEvaluator";
constexpr int kPollEvery = 10000;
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

bool mgt_ContactProximityEvaluator::SetEdgesAtProximity(bme_FEMFaceList**& faceSets, bme_FEMEdgeList**& edgeSets,
                                                       bool solids, bool shells, bool keepShellsOnElements,
                                                       bme_FEMFaceList const** restriction) {
  StartPreparation();
  SimulatedFailures(__LINE__);
  interrupted_ = false;
  faceSets = nullptr;
  edgeSets = nullptr;
  if (count_ == 0) return true;
  BuildSearchFaces(faceSets, edgeSets, solids, shells, keepShellsOnElements, restriction);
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
  bme_FEMFaceList** faceSets = nullptr;
  bme_FEMEdgeList** edgeSets = nullptr;
  BuildSearchFaces(faceSets, edgeSets, true, true, false, nullptr);
  // The working sets go on every path.
  struct Release {
    bme_FEMFaceList**& f;
    bme_FEMEdgeList**& e;
    unsigned n;
    ~Release() {
      for (unsigned k = 0; k < n; ++k) {
        if (f) delete f[k];
        if (e) delete e[k];
      }
      delete[] f;
      delete[] e;
    }
  } release{faceSets, edgeSets, count_};
  if (count_ == 0 || faceSets[0]->IsEmpty()) return true;
  SizeBinsForFaceSet(*faceSets[0], other);
  BuildFaceTriangles(faceSets);
  BinFaceTriangles(faceSets);
  return true;
}

void mgt_ContactProximityEvaluator::BuildSearchFaces(bme_FEMFaceList**& faceSets, bme_FEMEdgeList**& edgeSets,
                                                     bool solids, bool shells, bool keepShellsOnElements,
                                                     bme_FEMFaceList const** restriction) {
  faceSets = new bme_FEMFaceList*[count_]();
  edgeSets = new bme_FEMEdgeList*[count_]();
  for (unsigned k = 0; k < count_; ++k) {
    bme_Mesh const* mesh = meshList_[k];
    faceSets[k] = new bme_FEMFaceList(mesh);
    edgeSets[k] = new bme_FEMEdgeList(mesh);
    bme_FEMFaceList& faces = *faceSets[k];
    bme_FEMEdgeList& edges = *edgeSets[k];
    if (solids) {
      bme_FEMElemList solid(mesh);
      solid.SetAll();
      solid.FilterByDimension(false, false, false, true);
      faces.SetFromElemList(solid);
      faces.SetFree();
      edges.SetFromFaceList(faces);
      edges.SetUnique();
    }
    if (shells) {
      bme_FEMElemList shell(mesh);
      shell.SetAll();
      shell.FilterByDimension(false, false, true, false);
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

void mgt_ContactProximityEvaluator::BuildFaceTriangles(bme_FEMFaceList const* const* faceSets) {
  if (trianglesBuilt_) return;
  for (unsigned k = 0; k < count_; ++k) {
    bme_FEMFaceList const& faces = *faceSets[k];
    bme_ElementData const& el = meshList_[k]->ConstGetElementData();
    MeshTriangles& mt = meshes_[k];
    std::size_t nFaces = 0, nTriangles = 0;
    bme_FEMFaceListTrav trav(faces);
    ElementFaceEdge f;
    for (bool more = trav.First(f); more; more = trav.Next(f)) {
      int const nodes = el.Topology(int(f.Element())).NumFaceNodes(int(f.Face()));
      nTriangles += nodes == 3 ? 1 : nodes == 4 ? 2 : 0;
      ++nFaces;
    }
    try {
      mt.triangles.clear();
      mt.triangles.reserve(nTriangles);
      mt.trianglesOfFace.assign(nFaces, 0);
      mt.firstTriangle.assign(nFaces, 0);
      mt.faceOfTriangle.clear();
      mt.faceOfTriangle.reserve(2 * nFaces);
    } catch (std::bad_alloc const&) {
      NEX_THROW(nex_TextException("Failed to allocate memory"));
    }
    unsigned const offset = NodeOffset(k);
    int ordinal = 0;
    for (bool more = trav.First(f); more; more = trav.Next(f), ++ordinal) {
      if (ordinal > 0 && ordinal % kPollEvery == 0) PollInterruption();
      int const e = int(f.Element());
      shp_Topology const& t = el.Topology(e);
      int const nodes = t.NumFaceNodes(int(f.Face()));
      if (nodes != 3 && nodes != 4) continue;
      unsigned char const* local = t.FaceNodes(int(f.Face()));
      int const* conn = el.Connectivity(e);
      unsigned v[4];
      for (int i = 0; i < nodes; ++i) v[i] = offset + unsigned(conn[local[i]]);
      mt.trianglesOfFace[std::size_t(ordinal)] = nodes == 3 ? 1 : 2;
      mt.firstTriangle[std::size_t(ordinal)] = int(mt.triangles.size());
      mt.triangles.emplace_back(*nodes_, v[0], v[1], v[2], f.Word());
      mt.faceOfTriangle.push_back(ordinal);
      if (nodes == 4) {
        if (mt.triangles.back().IsValid()) {
          mt.triangles.emplace_back(*nodes_, v[2], v[3], v[0], f.Word());
        } else {
          mt.triangles.back().Set(*nodes_, v[0], v[1], v[3]);
          mt.triangles.emplace_back(*nodes_, v[1], v[2], v[3], f.Word());
        }
        mt.faceOfTriangle.push_back(ordinal);
      }
    }
  }
  trianglesBuilt_ = true;
}

void mgt_ContactProximityEvaluator::BinFaceTriangles(bme_FEMFaceList const* const* faceSets) {
  for (unsigned k = 0; k < count_; ++k) {
    if (faceSets[k]->IsEmpty()) continue;
    MeshTriangles const& mt = meshes_[k];
    std::size_t const nFaces = mt.trianglesOfFace.size();
    for (std::size_t face = 0; face < nFaces; ++face) {
      if (face > 0 && face % kPollEvery == 0) PollInterruption();
      int const first = mt.firstTriangle[face];
      for (int i = 0; i < mt.trianglesOfFace[face]; ++i)
        bins_->AddTriangle(mt.triangles[std::size_t(first + i)], first + i, int(k));
    }
  }
}

// ---------------------------------------------------------------- point and segment queries

void mgt_ContactProximityEvaluator::CollectTrianglesInBox(gsl_Point const& corner1, gsl_Point const& corner2,
                                                          int mesh, omu_Varray<int>& candidates) const {
  Transform(unsigned(mesh));
  if (!bins_) return;
  unsigned i1, j1, k1, i2, j2, k2;
  bins_->GetBinIndices(corner1.x(), corner1.y(), corner1.z(), i1, j1, k1);
  bins_->GetBinIndices(corner2.x(), corner2.y(), corner2.z(), i2, j2, k2);
  gsl_Point const low(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                      std::min(corner1.z(), corner2.z()));
  gsl_Point const high(std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y()),
                       std::max(corner1.z(), corner2.z()));
  omi_BlkBitVect& marks = CandidateMarks();
  marks.Clear();
  std::vector<mgt_Triangle> const& triangles = meshes_[std::size_t(mesh)].triangles;
  for (unsigned i = std::min(i1, i2); i <= std::max(i1, i2); ++i)
    for (unsigned j = std::min(j1, j2); j <= std::max(j1, j2); ++j)
      for (unsigned k = std::min(k1, k2); k <= std::max(k1, k2); ++k) {
        mgt_ProximityBin const* bin = bins_->ProximityBinAt(bins_->GetFlatIndex(i, j, k));
        if (!bin) continue;
        for (int e = 0; e < bin->Count(); ++e) {
          if (bin->Group(e) != mesh) continue;
          int const t = bin->Item(e);
          if (marks.Test(uint32_t(t)) || !triangles[std::size_t(t)].BoxOverlaps(low, high)) continue;
          marks.SetBit(uint32_t(t));
          candidates.Add(t);
        }
      }
}

void mgt_ContactProximityEvaluator::CollectTrianglesNearSegment(gsl_Point const& end1, gsl_Point const& end2,
                                                                int mesh, omu_Varray<int>& candidates) const {
  double const d = searchDistance_;
  gsl_Point const low(std::min(end1.x(), end2.x()) - d, std::min(end1.y(), end2.y()) - d,
                      std::min(end1.z(), end2.z()) - d);
  gsl_Point const high(std::max(end1.x(), end2.x()) + d, std::max(end1.y(), end2.y()) + d,
                       std::max(end1.z(), end2.z()) + d);
  CollectTrianglesInBox(low, high, mesh, candidates);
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
  std::vector<mgt_Triangle> const& triangles = meshes_[std::size_t(mesh)].triangles;
  for (int c = first; c < candidates.Length(); ++c)
    if (triangles[std::size_t(candidates[c])].IsCrossedBySegment(*nodes_, end1, end2, nullptr)) return true;
  return false;
}

bool mgt_ContactProximityEvaluator::EdgeIntersections(gsl_Point const& end1, gsl_Point const& end2, int mesh,
                                                      cls_xo1DArrayList<gsl_Point>& points, bool stopAtFirst,
                                                      omu_Varray<int>* crossedFaces) {
  omu_Varray<int> candidates;
  CollectForCrossing(end1, end2, mesh, candidates);
  std::vector<mgt_Triangle> const& triangles = meshes_[std::size_t(mesh)].triangles;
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
  std::vector<mgt_Triangle> const& triangles = meshes_[mesh].triangles;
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
