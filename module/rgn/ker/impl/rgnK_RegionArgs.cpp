#include "rgnK_RegionArgs.h"

#include <memory>

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "ftr_CmdClient.h"
#include "ftr_OwnerId.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_PrimEnum.h"
#include "rgnK_Enums.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "rgnK_Utils.h"

namespace {
void UseModel(cow_String const& modelName) {
  if (!modelName.IsEmpty()) ftr_Toolset::TheToolset().GetCmdClient().SetModelName(modelName);
}

// The model that instance paths are resolved in: the command client's.
cow_String CallModel(cow_String const& otherwise) {
  cow_String const& m = ftr_Toolset::TheToolset().GetCmdClient().GetModelName();
  return m.IsEmpty() ? otherwise : m;
}


void Mark(ftr_FeatureList& list, rgnF_Set const* set, bool skin, bool stringer) {
  if (!set || (!skin && !stringer)) return;
  auto* s = dynamic_cast<rgnF_Set*>(list.Get(set->GetId()));
  if (s) s->SetFlags(s->GetFlags() | (skin ? rgnC_SKIN : rgnC_STRINGER));
}

rgnK_Region RegionOfNew(ftr_PrimaryObject& target, cow_String const& ownerName, cow_String const& name, bool surface,
                        bool skin, bool stringer) {
  ftr_FeatureList& list = target.GetFeatureList();
  rgnF_Set const* set = surface ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
  if (!set) return rgnK_Region();
  Mark(list, set, skin, stringer);
  return rgnK_Region(list, ownerName, set);
}

// An internal set or surface of a Region object; empty when it made none.
rgnK_Region FromRegionObject(rgnK_RegionIntObj& region, ftr_PrimaryObject& target, cow_String const& ownerName,
                             cow_String const& setName, bool surface, bool skin, bool stringer) {
  cow_String name = setName;
  if (name.IsEmpty())
    name = rgnK_UniqueInternalSetName(surface ? "_PickedSurf" : "_PickedSet", target.ConstGetFeatureList());
  int id = surface ? region.CreateSurface(target, name, true) : region.CreateSet(target, name, true);
  if (id <= 0) return rgnK_Region();
  return RegionOfNew(target, ownerName, name, surface, skin, stringer);
}

// A mesh object as a sequence of one entity, or a copy of a sequence; null
// for anything else.
std::unique_ptr<omu_Primitive> AsMeshSequence(omu_Primitive const* item, int& kind) {
  if (auto const* seq = dynamic_cast<mes_SeqIntObj const*>(item)) {
    kind = seq->Kind();
    return std::unique_ptr<omu_Primitive>(seq->Copy());
  }
  auto const* entity = dynamic_cast<brp_EntityIntObj const*>(item);
  if (!entity || !(dynamic_cast<mes_NodeIntObj const*>(item) || dynamic_cast<mes_ElementIntObj const*>(item)))
    return nullptr;
  kind = entity->Kind();
  return std::make_unique<mes_SeqIntObj>(kind, std::vector<brp_EntitySeqIntObj::Item>{
                                                   brp_EntitySeqIntObj::Item{entity->Source(), entity->Index()}});
}
}  // namespace

cow_String rgnK_UniqueInternalSetName(cow_String const& prefix, ftr_FeatureList const& list) {
  // Free for a set and for a surface alike, so the name never replaces one.
  auto inUse = [&](cow_String const& n) {
    return list.NameInUse(n, ftr_NAMES_SET) || list.NameInUse(n, ftr_NAMES_SURFACE);
  };
  cow_String base(prefix);
  base << list.NextId();
  if (!inUse(base)) return base;
  for (int k = 1;; ++k) {
    cow_String candidate(base);
    candidate << "-" << k;
    if (!inUse(candidate)) return candidate;
  }
}

cow_String rgnK_FreeRegionName(ftr_FeatureList const& list, cow_String const& name, int scope) {
  if (!list.NameInUse(name, scope)) return name;
  for (int k = 1;; ++k) {
    cow_String candidate(name);
    candidate << "-" << k;
    if (!list.NameInUse(candidate, scope)) return candidate;
  }
}

cow_List<cow_String> rgnK_InstancePathFromName(cow_String const& text) {
  cow_List<cow_String> path(2);
  long dot = text.Find(".");
  if (dot < 0) return path;
  path.Append("dummy-part-name");
  path.Append(text.SubString(0, std::size_t(dot)));
  return path;
}

bool rgnK_IsSidedPair(omu_Primitive const* item, char const* typeName) {
  auto const* pair = dynamic_cast<omu_PrimTuple const*>(item);
  if (!pair || pair->Length() != 2 || !dynamic_cast<omu_PrimEnumBase const*>(pair->ItemAt(1))) return false;
  omu_Primitive const* first = pair->ItemAt(0);
  if (cow_String(typeName) == "mes_SeqIntObj") return dynamic_cast<mes_SeqIntObj const*>(first) != nullptr;
  if (dynamic_cast<brp_GeomSeqIntObj const*>(first)) return true;
  auto const* nested = dynamic_cast<omu_PrimTuple const*>(first);
  return nested && nested->Length() > 0 && dynamic_cast<brp_GeomSeqIntObj const*>(nested->ItemAt(0));
}

bool rgnK_TupleHoldsSidedPair(omu_PrimTuple const& picks, char const* typeName) {
  if (picks.Length() == 0) return false;
  if (rgnK_IsSidedPair(picks.ItemAt(0), typeName)) return true;
  auto const* first = dynamic_cast<omu_PrimTuple const*>(picks.ItemAt(0));
  return first && first->Length() > 0 && rgnK_IsSidedPair(first->ItemAt(0), typeName);
}

void rgnK_ClassifyRegionTuple(ftr_PrimaryObject&, omu_PrimTuple const& picks, omu_ObjList& vertices,
                              omu_ObjList& edges, omu_ObjList& faces, omu_ObjList& cells, omu_ObjList& refPoints,
                              omu_ObjList& meshObjects, bool& geometry,
                              bool& nodes, bool& elements) {
  geometry = nodes = elements = false;
  for (int i = 0; i < picks.Length(); ++i) {
    omu_Primitive const* item = picks.ItemAt(i);
    int kind = 0;
    if (std::unique_ptr<omu_Primitive> seq = AsMeshSequence(item, kind)) {
      meshObjects.Add(std::move(seq));
      if (kind == gdy_NODE_HIT) nodes = true;
      if (kind == gdy_ELEMENT_HIT) elements = true;
      continue;
    }
    if (item && item->Code() == omu_Primitive::NoneCode) continue;
    if (rgnK_RegionFragment::ReadGeometryItem(item, vertices, edges, faces, cells, refPoints)) geometry = true;
  }
  if (vertices.IsEmpty() && edges.IsEmpty() && faces.IsEmpty() && cells.IsEmpty() && refPoints.IsEmpty())
    geometry = false;
}

rgnK_Region rgnK_CreateRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_PrimTuple& picks,
                              cow_String const& setName, bool skin, bool stringer) {
  bool sidedGeom = rgnK_TupleHoldsSidedPair(picks, "brp_GeomSeqIntObj");
  bool sidedMesh = rgnK_TupleHoldsSidedPair(picks, "mes_SeqIntObj");
  omu_ObjList v, e, f, c, rp, mesh;
  bool geometry = false, nodes = false, elements = false;
  if (!sidedGeom && !sidedMesh) rgnK_ClassifyRegionTuple(target, picks, v, e, f, c, rp, mesh, geometry, nodes, elements);
  ftr_FeatureList& list = target.GetFeatureList();
  cow_String name = setName;
  if (name.IsEmpty()) name = rgnK_UniqueInternalSetName(geometry || sidedGeom ? "_G" : "_M", list);
  // The tuple of pairs: the picks, or their first item.
  omu_PrimTuple pairs = picks;
  if (picks.Length() > 0 && !rgnK_IsSidedPair(picks.ItemAt(0), sidedMesh ? "mes_SeqIntObj" : "brp_GeomSeqIntObj"))
    if (auto const* first = dynamic_cast<omu_PrimTuple const*>(picks.ItemAt(0))) pairs = *first;
  rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
  bool surface = false;
  if (sidedMesh) {
    fragment.InternalMeshSurface(target, name, pairs, true);
    surface = true;
  } else if (nodes) {
    fragment.InternalNodeSet(target, name, mesh, true);
  } else if (elements) {
    fragment.InternalElementSet(target, name, mesh, true);
  } else if (sidedGeom) {
    fragment.InternalGeometrySurface(target, name, pairs, true);
    surface = true;
  } else if (geometry) {
    fragment.InternalGeometrySet(target, name, v, e, f, c, rp, true, false, omu_ObjRefs(), omu_ObjRefs(),
                                 omu_ObjRefs(), false, false);
  } else {
    NEX_THROW(nex_TextException(atr_Translate("Invalid arguments for region\n")));
  }
  return RegionOfNew(target, ownerName, name, surface, skin, stringer);
}

rgnK_Region rgnK_CreateRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_Arguments& args,
                              char const* typeName, char const* keyword, cow_String const& setName, bool skin,
                              bool stringer) {
  omu_PrimTuple tuple;
  bool isTuple = keyword ? args.Get(tuple, keyword) : args.Get(tuple);
  if (isTuple) {
    if (tuple.Length() == 0) return rgnK_Region();
    return rgnK_CreateRegion(target, ownerName, tuple, setName, skin, stringer);
  }
  if (!args.Alternative()) return rgnK_Region();
  bool isSet = cow_String(typeName) == rgnK_SetIntObj::TypeName();
  bool isSurface = cow_String(typeName) == rgnK_SurfIntObj::TypeName();
  omu_InterfaceObj* object = keyword ? args.Get(typeName, keyword, nullptr)
                                     : args.Get(typeName, static_cast<omu_InterfaceObj*>(nullptr));
  if (object) {
    if (auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(object); set && isSet)
      return set->CreateRegionObject();
    if (auto const* surf = dynamic_cast<rgnK_SurfIntObj const*>(object); surf && isSurface)
      return surf->CreateRegionObject();
    NEX_THROW(nex_TextException(atr_Translate("Invalid arguments for surface")));
  }
  omu_Arguments saved(args);
  if (!args.Alternative()) return rgnK_Region();
  omu_InterfaceObj* regionObj =
      keyword ? args.Get(rgnK_RegionIntObj::TypeName(), keyword, nullptr)
              : args.Get(rgnK_RegionIntObj::TypeName(), static_cast<omu_InterfaceObj*>(nullptr));
  auto* region = dynamic_cast<rgnK_RegionIntObj*>(regionObj);
  if (!region || (!isSet && !isSurface)) return rgnK_Region();
  rgnK_Region result = FromRegionObject(*region, target, ownerName, setName, isSurface, skin, stringer);
  if (!result.IsValid()) args = saved;
  return result;
}

rgnK_Region rgnK_CreateGeomRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_PrimTuple& picks,
                                  bool internal, cow_String const& setName, bool skin, bool stringer) {
  omu_ObjList v, e, f, c, rp, mesh;
  bool geometry = false, nodes = false, elements = false;
  rgnK_ClassifyRegionTuple(target, picks, v, e, f, c, rp, mesh, geometry, nodes, elements);
  ftr_FeatureList& list = target.GetFeatureList();
  cow_String name = !setName.IsEmpty() ? setName : internal ? rgnK_UniqueInternalSetName("_G", list) : ownerName;
  omu_ObjRefs none;
  rgnK_RegionToolset::TheFragment().InternalGeometrySet(target, name, none, e, f, none, none, internal, false, none,
                                                        none, none, false, false);
  return RegionOfNew(target, ownerName, name, false, skin, stringer);
}

void rgnK_ReadSetOrSurfaceRegion(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                                 cow_String const& modelName, rgnC_Region& out, char const* keyword, bool sets,
                                 bool surfaces) {
  UseModel(modelName);
  if (surfaces) {
    rgnK_Region r = rgnK_CreateRegion(target, ownerName, args, rgnK_SurfIntObj::TypeName(), keyword, cow_String(),
                                      false, false);
    if (r.IsValid()) {
      out = r.GetDescription();
      return;
    }
  }
  if (sets && (!surfaces || args.Alternative())) {
    rgnK_Region r = rgnK_CreateRegion(target, ownerName, args, rgnK_SetIntObj::TypeName(), keyword, cow_String(),
                                      false, false);
    if (r.IsValid()) out = r.GetDescription();
  }
}

namespace {
// A Set object's reference, or an internal set of a Region object.
bool SideRegion(omu_Primitive* item, ftr_PrimaryObject& target, cow_String const& ownerName, rgnC_Region& out) {
  if (auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(item)) {
    rgnK_Region r = set->CreateRegionObject();
    out = r.GetDescription();
    return r.IsValid();
  }
  if (auto* region = dynamic_cast<rgnK_RegionIntObj*>(item)) {
    rgnK_Region r = FromRegionObject(*region, target, ownerName, cow_String(), false, false, false);
    if (r.IsValid()) out = r.GetDescription();
    return r.IsValid();
  }
  return false;
}
}  // namespace

void rgnK_ReadSetOrRegionTuple(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                               cow_String const& modelName, cow_List<rgnC_Region>& out, char const* keyword) {
  UseModel(modelName);
  omu_PrimTuple tuple;
  args.Get(tuple, keyword);
  out.Clear();
  for (int i = 0; i < tuple.Length(); ++i) {
    rgnC_Region r;
    SideRegion(tuple.ItemAt(i), target, ownerName, r);
    out.Append(r);
  }
}

void rgnK_ReadRegionPairArray(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                              cow_String const& modelName, cow_List<rgnK_RegionPair>& out, char const* keyword) {
  UseModel(modelName);
  omu_PrimTuple tuple;
  bool read = args.Get(tuple, keyword);
  if (!read && tuple.Length() == 0) return;
  cow_List<rgnK_RegionPair> pairs(tuple.Length());
  for (int i = 0; i < tuple.Length(); ++i) {
    rgnK_RegionPair pair;
    if (auto const* sides = dynamic_cast<omu_PrimTuple const*>(tuple.ItemAt(i)))
      for (int s = 0; s < 2 && s < sides->Length(); ++s) {
        rgnC_Region& region = s == 0 ? pair.first : pair.second;
        bool& ground = s == 0 ? pair.firstGround : pair.secondGround;
        omu_Primitive* item = sides->ItemAt(s);
        if (SideRegion(item, target, ownerName, region)) continue;
        auto const* e = dynamic_cast<omu_PrimEnumBase const*>(item);
        auto const* n = dynamic_cast<omu_PrimNumber const*>(item);
        ground = (e && e->NumericValue() == rgnC_GROUND) || (n && n->AsInteger() == 1);
      }
    pairs.Append(pair);
  }
  out = pairs;
}

void rgnK_ReadSetOrRegionObject(omu_Arguments& args, cow_String const& keyword, gdy_CompositeHitSet& out) {
  omu_InterfaceObj* obj = args.Get(rgnK_RegionIntObj::TypeName(), keyword.Text(), nullptr);
  if (auto const* region = dynamic_cast<rgnK_RegionIntObj const*>(obj)) {
    region->GetCompositeHits(out);
    return;
  }
  if (!args.Alternative()) return;
  if (auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(args.Get(rgnK_SetIntObj::TypeName(), keyword.Text(),
                                                                          nullptr)))
    set->GetCompositeHits(out);
}

void rgnK_GetHitRecArray(ftr_PrimaryObject& target, omu_PrimTuple& picks, gdy_HitRecordList& out) {
  omu_ObjList v, e, f, c, rp, mesh;
  bool geometry = false, nodes = false, elements = false;
  rgnK_ClassifyRegionTuple(target, picks, v, e, f, c, rp, mesh, geometry, nodes, elements);
  ftr_FeatureList const& list = target.ConstGetFeatureList();
  if (geometry) {
    for (auto* l : {&v, &e, &f, &c}) rgnK_MakeGeomHitRecords(target, *l, out, gdy_NO_SIDE, false);
    rgnK_MakeRefPointHitRecords(list, rp, out);
  } else if (elements) {
    gdy_CompositeHitSet hits;
    for (omu_Primitive const* p : mesh) {
      auto const* seq = static_cast<mes_SeqIntObj const*>(p);
      if (seq->Kind() != gdy_ELEMENT_HIT) continue;
      for (auto const& item : seq->Items()) {
        cow_String const& instance = item.source->InstanceName();
        int id = instance.IsEmpty() ? ftr_OWNER_ID : rgnK_InstanceIdFromName(list, instance);
        hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, id),
                    item.index);
      }
    }
    out.AddCompositeHits(std::move(hits));
  }
}

rgnK_Region rgnK_GetRegion(ftr_PrimaryObject const& target, cow_String const& ownerName, int kind,
                           cow_String const& text, cow_List<cow_String>& path) {
  if (text.IsEmpty()) return rgnK_Region();
  cow_String instance, name;
  rgnK_SplitAtFirstDot(text, instance, name);
  path = rgnK_InstancePathFromName(text);
  ftr_FeatureList const& list = target.ConstGetFeatureList();
  if (!path.IsEmpty()) {
    // The instance's set: resolved through the instance in the target.
    int flags = kind == rgnC_SURFACE ? rgnC_SURFACE : 0;
    return rgnK_Region(target, CallModel(ownerName), rgnC_Region(name, path, 0, flags, false));
  }
  rgnF_Set const* set = kind == rgnC_SURFACE ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
  if (!set) return rgnK_Region();
  return rgnK_Region(list, cow_String(), set);
}

void rgnK_CopyRegions(cow_List<rgnC_Region>& regions, ftr_PrimaryObject& target, cow_String const& ownerName) {
  ftr_FeatureList& list = target.GetFeatureList();
  for (int i = 0; i < regions.Length(); ++i) {
    rgnC_Region const old = regions[i];
    if (!old.IsInternal()) continue;
    rgnK_Region region(target, CallModel(ownerName), old);
    if (!region.IsValid()) continue;
    bool surface = region.IsSurfaceRegion();
    cow_String name = rgnK_UniqueInternalSetName(surface ? "_PickedSurf" : "_PickedSet", list);
    rgnK_RegionToSet builder(&list, surface);
    builder.AppendRegion(region);
    if (builder.ConstructSet(name, old.IsInternal()) < 0) continue;
    regions.Set(i, rgnC_Region(name, old.GetPath(), old.GetSpace(), old.GetFlags(), old.IsInternal()));
  }
}

void rgnK_DeleteRegions(cow_List<rgnC_Region> const& regions, ftr_PrimaryObject const& target,
                        cow_String const& ownerName) {
  for (rgnC_Region const& d : regions) {
    rgnK_Region region(target, CallModel(ownerName), d);
    if (region.IsValid()) region.DeleteSet();
  }
}
