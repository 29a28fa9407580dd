#include "asoF_Instance.h"

#include "omi_Singleton.h"

#include <cctype>
#include <string>

#include "asoF_Transform.h"
#include "atr_Translate.h"
#include "cls_ClassMetadata.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "ptoK_EvaluatedData.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hPartName("_fromInstName", 0), hPartId("_fromId", 1), hOk("_ok", 2),
    hStamps("_partTimestamps", 3), hExtAttrs("_map_ExtAttr", 4);
}  // namespace

unsigned asoF_Instance::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 1)); }

asoF_Instance::asoF_Instance(ftr_FeatureList* list, cow_String const& partName, int partId,
                             cow_String const& instanceName, bool dependent)
    : ftr_PartInstanceBase(list, asoF_INSTANCE_FEATURE_TYPE),
      pendingDependent_(dependent ? 1 : 0),
      partName_(partName),
      partId_(partId) {
  SetName(instanceName);
}

void asoF_Instance::ApplyCreationState() {
  if (pendingDependent_ < 0 || GetId() <= 0 || !GetFeatureList()) return;
  SetLightweight(pendingDependent_ == 1);
  pendingDependent_ = -1;
}

asoF_Instance::asoF_Instance(asoF_Instance const& o)
    : ftr_PartInstanceBase(o),
      pendingDependent_(o.pendingDependent_),
      sceneStamp_(o.sceneStamp_),
      partName_(o.partName_),
      partId_(o.partId_),
      ok_(o.ok_),
      lastPartFeature_(o.lastPartFeature_),
      keptMesh_(o.keptMesh_),
      keptGeom_(o.keptGeom_),
      uid_(o.uid_),
      stampsUid_(o.stampsUid_) {
  for (int k = 0; k < ftr_TS_COUNT; ++k) partStamps_[k] = o.partStamps_[k];
}

asoF_Instance::asoF_Instance(cls_ReadVisitor const& r)
    : ftr_PartInstanceBase(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      partName_(r.ReadString(hPartName)),
      partId_(r.ReadInt(hPartId)),
      ok_(r.ReadBool(hOk)),
      extAttrs_(r.ReadStringMap(hExtAttrs)),
      uid_(r.GetUid()) {
  cls_ReadVisitor stamps(r, hStamps);
  stampsUid_ = stamps.GetUid();
  cow_List<double> values = r.ReadDoubleList(hStamps);
  if (values.Length() < ftr_TS_COUNT)
    NEX_THROW(cls_FileException(atr_String("Corrupt database file: an instance keeps fewer than six part time stamps")));
  for (int k = 0; k < ftr_TS_COUNT; ++k) partStamps_[k] = values[k];
}

asoF_Instance::~asoF_Instance() = default;

void asoF_Instance::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteString(hPartName, partName_);
  w.WriteInt(hPartId, partId_);
  w.WriteBool(hOk, ok_);
  cow_List<double> stamps;
  for (double s : partStamps_) stamps.Append(s);
  w.WriteDoubleList(hStamps, stamps);
  w.WriteStringMap(hExtAttrs, extAttrs_);
}

void asoF_Instance::SetName(cow_String const& name) {
  std::string upper = name.Std();
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "ASSEMBLY") NEX_THROW(nex_TextException(atr_Translate("Instance name \"ASSEMBLY\" is not allowed.")));
  ftr_Feature::SetName(name);
}

void asoF_Instance::Resume() {
  ftr_Feature::Resume();
  if (ftr_FeatureList* list = GetFeatureList())
    if (ftr_Feature* collector = list->Get(GetCollectorId())) collector->Resume();
}

int asoF_Instance::GetSpace() const { return GetFeatureList() ? GetFeatureList()->GetTheory(GetId()).space : 0; }
int asoF_Instance::GetType() const { return GetAnalysis(); }
int asoF_Instance::GetAnalysis() const { return GetFeatureList() ? GetFeatureList()->GetTheory(GetId()).type : 0; }
bool asoF_Instance::HasTwistDof() const {
  return GetFeatureList() && GetFeatureList()->GetTheory(GetId()).twistDof;
}

void asoF_Instance::UpdateTimeStamps() {
  for (int kind : {ftr_TS_GEOMETRY, ftr_TS_MESH, ftr_TS_ASPECT2, ftr_TS_ASPECT3, ftr_TS_GRANULARITY})
    UpdateTimeStamp(kind, false);
}

void asoF_Instance::SetPart(cow_String const& partName, int partId) {
  partName_ = partName;
  partId_ = partId;
  ok_ = true;
  SetOutOfDate(true);
}

gml_GeometricModel const* asoF_Instance::ConstGetGM() const {
  return GetFeatureList() ? brp_ConstGetGM(GetFeatureList()->ConstEvaluatedRep(), GetId()) : nullptr;
}

bool asoF_Instance::BorrowsModel() const {
  auto const* data = GetFeatureList() ? GetFeatureList()->ConstEvaluatedRep().Get<ftr_GeomModelData>(
                                            GetId(), "brp_EvaluatedGeom")
                                      : nullptr;
  return data && data->Borrowed();
}

bool asoF_Instance::OwnModel() {
  if (IsLightweight() || !ConstGetGM()) return false;
  if (BorrowsModel()) brp_GetGMForChange(GetFeatureList()->EvaluatedRep(), GetId());
  return true;
}

gml_GeometricModel* asoF_Instance::GetGM() {
  if (!OwnModel()) return nullptr;
  ftr_EvaluatedRep& rep = GetFeatureList()->EvaluatedRep();
  ftr_DataHandle handle = rep.GetHandleForChange(GetId(), "brp_EvaluatedGeom");
  auto const* geom = dynamic_cast<ptoK_EvaluatedGeom const*>(handle.get());
  // Shared with a copy of the list (the handle held here, the results' and
  // another's): a copy of its own first.
  if (!geom || handle.use_count() > 2 || geom->SharedGeom().use_count() > 2) {
    std::shared_ptr<brp_EvaluatedGeom> own(new brp_EvaluatedGeom(ConstGetGM()->Copy(false)));
    auto data = std::make_shared<ptoK_EvaluatedGeom>(GetId(), own);
    rep.Set(GetId(), data);
    rep.Set(GetId(), std::make_shared<ptoK_EvaluatedDatum>(GetId(), own));
    return own->GetGM();
  }
  return const_cast<ptoK_EvaluatedGeom*>(geom)->Geom()->GetGM();
}

bool asoF_Instance::HasGmComponents() const {
  gml_GeometricModel const* gm = ConstGetGM();
  return gm && (gm->NumberOfVertices() > 0 || gm->NumberOfFaces() > 0);
}

bool asoF_Instance::IsLightweight() const {
  return GetFeatureList() && GetFeatureList()->IsLocked(GetId(), asoF_DEPENDENT_LOCK_BIT);
}

void asoF_Instance::SetLightweight(bool dependent) {
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  if (dependent)
    list->Lock(GetId(), asoF_DEPENDENT_LOCK_BIT);
  else
    list->Unlock(GetId(), asoF_DEPENDENT_LOCK_BIT);
}

gsl_Matrix asoF_Instance::GetTransform() const {
  return GetFeatureList() ? asoF_GetTransform(GetFeatureList()->ConstEvaluatedRep(), GetId()) : gsl_Matrix();
}

void asoF_Instance::DeleteMesh() {
  keptMesh_.reset();
  keptGeom_.reset();
  if (ftr_FeatureList* list = GetFeatureList()) list->DeleteMesh(GetId());
  UpdateTimeStamp(ftr_TS_MESH, false);
}

void asoF_InstanceMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<asoF_Instance>>("asoF_Instance", 806, ftr_Feature::TypeId()));
  reg.AddAttribute(hPartName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hPartId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hExtAttrs, cls_AttrObject, cls_StringMapTypeId, cls_CollStringMap);
}

void asoF_Instance_800::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("asoF_Instance", asoF_Instance::TypeId(), 800, false, cls_NoParent);
  reg.AddAttribute(hPartName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hPartId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
}

void asoF_Instance_800::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(806).Upgrade("asoF_Instance", asoF_Instance::TypeId(), 800);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    omi_Singleton<dbc_Utils>::Instance()->SetNewAttributeMapInOutputDatabase(row, "_map_ExtAttr");
  });
}
