#include "asoF_Utils.h"

#include <map>
#include <memory>
#include <set>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "ome_Mesh.h"
#include "ptoK_EvaluatedData.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "gme_RegenerationData.h"
#include "rgnK_MeshSetUpkeep.h"
#include "rgnK_RegionMapper.h"

namespace {
std::unique_ptr<asoF_Collector> MakeCollector(ftr_FeatureList* list, int instanceId) {
  return std::make_unique<asoF_Collector>(list, instanceId);
}
asoF_CollectorMaker collectorMaker = &MakeCollector;

asoF_PartInstance const* PartInstanceOf(ftr_FeatureList const& list, int id) {
  return dynamic_cast<asoF_PartInstance const*>(list.ConstGet(id));
}

cow_String WithName(char const* key, cow_String const& name) {
  cow_String text(atr_Translate(key));
  text.Substitute("%s", name.Text(), 1);
  return text;
}

int const spaces[] = {ftr_Theory::THREE_D, ftr_Theory::TWO_D_PLANAR, ftr_Theory::AXISYMMETRIC};

// Whether a feature other than those left out models in `space`: the ids
// left out are the owner, the instance itself and the other active
// instances of its part.
bool OtherInstanceInSpace(ftr_FeatureList const& list, int space, int instanceId) {
  // Most lists model in one space only: nothing to look through then.
  if (list.CountSpace(space) == 0) return false;
  asoF_PartInstance const* self = instanceId == -1 ? nullptr : PartInstanceOf(list, instanceId);
  for (int id : list.Ids()) {
    if (id == instanceId || id == ftr_OWNER_ID) continue;
    auto const* other = dynamic_cast<ftr_PartInstanceBase const*>(list.ConstGet(id));
    if (!other || list.GetTheory(id).space != space) continue;
    auto const* instance = dynamic_cast<asoF_PartInstance const*>(other);
    if (self && instance && instance->IsActive() && instance->GetPartId() == self->GetPartId()) continue;
    return true;
  }
  return false;
}
}  // namespace

void asoF_SetCollectorMaker(asoF_CollectorMaker maker) { collectorMaker = maker ? maker : &MakeCollector; }

int asoF_Utils::NmrInstances(ftr_PrimaryObject const& assembly) {
  return ftr_Accessor<asoF_PartInstance>::GetNumber(assembly.ConstGetFeatureList(), false);
}

asoF_Instance const* asoF_Utils::ConstGetPartInstance(ftr_PrimaryObject const& assembly, int id) {
  return dynamic_cast<asoF_Instance const*>(assembly.ConstGetFeatureList().ConstGet(id));
}

asoF_PartInstance const* asoF_Utils::CreateInstance(ftr_FeatureList& list, cow_String const& instanceName,
                                                    cow_String const& modelName, ptoK_Part const& part,
                                                    ptoK_PartRepository const& repository,
                                                    gsl_Matrix const& transform, bool dependent, bool regenTogether,
                                                    bool fireQuery) {
  cmdC_WIP* wip = cmdC_GetWIP();
  int partId = int(repository.GetID(part.GetName()));
  auto owned = std::make_unique<asoF_PartInstance>(&list, part.GetName(), partId, instanceName,
                                                   part.IsDatabaseLocked(), dependent);
  asoF_PartInstance* made = owned.get();
  // The list takes the instance and deletes it when it cannot be appended.
  if (!list.RegenerateFeatureAndAppend(std::move(owned))) {
    wip->Error(atr_Translate("Cannot create part instance."), wip_ERROR);
    return nullptr;
  }
  int id = made->GetId();
  auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(id));
  // A model the instance borrows is its part's: it is not changed for it.
  if (!instance->BorrowsModel())
    if (gml_GeometricModel* gm = instance->GetGM()) gm->SetTimeValue(0.8 * ftr_NextTimeStamp());
  std::unique_ptr<asoF_Collector> collector = collectorMaker(&list, id);
  collector->SetRegenConstraintsTogether(regenTogether);
  collector->SetPreTransform(transform);
  if (!list.RegenerateFeatureAndAppend(std::move(collector))) {
    list.Delete(id);
    wip->Error(atr_Translate("Cannot create part instance."), wip_ERROR);
    return nullptr;
  }
  if (fireQuery) ptoK_FirePartQuery(modelName, part.GetName());
  return PartInstanceOf(list, id);
}

bool asoF_Utils::CheckPartValidity(ptoK_PartRepository const& repository, cow_String const& partName,
                                   ftr_FeatureList const& list, bool dependent, int instanceId, cow_String& message) {
  if (!repository.IsMember(partName)) {
    message = atr_Translate("Part does not exist.");
    return false;
  }
  ptoK_Part const& part = repository.ConstGet(partName);
  int space = part.GetSpace();
  for (int other : spaces)
    if (other != space && OtherInstanceInSpace(list, other, instanceId)) {
      message = atr_Translate("Part dimensionality does not match the dimensionalty \nof the existing instances.");
      return false;
    }
  int analysis = part.GetAnalysis();
  gml_GeometricModel const* gm = ptoK_ConstGetGM(part);
  if (analysis != ftr_Theory::DEFORMABLE && analysis != ftr_Theory::EULERIAN && gm && gm->NumberOfCells() > 0) {
    message = atr_Translate(
        "A solid rigid part cannot be instanced in the assembly.\n\nIt can be converted to a shell by using "
        "Shape->Shell->From Solid\nin the Part module.");
    return false;
  }
  gme_Mesh const* mesh = ptoK_ConstGetMesh(part);
  if (!dependent && mesh && mesh->Origin() == gme_Mesh::Native) {
    message = atr_Translate("A meshed part can only be instanced as dependent.");
    return false;
  }
  // The first instance of the part that has results tells how the part is
  // instanced already.
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  list.VisitIds([&](int id) {
    asoF_PartInstance const* instance = PartInstanceOf(list, id);
    if (!instance || !rep.Has(id) || !(instance->GetPartName() == partName)) return true;
    bool existingDependent = instance->IsLightweight();
    if (dependent && !existingDependent)
      message << WithName("An Independent instance of part \"%s\" exists in the assembly;\ntherefore, a Dependent "
                          "instance of this part cannot be created.",
                          partName);
    else if (!dependent && existingDependent)
      message << WithName("A Dependent instance of part \"%s\" exists in the assembly;\ntherefore, an Independent "
                          "instance of this part cannot be created.",
                          partName);
    return false;
  });
  return message.IsEmpty();
}

void asoF_Utils::GetGeometricFeaturesIds(ftr_FeatureList const& list, omi_BlkBitVect const& instances,
                                         omi_BlkBitVect& result) {
  for (int id : list.Ids()) {
    ftr_Feature const* f = list.ConstGet(id);
    if (!f || instances.Test(uint32_t(id)) || dynamic_cast<ftr_PartInstanceBase const*>(f)) continue;
    omi_BlkBitVect edited;
    f->GetEditedInstances(true, edited);
    edited &= instances;
    if (edited.Count() > 0) result.SetBit(uint32_t(id));
  }
}

bool asoF_Utils::InstancesFormCompleteSet(ftr_FeatureList const& list, omi_BlkBitVect const& instances,
                                          omi_BlkBitVect& result) {
  std::map<int, cow_List<int>> byPart;
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, false))
    byPart[PartInstanceOf(list, id)->GetPartId()].Append(id);
  for (int64_t bit = instances.NextSet(0); bit >= 0; bit = instances.NextSet(uint64_t(bit) + 1)) {
    asoF_PartInstance const* instance = PartInstanceOf(list, int(bit));
    if (!instance) continue;
    for (int id : byPart[instance->GetPartId()]) result.SetBit(uint32_t(id));
  }
  return result.Count() == instances.Count();
}

void asoF_Utils::UpdateInstanceRegions(ftr_FeatureList& list, cow_String const& partName, gml_BoolMap& map) {
  for (int id : ftr_Accessor<asoF_Instance>::GetIds(list, false)) {
    auto const* instance = dynamic_cast<asoF_Instance const*>(list.ConstGet(id));
    if (!(instance->GetPartName() == partName)) continue;
    rgnK_RegionMapper mapper;
    mapper.UpdateInstanceRegions(list, map, id);
  }
}

cow_List<int> asoF_Utils::GetConstraintIds(ftr_FeatureList const& list, int instanceId) {
  cow_List<int> ids;
  for (int id : list.Ids()) {
    ftr_Feature const* f = list.ConstGet(id);
    if (f && f->GetFeatureType() == asoF_POSITION_FEATURE_TYPE &&
        (instanceId == 0 || f->GetEditedInstance(false) == instanceId))
      ids.Append(id);
  }
  return ids;
}

int asoF_Utils::NmrConstraints(ftr_FeatureList const& list, int instanceId) {
  return GetConstraintIds(list, instanceId).Length();
}

asoF_Collector const* asoF_Utils::ConstGetCollector(ftr_FeatureList const& list, int instanceId) {
  // The collector sits right after its instance; look further only when not.
  auto const* next = dynamic_cast<asoF_Collector const*>(list.ConstGet(asoF_Instance::CollectorIdOf(instanceId)));
  if (next && next->GetInstanceId() == instanceId) return next;
  for (int id : list.Ids())
    if (auto const* c = dynamic_cast<asoF_Collector const*>(list.ConstGet(id)))
      if (c->GetInstanceId() == instanceId) return c;
  return nullptr;
}

int asoF_Utils::NumNodesInMesh(ftr_FeatureList const& list, int instanceId) {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, instanceId);
  int nodes = mesh ? mesh->NumNodes() : 0;
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  if (brp_ConstGetGM(rep, instanceId))
    if (auto const* points = rep.Get<ftr_RefPointTable>(instanceId, "ref_PointTable"))
      // Reference points are free points here: none stands on a node.
      nodes += points->points.Count();
  return nodes;
}

namespace {
double MeshStamp(gme_Mesh const* mesh, int kind) { return mesh ? double(mesh->MeshTimeStamp(kind)) : 0.0; }

bool IsOrphan(gme_Mesh const* mesh) { return dynamic_cast<ome_Mesh const*>(mesh) != nullptr; }

// Drops the instance's records from the set; true when any went.
bool RemoveInstance(rgnF_MeshSet& set, int instanceId) {
  cow_List<rgnF_MeshRecord> kept;
  for (rgnF_MeshRecord const& r : set.Records())
    if (r.instanceId != instanceId) kept.Append(r);
  if (kept.Length() == set.Records().Length()) return false;
  set.ReplaceSetData(kept);
  return true;
}
}  // namespace

void asoF_UpdateMeshSets(ftr_FeatureList& list, int instanceId, gme_Mesh const* newMesh) {
  if (instanceId < 0) return;
  auto const* instance = dynamic_cast<asoF_PartInstance const*>(list.ConstGet(instanceId));
  ptoK_Part const* part = instance ? instance->ConstGetPart() : nullptr;
  gme_Mesh const* previous = ftr_ConstGetGmeMesh(list, instanceId);
  gme_Mesh const* partMesh = part ? ptoK_ConstGetMesh(*part) : nullptr;
  bool dependent = instance && instance->IsLightweight();
  if (dependent && partMesh) newMesh = partMesh;
  if (part && instance && !partMesh && previous) return;
  // An instance that shows no mesh, before or now, has nothing in the sets.
  if (!previous && !newMesh) return;
  double d = list.GetInstanceTimeStamp(instanceId);
  double stamps[gme_Mesh::NumStampKinds];
  for (int k = 0; k < gme_Mesh::NumStampKinds; ++k) stamps[k] = MeshStamp(partMesh, k);
  // What the instance's mesh was: the sets name its entities, and follow
  // them by label onto the new mesh.
  std::unique_ptr<gme_RegenerationData> before;
  auto regenerationData = [&]() -> gme_RegenerationData const& {
    if (!before) before = std::make_unique<gme_RegenerationData>(*previous);
    return *before;
  };
  bool allPresent = previous && partMesh && part && instance;
  // The list rebuilds the results of a file read: its sets are as saved.
  bool const restoring = list.RestoringState();
  bool changed = false, added = false, invalidated = false;
  cow_List<int> ids = list.Ids();
  for (int id : ids) {
    auto const* view = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(id));
    if (!view || !(view->GetFlags() & (rgnC_ELEMENTS | rgnC_NODES)) || !view->InstanceIds().Contains(instanceId))
      continue;
    auto& set = *dynamic_cast<rgnF_MeshSet*>(list.Get(id));
    bool nodeSet = (set.GetFlags() & rgnC_NODES) != 0, elementSet = (set.GetFlags() & rgnC_ELEMENTS) != 0;
    auto remove = [&]() {
      if (RemoveInstance(set, instanceId)) invalidated = true;
    };
    if (!allPresent) {
      remove();
      continue;
    }
    bool A = stamps[0] > d, B = nodeSet && stamps[1] > d, C = nodeSet && stamps[2] > d;
    bool D = elementSet && stamps[3] > d, E = elementSet && stamps[4] > d, G = elementSet && stamps[5] > d,
         F = elementSet && stamps[6] > d;
    if (!IsOrphan(partMesh)) {
      if (restoring) continue;
      if (A || C || E || F || G)
        remove();
      else if (B)
        added = true;
    } else if (IsOrphan(previous) && IsOrphan(newMesh)) {
      if (A && !restoring) {
        remove();
        continue;
      }
      if (E || C || !(d < part->Timestamp(ftr_TS_MESH)))
        rgnK_UpdateSetByLabels(set, instanceId, regenerationData(), newMesh->ConstGetNodeData(),
                               newMesh->ConstGetElementData());
      if ((G || F) && set.IsSurfaceRegion())
        rgnK_UpdateSurfaceOrientation(set, instanceId, *newMesh, regenerationData(), F);
      if (B || D) added = true;
      if (!dependent && nodeSet && !restoring &&
          MeshStamp(newMesh, gme_Mesh::NodesAdded) > stamps[gme_Mesh::NodesAdded])
        changed = true;
    } else {
      remove();
    }
  }
  cow_String name = instance ? instance->GetName() : cow_String();
  cmdC_WIP* wip = cmdC_GetWIP();
  if (changed)
    wip->Print(atr_String(WithName("Warning: The mesh in instance '%s' has changed and \n         one or more mesh "
                                   "sets may be incorrect.  Please verify.",
                                   name)
                              .Text()));
  else if (added)
    wip->Display(atr_String(WithName("Warning: New nodes or elements have been added to the mesh in instance\n"
                                     "         '%s' but are not included in any assembly sets or surfaces.",
                                     name)
                                .Text()));
  else if (invalidated)
    wip->Display(atr_String(
        WithName("Warning: Mesh sets or surfaces have been invalidated for instance \n'%s' due to changes to the mesh.",
                 name)
            .Text()));
}
