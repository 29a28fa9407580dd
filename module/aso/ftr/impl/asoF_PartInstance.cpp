#include "asoF_PartInstance.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "asoF_Transform.h"
#include "asoF_Utils.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "cls_ClassMetadata.h"
#include "cls_OwnerName.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "ftr_EvalDatum.h"
#include "ftr_StoredMesh.h"
#include "geu_GeomDescriptor.h"
#include "gml_GeometricModel.h"
#include "mem_OwnedAs.h"
#include "mes_EvaluatedMesh.h"
#include "msh_Mesh.h"
#include "msh_MeshPersist.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "ptoK_EvaluatedData.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hDatabaseLocked("_part_is_database_locked", 0), hNativeMesh("_nativeMesh", 1);

// The parts of a model of the database a command works on (null when the
// model is not there).
ptoK_PartRepository const* Repository(cow_String const& model) {
  bas_Mdb const& mdb = bas_Basis::Working();
  if (model.IsEmpty() || !mdb.ConstGetModel(model)) return nullptr;
  return &ptoK_ConstGetPartRepos(mdb, model);
}

// The model a lookup reads: the one named, the running command's, or the
// session's current one.
cow_String LookupModel(cow_String const& given) {
  cow_String model = asoF_CommandModelName(given);
  return model.IsEmpty() ? sesK_SessionState::Instance().CurrentModelName() : model;
}

bool CommandRuns() { return !ftr_Toolset::TheToolset().GetCmdClient().GetModelName().IsEmpty(); }


// An independent instance's view of its part's model until it changes it in
// place: the part's geometry datum itself, held (copy on write).
class BorrowedGeom : public ftr_GeomModelData {
public:
  explicit BorrowedGeom(ftr_DataHandle lender) : ftr_GeomModelData(nullptr), lender_(std::move(lender)) {}
  gml_GeometricModel const* Model() const override {
    return static_cast<ftr_GeomModelData const&>(*lender_).Model();
  }
  bool Borrowed() const override { return true; }
  std::vector<ftr_DataHandle> OwnCopies(int id) const override {
    gml_GeometricModel const* model = Model();
    std::shared_ptr<brp_EvaluatedGeom> own = std::make_shared<brp_EvaluatedGeom>(model ? model->Copy(false) : nullptr);
    return {std::make_shared<ptoK_EvaluatedGeom>(id, own), std::make_shared<ptoK_EvaluatedDatum>(id, own)};
  }

private:
  ftr_DataHandle lender_;
};

// Whether the part holds a mesh generated on its geometry: its model then
// carries the meshing's state, which an instance does not share.
bool HasGeneratedMesh(ptoK_Part const& part) {
  std::shared_ptr<gme_Mesh const> mesh = mes_SharedMesh(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
  return mesh && mesh->NumNodes() > 0 && mesh->Origin() != gme_Mesh::Orphan;
}

char const* SpaceLabel(int space) {
  switch (space) {
    case ftr_Theory::THREE_D: return "3D";
    case ftr_Theory::TWO_D_PLANAR: return "2D planar";
    case ftr_Theory::AXISYMMETRIC: return "Axisymmetric";
    default: return "";
  }
}

char const* AnalysisLabel(int analysis) {
  switch (analysis) {
    case ftr_Theory::DEFORMABLE: return "Deformable";
    case ftr_Theory::DISCRETE_RIGID: return "Discrete rigid";
    case ftr_Theory::ANALYTIC_RIGID: return "Analytic rigid";
    case ftr_Theory::EULERIAN: return "Eulerian";
    default: return "";
  }
}
}  // namespace

cow_String asoF_CommandModelName(cow_String const& modelName) {
  return modelName.IsEmpty() ? ftr_Toolset::TheToolset().GetCmdClient().GetModelName() : modelName;
}

unsigned asoF_PartInstance::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 3)); }

asoF_PartInstance::asoF_PartInstance(ftr_FeatureList* list, cow_String const& partName, int partId,
                                     cow_String const& instanceName, bool partDatabaseLocked, bool dependent)
    : asoF_Instance(list, partName, partId, instanceName, dependent), partDatabaseLocked_(partDatabaseLocked) {}

asoF_PartInstance::asoF_PartInstance(asoF_PartInstance const& o)
    : asoF_Instance(o), partDatabaseLocked_(o.partDatabaseLocked_), uid_(o.uid_) {}

asoF_PartInstance::asoF_PartInstance(cls_ReadVisitor const& r) try
    : asoF_Instance(cls_ReadVisitor(r, asoF_Instance::TypeId())),
      partDatabaseLocked_(r.ReadBool(hDatabaseLocked)),
      uid_(r.GetUid()) {
  // Files of before hold no instance mesh; the mesh read waits for the
  // geometry, which the instance's first regeneration copies. The mesh is
  // written only when there is one: one stored empty is a lost mesh.
  ftr_StoredMeshIO const& io = ftr_GetStoredMeshIO(ftr_STORED_NATIVE_MESH);
  if (io.read && r.Has(hNativeMesh)) {
    ftr_DataHandle mesh = r.IsNullObject(hNativeMesh) ? nullptr : io.read(r, hNativeMesh, GetId());
    if (!mesh) NEX_THROW(cls_FileException(atr_String("Corrupt database file: its stored mesh is empty")));
    SetKeptMesh(mesh);
  }
} catch (cls_FileException const& e) {
  cls_RethrowWithin(e,
                    cls_OwnerName(r, ftr_Feature::TypeId(), cls_FieldHandle("_name", 1), "instance", "an instance"));
}

void asoF_PartInstance::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Instance::DBWrite(cls_WriteVisitor(w, asoF_Instance::TypeId()));
  w.WriteBool(hDatabaseLocked, partDatabaseLocked_);
  ftr_StoredMeshIO const& io = ftr_GetStoredMeshIO(ftr_STORED_NATIVE_MESH);
  if (ftr_DataHandle own = OwnNativeMesh(GetFeatureList())) {
    auto const& data = static_cast<ftr_MeshData const&>(*own);
    if (io.stores && io.write && io.stores(data)) io.write(data, cls_WriteVisitor(w, hNativeMesh));
  }
}

ftr_DataHandle asoF_PartInstance::OwnNativeMesh(ftr_FeatureList const* list) const {
  // A dependent instance shows its part's mesh, which the part stores.
  if (!list || IsLightweight()) return nullptr;
  ftr_DataHandle held = list->ConstEvaluatedRep().GetHandle(GetId(), "ftr_MeshData");
  if (!held) held = KeptMesh();
  auto const* data = dynamic_cast<mes_EvaluatedMesh const*>(held.get());
  gme_Mesh const* mesh = data ? data->ConstMesh() : nullptr;
  return mesh && mesh->NumNodes() > 0 && dynamic_cast<msh_Mesh const*>(mesh) ? held : nullptr;
}

void asoF_PartInstance::TieOwnMesh(ftr_FeatureList& list) {
  ftr_DataHandle own = OwnNativeMesh(&list);
  if (!own) return;
  auto const& data = static_cast<mes_EvaluatedMesh const&>(*own);
  auto const* stored = dynamic_cast<msh_StoredMeshData const*>(&data);
  auto const& mesh = static_cast<msh_Mesh const&>(*data.ConstMesh());
  std::unique_ptr<msh_Mesh> tied;
  if (gml_GeometricModel const* gm = ConstGetGM())
    tied = stored ? msh_TieStoredMesh(*stored, *gm) : msh_TieMesh(mesh, msh_TiesOf(mesh), *gm);
  if (tied) {
    list.SetMesh(GetId(), std::make_shared<mes_EvaluatedMesh>(GetId(), std::shared_ptr<gme_Mesh>(tied.release())));
    KeepMesh(list);
    return;
  }
  // Never a mesh half on the old geometry.
  DeleteMesh();
  atr_String m("The mesh of instance ");
  m << GetName() << (stored ? " was not read" : " was deleted") << ": its geometry no longer matches the "
    << (stored ? "stored mesh" : "mesh");
  cmdC_GetWIP()->Warning(m);
}

ptoK_Part const* asoF_PartInstance::ConstGetPart(cow_String const& modelName) const {
  ptoK_PartRepository const* repo = Repository(LookupModel(modelName));
  if (!repo) return nullptr;
  if (repo->IsMember(GetPartName())) return &repo->ConstGet(GetPartName());
  if (GetPartId() > 0 && repo->IsMember(unsigned(GetPartId()))) return &repo->ConstGet(unsigned(GetPartId()));
  return nullptr;
}

ptoK_Part const* asoF_PartInstance::GetPart(cow_String const& modelName) {
  ptoK_PartRepository const* repo = Repository(LookupModel(modelName));
  if (!repo) return nullptr;
  ptoK_Part const* part = nullptr;
  if (repo->IsMember(GetPartName())) {
    part = &repo->ConstGet(GetPartName());
  } else if (GetPartId() > 0 && repo->IsMember(unsigned(GetPartId()))) {
    cow_String renamed = repo->GetKey(unsigned(GetPartId()));
    SetPartIdentity(renamed, GetPartId());
    cmdC_GetWIP()->Warning(atr_Translate("Instance '%1$s' has been modified to refer to renamed part '%2$s'.",
                                         GetName().Text(), renamed.Text()));
    part = &repo->ConstGet(renamed);
  }
  if (part) SetPartIdentity(GetPartName(), int(repo->GetID(GetPartName())));
  return part;
}

bool asoF_PartInstance::Regenerate(ftr_FeatureList& list) {
  ApplyCreationState();
  ptoK_Part const* part = GetPart();
  if (!part) {
    DeleteMesh();
    SetOk(false);
    return false;
  }
  partDatabaseLocked_ = part->IsDatabaseLocked();
  cow_String message;
  ptoK_PartRepository const* repo = Repository(LookupModel(cow_String()));
  if (!repo || !asoF_Utils::CheckPartValidity(*repo, GetPartName(), list, IsLightweight(), GetId(), message)) {
    SetOk(false);
    return false;
  }
  ftr_FeatureList const& partList = part->ConstGetFeatureList();
  SetLastPartFeature(partList.LastActiveId());
  {
    // The mesh shown lies on the geometry the copy replaces.
    ftr_DataHandle const previous = list.ConstEvaluatedRep().GetHandle(GetId(), "brp_EvaluatedGeom");
    CopyGeometry(*part, list);
    TieOwnMesh(list);
  }
  if (!list.ConstGetMesh(GetId()) && KeptMesh()) list.EvaluatedRep().Set(GetId(), KeptMesh());
  SyncMesh(*part, list);
  KeepMesh(list);
  list.SetTheory(GetId(), part->GetTheory());
  for (int k = 0; k < ftr_TS_COUNT; ++k) SetPartTimeStamp(k, part->Timestamp(k));
  SetSceneUpdateTimeStamp(GetPartTimeStamp(ftr_TS_ALL));
  SetOk(true);
  return true;
}

void asoF_PartInstance::CopyGeometry(ptoK_Part const& part, ftr_FeatureList& list) {
  int id = GetId();
  bool dependent = IsLightweight();
  ftr_EvaluatedRep const& from = part.ConstGetFeatureList().ConstEvaluatedRep();
  ftr_EvaluatedRep& rep = list.EvaluatedRep();
  ftr_DataHandle stored = from.GetHandle(ftr_OWNER_ID, "brp_EvaluatedGeom");
  std::shared_ptr<brp_EvaluatedGeom> geom;
  ftr_DataHandle copy;
  // A dependent instance shares the part's model. An independent one
  // borrows it until it changes it in place; one that holds a mesh of its
  // own (tied to its own components), or whose part holds a generated mesh,
  // gets a model of its own (its own components over the part's body).
  bool const borrow = !dependent && !OwnNativeMesh(&list) && !HasGeneratedMesh(part);
  auto const* storedModel = dynamic_cast<ftr_GeomModelData const*>(stored.get());
  if (borrow && storedModel && storedModel->Model()) {
    copy = std::make_shared<BorrowedGeom>(stored);
    if (auto const* own = dynamic_cast<ptoK_EvaluatedGeom const*>(stored.get())) geom = own->SharedGeom();
  } else if (auto const* own = dynamic_cast<ptoK_EvaluatedGeom const*>(stored.get())) {
    gml_GeometricModel const* model = own->Model();
    geom = dependent || !model ? own->SharedGeom() : std::make_shared<brp_EvaluatedGeom>(model->Copy(false));
    copy = std::make_shared<ptoK_EvaluatedGeom>(id, geom);
  } else if (auto const* plain = storedModel) {
    if (dependent || !plain->Model()) {
      copy = std::make_shared<ftr_GeomModelData>(plain->ModelHandle());
    } else {
      geom = std::make_shared<brp_EvaluatedGeom>(plain->Model()->Copy(false));
      copy = std::make_shared<ptoK_EvaluatedGeom>(id, geom);
    }
  }
  rep.Remove(id, "brp_EvaluatedGeom");
  if (copy) rep.Set(id, copy);
  rep.Remove(id, "brp_EvaluatedDatum");
  rep.Set(id, std::make_shared<ptoK_EvaluatedDatum>(id, geom));
  // The datums the part's features recorded, and its reference points.
  for (char const* kind : {"ftr_EvalDatum", "ref_PointTable"}) {
    rep.Remove(id, kind);
    if (ftr_DataHandle h = from.GetHandle(ftr_OWNER_ID, kind)) rep.Set(id, h);
  }
  cow_List<gdy_Reinforcement> const* entries = part.ConstGetFeatureList().GetReinforcements(ftr_OWNER_ID);
  list.SetReinforcements(id, entries ? *entries : cow_List<gdy_Reinforcement>());
}

void asoF_PartInstance::SyncMesh(ptoK_Part const& part, ftr_FeatureList& list, bool updateSets) {
  int id = GetId();
  ftr_MeshData const* partData = part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID);
  if (!partData) {
    // A dependent instance shows its part's mesh: none when the part has
    // none, not the one it kept from before.
    if (IsLightweight() && list.MeshExists(id)) {
      if (updateSets) asoF_UpdateMeshSets(list, id, nullptr);
      list.DeleteMesh(id);
    }
    return;
  }
  std::shared_ptr<gme_Mesh const> partMesh = mes_SharedMesh(partData);
  if (IsLightweight()) {
    // The part's mesh itself, shared; the sets follow only a mesh that is
    // not the one the instance showed before (a replay shows the same).
    std::shared_ptr<gme_Mesh const> before = mes_SharedMesh(dynamic_cast<ftr_MeshData const*>(KeptMesh().get()));
    list.SetMesh(id, std::make_shared<ptoK_EvaluatedMesh>(id, std::const_pointer_cast<gme_Mesh>(partMesh)));
    if (updateSets && (!KeptMesh() || before != partMesh)) asoF_UpdateMeshSets(list, id, partMesh.get());
    return;
  }
  // A mesh generated on the part's geometry: the independent instance
  // meshes its own copy of the geometry, so its mesh stays as it is.
  if (partMesh && partMesh->Origin() != gme_Mesh::Orphan) return;
  std::shared_ptr<gme_Mesh const> oldMesh;
  std::shared_ptr<gme_Mesh const> newMesh;
  if (ftr_MeshData const* own = list.ConstGetMesh(id)) {
    std::shared_ptr<gme_Mesh const> current = mes_SharedMesh(own);
    // Results rebuilt from a file: the mesh shown is not one the sets left.
    if (current && current->Origin() == gme_Mesh::Orphan && !list.RestoringState()) oldMesh = current;
    if (partMesh) newMesh = partMesh->Copy();
  } else {
    std::shared_ptr<gme_Mesh const> copied(partMesh ? partMesh->Copy() : nullptr);
    list.SetMesh(id, std::make_shared<ptoK_EvaluatedMesh>(id, std::const_pointer_cast<gme_Mesh>(copied)));
    if (!partMesh) return;
    newMesh = copied;
  }
  bool orphan = dynamic_cast<ome_Mesh const*>(newMesh.get()) != nullptr;
  if (orphan && oldMesh) {
    if (newMesh->NumNodes() > oldMesh->NumNodes() &&
        (double(newMesh->MeshTimeStamp(gme_Mesh::NodesAdded)) > GetPartTimeStamp(ftr_TS_MESH) ||
         double(newMesh->MeshTimeStamp(gme_Mesh::ElementsChanged)) > GetPartTimeStamp(ftr_TS_MESH))) {
      std::shared_ptr<gme_Mesh> renewed(newMesh->Copy());
      renewed->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, long(ftr_NextTimeStamp()));
      newMesh = renewed;
    }
    asoF_UpdateMeshSets(list, id, newMesh.get());
  }
  if (orphan)
    list.SetMesh(id, std::make_shared<ptoK_EvaluatedMesh>(id, std::const_pointer_cast<gme_Mesh>(newMesh)));
  else if (oldMesh)
    list.DeleteMesh(id);
}

gme_Mesh const* asoF_PartInstance::ConstGetMesh() const {
  if (IsSuppressed() || !GetFeatureList()) return nullptr;
  return ftr_ConstGetGmeMesh(*GetFeatureList(), GetId());
}

bool asoF_PartInstance::MeshExists() const {
  return !IsSuppressed() && GetFeatureList() && GetFeatureList()->MeshExists(GetId());
}

void asoF_PartInstance::SetMesh(std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper* wrapper) {
  // A generated mesh lies on the instance's own components.
  if (mesh && mesh->Origin() != gme_Mesh::Orphan) OwnModel();
  if (ftr_FeatureList* list = GetFeatureList()) {
    if (wrapper && mesh)
      mes_SetMesh(*list, GetId(), std::move(mesh), *wrapper);
    else
      mes_SetMesh(*list, GetId(), std::move(mesh));
    KeepMesh(*list);
  }
  UpdateTimeStamp(ftr_TS_MESH, false);
}

bool asoF_PartInstance::hasGeometryChanged() const {
  ptoK_Part const* part = ConstGetPart();
  return !part || part->Timestamp(ftr_TS_GEOMETRY) > GetPartTimeStamp(ftr_TS_GEOMETRY);
}

bool asoF_PartInstance::hasGranularityChanged() const {
  ptoK_Part const* part = ConstGetPart();
  return part && part->Timestamp(ftr_TS_GRANULARITY) > GetPartTimeStamp(ftr_TS_GRANULARITY);
}

void asoF_PartInstance::hasChanged(bool& geometry, bool& aspect2, bool& aspect3, bool& mesh,
                                   bool& granularity) const {
  geometry = aspect2 = aspect3 = mesh = granularity = false;
  ptoK_Part const* part = ConstGetPart();
  if (!part) {
    if (!IsSuppressed()) geometry = aspect2 = aspect3 = mesh = granularity = true;
    return;
  }
  auto newer = [&](int kind) { return part->Timestamp(kind) > GetPartTimeStamp(kind); };
  geometry = newer(ftr_TS_GEOMETRY);
  aspect2 = newer(ftr_TS_ASPECT2);
  aspect3 = newer(ftr_TS_ASPECT3);
  mesh = newer(ftr_TS_MESH);
  granularity = newer(ftr_TS_GRANULARITY);
}

bool asoF_PartInstance::IsOnlyGranularityChanged() const {
  ptoK_Part const* part = ConstGetPart();
  if (!part) return false;
  if (part->Timestamp(ftr_TS_ALL) == GetPartTimeStamp(ftr_TS_ALL)) return false;
  for (int k = ftr_TS_GEOMETRY; k <= ftr_TS_MESH; ++k)
    if (part->Timestamp(k) != GetPartTimeStamp(k)) return false;
  return part->Timestamp(ftr_TS_GRANULARITY) != GetPartTimeStamp(ftr_TS_GRANULARITY);
}

cow_String asoF_PartInstance::GetSpecDescription() const {
  atr_translate text("Instance of part '%1$s'; Modeling space: %2$s; Type: %3$s, %4$s");
  text.Substitute(1, GetPartName().Text());
  text.Substitute(2, SpaceLabel(GetSpace()));
  text.Substitute(3, AnalysisLabel(GetAnalysis()));
  text.Substitute(4, IsLightweight() ? "Dependent" : "Independent");
  cow_String description(text.Result());
  gml_GeometricModel const* gm = IsSuppressed() ? nullptr : ConstGetGM();
  if (gm && gm->GetCaxBodyStatus() == 0)
    description << "; Geometry Status: " << (gm->IgnoreInvalid() ? "Invalid (ignored)" : "Invalid");
  return description;
}

bool asoF_PartInstance::IsOutOfDate() const {
  cow_String model = asoF_CommandModelName();
  if (model.IsEmpty()) return false;
  ptoK_PartRepository const* repo = Repository(model);
  if (!repo || !repo->IsMember(GetPartName())) return !(IsFailed() || IsSuppressed());
  ptoK_Part const& part = repo->ConstGet(GetPartName());
  ftr_Theory mine = GetFeatureList() ? GetFeatureList()->GetTheory(GetId()) : ftr_Theory();
  bool outOfDate = ftr_Feature::IsOutOfDate() || part.Timestamp(ftr_TS_ALL) > GetPartTimeStamp(ftr_TS_ALL) ||
                   !(part.GetTheory() == mine);
  // A part unlocked since: the descriptors' stored indices no longer hold.
  if (outOfDate && partDatabaseLocked_ && !part.IsDatabaseLocked()) geu_GeomDescriptor::SetOverRideIndex(1);
  return outOfDate;
}

bool asoF_PartInstance::WillRegenerateChangeGeometry() const {
  if (!CommandRuns()) return true;
  ptoK_Part const* part = ConstGetPart();
  if (!part) return true;
  if (part->Timestamp(ftr_TS_GEOMETRY) > GetPartTimeStamp(ftr_TS_GEOMETRY)) return true;
  bool aspect2Equal = part->Timestamp(ftr_TS_ASPECT2) == GetPartTimeStamp(ftr_TS_ASPECT2);
  if (aspect2Equal && (part->Timestamp(ftr_TS_ASPECT3) != GetPartTimeStamp(ftr_TS_ASPECT3) ||
                       part->Timestamp(ftr_TS_GRANULARITY) != GetPartTimeStamp(ftr_TS_GRANULARITY)))
    return false;
  if (IsLightweight()) return false;
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return false;
  for (int id : list->Ids()) {
    ftr_Feature const* f = list->ConstGet(id);
    if (!f || f->IsSuppressed() || f == this || !f->GetParentIDs().Contains(GetId())) continue;
    omi_BlkBitVect edited;
    f->GetEditedInstances(true, edited);
    if (edited.Test(uint32_t(GetId())) && f->WillRegenerateChangeGeometry()) return true;
  }
  return false;
}

void asoF_PartInstance::Suppress() {
  if (ftr_FeatureList* list = GetFeatureList()) list->SetTimeStamp(ftr_TS_MESH, ftr_NextTimeStamp());
  ftr_Feature::Suppress();
}

void asoF_PartInstance::PreDelete() {
  if (ftr_FeatureList* list = GetFeatureList()) {
    ftr_EvaluatedRep& rep = list->EvaluatedRep();
    for (char const* kind : {"brp_EvaluatedGeom", "ftr_EvaluatedDatum", "mes_EvaluatedData"}) rep.Remove(GetId(), kind);
  }
  cow_String model = asoF_CommandModelName();
  if (!model.IsEmpty()) ptoK_FirePartQuery(model, GetPartName());
}

void asoF_PartInstance::DeleteOrRewireMesh(bool force) {
  ftr_FeatureList* list = GetFeatureList();
  if (!list || IsLightweight()) return;
  auto const* data = dynamic_cast<ptoK_EvaluatedMesh const*>(list->ConstGetMesh(GetId()));
  if (!data || !data->ConstMesh() || data->Kind() != gme_Mesh::Native) return;
  if (!force && list->GetInstanceTimeStamp(GetId()) > data->Stamp()) {
    DeleteMesh();
    return;
  }
  // The mesh follows the instance's geometry as it now stands: tied again
  // to its components and stored anew, it takes the current time.
  auto const* native = dynamic_cast<msh_Mesh const*>(data->ConstMesh());
  if (!native) return;
  OwnModel();
  std::shared_ptr<msh_Mesh> rewired = mem_CopyOf(*native);
  if (rewired->AssociateWithGeometry(list, unsigned(GetId())))
    SetMesh(std::move(rewired));
  else
    DeleteMesh();
}

void asoF_PartInstance::SyncTimeStamp(int kind, bool updateSets) {
  ptoK_Part const* part = ConstGetPart();
  if (!part || kind < 0 || kind >= ftr_TS_COUNT) return;
  SetPartTimeStamp(kind, part->Timestamp(kind));
  SetPartTimeStamp(ftr_TS_ALL, part->Timestamp(ftr_TS_ALL));
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  if (kind == ftr_TS_MESH) {
    gsl_Matrix saved = GetTransform();
    SyncMesh(*part, *list, updateSets);
    KeepMesh(*list);
    asoF_SetTransform(list->EvaluatedRep(), GetId(), saved);
  }
  list->SetTimeStamp(kind, ftr_NextTimeStamp());
}

void asoF_PartInstance::SyncSceneUpdateTimeStamp() {
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  // Lock kind 3: either lock of the assembly itself.
  bool assemblyLocked = list->IsLocked(ftr_OWNER_ID, 0) || list->IsLocked(ftr_OWNER_ID, 1);
  ptoK_Part const* part = ConstGetPart();
  if (!part) return;
  SetSceneUpdateTimeStamp(part->Timestamp(ftr_TS_ALL));
  if (!assemblyLocked || part->IsLocked() || !IsLightweight()) return;
  gsl_Matrix saved = GetTransform();
  bool geometryNewer = part->Timestamp(ftr_TS_GEOMETRY) > GetPartTimeStamp(ftr_TS_GEOMETRY) ||
                       part->Timestamp(ftr_TS_GRANULARITY) > GetPartTimeStamp(ftr_TS_GRANULARITY);
  if (geometryNewer && ptoK_ConstGetGM(*part) != ConstGetGM()) CopyGeometry(*part, *list);
  if (part->Timestamp(ftr_TS_MESH) > GetPartTimeStamp(ftr_TS_MESH)) {
    std::shared_ptr<gme_Mesh const> mesh = mes_SharedMesh(part->ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
    if (mesh) list->SetMesh(GetId(), std::make_shared<ptoK_EvaluatedMesh>(GetId(), std::const_pointer_cast<gme_Mesh>(mesh)));
  }
  asoF_SetTransform(list->EvaluatedRep(), GetId(), saved);
}

bool asoF_PartInstance::IsSceneUpdateTimeStampOutOfDate() const {
  ptoK_Part const* part = ConstGetPart();
  if (!part) return !IsSuppressed();
  return part->Timestamp(ftr_TS_ALL) != GetSceneUpdateTimeStamp();
}

void asoF_FollowPartMesh(ptoK_Part const& part) {
  bas_Mdb& mdb = bas_Basis::Changing();
  for (cow_String const& name : mdb.Models().Keys()) {
    bas_NewModel const* seen = mdb.ConstGetModel(name);
    if (!seen || seen->ConstGetPart(part.GetName()) != &part) continue;
    ftr_FeatureList const& seenList = seen->ConstGetRootAssembly().ConstGetFeatureList();
    cow_List<int> dependents;
    for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(seenList, true)) {
      asoF_PartInstance const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(seenList, id, true);
      if (instance && instance->IsLightweight() && instance->GetPartName().Compare(part.GetName()) == 0)
        dependents.Append(id);
    }
    if (dependents.IsEmpty()) return;
    // The instances look their part up in their own model.
    ftr_CmdClient& client = ftr_Toolset::TheToolset().GetCmdClient();
    cow_String const previous = client.GetModelName();
    client.SetModelName(name);
    try {
      ftr_FeatureList& list = mdb.GetModel(name)->GetRootAssembly().GetFeatureList();
      bool current = true;
      for (int id : dependents) {
        auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(list, id, true);
        current = current && instance->IsOk() && !instance->hasGeometryChanged() && !instance->hasGranularityChanged();
      }
      if (current) {
        // One pass finds the instances the assembly's mesh sets name; the
        // others need no look at the sets each.
        std::unordered_set<int> named;
        list.VisitIds([&](int id) {
          auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(id));
          if (set && (set->GetFlags() & (rgnC_ELEMENTS | rgnC_NODES)))
            for (int instance : set->InstanceIds()) named.insert(instance);
          return true;
        });
        for (int id : dependents)
          static_cast<asoF_PartInstance*>(list.Get(id))->SyncMeshTimeStamp(named.count(id) > 0);
      } else {
        // An instance still shows older geometry of the part: the assembly
        // regenerates, and its instances take geometry and mesh over. A
        // feature of the assembly that fails shows as failed there; the
        // part's mesh stands.
        try {
          list.Regenerate();
        } catch (nex_Exception const&) {
        }
      }
    } catch (...) {
      client.SetModelName(previous);
      throw;
    }
    client.SetModelName(previous);
    return;
  }
}

void asoF_FollowParts() {
  // Outside any command, once per call that returned; not while it runs.
  static bool running = false;
  if (running || &bas_Basis::Working() != &bas_Basis::Current()) return;
  // The newest part stamp each model had when its instances were looked at.
  static std::map<std::string, double> looked;
  bas_Mdb const& mdb = bas_Basis::Current();
  for (cow_String const& name : mdb.Models().Keys()) {
    bas_NewModel const* m = mdb.ConstGetModel(name);
    if (!m) continue;
    ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, name);
    double newest = 0.0;
    for (cow_String const& key : repo.Keys()) newest = std::max(newest, repo.ConstGet(key).Timestamp(ftr_TS_ALL));
    double& last = looked[name.Std()];
    if (newest <= last) continue;
    last = newest;
    ftr_FeatureList const& seen = m->ConstGetRootAssembly().ConstGetFeatureList();
    bool behind = false;
    for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(seen, false)) {
      asoF_PartInstance const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(seen, id, false);
      if (!instance || !instance->IsLightweight() || !repo.IsMember(instance->GetPartName())) continue;
      ptoK_Part const& part = repo.ConstGet(instance->GetPartName());
      if (part.Timestamp(ftr_TS_GEOMETRY) > instance->GetPartTimeStamp(ftr_TS_GEOMETRY) ||
          part.Timestamp(ftr_TS_GRANULARITY) > instance->GetPartTimeStamp(ftr_TS_GRANULARITY)) {
        behind = true;
        break;
      }
    }
    if (!behind) continue;
    // The instances look their part up in their own model; a feature of the
    // assembly that fails shows as failed there.
    running = true;
    ftr_CmdClient& client = ftr_Toolset::TheToolset().GetCmdClient();
    cow_String const previous = client.GetModelName();
    client.SetModelName(name);
    try {
      bas_Basis::Changing().GetModel(name)->GetRootAssembly().GetFeatureList().Regenerate();
    } catch (nex_Exception const&) {
    } catch (...) {
      client.SetModelName(previous);
      running = false;
      throw;
    }
    client.SetModelName(previous);
    running = false;
  }
}

void asoF_LendNoMore(gml_GeometricModel const& model) {
  bas_Mdb const& seen = bas_Basis::Working();
  for (cow_String const& name : seen.Models().Keys()) {
    bas_NewModel const* m = seen.ConstGetModel(name);
    if (!m) continue;
    ftr_FeatureList const& list = m->ConstGetRootAssembly().ConstGetFeatureList();
    cow_List<int> borrowers;
    for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, true)) {
      auto const* data = list.ConstEvaluatedRep().Get<ftr_GeomModelData>(id, "brp_EvaluatedGeom");
      if (data && data->Borrowed() && data->Model() == &model) borrowers.Append(id);
    }
    if (borrowers.IsEmpty()) continue;
    ftr_EvaluatedRep& rep = bas_Basis::Changing().GetModel(name)->GetRootAssembly().GetFeatureList().EvaluatedRep();
    for (int id : borrowers) brp_GetGMForChange(rep, id);
  }
}

void asoF_PartInstanceMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_PartInstance>>("asoF_PartInstance", 800, asoF_Instance::TypeId()));
  reg.AddAttribute(hDatabaseLocked, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hNativeMesh, cls_AttrObject, msh_MeshTypeId, cls_CollSingle);
}
