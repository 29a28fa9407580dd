// Seeds of the mesh generator that the existing mesh dictates, their
// reinitialisation before meshing and restoration after it, and seeds from
// an adaptive size field.
#include <algorithm>
#include <new>
#include <unordered_set>

#include "bgm_AdaptiveSize.h"
#include "dns_AdaptiveSeeds.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_IntPro.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MeshGenerator.h"
#include "mgr_RegionKinds.h"
#include "mgr_SeedTopology.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "pnt_DebugPrint.h"

namespace {

constexpr char const* kSource = "module/mgr/impl/mgr_MeshGenerator";

// Searches of the existing mesh's discrete coedges: by scanning for short
// lists, through the array's lookup table from 21 coedges on.
class DiscreteCoedgeSearch {
public:
  DiscreteCoedgeSearch(msh_DCoedgeArray& array, std::size_t listLength)
      : array_(array), table_(listLength >= 21) {}
  bool UsesTable() const { return table_; }
  // The discrete coedge of the coedge, else of a partner of its edge.
  msh_DCoedge* Find(gml_CoedgeGI const* c) const {
    if (msh_DCoedge* d = FindOne(c)) return d;
    if (c->Edge())
      for (gml_CoedgeGI const* p : c->Edge()->Coedges())
        if (p != c)
          if (msh_DCoedge* d = FindOne(p)) return d;
    return nullptr;
  }

private:
  msh_DCoedge* FindOne(gml_CoedgeGI const* c) const {
    if (table_) return array_.Find(c);
    for (int i = 0; i < array_.NumDEntities(); ++i)
      if (array_.Get(i).GCoedge() == c) return &array_.Get(i);
    return nullptr;
  }
  msh_DCoedgeArray& array_;
  bool table_;
};

// The node parameters of the discrete coedge along the coedge c: reversed
// for an open coedge against its edge. Answers their element count.
int NodeParams(msh_DCoedge const& dc, bme_Mesh const& mesh, gml_CoedgeGI const* c, std::vector<double>& params) {
  int const k = dc.BuildNodeParamArrayFirstOrder(mesh, params);
  if (k < 1) return 0;
  // The parameters run along the discrete coedge's own coedge.
  gml_CoedgeGI const* own = dc.GCoedge();
  bool const open = c->StartVertex() != c->EndVertex();
  if (open && !own->Sense()) std::reverse(params.begin(), params.end());
  return k;
}

bool IsTarget(std::unordered_set<gml_GeometricComponent const*> const& targets, gml_GeometricComponent const* gc) {
  return targets.count(gc) != 0;
}

}  // namespace

void mgr_MeshGenerator::FixSeedsFromMesh(CoedgeList const& coedges) {
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh || !mesh->Dcel()) return;
  DiscreteCoedgeSearch const search(*mesh->Dcel(), coedges.size());
  std::vector<double> params;
  for (gml_CoedgeGI const* c : coedges) {
    if (!c || !c->Edge()) continue;
    dns_EdgeDensity* density = dns_GetDensity(c);
    if (density && density->EDStatus() == cax_SS_Exact && !density->IsMeshFixed()) continue;
    msh_DCoedge* dc = search.Find(c);
    if (!dc) continue;
    if (!density) {
      int const k = NodeParams(*dc, *mesh, c, params);
      if (k < 1) continue;
      auto fresh = std::make_unique<dns_EdgeDensity>(c->Edge(), dns_SC_System);
      fresh->SetFixedSystemData(k, params);
      dns_ApplyToEdge(std::move(fresh));
      continue;
    }
    if (!dc->IsOrdered(*mesh)) continue;
    int const k = NodeParams(*dc, *mesh, c, params);
    if (k > 0) density->SetFixedSystemData(k, params);
  }
}

void mgr_MeshGenerator::FixAllSeedsFromMesh() {
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh || !mesh->Dcel()) return;
  CoedgeList list;
  list.reserve(std::size_t(mesh->Dcel()->NumDEntities()));
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i)
    if (gml_CoedgeGI const* c = mesh->Dcel()->Get(i).GCoedge()) list.push_back(c);
  FixSeedsFromMesh(list);
}

void mgr_MeshGenerator::FixPreviewSeeds() {
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh || !mesh->Dfl()) return;
  CoedgeList list;
  if (gml_GeometricModel const* m = Model()) list.reserve(std::size_t(m->NumberOfEdges()));
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) {
    msh_DFace const& f = mesh->Dfl()->Get(i);
    if (f.IsPreview()) mgr_AppendFaceCoedges(f.GFace(), list);
  }
  FixSeedsFromMesh(list);
}

void mgr_MeshGenerator::FixInterfaceSeeds() {
  if (bottomUpMode) {
    FixAllSeedsFromMesh();
    return;
  }
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh || !mesh->Dcel()) return;
  CoedgeList list;
  GetInterfaceCoedges(list);
  KeepMeshedSweepPaths();
  FixSeedsFromMesh(list);
}

void mgr_MeshGenerator::GetInterfaceCoedges(CoedgeList& list) const {
  gml_GeometricModel const* model = targets.empty() || !targets.front() ? nullptr : targets.front()->Model();
  if (!model) return;
  std::size_t const range = std::size_t(model->NumberOfCoedges()) + 1;
  int count = 0;
  GCArray const neighbours = GetMeshedNeighbours(count);
  if (count == 0) return;
  std::vector<bool> a(range, false), b(range, false);
  CoedgeList work;
  for (int i = 0; i < count; ++i) {
    work.clear();
    mgr_AppendComponentCoedges(neighbours[std::size_t(i)], work);
    for (gml_CoedgeGI const* c : work)
      if (c->Model() == model) a[std::size_t(c->GetGCIndex())] = true;
  }
  auto markFace = [&](gml_FaceGI const* f) {
    work.clear();
    CoedgeList own;
    mgr_AppendFaceCoedges(f, own);
    for (gml_CoedgeGI const* c : own) mgr_AppendCoedgeAndPartners(c, work);
    for (gml_CoedgeGI const* c : work)
      if (c->Model() == model) b[std::size_t(c->GetGCIndex())] = true;
  };
  for (gml_GeometricComponent const* t : targets) {
    if (!t) continue;
    if (t->Kind() == gml_CellKind)
      for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(t)->Faces()) markFace(f);
    else if (t->Kind() == gml_FaceKind)
      markFace(static_cast<gml_FaceGI const*>(t));
  }
  for (std::size_t i = 1; i < range; ++i)
    if (a[i] && b[i]) list.push_back(model->GetCoedge(int(i)));
}

void mgr_MeshGenerator::KeepMeshedSweepPaths() {
  gml_GeometricModel const* model = Model();
  if (!model) return;
  for (int i = 1; i <= model->NumberOfCells(); ++i)
    if (mms_MRBasicSweep2D* r = mgr_SweptRegion(mms_GetMeshRegion(model->GetCell(i))))
      r->SetPathDensityFromMeshFlag(false);
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  int count = 0;
  GCArray const neighbours = GetMeshedNeighbours(count);
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = neighbours[std::size_t(i)];
    if (!gc || gc->Kind() != gml_CellKind) continue;
    if (mms_MRBasicSweep2D* r = mgr_SweptRegion(mms_GetMeshRegion(static_cast<gml_CellGI const*>(gc)))) {
      r->SetPathDensityFromMeshFlag(true);
      r->SetPathDensityFromMesh(mesh);
    }
  }
}

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetMeshedNeighbours(int& count) const {
  count = 0;
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  if (!mesh) return nullptr;
  std::unordered_set<gml_GeometricComponent const*> const targetSet(targets.begin(), targets.end());
  GCList out;
  if (msh_DCellArray const* cells = mesh->Dcl())
    for (int i = 0; i < cells->NumDEntities(); ++i) {
      gml_CellGI const* c = cells->Get(i).GCell();
      if (c && !IsTarget(targetSet, c)) out.push_back(c);
    }
  if (msh_DFaceArray const* faces = mesh->Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i) {
      msh_DFace const& df = faces->Get(i);
      gml_FaceGI const* f = df.GFace();
      if (!f || (df.IsBoundary() && !df.IsPreview()) || IsTarget(targetSet, f)) continue;
      if (adaptiveSize) {
        gml_CellGI const* front = f->PtrFrontCell();
        gml_CellGI const* back = f->PtrBackCell();
        bool const bounds = front || back;
        bool const allTargets = (!front || IsTarget(targetSet, front)) && (!back || IsTarget(targetSet, back));
        if (bounds && allTargets) continue;
      }
      out.push_back(f);
    }
  if (out.empty()) return nullptr;
  count = int(out.size());
  GCArray array = std::make_unique<gml_GeometricComponent const*[]>(out.size());
  std::copy(out.begin(), out.end(), array.get());
  return array;
}

void mgr_MeshGenerator::ReinitIntProSeeds() {
  if (mut_GetMeshOutcome()->ReuseSeeds()) return;
  if (geometricModel)
    for (int i = 1; i <= geometricModel->NumberOfEdges(); ++i)
      if (dns_EdgeDensity* d = dns_GetDensity(geometricModel->GetEdge(i))) d->InitIntproSeeds();
  CoedgeList coedges;
  for (gml_GeometricComponent const* t : targets)
    if (t && (t->Kind() == gml_CellKind || t->Kind() == gml_FaceKind)) mgr_AppendComponentCoedges(t, coedges);
  for (gml_CoedgeGI const* c : coedges)
    if (dns_EdgeDensity* d = dns_GetDensity(c))
      if (!d->IsMeshFixed()) d->InitIntproSeeds();
}

void mgr_MeshGenerator::RestoreSeeds() {
  gml_GeometricModel const* model = Model();
  if (!model) return;
  bool const conflict = mut_GetMeshOutcome()->SeedConflictFailure();
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model->GetEdge(i);
    dns_EdgeDensity* d = dns_GetDensity(e);
    if (!d) continue;
    // A density that goes needs no seeds placed again first.
    if (!conflict && d->SeedCreator() != dns_SC_User) {
      e->RemoveAttrib(d);
      continue;
    }
    d->ResetUserDataFromCache();
    d->ClearIntProSeeds();
  }
}

bool mgr_MeshGenerator::SeedFromAdaptiveSize(gml_GeometricComponent const* const* components, int count) {
  if (!adaptiveSize || count <= 0 || !components || bottomUpMode) return true;
  gml_GeometricModel const* model = components[0] ? components[0]->Model() : nullptr;
  if (!model) return true;
  std::size_t const range = std::size_t(model->NumberOfCoedges()) + 1;
  std::vector<bool> toSeed(range, false), handled(range, false);
  CoedgeList work;
  for (int i = 0; i < count; ++i) {
    work.clear();
    mgr_AppendComponentCoedges(components[i], work);
    for (gml_CoedgeGI const* c : work)
      if (c->Model() == model) toSeed[std::size_t(c->GetGCIndex())] = true;
  }
  bool const debug = adaptiveSize->DebugFlag() != 0;
  if (debug) pnt_debugPrint("Seeding edges using adaptive size information...\n");
  bool complete = true;
  try {
    for (std::size_t i = 1; i < range && complete; ++i) {
      if (!toSeed[i]) continue;
      dns_EdgeDensity* density = dns_GetDensity(model->GetCoedge(int(i)));
      if (!density) continue;
      gml_CoedgeGI const* ref = model->EdgeToCoedge(density->Edge());
      std::size_t const key = ref ? std::size_t(ref->GetGCIndex()) : i;
      if (handled[key]) continue;
      handled[key] = true;
      if (!density->IsMeshFixed() && !dns_SetAdaptiveSeeds(*density, *adaptiveSize)) complete = false;
    }
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(kSource, mgr_GeneratorLine::AdaptiveSeedsOutOfMemory);
  } catch (...) {
    complete = false;
  }
  if (!complete) {
    mut_GetMeshOutcome()->SetSeedPropFailure();
    if (debug) pnt_debugPrint("Failed to propagate adaptive seeds\n");
    return false;
  }
  if (debug) pnt_debugPrint("Finished adaptive seeding.\n");
  return true;
}
