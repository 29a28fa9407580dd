#include "rgnK_SetIntObj.h"

#include <memory>

#include "brp_GeomSeqIntObj.h"
#include "brp_SeqFragment.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "mes_SeqIntObj.h"
#include "rgnK_Owner.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::memberTable const rgnK_BaseSetIntObj::members[] = {
    {"edges", OMU_GETTER(rgnK_BaseSetIntObj, GetEdges), nullptr},
    {"elements", OMU_GETTER(rgnK_BaseSetIntObj, GetElements), nullptr},
    {nullptr, nullptr, nullptr}};

omu_InterfaceObj::memberTable const rgnK_SetIntObj::members[] = {
    {"faces", OMU_GETTER(rgnK_SetIntObj, GetFaces), nullptr},
    {"vertices", OMU_GETTER(rgnK_SetIntObj, GetVertices), nullptr},
    {"cells", OMU_GETTER(rgnK_SetIntObj, GetCells), nullptr},
    {"nodes", OMU_GETTER(rgnK_SetIntObj, GetNodes), nullptr},
    {"instances", OMU_GETTER(rgnK_SetIntObj, GetInstances), nullptr},
    {"referencePoints", OMU_GETTER(rgnK_SetIntObj, GetReferencePoints), nullptr},
    {nullptr, nullptr, nullptr}};

rgnK_BaseSetIntObj::rgnK_BaseSetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                       unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, ftr_OWNER_ID, cow_String(), setId) {}

rgnK_BaseSetIntObj::rgnK_BaseSetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                       int instanceId, cow_String const& pathName, unsigned setId)
    : instanceId_(instanceId), setId_(setId), pathName_(pathName), owner_(owner) {
  SetShortcut(self);
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rgnK_SetIntObj::rgnK_SetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                               unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, setId) {
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rgnK_SetIntObj::rgnK_SetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                               int instanceId, cow_String const& pathName, unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, instanceId, pathName, setId) {
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rgnF_Set const* rgnK_BaseSetIntObj::GetSet() const {
  bas_Mdb const& mdb = bas_Basis::Current();
  rgnK_Owner ref(owner_);
  ftr_PrimaryObject const* owner = ref.Resolve(mdb);
  if (!owner) return nullptr;
  if (instanceId_ == ftr_OWNER_ID) return rgnK_GetRegion(owner->ConstGetFeatureList(), int(setId_));
  ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, *owner, instanceId_, ref.ModelName());
  return part ? rgnK_GetRegion(part->ConstGetFeatureList(), int(setId_)) : nullptr;
}

rgnK_Region rgnK_BaseSetIntObj::CreateRegionObject() const {
  rgnF_Set const* set = GetSet();
  if (!set) return rgnK_Region();
  bas_Mdb const& mdb = bas_Basis::Current();
  rgnK_Owner ref(owner_);
  ftr_PrimaryObject const* owner = ref.Resolve(mdb);
  ftr_FeatureList const& ownerList = owner->ConstGetFeatureList();
  if (instanceId_ == ftr_OWNER_ID) return rgnK_Region(ownerList, ownerList, cow_List<cow_String>::Of(owner->GetName()), set);
  cow_List<cow_String> path;
  if (ftr_Feature const* instance = ownerList.ConstGet(instanceId_)) {
    path.Append(pathName_);
    path.Append(instance->GetName());
  }
  ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, *owner, instanceId_, ref.ModelName());
  if (!part) return rgnK_Region();
  return rgnK_Region(part->ConstGetFeatureList(), ownerList, path, set);
}

void rgnK_BaseSetIntObj::GetCompositeHits(gdy_CompositeHitSet& hits) const {
  CreateRegionObject().GetCompositeHits(hits, false, false, false, true);
}

omu_Shortcut rgnK_BaseSetIntObj::EntityOwner(ftr_FeatureList const& list, int id) const {
  if (id == ftr_OWNER_ID) return owner_;
  ftr_Feature const* f = list.ConstGet(id);
  omu_Shortcut instances(omu_SimpleMemShortcutImpl(owner_, cow_String("instances")));
  return omu_Shortcut(omu_SimpleDictShortcutImpl(instances, f ? f->GetName() : cow_String()));
}

namespace {
char const* MemberOfKind(int hitKind) {
  switch (hitKind) {
    case gdy_VERTEX_HIT: return "vertices";
    case gdy_EDGE_HIT: return "edges";
    case gdy_FACE_HIT: return "faces";
    case gdy_CELL_HIT: return "cells";
    case gdy_NODE_HIT: return "nodes";
    default: return "elements";
  }
}

// 0-based indices of the region's components of one gml kind in an instance.
cow_List<int> Indices(rgnK_Region const& region, int gmlKind, int instance) {
  cow_List<int> out;
  cow_List<gml_InstanceGC> const& comps = region.GetComponents();
  for (int i = 0; i < comps.Length(); ++i) {
    gml_InstanceGC const& c = comps[i];
    if (c.Owner() != instance) continue;
    gml_GeometricComponent const* gc = c.GC();
    int kind = gc->Kind();
    int index = gc->GetGCIndex();
    if (kind == gml_CoedgeKind) {
      kind = gml_EdgeKind;
      index = static_cast<gml_CoedgeGI const*>(gc)->Edge()->GetGCIndex();
    }
    if (kind == gmlKind && !out.Contains(index - 1)) out.Append(index - 1);
  }
  return out;
}

// The items of `indices` taken from the full sequence of an instance.
void TakeItems(omu_Owned full, cow_List<int> const& indices, std::vector<brp_EntitySeqIntObj::Item>& out) {
  auto const* seq = dynamic_cast<brp_EntitySeqIntObj const*>(full.get());
  if (!seq) return;
  for (int i : indices)
    if (i >= 0 && std::size_t(i) < seq->Items().size()) out.push_back(seq->Items()[std::size_t(i)]);
}
}  // namespace

omu_Owned rgnK_BaseSetIntObj::GeomArray(int hitKind) const {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid()) return nullptr;
  std::vector<brp_EntitySeqIntObj::Item> items;
  ftr_FeatureList const& accessor = *region.GetAccessorList();
  for (int id : region.InstanceIds(false)) {
    ftr_Feature const* f = id == ftr_OWNER_ID ? nullptr : accessor.ConstGet(id);
    TakeItems(brp_MakeEntityMember(accessor, id, f ? f->GetName() : cow_String(), EntityOwner(accessor, id),
                                   cow_String(MemberOfKind(hitKind))),
              Indices(region, brp_GmlKindOf(hitKind), id), items);
  }
  return std::make_unique<brp_GeomSeqIntObj>(hitKind, std::move(items));
}

omu_Owned rgnK_BaseSetIntObj::MeshArray(int hitKind) const {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid()) return nullptr;
  rgnK_Region::IdMap ids;
  if (hitKind == gdy_NODE_HIT) {
    region.GetNodeIds(ids, instanceId_, false, false);
  } else {
    rgnK_Region::NameMap names;
    region.GetElementIds(ids, names, instanceId_, false);
  }
  std::vector<brp_EntitySeqIntObj::Item> items;
  ftr_FeatureList const& accessor = *region.GetAccessorList();
  for (int id : region.InstanceIds(true)) {
    cow_List<int> const* list = ids.Find(id);
    if (!list) continue;
    ftr_Feature const* f = id == ftr_OWNER_ID ? nullptr : accessor.ConstGet(id);
    TakeItems(brp_MakeEntityMember(accessor, id, f ? f->GetName() : cow_String(), EntityOwner(accessor, id),
                                   cow_String(MemberOfKind(hitKind))),
              *list, items);
  }
  return std::make_unique<mes_SeqIntObj>(hitKind, std::move(items));
}

omu_Owned rgnK_BaseSetIntObj::GetEdges() { return GeomArray(gdy_EDGE_HIT); }
omu_Owned rgnK_BaseSetIntObj::GetElements() { return MeshArray(gdy_ELEMENT_HIT); }
omu_Owned rgnK_BaseSetIntObj::GetFaces() { return GeomArray(gdy_FACE_HIT); }
omu_Owned rgnK_BaseSetIntObj::GetVertices() { return GeomArray(gdy_VERTEX_HIT); }
omu_Owned rgnK_BaseSetIntObj::GetCells() { return GeomArray(gdy_CELL_HIT); }
omu_Owned rgnK_BaseSetIntObj::GetNodes() { return MeshArray(gdy_NODE_HIT); }

omu_Owned rgnK_BaseSetIntObj::GetInstances() {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid()) return nullptr;
  auto list = std::make_unique<omu_PrimList>();
  for (int id : region.InstanceIds(true)) list->Put(id);
  return list;
}

omu_Owned rgnK_BaseSetIntObj::GetReferencePoints() {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid() || !region.IsGeomRegion()) return nullptr;
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(region.GetSet());
  if (!set) return nullptr;
  ftr_FeatureList const& accessor = *region.GetAccessorList();
  int named = 0;
  if (region.GetDescription().PathLength() >= 2) {
    named = accessor.GetId(region.GetDescription().GetInstanceName());
    if (!named) return nullptr;
  }
  auto tuple = std::make_unique<omu_PrimTuple>(set->NumRefPoints(), '(');
  for (rgnF_RefPointDescriptor const& rp : set->GetRefPoints()) {
    int id = named ? named : rp.instanceId;
    ftr_Feature const* f = id == ftr_OWNER_ID ? nullptr : accessor.ConstGet(id);
    std::unique_ptr<omu_Primitive> repo(brp_MakeEntityMember(accessor, id, f ? f->GetName() : cow_String(),
                                                             EntityOwner(accessor, id), cow_String("referencePoints")));
    auto* r = dynamic_cast<brp_RefPointReposIntObj*>(repo.get());
    omu_Owned point = r && r->HasKey(rp.featureId) ? r->Subscript(rp.featureId) : nullptr;
    if (point) tuple->Put(std::move(point));
  }
  return tuple;
}
