#include "ptoK_Part.h"

#include "ptoK_EvaluatedData.h"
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
    std::shared_ptr<brp_EvaluatedGeom> geom(new brp_EvaluatedGeom(new gml_GeometricModel()));
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedGeom>(ftr_OWNER_ID, geom));
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedDatum>(ftr_OWNER_ID, geom));
  }
  if (!rep.GetGeom(ftr_OWNER_ID, "mes_EvaluatedMesh"))
    rep.Set(ftr_OWNER_ID, std::make_shared<ptoK_EvaluatedMesh>(ftr_OWNER_ID));
}

void ptoK_Part::SetName(cow_String const& name) {
  if (!(name != ftr_PrimaryObject::GetName())) return;
  ftr_PrimaryObject::SetName(name);
  if (name.IsEmpty()) return;
  sections_.RewireRegionOwner(name);
  beamOrientations_.RewireRegionOwner(name);
  materialOrientations_.RewireRegionOwner(name);
  rebarOrientations_.RewireRegionOwner(name);
  layups_.RewireRegionOwner(name);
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

bool ptoK_Part::IsValid() const {
  auto const* geom = ConstGetFeatureList().ConstEvaluatedRep().Get<ptoK_EvaluatedGeom>(ftr_OWNER_ID, "brp_EvaluatedGeom");
  return !geom || !geom->ConstGeom() || !geom->ConstGeom()->ConstGetGM() || geom->goodBody;
}

void ptoK_Part::SetValidity(bool valid) {
  ftr_FeatureList& list = GetFeatureList();
  ftr_DataHandle handle = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "brp_EvaluatedGeom");
  auto const* geom = dynamic_cast<ptoK_EvaluatedGeom const*>(handle.get());
  if (geom && geom->ConstGeom() && geom->ConstGeom()->ConstGetGM() && geom->goodBody != valid) {
    // The datum is shared with copies of the list: replace it.
    std::shared_ptr<ptoK_EvaluatedGeom> changed(new ptoK_EvaluatedGeom(*geom));
    changed->goodBody = valid;
    list.EvaluatedRep().Set(ftr_OWNER_ID, changed);
    list.UpdateInstanceTimeStamp(ftr_OWNER_ID);
    list.SetTimeStamp(ftr_TS_GEOMETRY, ftr_NextTimeStamp());
  }
  valid_ = valid;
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
  auto const* geom = list.ConstEvaluatedRep().Get<ptoK_EvaluatedGeom>(ftr_OWNER_ID, "brp_EvaluatedGeom");
  bool goodBody = !geom || geom->goodBody;
  // The replay starts from empty results: keep the owner's mesh aside.
  ftr_DataHandle mesh = list.ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "mes_EvaluatedMesh");

  cow_List<int> ids;
  omi_BlkBitVect edited;
  PreRegenerate(ids, edited);
  bool result = true;
  try {
    result = list.Regenerate();
  } catch (nex_Exception const&) {
    result = false;
  } catch (std::exception const&) {
    result = false;
  }
  AddOwnerData();
  if (!ids.IsEmpty()) {
    SetValidity(goodBody);
    auto const* m = dynamic_cast<ptoK_EvaluatedMesh const*>(mesh.get());
    // A generated mesh older than the part's geometry is out of date.
    bool stale = m && m->Kind() == gme_Mesh::Native && list.GetInstanceTimeStamp(ftr_OWNER_ID) > m->Stamp();
    if (m && !stale) list.EvaluatedRep().Set(ftr_OWNER_ID, mesh);
  } else if (mesh) {
    list.EvaluatedRep().Set(ftr_OWNER_ID, mesh);
  }
  PostRegenerate(model);
  return result;
}
