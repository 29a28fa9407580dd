// Region and selection queries of the meshing module.
#include <algorithm>

#include "brp_HitRecord.h"
#include "cow_List.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "gml_InstanceGC.h"
#include "gml_Lists.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_Utils.h"

namespace {

bool Is(mms_MeshRegion const* r, unsigned typeId) { return r && r->DynTypeId() == typeId; }

// The cells of the component, else its faces (edges, vertices), else the
// component itself: the regions of highest dimension touching it.
std::vector<gml_GeometricComponent const*> TouchingMaxDimRegions(gml_GeometricComponent const* gc) {
  std::vector<gml_GeometricComponent const*> out;
  auto add = [&out](gml_GeometricComponent const* c) {
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  };
  std::vector<gml_FaceGI const*> faces;
  if (gc->Kind() == gml_CellKind) return {gc};
  if (auto const* face = gml_Cast<gml_FaceGI>(gc)) faces.push_back(face);
  gml_EdgeGI const* edge = gml_Cast<gml_EdgeGI>(gc);
  if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) edge = coedge->Edge();
  if (edge)
    for (gml_FaceGI const* f : edge->Faces()) faces.push_back(f);
  std::vector<gml_EdgeGI const*> edges;
  if (auto const* vertex = gml_Cast<gml_VertexGI>(gc))
    for (gml_EdgeGI const* e : vertex->Edges()) {
      edges.push_back(e);
      for (gml_FaceGI const* f : e->Faces())
        if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
    }
  for (gml_FaceGI const* f : faces) {
    add(f->PtrFrontCell());
    add(f->PtrBackCell());
  }
  if (!out.empty()) return out;
  for (gml_FaceGI const* f : faces) add(f);
  if (!out.empty()) return out;
  if (edge) return {edge};
  for (gml_EdgeGI const* e : edges) add(e);
  if (out.empty()) out.push_back(gc);
  return out;
}

void CombinedOn(gml_GeometricComponent const* gc, bool& onPart, bool& onAssembly) {
  bool part = false, assembly = false;
  gml_VirtualCompIntegrator const* integrator = gc->Model()->VirtualCompIntegrator();
  if (integrator) integrator->CombinedOn(gc, part, assembly);
  onPart = onPart || part;
  onAssembly = onAssembly || assembly;
}

// The face and the virtual coedges of its loops; stops once both are set.
void FaceCombinedOn(gml_FaceGI const* face, bool& onPart, bool& onAssembly) {
  if (gml_IsVirtual(face)) CombinedOn(face, onPart, onAssembly);
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* coedge : loop->Coedges()) {
      if (onPart && onAssembly) return;
      if (gml_IsVirtual(coedge->Edge())) CombinedOn(coedge->Edge(), onPart, onAssembly);
    }
}

cow_List<gml_InstanceGC> PickedEntities(ftr_PrimaryObject const* part, gdy_CompositeHitSet const* hits) {
  cow_List<gml_InstanceGC> entities;
  if (part && hits) brp_ConvertCompHitSetToGml(*hits, part->ConstGetFeatureList().ConstEvaluatedRep(), entities);
  return entities;
}

}  // namespace

bool mms_OnBoundaryOfPreviewableRegion(gml_GeometricComponent const* entity, bool anyPreviewable) {
  gml_FaceGI const* face = gml_Cast<gml_FaceGI>(entity);
  if (!face) return false;
  mms_MeshRegion const* front = face->PtrFrontCell() ? mms_GetMeshRegion(face->PtrFrontCell()) : nullptr;
  mms_MeshRegion const* back = face->PtrBackCell() ? mms_GetMeshRegion(face->PtrBackCell()) : nullptr;
  if (anyPreviewable || !front || !back) {
    if (!front && !back) return false;
    return (!front || front->IsPreviewable()) && (!back || back->IsPreviewable());
  }
  return Is(front, mms_TypeIdOf(mms_CN_MRBottomUp3D)) && Is(back, mms_TypeIdOf(mms_CN_MRBottomUp3D));
}

bool mms_AllRegionsSupportAdaptivity(cow_List<gml_InstanceGC> const& entities, bool& allowStructured) {
  allowStructured = false;
  for (int i = 0; i < entities.Length(); ++i) {
    gml_GeometricComponent const* gc = entities[i].Component();
    if (!gc) continue;
    for (gml_GeometricComponent const* region : TouchingMaxDimRegions(gc)) {
      mms_MeshRegion* r = mms_GetMeshRegion(region);
      if (!r) continue;
      if (!r->SupportsAdaptivity()) return false;
      if (mms_GetAllowStructAlg(region) == 1) allowStructured = true;
    }
  }
  return true;
}

void mms_AssyEntityCombinedOnPartOrAssy(gml_GeometricComponent const* entity, bool& onPart, bool& onAssembly) {
  onPart = onAssembly = false;
  if (!entity || !entity->Model() || !entity->Model()->HasVirtualComps()) return;
  if (gml_FaceGI const* face = gml_Cast<gml_FaceGI>(entity)) {
    FaceCombinedOn(face, onPart, onAssembly);
  } else if (gml_CellGI const* cell = gml_Cast<gml_CellGI>(entity)) {
    for (gml_FaceGI const* f : gml_GetCellFaces(cell)) {
      if (onPart && onAssembly) return;
      FaceCombinedOn(f, onPart, onAssembly);
    }
  }
}

bool mms_ConsistentFacesWithCell(ftr_PrimaryObject const* part, gdy_CompositeHitSet const* hits, gml_CellGI const* cell,
                                 cow_List<gml_InstanceGC>& offenders) {
  cow_List<gml_InstanceGC> const entities = PickedEntities(part, hits);
  if (entities.Length() == 0) return true;
  int const owner = entities[0].Owner();
  int const before = offenders.Length();
  for (int i = 0; i < entities.Length(); ++i) {
    gml_InstanceGC const& e = entities[i];
    if (e.Owner() != owner) offenders.Append(e);
    gml_FaceGI const* face = gml_Cast<gml_FaceGI>(e.Component());
    if (!face) continue;
    if (!face->PtrFrontCell() && !face->PtrBackCell()) offenders.Append(e);
    if (face->PtrFrontCell() != cell && face->PtrBackCell() != cell) offenders.Append(e);
  }
  return offenders.Length() == before;
}

std::vector<gml_FaceGI const*> mms_GetFaces(ftr_PrimaryObject const* part, gdy_CompositeHitSet const* hits) {
  std::vector<gml_FaceGI const*> faces;
  cow_List<gml_InstanceGC> const entities = PickedEntities(part, hits);
  for (int i = 0; i < entities.Length(); ++i)
    if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(entities[i].Component())) faces.push_back(f);
  return faces;
}

void mms_GetReinforcementGCs(ftr_PrimaryObject const* part, unsigned selector, gml_ScopedGCBitVect& result) {
  ftr_ReinfManager const* provider = part ? part->ConstGetReinfManager() : nullptr;
  if (!provider) return;
  cow_List<cow_String> skinNames, stringerNames;
  cow_List<int> skinIds, stringerIds;
  provider->GetReinforcementNamesAndIds(part, skinNames, skinIds, stringerNames, stringerIds, false, int(selector));
  std::vector<int> ids;
  for (int i = 0; i < skinIds.Length(); ++i) ids.push_back(skinIds[i]);
  for (int i = 0; i < stringerIds.Length(); ++i) ids.push_back(stringerIds[i]);
  for (int id : ids) {
    omu_Varray<gml_GeometricComponent*> components;
    provider->GetReinforcementComps(part, id, &components, int(selector));
    for (gml_GeometricComponent const* gc : components) result.Add(gc, unsigned(id));
  }
}
