#include "ftr_Feature.h"

#include "dep_Graph.h"
#include "ftr_FeatureList.h"
#include "typ_ArchCompTable.h"

namespace {
double lastStamp = 0.0;

cls_FieldHandle const hParamName("name", 0), hParamValue("value", 1), hParamText("text", 2);
cls_FieldHandle const hId("_id", 0), hName("_name", 1), hType("_type", 2), hParents("_parents", 3),
    hParams("_params", 4), hSuppressed("_suppressed", 5), hFailed("_failed", 6), hInvalid("_invalidGeometry", 7),
    hStamps("_timeStamps", 8), hDescription("_description", 9);
cls_FieldHandle const hVersionStamp("_versionStamp", 0), hSketches("_sketchIds", 1);
}  // namespace

double ftr_NextTimeStamp() { return lastStamp += 1.0; }

void ftr_ReserveTimeStamp(double stamp) {
  // Above 2^52 adding 1 no longer gives a later stamp.
  if (!(stamp >= 0.0 && stamp < 4503599627370496.0)) {
    atr_String m("Corrupt database file: a time stamp is out of range (");
    m << atr_String(cow_String(stamp)) << ")";
    NEX_THROW(cls_FileException(m));
  }
  if (stamp > lastStamp) lastStamp = stamp;
}

unsigned ftr_Param::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, 2)); }

ftr_Param::ftr_Param(cls_ReadVisitor const& r)
    : name(r.ReadString(hParamName)), value(r.ReadDouble(hParamValue)), text(r.ReadString(hParamText)), uid(r.GetUid()) {}

void ftr_Param::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  w.WriteString(hParamName, name);
  w.WriteDouble(hParamValue, value);
  w.WriteString(hParamText, text);
}

// What Backup keeps and Restore puts back.
struct ftr_Feature::Saved {
  cow_String name;
  cow_List<int> parents;
  cow_List<ftr_Param> params;
  bool suppressed, failed, invalidGeometry, outOfDate;
};

unsigned ftr_Feature::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, 1)); }

ftr_Feature::ftr_Feature(ftr_FeatureList* list, int featureType) : featureType_(featureType), list_(list) {}

ftr_Feature::ftr_Feature(ftr_Feature const& o)
    : mem_AllocationOperators(o),
      id_(o.id_),
      name_(o.name_),
      featureType_(o.featureType_),
      description_(o.description_),
      message_(o.message_),
      parents_(o.parents_),
      params_(o.params_),
      mode_(o.mode_),
      suppressed_(o.suppressed_),
      failed_(o.failed_),
      invalidGeometry_(o.invalidGeometry_),
      geometricFeature_(o.geometricFeature_),
      outOfDate_(o.outOfDate_),
      list_(o.list_),
      eoReferences_(o.eoReferences_),
      uid_(o.uid_) {
  for (int k = 0; k < ftr_TS_COUNT; ++k) stamps_[k] = o.stamps_[k];
}

ftr_Feature& ftr_Feature::operator=(ftr_Feature const& o) {
  if (this == &o) return *this;
  name_ = o.name_;
  featureType_ = o.featureType_;
  description_ = o.description_;
  parents_ = o.parents_;
  params_ = o.params_;
  suppressed_ = o.suppressed_;
  failed_ = o.failed_;
  invalidGeometry_ = o.invalidGeometry_;
  geometricFeature_ = o.geometricFeature_;
  outOfDate_ = o.outOfDate_;
  eoReferences_ = o.eoReferences_;
  for (int k = 0; k < ftr_TS_COUNT; ++k) stamps_[k] = o.stamps_[k];
  return *this;
}

ftr_Feature::ftr_Feature(cls_ReadVisitor const& r)
    : id_(r.ReadInt(hId)),
      name_(r.ReadString(hName)),
      featureType_(r.ReadInt(hType)),
      description_(r.ReadString(hDescription)),
      parents_(r.ReadIntList(hParents)),
      params_(cls_xo1DArrayList<ftr_Param>(cls_ReadVisitor(r, hParams)).Items()),
      mode_(ftr_REPLAY_MODE),
      suppressed_(r.ReadBool(hSuppressed)),
      failed_(r.ReadBool(hFailed)),
      invalidGeometry_(r.ReadBool(hInvalid)),
      uid_(r.GetUid()) {
  cow_List<double> stamps = r.ReadDoubleList(hStamps);
  // Fewer stored stamps than kinds leave the rest at 0.
  for (int k = 0; k < ftr_TS_COUNT && k < stamps.Length(); ++k) stamps_[k] = stamps[k];
  for (int k = 0; k < ftr_TS_COUNT; ++k) ftr_ReserveTimeStamp(stamps_[k]);
}

ftr_Feature::~ftr_Feature() = default;

void ftr_Feature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteInt(hId, id_);
  w.WriteString(hName, name_);
  w.WriteInt(hType, featureType_);
  w.WriteString(hDescription, description_);
  w.WriteIntList(hParents, parents_);
  cls_xo1DArrayList<ftr_Param>(params_).DBWrite(cls_WriteVisitor(w, hParams));
  w.WriteBool(hSuppressed, suppressed_);
  w.WriteBool(hFailed, failed_);
  w.WriteBool(hInvalid, invalidGeometry_);
  cow_List<double> stamps;
  for (double s : stamps_) stamps.Append(s);
  w.WriteDoubleList(hStamps, stamps);
}

void ftr_Feature::SetName(cow_String const& name) { name_ = name; }
void ftr_Feature::Suppress() { suppressed_ = true; }
void ftr_Feature::Resume() { suppressed_ = false; }

int ftr_Feature::GetSpace() const { return list_ ? list_->GetTheory(GetEditedInstance(false)).space : 0; }

void ftr_Feature::UpdateInstanceTimeStamp(int instance) {
  if (list_) list_->UpdateInstanceTimeStamp(instance);
}

double ftr_Feature::GetInstanceTimestamp(int instance) const {
  return list_ ? list_->GetInstanceTimeStamp(instance) : 0.0;
}

bool ftr_Feature::Backup() {
  saved_.reset(new Saved{name_, parents_, params_, suppressed_, failed_, invalidGeometry_, outOfDate_});
  return true;
}

bool ftr_Feature::Restore() {
  if (!saved_) return false;
  name_ = saved_->name;
  parents_ = saved_->parents;
  params_ = saved_->params;
  suppressed_ = saved_->suppressed;
  failed_ = saved_->failed;
  invalidGeometry_ = saved_->invalidGeometry;
  outOfDate_ = saved_->outOfDate;
  saved_.reset();
  return true;
}

void ftr_Feature::AddToGraph(dep_Graph& graph) const {
  graph.AddNode(id_);
  for (int p : parents_) graph.AddEdge(p, id_);
}

void ftr_Feature::GetEditedInstances(bool all, omi_BlkBitVect& instances) const {
  instances.SetBit(uint32_t(GetEditedInstance(all)));
}

void ftr_Feature::AppendParentID(int id, bool unique) {
  if (id <= 0 || id == id_) return;
  if (unique && parents_.Contains(id)) return;
  parents_.Append(id);
}

void ftr_Feature::AddParam(ftr_Param const& p) {
  for (int i = 0; i < params_.Length(); ++i)
    if (params_[i].name == p.name) {
      params_.Set(i, p);
      return;
    }
  params_.Append(p);
}

ftr_Param const* ftr_Feature::GetParamByName(cow_String const& name) const {
  for (ftr_Param const& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

bool ftr_Feature::SetParamValue(cow_String const& name, double value) {
  for (int i = 0; i < params_.Length(); ++i)
    if (params_[i].name == name) {
      params_.Get(i).value = value;
      outOfDate_ = true;
      return true;
    }
  return false;
}

void ftr_Feature::UpdateTimeStamp(int kind, bool instanceOnly) {
  if (kind < 0 || kind >= ftr_TS_COUNT) return;
  double s = ftr_NextTimeStamp();
  stamps_[kind] = s;
  stamps_[ftr_TS_ALL] = s;
  if (list_ && !instanceOnly) {
    list_->SetTimeStamp(kind, s);
    list_->SetTimeStamp(ftr_TS_ALL, s);
  }
}

double ftr_Feature::GetTimeStamp(int kind) const { return kind >= 0 && kind < ftr_TS_COUNT ? stamps_[kind] : 0.0; }

ftr_EvaluatedRep const* ftr_Feature::ConstEvaluatedRep() const { return list_ ? &list_->ConstEvaluatedRep() : nullptr; }
ftr_EvaluatedRep* ftr_Feature::EvaluatedRep() { return list_ ? &list_->EvaluatedRep() : nullptr; }

ftr_EvaluatedData const* ftr_Feature::GetGeomDataByType(int id, char const* kind) const {
  return list_ ? list_->ConstEvaluatedRep().GetGeom(id, kind) : nullptr;
}

void ftr_Feature::AddGeomData(int id, ftr_DataHandle data) {
  if (list_) list_->EvaluatedRep().Set(id, std::move(data));
}

bool ftr_Feature::RemoveGeomData(int id, char const* kind) {
  return list_ && list_->EvaluatedRep().Remove(id, kind);
}

bool ftr_Feature::IsA(unsigned typeId) const { return cls_ClassRegistrar::Global().IsA(DynTypeId(), typeId); }

unsigned gmu_Feature::TypeId() { return unsigned(typ_ArchCompTable::TypeId(815, 1)); }

gmu_Feature::gmu_Feature(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      versionStamp_(r.ReadInt(hVersionStamp)),
      sketchIds_(r.ReadIntList(hSketches)),
      uid_(r.GetUid()) {}

void gmu_Feature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteInt(hVersionStamp, versionStamp_);
  w.WriteIntList(hSketches, sketchIds_);
}

void ftr_RegisterClasses(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ftr_Param>>("ftr_Param", 800, cls_NoParent));
  reg.AddAttribute(hParamName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hParamValue, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hParamText, cls_AttrString, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<ftr_Feature>>("ftr_Feature", 800, cls_NoParent));
  reg.AddAttribute(hId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hType, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hParents, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hParams, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hSuppressed, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hFailed, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hInvalid, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hDescription, cls_AttrString, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<gmu_Feature>>("gmu_Feature", 800, ftr_Feature::TypeId()));
  reg.AddAttribute(hVersionStamp, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hSketches, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
}
