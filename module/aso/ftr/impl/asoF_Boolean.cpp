#include "asoF_Boolean.h"

#include "asoF_AsmBooleanOp.h"
#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cls_ClassMetadata.h"
#include "cls_xo1DArrayList.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "geu_Persist.h"
#include "nex_Exception.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "typ_ArchCompTable.h"

namespace {
int const kVersion = 1013;
int const kMergeType = 88, kCutType = 89;
cls_FieldHandle const hKeep("m_qKeepIntersections", 0), hInstanceId("m_iResultantInstId", 1),
    hInstanceName("m_scResultantInstName", 2);
cls_FieldHandle const hNames("m_vName", 0), hTransforms("m_vXForm", 1), hUnifySeams("m_qUnifySeams", 2);
cls_FieldHandle const hCutNames("m_vName", 0), hCutTransforms("m_vXForm", 2), hBaseName("m_scBaseName", 1),
    hBaseTransform("m_zBaseXForm", 3);

// A transform as an item of a stored list.
struct StoredMatrix {
  gsl_Matrix m;
  explicit StoredMatrix(gsl_Matrix const& matrix) : m(matrix) {}
  explicit StoredMatrix(cls_ReadVisitor const& r) : m(gsl_ReadMatrix(r)) {}
  void DBWrite(cls_WriteVisitor const& w) const { gsl_WriteMatrix(w, m); }
  bool operator==(StoredMatrix const& o) const { return m == o.m; }
};

void WriteTransforms(cls_WriteVisitor const& w, cls_FieldHandle const& h, cow_List<gsl_Matrix> const& transforms,
                     cls_Uid& uid) {
  cow_List<StoredMatrix> items;
  for (gsl_Matrix const& m : transforms) items.Append(StoredMatrix(m));
  cls_xo1DArrayList<StoredMatrix> list(items, &uid);
  list.DBWrite(cls_WriteVisitor(w, h));
}

cow_List<gsl_Matrix> ReadTransforms(cls_ReadVisitor const& r, cls_FieldHandle const& h, cls_Uid& uid) {
  cow_List<gsl_Matrix> out;
  cls_ReadVisitor member(r, h);
  if (member.IsEmpty()) return out;
  cls_xo1DArrayList<StoredMatrix> list(member, &uid);
  for (StoredMatrix const& m : list.Items()) out.Append(m.m);
  return out;
}

cow_String ModelName() { return ftr_Toolset::TheToolset().GetCmdClient().GetModelName(); }

ptoK_PartRepository const& Parts() { return ptoK_ConstGetPartRepos(bas_Basis::Working(), ModelName()); }

gmu_Boolean::Stamps StampsOf(ptoK_Part const& part) {
  gmu_Boolean::Stamps stamps;
  for (int k = 0; k < 6; ++k) stamps[std::size_t(k)] = part.Timestamp(k);
  return stamps;
}

// Each name once, in order.
cow_List<cow_String> Unique(cow_List<cow_String> names) {
  cow_List<cow_String> out;
  for (cow_String const& n : names)
    if (!out.Contains(n)) out.Append(n);
  return out;
}
}  // namespace

// The base.

unsigned asoF_Boolean::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 14)); }

asoF_Boolean::asoF_Boolean(ftr_FeatureList* list, cow_String const& resultantPart, cow_String const& resultantInstance,
                           bool keepIntersections, int featureType)
    : gmu_Boolean(list, resultantPart, featureType),
      keepIntersections_(keepIntersections),
      resultantInstance_(resultantInstance) {}

asoF_Boolean::asoF_Boolean(cls_ReadVisitor const& r)
    : gmu_Boolean(cls_ReadVisitor(r, gmu_Boolean::TypeId())),
      keepIntersections_(r.ReadBool(hKeep)),
      resultantInstanceId_(r.ReadInt(hInstanceId, -1)),
      resultantInstance_(r.ReadString(hInstanceName)),
      uid_(r.GetUid()) {}

void asoF_Boolean::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Boolean::DBWrite(cls_WriteVisitor(w, gmu_Boolean::TypeId()));
  w.WriteBool(hKeep, keepIntersections_);
  w.WriteInt(hInstanceId, resultantInstanceId_);
  w.WriteString(hInstanceName, resultantInstance_);
}

asoF_PartInstance const& asoF_Boolean::InstanceNamed(ftr_FeatureList const& list, cow_String const& name) {
  asoF_PartInstance const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(list, name, true);
  if (!instance)
    NEX_THROW(nex_TextException(atr_Translate("The instance %1 does not exist or is suppressed.", name.Text())));
  return *instance;
}

void asoF_Boolean::TakeInstances(ftr_FeatureList const& list, cow_List<cow_String> const& names,
                                 cow_List<cow_String>& parts, cow_List<gsl_Matrix>& transforms) {
  parts.Initialize(parts.Length() + names.Length());
  transforms.Initialize(transforms.Length() + names.Length());
  for (cow_String const& name : names) {
    asoF_PartInstance const& instance = InstanceNamed(list, name);
    parts.Append(instance.GetPartName());
    transforms.Append(instance.GetTransform());
  }
}

bool asoF_Boolean::CheckResultantPart() const {
  cow_String const& part = GetResultantPartName();
  char const* message = nullptr;
  ptoK_PartRepository const& parts = Parts();
  if (!parts.IsMember(part)) {
    message = "The resultant part %1 does not exist. %2 feature failed to regenerate.";
  } else {
    ptoK_Part const& p = parts.ConstGet(part);
    if (p.IsDatabaseLocked())
      message = "The resultant part %1 is locked because of the database upgrade. Unlock the part to regenerate %2 "
                "feature.";
    else if (p.IsLocked())
      message = "The resultant part %1 is locked. Unlock the part to regenerate %2 feature.";
  }
  if (!message) return true;
  cmdC_GetWIP()->Error(atr_Translate(message, part.Text(), GetName().Text()));
  return false;
}

bool asoF_Boolean::PartsOutOfDate(cow_List<cow_String> const& parts) const {
  if (ftr_Feature::IsOutOfDate()) return true;
  if (ModelName().IsEmpty()) return false;
  ptoK_PartRepository const& repo = Parts();
  for (cow_String const& name : parts) {
    if (!repo.IsMember(name)) return true;
    if (IsTimeStampsOutOfDate(name, StampsOf(repo.ConstGet(name)))) return true;
  }
  return false;
}

bool asoF_Boolean::RegenerateWith(ftr_FeatureList& list, cow_List<cow_String> const& parts,
                                  std::function<bool(ftr_FeatureList&)> const& run) {
  if (InCreateMode()) return true;
  if (!CheckResultantPart() || !run(list)) {
    SetOk(false);
    return false;
  }
  std::map<cow_String, Stamps> stamps;
  ptoK_PartRepository const& repo = Parts();
  for (cow_String const& name : Unique(parts)) {
    if (repo.IsMember(name)) stamps[name] = StampsOf(repo.ConstGet(name));
  }
  UpdateStoredTimeStamps(std::move(stamps));
  SetOk(true);
  return true;
}

void asoF_BooleanMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<asoF_Boolean>>("asoF_Boolean", kVersion, gmu_Boolean::TypeId()));
  reg.AddAttribute(hKeep, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hInstanceId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hInstanceName, cls_AttrString, 1, cls_CollSingle);
}

// Merge.

unsigned asoF_Merge::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 15)); }

asoF_Merge::asoF_Merge(ftr_FeatureList* list, cow_List<cow_String> const& instances, cow_String const& resultantPart,
                       cow_String const& resultantInstance, bool keepIntersections)
    : asoF_Boolean(list, resultantPart, resultantInstance, keepIntersections, kMergeType) {
  TakeInstances(*list, instances, parts_, transforms_);
  SetName(list->CreateFeatureName(*this, "Assembly Merge", cow_String()));
}

asoF_Merge::asoF_Merge(cls_ReadVisitor const& r)
    : asoF_Boolean(cls_ReadVisitor(r, asoF_Boolean::TypeId())),
      parts_(r.ReadStringList(hNames)),
      unifySeams_(r.ReadBool(hUnifySeams, false)) {
  transforms_ = ReadTransforms(r, hTransforms, transformsUid_);
  uid_ = r.GetUid();
}

void asoF_Merge::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Boolean::DBWrite(cls_WriteVisitor(w, asoF_Boolean::TypeId()));
  w.WriteStringList(hNames, parts_);
  WriteTransforms(w, hTransforms, transforms_, const_cast<cls_Uid&>(transformsUid_));
  w.WriteBool(hUnifySeams, unifySeams_);
}

cow_String asoF_Merge::GetSpecDescription() const { return cow_String(atr_Translate("Assembly Merge")); }

bool asoF_Merge::IsOutOfDate() const { return PartsOutOfDate(Unique(parts_)); }

bool asoF_Merge::Regenerate(ftr_FeatureList& list) {
  return RegenerateWith(list, parts_, [&](ftr_FeatureList& l) {
    asoF_AsmBooleanOp op(&l);
    op.SetUnifySeams(unifySeams_);
    return op.RunMerge(parts_, transforms_, GetKeepIntersections(), true, GetResultantPartName(),
                       GetResultantInstanceName());
  });
}

void asoF_MergeMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_Merge>>("asoF_Merge", kVersion, asoF_Boolean::TypeId()));
  reg.AddAttribute(hNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hTransforms, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hUnifySeams, cls_AttrBool, 1, cls_CollSingle);
}

// Cut.

unsigned asoF_Cut::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 16)); }

asoF_Cut::asoF_Cut(ftr_FeatureList* list, cow_String const& baseInstance, cow_List<cow_String> const& cuttingInstances,
                   cow_String const& resultantPart, cow_String const& resultantInstance, bool keepIntersections)
    : asoF_Boolean(list, resultantPart, resultantInstance, keepIntersections, kCutType) {
  asoF_PartInstance const& base = InstanceNamed(*list, baseInstance);
  basePart_ = base.GetPartName();
  baseTransform_ = base.GetTransform();
  TakeInstances(*list, cuttingInstances, tools_, transforms_);
  SetName(list->CreateFeatureName(*this, "Assembly Cut", cow_String()));
}

asoF_Cut::asoF_Cut(cls_ReadVisitor const& r)
    : asoF_Boolean(cls_ReadVisitor(r, asoF_Boolean::TypeId())), tools_(r.ReadStringList(hCutNames)) {
  transforms_ = ReadTransforms(r, hCutTransforms, transformsUid_);
  basePart_ = r.ReadString(hBaseName);
  baseTransform_ = gsl_ReadMatrix(cls_ReadVisitor(r, hBaseTransform));
  uid_ = r.GetUid();
}

void asoF_Cut::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Boolean::DBWrite(cls_WriteVisitor(w, asoF_Boolean::TypeId()));
  w.WriteStringList(hCutNames, tools_);
  WriteTransforms(w, hCutTransforms, transforms_, const_cast<cls_Uid&>(transformsUid_));
  w.WriteString(hBaseName, basePart_);
  gsl_WriteMatrix(cls_WriteVisitor(w, hBaseTransform), baseTransform_);
}

cow_String asoF_Cut::GetSpecDescription() const { return cow_String(atr_Translate("Assembly Cut")); }

bool asoF_Cut::IsOutOfDate() const {
  cow_List<cow_String> names;
  names.Append(basePart_);
  for (cow_String const& t : tools_) names.Append(t);
  return PartsOutOfDate(Unique(names));
}

bool asoF_Cut::Regenerate(ftr_FeatureList& list) {
  cow_List<cow_String> inputs;
  inputs.Append(basePart_);
  for (cow_String const& t : tools_) inputs.Append(t);
  return RegenerateWith(list, inputs, [&](ftr_FeatureList& l) {
    asoF_AsmBooleanOp op(&l);
    return op.RunCut(basePart_, baseTransform_, tools_, transforms_, GetKeepIntersections(), true,
                     GetResultantPartName(), GetResultantInstanceName());
  });
}

void asoF_CutMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_Cut>>("asoF_Cut", kVersion, asoF_Boolean::TypeId()));
  reg.AddAttribute(hCutNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hCutTransforms, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hBaseName, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hBaseTransform, cls_AttrObject, gsl_PersistentMatrixTypeId, cls_CollSingle);
}
