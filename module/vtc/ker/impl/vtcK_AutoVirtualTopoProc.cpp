#include "vtcK_AutoVirtualTopoProc.h"

#include <map>
#include <string>

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_CorruptedGeometry.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gml_QualityMeasures.h"
#include "gsl_Util.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_GeomQuality.h"
#include "mgt_MeshPart.h"
#include "mgt_Utils.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "omu_Primitive.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"
#include "vtcK_AutoVirtualTopoMgr.h"
#include "vtcK_LabelMap.h"

int vtcK_AutoVirtualTopoProc::lastRegionTypeChoice = 1;
int vtcK_AutoVirtualTopoProc::lastDialogTarget = -1;

namespace {
constexpr int kAssemblyKind = 128;
constexpr char const* kCombo = "PickRegionStep";
constexpr double kPi = 3.141592653589793;

atr_String Text(char const* key) { return vtcK_LabelMap::Text(key); }
cow_String Number(double value) { return cow_String(value); }
double Degrees(double radians) { return radians * 180.0 / kPi; }

double RealAt(omu_PrimTuple const& t, int i, double fallback) {
  omu_Primitive const* p = i < t.Length() ? t.ItemAt(i) : nullptr;
  if (auto const* n = dynamic_cast<omu_PrimNumber const*>(p)) return n->AsDouble();
  if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(p)) return b->Value() ? 1.0 : 0.0;
  return fallback;
}
bool FlagAt(omu_PrimTuple const& t, int i, bool fallback) { return RealAt(t, i, fallback ? 1.0 : 0.0) != 0.0; }

// Parts are told apart by a number each gets on first use, for as long as
// the library stays loaded.
int PartNumber(cow_String const& name) {
  static std::map<std::string, int> numbers;
  auto [at, added] = numbers.emplace(name.Std(), int(numbers.size()) + 1);
  (void)added;
  return at->second;
}

// Each measuring step: its picks, whether one only, and its prompt.
struct MeasureKind {
  int sequence;
  int kinds[2];
  unsigned flags;
  bool one;
  char const* prompt;
};
MeasureKind const kMeasures[] = {
    {903, {gdy_EDGE_HIT, 0}, modC_PICK_EDGES, false, "Select edges to measure their length"},
    {904, {gdy_FACE_HIT, 0}, modC_PICK_FACES, false, "Select faces to measure their area"},
    {905, {gdy_FACE_HIT, 0}, modC_PICK_FACES, true, "Select four sided face to measure aspect ratio"},
    {907, {gdy_EDGE_HIT, 0}, modC_PICK_EDGES, true, "Select first edge"},
    {908, {gdy_EDGE_HIT, 0}, modC_PICK_EDGES, true, "Select second connected edge"},
    {909, {gdy_EDGE_HIT, gdy_VERTEX_HIT}, modC_PICK_EDGES | modC_PICK_GEOM_POINTS, true,
     "Select a vertex or an edge to measure corner angle"},
    {910, {gdy_FACE_HIT, 0}, modC_PICK_FACES, true, "Select a blend face to measure subtended angle"},
    {911, {gdy_FACE_HIT, 0}, modC_PICK_FACES, true, "Select a blend face to measure radius"},
};

// The measures of one picked face: the figure, its message and digits,
// and the error when the face gives none.
struct FaceMeasure {
  int sequence;
  bool (*measure)(ftr_PrimaryObject const*, gdy_CompositeHitSet const*, double&);
  bool degrees;
  int digits;
  char const *key, *placeholder, *failure;
  int error;
};
FaceMeasure const kFaceMeasures[] = {
    {905, mgt_GetFaceAspectRatio, false, 6, "vtcK_FaceAspectRatio", "%ASPECT_RATIO", "vtcK_CannotComputeAR", 912},
    {910, mgt_GetBlendSubtendAngle, true, 2, "vtcK_BlendFaceAngle", "%BLEND_ANGLE", "vtcK_FaceNotBlend", 916},
    {911, mgt_GetBlendRadius, false, 6, "vtcK_BlendFaceRadius", "%BLEND_RADIUS", "vtcK_FaceNotBlend", 915},
};

// The pick step of each measuring action, 10 to 16.
int const kMeasureOfAction[] = {903, 904, 905, 907, 909, 910, 911};

// The searches by action: the queries, the threshold and the messages.
struct SearchKind {
  int action;
  void (*parts)(mgt_MeshPartArray const&, double, mgt_GCList&);
  void (*faces)(mgt_GCList const&, double, mgt_GCList&);
  bool threshold;
  char const *none, *one, *more, *count;
};
template <void (*F)(mgt_MeshPartArray const&, mgt_GCList&)>
void NoThreshold(mgt_MeshPartArray const& p, double, mgt_GCList& out) {
  F(p, out);
}
template <void (*F)(mgt_GCList const&, mgt_GCList&)>
void NoThresholdFaces(mgt_GCList const& p, double, mgt_GCList& out) {
  F(p, out);
}
SearchKind const kSearches[] = {
    {30, mgt_GetShortEdges, mgt_GetShortEdges, true, "vtcK_NoShortEdges", "vtcK_OneShortEdgeFound",
     "vtcK_ShortEdgesFound", "%NUM_EDGES"},
    {31, mgt_GetSmallFaces, mgt_GetSmallFaces, true, "vtcK_NoSmallFaces", "vtcK_OneSmallFaceFound",
     "vtcK_SmallFacesFound", "%NUM_FACES"},
    {32, mgt_GetSliverFaces, mgt_GetSliverFaces, true, "vtcK_NoSliverFaces", "vtcK_OneSliverFaceFound",
     "vtcK_SliverFacesFound", "%NUM_FACES"},
    {33, mgt_GetFacesWithSmallAngles, mgt_GetFacesWithSmallAngles, true, "vtcK_NoFaceWithSmallCornerAngle",
     "vtcK_OneFaceWithSmallCornerAngleFound", "vtcK_FacesWithSmallCornerAngleFound", "%NUM_FACES"},
    {34, NoThreshold<mgt_GetRedundantEntities>, NoThresholdFaces<mgt_GetRedundantEntities>, false,
     "vtcK_NoRedundantEntity", "vtcK_OneRedundantEntityFound", "vtcK_RedundantEntitiesFound", "%NUM_ENTS"},
    {35, mgt_GetSmallCornerEntities, mgt_GetSmallCornerEntities, false, "vtcK_NoSharpCornerEnt",
     "vtcK_OneSharpCornerEntFound", "vtcK_SharpCornerEntsFound", "%NUM_ENTS"},
    {36, mgt_GetLargeSubtendAngBlends, mgt_GetLargeSubtendAngBlends, true, "vtcK_NoBlendsLargeSubtendAngle",
     "vtcK_OneBlendLargeSubtendAngle", "vtcK_BlendsLargeSubtendAngleFound", "%NUM_BLENDS"},
    {37, mgt_GetSmallRadiusBlends, mgt_GetSmallRadiusBlends, true, "vtcK_NoBlendsSmallRadius",
     "vtcK_OneBlendSmallRadius", "vtcK_BlendsSmallRadiusFound", "%NUM_BLENDS"},
};
}  // namespace

vtcK_AutoVirtualTopoProc::vtcK_AutoVirtualTopoProc() { SetModeName("vtcK_AutoVirtualTopoProc"); }

vtcK_AutoVirtualTopoProc::~vtcK_AutoVirtualTopoProc() {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  if (!object) return;
  lastDialogTarget = object->PrimaryObjectKind() != kAssemblyKind ? PartIdentifier() : SelectedInstance();
  ClearHighlights();
  RefreshScene();
}

int vtcK_AutoVirtualTopoProc::PartIdentifier() const {
  auto const* part = dynamic_cast<ptoK_Part const*>(GetPrimaryObject());
  return part ? PartNumber(part->GetName()) : -1;
}

int vtcK_AutoVirtualTopoProc::SelectedInstance() const {
  cow_List<int> distinct;
  for (int id : targetIds_)
    if (!distinct.Contains(id)) distinct.Append(id);
  return distinct.Length() == 1 ? distinct[0] : -1;
}

modC_PickStep* vtcK_AutoVirtualTopoProc::MeasureStep(int sequence) const {
  return sequence >= EDGE_LENGTH && sequence <= BLEND_RADIUS ? measureSteps_[sequence - EDGE_LENGTH] : nullptr;
}

void vtcK_AutoVirtualTopoProc::Start(omu_Primitive const*) {
  if (CheckPrerequisites(FATAL)) return;
  singleTarget_ = mgt_MeshPartArray(GetPrimaryObject(), true).Count() == 1;
  StartPicking();
}

void vtcK_AutoVirtualTopoProc::StartPicking() {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  regionStep_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, REGION, 5, false, false, false);
  regionStep_->SetUnhighlightOnConfirm(false);
  regionStep_->SetHighlightLevel(1);
  regionStep_->AllowAnalyticRigidPicks(true);
  regionStep_->SetComputeSeq(false);
  regionStep_->PickStep()->SetGeomMeshType(true, false);
  cow_List<cow_String> items;
  bool const assembly = object && object->PrimaryObjectKind() == kAssemblyKind;
  items.Append(atr_Translate(assembly ? "part instances" : "part").Text());
  items.Append(atr_Translate("faces").Text());
  int const choice = lastRegionTypeChoice >= 1 && lastRegionTypeChoice <= 2 ? lastRegionTypeChoice : 1;
  regionStep_->OptionsStep().AddComboBox(kCombo, atr_String("Region Types"), items, choice - 1);
  regionStep_->SetStepPickSetNames("selectRgnStep", "setStep");
  regionStep_->AllowPickFacesByAngle(true);
  regionStep_->SetPickOne(false);
  regionStep_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport..."),
                               "Select In Viewport");
  ApplyPickFilters();
  atr_String const prompt = atr_Translate("Select target regions for virtual topology creation by");
  regionStep_->setPrompts(prompt, prompt);
  ExecuteStep(regionStep_, true, true);
}

int vtcK_AutoVirtualTopoProc::RegionChoice() const {
  return regionStep_ ? regionStep_->OptionsStep().ComboItem(kCombo) + 1 : lastRegionTypeChoice;
}

bool vtcK_AutoVirtualTopoProc::WholeTargetMode() const {
  return RegionChoice() == 1 && (!regionStep_ || regionStep_->GetFlipped() != rgnK_SET_STEP);
}

void vtcK_AutoVirtualTopoProc::ApplyPickFilters() {
  if (!regionStep_) return;
  omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->SetFilterMask(0);
  modC_PickStep* step = regionStep_->PickStep()->EntityPickStep();
  step->ClearAllowedKinds();
  if (RegionChoice() == 1) {
    // Whole bodies, picked by any of their entities.
    for (int kind : {gdy_CELL_HIT, gdy_FACE_HIT, gdy_EDGE_HIT, gdy_VERTEX_HIT}) step->AllowKind(kind);
    step->SetPickFlags(modC_PICK_HIGHEST_DIM);
    lastRegionTypeChoice = 1;
  } else {
    step->AllowKind(gdy_FACE_HIT);
    step->SetPickFlags(modC_PICK_FACES);
    lastRegionTypeChoice = 2;
  }
  step->SetNativePickPermission(false);
}

void vtcK_AutoVirtualTopoProc::CollectSelection() {
  allAnalyticRigid_ = analyticRigidDone_ = dependentInstancesDone_ = false;
  targetIds_ = cow_List<int>();
  gdy_CompositeHitSet const* hits = regionStep_ ? regionStep_->ConstPickHitSet() : nullptr;
  if (WholeTargetMode()) {
    if (hits)
      for (int i = 0; i < hits->NumCompositeHits(); ++i) {
        gdy_CompositeHit const* h = hits->GetCompositeHit(i);
        for (int k = 0; k < h->HitCount(); ++k) targetIds_.Append(h->InstanceId());
      }
  } else {
    if (!hits || hits->NumCompositeHits() == 0) return;
    for (int i = 0; i < hits->NumCompositeHits(); ++i)
      if (hits->GetCompositeHit(i)->Kind() == gdy_FACE_HIT) targetIds_.Append(hits->GetCompositeHit(i)->InstanceId());
  }
  double smallest = 0.0;
  double const seed = mgt_GetDefaultPartSeedSize(TargetArray(), smallest, false);
  suggestedShortEdge_ = gsl_RoundFloat(0.1 * seed, 2);
  suggestedBlendRadius_ = gsl_RoundFloat(0.5 * seed, 2);
  suggestedSmallFaceArea_ = gsl_RoundFloat(0.05 * seed * seed, 2);
  options_.shortEdgeThreshold = suggestedShortEdge_;
  options_.smallFaceAreaThreshold = suggestedSmallFaceArea_;
  options_.blendRadiusTolerance = suggestedBlendRadius_;
}

mgt_MeshPartArray vtcK_AutoVirtualTopoProc::TargetArray() const {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  mgt_MeshPartArray parts(object, true);
  parts.Clear();
  for (int id : targetIds_) parts.Add(mgt_MeshPart(object, unsigned(id)));
  return parts;
}

cow_List<gml_InstanceGC> vtcK_AutoVirtualTopoProc::SelectionFaces() const {
  cow_List<gml_InstanceGC> faces;
  ftr_FeatureList const* list = GetFeatureList();
  gdy_CompositeHitSet const* hits = regionStep_ ? regionStep_->ConstPickHitSet() : nullptr;
  if (!list || !hits) return faces;
  cow_List<gml_InstanceGC> all;
  brp_ConvertCompHitSetToGml(*hits, list->ConstEvaluatedRep(), all);
  for (gml_InstanceGC const& c : all)
    if (c.GC() && c.GC()->Kind() == gml_FaceKind) faces.Append(c);
  return faces;
}

bool vtcK_AutoVirtualTopoProc::IsValidTarget(mgt_MeshPart const& part) const {
  if (part.IsPart()) return part.ConstGetPart()->IsValid();
  asoF_PartInstance const* instance = part.ConstGetPartInstance();
  if (!instance) return false;
  ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(sesK_SessionState::Instance().CurrentModelName());
  if (!repo.IsMember(instance->GetPartName())) return false;
  ftr_FeatureList const* list = GetFeatureList();
  return !list || !part.ConstGetGM() || !ftr_HasCorruptedGeometry(*list, int(part.GetID()));
}

bool vtcK_AutoVirtualTopoProc::CheckInvalidGeometry(mgt_MeshPartArray& parts) {
  bool removed = false;
  for (int i = parts.Count() - 1; i >= 0; --i)
    if (!IsValidTarget(parts.ConstGet(i))) removed = parts.Remove(i) || removed;
  if (!removed) return false;
  atr_String message = Text("vtcK_InvalidGeomSelect");
  message << "\n" << Text("vtcK_InvalidGeomSelectHint") << "\n" << Text("vtcK_InvalidGeomSelectCont");
  if (parts.IsEmpty()) ShowError(message, FATAL, true);
  else ShowWarning(message, INVALID_WARNING, true);
  return true;
}

bool vtcK_AutoVirtualTopoProc::CheckDependentInstances(mgt_MeshPartArray& parts) {
  bool removed = false, geometry = false;
  for (int i = parts.Count() - 1; i >= 0; --i) {
    if (!parts.ConstGet(i).IsLightweightInstance()) continue;
    geometry = parts.ConstGet(i).HasGeometry();
    removed = parts.Remove(i) || removed;
  }
  if (!removed) return false;
  atr_String message = Text("vtcK_Part_LW");
  if (geometry) message << "\n" << Text("vtcK_Part_LW2");
  message << Text("vtcK_Part_LWCont");
  ShowWarning(message, DEPENDENT_WARNING, true);
  return true;
}

bool vtcK_AutoVirtualTopoProc::ValidateSelection() {
  if (singleTarget_) return true;
  mgt_MeshPartArray parts = TargetArray();
  if (parts.IsEmpty() || !parts.ConstGet(0).IsPartInstance()) {
    // Nothing to judge: the user chooses again rather than wait on no step.
    Restart();
    return false;
  }
  if (!invalidGeometryDone_) {
    if (CheckInvalidGeometry(parts)) return false;
    invalidGeometryDone_ = true;
  }
  parts = TargetArray();
  if (!dependentInstancesDone_) {
    if (CheckDependentInstances(parts)) return false;
    dependentInstancesDone_ = true;
  }
  if (!analyticRigidDone_) {
    analyticRigidDone_ = true;
    allAnalyticRigid_ = true;
    bool found = false;
    for (int i = 0; i < parts.Count(); ++i) {
      if (parts.ConstGet(i).IsAnalyticRigid()) found = true;
      else allAnalyticRigid_ = false;
    }
    if (found) {
      ClearRegionHighlights();
      ShowWarning(Text("vtcK_ARWarnMultiInstance"), RIGID_WARNING, false);
      return false;
    }
  }
  return true;
}

std::shared_ptr<omu_PrimTuple> vtcK_AutoVirtualTopoProc::DialogValues() const {
  auto values = std::make_shared<omu_PrimTuple>(numDialogValues);
  values->Put(suggestedShortEdge_);
  values->Put(suggestedSmallFaceArea_);
  values->Put(suggestedBlendRadius_);
  values->Put(dialogAction_);
  for (int i = 0; i < 6; ++i) values->Put(true);
  bool same = false;
  if (dialogAction_ == 1 && lastDialogTarget >= 0) {
    ftr_PrimaryObject const* object = GetPrimaryObject();
    bool const assembly = object && object->PrimaryObjectKind() == kAssemblyKind;
    same = (assembly ? SelectedInstance() : PartIdentifier()) == lastDialogTarget;
  }
  values->Put(same);
  Options const& o = options_;
  for (double v : {o.shortEdgeThreshold, o.smallFaceAreaThreshold, o.faceAspectRatioThreshold,
                   o.smallFaceCornerAngleThreshold, o.cornerAngleTolerance, o.blendSubtendedAngleTolerance,
                   o.blendRadiusTolerance})
    values->Put(v);
  return values;
}

void vtcK_AutoVirtualTopoProc::ShowDialog() {
  std::shared_ptr<omu_PrimTuple> values = DialogValues();
  if (dialogStep_) {
    dialogStep_->ResetData(values);
    dialogStep_->SetInitialValues(values);
  } else {
    dialogStep_ = OwnedStep<modC_DialogStep>("vtcG_AutoVirtualTopoForm", values, DIALOG, this);
  }
  dialogStep_->setPrompt(atr_Translate("Set the data using the Create Virtual Topology dialog"));
  // Running the dialog again discards the measuring steps above it.
  ForgetMeasureSteps();
  ExecuteStep(dialogStep_, true, true);
}

void vtcK_AutoVirtualTopoProc::ReadDialog() {
  if (!dialogStep_ || !dialogStep_->GetValues()) return;
  omu_PrimTuple const values = *dialogStep_->GetValues();
  suggestedShortEdge_ = RealAt(values, 0, suggestedShortEdge_);
  suggestedSmallFaceArea_ = RealAt(values, 1, suggestedSmallFaceArea_);
  suggestedBlendRadius_ = RealAt(values, 2, suggestedBlendRadius_);
  dialogAction_ = int(RealAt(values, 3, dialogAction_));
  Options& o = options_;
  bool* flags[] = {&o.mergeShortEdges,      &o.mergeSmallFaces,         &o.mergeSliverFaces,
                   &o.mergeSmallAngleFaces, &o.ignoreRedundantEntities, &o.applyBlendControls};
  for (int i = 0; i < 6; ++i) *flags[i] = FlagAt(values, 4 + i, *flags[i]);
  double* thresholds[] = {&o.shortEdgeThreshold,           &o.smallFaceAreaThreshold, &o.faceAspectRatioThreshold,
                          &o.smallFaceCornerAngleThreshold, &o.cornerAngleTolerance,   &o.blendSubtendedAngleTolerance,
                          &o.blendRadiusTolerance};
  for (int i = 0; i < 7; ++i) *thresholds[i] = RealAt(values, 11 + i, *thresholds[i]);
}

vtp_AutoVirtualTopoOptions vtcK_AutoVirtualTopoProc::CommandOptions() const {
  vtp_AutoVirtualTopoOptions c;
  Options const& o = options_;
  c.removeShortEdges = o.mergeShortEdges;
  c.removeSmallFaces = o.mergeSmallFaces;
  c.removeSliverFaces = o.mergeSliverFaces;
  c.removeSmallAngleFaces = o.mergeSmallAngleFaces;
  c.removeRedundantEnts = o.ignoreRedundantEntities;
  c.applyBlendControls = o.applyBlendControls;
  c.shortEdgeThreshold = o.shortEdgeThreshold;
  c.smallFaceThreshold = o.smallFaceAreaThreshold;
  c.sliverFaceThreshold = o.faceAspectRatioThreshold;
  c.smallFaceAngleThreshold = o.smallFaceCornerAngleThreshold;
  c.cornerAngleTol = o.cornerAngleTolerance;
  c.blendAngleTol = o.blendSubtendedAngleTolerance;
  c.blendRadiusTol = o.blendRadiusTolerance;
  return c;
}

void vtcK_AutoVirtualTopoProc::StepDoneHook(modC_Step* step) {
  int const sequence = step ? step->StepId() : 0;
  auto backTo = [&](int measure) {
    if (modC_PickStep* s = MeasureStep(measure)) s->ClearHighlights();
    RefreshScene();
    Backup();
  };
  switch (sequence) {
    case REGION:
      CollectSelection();
      if (!ValidateSelection()) return;
      if (WholeTargetMode()) ClearRegionHighlights();
      ShowDialog();
      return;
    case DIALOG:
      ReadDialog();
      if (dialogAction_ == APPLY) Apply();
      else if (dialogAction_ == CANCEL) Cancel();
      else if (dialogAction_ >= MEASURE_EDGES && dialogAction_ <= MEASURE_BLEND_RADIUS)
        StartMeasure(kMeasureOfAction[dialogAction_ - MEASURE_EDGES]);
      else ShowDialog();  // a code the dialog does not act on: it stays
      return;
    case FIRST_EDGE: StartMeasure(SECOND_EDGE); return;
    case EDGE_LENGTH: case FACE_AREA: case ASPECT_RATIO: case SECOND_EDGE: case CORNER_ANGLE: case BLEND_ANGLE:
    case BLEND_RADIUS:
      Measure(sequence);
      return;
    case ASPECT_RATIO_ERROR: backTo(ASPECT_RATIO); return;
    case BLEND_RADIUS_ERROR: backTo(BLEND_RADIUS); return;
    case BLEND_ANGLE_ERROR: backTo(BLEND_ANGLE); return;
    case CORNER_ERROR: backTo(CORNER_ANGLE); return;
    case EDGES_ERROR:
      for (int s : {FIRST_EDGE, SECOND_EDGE})
        if (modC_PickStep* p = MeasureStep(s)) p->ClearHighlights();
      Backup();
      Backup();
      return;
    case SAME_EDGE_ERROR:
      if (modC_PickStep* second = MeasureStep(SECOND_EDGE)) {
        second->ClearHighlights();
        second->SetPicks(gdy_CompositeHitSet());
      }
      Backup();
      if (modC_PickStep* first = MeasureStep(FIRST_EDGE)) first->Highlight(true, true);
      return;
    case COMMAND_ERROR:
      RefreshScene();
      Backup();
      return;
    case INVALID_WARNING:
      PopStep();
      if (WarningStep() && WarningStep()->Confirmed()) ShowDialog();
      else Cancel();
      return;
    case DEPENDENT_WARNING: {
      PopStep();
      if (!WarningStep() || !WarningStep()->Confirmed()) {
        Cancel();
        return;
      }
      mgt_MeshPartArray const parts = TargetArray();
      if (parts.Count() == 1) {
        Reset();
        StartPicking();
        return;
      }
      // As the warning offers, the dependent instances leave the selection.
      cow_List<int> kept;
      for (int id : targetIds_)
        if (!mgt_MeshPart(GetPrimaryObject(), unsigned(id)).IsLightweightInstance()) kept.Append(id);
      targetIds_ = kept;
      dependentInstancesDone_ = true;
      if (ValidateSelection()) ShowDialog();
      return;
    }
    case RIGID_WARNING:
      if (allAnalyticRigid_) {
        ClearRegionHighlights();
        Reset();
        StartPicking();
        return;
      }
      UnhighlightAnalyticRigid();
      PopStep();
      if (ValidateSelection()) ShowDialog();
      return;
    case DELETE_MESH:
      PopStep();
      ReadDeleteMeshChoice();
      DeleteTargetMeshes();
      if (!SendCommand()) return;
      RefreshScene();
      if (WholeTargetMode()) ShowDialog();
      else Restart();
      return;
    case FATAL: EndMode(); return;
    default: return;
  }
}

void vtcK_AutoVirtualTopoProc::ValueChangedHook(modC_Step* step) {
  if (!step) return;
  if (step == dialogStep_) {
    ReadDialog();
    if (dialogAction_ == PREVIEW) Preview();
    else if (dialogAction_ >= FIND_SHORT_EDGES && dialogAction_ <= FIND_BLENDS_SMALL_RADIUS) Search(dialogAction_);
    return;
  }
  if (step == regionStep_ && regionStep_->OptionsChanged() && regionStep_->OptionsStep().LastChanged() == kCombo)
    ApplyPickFilters();
}

void vtcK_AutoVirtualTopoProc::BackupHook(modC_Step* step) {
  ClearHighlights();
  int const sequence = step ? step->StepId() : 0;
  if ((sequence == REGION || sequence == DIALOG) && regionStep_) regionStep_->Highlight(rgnK_Region::REFRESH);
  if (sequence >= EDGE_LENGTH && sequence <= FIRST_EDGE && dialogStep_) {
    std::shared_ptr<omu_PrimTuple> values = DialogValues();
    dialogStep_->ResetData(values);
    dialogStep_->SetInitialValues(values);
  }
  if (sequence == EDGES_ERROR)
    if (modC_PickStep* first = MeasureStep(FIRST_EDGE)) first->SetPicks(gdy_CompositeHitSet());
  // The step backed over is discarded.
  for (modC_PickStep*& s : measureSteps_)
    if (s == step) s = nullptr;
  if (step == dialogStep_) dialogStep_ = nullptr;
  vtcK_VirtualTopoProc::BackupHook(step);
}

void vtcK_AutoVirtualTopoProc::Reset() {
  if (regionStep_) {
    ClearRegionHighlights();
    ClearHighlights();
    RefreshScene();
  }
  regionStep_ = nullptr;
  dialogStep_ = nullptr;
  ForgetMeasureSteps();
  vtcK_VirtualTopoProc::Reset();
}

void vtcK_AutoVirtualTopoProc::ForgetMeasureSteps() {
  for (modC_PickStep*& s : measureSteps_) s = nullptr;
}

void vtcK_AutoVirtualTopoProc::ClearRegionHighlights() {
  if (regionStep_) regionStep_->Unhighlight(rgnK_Region::NO_REFRESH);
}

void vtcK_AutoVirtualTopoProc::Restart() {
  ClearRegionHighlights();
  ClearHighlights();
  Reset();
  StartPicking();
}

void vtcK_AutoVirtualTopoProc::UnhighlightAnalyticRigid() {
  gdy_GeomEditor* editor = GetDisplayEditor();
  gdy_CompositeHitSet const* hits = regionStep_ ? regionStep_->ConstPickHitSet() : nullptr;
  if (!editor || !hits) return;
  ftr_PrimaryObject const* object = GetPrimaryObject();
  bool const whole = RegionChoice() == 1;
  gdy_CompositeHitSet off;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (!whole && h->Kind() != gdy_FACE_HIT) continue;
    if (!mgt_MeshPart(object, unsigned(h->InstanceId())).IsAnalyticRigid()) continue;
    for (int n : h->Numbers()) off.AddHit(h->Context(), n);
  }
  if (!off.IsEmpty()) editor->Highlight(off, false, 1);
}

void vtcK_AutoVirtualTopoProc::Apply() {
  if (TargetArray().HasNativeMesh()) {
    if (vtcK_askBeforeDeletingMesh) {
      ShowDeleteMeshDialog(DELETE_MESH);
      return;
    }
    DeleteTargetMeshes();
  }
  if (!SendCommand()) return;
  if (WholeTargetMode()) ShowDialog();
  else Restart();
}

void vtcK_AutoVirtualTopoProc::DeleteTargetMeshes() {
  ftr_PrimaryObject const* object = GetPrimaryObject();
  mgt_MeshPartArray const targets = TargetArray();
  mgt_MeshPartArray meshed(object, true);
  meshed.Clear();
  for (int i = 0; i < targets.Count(); ++i)
    if (targets.ConstGet(i).ConstGetNativeMesh()) meshed.Add(mgt_MeshPart(object, targets.ConstGet(i).GetID()));
  Command().DeleteMesh(meshed);
}

bool vtcK_AutoVirtualTopoProc::SendCommand() {
  atr_String message;
  try {
    if (!WholeTargetMode()) {
      gdy_CompositeHitSet const* hits = regionStep_ ? regionStep_->ConstPickHitSet() : nullptr;
      if (!hits || hits->NumCompositeHits() == 0 || hits->GetCompositeHit(0)->Kind() != gdy_FACE_HIT)
        message = Text("vtcK_FailedToAutoCreateVTFtr");
      else {
        if (regionStep_->GetFlipped() != rgnK_SET_STEP) {
          // The region step computes no text while picking: the picks' is
          // written now.
          rgnK_PickRegionStep* pick = regionStep_->PickStep();
          pick->SetComputeSeq(true);
          pick->CreateGeometrySequences();
          pick->SetComputeSeq(false);
        }
        Command().CreateVirtualTopology(*regionStep_, CommandOptions());
      }
    } else {
      mgt_MeshPartArray parts = TargetArray();
      for (int i = parts.Count() - 1; i >= 0; --i)
        if (!IsValidTarget(parts.ConstGet(i))) parts.Remove(i);
      Command().CreateVirtualTopology(parts, CommandOptions());
    }
  } catch (nex_TextException const& e) {
    message = e.AsString();
  } catch (...) {
    message = Text("vtcK_FailedToAutoCreateVTFtr");
  }
  if (message.IsEmpty()) return true;
  ShowError(message, COMMAND_ERROR, true);
  return false;
}

void vtcK_AutoVirtualTopoProc::Preview() {
  ClearRegionHighlights();
  ClearHighlights();
  vtp_AutoVirtualTopoOptions const o = CommandOptions();
  vtcK_AutoVirtualTopoCache* cache = omi_Singleton<vtcK_AutoVirtualTopoCache>::Instance();
  if (WholeTargetMode()) cache->SetAutoVirtualTopoMgr(std::make_unique<vtcK_AutoVirtualTopoMgr>(TargetArray(), o));
  else cache->SetAutoVirtualTopoMgr(std::make_unique<vtcK_AutoVirtualTopoMgr>(SelectionFaces(), o));
  cache->previewFailed = false;
  atr_String message;
  try {
    Command().PreviewCreateVirtualTopology();
  } catch (nex_TextException const& e) {
    message = e.AsString();
  } catch (...) {
    message = Text("vtcK_FailedToAutoCreateVTFtr");
  }
  if (cache->previewFailed) {
    cache->ClearData();
    return;
  }
  if (!message.IsEmpty()) {
    ShowError(message, COMMAND_ERROR, true);
    return;
  }
  cow_List<gml_InstanceGC> entities;
  if (cache->Manager()) cache->Manager()->GetEntitiesToSoften(entities);
  HighlightComponents(entities, true, 2);
  if (entities.IsEmpty()) {
    Print(Text("vtcK_NoEntitiesToIgnore"));
  } else {
    atr_String text = Text("vtcK_EntitiesToIgnoreFound");
    text.ReplaceNonTranslated("%NUM_ENTITIES", cow_String(entities.Length()).Text());
    Print(text);
  }
  cache->ClearData();
}

void vtcK_AutoVirtualTopoProc::Print(atr_String const& text) const { cmdC_GetWIP()->Verbose(text); }

void vtcK_AutoVirtualTopoProc::StartMeasure(int sequence) {
  ClearRegionHighlights();
  ClearHighlights();
  RefreshScene();
  MeasureKind const* kind = nullptr;
  for (MeasureKind const& m : kMeasures)
    if (m.sequence == sequence) kind = &m;
  if (!kind) return;
  // Made afresh: the steps run before were discarded with the dialog's
  // return.
  auto step = std::make_unique<modC_PickStep>(this, sequence);
  for (int k : kind->kinds)
    if (k) step->AllowKind(k);
  step->SetPickFlags(kind->flags);
  step->SetPickOne(kind->one);
  step->SetHighlightLevel(2);
  step->setPrompt(atr_Translate(kind->prompt));
  measureSteps_[sequence - EDGE_LENGTH] = step.get();
  ExecuteStep(std::move(step), true, true);
}

void vtcK_AutoVirtualTopoProc::Measure(int sequence) {
  modC_PickStep* step = MeasureStep(sequence);
  ftr_PrimaryObject const* po = GetPrimaryObject();
  gdy_CompositeHitSet const* hits = step ? step->ConstPickHitSet() : nullptr;
  auto put = [](atr_String text, char const* placeholder, double value) {
    return text.ReplaceNonTranslated(placeholder, Number(value).Text());
  };
  switch (sequence) {
    case EDGE_LENGTH:
    case FACE_AREA: {
      int count = 0;
      double least = 0.0, most = 0.0, mean = 0.0;
      bool const edges = sequence == EDGE_LENGTH;
      if (edges) mgt_GetEdgesLength(po, hits, count, least, most, mean);
      else mgt_GetFacesArea(po, hits, count, least, most, mean);
      // Nothing of the kind picked: the dialog comes back without a line.
      if (count == 1) {
        Print(put(Text(edges ? "vtcK_SingleEdgeLength" : "vtcK_SingleFaceArea"), edges ? "%AVE_LEN" : "%AVE_AREA",
                  gsl_RoundFloat(mean, 6)));
      } else if (count > 1) {
        atr_String text = Text(edges ? "vtcK_EdgesLength" : "vtcK_FacesArea");
        text = put(text, edges ? "%AVE_LEN" : "%AVE_AREA", gsl_RoundFloat(mean, 6));
        text = put(text, edges ? "%SHORT_LEN" : "%SMALL_AREA", gsl_RoundFloat(least, 6));
        text = put(text, edges ? "%LONG_LEN" : "%LARGE_AREA", gsl_RoundFloat(most, 6));
        Print(text);
      }
      ShowDialog();
      return;
    }
    case ASPECT_RATIO:
    case BLEND_ANGLE:
    case BLEND_RADIUS:
      for (FaceMeasure const& m : kFaceMeasures) {
        if (m.sequence != sequence) continue;
        double value = 0.0;
        if (!m.measure(po, hits, value)) {
          ShowError(Text(m.failure), m.error, true);
          return;
        }
        Print(put(Text(m.key), m.placeholder, gsl_RoundFloat(m.degrees ? Degrees(value) : value, m.digits)));
        ShowDialog();
      }
      return;
    case SECOND_EDGE: MeasureEdgeAngle(); return;
    case CORNER_ANGLE: MeasureCorner(); return;
    default: return;
  }
}

void vtcK_AutoVirtualTopoProc::MeasureEdgeAngle() {
  ftr_PrimaryObject const* po = GetPrimaryObject();
  modC_PickStep* first = MeasureStep(FIRST_EDGE);
  modC_PickStep* second = MeasureStep(SECOND_EDGE);
  gml_CoedgeGI const* a = first ? mgt_GetCoedge(po, first->ConstPickHitSet()) : nullptr;
  gml_CoedgeGI const* b = second ? mgt_GetCoedge(po, second->ConstPickHitSet()) : nullptr;
  double angle = 0.0;
  if (!gml_GetFaceBoundedByEdges(a, b)) {
    ShowError(Text("vtcK_EdgesDontShareFace"), EDGES_ERROR, true);
  } else if (!gml_GetVertexBoundedByEdges(a, b)) {
    ShowError(Text("vtcK_EdgesDontShareVertex"), EDGES_ERROR, true);
  } else if (a->Edge() == b->Edge()) {
    ShowError(Text("vtcK_CommonEdgeError"), SAME_EDGE_ERROR, true);
  } else if (!gml_GetSmallestMaterialAngle(a, b, angle)) {
    // They bound one face and share a vertex but never follow each other.
    ShowError(Text("vtcK_EdgesDontShareVertex"), EDGES_ERROR, true);
  } else {
    atr_String text = Text("vtcK_FaceAngleBetweenEdges");
    text.ReplaceNonTranslated("%ANGLE", Number(gsl_RoundFloat(Degrees(angle), 6)).Text());
    Print(text);
    ShowDialog();
  }
}

void vtcK_AutoVirtualTopoProc::MeasureCorner() {
  ftr_PrimaryObject const* po = GetPrimaryObject();
  modC_PickStep* step = MeasureStep(CORNER_ANGLE);
  gdy_CompositeHitSet const* hits = step ? step->ConstPickHitSet() : nullptr;
  int const kind = hits && hits->NumCompositeHits() > 0 ? hits->GetCompositeHit(0)->Kind() : 0;
  double angle = 0.0;
  int corners = 0;
  bool measured = false;
  char const* failure = nullptr;
  if (kind == gdy_EDGE_HIT) {
    measured = gml_GetCornerAngle(mgt_GetCoedge(po, hits), angle, corners);
    failure = "vtcK_InvalidCornerEdge";
  } else if (kind == gdy_VERTEX_HIT) {
    measured = gml_GetCornerAngle(mgt_GetVertex(po, hits), angle, corners);
    failure = "vtcK_InvalidCornerVertex";
  } else {
    // Neither an edge nor a vertex: the pick step runs again.
    if (step) {
      step->SetPicks(gdy_CompositeHitSet());
      ExecuteStep(step, true, true);
    }
    return;
  }
  if (!measured) {
    ShowError(Text(failure), CORNER_ERROR, true);
    return;
  }
  atr_String text = Text(corners == 1 ? "vtcK_CornerAngle" : "vtcK_SmallestCornerAngle");
  text.ReplaceNonTranslated("%ANGLE", Number(gsl_RoundFloat(Degrees(angle), 6)).Text());
  Print(text);
  ShowDialog();
}

void vtcK_AutoVirtualTopoProc::Search(int action) {
  ClearRegionHighlights();
  ClearHighlights();
  SearchKind const* kind = nullptr;
  for (SearchKind const& s : kSearches)
    if (s.action == action) kind = &s;
  if (!kind) return;
  Options const& o = options_;
  double const thresholds[] = {o.shortEdgeThreshold,         o.smallFaceAreaThreshold, o.faceAspectRatioThreshold,
                               o.smallFaceCornerAngleThreshold, 0.0,                    o.cornerAngleTolerance,
                               o.blendSubtendedAngleTolerance,  o.blendRadiusTolerance};
  double const threshold = thresholds[action - FIND_SHORT_EDGES];
  mgt_GCList found;
  if (WholeTargetMode()) kind->parts(TargetArray(), threshold, found);
  else kind->faces(SelectionFaces(), threshold, found);
  HighlightComponents(found, true, 2);
  int const n = found.Length();
  atr_String text = Text(n == 0 ? kind->none : n == 1 ? kind->one : kind->more);
  if (kind->threshold) text.ReplaceNonTranslated("%THRESHOLD", Number(threshold).Text());
  if (n > 1) text.ReplaceNonTranslated(kind->count, cow_String(n).Text());
  Print(text);
}
