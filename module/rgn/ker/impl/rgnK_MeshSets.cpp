#include "rgnK_MeshSets.h"

#include <memory>
#include <set>
#include <tuple>

#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gme_Mesh.h"
#include "rgnF_Set.h"
#include "rgnK_Owner.h"
#include "rgnK_Region.h"
#include "rgnK_RegionToSet.h"

// ---------------------------------------------------------------- encoded surfaces

rgnK_EncodedSurface::rgnK_EncodedSurface(int side, int element, bool twoDimensional) : side_(side), element_(element) {
  int index = side >= 100 && side <= 105 ? side - 100 : 0;
  if (twoDimensional) {
    face_ = 0;
    edge_ = index;
  } else {
    face_ = index;
  }
}

rgnK_EncodedSurface rgnK_EncodedSurface::Edge(int side, int element, int face, int edge) {
  rgnK_EncodedSurface s(side, element, false);
  s.face_ = face;
  s.edge_ = edge;
  return s;
}

int rgnK_EncodedSurface::Code() const {
  int faceCode = element_ * 8 + face_;
  return IsEdge() ? faceCode * 4 + edge_ : faceCode;
}

rgnK_EncodedSurface rgnK_EncodedSurface::WithElement(int element) const {
  rgnK_EncodedSurface s(*this);
  s.element_ = element;
  return s;
}

rgnK_EncodedSurface rgnK_EncodedSurface::WithSide(int side) const {
  rgnK_EncodedSurface s(*this);
  s.side_ = side;
  return s;
}

// ---------------------------------------------------------------- labels

namespace {
ftr_FeatureList& ListOf(ftr_PrimaryObject& target) { return target.GetFeatureList(); }

int InstanceOf(ftr_PrimaryObject const& target, cow_String const& rawName, bool& found) {
  cow_String name = rgnK_RemoveQuotes(rawName);
  found = true;
  if (name.IsEmpty()) return ftr_OWNER_ID;
  int id = rgnK_InstanceIdFromName(target.ConstGetFeatureList(), name);
  found = id != 0;
  return id;
}

// The old set of the name whose data and type code a keeping import starts
// from (otherwise empty data and type code 0).
void KeptData(ftr_FeatureList const& list, cow_String const& name, int setType, bool keep,
              cow_List<rgnF_MeshRecord>& data, int& space) {
  space = 0;
  if (!keep) return;
  auto const* old = dynamic_cast<rgnF_MeshSet const*>(rgnK_FindSet(list, name));
  if (!old || old->IsSurfaceRegion()) return;
  int wanted = setType == rgnC_NODE_SET ? rgnC_NODES : rgnC_ELEMENTS;
  if (!(old->GetFlags() & wanted)) return;
  data = old->Records();
  space = old->GetTypeCode();
}

int AppendRecords(cow_List<rgnF_MeshRecord>& data, omu_Varray<int> const& flat) {
  for (int i = 0; i + 3 < flat.Length(); i += 4)
    data.Append(rgnF_MeshRecord{flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
  return flat.Length() / 4;
}

int NewMeshSet(ftr_FeatureList& list, cow_String const& name, int flags, cow_List<rgnF_MeshRecord> const& data,
               bool internal, int space = 0) {
  auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, flags, internal ? 1 : 0);
  set->ReplaceSetData(data);
  set->SetTypeCode(space);
  return rgnK_AppendReplacingSet(list, std::move(set), name);
}
}  // namespace

cow_String rgnK_RemoveQuotes(cow_String const& text) {
  std::string out;
  for (char c : text.Std())
    if (c != '"') out += c;
  return cow_String(out.c_str());
}

void rgnK_LabelsToIndices(gme_Mesh const* mesh, cow_List<int> const& labels, int entityClass, cow_List<int>& out) {
  out.Clear();
  if (!mesh || (entityClass != 1000 && entityClass != 1003)) return;
  if (entityClass == 1000) {
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    for (int label : labels) {
      int index = nd.FindLabel(label);
      if (index >= 0) out.Append(index);
    }
    return;
  }
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int label : labels) {
    int index = ed.FindLabel(label);
    if (index >= 0) out.Append(index);
  }
}

void rgnK_SurfaceLabelsToIndices(gme_Mesh const* mesh, cow_List<rgnK_EncodedSurface> const& in,
                                 cow_List<rgnK_EncodedSurface>& out) {
  out.Clear();
  if (!mesh) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (rgnK_EncodedSurface const& s : in) {
    int index = ed.FindLabel(s.Element());
    if (index >= 0) out.Append(s.WithElement(index));
  }
}

void rgnK_MapGasketSurfaceTypes(gme_Mesh const* mesh, cow_List<rgnK_EncodedSurface>& surfaces) {
  if (!mesh) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int i = 0; i < surfaces.Length(); ++i) {
    rgnK_EncodedSurface const& s = surfaces[i];
    if (s.Element() < 0 || s.Element() >= ed.NumElements()) continue;
    char const* type = ed.GetClass(s.Element())->GetElemType();
    if (!type || type[0] != 'G' || type[1] != 'K') continue;
    int side = s.SurfType() == 107 ? 100 : s.SurfType() == 106 ? 101 : s.SurfType();
    if (side == s.SurfType()) continue;
    surfaces.Set(i, s.WithSide(side));
  }
}

void rgnK_CreateMeshSetPickData(cow_List<int> const& indices, unsigned instance, gme_Mesh const* mesh,
                                omu_Varray<int>& data, int entityClass) {
  if (!mesh) return;
  for (int index : indices) {
    data.Add(entityClass);
    data.Add(int(instance));
    data.Add(index);
    data.Add(116);
  }
}

void rgnK_CreateMeshSurfacePickData(cow_List<rgnK_EncodedSurface> const& surfaces, unsigned instance,
                                    gme_Mesh const* mesh, omu_Varray<int>& data) {
  if (!mesh) return;
  cow_List<rgnK_EncodedSurface> copy = surfaces;
  rgnK_MapGasketSurfaceTypes(mesh, copy);
  for (rgnK_EncodedSurface const& s : copy) {
    data.Add(s.CType());
    data.Add(int(instance));
    data.Add(s.Code());
    data.Add(s.SurfType());
  }
}

// ---------------------------------------------------------------- mesh sets

rgnC_RecoveryEnum rgnK_CreateMeshSet(ftr_PrimaryObject& target, bas_NewModel*, int setType, cow_String const& name,
                                     cow_List<int> const& labels, int& id, bool keepExisting, bool internal) {
  id = 0;
  ftr_FeatureList& list = ListOf(target);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, ftr_OWNER_ID);
  if (!mesh || (setType != rgnC_NODE_SET && setType != rgnC_ELEMENT_SET)) return rgnC_NOT_CREATED;
  int entityClass = setType == rgnC_ELEMENT_SET ? 1003 : 1000;
  cow_List<int> indices;
  rgnK_LabelsToIndices(mesh, labels, entityClass, indices);
  if (indices.IsEmpty()) return rgnC_NOT_CREATED;
  cow_List<rgnF_MeshRecord> data;
  int space = 0;
  KeptData(list, name, setType, keepExisting, data, space);
  omu_Varray<int> flat;
  rgnK_CreateMeshSetPickData(indices, ftr_OWNER_ID, mesh, flat, entityClass);
  AppendRecords(data, flat);
  int flags = setType == rgnC_ELEMENT_SET ? rgnC_ELEMENTS : rgnC_NODES;
  int newId = NewMeshSet(list, name, flags, data, internal, space);
  if (newId < 0) return rgnC_NOT_CREATED;
  id = newId;
  return indices.Length() < labels.Length() ? rgnC_INCOMPLETE : rgnC_COMPLETE;
}

rgnC_RecoveryEnum rgnK_CreateMeshSet(ftr_PrimaryObject& target, bas_NewModel*, int setType, cow_String const& name,
                                     rgnK_LabelMap const& labels, int& id, bool keepExisting, bool internal) {
  id = 0;
  if (setType != rgnC_NODE_SET && setType != rgnC_ELEMENT_SET) return rgnC_NOT_CREATED;
  ftr_FeatureList& list = ListOf(target);
  int entityClass = setType == rgnC_ELEMENT_SET ? 1003 : 1000;
  cow_List<rgnF_MeshRecord> data;
  int space = 0;
  KeptData(list, name, setType, keepExisting, data, space);
  bool incomplete = false, found = false;
  for (auto const& entry : labels) {
    bool known = false;
    int instance = InstanceOf(target, entry.first, known);
    gme_Mesh const* mesh = known ? ftr_ConstGetGmeMesh(list, instance) : nullptr;
    if (!mesh) {
      incomplete = true;
      continue;
    }
    cow_List<int> indices;
    rgnK_LabelsToIndices(mesh, entry.second, entityClass, indices);
    if (!indices.IsEmpty()) found = true;
    if (indices.Length() < entry.second.Length() || indices.IsEmpty()) incomplete = true;
    omu_Varray<int> flat;
    rgnK_CreateMeshSetPickData(indices, unsigned(instance), mesh, flat, entityClass);
    AppendRecords(data, flat);
  }
  if (!found) return rgnC_NOT_CREATED;
  int flags = setType == rgnC_ELEMENT_SET ? rgnC_ELEMENTS : rgnC_NODES;
  int newId = NewMeshSet(list, name, flags, data, internal, space);
  if (newId < 0) return rgnC_NOT_CREATED;
  id = newId;
  return incomplete ? rgnC_INCOMPLETE : rgnC_COMPLETE;
}

bool rgnK_CreateMeshSet(ftr_PrimaryObject& target, cow_String const& ownerName, cow_String const& name,
                        cow_String const& modelName, cow_List<rgnC_Region> const& regions, rgnC_Region& out,
                        bool internal) {
  if (regions.IsEmpty()) return false;
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(modelName);
  ftr_FeatureList& list = ListOf(target);
  gdy_CompositeHitSet hits;
  int space = ~0;
  for (rgnC_Region const& d : regions) {
    rgnK_Region region(target, modelName, d);
    region.GetCompositeHits(hits, false, false, false, true);
    space &= d.GetSpace();
  }
  int flags = 0;
  cow_List<rgnF_MeshRecord> data;
  std::set<std::tuple<int, int, int>> seen;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
    int cls = hit->Kind() == gdy_NODE_HIT ? 1000 : hit->Kind() == gdy_ELEMENT_HIT ? 1003 : 0;
    if (!cls) continue;
    flags |= cls == 1000 ? rgnC_NODES : rgnC_ELEMENTS;
    for (int number : hit->Numbers())
      if (seen.insert(std::make_tuple(cls, hit->InstanceId(), number)).second)
        data.Append(rgnF_MeshRecord{cls, hit->InstanceId(), number, 116});
  }
  if (data.IsEmpty()) return false;
  auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, flags, internal ? 1 : 0);
  set->ReplaceSetData(data);
  set->SetTypeCode(space);
  int id = rgnK_AppendReplacingSet(list, std::move(set), name);
  if (id < 0) return false;
  rgnF_Set const* made = rgnF_Utils::GetSetById(list, id);
  if (!made) return false;
  out = rgnK_Region(list, ownerName, made).GetDescription();
  return true;
}

// ---------------------------------------------------------------- mesh surfaces

int rgnK_CreateMeshSurface(ftr_PrimaryObject& target, bas_NewModel*, cow_String const& name,
                           rgnK_SurfaceMap const& surfaces, bool labels, bool internal) {
  ftr_FeatureList& list = ListOf(target);
  bool assembly = target.PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
  cow_List<rgnF_MeshRecord> data;
  for (auto const& entry : surfaces) {
    int instance = ftr_OWNER_ID;
    if (assembly) {
      bool known = false;
      instance = InstanceOf(target, entry.first, known);
      if (!known || instance == ftr_OWNER_ID) continue;
    }
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, instance);
    if (!mesh) continue;
    cow_List<rgnK_EncodedSurface> indexed = entry.second;
    if (labels) rgnK_SurfaceLabelsToIndices(mesh, entry.second, indexed);
    omu_Varray<int> flat;
    rgnK_CreateMeshSurfacePickData(indexed, unsigned(instance), mesh, flat);
    AppendRecords(data, flat);
  }
  if (data.IsEmpty()) return 0;
  int id = NewMeshSet(list, name, rgnC_ELEMENTS | rgnC_SURFACE, data, internal);
  return id < 0 ? 0 : id;
}
