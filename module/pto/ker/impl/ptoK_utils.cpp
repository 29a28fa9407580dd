#include "ptoK_utils.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gdy_HitRecordList.h"
#include "gme_MeshTests.h"
#include "msh_MeshEraser.h"
#include "msh_MeshPersist.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "omu_Literal.h"
#include "ptoK_EvaluatedData.h"
#include "rgnK_Region.h"
#include "rgnK_RegionProc.h"
#include "rgnK_Utils.h"

namespace {
[[noreturn]] void NotPartsRepository() {
  NEX_THROW(nex_TextException(atr_String("The model's parts extension is not a parts repository")));
}

bas_NewModel const& ConstModel(bas_Mdb const& mdb, cow_String const& modelName) {
  bas_NewModel const* model = mdb.ConstGetModel(modelName);
  if (!model) NEX_THROW(omu_KeyErrorException(atr_String(modelName)));
  return *model;
}

ptoK_EvaluatedMesh const* ConstMesh(ptoK_Part const& part) {
  return dynamic_cast<ptoK_EvaluatedMesh const*>(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
}
}  // namespace

namespace {
// The mesh of the regions the change did not touch, tied to the rebuilt
// geometry (true), counting the regions whose mesh went; false when none
// of the mesh could be kept. `mesh` still lies on the geometry held.
bool KeepUntouchedRegions(ftr_FeatureList& list, ftr_DataHandle const& mesh, int& erased) {
  auto const* data = dynamic_cast<mes_EvaluatedMesh const*>(mesh.get());
  auto const* old = data ? dynamic_cast<msh_Mesh const*>(data->ConstMesh()) : nullptr;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!old || !model || dynamic_cast<msh_StoredMeshData const*>(data)) return false;
  // Edges split at nodes are followed; only where that fails, their regions go too.
  for (bool splitEdges : {false, true}) {
    std::vector<gml_GeometricComponent const*> regions = msh_RegionsChangedIn(*old, *model, splitEdges);
    if (regions.empty()) continue;
    msh_MeshEraser eraser;
    std::shared_ptr<gme_Mesh> rest = eraser.DeleteRegions(old, regions);
    if (!rest) return false;
    list.SetMesh(ftr_OWNER_ID, std::make_shared<mes_EvaluatedMesh>(ftr_OWNER_ID, rest));
    if (msh_FollowGeometry(list, ftr_OWNER_ID)) {
      erased = int(regions.size());
      return true;
    }
  }
  return false;
}
}  // namespace

void ptoK_FollowOwnerMesh(ftr_FeatureList& list) {
  ftr_DataHandle const mesh = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "mes_EvaluatedMesh");
  if (msh_FollowGeometry(list, ftr_OWNER_ID)) return;
  int erased = 0;
  bool kept = KeepUntouchedRegions(list, mesh, erased);
  if (!kept) list.SetMesh(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID));
  // The part whose list it is, in the database a command changes or the
  // session's.
  cow_String name;
  for (bas_Mdb const* mdb : {&bas_Basis::Working(), &bas_Basis::Current()})
    for (cow_String const& model : mdb->Models().Keys()) {
      if (!name.IsEmpty() || !mdb->ConstGetModel(model)) continue;
      ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(*mdb, model);
      for (cow_String const& key : repo.Keys())
        if (&repo.ConstGet(key).ConstGetFeatureList() == &list) name = key;
    }
  atr_String m("The mesh of part ");
  m << name << " was deleted";
  if (kept) m << " on " << atr_String(erased) << (erased == 1 ? " region" : " regions");
  m << ": its geometry no longer matches the mesh";
  cmdC_GetWIP()->Warning(m);
}

ptoK_PartRepository& ptoK_GetPartRepos(bas_Mdb& mdb, cow_String const& modelName) {
  bas_NewModel* model = mdb.GetModel(modelName);
  if (!model) NEX_THROW(omu_KeyErrorException(atr_String(modelName)));
  auto* repo = dynamic_cast<ptoK_PartRepository*>(&model->GetPartCmd());
  if (!repo) NotPartsRepository();
  return *repo;
}

void ptoK_PartReposRewireCB(bas_NewModel& model, cow_String const&) {
  auto* repo = dynamic_cast<ptoK_PartRepository*>(&model.GetPartCmd());
  if (!repo) NotPartsRepository();
  for (unsigned id : repo->IDs()) {
    ptoK_Part& part = repo->Get(id);
    part.RewirePart(cow_String());
    // The copied part's mesh undo steps are the source's, not its own.
    part.GetFeatureList().TakeNewMeshOwner();
  }
}

ptoK_PartRepository const& ptoK_ConstGetPartRepos(bas_Mdb const& mdb, cow_String const& modelName) {
  bas_NewModel const& model = ConstModel(mdb, modelName);
  mdl_Extension const* ext = model.ConstGetExtension(bas_NewModel::partCmd());
  // A model read from a file written before parts were stored has none yet.
  static ptoK_PartRepository const empty;
  if (!ext) return empty;
  auto const* repo = dynamic_cast<ptoK_PartRepository const*>(&model.ConstGetPartCmd());
  if (!repo) NotPartsRepository();
  return *repo;
}

ptoK_PartRepository const& ptoK_ConstGetPartRepos(cow_String const& modelName) {
  return ptoK_ConstGetPartRepos(bas_Basis::Current(), modelName);
}

ptoK_Part const* ptoK_ConstGetPart(cow_String const& modelName, cow_String const& partName) {
  ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(modelName);
  return repo.IsMember(partName) ? &repo.ConstGet(partName) : nullptr;
}

ptoK_Part const* ptoK_GetCurrentPart() {
  sesK_SessionState const& session = sesK_SessionState::Instance();
  if (session.CurrentObjectName().IsEmpty()) return nullptr;
  if (!bas_Basis::Current().ConstGetModel(session.CurrentModelName())) return nullptr;
  return ptoK_ConstGetPart(session.CurrentModelName(), session.CurrentObjectName());
}

gml_GeometricModel const* ptoK_ConstGetGM(ptoK_Part const& part) {
  // Whoever stored it: the part's own datum or a feature's (brp_SetGM).
  return brp_ConstGetGM(part.ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
}

gml_GeometricModel* ptoK_GetGM(ptoK_Part& part) {
  ftr_EvaluatedRep& rep = part.GetFeatureList().EvaluatedRep();
  // The instances that borrow the model take copies of their own first.
  brp_GetGMForChange(rep, ftr_OWNER_ID);
  ftr_DataHandle handle = rep.GetHandleForChange(ftr_OWNER_ID, "brp_EvaluatedGeom");
  auto const* geom = dynamic_cast<ptoK_EvaluatedGeom const*>(handle.get());
  auto const* stored = dynamic_cast<ftr_GeomModelData const*>(handle.get());
  if (!geom && stored && stored->Model()) {
    // A model a feature stored read-only: the part takes a copy it may change.
    std::shared_ptr<brp_EvaluatedGeom> copy(new brp_EvaluatedGeom(stored->Model()->Copy(true)));
    auto own = std::make_shared<ptoK_EvaluatedGeom>(ftr_OWNER_ID, copy);
    rep.Set(ftr_OWNER_ID, own);
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedDatum>(ftr_OWNER_ID, copy));
    return copy->GetGM();
  }
  if (!geom || !geom->ConstGeom() || !geom->ConstGeom()->ConstGetGM()) return nullptr;
  // Shared with a copy of the part (the handle held here, the list's and another's): copy first.
  if (handle.use_count() > 2 || geom->SharedGeom().use_count() > 2) {
    std::shared_ptr<ptoK_EvaluatedGeom> own = geom->DeepCopy();
    rep.Set(ftr_OWNER_ID, own);
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedDatum>(ftr_OWNER_ID, own->SharedGeom()));
    return own->Geom()->GetGM();
  }
  return const_cast<ptoK_EvaluatedGeom*>(geom)->Geom()->GetGM();
}

gme_Mesh const* ptoK_ConstGetMesh(ptoK_Part const& part) {
  ptoK_EvaluatedMesh const* mesh = ConstMesh(part);
  return mesh ? mesh->ConstMesh() : nullptr;
}

gme_Mesh* ptoK_GetMesh(ptoK_Part& part) {
  ptoK_EvaluatedMesh const* mesh = ConstMesh(part);
  if (!mesh || !mesh->ConstMesh()) return nullptr;
  // A copy of its own when copies of the part share the mesh.
  std::shared_ptr<gme_Mesh> own = mesh->ConstMesh()->Copy();
  ptoK_SetMesh(part, own);
  return own.get();
}

void ptoK_SetMesh(ptoK_Part& part, std::shared_ptr<gme_Mesh> mesh) {
  part.GetFeatureList().SetMesh(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID, std::move(mesh)));
}

void ptoK_ModifyEulerianType(ftr_PrimaryObject* object) {
  if (!object) return;
  int kind = object->PrimaryObjectKind();
  if (kind != ftr_PART_KIND && kind != ftr_ORPHAN_MESH_PART_KIND) return;
  auto* part = dynamic_cast<ptoK_Part*>(object);
  if (!part) NEX_THROW(nex_TextException(atr_String("The primary object is not a part")));
  bool leave = false;
  if (kind == ftr_PART_KIND) {
    gml_GeometricModel const* gm = ptoK_ConstGetGM(*part);
    if (!gm) return;
    leave = gm->NumberOfShellFaces() > 0 || gm->NumberOfWireEdges() > 0;
  } else {
    gme_Mesh const* mesh = ptoK_ConstGetMesh(*part);
    if (!mesh) return;
    leave = !gme_MeshHasSolidElemsOnly(*mesh);
  }
  if (leave && part->GetAnalysis() == ftr_Theory::EULERIAN) part->SetAnalysis(ftr_Theory::DEFORMABLE);
}

namespace {
// The entities of a region's hits, counted by kind ("1 face, 2 edges").
cow_String PrintEntities(gdy_CompositeHitSet const& hits) {
  struct Kind {
    int kind;
    char const* singular;
    char const* plural;
  };
  static Kind const kinds[] = {{gdy_CELL_HIT, "cell", "cells"},
                               {gdy_FACE_HIT, "face", "faces"},
                               {gdy_EDGE_HIT, "edge", "edges"},
                               {gdy_VERTEX_HIT, "vertex", "vertices"},
                               {gdy_REFPOINT_HIT, "reference point", "reference points"},
                               {gdy_ELEMENT_HIT, "element", "elements"},
                               {gdy_NODE_HIT, "node", "nodes"},
                               {gdy_ELEMFACE_HIT, "element face", "element faces"},
                               {gdy_ELEMEDGE_HIT, "element edge", "element edges"}};
  cow_String text;
  for (Kind const& k : kinds) {
    int count = 0;
    for (int i = 0; i < hits.NumCompositeHits(); ++i)
      if (hits.GetCompositeHit(i)->Kind() == k.kind) count += hits.GetCompositeHit(i)->HitCount();
    rgnK_AppendEntityCount(text, k.singular, k.plural, count);
  }
  return text;
}

// Left-justified in `width` characters, cut to them.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

unsigned const regionOnlyTypes[] = {(unsigned(ptoC_Component) << 16) + 4, (unsigned(ptoC_Component) << 16) + 12};
}  // namespace

atr_String ptoK_PartAttributeInfo(ptoC_PartAttribute const& attribute, ftr_PrimaryObject const& owner,
                                  cow_String const& modelName) {
  rgnK_Region region(owner, modelName, attribute.Region());
  std::string name = attribute.Region().IsInternal() ? std::string() : attribute.Region().GetName().Std();
  if (!region.IsValid()) return atr_String(("***** Invalid region " + name + " *****").c_str());
  gdy_CompositeHitSet hits;
  region.GetCompositeHits(hits, false, true, false, true);
  std::string entities = PrintEntities(hits).Std();
  std::string description = name.empty() ? entities : name + " (" + entities + ")";
  unsigned type = attribute.DynTypeId();
  if (auto const* s = dynamic_cast<ptoC_SectionAssignment const*>(&attribute))
    return atr_String((Field(s->SectionName().Std(), 20) + " " + Field(description, 45)).c_str());
  if (auto const* b = dynamic_cast<ptoC_BeamOrientation const*>(&attribute)) {
    char n[96];
    std::snprintf(n, sizeof n, "    n:(%g,%g,%g)", b->N(0), b->N(1), b->N(2));
    return atr_String((description + n).c_str());
  }
  for (unsigned t : regionOnlyTypes)
    if (type == t) return atr_String(description.c_str());
  return atr_String();
}

void ptoK_RemoveIndexFromAttributeList(ptoC_PartAttributeList& list, int index, ftr_PrimaryObject& owner,
                                       cow_String const& modelName, bas_NewModel& model) {
  list.GetArray().CheckRange(index);
  rgnK_Region region(owner, modelName, list.ConstGet(index).Region());
  if (region.IsValid()) {
    // Only an internal set that is no reinforcement goes with the entry.
    region.DeleteSet();
    if (auto* part = dynamic_cast<ptoK_Part*>(&owner)) part->Regenerate(model);
  }
  cow_List<ptoC_AttributeHandle> kept(list.Length());
  for (int i = 0; i < list.Length(); ++i)
    if (i != index) kept.Append(list.GetArray().ConstGet(i));
  list.SetArray(kept);
}

void ptoK_CompressAttributeList(ptoC_PartAttributeList& list, cow_String const& modelName, ptoK_Part const& part) {
  // From the last entry back: an earlier entry goes when its region is the
  // same as a later, surviving entry's or a subset of it. The survivors keep
  // their order, so the later of two overlapping assignments still wins.
  //
  // A region can only be the same as or a subset of one it shares an entity
  // with, so each later entry is compared only with the earlier entries that
  // hold one of its components (regions without components, such as mesh
  // regions, with each other), and entries with the same description go
  // without a comparison: near-linear in the entries and their entities.
  cow_List<ptoC_AttributeHandle> const& items = list.GetArray();
  int n = items.Length();
  std::vector<std::unique_ptr<rgnK_Region>> regions(static_cast<std::size_t>(n));
  std::map<std::pair<int, gml_GeometricComponent const*>, std::vector<int>> holding;
  std::map<std::string, std::vector<int>> described;
  std::vector<int> withoutComponents;
  auto keyOf = [](rgnC_Region const& d) {
    return d.FullName().Std() + '\n' + std::to_string(d.GetFlags()) + (d.IsInternal() ? "i" : "");
  };
  for (int i = 0; i < n; ++i) {
    rgnC_Region const& d = items.ConstGet(i)->Region();
    regions[std::size_t(i)].reset(new rgnK_Region(part, modelName, d));
    described[keyOf(d)].push_back(i);
    rgnK_Region const& r = *regions[std::size_t(i)];
    if (!r.IsValid()) continue;
    if (r.GetComponents().IsEmpty()) withoutComponents.push_back(i);
    for (gml_InstanceGC const& c : r.GetComponents()) {
      std::vector<int>& h = holding[std::make_pair(c.Owner(), c.GC())];
      if (h.empty() || h.back() != i) h.push_back(i);
    }
  }
  std::vector<bool> hidden(std::size_t(n), false);
  std::vector<int> testedBy(std::size_t(n), -1);
  auto test = [&](int earlier, int later) {
    if (earlier >= later || hidden[std::size_t(earlier)] || testedBy[std::size_t(earlier)] == later) return;
    testedBy[std::size_t(earlier)] = later;
    gdy_HitRecordList common;
    rgnK_Region::rgnK_ClashType clash = regions[std::size_t(earlier)]->Clash(*regions[std::size_t(later)], common);
    if (clash == rgnK_Region::SAME || clash == rgnK_Region::SUBSET) hidden[std::size_t(earlier)] = true;
  };
  for (int later = n - 1; later >= 0; --later) {
    if (hidden[std::size_t(later)]) continue;
    for (int e : described[keyOf(items.ConstGet(later)->Region())])
      if (e < later) hidden[std::size_t(e)] = true;
    rgnK_Region const& r = *regions[std::size_t(later)];
    if (!r.IsValid()) continue;
    if (r.GetComponents().IsEmpty()) {
      for (int e : withoutComponents) test(e, later);
      continue;
    }
    for (gml_InstanceGC const& c : r.GetComponents())
      for (int e : holding[std::make_pair(c.Owner(), c.GC())]) test(e, later);
  }
  cow_List<ptoC_AttributeHandle> result(n);
  for (int i = 0; i < n; ++i)
    if (!hidden[std::size_t(i)]) result.Append(items.ConstGet(i));
  list.SetArray(result);
}

void ptoK_MapSectionAssignments(ptoK_Part& target, cow_String const& modelName, cow_List<ptoK_RegionPair> const& pairs) {
  ptoC_PartAttributeList& assignments = target.GetSectionAssignments();
  for (ptoK_RegionPair const& pair : pairs) {
    ptoK_Part const* source = ptoK_ConstGetPart(modelName, pair.first.GetOwnerName());
    if (!source) {
      atr_String m("The part ");
      m << omu_PythonLiteral(pair.first.GetOwnerName().View()) << " no longer exists: its section assignments are not copied.";
      cmdC_GetWIP()->Warning(m);
      continue;
    }
    for (ptoC_AttributeHandle const& a : source->ConstGetSectionAssignments().GetAttributes(pair.first)) {
      auto const* s = dynamic_cast<ptoC_SectionAssignment const*>(a.get());
      if (s)
        assignments.Append(
            ptoC_AttributeHandle(std::make_unique<ptoC_SectionAssignment>(pair.second, s->SectionName(), s->Value())));
    }
  }
}

cow_String ptoK_PartsPath(cow_String const& modelName) {
  cow_String path("mdb.models[");
  path << omu_PythonLiteral(modelName.View()) << "].parts";
  return path;
}

cow_String ptoK_PartPath(cow_String const& modelName, cow_String const& partName) {
  cow_String path = ptoK_PartsPath(modelName);
  path << "[" << omu_PythonLiteral(partName.View()) << "]";
  return path;
}

void ptoK_FirePartQuery(cow_String const& modelName, cow_String const& partName) {
  omu_PrimTuple change(2, '(');
  change.Put("Modify");
  change.Put(partName);
  omu_ChangeHistory::Instance().addChange(change);
  omu_CmdHistory::Instance().Add(ptoK_PartsPath(modelName));
}
