#include "mgt_MeshBackup.h"

#include "asoF_PartInstance.h"
#include "ftr_EvaluatedModels.h"
#include "gme_RegenerationData.h"
#include "gml_GeometricComponent.h"
#include "mem_OwnedAs.h"
#include "mes_EvaluatedMesh.h"
#include "ome_Mesh.h"
#include "ptoK_EvaluatedData.h"
#include "rgnF_Set.h"
#include "rgnK_MeshSetUpkeep.h"

namespace {
bool Reserve(std::size_t size) { return omi_Singleton<gme_MeshUndoStack>::Instance()->Reserve(size); }

// Stores the mesh of an id of the list (null: none), through the part
// instance for an instance of the assembly.
void SetListMesh(ftr_FeatureList& list, int id, std::shared_ptr<gme_Mesh const> mesh) {
  if (auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(id)))
    instance->SetMesh(std::move(mesh));
  else
    mes_SetMesh(list, id, std::move(mesh));
}

// Association kinds by component: what is saved around it.
enum { NONE = 0, VERTEX = 1, EDGE = 2, FACE = 3 };
int AssociationKind(gml_GeometricComponent const* gc) {
  if (!gc) return NONE;
  switch (gc->Kind()) {
    case gml_VertexKind: return VERTEX;
    case gml_EdgeKind:
    case gml_CoedgeKind: return EDGE;
    case gml_FaceKind: return FACE;
    default: return NONE;
  }
}

template <class Array>
std::size_t EntitiesHeld(Array const* a) {
  std::size_t n = 0;
  if (a)
    for (int i = 0; i < a->NumDEntities(); ++i) n += a->Get(i).Nodes().size() + a->Get(i).Elements().size();
  return n;
}

template <class Array>
std::unique_ptr<Array> CopyOf(Array const* a) {
  return std::unique_ptr<Array>(a ? new Array(*a) : nullptr);
}
}  // namespace

// mgt_MeshAssociationBackup

mgt_MeshAssociationBackup::mgt_MeshAssociationBackup(atr_String const& label, msh_Mesh const* mesh, unsigned id,
                                                     gml_GeometricComponent const* component)
    : gme_MeshUndoObject(label, int(id)), component_(component) {
  if (!mesh) {
    SetActive(false);
    return;
  }
  int kind = AssociationKind(component);
  std::size_t count = 0;
  if (kind >= VERTEX) count += std::size_t(mesh->Dvl() ? mesh->Dvl()->NumDEntities() : 0);
  if (kind >= EDGE) count += EntitiesHeld(mesh->Dcel());
  if (kind >= FACE) count += EntitiesHeld(mesh->Dfl());
  size_ = count / 16 ? count / 16 : 1;
  if (!Reserve(size_)) {
    SetActive(false);
    return;
  }
  if (kind == NONE) SetActive(false);
  if (kind >= VERTEX) vertices_ = CopyOf(mesh->Dvl());
  if (kind >= EDGE) coedges_ = CopyOf(mesh->Dcel());
  if (kind >= FACE) faces_ = CopyOf(mesh->Dfl());
  if (mesh->GetReinforcements()) {
    reinforcements_ = mesh->ReinforcementHandle();
    hadReinforcements_ = true;
  }
}

mgt_MeshAssociationBackup::~mgt_MeshAssociationBackup() = default;

bool mgt_MeshAssociationBackup::Undo(ftr_FeatureList* list) {
  if (!list || !IsTaken()) return false;
  auto const* current = dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(*list, MeshKey()));
  if (!current) return false;
  std::shared_ptr<msh_Mesh> mesh = mem_CopyOf(*current);
  int kind = AssociationKind(component_);
  if (kind >= VERTEX) {
    std::unique_ptr<msh_DVertexArray> kept = std::move(vertices_);
    vertices_ = CopyOf(mesh->Dvl());
    mesh->SetDvl(std::move(kept));
  }
  if (kind >= EDGE) {
    std::unique_ptr<msh_DCoedgeArray> kept = std::move(coedges_);
    coedges_ = CopyOf(mesh->Dcel());
    mesh->SetDcel(std::move(kept));
  }
  if (kind >= FACE) {
    std::unique_ptr<msh_DFaceArray> kept = std::move(faces_);
    faces_ = CopyOf(mesh->Dfl());
    mesh->SetDfl(std::move(kept));
  }
  if (hadReinforcements_) {
    std::shared_ptr<gme_ReinforcementData const> kept = std::move(reinforcements_);
    reinforcements_ = mesh->ReinforcementHandle();
    mesh->SetReinforcements(std::move(kept));
  }
  SetListMesh(*list, MeshKey(), std::move(mesh));
  return gme_MeshUndoObject::Undo(list);
}

// mgt_MeshBackup

mgt_MeshBackup::mgt_MeshBackup(ftr_FeatureList* list, unsigned id, atr_String const& label, bool copy)
    : gme_MeshUndoObject(label, int(id)) {
  gme_Mesh const* current = list ? ftr_ConstGetGmeMesh(*list, int(id)) : nullptr;
  std::size_t size = current && current->NumElements() > 0 ? std::size_t(current->NumElements()) : 1;
  if (!Reserve(size)) {
    SetActive(false);
    return;
  }
  // The stored meshes are shared and never changed in place: without the
  // copy flag the held mesh still starts from the stored mesh's own node
  // and element data (a copy shares them until one side changes).
  (void)copy;
  if (current) held_ = current->Copy();
  if (list) SaveSets(*list, savedIds_, savedSets_);
}

mgt_MeshBackup::~mgt_MeshBackup() = default;

std::size_t mgt_MeshBackup::Size() const {
  if (!IsTaken()) return 0;
  if (!held_) return 1;
  return held_->NumElements() > 0 ? std::size_t(held_->NumElements()) : 1;
}

void mgt_MeshBackup::SaveSets(ftr_FeatureList const& list, omu_Varray<int>& ids, SavedSets& sets) const {
  for (int setId : rgnF_Utils::GetRegionIds(list, true, true)) {
    auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(setId));
    if (!set) continue;
    cow_List<int> instances = set->InstanceIds();
    if (!instances.IsEmpty() && !instances.Contains(MeshKey())) continue;
    ids.Add(setId);
    sets.emplace_back(new rgnF_MeshSet(*set));
  }
}

void mgt_MeshBackup::PrePost(gme_Mesh const* result) {
  if (held_) {
    held_->ClearQualityEvaluator();
    held_->InvalidateMeshData();
  }
  bits_.Clear();
  if (held_ && !result) {
    bits_.SetBit(2);
    if (held_->NumElements() > 0) bits_.SetBit(4);
  } else if (!held_ && result) {
    bits_.SetBit(1);
    if (result->NumElements() > 0) bits_.SetBit(3);
  } else if (held_ && result) {
    for (int k = 0; k < gme_Mesh::NumStampKinds; ++k)
      if (held_->MeshTimeStamp(k) < result->MeshTimeStamp(k)) bits_.SetBit(uint32_t(k));
  }
}

namespace {
// Labels of the held mesh that the current one lacks, as indices of the
// held mesh.
template <class HeldLabel, class CurrentLabel>
std::vector<int> NewIndices(int heldCount, int currentCount, HeldLabel heldLabel, CurrentLabel currentLabel) {
  omi_BlkBitVect current;
  for (int i = 0; i < currentCount; ++i)
    if (currentLabel(i) > 0) current.SetBit(uint32_t(currentLabel(i)));
  std::vector<int> indices;
  for (int i = 0; i < heldCount; ++i)
    if (heldLabel(i) > 0 && !current.Test(uint32_t(heldLabel(i)))) indices.push_back(i);
  return indices;
}

void MarkNewest(gme_Mesh& held, gme_Mesh const& current, bool nodes, bool elements) {
  if (nodes) {
    bme_NodeData const& h = held.ConstGetNodeData();
    bme_NodeData const& c = current.ConstGetNodeData();
    held.SetNewestNodeIndices(NewIndices(h.NumNodes(), c.NumNodes(), [&](int i) { return h.Label(i); },
                                         [&](int i) { return c.Label(i); }));
  }
  if (elements) {
    bme_ElementData const& h = held.ConstGetElementData();
    bme_ElementData const& c = current.ConstGetElementData();
    held.SetNewestElemIndices(NewIndices(h.NumElements(), c.NumElements(), [&](int i) { return h.Label(i); },
                                         [&](int i) { return c.Label(i); }));
  }
}

int Exchanged(int bit) {
  switch (bit) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return bit;
  }
}
}  // namespace

bool mgt_MeshBackup::Undo(ftr_FeatureList* list) {
  if (!list || !IsTaken()) return false;
  int const id = MeshKey();
  // The current mesh stays alive through its handle until the end.
  ftr_DataHandle keep = list->ConstEvaluatedRep().GetHandle(id, "ftr_MeshData");
  gme_Mesh const* current = ftr_ConstGetGmeMesh(*list, id);
  bool currentOrphan = dynamic_cast<ome_Mesh const*>(current) != nullptr;
  bool heldOrphan = dynamic_cast<ome_Mesh const*>(held_.get()) != nullptr;
  bool native = !currentOrphan && !heldOrphan;

  omu_Varray<int> redoIds;
  SavedSets redoSets;
  SaveSets(*list, redoIds, redoSets);

  if (held_) held_->SetEdited(true);
  if (current && held_) {
    if (bits_.Test(0)) {
      held_->UpdateMeshTimeStamp(0, long(ftr_NextTimeStamp()));
    } else {
      omi_BlkBitVect exchanged;
      for (int b = 1; b < gme_Mesh::NumStampKinds; ++b)
        if (bits_.Test(uint32_t(b))) {
          held_->UpdateMeshTimeStamp(Exchanged(b), long(ftr_NextTimeStamp()));
          exchanged.SetBit(uint32_t(Exchanged(b)));
        }
      bits_ = exchanged;
    }
  }
  if (held_ && current) MarkNewest(*held_, *current, bits_.Test(1), bits_.Test(3));

  std::shared_ptr<gme_Mesh const> putBack = held_;
  SetListMesh(*list, id, putBack);

  cow_List<int> restoredIds;
  for (int i = 0; i < savedIds_.Length(); ++i)
    if (auto* set = dynamic_cast<rgnF_MeshSet*>(list->Get(savedIds_[i]))) {
      set->ReplaceSetData(savedSets_[std::size_t(i)]->Records());
      restoredIds.Append(savedIds_[i]);
    }
  std::unique_ptr<gme_RegenerationData> data;
  for (int setId : rgnF_Utils::GetRegionIds(*list, true, true)) {
    if (restoredIds.Contains(setId)) continue;
    auto* set = dynamic_cast<rgnF_MeshSet*>(list->Get(setId));
    if (!set) continue;
    if (bits_.Test(0) || native || !current || !held_) {
      set->RemoveMeshEntities(id);
    } else if (!bits_.Test(5) && !bits_.Test(6)) {
      if (!data) data = std::make_unique<gme_RegenerationData>(*current);
      rgnK_UpdateSetByLabels(*set, id, *data, held_->ConstGetNodeData(), held_->ConstGetElementData());
    }
  }
  savedIds_ = redoIds;
  savedSets_ = std::move(redoSets);

  held_ = current ? current->Copy() : nullptr;
  return gme_MeshUndoObject::Undo(list);
}
