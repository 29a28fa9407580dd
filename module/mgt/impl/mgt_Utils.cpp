#include "mgt_Utils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "asoF_PartInstance.h"
#include "bas_NewModel.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gme_MeshTests.h"
#include "gml_GeometricModel.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mms_MeshRegion.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "msh_ReinforcementLookup.h"
#include "ome_Mesh.h"
#include "rgnK_Region.h"

namespace {
// Geometric types of components as the tests name them: an edge is reached
// as a coedge, or as the edge itself for a wire edge.
enum { CELL = 1, FACE = 2, EDGE = 3, VERTEX = 4 };

int GeomType(gml_GeometricComponent const* gc) {
  if (!gc) return 0;
  switch (gc->Kind()) {
    case gml_CellKind: return CELL;
    case gml_FaceKind: return FACE;
    case gml_CoedgeKind:
    case gml_EdgeKind: return EDGE;
    case gml_VertexKind: return VERTEX;
    default: return 0;
  }
}

mgt_MeshPartArray Entries(ftr_PrimaryObject const* po) { return mgt_MeshPartArray(po, true); }

template <class Test>
bool AnyEntry(ftr_PrimaryObject const* po, Test test) {
  mgt_MeshPartArray parts = Entries(po);
  for (int i = 0; i < parts.Count(); ++i)
    if (test(parts.ConstGet(i))) return true;
  return false;
}

// The models of the entries with geometry.
template <class Visit>
void VisitModels(ftr_PrimaryObject const* po, Visit visit) {
  mgt_MeshPartArray parts = Entries(po);
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& p = parts.ConstGet(i);
    if (!p.HasGeometry()) continue;
    if (gml_GeometricModel const* gm = p.ConstGetGM())
      if (!visit(p, *gm)) return;
  }
}

msh_Mesh const* NativeMeshOf(ftr_PrimaryObject const* po, int instance) {
  return mgt_MeshPart(po, unsigned(instance)).ConstGetNativeMesh();
}

// The coedges of an edge: the given one and its partners; none for a wire
// edge (it is tested as itself).
std::vector<gml_CoedgeGI const*> RingOf(gml_CoedgeGI const* coedge) {
  std::vector<gml_CoedgeGI const*> ring;
  for (gml_CoedgeGI const* c = coedge; c;) {
    ring.push_back(c);
    c = c->Partner();
    if (c == coedge) break;
  }
  return ring;
}

bool SameEdge(gml_CoedgeGI const* a, gml_CoedgeGI const* b) { return a && b && a->Edge() == b->Edge(); }

// The discrete coedge of an edge: that of the coedge or of a partner.
msh_DCoedge const* DiscreteEdge(msh_Mesh const* mesh, gml_GeometricComponent const* edge) {
  if (!mesh) return nullptr;
  if (auto const* coedge = gml_Cast<gml_CoedgeGI>(edge)) {
    for (gml_CoedgeGI const* c : RingOf(coedge))
      if (msh_DCoedge const* d = mesh->GetDiscreteCoedge(c)) return d;
    return nullptr;
  }
  return mesh->GetDiscreteCoedge(reinterpret_cast<gml_CoedgeGI const*>(edge));
}

bool Meshed(msh_Mesh const* mesh, gml_GeometricComponent const* gc) {
  if (!mesh) return false;
  switch (GeomType(gc)) {
    case FACE: return mesh->FindDFace(static_cast<gml_FaceGI const*>(gc)) != nullptr;
    case VERTEX: return mesh->GetDiscreteVertex(static_cast<gml_VertexGI const*>(gc)) != nullptr;
    case EDGE: return DiscreteEdge(mesh, gc) != nullptr;
    case CELL: return mesh->FindDCell(static_cast<gml_CellGI const*>(gc)) != nullptr;
    default: return false;
  }
}

// The highest-dimension components of a model: its cells, else its faces,
// else its edges (as picks name them), else its vertices.
std::vector<gml_GeometricComponent const*> HighestDimGCs(gml_GeometricModel const& gm) {
  std::vector<gml_GeometricComponent const*> out;
  if (gm.NumberOfCells() > 0) {
    for (int i = 1; i <= gm.NumberOfCells(); ++i) out.push_back(gm.GetCell(i));
  } else if (gm.NumberOfFaces() > 0) {
    for (int i = 1; i <= gm.NumberOfFaces(); ++i) out.push_back(gm.GetFace(i));
  } else if (gm.NumberOfEdges() > 0) {
    for (int i = 1; i <= gm.NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = gm.GetEdge(i);
      gml_CoedgeGI const* c = gm.EdgeToCoedge(e);
      out.push_back(c ? static_cast<gml_GeometricComponent const*>(c) : e);
    }
  } else {
    for (int i = 1; i <= gm.NumberOfVertices(); ++i) out.push_back(gm.GetVertex(i));
  }
  return out;
}

// Deletes the mesh of an id of the object (through the instance, which
// renews its mesh stamp, for an instance of the assembly).
void DeleteMesh(ftr_PrimaryObject& po, int id) {
  ftr_FeatureList& list = po.GetFeatureList();
  if (auto* instance = dynamic_cast<asoF_Instance*>(list.Get(id)))
    instance->DeleteMesh();
  else
    list.DeleteMesh(id);
}

// Whether the geometry of an id is in memory. The model database here reads
// every part whole, so no geometry is ever held back for later loading.
bool GeometryLoaded(ftr_FeatureList const&, int) { return true; }
}  // namespace

// Object-level tests.

bool mgt_POHasMesh(ftr_PrimaryObject const* po) { return Entries(po).HasMesh(); }

bool mgt_POHasMesh(ftr_PrimaryObject const* po, bool& native, bool& orphan) {
  mgt_MeshPartArray parts = Entries(po);
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& p = parts.ConstGet(i);
    if (p.HasNativeMesh()) native = true;
    if (p.HasOrphanMesh()) orphan = true;
  }
  return native || orphan;
}

bool mgt_POHasNativeMesh(ftr_PrimaryObject const* po) { return Entries(po).HasNativeMesh(); }

int mgt_NumberOfPartsInPO(ftr_PrimaryObject const* po) { return Entries(po).Count(); }

int mgt_NumberOfCellsInPO(ftr_PrimaryObject const* po) {
  int cells = 0;
  VisitModels(po, [&](mgt_MeshPart const&, gml_GeometricModel const& gm) {
    cells += gm.NumberOfCells();
    return true;
  });
  return cells;
}

int mgt_NumberOfRegionsInGM(gml_GeometricModel const* gm) {
  return gm ? gm->NumberOfCells() + gm->NumberOfShellFaces() + gm->NumberOfWireEdges() : 0;
}

int mgt_NumberOfRegionsInPO(ftr_PrimaryObject const* po) {
  int regions = 0;
  VisitModels(po, [&](mgt_MeshPart const&, gml_GeometricModel const& gm) {
    regions += mgt_NumberOfRegionsInGM(&gm);
    return true;
  });
  return regions;
}

gml_CellGI const* mgt_GetSingleCell(ftr_PrimaryObject const* po, unsigned& id) {
  gml_CellGI const* cell = nullptr;
  unsigned found = 0;
  bool several = false;
  VisitModels(po, [&](mgt_MeshPart const& p, gml_GeometricModel const& gm) {
    int n = gm.NumberOfCells();
    if (n == 0) return true;
    if (n > 1 || cell) {
      several = true;
      return false;
    }
    cell = gm.GetCell(1);
    found = p.GetID();
    return true;
  });
  if (several || !cell) return nullptr;
  id = found;
  return cell;
}

bool mgt_HasCells(ftr_PrimaryObject const* po) {
  bool cells = false;
  VisitModels(po, [&](mgt_MeshPart const&, gml_GeometricModel const& gm) {
    cells = gm.NumberOfCells() > 0;
    return !cells;
  });
  return cells;
}

bool mgt_HasShellFaces(ftr_PrimaryObject const* po, bool orphanToo) {
  bool axisymmetric = po && po->ContainsSpace(ftr_Theory::AXISYMMETRIC);
  return AnyEntry(po, [&](mgt_MeshPart const& p) {
    if (p.HasGeometry()) {
      gml_GeometricModel const* gm = p.ConstGetGM();
      return gm && gm->NumberOfShellFaces() > 0;
    }
    if (!orphanToo || !p.HasOrphanMesh()) return false;
    gme_Mesh const* mesh = p.ConstGetMesh();
    return mesh && gme_AnyElementFlippable(*mesh, axisymmetric, 1);
  });
}

bool mgt_HasVirtualTopology(ftr_PrimaryObject const* po) {
  bool virtualComps = false;
  VisitModels(po, [&](mgt_MeshPart const&, gml_GeometricModel const& gm) {
    virtualComps = gm.HasVirtualComps();
    return !virtualComps;
  });
  return virtualComps;
}

bool mgt_POHasBoundaryMesh(ftr_PrimaryObject const* po) {
  return AnyEntry(po, [](mgt_MeshPart const& p) {
    msh_Mesh const* mesh = p.ConstGetNativeMesh();
    return mesh && mesh->ContainsPreviewElems();
  });
}

bool mgt_AllowMeshTechBndrFaces(gml_GeometricModel const* gm) {
  if (!gm) return false;
  for (int i = 1; i <= gm->NumberOfCells(); ++i)
    if (mms_MeshRegion const* region = mms_GetMeshRegion(gm->GetCell(i)))
      if (region->DynTypeId() == mms_TypeIdOf(mms_CN_MRBottomUp3D)) return true;
  return false;
}

bool mgt_AllowMeshTechBndrFaces(ftr_PrimaryObject const* po) {
  bool allowed = false;
  VisitModels(po, [&](mgt_MeshPart const&, gml_GeometricModel const& gm) {
    allowed = mgt_AllowMeshTechBndrFaces(&gm);
    return !allowed;
  });
  return allowed;
}

bool mgt_POIsFullyLoaded(bas_NewModel const&, ftr_PrimaryObject const& po) {
  ftr_FeatureList const& list = po.ConstGetFeatureList();
  if (po.PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) return GeometryLoaded(list, ftr_OWNER_ID);
  if (!GeometryLoaded(list, ftr_OWNER_ID)) return false;
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, true))
    if (!GeometryLoaded(list, id)) return false;
  return true;
}

unsigned mgt_GetPartInstanceId(ftr_PrimaryObject const* po, cow_String const& name) {
  if (!po) return 0;
  asoF_PartInstance const* instance = ftr_Accessor<asoF_PartInstance>::ConstGetActive(po->ConstGetFeatureList(), name);
  return instance ? unsigned(instance->GetId()) : 0;
}

// Selections.

void mgt_GetGCs(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, cow_List<gml_InstanceGC>& out) {
  if (po && hits) brp_ConvertCompHitSetToGml(*hits, po->ConstGetFeatureList().ConstEvaluatedRep(), out);
}

namespace {
// The first picked component of the kind T, or null.
template <class T>
T const* FirstPicked(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(po, hits, gcs);
  for (gml_InstanceGC const& g : gcs)
    if (T const* t = gml_Cast<T>(g.GC())) return t;
  return nullptr;
}
}  // namespace

gml_CoedgeGI const* mgt_GetCoedge(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  return FirstPicked<gml_CoedgeGI>(po, hits);
}

gml_VertexGI const* mgt_GetVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  return FirstPicked<gml_VertexGI>(po, hits);
}

bool mgt_PartiallyMeshed(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(po, hits, gcs);
  return mgt_PartiallyMeshed(po, gcs);
}

bool mgt_GCsMeshed(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(po, hits, gcs);
  return mgt_GCsMeshed(po, gcs);
}

void mgt_GetInstanceIds(cow_List<gml_InstanceGC> const& list, omu_Varray<int>& ids) {
  std::unordered_set<int> held(ids.begin(), ids.end());
  for (gml_InstanceGC const& g : list)
    if (held.insert(g.Owner()).second) ids.Add(g.Owner());
}

// Meshed and partially meshed.

bool mgt_GCsMeshed(msh_Mesh const* mesh, mgt_GCArray const& gcs) {
  if (!mesh) return false;
  for (gml_GeometricComponent const* gc : gcs)
    if (Meshed(mesh, gc)) return true;
  return false;
}

bool mgt_GCsMeshed(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list) {
  if (!Entries(po).HasNativeMesh()) return false;
  for (gml_InstanceGC const& g : list)
    if (Meshed(NativeMeshOf(po, g.Owner()), g.GC())) return true;
  return false;
}

bool mgt_FacePartiallyMeshed(msh_Mesh const* mesh, gml_FaceGI const* face, bool& meshed) {
  meshed = false;
  if (!mesh || !face) return false;
  gml_CellGI const* cells[2] = {face->PtrFrontCell(), face->PtrBackCell()};
  if (!cells[0] && !cells[1]) {
    meshed = mesh->FindDFace(face) != nullptr;
    return false;
  }
  if (!mesh->Dcl()) return false;
  bool some = false, none = false;
  for (gml_CellGI const* cell : cells) {
    if (!cell) continue;
    if (mesh->FindDCell(cell))
      some = true;
    else
      none = true;
  }
  meshed = some;
  return some && none;
}

bool mgt_CoedgePartiallyMeshed(msh_Mesh const* mesh, gml_CoedgeGI const* coedge, bool& meshed) {
  meshed = false;
  if (!mesh || !coedge) return false;
  gml_FaceGI const* face = coedge->Face();
  if (!face) {
    meshed = mesh->GetDiscreteCoedge(coedge) != nullptr;
    return false;
  }
  if (!mesh->Dfl()) return false;
  return mgt_FacePartiallyMeshed(mesh, face, meshed);
}

bool mgt_EdgePartiallyMeshed(msh_Mesh const* mesh, gml_GeometricComponent const* edge, bool& meshed) {
  meshed = false;
  if (!mesh || !edge) return false;
  auto const* coedge = gml_Cast<gml_CoedgeGI>(edge);
  if (!coedge) {
    // A wire edge: meshed when it has a discrete edge, never partial.
    meshed = DiscreteEdge(mesh, edge) != nullptr;
    return false;
  }
  bool some = false, none = false;
  for (gml_CoedgeGI const* c : RingOf(coedge)) {
    bool m = false;
    if (mgt_CoedgePartiallyMeshed(mesh, c, m)) {
      meshed = true;
      return true;
    }
    (m ? some : none) = true;
  }
  meshed = some;
  return some && none;
}

bool mgt_VertexPartiallyMeshed(msh_Mesh const* mesh, gml_VertexGI const* vertex, bool& meshed) {
  meshed = false;
  if (!mesh || !vertex) return false;
  gml_GeometricModel const* gm = vertex->Model();
  for (gml_EdgeGI const* e : vertex->Edges()) {
    gml_CoedgeGI const* c = gm ? gm->EdgeToCoedge(e) : nullptr;
    bool m = false;
    if (mgt_EdgePartiallyMeshed(mesh, c ? static_cast<gml_GeometricComponent const*>(c) : e, m)) {
      meshed = true;
      return true;
    }
    if (m) meshed = true;
  }
  return false;
}

bool mgt_PartiallyMeshed(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list) {
  if (!Entries(po).HasNativeMesh()) return false;
  bool someMeshed = false, someUnmeshed = false;
  for (gml_InstanceGC const& g : list) {
    msh_Mesh const* mesh = NativeMeshOf(po, g.Owner());
    if (!mesh) continue;
    gml_GeometricComponent const* gc = g.GC();
    bool meshed = false;
    switch (GeomType(gc)) {
      case FACE:
        if (mgt_FacePartiallyMeshed(mesh, static_cast<gml_FaceGI const*>(gc), meshed)) return true;
        break;
      case EDGE:
        if (mgt_EdgePartiallyMeshed(mesh, gc, meshed)) return true;
        break;
      case VERTEX:
        if (mgt_VertexPartiallyMeshed(mesh, static_cast<gml_VertexGI const*>(gc), meshed)) return true;
        break;
      case CELL: meshed = mesh->FindDCell(static_cast<gml_CellGI const*>(gc)) != nullptr; break;
      default: break;
    }
    (meshed ? someMeshed : someUnmeshed) = true;
    if (someMeshed && someUnmeshed) return true;
  }
  return false;
}

bool mgt_CoedgesArePartiallyMeshed(mgt_MeshPart const& part, gml_GeometricComponent const* gc, bool& meshed) {
  meshed = false;
  if (GeomType(gc) != EDGE) return false;
  msh_Mesh const* mesh = part.ConstGetNativeMesh();
  return mesh && mgt_EdgePartiallyMeshed(mesh, gc, meshed);
}

namespace {
// Whether a skin lies on the face, or a stringer along the edge (on its
// coedge, a partner's, or on the wire edge itself); one look-up a mesh.
bool Reinforced(std::unordered_map<msh_Mesh const*, std::unique_ptr<msh_ReinforcementLookup>>& lookups,
                msh_Mesh const* mesh, gml_GeometricComponent const* gc) {
  if (!mesh->GetReinforcements() || mesh->GetReinforcements()->NumElements() == 0) return false;
  std::unique_ptr<msh_ReinforcementLookup>& lookup = lookups[mesh];
  if (!lookup) lookup = std::make_unique<msh_ReinforcementLookup>(*mesh);
  switch (GeomType(gc)) {
    case FACE: return !lookup->OnFace(static_cast<gml_FaceGI const*>(gc)).empty();
    case EDGE:
      if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) {
        for (gml_CoedgeGI const* c : RingOf(coedge))
          if (!lookup->OnCoedge(c).empty()) return true;
        return false;
      }
      return !lookup->OnCoedge(reinterpret_cast<gml_CoedgeGI const*>(gc)).empty();
    default: return false;
  }
}
}  // namespace

bool mgt_RegionsHaveMesh(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list, bool ownOnly) {
  if (!po) return false;
  bool qualified = false;
  std::unordered_map<msh_Mesh const*, std::unique_ptr<msh_ReinforcementLookup>> lookups;
  for (gml_InstanceGC const& g : list) {
    msh_Mesh const* mesh = NativeMeshOf(po, g.Owner());
    if (!mesh) continue;
    qualified = true;
    if (Meshed(mesh, g.GC())) return true;
    if (!ownOnly && Reinforced(lookups, mesh, g.GC())) return true;
  }
  if (qualified) return false;
  // Cells whose faces the native mesh refers to.
  for (gml_InstanceGC const& g : list) {
    auto const* cell = gml_Cast<gml_CellGI>(g.GC());
    gme_Mesh const* any = cell ? mgt_MeshPart(po, unsigned(g.Owner())).ConstGetMesh() : nullptr;
    auto const* mesh = dynamic_cast<msh_Mesh const*>(any);
    if (!mesh || !mesh->Dfl()) continue;
    for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i)
      if (mesh->Dfl()->Get(i).GCell() == cell) return true;
  }
  return false;
}

std::vector<gml_GeometricComponent const*> mgt_HighestDimGCs(gml_GeometricModel const& gm) { return HighestDimGCs(gm); }

bool mgt_EntirePartSelected(gml_GeometricComponent const* const* gcs, unsigned n) {
  if (!gcs || n == 0 || !gcs[0] || !gcs[0]->Model()) return false;
  std::unordered_set<gml_GeometricComponent const*> given(gcs, gcs + n);
  for (gml_GeometricComponent const* gc : HighestDimGCs(*gcs[0]->Model()))
    if (!given.count(gc)) return false;
  return true;
}

bool mgt_EntirePartSelected(ftr_PrimaryObject const* po, cow_List<gml_InstanceGC> const& list) {
  omu_Varray<int> ids;
  mgt_GetInstanceIds(list, ids);
  std::unordered_set<gml_GeometricComponent const*> given;
  for (gml_InstanceGC const& g : list) given.insert(g.GC());
  for (int id : ids) {
    gml_GeometricModel const* gm = mgt_MeshPart(po, unsigned(id)).ConstGetGM();
    if (!gm) continue;
    for (gml_GeometricComponent const* gc : HighestDimGCs(*gm))
      if (!given.count(gc)) return false;
  }
  return true;
}

// Mesh maintenance.

void mgt_DeleteMesh(ftr_PrimaryObject& po, int id) { DeleteMesh(po, id); }

void mgt_DeleteMeshIfNeeded(cow_String const& modelName, ftr_PrimaryObject& po, rgnC_Region const& region) {
  rgnK_Region rgn(po, modelName, region);
  if (rgn.IsMeshRegion()) return;
  for (int id : rgn.InstanceIds(true)) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(po.ConstGetFeatureList(), id);
    if (!mesh) {
      DeleteMesh(po, id);
      continue;
    }
    mgt_GCArray components;
    omu_Varray<int> sideCodes;
    rgnK_Region::SideNames sideNames;
    rgn.GetGeomComponents(id, components, sideCodes, sideNames);
    if (mgt_GCsMeshed(dynamic_cast<msh_Mesh const*>(mesh), components)) DeleteMesh(po, id);
  }
}

namespace {
// Works out again the ordering of the discrete coedge when it is marked
// manual and its ordering is not fully known.
void Reorder(msh_DCoedge& d, msh_Mesh const& mesh) {
  if (!d.IsManual() || (d.OrderKnown() && d.NodesOrdered())) return;
  d.InitIsOrdered();
  d.IsOrdered(mesh);
}

msh_Mesh* WritableNativeMesh(ftr_PrimaryObject* po, unsigned id) {
  // The discrete coedges are records of the mesh kept with it; their
  // ordering is derived data, worked out in place.
  return const_cast<msh_Mesh*>(mgt_MeshPart(po, id).ConstGetNativeMesh());
}
}  // namespace

void mgt_UpdateManualDiscreteCoedgesAtCoedge(ftr_PrimaryObject* po, unsigned id, gml_CoedgeGI const* coedge) {
  msh_Mesh* mesh = WritableNativeMesh(po, id);
  if (!mesh || !mesh->Dcel() || !coedge) return;
  msh_DCoedgeArray& dcel = *mesh->Dcel();
  for (int i = 0; i < dcel.NumDEntities(); ++i)
    if (SameEdge(dcel.Get(i).GCoedge(), coedge)) Reorder(dcel.Get(i), *mesh);
}

void mgt_UpdateManualDiscreteCoedgesAtVertex(ftr_PrimaryObject* po, unsigned id, gml_VertexGI const* vertex) {
  msh_Mesh* mesh = WritableNativeMesh(po, id);
  if (!mesh || !mesh->Dcel() || !vertex || !vertex->Model()) return;
  std::unordered_set<msh_DCoedge*> done;
  for (gml_EdgeGI const* e : vertex->Edges())
    for (gml_CoedgeGI const* c : e->Coedges())
      if (msh_DCoedge* d = mesh->GetDiscreteCoedge(c))
        if (done.insert(d).second) Reorder(*d, *mesh);
}

// Regions and reinforcements.

void mgt_GetInstGCs(cow_List<rgnC_Region> const& regions, ftr_PrimaryObject const* po, cow_String const& modelName,
                    unsigned id, mgt_GCArray& out) {
  if (!po) return;
  for (rgnC_Region const& region : regions) {
    rgnK_Region rgn(*po, modelName, region);
    cow_List<int> ids = rgn.InstanceIds(true);
    if (ids.IsEmpty()) continue;
    if (ids.Length() > 1) return;
    if (unsigned(ids[0]) != id) continue;
    omu_Varray<int> sideCodes;
    rgnK_Region::SideNames sideNames;
    rgn.GetGeomComponents(int(id), out, sideCodes, sideNames);
  }
}

namespace {
struct ReinfNames {
  cow_List<cow_String> skinNames, stringerNames;
  cow_List<int> skinIds, stringerIds;
  bool ok = false;
};

ReinfNames NamesOf(ftr_PrimaryObject const* po, unsigned instanceId) {
  ReinfNames r;
  ftr_ReinfManager const* manager = po ? po->ConstGetReinfManager() : nullptr;
  if (!manager) return r;
  manager->GetReinforcementNamesAndIds(po, r.skinNames, r.skinIds, r.stringerNames, r.stringerIds, false,
                                       int(instanceId));
  r.ok = true;
  return r;
}
}  // namespace

cow_String mgt_GetReinfNameFromId(ftr_PrimaryObject const* po, unsigned instanceId, unsigned reinfId, bool& isSkin) {
  ReinfNames r = NamesOf(po, instanceId);
  int i = r.skinIds.Find(int(reinfId));
  if (i >= 0 && i < r.skinNames.Length()) {
    isSkin = true;
    return r.skinNames[i];
  }
  i = r.stringerIds.Find(int(reinfId));
  if (i >= 0 && i < r.stringerNames.Length()) {
    isSkin = false;
    return r.stringerNames[i];
  }
  return cow_String();
}

unsigned mgt_GetReinfIdFromName(ftr_PrimaryObject const* po, unsigned instanceId, cow_String const& name,
                                bool isSkin) {
  ReinfNames r = NamesOf(po, instanceId);
  cow_List<cow_String> const& names = isSkin ? r.skinNames : r.stringerNames;
  cow_List<int> const& ids = isSkin ? r.skinIds : r.stringerIds;
  int i = names.Find(name);
  return i >= 0 && i < ids.Length() ? unsigned(ids[i]) : 0;
}

void mgt_GetRegionsOfGCs(mgt_GCArray const& gcs, mgt_GCArray& out) {
  std::unordered_set<gml_GeometricComponent const*> added(out.begin(), out.end());
  auto add = [&](gml_GeometricComponent* gc) {
    if (gc && added.insert(gc).second) out.Add(gc);
  };
  auto faceRule = [&](gml_FaceGI* face) {
    if (!face->PtrFrontCell() && !face->PtrBackCell()) {
      add(face);
      return;
    }
    add(face->PtrFrontCell());
    add(face->PtrBackCell());
  };
  auto edgeRule = [&](gml_EdgeGI* edge, gml_GeometricComponent* picked) {
    if (edge->IsWire()) {
      add(picked ? picked : edge);
      return;
    }
    for (gml_FaceGI* f : edge->Faces()) faceRule(f);
  };
  for (gml_GeometricComponent* gc : gcs) {
    switch (GeomType(gc)) {
      case CELL: add(gc); break;
      case FACE: faceRule(static_cast<gml_FaceGI*>(gc)); break;
      case EDGE:
        if (auto* c = gml_Cast<gml_CoedgeGI>(gc))
          edgeRule(c->Edge(), nullptr);
        else
          edgeRule(static_cast<gml_EdgeGI*>(gc), gc);
        break;
      case VERTEX:
        for (gml_EdgeGI* e : static_cast<gml_VertexGI*>(gc)->Edges()) edgeRule(e, nullptr);
        break;
      default: break;
    }
  }
}

// Preview and geometry helpers.

void mgt_CountPreviewElements(gme_Mesh const* mesh, int& triangles, int& quadrilaterals) {
  triangles = 0;
  if (!mesh || mesh->Origin() != gme_Mesh::Native) return;
  auto const* native = dynamic_cast<msh_Mesh const*>(mesh);
  if (!native || !native->Dfl()) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  msh_DFaceArray const& dfl = *native->Dfl();
  for (int i = 0; i < dfl.NumDEntities(); ++i) {
    msh_DFace const& face = dfl.Get(i);
    if (!face.IsPreview()) continue;
    for (int e : face.Elements()) {
      if (e < 0 || e >= ed.NumElements()) continue;
      shp_Topology const& t = ed.Topology(e);
      if (t.Dimension() != 2) continue;
      (t.BasicShape() == gme_Tri ? triangles : quadrilaterals) += 1;
    }
  }
}

void mgt_MinMax(double a, double b, double& min, double& max) {
  min = std::min(a, b);
  max = std::max(a, b);
}

bool mgt_IntervalsOverlap(double a0, double a1, double b0, double b1) {
  auto in = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
  return in(a0, b0, b1) || in(a1, b0, b1) || in(b0, a0, a1) || in(b1, a0, a1);
}

void mgt_ThrowOutOfMemory() { NEX_THROW(nex_OutOfMemoryException(0)); }

bool mgt_SimulatedFailure(char const* variable) {
  char const* value = std::getenv(variable);
  return value && std::strcmp(value, "ON") == 0;
}
