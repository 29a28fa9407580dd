// The mesh generator's component loop: each component meshed through its
// active region, failures classified into the meshing outcome, the pieces
// merged into one mesh and medial-axis faces that the merge rebuilt
// smoothed.
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "atr_Translate.h"
#include "cax_ElemControls.h"
#include "cmdC_WIP.h"
#include "gme_ElementEdges.h"
#include "mem_AllocationOperators.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgr_RegionKinds.h"
#include "mms_MRAutoQuadMA.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRTopHex.h"
#include "mms_Utils.h"
#include "gml_ElemGeomSense.h"
#include "gsl_Geometry.h"
#include "msh_Mesh.h"
#include "msh_Mesh1D.h"
#include "mut_MesException.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

// A region's mesh made on a worker thread, with what it posted and what it
// threw, for the component loop to take in its turn.
struct mgr_AheadMesh {
  mms_MeshRegion* region = nullptr;  // null: meshed in the loop
  std::unique_ptr<msh_Mesh> mesh;
  std::exception_ptr error;
  std::vector<wip_Record> records;
  bool inverted = false;
  bool linked = false;  // the region linked the mesh when it made it
  mgr_AheadMesh() = default;
  mgr_AheadMesh(mgr_AheadMesh&&) = default;
  mgr_AheadMesh& operator=(mgr_AheadMesh&&) = default;
  // A mesh the loop never took leaves no link behind.
  ~mgr_AheadMesh() {
    if (region && mesh && region->Mesh() == mesh.get()) region->SetMesh(nullptr);
  }
};

namespace {

using Flag = mms_RegionMeshOutcome::Flag;

// Outside boundary mode a component whose region is not previewable is
// meshed when it is meshed on its own: a cell, a face of a sheet, an edge
// that bounds no face of a cell.
bool MeshedOnItsOwn(gml_GeometricComponent const* c) {
  switch (mgr_GeomType(c)) {
    case 1:
      return true;
    case 2: {
      auto const* f = static_cast<gml_FaceGI const*>(c);
      return !f->PtrFrontCell() && !f->PtrBackCell();
    }
    case 3: {
      gml_EdgeGI const* e = mgr_EdgeOf(c);
      if (!e) return false;
      for (gml_FaceGI const* f : e->Faces())
        if (f->PtrFrontCell() || f->PtrBackCell()) return false;
      return true;
    }
    default:
      return false;
  }
}

// A face or an edge of a cell: outside boundary mode it is meshed with its
// cell, never on its own.
bool PartOfACell(gml_GeometricComponent const* c) {
  int const type = mgr_GeomType(c);
  return (type == 2 || type == 3) && !MeshedOnItsOwn(c);
}

// Whether the face or edge bounds one of the cells.
bool BoundsOneOf(gml_GeometricComponent const* c, std::unordered_set<gml_CellGI const*> const& cells) {
  auto bounds = [&](gml_FaceGI const* f) { return cells.count(f->PtrFrontCell()) || cells.count(f->PtrBackCell()); };
  if (mgr_GeomType(c) == 2) return bounds(static_cast<gml_FaceGI const*>(c));
  if (gml_EdgeGI const* e = mgr_EdgeOf(c))
    for (gml_FaceGI const* f : e->Faces())
      if (bounds(f)) return true;
  return false;
}

// Turns every element of the mesh over.
void InvertAllElements(msh_Mesh& mesh) {
  bme_ElementData& elements = mesh.GetElementData();
  for (int i = 0; i < elements.NumClasses(); ++i) elements.MutableClass(i).InvertElementsConnectivities();
  mesh.InvalidateMeshData();
}

// Where a tetrahedral region's boundary failed when it did, else its
// mesher's reason.
std::string TetFailureText(mms_MeshRegion const& region) {
  // A region that only says it is one has no place to tell.
  auto const* tet = dynamic_cast<mms_MRAutoTet const*>(&region);
  std::string why = tet ? tet->FailurePlace().Std() : std::string();
  return why.empty() ? region.Outcome().TetFailureMessage().Std() : why;
}

// Records why the component's region failed.
void Classify(mms_MeshRegion const* region, gml_GeometricComponent const* c) {
  mut_MeshOutcome* outcome = mut_GetMeshOutcome();
  switch (mgr_GeomType(c)) {
    case 1:
      if (mgr_IsRegion(region, mms_MRAutoTet::TypeId()))
        outcome->SetTetMeshFailure(c, TetFailureText(*region));
      else if (mgr_SweptRegion(const_cast<mms_MeshRegion*>(region))) {
        if (region->Outcome().Get(Flag::VirtualTopologyFailure))
          outcome->SetSweepMeshFailureDueVT(c);
        else
          outcome->SetSweepMeshFailure(c);
      } else if (mgr_IsMappedRegion(region))
        outcome->SetMapMeshFailure(c);
      else
        outcome->SetMeshTechFailure(c);
      return;
    case 2:
      if (mgr_IsRegion(region, mms_MRAutoQuadMA::TypeId())) {
        mms_RegionMeshOutcome const& o = region->Outcome();
        if (o.Get(Flag::AutoPartitionFailed))
          outcome->SetAutoSubFailure(c);
        else if (o.Get(Flag::TechniqueFailed))
          outcome->SetMeshTechFailure(c);
        else if (o.Get(Flag::SubRegionFailed))
          outcome->SetMapMeshFailure(c);
        else if (o.Get(Flag::MergeFailed))
          outcome->SetMeshMergeFailure(c);
        // Otherwise the run failed without a kind of its own.
      } else if (mgr_IsRegion(region, mms_TypeIdOf(mms_CN_MRAutoTri)))
        outcome->SetTriMeshFailure(c, region->Outcome().TriFailureMessage().Std());
      else if (mgr_IsRegion(region, mms_TypeIdOf(mms_CN_MRQuadMorph)))
        outcome->SetAFMeshFailure(c);
      else
        outcome->SetMapMeshFailure(c);
      return;
    default:
      outcome->SetMapMeshFailure(c);
  }
}

// Faces and edges of cells are meshed with their cells, so given without
// them outside boundary mode they are skipped; a run that made nothing
// records a technique failure on each, in the order given, lest it fail
// without naming them.
void RecordSkippedComponents(gml_GeometricComponent const* const* components, int n,
                             gml_CellGI const* const* cells, int k) {
  mut_MeshOutcome* outcome = mut_GetMeshOutcome();
  std::unordered_set<gml_CellGI const*> const targets(cells, cells + std::max(k, 0));
  for (int i = 0; i < n; ++i) {
    gml_GeometricComponent const* c = components[i];
    if (!c || !PartOfACell(c) || BoundsOneOf(c, targets)) continue;
    mms_MeshRegion const* region = mms_GetMeshRegion(c);
    if (!region || !region->IsPreviewable()) outcome->SetMeshTechFailure(c);
  }
}

// Whether a solid element of the mesh is inverted or collapsed: a corner
// Jacobian (or its whole volume) at or below zero. Such a mesh is never
// stored as the region's success.
// A linear tetrahedron's corner Jacobians are all its volume's: one whose
// volume is clearly positive against its longest side is not inverted,
// and the corner measure (most of the check's time on a fill of 10^6
// tetrahedra) is left to the others.
bool ClearlyPositiveTet(shp_Topology const& t, bme_NodeData const& nodes, int const* c) {
  if (t.Shape() != shp_Tet4 || t.NumNodes() != 4) return false;
  auto at = [&](int k) {
    double const* p = nodes.Coords(c[k]);
    return gsl_Vector(p[0], p[1], p[2]);
  };
  gsl_Vector const a = at(0), u = at(1) - a, v = at(2) - a, w = at(3) - a;
  double const det = u.Dot(v.Cross(w));
  double const longest = std::max({u.Dot(u), v.Dot(v), w.Dot(w), (v - u).Dot(v - u), (w - u).Dot(w - u),
                                   (w - v).Dot(w - v)});
  return det > 0.0 && det * det > 1e-18 * longest * longest * longest;
}

bool HoldsInvertedSolid(msh_Mesh const& mesh) {
  bme_ElementData const& elements = mesh.ConstGetElementData();
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  for (int e = 0; e < elements.NumElements(); ++e) {
    shp_Topology const& t = elements.Topology(e);
    if (t.Dimension() == 3 && !ClearlyPositiveTet(t, nodes, elements.Connectivity(e)) &&
        gme_ElementIsInverted(mesh, e))
      return true;
  }
  return false;
}

// Frees the pieces, those of a large merge on the library's threads (each
// was made on one of them, and freeing them one after another took the
// merge's caller a few milliseconds).
void FreePieces(std::vector<std::unique_ptr<msh_Mesh>>& pieces) {
  std::size_t entries = 0;
  for (auto const& p : pieces)
    if (p) entries += std::size_t(p->NumNodes()) + std::size_t(p->NumElements());
  utl_ParallelFor(int(pieces.size()), utl_ThreadsFor(entries), [&](int i) { pieces[std::size_t(i)].reset(); });
  pieces.clear();
}

// Runs job(i) once for every i in [0, n) on up to `threads` threads, each
// only after the jobs it waits on (`waits[i]`) are done; of the jobs ready,
// the one with the longest chain of jobs waiting behind it goes first, then
// the lowest. The job must not throw.
void RunWhenReady(int n, int threads, std::vector<std::vector<int>> const& waits,
                  std::function<void(int)> const& job) {
  std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
  std::vector<int> left(std::size_t(n), 0), chain(std::size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    left[std::size_t(i)] = int(waits[std::size_t(i)].size());
    for (int w : waits[std::size_t(i)]) next[std::size_t(w)].push_back(i);
  }
  // Waited-on jobs come before their waiters, so one backward pass sets
  // every chain.
  for (int i = n - 1; i >= 0; --i)
    for (int k : next[std::size_t(i)]) chain[std::size_t(i)] = std::max(chain[std::size_t(i)], chain[std::size_t(k)] + 1);
  // The heap's room is taken at once: nothing allocates inside the loop.
  auto later = [&](int a, int b) {
    return chain[std::size_t(a)] != chain[std::size_t(b)] ? chain[std::size_t(a)] < chain[std::size_t(b)] : a > b;
  };
  std::vector<int> room;
  room.reserve(std::size_t(n));
  std::priority_queue<int, std::vector<int>, decltype(later)> ready(later, std::move(room));
  for (int i = 0; i < n; ++i)
    if (left[std::size_t(i)] == 0) ready.push(i);
  std::mutex m;
  std::condition_variable changed;
  int done = 0;
  utl_ParallelFor(std::min(threads, n), threads, [&](int) {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      changed.wait(lock, [&] { return !ready.empty() || done == n; });
      if (ready.empty()) return;
      int const i = ready.top();
      ready.pop();
      lock.unlock();
      job(i);
      lock.lock();
      ++done;
      for (int k : next[std::size_t(i)])
        if (--left[std::size_t(k)] == 0) ready.push(k);
      changed.notify_all();
    }
  });
}

// Calls fn(region) for every region of the components.
template <class Fn>
void ForEachRegion(gml_GeometricComponent const* const* components, int n, Fn fn) {
  for (int i = 0; i < n; ++i)
    for (mms_MeshRegion* r = components[i] ? mms_GetFirstMeshRegion(components[i]) : nullptr; r;
         r = mms_GetNextMeshRegion(r))
      fn(r);
}

// Frees the boundary a tetrahedral region keeps for its neighbours.
void DropSharedBoundary(mms_MeshRegion* r) {
  if (auto* tet = dynamic_cast<mms_MRAutoTet*>(r)) tet->DropSharedBoundary();
}

bool IsQuadratic(gml_GeometricComponent const* gc) {
  return gc && gml_GetElementTypeData(gc, 0).GetGeomOrder() == 2;
}

}  // namespace

std::vector<mgr_AheadMesh> mgr_MeshGenerator::MeshAhead(gml_GeometricComponent const* const* ordered, int n) {
  try {
    utl_TraceSpan span("mesh ahead");
    return MeshAheadOnThreads(ordered, n);
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::ComponentOutOfMemory);
  }
}

std::vector<mgr_AheadMesh> mgr_MeshGenerator::MeshAheadOnThreads(gml_GeometricComponent const* const* ordered,
                                                                 int n) {
  std::vector<mgr_AheadMesh> ahead;
  int const threads = utl_Threads();
  // Tests count interruption checks and allocations: those runs stay on one
  // thread, so the same check and the same allocation fail.
  if (threads < 2 || n < 2 || boundaryMeshMode || adaptiveSize || cmdC_GetWIP()->InterruptScheduled() ||
      mem_FailAfterArmed())
    return ahead;
  // A structured hexahedron meshes its own face grids from the edge seeds
  // and reads no neighbour's mesh, so such cells can go in any order. A free
  // tetrahedral cell copies the faces it shares with cells meshed before it
  // from their boundaries and meshes its other faces itself, so its
  // boundary is built once those neighbours' boundaries are, and it sees
  // what it sees in the loop; its fill then waits on nothing else. Only
  // runs in which cells of one of these kinds are all the loop meshes go
  // ahead: no other region then sees their meshes earlier than in the loop.
  std::vector<int> picked;
  int hexes = 0, tets = 0;
  for (int i = 0; i < n; ++i) {
    gml_GeometricComponent const* c = ordered[i];
    if (!c) continue;
    mms_MeshRegion* region = mms_GetMeshRegion(c);
    if (!region) continue;
    bool const cell = mgr_GeomType(c) == 1;
    if (!cell && !region->IsPreviewable() && !MeshedOnItsOwn(c)) continue;
    if (!cell || !MeshedOnItsOwn(c)) return ahead;
    if (dynamic_cast<mms_MRTopHex*>(region) && !region->IsPreviewable())
      ++hexes;
    else if (dynamic_cast<mms_MRAutoTet*>(region) && c->Model() && !c->Model()->HasVirtualComps())
      ++tets;
    else
      return ahead;
    picked.push_back(i);
  }
  if (picked.size() < 2 || (hexes > 0 && tets > 0)) return ahead;
  // Each picked cell waits on the picked cells before it across a face.
  std::vector<std::vector<int>> waits(picked.size());
  if (tets > 0) {
    std::unordered_map<gml_GeometricComponent const*, int> position;
    for (std::size_t j = 0; j < picked.size(); ++j) position.emplace(ordered[picked[j]], int(j));
    for (std::size_t j = 0; j < picked.size(); ++j) {
      auto const* tet = dynamic_cast<mms_MRAutoTet const*>(mms_GetMeshRegion(ordered[picked[j]]));
      for (gml_FaceGI const* f : tet->Faces())
        for (gml_CellGI const* other : {f->PtrFrontCell(), f->PtrBackCell()}) {
          auto it = other ? position.find(other) : position.end();
          if (it != position.end() && std::size_t(it->second) < j &&
              std::find(waits[j].begin(), waits[j].end(), it->second) == waits[j].end())
            waits[j].push_back(it->second);
        }
    }
  }
  ahead.resize(std::size_t(n));
  for (int i : picked) {
    mms_MeshRegion* region = mms_GetMeshRegion(ordered[i]);
    region->SetAdaptivityData(nullptr);
    if (tets > 0) region->SetBoundaryOnly(false);
    ahead[std::size_t(i)].region = region;
  }
  // What a step posts and throws is kept for the loop, in step order.
  auto step = [](mgr_AheadMesh& a, auto&& work) {
    try {
      wip_HeldRecords held;
      try {
        work();
      } catch (...) {
        a.error = std::current_exception();
      }
      a.records.insert(a.records.end(), held.Records().begin(), held.Records().end());
    } catch (...) {
      a.error = std::current_exception();
    }
  };
  auto fill = [&](mgr_AheadMesh& a) {
    step(a, [&] {
      a.mesh = a.region->GenerateMesh();
      if (a.mesh) a.inverted = HoldsInvertedSolid(*a.mesh);
      // The loop drops an inverted mesh's link before the next cell.
      if (a.inverted && a.region->Mesh() == a.mesh.get()) a.region->SetMesh(nullptr);
    });
  };
  if (tets > 0) {
    // Two steps a cell: its boundary (step 2j), after the boundaries it
    // copies from, then its fill (step 2j + 1).
    std::vector<std::vector<int>> steps(2 * picked.size());
    for (std::size_t j = 0; j < picked.size(); ++j) {
      for (int w : waits[j]) steps[2 * j].push_back(2 * w);
      steps[2 * j + 1].push_back(int(2 * j));
    }
    RunWhenReady(int(steps.size()), threads, steps, [&](int k) {
      mgr_AheadMesh& a = ahead[std::size_t(picked[std::size_t(k / 2)])];
      if (k % 2 == 0)
        step(a, [&] { static_cast<mms_MRAutoTet*>(a.region)->BuildBoundaryAhead(); });
      else if (!a.error)
        fill(a);
    });
    for (int i : picked) static_cast<mms_MRAutoTet*>(ahead[std::size_t(i)].region)->FinishAhead();
  } else {
    RunWhenReady(int(picked.size()), threads, waits, [&](int j) { fill(ahead[std::size_t(picked[std::size_t(j)])]); });
  }
  // The loop links each mesh to its region in its turn.
  for (int i : picked) {
    mgr_AheadMesh& a = ahead[std::size_t(i)];
    a.linked = a.mesh && a.region->Mesh() == a.mesh.get();
    if (a.linked) a.region->SetMesh(nullptr);
  }
  return ahead;
}

msh_Mesh* mgr_MeshGenerator::MeshComponent(gml_GeometricComponent const* c, mgr_AheadMesh* ahead) {
  if (!c) return nullptr;
  bool ok = true;
  mms_MeshRegion* region = nullptr;
  std::unique_ptr<msh_Mesh> mesh;
  // A mesh dropped here leaves no link behind: the next regions read their
  // neighbours' meshes through it.
  struct DropLink {
    mms_MeshRegion*& region;
    std::unique_ptr<msh_Mesh>& mesh;
    ~DropLink() {
      if (region && mesh && region->Mesh() == mesh.get()) region->SetMesh(nullptr);
    }
  } dropLink{region, mesh};
  // A child of a virtual face meshed whole carries no mesh of its own.
  if (c->Kind() == gml_FaceKind)
    if (auto const* f = gml_Cast<gml_FaceGI>(c); f && mms_MeshedWithAnotherFace(f)) return nullptr;
  try {
    region = mms_GetMeshRegion(c);
    if (!region) {
      // A face or an edge of a cell is skipped outside boundary mode, with
      // a region or without: the loop records it when the run made nothing.
      if (boundaryMeshMode || !PartOfACell(c)) mut_GetMeshOutcome()->SetMeshTechFailure(c);
      return nullptr;
    }
    if (region->IsPreviewable()) {
      region->SetBoundaryOnly(boundaryMeshMode);
    } else if (MeshedOnItsOwn(c)) {
      if (boundaryMeshMode) return nullptr;
    } else if (!boundaryMeshMode || !mms_OnBoundaryOfPreviewableRegion(c, true)) {
      return nullptr;
    }
    region->SetAdaptivityData(adaptiveSize && region->SupportsAdaptivity() ? adaptiveSize : nullptr);
    bool const madeAhead = ahead && ahead->region == region;
    if (madeAhead) {
      cmdC_GetWIP()->Replay(ahead->records);
      if (ahead->error) std::rethrow_exception(ahead->error);
      mesh = std::move(ahead->mesh);
      if (ahead->linked) region->SetMesh(mesh.get());
    } else {
      mesh = region->GenerateMesh();
    }
    if (!mesh) {
      region->Outcome().ClearSuccess();
      ok = false;
    } else {
      AlignOrientation(mesh.get(), c);
      if (madeAhead ? ahead->inverted : HoldsInvertedSolid(*mesh)) {
        if (mgr_SweptRegion(region)) region->Outcome().SetFailure(Flag::SweptMeshUnacceptable);
        region->Outcome().ClearSuccess();
        if (region->Mesh() == mesh.get()) region->SetMesh(nullptr);
        mesh.reset();
        ok = false;
      }
    }
    if (mms_MRBasicSweep2D const* sweep = mgr_SweptRegion(region))
      if (sweep->WedgesInHexRegion()) wedgeElements = true;
    region->SetAdaptivityData(nullptr);
    MarkPreviewFaces(mesh.get(), c, region);
  } catch (uti_InterruptedException const&) {
    interrupted = true;
  } catch (nex_OutOfMemoryException const&) {
    if (region) region->SetAdaptivityData(nullptr);
    throw;
  } catch (std::bad_alloc const&) {
    if (region) region->SetAdaptivityData(nullptr);
    if (region && region->Mesh() == mesh.get()) region->SetMesh(nullptr);
    mesh.reset();
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::ComponentOutOfMemory);
  } catch (...) {
    if (region) {
      region->SetAdaptivityData(nullptr);
      region->Outcome().ClearSuccess();
      if (region->Mesh() == mesh.get()) region->SetMesh(nullptr);
    }
    mesh.reset();
    ok = false;
  }
  if (!region) return nullptr;

  if (region->Outcome().Get(Flag::BoundaryMeshFailed) || (!ok && boundaryMeshMode))
    mut_GetMeshOutcome()->SetBoundaryMeshFailure(nullptr);
  if (!ok) {
    Classify(region, c);
    return nullptr;
  }

  if (mgr_GeomType(c) == 1 && mesh && !dynamic_cast<msh_Mesh3D*>(mesh.get()) && !boundaryMeshMode) return nullptr;
  if (boundaryMeshMode && mesh && !linearBoundaryInfo) {
    if (mgr_GeomType(c) == 1) {
      linearBoundaryInfo = IsQuadratic(c);
    } else if (mgr_GeomType(c) == 2) {
      auto const* f = static_cast<gml_FaceGI const*>(c);
      gml_CellGI const* cell = f->PtrFrontCell() ? f->PtrFrontCell() : f->PtrBackCell();
      linearBoundaryInfo = IsQuadratic(cell);
    }
  }
  return mesh.release();
}

void mgr_MeshGenerator::AlignOrientation(msh_Mesh* mesh, gml_GeometricComponent const* c) const {
  if (!mesh || !c || gml_GetElemGeomSense(c)) return;
  if (mgr_GeomType(c) == 2) {
    msh_DFace* face = mesh->FindDFace(static_cast<gml_FaceGI const*>(c));
    if (!face) return;
    InvertAllElements(*mesh);
    if (mesh->Dcel()) mesh->Dcel()->InvertEdgeCodes(mesh->ConstGetElementData());
    face->SetReversed(false);
  } else if (mgr_GeomType(c) == 3 && c->Kind() == gml_CoedgeKind) {
    msh_DCoedge* coedge = mesh->GetDiscreteCoedge(static_cast<gml_CoedgeGI const*>(c));
    if (!coedge) return;
    InvertAllElements(*mesh);
    // The line elements now run the other way along every coedge.
    if (mesh->Dcel()) mesh->Dcel()->InvertEdgeCodes(mesh->ConstGetElementData());
    coedge->SetReversed(false);
  }
}

void mgr_MeshGenerator::MarkPreviewFaces(msh_Mesh* mesh, gml_GeometricComponent const* c,
                                         mms_MeshRegion const*) const {
  if (!mesh || !mesh->Dfl() || mgr_GeomType(c) != 2) return;
  auto const* f = static_cast<gml_FaceGI const*>(c);
  gml_CellGI const* cell = f->PtrFrontCell() ? f->PtrFrontCell() : f->PtrBackCell();
  if (!cell) return;
  msh_DFaceArray& faces = *mesh->Dfl();
  for (int i = 0; i < faces.NumDEntities(); ++i) {
    faces.Get(i).SetPreview(true);
    faces.Get(i).SetGCell(cell);
  }
}

void mgr_MeshGenerator::GetFacesToSmooth(gml_GeometricComponent const* const* components, int n,
                                         msh_Mesh const* mesh, FaceList& list) const {
  if (!mesh) return;
  std::unordered_set<gml_FaceGI const*> seen;
  for (int i = 0; i < n; ++i) {
    if (mgr_GeomType(components[i]) != 2) continue;
    auto const* f = static_cast<gml_FaceGI const*>(components[i]);
    if (!mgr_IsRegion(mms_GetMeshRegion(f), mms_MRAutoQuadMA::TypeId())) continue;
    if (mesh->FindDFace(f) || !seen.insert(f).second) continue;
    list.push_back(f);
  }
}

void mgr_MeshGenerator::ClearRegionMeshLinks(gml_GeometricComponent const* const* components, int n) const {
  // The boundaries kept for the run's neighbours go with the links.
  ForEachRegion(components, n, [](mms_MeshRegion* r) {
    r->SetMesh(nullptr);
    DropSharedBoundary(r);
  });
}

void mgr_MeshGenerator::GetIncompatibleCellInterfaces(mgr_MGController* controller, bool useUserGraph,
                                                      gml_CellGI const* const* cells, int k, FaceList& list) const {
  mgr_IncompatibleInterfaces(controller, cells, k, useUserGraph, list);
}

msh_Mesh* mgr_MeshGenerator::MeshComponents(mgr_MGController* controller, bool useUserGraph,
                                            gml_GeometricComponent const* const* ordered, int n,
                                            gml_CellGI const* const* cells, int k) {
  cmdC_WIP* wip = cmdC_GetWIP();
  if (wip->Interrupted()) uti_InterruptedException(2).Throw(mgr_GeneratorSource, mgr_GeneratorLine::MeshingInterrupted);
  // No boundary an earlier run left behind stands for a cell of this one.
  ForEachRegion(ordered, n, DropSharedBoundary);

  std::vector<std::unique_ptr<msh_Mesh>> pieces;
  std::vector<gml_CellGI const*> pieceCells;  // the cell of each piece, or null
  std::vector<char> pieceClosed;              // a structured hexahedron's piece
  pieces.reserve(std::size_t(std::max(n, 0)));
  bool solid = false, surface = false, line = false;
  atr_String const label = mgr_MeshLabel("msh_RgnMeshProgress");
  atr_String const units = mgr_MeshLabel("msh_RgnMeshProgress_Units");
  // The first milestone shows while the cells are meshed ahead.
  if (n > 0) wip->Milestone(label, units, 0, n);
  std::vector<mgr_AheadMesh> ahead = MeshAhead(ordered, n);
  utl_TraceSpan loop("component loop");
  for (int i = 0; i < n; ++i) {
    if (i > 0) wip->Milestone(label, units, i, n);
    std::unique_ptr<msh_Mesh> mesh(MeshComponent(ordered[i], ahead.empty() ? nullptr : &ahead[std::size_t(i)]));
    if (mesh) {
      if (dynamic_cast<msh_Mesh3D*>(mesh.get()))
        solid = true;
      else if (dynamic_cast<msh_Mesh2D*>(mesh.get()))
        surface = true;
      else if (dynamic_cast<msh_Mesh1D*>(mesh.get()))
        line = true;
      else
        solid = surface = true;  // a mesh of no known kind takes the general merge
      pieces.push_back(std::move(mesh));
      pieceCells.push_back(mgr_GeomType(ordered[i]) == 1 ? static_cast<gml_CellGI const*>(ordered[i]) : nullptr);
      pieceClosed.push_back(pieceCells.back() && mgr_IsRegion(mms_GetMeshRegion(ordered[i]), mms_MRTopHex::TypeId()));
    }
    if (interrupted) break;
    if (wip->Interrupted()) {
      interrupted = true;
      break;
    }
  }

  loop.End();
  if (pieces.empty() && !interrupted && !boundaryMeshMode) RecordSkippedComponents(ordered, n, cells, k);
  if (pieces.empty() || interrupted) {
    ClearRegionMeshLinks(ordered, n);
    return nullptr;
  }

  std::unique_ptr<msh_Mesh> result;
  try {
    if (pieces.size() == 1) {
      result = std::move(pieces.front());
      ClearRegionMeshLinks(ordered, n);
      SmoothRebuiltFaces(ordered, n, result.get());
      return result.release();
    }
    wip->Milestone(mgr_MeshLabel("msh_MergeProgress"));
    std::vector<msh_Mesh const*> meshes;
    meshes.reserve(pieces.size());
    for (auto const& p : pieces) meshes.push_back(p.get());
    FaceList incompatible;
    mgr_PieceKind kind = mgr_PieceKind::Mixed;
    if (solid && !surface && !line) {
      GetIncompatibleCellInterfaces(controller, useUserGraph, cells, k, incompatible);
      kind = mgr_PieceKind::Solid;
    } else if (surface && !solid && !line && !boundaryMeshMode) {
      kind = mgr_PieceKind::Surface;
    } else if (line && !solid && !surface && !boundaryMeshMode) {
      kind = mgr_PieceKind::Line;
    }
    {
      utl_TraceSpan merge("merge pieces");
      result = mgr_MergePieces(kind, meshes, pieceCells, incompatible, pieceClosed);
    }
    utl_TraceSpan clear("clear links");
    ClearRegionMeshLinks(ordered, n);
    clear.End();
    {
      utl_TraceSpan freeing("free pieces");
      FreePieces(pieces);
    }
    utl_TraceSpan smooth("smooth");
    SmoothRebuiltFaces(ordered, n, result.get());
    return result.release();
  } catch (uti_InterruptedException const&) {
    interrupted = true;
    ClearRegionMeshLinks(ordered, n);
    return result.release();
  } catch (nex_OutOfMemoryException const&) {
    ClearRegionMeshLinks(ordered, n);
    throw;
  } catch (std::bad_alloc const&) {
    ClearRegionMeshLinks(ordered, n);
    pieces.clear();
    result.reset();
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::MergePiecesOutOfMemory);
  } catch (...) {
    ClearRegionMeshLinks(ordered, n);
    mut_GetMeshOutcome()->SetMeshMergeFailure(nullptr);
    return nullptr;
  }
}

void mgr_MeshGenerator::SmoothRebuiltFaces(gml_GeometricComponent const* const* ordered, int n, msh_Mesh* mesh) {
  FaceList faces;
  GetFacesToSmooth(ordered, n, mesh, faces);
  if (faces.empty()) return;
  cmdC_GetWIP()->Milestone(mgr_MeshLabel("mms_MRSmooth_Progress"));
  mgr_SmoothFaces(mesh, faces);
}
