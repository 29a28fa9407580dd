#include "asoF_Position.h"

#include "asoF_Constraints.h"
#include "asoF_PartInstance.h"
#include "asoF_Transform.h"
#include "atr_Translate.h"
#include "dep_Graph.h"
#include "nex_Exception.h"
#include "typ_ArchCompTable.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoF_Position::asoF_PositionType, 1>::table[] = {
    {"CONS_MATE", asoF_Position::CONS_MATE},
    {"CONS_ALIGN", asoF_Position::CONS_ALIGN},
    {"CONS_CONTACT", asoF_Position::CONS_CONTACT},
    {nullptr, 0}};

unsigned asoF_Position::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 4)); }

asoF_Position::asoF_Position(ftr_FeatureList* list, int movable)
    : ftr_Feature(list, asoF_POSITION_FEATURE_TYPE), movable_(unsigned(movable)) {
  SetOutOfDate(false);
  AppendParentID(GetCollectorId());
}

asoF_Position::~asoF_Position() = default;

void asoF_Position::NameFromDescription(ftr_FeatureList* list) {
  if (list) SetName(list->CreateFeatureName(*this, GetDescription(), cow_String()));
}

void asoF_Position::AppendOwnerParent(ftr_FeatureList const& list, int owner) {
  if (owner <= 0) return;
  ftr_Feature const* f = list.ConstGet(owner);
  if (!f || f->GetFeatureType() == asoF_INSTANCE_FEATURE_TYPE)
    AppendParentID(asoF_Instance::CollectorIdOf(owner));
  else
    AppendParentID(owner);
}

void asoF_Position::DeriveFixedInstances(ftr_FeatureList const& list, int owner) {
  fixed_.Clear();
  ftr_Feature const* f = owner > 0 ? list.ConstGet(owner) : nullptr;
  if (!f) return;
  if (f->GetFeatureType() == asoF_INSTANCE_FEATURE_TYPE) {
    fixed_.Append(owner);
    return;
  }
  for (int parent : f->GetParentIDs()) {
    int instance = InstanceOfCollector(parent);
    if (!fixed_.Contains(instance)) fixed_.Append(instance);
  }
}

void asoF_Position::PreDelete() {
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  if (auto* collector = dynamic_cast<asoF_Collector*>(list->Get(GetCollectorId()))) {
    collector->SetOutOfDate(true);
    if (collector->GetConstraintIds().Contains(GetId())) collector->RemoveConstraint(GetId());
  }
}

void asoF_Position::SetOutOfDate(bool outOfDate) {
  ftr_Feature::SetOutOfDate(outOfDate);
  if (!outOfDate) return;
  if (ftr_FeatureList* list = GetFeatureList())
    if (list->Contains(GetCollectorId()) && list->Contains(GetId()))
      if (ftr_Feature* collector = list->Get(GetCollectorId())) collector->SetOutOfDate(true);
}

void asoF_Position::Suppress() {
  ftr_Feature::Suppress();
  SetOutOfDate(true);
}

void asoF_Position::Resume() {
  ftr_Feature::Resume();
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  dep_Graph graph = list->BuildGraph();
  AddToGraph(graph);
  if (graph.HasCycle()) {
    ftr_Feature::Suppress();
    NEX_THROW(nex_TextException(
        atr_Translate("A cyclic dependency will be created by resuming this constraint feature.\nSuppressing other "
                      "constraint feature(s) may resolve the cyclic dependency.")));
  }
}

void asoF_Position::UpdateTimeStamps() {
  for (int kind : {ftr_TS_GEOMETRY, ftr_TS_MESH, ftr_TS_ASPECT2}) UpdateTimeStamp(kind, false);
}

void asoF_Position::AddToGraph(dep_Graph& graph) const {
  if (IsSuppressed()) return;
  graph.AddNode(GetId());
  for (int p : GetParentIDs()) graph.AddEdge(p, GetId());
  ftr_FeatureList const* list = GetFeatureList();
  for (int instance : fixed_)
    if (list && list->ConstGet(instance) && list->ConstGet(instance)->GetFeatureType() == asoF_INSTANCE_FEATURE_TYPE)
      graph.AddEdge(asoF_Instance::CollectorIdOf(instance), GetId());
}

cow_String asoF_Position::GetSpecDescription() const {
  cow_String text = SpecTitle();
  ftr_FeatureList const* list = GetFeatureList();
  auto name = [&](int id) {
    ftr_Feature const* f = list ? list->ConstGet(int(id)) : nullptr;
    return f ? f->GetName() : cow_String();
  };
  text << "   Movable instance: " << name(int(movable_)) << "\n" << "   Fixed instances: ";
  if (fixed_.IsEmpty()) {
    text << "Global";
  } else {
    for (int i = 0; i < fixed_.Length(); ++i) {
      if (i > 0) text << ", ";
      text << name(fixed_[i]);
    }
  }
  return text;
}

bool asoF_Position::BaseRegenerationTest(ftr_FeatureList const& list) const {
  auto const* collector = dynamic_cast<asoF_Collector const*>(list.ConstGet(GetCollectorId()));
  if (collector && collector->GetRegenConstraintsTogether()) return true;
  for (int id : list.Ids()) {
    if (id >= GetId() && GetId() > 0) break;
    ftr_Feature const* f = list.ConstGet(id);
    if (!f || f == this || f->GetFeatureType() != asoF_POSITION_FEATURE_TYPE || f->IsSuppressed()) continue;
    auto const* other = dynamic_cast<asoF_Position const*>(f);
    if (other && other->GetFixedInstances().Contains(int(movable_))) return false;
  }
  return true;
}

bool asoF_Position::Regenerate(ftr_FeatureList& list) {
  auto* collector = dynamic_cast<asoF_Collector*>(list.Get(GetCollectorId()));
  if (!collector) return false;
  bool together = collector->GetRegenConstraintsTogether();
  if (together && UsesCollector()) {
    // The collector replays its constraints itself (with the results'
    // context on the constraint): the list's own replay leaves them be. A
    // new constraint joins the collector and solves at once.
    bool fromCollector = list.ConstEvaluatedRep().Context() == GetId();
    if (!fromCollector && !InCreateMode()) return !IsFailed();
  }
  if (!UsesCollector() && together) return false;
  if (!BaseRegenerationTest(list)) return false;
  if (InCreateMode() && UsesCollector()) {
    collector->AddConstraint(GetId());
    collector = dynamic_cast<asoF_Collector*>(list.Get(GetCollectorId()));
  }
  return ApplyAndKeep(list);
}

bool asoF_Position::ApplyAndKeep(ftr_FeatureList& list) {
  auto* collector = dynamic_cast<asoF_Collector*>(list.Get(GetCollectorId()));
  if (!collector) return false;
  asoF_CollectorData snapshot(collector);
  cow_List<gsl_Matrix> transforms;
  bool ok = false;
  try {
    ok = Solve(list, *collector, transforms);
  } catch (...) {
    collector->SetData(snapshot);
    throw;
  }
  if (!ok) {
    collector->SetData(snapshot);
    return false;
  }
  ftr_EvaluatedRep& rep = list.EvaluatedRep();
  int instance = int(movable_);
  for (gsl_Matrix const& m : transforms) asoF_SetTransform(rep, instance, asoF_Concatenate(asoF_GetTransform(rep, instance), m));
  return true;
}

