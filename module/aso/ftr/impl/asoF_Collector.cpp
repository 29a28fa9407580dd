#include "asoF_Collector.h"

#include "asoF_ConstraintChecker.h"
#include "asoF_Constraints.h"
#include "asoF_Instance.h"
#include "asoF_PartInstance.h"
#include "asoF_Transform.h"
#include "cls_ClassMetadata.h"
#include "dep_Graph.h"
#include "geu_Persist.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hInstance("_instId", 0), hTransPoint("_transPoint", 1), hRotAxis("_rotAxis", 2),
    hTransAxis("_transAxis", 3), hTdof("_tdof", 4), hRdof("_rdof", 5), hConstraints("_constraintIds", 6),
    hTogether("_regenConstraintsTogether", 7), hPreTransform("_preTransform", 8),
    hDisplacements("_arrayTransDataArray", 9);
}  // namespace

asoF_CollectorData::asoF_CollectorData(asoF_Collector const* c)
    : transPoint(c->TransPoint()),
      rotAxis(c->RotAxis()),
      transAxis(c->TransAxis()),
      tdof(c->GetTranslationalState()),
      rdof(c->GetRotationalState()) {}

unsigned asoF_Collector::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 8)); }

asoF_Collector::asoF_Collector(ftr_FeatureList* list, int instanceId)
    : ftr_Feature(list, asoF_COLLECTOR_FEATURE_TYPE), instanceId_(instanceId) {
  SetOutOfDate(false);
  AppendParentID(instanceId);
  if (list) SetName(list->CreateFeatureName(*this, "Collector", cow_String()));
}

asoF_Collector::asoF_Collector(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      instanceId_(r.ReadInt(hInstance)),
      transPoint_(gsl_ReadPoint(cls_ReadVisitor(r, hTransPoint))),
      rotAxis_(gsl_ReadVector(cls_ReadVisitor(r, hRotAxis))),
      transAxis_(gsl_ReadVector(cls_ReadVisitor(r, hTransAxis))),
      tdof_(r.ReadInt(hTdof)),
      rdof_(r.ReadInt(hRdof)),
      constraintIds_(r.ReadIntList(hConstraints)),
      together_(r.ReadBool(hTogether)),
      preTransform_(gsl_ReadMatrix(cls_ReadVisitor(r, hPreTransform))),
      displacements_(cls_ReadVisitor(r, hDisplacements)),
      uid_(r.GetUid()) {}

void asoF_Collector::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteInt(hInstance, instanceId_);
  gsl_WritePoint(cls_WriteVisitor(w, hTransPoint), transPoint_);
  gsl_WriteVector(cls_WriteVisitor(w, hRotAxis), rotAxis_);
  gsl_WriteVector(cls_WriteVisitor(w, hTransAxis), transAxis_);
  w.WriteInt(hTdof, tdof_);
  w.WriteInt(hRdof, rdof_);
  w.WriteIntList(hConstraints, constraintIds_);
  w.WriteBool(hTogether, together_);
  gsl_WriteMatrix(cls_WriteVisitor(w, hPreTransform), preTransform_);
  displacements_.DBWrite(cls_WriteVisitor(w, hDisplacements));
}

bool asoF_Collector::GetTransAxis(gsl_Vector& axis, gsl_Point& point) const {
  if (tdof_ > 1) return false;
  axis = transAxis_.AsVector();
  point = transPoint_;
  return true;
}

bool asoF_Collector::GetTransPlane(gsl_Vector& normal, gsl_Point& point) const {
  if (tdof_ != 2) return false;
  normal = transAxis_.AsVector();
  point = transPoint_;
  return true;
}

bool asoF_Collector::GetTransPoint(gsl_Point& point) const {
  if (tdof_ != 0) return false;
  point = transPoint_;
  return true;
}

bool asoF_Collector::GetRotAxis(gsl_Vector& axis) const {
  if (rdof_ != 1) return false;
  axis = rotAxis_.AsVector();
  return true;
}

void asoF_Collector::FixTranslation(gsl_Point const& point) {
  transPoint_ = point;
  tdof_ = 0;
}

void asoF_Collector::AllowTranslationAlong(gsl_Vector const& axis, gsl_Point const& point) {
  transAxis_ = gsl_PersistentVector(axis);
  transPoint_ = point;
  tdof_ = 1;
}

void asoF_Collector::AllowTranslationInPlane(gsl_Vector const& normal, gsl_Point const& point) {
  transAxis_ = gsl_PersistentVector(normal);
  transPoint_ = point;
  tdof_ = 2;
}

void asoF_Collector::AllowRotationAbout(gsl_Vector const& axis) {
  rotAxis_ = gsl_PersistentVector(axis);
  rdof_ = 1;
}

void asoF_Collector::SetData(asoF_CollectorData const& d) {
  transPoint_ = d.transPoint;
  rotAxis_ = gsl_PersistentVector(d.rotAxis);
  transAxis_ = gsl_PersistentVector(d.transAxis);
  tdof_ = d.tdof;
  rdof_ = d.rdof;
}

void asoF_Collector::AddConstraint(int constraintId) {
  // The two lists keep one entry per constraint at the same index.
  if (constraintIds_.Contains(constraintId)) return;
  constraintIds_.Append(constraintId);
  displacements_.Append(asoF_TransformDataArray());
}

void asoF_Collector::RemoveConstraint(int constraintId) {
  int i = constraintIds_.Find(constraintId);
  if (i < 0) return;
  cow_List<asoF_TransformDataArray>& lists = displacements_.Items();
  if (i < lists.Length()) {
    cow_List<asoF_TransformData> const moved = lists[i].Items();
    if (i > 0) {
      for (asoF_TransformData const& t : moved) lists.Get(i - 1).Append(t);
    } else {
      for (asoF_TransformData const& t : moved) preTransform_ = asoF_Concatenate(preTransform_, t.Matrix());
    }
    lists.Remove(i);
  }
  constraintIds_.Remove(i);
}

void asoF_Collector::AppendTransform(asoF_TransformData const& data) {
  if (constraintIds_.IsEmpty()) {
    preTransform_ = asoF_Concatenate(preTransform_, data.Matrix());
    return;
  }
  bool translates = data.HasTranslation(), rotates = data.HasRotation();
  if (!translates && !rotates) return;
  cow_List<asoF_TransformDataArray>& lists = displacements_.Items();
  while (lists.Length() < constraintIds_.Length()) lists.Append(asoF_TransformDataArray());
  asoF_TransformDataArray& last = lists.Get(lists.Length() - 1);
  int n = last.Length();
  // A pure translation adds to the last step's translation (applied after
  // that step's rotation, the sum moves the same); anything that rotates is
  // kept as a step of its own.
  if (translates && !rotates && n > 0) {
    asoF_TransformData merged = last.Items()[n - 1];
    merged.SetTranslation(merged.Translation() + data.Translation());
    last.Items().Set(n - 1, merged);
    return;
  }
  last.Append(data);
}

void asoF_Collector::ResetFreedom(int space) {
  if (space == ftr_Theory::TWO_D_PLANAR) {
    AllowTranslationInPlane(gsl_Vector(0, 0, 1), gsl_Point(0, 0, 0));
    AllowRotationAbout(gsl_Vector(0, 0, 1));
  } else if (space == ftr_Theory::AXISYMMETRIC) {
    AllowTranslationAlong(gsl_Vector(0, 1, 0), gsl_Point(0, 0, 0));
    FixRotation();
  } else {
    FreeTranslation();
    FreeRotation();
  }
}

bool asoF_Collector::Regenerate(ftr_FeatureList& list) {
  auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(list, instanceId_, false);
  if (!instance) return true;
  ResetFreedom(list.GetTheory(instanceId_).space);
  ftr_EvaluatedRep& rep = list.EvaluatedRep();
  if (!together_) {
    gsl_Matrix m = preTransform_;
    for (asoF_TransformDataArray const& steps : displacements_.Items())
      for (asoF_TransformData const& t : steps.Items()) m = asoF_Concatenate(m, t.Matrix());
    asoF_SetTransform(rep, instanceId_, m);
    return true;
  }
  asoF_SetTransform(rep, instanceId_, preTransform_);
  cow_List<int> const ids = constraintIds_;
  for (int i = 0; i < ids.Length(); ++i) {
    ftr_Feature* constraint = list.Get(ids[i]);
    if (constraint && !constraint->IsSuppressed()) {
      rep.SetContext(ids[i]);
      bool ok = constraint->Regenerate(list);
      constraint->SetFailed(!ok);
      if (ok)
        ftr_CacheController::UpdateAfterFeatureRegeneration(list, ids[i]);
      else
        list.Suppress(ids[i], false);
      constraint = list.Get(ids[i]);
      if (constraint) constraint->SetOutOfDate(false);
    }
    gsl_Matrix m = asoF_GetTransform(rep, instanceId_);
    if (i < displacements_.Length())
      for (asoF_TransformData const& t : displacements_.Items()[i].Items()) {
        asoF_TransformData admitted;
        if (asoF_ConstraintChecker::Check(*this, t, admitted)) m = asoF_Concatenate(m, admitted.Matrix());
      }
    asoF_SetTransform(rep, instanceId_, m);
  }
  rep.SetContext(0);
  return true;
}

bool asoF_Collector::RegenerateTransformOnly(ftr_FeatureList& list) {
  int dependants = 0;
  for (int id : list.Ids()) {
    ftr_Feature const* f = list.ConstGet(id);
    if (f && f->GetParentIDs().Contains(instanceId_) && ++dependants > 1) return false;
  }
  if (dependants != 1 || !GetParentIDs().Contains(instanceId_)) return false;
  SetOutOfDate(false);
  asoF_SetTransform(list.EvaluatedRep(), instanceId_, preTransform_);
  if (auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(instanceId_))) instance->UpdateTimeStamps();
  return true;
}

void asoF_Collector::AddToGraph(dep_Graph& graph) const {
  ftr_Feature::AddToGraph(graph);
  // The instance's place follows the instances its constraints hold it to
  // (contacts aside: they never use the collector's freedom).
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return;
  for (int id : constraintIds_) {
    auto const* constraint = dynamic_cast<asoF_Position const*>(list->ConstGet(id));
    if (!constraint || constraint->IsSuppressed() || dynamic_cast<asoF_ContactGeom const*>(constraint)) continue;
    for (int fixed : constraint->GetFixedInstances()) graph.AddEdge(asoF_Instance::CollectorIdOf(fixed), GetId());
  }
}

void asoF_CollectorMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_Collector>>("asoF_Collector", 800, ftr_Feature::TypeId()));
  reg.AddAttribute(hInstance, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hTransPoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hRotAxis, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hTransAxis, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hTdof, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hRdof, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hConstraints, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hTogether, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hPreTransform, cls_AttrObject, gsl_PersistentMatrixTypeId, cls_CollSingle);
  reg.AddAttribute(hDisplacements, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
