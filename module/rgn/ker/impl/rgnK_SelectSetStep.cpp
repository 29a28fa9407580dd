#include "rgnK_SelectSetStep.h"

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "omu_PrimTuple.h"
#include "rgnK_Entities.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionArgs.h"
#include "rgnK_RegionProc.h"
#include "rgnK_Utils.h"

namespace {
char const kSeparator = char(23);

// The ids of the list's set and surface features, in list order.
cow_List<int> RegionIds(ftr_FeatureList const& list) {
  cow_List<int> ids;
  for (int id : list.Ids())
    if (dynamic_cast<rgnF_Set const*>(list.ConstGet(id))) ids.Append(id);
  return ids;
}

bool HasFlag(rgnF_Set const& set, int flag) { return (set.GetFlags() & flag) != 0; }

bool NodesOnly(rgnF_Set const& set) {
  return HasFlag(set, rgnC_NODES) && !HasFlag(set, rgnC_GEOMETRY) && !HasFlag(set, rgnC_ELEMENTS);
}

bool ElementsOnly(rgnF_Set const& set) {
  return HasFlag(set, rgnC_ELEMENTS) && !HasFlag(set, rgnC_GEOMETRY) && !HasFlag(set, rgnC_NODES);
}

bool IsMesh(rgnF_Set const& set) { return HasFlag(set, rgnC_NODES) || HasFlag(set, rgnC_ELEMENTS); }

// A mesh set whose entities lie on a native mesh (a mesh generated on
// geometry) of its list.
bool OnNativeMesh(rgnF_Set const& set, ftr_FeatureList const& list) {
  for (int id : set.InstanceIds()) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id);
    if (mesh && mesh->Origin() == gme_Mesh::Native) return true;
  }
  return false;
}
}  // namespace

void rgnK_SortByName(cow_List<cow_String> const& names, cow_List<cow_String> const& labels,
                     cow_List<cow_String>& sortedNames, cow_List<cow_String>& sortedLabels) {
  cow_List<cow_String> joined;
  for (int i = 0; i < names.Length(); ++i) {
    cow_String j = names[i];
    j << kSeparator << (i < labels.Length() ? labels[i] : cow_String());
    joined.Append(j);
  }
  joined.Sort();
  sortedNames = cow_List<cow_String>();
  sortedLabels = cow_List<cow_String>();
  for (cow_String const& j : joined) {
    std::string const& s = j.Std();
    std::size_t at = s.find(kSeparator);
    sortedNames.Append(cow_String(s.substr(0, at)));
    sortedLabels.Append(at == std::string::npos ? cow_String() : cow_String(s.substr(at + 1)));
  }
}

rgnK_SelectSetStep::rgnK_SelectSetStep(int id, int regionType, gdy_Scene* scene)
    : modC_DialogStep("rgnG_RegionListForm", id), scene_(scene), regionType_(regionType) {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (object) list_ = &object->ConstGetFeatureList();
  BuildLists();
  UpdateDialog(cow_String());
}

rgnK_SelectSetStep::~rgnK_SelectSetStep() = default;

void rgnK_SelectSetStep::Execute(modC_StepReceiver* receiver) {
  if (rebuildOnExecute_) {
    rebuildOnExecute_ = false;
    BuildLists();
    UpdateDialog(cow_String());
  }
  setCommandsAndTargets(nullptr, nullptr);
  modC_DialogStep::Execute(receiver);
}

void rgnK_SelectSetStep::Cancel() {
  rebuildOnExecute_ = true;
  modC_DialogStep::Cancel();
}

void rgnK_SelectSetStep::ClearHighlights() {
  if (scene_) Unhighlight(scene_->GetGdyEditor(), 0);
}

void rgnK_SelectSetStep::SetNativePickPermission(bool on) {
  if (on == nativePick_) return;
  nativePick_ = on;
  BuildLists();
  UpdateDialog(cow_String());
}

void rgnK_SelectSetStep::SetPickOne(bool on) {
  if (on == pickOne_) return;
  pickOne_ = on;
  BuildLists();
  UpdateDialog(cow_String());
}

// ---------------------------------------------------------------- choice

bool rgnK_SelectSetStep::ReadSelection(int& type, cow_String& name) const {
  std::shared_ptr<omu_PrimTuple const> const& values = GetValues();
  if (!values || values->Length() < 4) return false;
  auto const* t = dynamic_cast<omu_PrimNumber const*>(values->ItemAt(2));
  auto const* n = dynamic_cast<omu_PrimString const*>(values->ItemAt(3));
  if (!t || !n) return false;
  type = int(t->AsInteger());
  name = n->Value();
  return true;
}

rgnK_Region rgnK_SelectSetStep::RegionOf(int type, cow_String const& name) const {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (!object || name.IsEmpty()) return rgnK_Region();
  cow_List<cow_String> path;
  int kind = type == 3 || type == 4 ? rgnC_SURFACE : 0;
  if (name.Find(".") < 0) {
    // An own set, reached through the object's own name.
    ftr_FeatureList const& list = object->ConstGetFeatureList();
    rgnF_Set const* set = kind == rgnC_SURFACE ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
    if (!set) return rgnK_Region();
    cow_String owner = object->IsRootAssembly() ? cow_String("Assembly") : object->GetName();
    return rgnK_Region(list, owner, set);
  }
  return rgnK_GetRegion(*object, sesK_SessionState::Instance().CurrentModelName(), kind, name, path);
}

rgnK_Region rgnK_SelectSetStep::GetSelectedRegion() const {
  if (!setsExist_ || !setsOffered_) return rgnK_Region();
  int type = 0;
  cow_String name;
  if (!ReadSelection(type, name)) return rgnK_Region();
  return RegionOf(type, name);
}

gdy_CompositeHitSet const* rgnK_SelectSetStep::GetCompositeHits() {
  rgnK_Region region = GetSelectedRegion();
  if (!region.IsValid()) return nullptr;
  hits_.ClearAll();
  region.GetCompositeHits(hits_, false, false, false, true);
  return &hits_;
}

gdy_HitRecordList const& rgnK_SelectSetStep::GetSelections() {
  selections_.Clear();
  rgnK_Region region = GetSelectedRegion();
  if (region.IsValid()) region.GetHitRecords(selections_, true);
  return selections_;
}

cow_String rgnK_SelectSetStep::GetCommandString() const {
  int type = 0;
  cow_String name;
  if (!ReadSelection(type, name) || name.IsEmpty()) return cow_String();
  cow_String instance, set;
  rgnK_SplitAtFirstDot(name, instance, set);
  gcu_GeomCommandObj const* command = scene_ ? scene_->CommandObject() : nullptr;
  cow_String text = command ? command->TempVariable().Name() : cow_String();
  if (!instance.IsEmpty()) text << ".instances[" << omu_PrimString(instance).AsString() << "]";
  if (type == 3 || type == 4)
    text << ".surfaces[" << omu_PrimString(set).AsString() << "]";
  else if (type >= 0 && type <= 2)
    text << ".sets[" << omu_PrimString(set).AsString() << "]";
  return text;
}

cow_String rgnK_SelectSetStep::GetTempCommandString() const {
  gcu_GeomCommandObj const* command = scene_ ? scene_->CommandObject() : nullptr;
  if (!command) return cow_String();
  cow_String text = command->GetPrimObjString();
  text << "\n";
  return text;
}

// ---------------------------------------------------------------- highlight

void rgnK_SelectSetStep::RefreshHighlight(gdy_Editor* editor, int refresh) {
  Unhighlight(editor, 0);
  if (highlightedType_ != 5) HighlightSelection(editor, 0);
  if (refresh == 1 && scene_) scene_->Refresh();
}

void rgnK_SelectSetStep::Unhighlight(gdy_Editor* editor, int refresh) {
  rgnK_Region region = RegionOf(highlightedType_, highlightedName_);
  if (region.IsValid())
    region.Highlight(editor, false, highlightLevel_, rgnK_Region::rgnK_DoRefreshEnm(refresh), false);
  highlightedName_ = cow_String();
  highlightedType_ = 0;
}

void rgnK_SelectSetStep::HighlightSelection(gdy_Editor* editor, int refresh) {
  if (highlightedName_.IsEmpty()) ReadSelection(highlightedType_, highlightedName_);
  rgnK_Region region = RegionOf(highlightedType_, highlightedName_);
  if (region.IsValid())
    region.Highlight(editor, true, highlightLevel_, rgnK_Region::rgnK_DoRefreshEnm(refresh), bypassSide_);
}

// ---------------------------------------------------------------- lists

void rgnK_SelectSetStep::UpdateDialog(cow_String const& selection) {
  auto tuple = std::make_shared<omu_PrimTuple>(7);
  tuple->Put(unhighlightOnConfirm_ ? 1 : 0);
  tuple->Put(regionType_);
  tuple->Put(regionType_ == 3 ? 3 : 0);
  tuple->Put(selection);
  tuple->Put(names_);
  tuple->Put(labels_);
  tuple->Put(nativePick_ ? 1 : 0);
  SetInitialValues(tuple);
}

void rgnK_SelectSetStep::BuildLists() {
  names_ = cow_List<cow_String>();
  labels_ = cow_List<cow_String>();
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  // The object as the scene shows it now: a command delivered since the
  // step was made replaces the one it started with.
  list_ = object ? &object->ConstGetFeatureList() : nullptr;
  int idCount = 0, offered = 0;
  if (list_ && object) {
    cow_List<int> ids = RegionIds(*list_);
    idCount = ids.Length();
    cow_List<cow_String> names, labels;
    offered += CollectSets(*list_, ids, nullptr, ftr_OWNER_ID, names, labels);
    rgnK_SortByName(names, labels, names_, labels_);

    cow_List<cow_String> instanceNames, instanceLabels;
    cow_String const& model = sesK_SessionState::Instance().CurrentModelName();
    for (int id : list_->ConstEvaluatedRep().Ids()) {
      if (id == ftr_OWNER_ID) continue;
      ftr_PrimaryObject const* part = rgnK_GetOriginalPrimaryObject(*object, id, model);
      if (!part) continue;
      ftr_FeatureList const& partList = part->ConstGetFeatureList();
      cow_List<int> partIds = RegionIds(partList);
      idCount += partIds.Length();
      offered += CollectSets(partList, partIds, list_, id, instanceNames, instanceLabels);
    }
    cow_List<cow_String> sortedNames, sortedLabels;
    rgnK_SortByName(instanceNames, instanceLabels, sortedNames, sortedLabels);
    // Own sets first, then the instances' sets.
    for (cow_String const& n : sortedNames) names_.Append(n);
    for (cow_String const& l : sortedLabels) labels_.Append(l);
  }
  if (idCount == 0) {
    setsExist_ = false;
    setsOffered_ = false;
  } else if (offered == 0) {
    setsExist_ = true;
    setsOffered_ = false;
  }
}

bool rgnK_SelectSetStep::Accepted(rgnF_Set const& set, ftr_FeatureList const&) const {
  auto const* geom = dynamic_cast<rgnF_GeomSet const*>(&set);
  bool geometry = HasFlag(set, rgnC_GEOMETRY);
  switch (regionType_) {
    case 1: return geom ? geom->IsPointSet() : NodesOnly(set);
    case 2: return !set.IsSurfaceRegion() && (geometry || IsMesh(set));
    case 3: return set.IsSurfaceRegion();
    case 4: return geom ? geom->IsBodySet() : ElementsOnly(set);
    case 5: return geometry;
    case 6: return geometry && geom && geom->IsBodySet();
    case 7: return geom && geom->IsRefPointSet();
    case 8: return HasFlag(set, rgnC_ELEMENTS);
    case 9: return HasFlag(set, rgnC_NODES);
    case 10: return geom && geom->IsNonMeshableWiresOrAttachmentLines();
    case 11: return NodesOnly(set) || (geom && geom->IsRefPointSet());
    case 12: return geom && geom->IsNonMeshableWiresOrAttachmentLines() && !geom->IsNonMeshableWires();
    default: return false;
  }
}

cow_String rgnK_SelectSetStep::LabelOf(rgnF_Set const& set) const {
  char const* key;
  if (set.IsSurfaceRegion()) {
    key = "Surface";
  } else if (HasFlag(set, rgnC_GEOMETRY)) {
    key = "Geometry";
  } else if (HasFlag(set, rgnC_NODES) && HasFlag(set, rgnC_ELEMENTS)) {
    key = "Node+Element";
  } else if (HasFlag(set, rgnC_NODES)) {
    key = "Node\\@region type";
  } else if (HasFlag(set, rgnC_ELEMENTS)) {
    key = "Element\\@region type";
  } else {
    ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
    key = object && rgnK_ObjectHasGeometry(*object, false) ? "Geometry" : "Node+Element";
  }
  return atr_Translate(key);
}

int rgnK_SelectSetStep::CollectSets(ftr_FeatureList const& list, cow_List<int> const& ids,
                                    ftr_FeatureList const* instanceOwner, int instanceId, cow_List<cow_String>& names,
                                    cow_List<cow_String>& labels) const {
  int added = 0;
  for (int id : ids) {
    auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(id));
    if (!set || set->IsInternal() || set->IsSuppressed() || set->IsFailed()) continue;
    if (set->IsSurfaceRegion() && regionType_ != 3) continue;
    if (!Accepted(*set, list)) continue;
    if (pickOne_ && rgnK_NumberOfEntities(*set) != 1) continue;
    if (!nativePick_ && IsMesh(*set) && OnNativeMesh(*set, list)) continue;
    cow_String name;
    if (instanceOwner) {
      ftr_Feature const* instance = instanceOwner->ConstGet(instanceId);
      if (!instance) continue;
      name << instance->GetName() << "." << set->GetName();
    } else {
      name = set->GetName();
    }
    names.Append(name);
    labels.Append(LabelOf(*set));
    ++added;
  }
  return added;
}
