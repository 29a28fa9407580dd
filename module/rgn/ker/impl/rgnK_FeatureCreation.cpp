// Creation of set and surface features (members of the region Fragment).
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "gdy_HitRecordList.h"
#include "gml_ReinforcementAttrib.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_History.h"
#include "omu_PrimEnum.h"
#include "rgnF_Set.h"
#include "rgnK_CommandUtils.h"
#include "rgnK_Entities.h"
#include "rgnK_Enums.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "rgnK_Utils.h"

namespace {
int InstanceIdOf(ftr_FeatureList const& list, cow_String const& instanceName) {
  return instanceName.IsEmpty() ? ftr_OWNER_ID : rgnK_InstanceIdFromName(list, instanceName);
}

brp_HitRecord::brp_CType TypeOfKind(int hitKind) { return brp_HitRecord::TypeOf(hitKind); }

// Appends the feature, replacing a set (surface) of the name only once the
// new one is in; a refused feature throws.
int Finish(ftr_FeatureList& list, std::unique_ptr<rgnF_Set> made, cow_String const& name) {
  int id = rgnK_AppendReplacingSet(list, std::move(made), name);
  if (id < 0) rgnK_FeatureCreationFailed();
  return id;
}

int EntityInstance(ftr_PrimaryObject const& object, brp_SeqSource const& source);
void CheckMeshOwner(ftr_PrimaryObject const& object, int instanceId, brp_SeqSource const& source, int index);

// The instance of a mesh item, its source checked once per run of items of
// one source (a sequence's items mostly share theirs).
class MeshItemInstance {
public:
  explicit MeshItemInstance(ftr_PrimaryObject const& object) : object_(object) {}
  int operator()(brp_EntitySeqIntObj::Item const& item) {
    if (item.source.get() != last_) {
      instance_ = EntityInstance(object_, *item.source);
      CheckMeshOwner(object_, instance_, *item.source, item.index);
      last_ = item.source.get();
    }
    return instance_;
  }

private:
  ftr_PrimaryObject const& object_;
  brp_SeqSource const* last_ = nullptr;
  int instance_ = 0;
};

// Mesh set records of mesh sequences: (class, instance, code, side).
void MeshRecords(ftr_PrimaryObject const& object, omu_ObjRefs const& seqs, omu_Varray<int>& records) {
  for (omu_Primitive const* p : seqs) {
    auto const* seq = dynamic_cast<mes_SeqIntObj const*>(p);
    if (!seq) continue;
    std::map<std::pair<int, int>, bool> seen;
    MeshItemInstance instanceOf(object);
    for (auto const& item : seq->Items()) {
      int instance = instanceOf(item);
      if (!seen.emplace(std::make_pair(instance, item.index), true).second) continue;
      records.Add(item.source->Kind() == gdy_NODE_HIT ? 1000 : item.source->Kind() == gdy_ELEMFACE_HIT ? 1002 : 1003);
      records.Add(instance);
      records.Add(item.index);
      records.Add(gdy_NO_SIDE);
    }
  }
}

int MeshFlags(omu_Varray<int> const& records) {
  int flags = 0;
  for (int i = 0; i + 3 < records.Length(); i += 4) flags |= records[i] == 1000 ? rgnC_NODES : rgnC_ELEMENTS;
  return flags ? flags : rgnC_ELEMENTS;
}

// Hits of sided mesh sequences: element faces (element * 8 + face).
void SidedMeshHits(ftr_PrimaryObject const& object, omu_ObjRefs const& seqs, int side, gdy_HitRecordList& out) {
  for (omu_Primitive const* p : seqs) {
    auto const* seq = dynamic_cast<mes_SeqIntObj const*>(p);
    if (!seq) continue;
    int face = side >= gdy_FACE1 && side <= gdy_FACE6 ? side - gdy_FACE1 : 0;
    MeshItemInstance instanceOf(object);
    for (auto const& item : seq->Items()) {
      int instance = instanceOf(item);
      out.Emplace<rgnK_MeshHitRecord>(1002, instance, item.index * 8 + face, side);
    }
  }
}

// The set entry of a geometry hit record in its instance's model.
bool GeomEntry(ftr_FeatureList const& list, brp_HitRecord const& r, rgnF_GeomEntry& e) {
  gml_GeometricModel const* gm = brp_ConstGetGM(list.ConstEvaluatedRep(), r.InstanceId());
  if (!gm) return false;
  e.index = r.EntityNumber();
  switch (r.EntityType()) {
    case brp_HitRecord::brp_CELL: e.kind = gml_CellKind; break;
    case brp_HitRecord::brp_FACE: e.kind = gml_FaceKind; break;
    case brp_HitRecord::brp_VERTEX: e.kind = gml_VertexKind; break;
    case brp_HitRecord::brp_EDGE: {
      gml_GeometricComponent const* coedge = nullptr;
      if (gml_EdgeGI const* edge = gm->GetEdge(r.EntityNumber())) coedge = gm->EdgeToCoedge(edge);
      if (!coedge) return false;
      e.kind = gml_CoedgeKind;
      e.index = coedge->GetGCIndex();
      break;
    }
    default: return false;
  }
  if (!gm->GetComponent(e.kind, e.index)) return false;
  // An excluded entity carries the excluded mark in its side code, which
  // regions read to leave it out.
  e.sideCode = rgnK_MakeSideCode(rgnK_GetSurfType(r.Context().surfType), r.Ignored());
  e.keptMark = r.Ignored() ? 0 : 1;
  return true;
}

// What a value is called in a refusal: an enumeration by its text, any
// other value by its type.
cow_String Shown(omu_Primitive const* value) {
  if (!value) return "NoneType";
  if (auto const* e = dynamic_cast<omu_PrimEnumBase const*>(value)) return e->GetString();
  return value->TypeString();
}

[[noreturn]] void RefusePair(cow_String const& where, int index, atr_String const& what) {
  atr_String m;
  m << (where.IsEmpty() ? cow_String("sided pairs") : where) << ": pair " << atr_String(index + 1) << " " << what;
  NEX_THROW(omu_TypeErrorException(m));
}
void AddGeomHits(ftr_FeatureList const& list, rgnF_GeomSet& set, gdy_HitRecordList const& hits,
                 rgnK_NameMap const* names, int offset) {
  for (int i = 0; i < hits.Length(); ++i) {
    auto const* r = dynamic_cast<brp_HitRecord const*>(&hits[i]);
    rgnF_GeomEntry e;
    if (!r || !GeomEntry(list, *r, e)) continue;
    if (names)
      if (cow_List<cow_String> const* n = names->Find(offset + i)) e.sideNames = *n;
    set.AddEntity(r->InstanceId(), e);
  }
}
}  // namespace

namespace {
// "Q" of "mdb.models['M'].parts['Q'].faces" (the name of the object that
// owns a repository), or the path when it has no such name.
cow_String OwnerName(cow_String const& repository) {
  std::string path = repository.Std();
  std::size_t close = path.rfind("']");
  std::size_t open = close == std::string::npos ? std::string::npos : path.rfind("['", close);
  if (open == std::string::npos) return repository;
  return cow_String(path.substr(open + 2, close - open - 2));
}

// "part Q" or "instance I": the owner of a repository with its kind.
cow_String OwnerShown(cow_String const& repository) {
  std::string path = repository.Std();
  cow_String name = OwnerName(repository);
  std::size_t open = path.rfind("['");
  std::string before = open == std::string::npos ? std::string() : path.substr(0, open);
  auto endsWith = [&](char const* tail) {
    std::string t(tail);
    return before.size() >= t.size() && before.compare(before.size() - t.size(), t.size(), t) == 0;
  };
  if (endsWith(".parts")) return cow_String("part " + name.Std());
  if (endsWith(".instances")) return cow_String("instance " + name.Std());
  return name;
}

// Refuses an entity that is not one of the object's own as the object is
// now: one of another part, model or instance, or one taken before the
// geometry (mesh) changed, would name another entity than the one meant.
[[noreturn]] void RefuseForeign(ftr_PrimaryObject const& object, brp_SeqSource const& source, int index,
                                bool ownerHasIt, char const* what) {
  cow_String entity(source.Repository().PythonPath());
  entity << "[" << cow_String(index) << "]";
  cow_String owner = OwnerName(source.Repository().PythonPath());
  atr_String text;
  if (ownerHasIt && owner == (source.InstanceName().IsEmpty() ? object.GetName() : source.InstanceName()))
    text << entity << " is not an entity of " << object.GetName() << " as it is now: the sequence was taken before its "
         << what << " changed, or from another model";
  else
    text << entity << " belongs to " << OwnerShown(source.Repository().PythonPath()) << ", not " << object.GetName();
  NEX_THROW(omu_ValueErrorException(text));
}

void CheckOwner(ftr_PrimaryObject const& object, int instanceId, brp_EntityIntObj const& e) {
  auto const* source = dynamic_cast<brp_GeomSeqSource const*>(e.Source().get());
  if (!source) return;
  gml_GeometricModel const* now = brp_ConstGetGM(object.ConstGetFeatureList().ConstEvaluatedRep(), instanceId);
  if (source->Model() == now && now) return;
  RefuseForeign(object, *source, e.Index(), now != nullptr, "geometry");
}

void CheckMeshOwner(ftr_PrimaryObject const& object, int instanceId, brp_SeqSource const& source, int index) {
  auto const* mesh = dynamic_cast<mes_SeqSource const*>(&source);
  if (!mesh) return;
  gme_Mesh const* now = ftr_ConstGetGmeMesh(object.ConstGetFeatureList(), instanceId);
  if (mesh->Mesh() == now && now) return;
  RefuseForeign(object, source, index, true, "mesh");
}

// The instance id of an entity's source in the object: the owner's own, or
// the instance of its name; entities that the object does not hold would
// give an empty set.
int EntityInstance(ftr_PrimaryObject const& object, brp_SeqSource const& source) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  cow_String const& instanceName = source.InstanceName();
  if (instanceName.IsEmpty() && list.GetTheory(ftr_OWNER_ID).space == ftr_Theory::ASSEMBLY)
    rgnK_Refuse("The assembly holds the entities of its instances, not those of a part: "
                "take them from rootAssembly.instances.");
  int instance = InstanceIdOf(list, instanceName);
  if (instance == 0)
    rgnK_Refuse(rgnK_WithName("The entities of instance %s cannot be used here: the object has no such instance.",
                              instanceName));
  return instance;
}
}  // namespace

void rgnK_CheckSetOwner(ftr_PrimaryObject const& object, omu_Shortcut const& objectPath, omu_Primitive const* value) {
  omu_Shortcut owner;
  if (auto const* set = dynamic_cast<rgnK_BaseSetIntObj const*>(value))
    owner = set->Owner();
  else if (auto const* surface = dynamic_cast<rgnK_SurfIntObj const*>(value))
    owner = surface->Owner();
  else
    return;
  cow_String ownerPath = owner.PythonPath();
  if (ownerPath == objectPath.PythonPath()) return;
  atr_String text;
  text << static_cast<omu_InterfaceObj const*>(value)->BaseShortcut().PythonPath() << " belongs to "
       << OwnerShown(cow_String(ownerPath) << ".sets") << ", not " << object.GetName();
  NEX_THROW(omu_ValueErrorException(text));
}

void rgnK_MakeGeomHitRecords(ftr_PrimaryObject const& object, omu_ObjRefs const& entities, gdy_HitRecordList& out,
                             int side, bool xFlag) {
  for (omu_Primitive const* p : entities) {
    auto const* e = dynamic_cast<brp_EntityIntObj const*>(p);
    if (!e || TypeOfKind(e->Kind()) == brp_HitRecord::brp_NONE) continue;
    int instance = EntityInstance(object, *e->Source());
    CheckOwner(object, instance, *e);
    auto& r = out.Emplace<brp_HitRecord>(TypeOfKind(e->Kind()), instance, e->Index() + 1);
    r.Context().surfType = side;
    r.Context().ignored = xFlag;
  }
}

void rgnK_MakeRefPointHitRecords(ftr_FeatureList const& list, omu_ObjRefs const& refPoints, gdy_HitRecordList& out) {
  for (omu_Primitive const* p : refPoints)
    if (auto const* rp = dynamic_cast<brp_RefPointIntObj const*>(p))
      out.Emplace<rgnK_RefHitRecord>(rp->Id(), InstanceIdOf(list, rp->InstanceName()));
}

bool rgnK_AnalyticalRigidPicksAllowed(ftr_PrimaryObject const& object, gdy_HitRecordList const& hits) {
  for (gdy_HitRecord const& h : hits) {
    auto const* r = dynamic_cast<brp_HitRecord const*>(&h);
    if (!r) continue;
    if (object.ConstGetFeatureList().GetTheory(r->InstanceId()).type != ftr_Theory::ANALYTIC_RIGID) continue;
    if (r->EntityType() != brp_HitRecord::brp_VERTEX && r->EntityType() != brp_HitRecord::brp_EDGE) return false;
  }
  return true;
}

// ---------------------------------------------------------------- mesh sets

int rgnK_RegionFragment::InternalNodeElementSet(ftr_PrimaryObject& object, cow_String const& name,
                                                omu_ObjRefs const& nodes, omu_ObjRefs const& elements,
                                                bool internal) {
  omu_Varray<int> records;
  MeshRecords(object, nodes, records);
  MeshRecords(object, elements, records);
  return CreateMeshSetFromIds(object, name, records, internal, false, false);
}

int rgnK_RegionFragment::InternalNodeSet(ftr_PrimaryObject& object, cow_String const& name,
                                         omu_ObjRefs const& nodes, bool internal) {
  return InternalNodeElementSet(object, name, nodes, omu_ObjRefs(), internal);
}

int rgnK_RegionFragment::InternalElementSet(ftr_PrimaryObject& object, cow_String const& name,
                                            omu_ObjRefs const& elements, bool internal) {
  return InternalNodeElementSet(object, name, omu_ObjRefs(), elements, internal);
}

int rgnK_RegionFragment::InternalMeshSet(ftr_PrimaryObject& object, cow_String const& name,
                                         omu_ObjRefs const& l1, omu_ObjRefs const& l2, omu_ObjRefs const& l3,
                                         omu_ObjRefs const& l4, bool internal,
                                         bool skin, bool stringer) {
  omu_Varray<int> records;
  for (auto const* l : {&l1, &l2, &l3, &l4}) MeshRecords(object, *l, records);
  return CreateMeshSetFromIds(object, name, records, internal, skin, stringer);
}

int rgnK_RegionFragment::CreateMeshSetFromIds(ftr_PrimaryObject& object, cow_String const& name,
                                              omu_Varray<int> const& records, bool internal, bool skin,
                                              bool stringer) {
  ftr_FeatureList& list = object.GetFeatureList();
  int flags = MeshFlags(records) | (skin ? rgnC_SKIN : 0) | (stringer ? rgnC_STRINGER : 0);
  auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, flags, internal ? 1 : 0);
  for (int i = 0; i + 3 < records.Length(); i += 4)
    set->AddRecord(rgnF_MeshRecord{records[i], records[i + 1], records[i + 2], records[i + 3]});
  return Finish(list, std::move(set), name);
}

// ---------------------------------------------------------------- mesh surfaces

unsigned rgnK_RegionFragment::InternalMeshSurface(ftr_PrimaryObject& object, cow_String const& name,
                                                  gdy_HitRecordList const& records, bool internal) {
  ftr_FeatureList& list = object.GetFeatureList();
  auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, rgnC_ELEMENTS | rgnC_SURFACE, internal ? 1 : 0);
  for (gdy_HitRecord const& h : records)
    if (auto const* r = dynamic_cast<rgnK_MeshHitRecord const*>(&h))
      set->AddRecord(rgnF_MeshRecord{r->EntityClass(), r->InstanceId(), r->Code(), r->SideType()});
  return unsigned(Finish(list, std::move(set), name));
}

void rgnK_CheckSidedPairs(omu_PrimTuple const& pairs, bool mesh, cow_String const& where) {
  for (int i = 0; i < pairs.Length(); ++i) {
    auto const* pair = dynamic_cast<omu_PrimTuple const*>(pairs.ItemAt(i));
    if (!pair || pair->Length() != 2)
      RefusePair(where, i, atr_String("must be a (sequence, side) pair, not ") << Shown(pairs.ItemAt(i)));
    omu_Primitive const* entities = pair->ItemAt(0);
    bool ok;
    if (mesh) {
      ok = dynamic_cast<mes_SeqIntObj const*>(entities) != nullptr;
    } else {
      ok = dynamic_cast<brp_GeomSeqIntObj const*>(entities) != nullptr;
      if (auto const* t = dynamic_cast<omu_PrimTuple const*>(entities)) {
        ok = t->Length() > 0;
        for (int k = 0; k < t->Length(); ++k)
          ok = ok && dynamic_cast<brp_GeomSeqIntObj const*>(t->ItemAt(k)) != nullptr;
      }
    }
    if (!ok)
      RefusePair(where, i, atr_String(mesh ? "must start with a mesh sequence, not "
                                           : "must start with a geometry sequence or a tuple of them, not ")
                               << Shown(entities));
    auto const* side = dynamic_cast<omu_PrimEnum<gdy_SurfType, 2> const*>(pair->ItemAt(1));
    if (!side || !side->HasValue())
      RefusePair(where, i, atr_String("side must be one of ") << omu_PrimEnum<gdy_SurfType, 2>().PermissibleValuesAsString()
                                                              << ", not " << Shown(pair->ItemAt(1)));
  }
}

unsigned rgnK_RegionFragment::InternalMeshSurface(ftr_PrimaryObject& object, cow_String const& name,
                                                  omu_PrimTuple& pairs, bool internal) {
  // A malformed pair refuses the whole call before anything is made.
  rgnK_CheckSidedPairs(pairs, true, cow_String());
  gdy_HitRecordList hits;
  for (int i = 0; i < pairs.Length(); ++i) {
    auto const* pair = static_cast<omu_PrimTuple const*>(pairs.ItemAt(i));
    auto const* side = static_cast<omu_PrimEnumBase const*>(pair->ItemAt(1));
    SidedMeshHits(object, omu_ObjRefs::Of(pair->ItemAt(0)), side->NumericValue(), hits);
  }
  // An empty surface never takes the place of one of the name.
  if (hits.IsEmpty()) rgnK_Refuse("Surface must contain some entities.");
  return InternalMeshSurface(object, name, hits, internal);
}

int rgnK_RegionFragment::InternalMeshSurfaceFromSides(ftr_PrimaryObject& object, cow_String const& name,
                                                      std::vector<omu_ObjRefs> const& lists, bool internal) {
  static int const sides[12] = {gdy_SIDE1, gdy_SIDE2, gdy_BOTHSIDES, gdy_END1,  gdy_END2,  gdy_CIRCUM,
                                gdy_FACE1, gdy_FACE2, gdy_FACE3,     gdy_FACE4, gdy_FACE5, gdy_FACE6};
  gdy_HitRecordList hits;
  for (std::size_t i = 0; i < lists.size() && i < 12; ++i)
    SidedMeshHits(object, lists[i], sides[i], hits);
  return int(InternalMeshSurface(object, name, hits, internal));
}

// ---------------------------------------------------------------- geometry surfaces

int rgnK_RegionFragment::SurfaceOnGeom(ftr_PrimaryObject& object, cow_String const& name,
                                       std::vector<omu_ObjRefs> const& lists, bool internal) {
  static int const sides[9] = {gdy_SIDE1, gdy_SIDE2, gdy_BOTHSIDES, gdy_SIDE1, gdy_SIDE2,
                               gdy_BOTHSIDES, gdy_END1, gdy_END2, gdy_CIRCUM};
  gdy_HitRecordList faceHits, edgeHits;
  for (std::size_t i = 0; i < lists.size() && i < 9; ++i)
    rgnK_MakeGeomHitRecords(object, lists[i], i < 3 ? faceHits : edgeHits, sides[i], false);
  return CreateSidedSetFeature(faceHits, edgeHits, object, name, internal);
}

int rgnK_RegionFragment::InternalGeometrySurface(ftr_PrimaryObject& object, cow_String const& name,
                                                 omu_PrimTuple& pairs, bool internal) {
  rgnK_CheckSidedPairs(pairs, false, cow_String());
  gdy_HitRecordList faceHits, edgeHits;
  for (int i = 0; i < pairs.Length(); ++i) {
    auto const* pair = static_cast<omu_PrimTuple const*>(pairs.ItemAt(i));
    int side = static_cast<omu_PrimEnumBase const*>(pair->ItemAt(1))->NumericValue();
    omu_ObjList entities;
    if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(pair->ItemAt(0)))
      rgnK_GetGeomIntObjs(*seq, entities);
    else if (auto const* t = dynamic_cast<omu_PrimTuple const*>(pair->ItemAt(0)))
      CollectGeomSeqTuple(*t, entities);
    int kind = entities.IsEmpty() ? 0 : rgnK_GeomKindOf(*entities[0]);
    // Faces and edges take sides; any other kind adds nothing.
    if (kind == 1002) rgnK_MakeGeomHitRecords(object, entities, faceHits, side, false);
    if (kind == 1001) rgnK_MakeGeomHitRecords(object, entities, edgeHits, side, false);
  }
  if (faceHits.IsEmpty() && edgeHits.IsEmpty()) rgnK_Refuse("Surface must contain some entities.");
  return CreateSidedSetFeature(faceHits, edgeHits, object, name, internal);
}

int rgnK_RegionFragment::CreateSidedSetFeature(gdy_HitRecordList const& faceHits, gdy_HitRecordList const& edgeHits,
                                               ftr_PrimaryObject& object, cow_String const& name, bool internal) {
  ftr_FeatureList& list = object.GetFeatureList();
  auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, rgnC_GEOMETRY | rgnC_SURFACE, internal ? 1 : 0);
  AddGeomHits(list, *set, edgeHits, nullptr, 0);
  AddGeomHits(list, *set, faceHits, nullptr, 0);
  return Finish(list, std::move(set), name);
}

// ---------------------------------------------------------------- geometry sets

int rgnK_RegionFragment::InternalGeometrySet(ftr_PrimaryObject& object, cow_String const& name,
                                             omu_ObjRefs const& vertices, omu_ObjRefs const& edges,
                                             omu_ObjRefs const& faces, omu_ObjRefs const& cells,
                                             omu_ObjRefs const& refPoints, bool internal, bool reinforcement,
                                             omu_ObjRefs const& xVertices, omu_ObjRefs const& xEdges,
                                             omu_ObjRefs const& xFaces, bool skin, bool stringer,
                                             rgnK_NameMap const& edgeNames, rgnK_NameMap const& faceNames) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  gdy_HitRecordList vh, eh, fh, ch, rh;
  rgnK_MakeGeomHitRecords(object, vertices, vh, gdy_NO_SIDE, false);
  rgnK_MakeGeomHitRecords(object, edges, eh, gdy_NO_SIDE, false);
  rgnK_MakeGeomHitRecords(object, faces, fh, gdy_NO_SIDE, false);
  rgnK_MakeGeomHitRecords(object, cells, ch, gdy_NO_SIDE, false);
  rgnK_MakeRefPointHitRecords(list, refPoints, rh);
  rgnK_MakeGeomHitRecords(object, xVertices, vh, gdy_NO_SIDE, true);
  rgnK_MakeGeomHitRecords(object, xEdges, eh, gdy_NO_SIDE, true);
  rgnK_MakeGeomHitRecords(object, xFaces, fh, gdy_NO_SIDE, true);
  // Names are keyed edges first, then faces, over the whole edge list (the
  // excluded edges included), as the set reads them.
  rgnK_NameMap names;
  for (auto const& e : edgeNames) names.Set(e.first, e.second);
  for (auto const& e : faceNames) names.Set(eh.Length() + e.first, e.second);
  return int(InternalGeometrySetHR(object, name, vh, eh, fh, ch, rh, internal, reinforcement, skin, stringer, names));
}

void rgnK_RegionFragment::CheckAnalyticalRigidPicks(ftr_PrimaryObject& object, gdy_HitRecordList const& vertices,
                                                    gdy_HitRecordList const& edges, gdy_HitRecordList const& faces,
                                                    gdy_HitRecordList const& cells) {
  for (auto const* l : {&vertices, &edges, &faces, &cells})
    if (!rgnK_AnalyticalRigidPicksAllowed(object, *l)) {
      cmdC_GetWIP()->Error(
          atr_Translate("Only reference points or point-to-point wires can be selected on an analytical rigid body"),
          wip_ERROR);
      return;
    }
}

unsigned rgnK_RegionFragment::InternalGeometrySetHR(ftr_PrimaryObject& object, cow_String const& name,
                                                    gdy_HitRecordList const& vertices, gdy_HitRecordList const& edges,
                                                    gdy_HitRecordList const& faces, gdy_HitRecordList const& cells,
                                                    gdy_HitRecordList const& refPoints, bool internal,
                                                    bool reinforcement, bool skin, bool stringer,
                                                    rgnK_NameMap names) {
  CheckAnalyticalRigidPicks(object, vertices, edges, faces, cells);
  ftr_FeatureList& list = object.GetFeatureList();
  int flags = rgnC_GEOMETRY | (skin ? rgnC_SKIN : 0) | (stringer ? rgnC_STRINGER : 0);
  auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, flags, internal ? 1 : 0);
  set->SetReinforcement(reinforcement);
  AddGeomHits(list, *set, edges, &names, 0);
  AddGeomHits(list, *set, faces, &names, edges.Length());
  AddGeomHits(list, *set, vertices, nullptr, 0);
  AddGeomHits(list, *set, cells, nullptr, 0);
  for (gdy_HitRecord const& h : refPoints)
    if (auto const* r = dynamic_cast<rgnK_RefHitRecord const*>(&h))
      set->AddRefPoint(rgnF_RefPointDescriptor{r->FeatureId(), r->InstanceId()});
  return unsigned(Finish(list, std::move(set), name));
}

void rgnK_RegionFragment::InternalGeomSetsOnFacesFromAttrib(cow_String const& attribute, ftr_PrimaryObject& object,
                                                            cow_List<cow_String>& setNames,
                                                            cow_List<cow_String>& reinforcementNames) {
  ftr_FeatureList& list = object.GetFeatureList();
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!model) return;
  // Faces per set name, in model order; the map keeps the names sorted.
  std::map<std::string, std::vector<int>> faces;
  int pairs = std::min(setNames.Length(), reinforcementNames.Length());
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_GeometricComponent const* face = model->GetComponent(gml_FaceKind, i);
    if (!face) continue;
    for (cow_String const& n : gml_GetReinforcementNames(*face, attribute))
      for (int k = 0; k < pairs; ++k) {
        if (reinforcementNames[k] != n) continue;
        std::vector<int>& of = faces[setNames[k].Std()];
        if (of.empty() || of.back() != i) of.push_back(i);
      }
  }
  for (auto const& e : faces) {
    cow_String name("_");
    name << e.first.c_str();
    if (list.NameInUse(name, ftr_NAMES_SET)) {
      cmdC_GetWIP()->Warning(rgnK_WithName("The set %s exists already and was kept.", name));
      continue;
    }
    auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, rgnC_GEOMETRY, 1);
    set->SetReinforcement(false);
    for (int f : e.second) {
      rgnF_GeomEntry entry;
      entry.kind = gml_FaceKind;
      entry.index = f;
      entry.sideCode = rgnK_MakeSideCode(gdy_NO_SIDE, false);
      set->AddEntity(ftr_OWNER_ID, entry);
    }
    if (!list.RegenerateFeatureAndAppend(std::move(set)))
      cmdC_GetWIP()->Warning(rgnK_WithName("The set %s could not be made.", name));
  }
}

// ---------------------------------------------------------------- picked geometry

bool rgnK_RegionFragment::ReadGeometryItem(omu_Primitive const* item, omu_ObjList& vertices, omu_ObjList& edges,
                                           omu_ObjList& faces, omu_ObjList& cells, omu_ObjList& refPoints) {
  if (!item || item->Code() == omu_Primitive::NoneCode) return true;
  auto target = [&](int kind) -> omu_ObjList* {
    switch (kind) {
      case 1000: return &vertices;
      case 1001: return &edges;
      case 1002: return &faces;
      case 1003: return &cells;
      default: return nullptr;
    }
  };
  if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(item)) {
    if (omu_ObjList* out = target(rgnK_GeomKindOf(*seq))) rgnK_GetGeomIntObjs(*seq, *out);
    return true;
  }
  if (auto const* e = dynamic_cast<brp_GeomEntityIntObj const*>(item)) {
    if (omu_ObjList* out = target(rgnK_GeomKindOf(*e))) out->AddCopy(*e);
    return true;
  }
  if (auto const* rp = dynamic_cast<brp_RefPointIntObj const*>(item)) {
    refPoints.AddCopy(*rp);
    return true;
  }
  if (auto const* t = dynamic_cast<omu_PrimTuple const*>(item)) {
    for (int i = 0; i < t->Length(); ++i)
      if (!ReadGeometryItem(t->ItemAt(i), vertices, edges, faces, cells, refPoints)) break;
    return true;
  }
  return false;
}
