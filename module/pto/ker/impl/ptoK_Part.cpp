#include "ptoK_Part.h"

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gme_Mesh.h"
#include "msh_MeshPersist.h"
#include "ptoK_EvaluatedData.h"
#include "ptoK_SketchConverter.h"
#include "ptoK_utils.h"
#include "geu_GeomDescriptor.h"
#include "typ_ArchCompTable.h"

namespace {
// Lock kinds are masks (1 by Lock, 2 by the database, 3 either); the
// feature list keeps one bit per kind bit.
constexpr int LockBit = 0;
constexpr int DatabaseLockBit = 1;

ftr_Theory DefaultTheory() {
  ftr_Theory t;
  t.space = ptoK_NO_SPACE;
  t.type = ptoK_NO_ANALYSIS;
  t.twistDof = false;
  return t;
}
}  // namespace

unsigned ptoK_Part::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoK_Component, 1)); }

ptoK_Part::ptoK_Part() : ftr_PrimaryObject(cow_String(), ptoK_NO_OBJECT_TYPE, DefaultTheory()) {
  GetFeatureList().SetTheory(ftr_OWNER_ID, DefaultTheory());
  AddOwnerData();
}

ptoK_Part::ptoK_Part(ftr_Theory const& theory, cow_String const& name, int objectType)
    : ftr_PrimaryObject(name, objectType, theory) {
  GetFeatureList().SetTheory(ftr_OWNER_ID, theory);
  AddOwnerData();
}

ptoK_Part::ptoK_Part(ptoK_Part const& o) = default;
ptoK_Part& ptoK_Part::operator=(ptoK_Part const& o) = default;
ptoK_Part::~ptoK_Part() = default;

// An empty geometric model with its datum, and an empty mesh, under 1000.
void ptoK_Part::AddOwnerData() {
  ftr_EvaluatedRep& rep = GetFeatureList().EvaluatedRep();
  if (!rep.GetGeom(ftr_OWNER_ID, "brp_EvaluatedGeom")) {
    std::shared_ptr<brp_EvaluatedGeom> geom(new brp_EvaluatedGeom(std::make_unique<gml_GeometricModel>()));
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedGeom>(ftr_OWNER_ID, geom));
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedDatum>(ftr_OWNER_ID, geom));
  }
  if (!rep.GetGeom(ftr_OWNER_ID, "mes_EvaluatedMesh"))
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID));
}

void ptoK_Part::SetName(cow_String const& name) {
  if (!(name != ftr_PrimaryObject::GetName())) return;
  ftr_PrimaryObject::SetName(name);
  RewireRegionOwners(name);
}

void ptoK_Part::RewireRegionOwners(cow_String const& owner) {
  if (owner.IsEmpty()) return;
  sections_.RewireRegionOwner(owner);
  beamOrientations_.RewireRegionOwner(owner);
  materialOrientations_.RewireRegionOwner(owner);
  rebarOrientations_.RewireRegionOwner(owner);
  layups_.RewireRegionOwner(owner);
}

void ptoK_Part::RewirePart(cow_String const& owner) { RewireRegionOwners(owner); }

bool ptoK_Part::UnLock(bas_NewModel& model, cow_String const& modelName, atr_String& message) {
  ftr_FeatureList& list = GetFeatureList();
  if (ptoK_SketchConverter::HasOldSketches(this)) {
    bool analyticRigid = GetTheory().type == ftr_Theory::ANALYTIC_RIGID;
    for (int id : cow_List<int>(list.Ids())) {
      auto* feature = dynamic_cast<gmu_Feature*>(list.Get(id));
      if (!feature || feature->IsA(ptoK_SketchConverter::LoftTypeId())) continue;
      atr_String text;
      ptoK_SketchConverter().ConvertFeature(this, modelName, *feature, text, analyticRigid);
      feature->SetOutOfDate(true);
      if (text.IsEmpty()) continue;
      text.ReplaceNonTranslated("%PART_NAME%", GetName().Text());
      text.ReplaceNonTranslated("%MODEL_NAME%", modelName.Text());
      message.AppendNewLine();
      message << text;
    }
  }
  list.SetValidityCheck(true);
  if (IsDatabaseLocked() || databaseLocked_) {
    databaseLocked_ = false;
    geu_GeomDescriptor::SetOverRideIndex(true);
    list.Unlock(ftr_OWNER_ID, LockBit);
    list.Unlock(ftr_OWNER_ID, DatabaseLockBit);
    bool regenerated = Regenerate(model);
    geu_GeomDescriptor::SetOverRideIndex(false);
    return regenerated;
  }
  list.Unlock(ftr_OWNER_ID, LockBit);
  return true;
}

void ptoK_Part::SetSpace(int space) {
  ftr_Theory t = GetTheory();
  t.space = space;
  GetFeatureList().SetTheory(ftr_OWNER_ID, t);
}

void ptoK_Part::SetAnalysis(int analysis) {
  ftr_Theory t = GetTheory();
  t.type = analysis;
  GetFeatureList().SetTheory(ftr_OWNER_ID, t);
}

void ptoK_Part::SetTwistDof(bool twist) {
  ftr_Theory t = GetTheory();
  t.twistDof = twist;
  GetFeatureList().SetTheory(ftr_OWNER_ID, t);
}

bool ptoK_Part::IsLocked() const {
  ftr_FeatureList const& list = ConstGetFeatureList();
  return list.IsLocked(ftr_OWNER_ID, LockBit) || list.IsLocked(ftr_OWNER_ID, DatabaseLockBit);
}

bool ptoK_Part::Lock() {
  GetFeatureList().Lock(ftr_OWNER_ID, LockBit);
  return true;
}

bool ptoK_Part::IsDatabaseLocked() const { return ConstGetFeatureList().IsLocked(ftr_OWNER_ID, DatabaseLockBit); }

bool ptoK_Part::SetDatabaseLocked() {
  databaseLocked_ = true;
  GetFeatureList().Lock(ftr_OWNER_ID, DatabaseLockBit);
  return true;
}

ptoC_PartAttributeList& ptoK_Part::GetConnectorOrientations() {
  // Nothing a caller appends is kept: the list is empty at every call.
  connectors_ = ptoC_PartAttributeList();
  return connectors_;
}

namespace {
gml_GeometricModel const* OwnerModel(ftr_FeatureList const& list) {
  return brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
}
}  // namespace

bool ptoK_Part::IsValid() const {
  gml_GeometricModel const* gm = OwnerModel(ConstGetFeatureList());
  return !gm || gm->IsGoodBody();
}

bool ptoK_Part::IsPrecise() const {
  gml_GeometricModel const* gm = OwnerModel(ConstGetFeatureList());
  return !gm || gm->GetTolerantEntityList().empty();
}

cow_String ptoK_Part::GetColor() const { return cow_String(gml_GetColor(OwnerModel(ConstGetFeatureList()))); }

void ptoK_Part::SetModelMarks(bool goodBody, bool caxGoodBody) {
  ftr_FeatureList& list = GetFeatureList();
  gml_GeometricModel const* gm = OwnerModel(list);
  if (!gm || (gm->IsGoodBody() == goodBody && (gm->GetCaxBodyStatus() != 0) == caxGoodBody)) return;
  // The mesh lies on the model replaced here: held until it follows.
  ftr_DataHandle const held = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "brp_EvaluatedGeom");
  std::unique_ptr<gml_GeometricModel> copy(gm->Copy(false));
  copy->ResetOriginalGCs();
  copy->SetGoodBody(goodBody);
  copy->SetCaxGoodBody(caxGoodBody);
  std::shared_ptr<brp_EvaluatedGeom> geom(new brp_EvaluatedGeom(std::move(copy)));
  ftr_EvaluatedRep& rep = list.EvaluatedRep();
  rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedGeom>(ftr_OWNER_ID, geom));
  rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedDatum>(ftr_OWNER_ID, geom));
  ptoK_FollowOwnerMesh(list);
}

void ptoK_Part::SetValidity(bool valid) {
  gml_GeometricModel const* gm = OwnerModel(ConstGetFeatureList());
  if (gm && gm->IsGoodBody() != valid) {
    SetModelMarks(valid, gm->GetCaxBodyStatus() != 0);
    ftr_FeatureList& list = GetFeatureList();
    list.UpdateInstanceTimeStamp(ftr_OWNER_ID);
    list.SetTimeStamp(ftr_TS_GEOMETRY, ftr_NextTimeStamp());
  }
  valid_ = valid;
}

void ptoK_Part::Backup() {
  GetFeatureList().Backup();
  backup_.lists.reset(new Lists{sections_, beamOrientations_, materialOrientations_, rebarOrientations_, layups_,
                                reinforcements_});
}

bool ptoK_Part::Restore() {
  if (!GetFeatureList().Restore()) return false;
  if (std::unique_ptr<Lists> kept = std::move(backup_.lists)) {
    sections_ = kept->sections;
    beamOrientations_ = kept->beamOrientations;
    materialOrientations_ = kept->materialOrientations;
    rebarOrientations_ = kept->rebarOrientations;
    layups_ = kept->layups;
    reinforcements_ = kept->reinforcements;
  }
  return true;
}

void ptoK_Part::UpdateAllTimeStamps() {
  static int const kinds[] = {ftr_TS_GEOMETRY, ftr_TS_MESH, ftr_TS_ASPECT2, ftr_TS_ASPECT3, ftr_TS_GRANULARITY};
  for (int kind : kinds) GetFeatureList().SetTimeStamp(kind, ftr_NextTimeStamp());
}

bool ptoK_Part::PreRegenerate(cow_List<int>& ids, omi_BlkBitVect&) {
  // The list replays every feature: all of them are to be regenerated.
  for (int id : ConstGetFeatureList().Ids()) ids.Append(id);
  return true;
}

void ptoK_Part::PostRegenerate(bas_NewModel&) {}

bool ptoK_Part::Regenerate(bas_NewModel& model) {
  if (IsLocked()) return true;
  ftr_FeatureList& list = GetFeatureList();
  gml_GeometricModel const* before = OwnerModel(list);
  bool goodBody = !before || before->IsGoodBody();
  int bodyStatus = before ? before->GetCaxBodyStatus() : 1;
  // The replay starts from empty results: keep the owner's mesh aside, and
  // the geometry it lies on until it follows the rebuilt one.
  ftr_DataHandle mesh = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "mes_EvaluatedMesh");
  ftr_DataHandle const held = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "brp_EvaluatedGeom");

  cow_List<int> ids;
  omi_BlkBitVect edited;
  PreRegenerate(ids, edited);
  bool result = true;
  try {
    ptoK_PartReplayScope own(list);
    result = list.Regenerate();
  } catch (nex_Exception const&) {
    result = false;
  } catch (std::exception const&) {
    result = false;
  }
  AddOwnerData();
  // A generated mesh read from a file goes onto the rebuilt geometry.
  if (auto const* stored = dynamic_cast<msh_StoredMeshData const*>(mesh.get())) {
    gml_GeometricModel const* gm = OwnerModel(list);
    std::unique_ptr<msh_Mesh> tied = gm ? msh_TieStoredMesh(*stored, *gm) : nullptr;
    mesh.reset();
    if (tied) {
      mesh = std::make_shared<mes_EvaluatedMesh>(ftr_OWNER_ID, std::shared_ptr<gme_Mesh>(tied.release()));
    } else {
      atr_String m("The mesh of part ");
      m << GetName() << " was not read: its geometry no longer matches the stored mesh";
      cmdC_GetWIP()->Warning(m);
    }
  }
  if (!ids.IsEmpty()) {
    gml_GeometricModel const* gm = OwnerModel(list);
    if (list.ValidityCheck() && gm) {
      cmdC_WIP* wip = cmdC_GetWIP();
      wip->ProcessStart();
      wip->Milestone(atr_Translate("Checking validity of model..."));
      bool valid = gm->CheckModel(false, 0, false);
      // A model that fails the check is not valid, whatever it was before.
      SetValidity(valid);
      SetModelMarks(valid, valid);
      wip->ProcessComplete();
    } else {
      SetValidity(goodBody);
      if (gm) SetModelMarks(goodBody, bodyStatus != 0);
    }
    auto const* m = dynamic_cast<ptoK_EvaluatedMesh const*>(mesh.get());
    // A generated mesh older than the part's geometry is out of date.
    bool stale = m && m->Kind() == gme_Mesh::Native && list.GetInstanceTimeStamp(ftr_OWNER_ID) > m->Stamp();
    if (m && !stale) list.EvaluatedRep().Set(ftr_OWNER_ID, mesh);
  } else if (mesh) {
    list.EvaluatedRep().Set(ftr_OWNER_ID, mesh);
  }
  ptoK_FollowOwnerMesh(list);
  // The replay gave back the orphan mesh without its reinforcement elements.
  cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID);
  if (entries && !entries->IsEmpty() && ftr_ConstGetGmeMesh(list, ftr_OWNER_ID) &&
      ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->Origin() == gme_Mesh::Orphan)
    reinfManager_.UpdateMeshForReinforcements(this);
  PostRegenerate(model);
  return result;
}
