#include "mms_MRAutoTri.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>

#include "bme_ElementData.h"
#include "cmdC_WIP.h"
#include "gml_FacingWalls.h"
#include "gml_Lists.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_Utils.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"
#include "mem_AllocationOperators.h"
#include "utl_Threads.h"
#include "uti_InterruptedException.h"
#include "vtp_VirtualTopology.h"

namespace {
constexpr int kDebugFlag = 824;
// A mapped cell's side may turn the surface normal by this much; free
// triangles cap their sizes by curvature at about 15 degrees a side.
constexpr double kMappedTurn = 20.0 * 3.14159265358979323846 / 180.0;
// Faceting attempts, each finer than the last.
constexpr int kAttempts = 5;
// A refined triangle's side longer than this many sizes was never split.
constexpr double kUnsplitRatio = 8.0;
// A mapped grid of this many cells or more is read for deep cells on the
// library's threads.
constexpr int kCellsAtOnce = 512;

// The wall gap answering each question once: the check of a grid asks of
// an inner side's arc from each of its two cells, alike where their sizes
// leave the side one reach. Questions match by their bits.
tri_MeshRefiner::WallGap AnsweredOnce(tri_MeshRefiner::WallGap gap) {
  if (!gap) return gap;
  using Question = std::array<std::uint64_t, 7>;
  struct Hash {
    std::size_t operator()(Question const& q) const {
      std::size_t h = 0;
      for (std::uint64_t w : q) h = h * 1000003u ^ std::hash<std::uint64_t>()(w);
      return h;
    }
  };
  auto answers = std::make_shared<std::unordered_map<Question, double, Hash>>();
  return [gap = std::move(gap), answers](btr_Vec const& p, btr_Vec const& d, double reach) {
    double const words[7] = {p[0], p[1], p[2], d[0], d[1], d[2], reach};
    Question q;
    std::memcpy(q.data(), words, sizeof words);
    auto const found = answers->find(q);
    if (found != answers->end()) return found->second;
    double const answer = gap(p, d, reach);
    answers->emplace(q, answer);
    return answer;
  };
}
}  // namespace

mms_MRAutoTri::mms_MRAutoTri(gml_GeometricComponent const* face)
    : mms_MRAutoTri(gml_Cast<gml_FaceGI>(face), true) {}

mms_MRAutoTri::mms_MRAutoTri(gml_FaceGI const* face, bool frontSide)
    : mms_MeshRegion(face, frontSide, true, true), face_(face) {
  SetRegionType(mms_MRT_AutoTri);
  planar_ = face && face->SurfaceKind() == gml_PlaneSurface;
}

mms_MRAutoTri::~mms_MRAutoTri() { ReleaseWorkData(); }

void mms_MRAutoTri::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_FaceKind)
    NEX_THROW(mut_MesException(atr_String("mms_MRAutoTri:Data inconsistency detected"), false));
  att_MakeOnChain<mms_MRAutoTri>(component);
}

std::unique_ptr<tri_MeshRefiner> mms_MRAutoTri::MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) {
  auto refiner = std::make_unique<tri_MeshRefiner>();
  refiner->Initialize(std::move(facets), planar, face_);
  return refiner;
}

void mms_MRAutoTri::AutoPartition() {
  mappedChosen_ = false;
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(face_)) a->SetSystemPreventsUniform(false);
  gml_CellGI const* cell = face_->PtrFrontCell() ? face_->PtrFrontCell() : face_->PtrBackCell();
  structAllowed_ = cell && mms_GetAllowStructAlg(cell) == 1;
  if (!structAllowed_ && face_->PtrFrontCell() && face_->PtrBackCell())
    structAllowed_ = mms_GetAllowStructAlg(face_->PtrBackCell()) == 1;
}

void mms_MRAutoTri::ComputeMappedPattern() {
  patternComputed_ = true;
  pattern_.reset();
  // A pattern sees one face only, not a virtual face taken whole.
  if (mms_WholeVirtualFace(face_)) return;
  double aspect = 0.0, opposite = 0.0;
  std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(face_, aspect, opposite));
  if (!r || !KeepsPattern(opposite)) return;
  r->SetAspectRatioHint(aspect);
  pattern_ = std::move(r);
}

void mms_MRAutoTri::SetMappedAlg() {
  if (mms_GetAllowStructAlg(face_) != 1 && !structAllowed_) return;
  if (!patternComputed_) ComputeMappedPattern();
  if (!pattern_ || !pattern_->UserSeedsCompatible()) return;
  mappedChosen_ = true;
  if (face_->PtrFrontCell() && face_->PtrBackCell()) {
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(face_); r; r = mms_GetNextMeshRegion(r))
      if (r != this && r->RegionType() == mms_MRT_AutoTri) r->SetActive(false);
    SetActive(true);
  }
}

void mms_MRAutoTri::SetAllowStructAlg(bool allowed) {
  structAllowed_ = allowed;
  mappedChosen_ = false;
  if (allowed) SetMappedAlg();
}

bool mms_MRAutoTri::IsMapped() {
  if (!patternComputed_) ComputeMappedPattern();
  return pattern_ && pattern_->UserSeedsCompatible();
}

std::unique_ptr<msh_Mesh> mms_MRAutoTri::StrictMappedMesh() {
  if (!pattern_) return nullptr;
  if (!mappedChosen_ && mms_GetAllowStructAlg(face_) != 1 && !structAllowed_) return nullptr;
  if (!pattern_->OppositeSeedCountsMatch()) return nullptr;
  pattern_->SetStrictQuality(true);
  pattern_->SetCheckQuality(true);
  std::unique_ptr<msh_Mesh> mesh;
  try {
    mesh = pattern_->GenerateMesh();
  } catch (...) {
    pattern_->SetStrictQuality(false);
    pattern_->SetCheckQuality(false);
    throw;
  }
  pattern_->SetStrictQuality(false);
  pattern_->SetCheckQuality(false);
  return mesh;
}

bool mms_MRAutoTri::MappedCutsDeep(msh_Mesh const& mesh) {
  if (planar_) return false;
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  auto at = [&](int n) {
    double const* c = nodes.Coords(n);
    return btr_Vec{c[0], c[1], c[2]};
  };
  // Node normals from the triangles round them, weighted by area.
  std::vector<btr_Vec> normal(std::size_t(nodes.NumNodes()), btr_Vec{0.0, 0.0, 0.0});
  for (int e = 0; e < elements.NumElements(); ++e) {
    if (elements.GetClass(e)->NumNodesPerElement() != 3) return false;
    int const* n = elements.Connectivity(e);
    btr_Vec w = btr_Cross(btr_Sub(at(n[1]), at(n[0])), btr_Sub(at(n[2]), at(n[0])));
    for (int k = 0; k < 3; ++k) normal[std::size_t(n[k])] = btr_Add(normal[std::size_t(n[k])], w);
  }
  for (btr_Vec& v : normal) v = btr_Unit(v);
  int const kind = face_->SurfaceKind();
  bool const spline = kind == gml_BSplineSurface || kind == gml_BezierSurface || kind == gml_OtherSurface;
  auto deep = [&](int e, tri_MeshRefiner::WallGap const& gap) {
    int const* n = elements.Connectivity(e);
    double l[3], turn[3];
    int longest = 0;
    for (int k = 0; k < 3; ++k) {
      int a = n[k], b = n[(k + 1) % 3];
      l[k] = btr_Distance(at(a), at(b));
      turn[k] = std::acos(std::clamp(btr_Dot(normal[std::size_t(a)], normal[std::size_t(b)]), -1.0, 1.0));
      if (l[k] > l[longest]) longest = k;
    }
    // The cell's sides give the size; its diagonal is the longest side.
    double h = 0.5 * (l[(longest + 1) % 3] + l[(longest + 2) % 3]), perSize = 0.0;
    for (int k = 0; k < 3; ++k)
      if (l[k] > 0.0) perSize = std::max(perSize, turn[k] * h / l[k]);
    if (tri_MeshRefiner::DeepSeedSizedChord(l[longest], turn[longest], h, perSize)) return true;
    // Free triangles would follow the curvature closer than these cells do.
    if (spline && *std::max_element(turn, turn + 3) > kMappedTurn) return true;
    if (gap)
      for (int k = 0; k < 3; ++k) {
        int a = n[k], b = n[(k + 1) % 3];
        if (tri_MeshRefiner::SagAgainstWall(at(a), at(b), normal[std::size_t(a)], normal[std::size_t(b)], h, gap) > 0.0)
          return true;
      }
    return false;
  };
  int const count = elements.NumElements();
  // Whether any cell cuts deep does not hang on the order they are read
  // in: a large grid is read in runs on the library's threads, each with
  // walls of its own (a face's walls serve one thread), until one finds a
  // deep cell.
  int const threads = count >= kCellsAtOnce && !mem_FailAfterArmed() ? utl_Threads() : 1;
  if (threads == 1) {
    tri_MeshRefiner::WallGap const gap = AnsweredOnce(WallGap());
    for (int e = 0; e < count; ++e)
      if (deep(e, gap)) return true;
    return false;
  }
  bool const walled = !whole_;
  std::atomic<bool> found{false};
  int const runs = std::min(count, 4 * threads);
  utl_ParallelFor(runs, threads, [&](int r) {
    if (found.load(std::memory_order_relaxed)) return;
    std::unique_ptr<gml_FacingWalls> const walls = walled ? std::make_unique<gml_FacingWalls>(face_) : nullptr;
    gml_FacingWalls const* w = walls.get();
    tri_MeshRefiner::WallGap const gap =
        w ? AnsweredOnce([w](btr_Vec const& p, btr_Vec const& d, double reach) {
              return w->Gap(gsl_Point(p[0], p[1], p[2]), d, reach);
            })
          : nullptr;
    for (int e = int(std::int64_t(count) * r / runs), end = int(std::int64_t(count) * (r + 1) / runs);
         e < end && !found.load(std::memory_order_relaxed); ++e)
      if (deep(e, gap)) found.store(true, std::memory_order_relaxed);
  });
  return found.load();
}

tri_MeshRefiner::WallGap mms_MRAutoTri::WallGap() {
  // A curved face of its own keeps its facets off the walls facing it.
  if (planar_ || whole_) return nullptr;
  if (!walls_) walls_ = std::make_unique<gml_FacingWalls>(face_);
  gml_FacingWalls const* walls = walls_.get();
  return [walls](btr_Vec const& p, btr_Vec const& d, double reach) {
    return walls->Gap(gsl_Point(p[0], p[1], p[2]), d, reach);
  };
}

namespace {
// Every cell on the face is filled with tetrahedra (no other cell's mesh
// reads the face's grid).
bool OnlyTetCells(gml_FaceGI const* face) {
  bool any = false;
  for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()}) {
    if (!cell) continue;
    mms_MeshRegion const* r = mms_GetMeshRegion(cell);
    if (!r || r->RegionType() != mms_MRT_AutoTet) return false;
    any = true;
  }
  return any;
}
}  // namespace

std::unique_ptr<msh_Mesh> mms_MRAutoTri::TryMappedMesh() {
  if (pattern_) {
    pattern_->SetForceTriangles(true);
    pattern_->SetStaggerRows(false);
  }
  std::unique_ptr<msh_Mesh> mesh = StrictMappedMesh();
  if (!mesh) return nullptr;
  // Free triangles then, sides of about the size.
  if (MappedCutsDeep(*mesh)) return nullptr;
  // The same cells with their rows staggered, where no other mesh reads
  // the grid and they keep as close to the face.
  if (pattern_ && OnlyTetCells(face_)) {
    pattern_->SetStaggerRows(true);
    std::unique_ptr<msh_Mesh> staggered = StrictMappedMesh();
    pattern_->SetStaggerRows(false);
    if (staggered && !MappedCutsDeep(*staggered)) mesh = std::move(staggered);
  }
  gml_CellGI const* cell = OnFrontSide() ? face_->PtrFrontCell() : face_->PtrBackCell();
  if (cell && mesh->Dfl() && mesh->Dfl()->NumDEntities() > 0) {
    mesh->Dfl()->Get(0).SetPreview(true);
    mesh->Dfl()->Get(0).SetGCell(cell);
  }
  return mesh;
}

std::unique_ptr<msh_Mesh> mms_MRAutoTri::GenerateMesh() {
  debug_ = typ_DebugFlags::GetDebugFlags(kDebugFlag);
  if (pattern_)
    if (std::unique_ptr<msh_Mesh> mapped = TryMappedMesh()) return mapped;
  if (!TriangulateFace()) return nullptr;
  std::unique_ptr<msh_Mesh2D> mesh;
  try {
    if (debug_) pnt_debugPrint("\nStart converting triangulation into FE mesh...\n");
    std::vector<int> nodeNumbers, elementNumbers;
    refiner_->NodeNumbers(nodeNumbers);
    refiner_->ElemNumbers(elementNumbers);
    mesh = MakeFEMesh(nodeNumbers, elementNumbers);
    MakeDiscreteTopology(*mesh, nodeNumbers, elementNumbers);
  } catch (...) {
    ReleaseWorkData();
    throw;
  }
  ReleaseWorkData();
  if (debug_) pnt_debugPrint("\n...Face mesh is successfully created. ****\n\n");
  return mesh;
}

bool mms_MRAutoTri::TriangulateFace() {
  Outcome().Reset();
  seedsCross_ = cow_String();
  if (AdaptivityData() && AdaptiveRemesh()) return true;
  for (int n = 1; n <= kAttempts; ++n)
    if (MeshAttempt(n)) return true;
  Outcome().SetTriFailure(seedsCross_);
  return false;
}

bool mms_MRAutoTri::MeshAttempt(int n) {
  return GuardedStep([&] {
    if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
    bool fan = false;
    int apex = -1;
    FacetFace(n, fan, apex);
    MatchSeeds(false);
    if (fan) {
      if (debug_) pnt_debugPrint("\nA Fan Mesh is being created......\n");
      refiner_->DeleteAllInteriorFaceNodes();
      refiner_->MakeNodeOptimalByOppSwaps(vertexNodes_[std::size_t(apex)], tri_SC_Opposite);
    } else {
      Refine();
      // Facets spanning much of a curved face leave fans of slivers whose
      // every split folds: the next attempt facets finer. The last keeps
      // what it made.
      if (n < kAttempts && refiner_->LeftUnsplit(kUnsplitRatio)) {
        ReleaseWorkData();
        return false;
      }
    }
    return true;
  });
}

bool mms_MRAutoTri::GuardedStep(std::function<bool()> const& step) {
  try {
    return step();
  } catch (uti_InterruptedException const&) {
    ReleaseWorkData();
    NEX_THROW(uti_InterruptedException(2));
  } catch (nex_OutOfMemoryException const&) {
    ReleaseWorkData();
    throw;
  } catch (std::bad_alloc const&) {
    ReleaseWorkData();
    throw;
  } catch (...) {
    // Seeds whose chords cross fail every attempt: say where, while the
    // boundary is still known.
    if (seedsCross_.IsEmpty()) seedsCross_ = CrossingSeedsText();
    ReleaseWorkData();
    return false;
  }
}

void mms_MRAutoTri::ThrowUnexpected() const {
  if (debug_) pnt_debugPrint("Mesh Error: Unexpected error.\n");
  NEX_THROW(mut_MesException(atr_String(), false));
}

void mms_MRAutoTri::ReleaseWorkData() {
  refiner_.reset();
  walls_.reset();
  vertexCount_ = coedgeCount_ = 0;
  vertices_.clear();
  coedges_.clear();
  virtual_.clear();
  boundary_.reset();
  childBoundaries_.clear();
  interior_.clear();
  startVertex_.clear();
  endVertex_.clear();
  coedgeNodes_.reset();
  uninserted_.reset();
  vertexNodes_.clear();
}

std::unique_ptr<msh_Mesh2D> mms_MRAutoTri::MakeFEMesh(std::vector<int> const& nodeNumbers,
                                                      std::vector<int> const& elementNumbers) {
  tri_MeshRefiner const& r = *refiner_;
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(r.NumNodes());
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n)) continue;
    // Full precision: the meshes of the neighbouring faces, made by other
    // regions, keep theirs, and face meshes join on coincident nodes (a
    // node rounded to single precision may lie a few millionths away).
    btr_Vec const& c = r.Coord(n);
    nodes->Append(c[0], c[1], c[2], 0);
  }
  int count = 0;
  for (int e = 0; e < r.ElemArrayLength(); ++e) count += elementNumbers[std::size_t(e)] >= 0;
  std::vector<int> rows(std::size_t(count) * 3);
  for (int e = 0; e < r.ElemArrayLength(); ++e) {
    int k = elementNumbers[std::size_t(e)];
    if (k < 0) continue;
    for (int j = 0; j < 3; ++j) rows[std::size_t(k) * 3 + std::size_t(j)] = nodeNumbers[std::size_t(r.ElemNode(e, j))];
  }
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, "M3D3", std::move(rows)));
  return std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements), nullptr, 3);
}

void mms_MRAutoTri::MakeDiscreteTopology(msh_Mesh2D& mesh, std::vector<int> const& nodeNumbers,
                                         std::vector<int> const& elementNumbers) {
  bme_NodeData& nodeData = mesh.GetNodeData();
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (int v = 0; v < vertexCount_; ++v) {
    int node = vertexNodes_[std::size_t(v)];
    if (node < 0) ThrowUnexpected();
    int k = nodeNumbers[std::size_t(node)];
    dvl->Append(std::make_unique<msh_DVertex>(k, vertices_[std::size_t(v)]));
    nodeData.SetKind(k, 3);
  }
  mesh.SetDvl(std::move(dvl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  // One discrete coedge of a chain given in the order of the coedge's edge.
  auto emit = [&](int i, gml_CoedgeGI const* coedge, std::vector<int> const& chain) {
    std::vector<int> nodes, elems;
    std::vector<signed char> codes;
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
      int ab, ba;
      refiner_->ElementsFromNodes(chain[j], chain[j + 1], ab, ba);
      int e = ab >= 0 ? ab : ba;
      if (e < 0) {
        if (debug_)
          pnt_debugPrint("Mesh Error: topological incompatibility detected while building discrete coedge\n");
        ThrowUnexpected();
      }
      int corner = refiner_->CornerOf(e, ab >= 0 ? chain[j] : chain[j + 1]);
      elems.push_back(elementNumbers[std::size_t(e)]);
      codes.push_back(static_cast<signed char>(ab >= 0 ? corner + 1 : -(corner + 1)));
    }
    for (int n : chain) nodes.push_back(nodeNumbers[std::size_t(n)]);
    bool forward = coedge->Sense();
    if (chain.front() == chain.back() && chain.size() > 2) forward = true;
    if (!forward) {
      std::reverse(nodes.begin(), nodes.end());
      std::reverse(elems.begin(), elems.end());
      std::reverse(codes.begin(), codes.end());
      for (signed char& c : codes) c = static_cast<signed char>(-c);
    }
    if (debug_ == 13) {
      pnt_debugPrint("\nCoedge %d nodes: ", i);
      for (int n : nodes) pnt_debugPrint(" %d", n);
      pnt_debugPrint("\telems: ");
      for (int e : elems) pnt_debugPrint(" %d", e);
      pnt_debugPrint(forward ? "\tforward" : "\treverse");
    }
    auto d = std::make_unique<msh_DCoedge>(coedge);
    d->SetDataMembers(coedge, int(nodes.size()), int(elems.size()), nodes.data(), elems.data(), codes.data());
    dcel->Append(std::move(d));
  };
  for (int i = 0; i < coedgeCount_; ++i) {
    Rows const& rows = *coedgeNodes_;
    if (startVertex_[std::size_t(i)] == endVertex_[std::size_t(i)] && rows[std::size_t(i)].size() <= 1) continue;
    std::vector<int> chain = Chain(i);
    for (std::size_t j = 1; j + 1 < chain.size(); ++j) nodeData.SetKind(nodeNumbers[std::size_t(chain[j])], 2);
    vtp_Coedge const* v = virtual_[std::size_t(i)];
    if (!v) {
      emit(i, coedges_[std::size_t(i)], chain);
      continue;
    }
    // A virtual coedge's chain runs along the loop; each child takes its
    // part between the nodes at the joints.
    std::vector<std::size_t> cuts{0};
    for (gml_VertexGI const* joint : v->Joints()) {
      double u = 0.0;
      v->EvaluateParameter(joint, u);
      std::size_t j = cuts.back() + 1;
      while (j + 1 < chain.size() && std::fabs(refiner_->Node(chain[j]).CurveParam() - u) > 1e-7) ++j;
      if (j + 1 >= chain.size()) {
        if (debug_) pnt_debugPrint("Mesh Error: no node at a joint of a combined edge\n");
        ThrowUnexpected();
      }
      cuts.push_back(j);
    }
    cuts.push_back(chain.size() - 1);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      gml_CoedgeGI const* child = v->Children()[k];
      std::vector<int> part(chain.begin() + std::ptrdiff_t(cuts[k]), chain.begin() + std::ptrdiff_t(cuts[k + 1]) + 1);
      if (!child->Sense()) std::reverse(part.begin(), part.end());
      emit(i, child, part);
    }
  }
  mesh.SetDcel(std::move(dcel));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(face_));
  for (int e = 0; e < mesh.NumElements(); ++e) face->Append(e, 0);
  gml_CellGI const* cell = OnFrontSide() ? face_->PtrFrontCell() : face_->PtrBackCell();
  if (cell) {
    face->SetPreview(true);
    face->SetGCell(cell);
  }
  mesh.SetDfl(std::move(dfl));
}
