#include "mgt_VerifyProc.h"

#include "bas_Mdb.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "mgt_LabelMap.h"
#include "mgt_Utils.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"

namespace {

// Remembered between runs: the selection method (1 parts, 2 regions, 3
// elements) and the pick filters of regions and of elements.
int rememberedMethod = 1;
unsigned regionFilter = 0;
unsigned elementFilter = 0;

// The method combo of the selection step.
char const* const kMethodCombo = "PickStep";
// Highlight kinds: unsupported elements, failures and warnings, errors.
constexpr int kUnsupportedKind = 1, kWarningKind = 2, kErrorKind = 3;
// Hits of mesh elements.
constexpr int kElementType = 1003;

g3d_Color const kYellow{1.f, 1.f, 0.f, 1.f};
g3d_Color const kMagenta{1.f, 0.f, 1.f, 1.f};

sesC_PickGC& SessionPick() { return *omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC(); }

gml_GeometricComponent* ComponentOf(ftr_PrimaryObject const& object, brp_HitRecord const& r) {
  gml_GeometricModel const* gm = brp_ConstGetGM(object.ConstGetFeatureList().ConstEvaluatedRep(), r.InstanceId());
  if (!gm) return nullptr;
  switch (r.EntityType()) {
    case brp_HitRecord::brp_EDGE: return gm->GetEdge(r.EntityNumber());
    case brp_HitRecord::brp_FACE: return gm->GetFace(r.EntityNumber());
    case brp_HitRecord::brp_CELL: return gm->GetCell(r.EntityNumber());
    default: return nullptr;
  }
}

// The stable time (criterion 8) or frequency (9) message for the dialog.
cow_String UnsupportedMessage(gme_MQMType criterion, bool someComputed, unsigned reason) {
  bool const time = criterion == gme_MQM_TimeIncrement;
  cow_String text = time ? "Stable time increment could not be calculated for\n"
                         : "Max allowable frequency could not be calculated for\n";
  text << (someComputed ? "the elements highlighted in red.\n" : "any elements in the selected regions.\n");
  switch (reason) {
    case mgt_STF_Section:
      text << "\nSection assignments are missing, incomplete,\nor not supported for this calculation.";
      break;
    case mgt_STF_Material: text << "\nMaterial definitions are incomplete or are\nnot supported for this calculation."; break;
    case mgt_STF_ElementType:
      text << "\nElements are assigned types that are not\nsupported for this calculation.";
      break;
    case mgt_STF_NegativeVolume: text << "\nElements have negative volume or area."; break;
    default: break;
  }
  return text;
}

}  // namespace

gme_MQMType mgt_VerifyProc::CriterionOfChoice(int choice) {
  static gme_MQMType const criteria[] = {gme_MQM_MinAngle,      gme_MQM_MaxAngle,     gme_MQM_AspectRatio,
                                         gme_MQM_ShapeFactor,   gme_MQM_TimeIncrement, gme_MQM_MaxFrequency,
                                         gme_MQM_ShortestEdge,  gme_MQM_LongestEdge};
  return choice >= 0 && choice < 8 ? criteria[choice] : gme_MQM_None;
}

void mgt_VerifyProc::ResetRemembered() {
  rememberedMethod = 1;
  regionFilter = 0;
  elementFilter = 0;
}

mgt_VerifyProc::mgt_VerifyProc() {
  scene_ = gcu_GetCurrentScene(false);
  if (scene_) {
    sesC_DisplayOptions const& options = scene_->GetDisplayOptions();
    for (int k = 0; k < 2; ++k) {
      savedColor_[k] = options.GetHighlightColor(k + 2);
      savedThickness_[k] = options.HighlightThickness(k + 2);
    }
    object_ = scene_->PrimaryObject();
  }
  parts_ = mgt_MeshPartArray(object_, true);
  native_ = parts_.HasNativeMesh();
  orphan_ = parts_.HasOrphanMesh();
  boundary_ = mgt_POHasBoundaryMesh(object_);
  if (boundary_) regionFilter = 4;
  for (int t = 0; t < NUM_TARGETS; ++t) {
    if (t == THRESHOLD)
      owned_.push_back(std::make_unique<GKTFloatTarget>(0.0));
    else
      owned_.push_back(std::make_unique<GKTIntTarget>(0));
    targets_.push_back(owned_.back().get());
  }
  if (object_) {
    tool_ = std::make_unique<mgt_MeshVerifyTool>(*object_, true);
    cow_String const& model = sesK_SessionState::Instance().CurrentModelName();
    tool_->SetModel(bas_Basis::Current().ConstGetModel(model), model);
  }
}

mgt_VerifyProc::~mgt_VerifyProc() {
  ClearHighlights();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    sesC_DisplayOptions options = scene->GetDisplayOptions();
    for (int k = 0; k < 2; ++k) {
      options.SetHighlightColor(k + 2, savedColor_[k]);
      options.SetHighlightThickness(k + 2, savedThickness_[k]);
    }
    options.SetHighlightTinyEdgeMarker(false, -1);
    scene->SetDisplayOptions(options);
    scene->Refresh();
  }
}

int mgt_VerifyProc::Value(Target t) const {
  auto const* target = dynamic_cast<GKTIntTarget const*>(targets_[std::size_t(t)]);
  return target ? target->getValue() : 0;
}

void mgt_VerifyProc::Start(omu_Primitive const*) {
  if (!object_) {
    ShowErrorStep(mgt_LabelMap::LabelString("mgt_NoPartOrAssy"), END_ERROR);
    return;
  }
  if (parts_.IsEmpty()) {
    ReportNoPart();
    return;
  }
  if (parts_.HasMesh()) {
    StartSelectStep();
    return;
  }
  ShowErrorStep(mgt_LabelMap::LabelString(parts_.ConstGet(0).IsPart() ? "mgt_VerifyPart_NoMesh"
                                                                      : "mgt_VerifyAssy_NoMesh"),
                END_ERROR);
}

void mgt_VerifyProc::ReportNoPart() {
  bool const part = sesK_SessionState::Instance().CurrentObjectType() == "Part";
  ShowErrorStep(mgt_LabelMap::LabelString(part ? "mgt_NoPart" : "mgt_NoPartInst"), END_ERROR);
}

int mgt_VerifyProc::Method() const {
  if (!select_) return rememberedMethod;
  return select_->OptionsStep().ComboItem(kMethodCombo) + 1;
}

void mgt_VerifyProc::StartSelectStep() {
  bool const elements = native_ ? rememberedMethod == 3 : rememberedMethod > 1;
  if (select_ && elements) select_->Highlight(rgnK_Region::NO_REFRESH);
  if (select_) previous_ = select_;
  select_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, SELECT, 4, false, false, false);
  select_->SetUnhighlightOnConfirm(false);
  select_->SetComputeSeq(false);
  select_->PickStep()->SetGeomMeshType(native_, orphan_);
  if (!native_ && !orphan_) return;
  cow_String const whole = object_->PrimaryObjectKind() == 128 ? "part instances" : "part";
  cow_String const element = "element\\@FE mesh";
  cow_List<cow_String> entries;
  entries.Append(whole);
  if (native_) {
    entries.Append("geometric regions");
  } else {
    if (rememberedMethod == 2) select_->Highlight(rgnK_Region::NO_REFRESH);
    if (rememberedMethod == 3) rememberedMethod = 2;
  }
  entries.Append(element);
  int const current = std::min(rememberedMethod, entries.Length()) - 1;
  select_->OptionsStep().AddComboBox(kMethodCombo, atr_String("Part Types"), entries, current);
  select_->SetStepPickSetNames("selectRgnStep", "setStep");
  select_->AllowPickFacesByAngle(false);
  atr_String const prompt("Select the regions to verify by");
  select_->setPrompts(prompt, prompt);
  select_->setOptBtnLabels(atr_String("Sets..."), "Sets", atr_String("Select in viewport..."), "Select In Viewport");
  SetPickFilters();
  ExecuteStep(select_);
}

void mgt_VerifyProc::SetPickFilters() {
  if (!select_) return;
  sesC_PickGC& pick = SessionPick();
  pick.SetFilterMask(0);
  int method = Method();
  filter_ = mgt_VerifyPickFilter();
  filter_.faces = true;
  if (method == 1) {
    filter_.bodiesAndMeshes = true;
    filter_.reinforcement[0] = 8;
    filter_.reinforcement[1] = 1;
  } else if (method == 2 && native_) {
    filter_.highestDimension = true;
    filter_.boundaryFaces = boundary_;
    filter_.reinforcement[0] = 16;
    filter_.reinforcement[1] = 1;
    pick.SetFilterMask(boundary_ ? (regionFilter ? regionFilter : 4u) : 512u);
  } else {
    method = 3;
    filter_.pickOne = true;
    filter_.nativePick = true;
    filter_.solidElements = filter_.shellElements = filter_.wireElements = true;
    filter_.reinforcement[0] = 32;
    filter_.reinforcement[1] = 4;
    if (elementFilter > 0) pick.SetFilterMask(elementFilter);
  }
  rememberedMethod = method;
  select_->SetPickOne(filter_.pickOne);
  select_->SetNativePickPermission(filter_.nativePick);
  if (modC_PickStep* step = select_->GetPickEntityStep()) {
    unsigned flags = modC_PICK_FACES;
    if (filter_.highestDimension) flags |= modC_PICK_HIGHEST_DIM;
    if (filter_.solidElements)
      flags |= modC_PICK_ELEMENTS | modC_PICK_SOLID_ELEMENTS | modC_PICK_SHELL_ELEMENTS | modC_NO_POINT_ELEMENTS;
    step->SetPickFlags(flags);
  }
}

void mgt_VerifyProc::RememberPickFilter() {
  unsigned const mask = SessionPick().GetFilterMask();
  if (rememberedMethod == 2) regionFilter = mask;
  if (rememberedMethod == 3) elementFilter = mask;
}

void mgt_VerifyProc::BackupHook(modC_Step* step) {
  if (step && step->StepId() == OPTIONS && highlightRuns_ > 0) {
    Refresh();
    highlightRuns_ = 0;
  }
  if (step == dialog_) dialog_ = nullptr;
  mgt_Procedure::BackupHook(step);
}

void mgt_VerifyProc::ValueChangedHook(modC_Step* step) {
  if (!step) return;
  if (step == dialog_) {
    dialog_->unPackageValues();
    if (Value(ACTION) == 1) {
      ApplyHighlight();
    } else if (Value(ACTION) == 3) {
      if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor()) editor->SetShowHighlightedOnly(true);
      Refresh();
    }
    return;
  }
  if (step != select_ || !select_->OptionsChanged() || !(select_->OptionsStep().LastChanged() == kMethodCombo))
    return;
  bool const setsInFront = select_->GetFlipped() == rgnK_SET_STEP && select_->HitCount() > 0;
  if (!setsInFront) {
    ClearHighlights();
    select_->Unhighlight(rgnK_Region::NO_REFRESH);
  }
  RememberPickFilter();
  SetPickFilters();
}

void mgt_VerifyProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT: SelectionDone(); return;
    case OPTIONS: {
      if (dialog_) dialog_->unPackageValues();
      if (Value(ACTION) != 2) {
        dialog_ = nullptr;
        ApplyHighlight();
        return;
      }
      dialog_ = nullptr;
      ClearHighlights();
      if (select_) select_->Unhighlight(rgnK_Region::NO_REFRESH);
      Refresh();
      RememberPickFilter();
      StartSelectStep();
      return;
    }
    case BACK_ERROR: Backup(); return;
    default: EndMode(); return;
  }
}

void mgt_VerifyProc::SelectionDone() {
  tool_->Reset();
  if (select_->GetFlipped() == rgnK_SET_STEP) {
    if (CollectRegions()) {
      VerifyRegions(END_ERROR);
      return;
    }
    gdy_CompositeHitSet const* hits = select_->ConstPickHitSet();
    if (hits && hits->HitCount() > 0 && tool_->SetRegions(*hits))
      ShowOptionsDialog();
    else
      StartSelectStep();
    return;
  }
  int const method = Method();
  if (method == 1) {
    CollectParts();
    if (parts_.HasMesh()) {
      tool_->SetParts(parts_);
      ShowOptionsDialog();
    } else {
      ShowErrorStep(mgt_LabelMap::LabelString(parts_.Count() <= 1 ? "mgt_Verify_NoElemsSingleInst"
                                                                  : "mgt_VerifyAssy_NoElems"),
                    BACK_ERROR);
    }
    return;
  }
  if (method == 2 && native_) {
    CollectRegions();
    VerifyRegions(BACK_ERROR);
    return;
  }
  if (previous_) previous_->Unhighlight(rgnK_Region::NO_REFRESH);
  if (gdy_CompositeHitSet const* hits = select_->ConstPickHitSet()) WriteElementChecks(*hits);
  elementFilter = SessionPick().GetFilterMask();
  StartSelectStep();
}

void mgt_VerifyProc::VerifyRegions(int errorStep) {
  if (regions_.IsEmpty()) {
    StartSelectStep();
  } else if (mgt_RegionsHaveMesh(object_, regions_, false)) {
    tool_->SetRegions(regions_, reinforcementIds_);
    ShowOptionsDialog();
  } else {
    ShowErrorStep(mgt_LabelMap::LabelString("mgt_Verify_NoElemsRgns"), errorStep);
  }
}

bool mgt_VerifyProc::CollectRegions() {
  regions_ = cow_List<gml_InstanceGC>();
  reinforcementIds_ = cow_List<unsigned>();
  gdy_HitRecordList const& selections = select_->GetSelections();
  if (selections.IsEmpty() || selections[0].HitRecType() != gdy_GEOM_HITREC) return false;
  cow_String lastName;
  int lastKind = 0;
  unsigned lastId = 0;
  bool haveLast = false;
  for (gdy_HitRecord const& r : selections) {
    auto const* b = dynamic_cast<brp_HitRecord const*>(&r);
    if (!b || r.HitRecType() != gdy_GEOM_HITREC) continue;
    gml_GeometricComponent* gc = ComponentOf(*object_, *b);
    if (!gc) continue;
    gdy_CompositeHitCTX const& ctx = r.Context();
    unsigned id = 0;
    if (ctx.reinforcement) {
      if (!(haveLast && lastName == ctx.reinforcementName && lastKind == ctx.reinforcementKind)) {
        lastId = mgt_GetReinfIdFromName(object_, unsigned(b->InstanceId()), ctx.reinforcementName,
                                        ctx.reinforcementKind == 21);
        lastName = ctx.reinforcementName;
        lastKind = ctx.reinforcementKind;
        haveLast = true;
      }
      id = lastId;
    }
    regions_.Append(gml_InstanceGC(b->InstanceId(), gc));
    reinforcementIds_.Append(id);
  }
  return true;
}

void mgt_VerifyProc::CollectParts() {
  parts_.Clear();
  for (int id : select_->GetUniqueInstanceIds()) parts_.Add(mgt_MeshPart(object_, unsigned(id)));
}

void mgt_VerifyProc::ShowOptionsDialog() {
  dialog_ = OwnedStep<modC_DialogStep>("qreG_VerifyForm", OPTIONS, this);
  int stats[11] = {0};
  tool_->GetStats(stats);
  int const slots[5] = {4, 6, 5, 2, 3};  // hex, tet, wedge, quad, tri
  for (int i = 0; i < 5; ++i) static_cast<GKTIntTarget*>(targets_[std::size_t(i)])->setValue(stats[slots[i]] > 0);
  bool explicitLib = false, standardFamily = false;
  tool_->GetElementLibraries(explicitLib, standardFamily);
  static_cast<GKTIntTarget*>(targets_[LIBRARY1])->setValue(explicitLib);
  static_cast<GKTIntTarget*>(targets_[LIBRARY2])->setValue(standardFamily);
  static_cast<GKTIntTarget*>(targets_[UNVERIFIABLE])->setValue(tool_->UnsupportedElements());
  dialog_->setCommandsAndTargets(&commands_, &targets_);
  dialog_->setPrompt(atr_String("Select the verification options from the dialog"));
  ExecuteStep(dialog_);
}

void mgt_VerifyProc::ApplyHighlight() {
  if (!scene_) return;
  sesC_DisplayOptions options = scene_->GetDisplayOptions();
  options.SetHighlightThickness(kWarningKind, 0.75);
  options.SetHighlightThickness(kErrorKind, 0.75);
  options.SetHighlightTinyEdgeMarker(true, -1);
  if (Value(CHECK_KIND) == 1) {
    options.SetHighlightColor(kWarningKind, kYellow);
    options.SetHighlightColor(kErrorKind, kMagenta);
    scene_->SetDisplayOptions(options);
    HighlightAnalysisChecks();
  } else {
    options.SetHighlightColor(kWarningKind, kMagenta);
    scene_->SetDisplayOptions(options);
    HighlightQuality();
  }
}

void mgt_VerifyProc::HighlightQuality() {
  int const shape = Value(SHAPE);
  float const threshold = float(static_cast<GKTFloatTarget const*>(targets_[THRESHOLD])->getValue());
  gme_MQMType const criterion = CriterionOfChoice(Value(CRITERION));
  if (criterion == gme_MQM_None) return;
  ++highlightRuns_;
  ClearHighlights();
  if (select_) select_->Unhighlight(rgnK_Region::NO_REFRESH);
  tool_->SetShape(shape >= 1 && shape <= 5 ? gme_BasicElementShape(shape) : gme_NoShape);
  gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor();
  omu_Varray<int> ids;
  tool_->GetInstanceIds(ids);
  unsigned computed = 0;
  for (int i = 0; i < ids.Length(); ++i) {
    unsigned const instance = unsigned(ids[i]);
    computed += tool_->Compute(instance, criterion);
    omu_Varray<int> failed;
    if (tool_->GetFailedElements(instance, threshold, failed) && failed.Length() > 0 && editor)
      editor->HighlightList(kElementType, int(instance), failed, true, kWarningKind);
  }
  bool const rate = criterion == gme_MQM_TimeIncrement || criterion == gme_MQM_MaxFrequency;
  if (rate && tool_->UnsupportedElements()) {
    bool const some = computed > 0;
    if (some && editor)
      for (int i = 0; i < ids.Length(); ++i) {
        omu_Varray<int> unsupported;
        if (tool_->GetUnsupportedElements(unsigned(ids[i]), unsupported))
          editor->HighlightList(kElementType, ids[i], unsupported, true, kUnsupportedKind);
      }
    if (dialog_) {
      auto data = std::make_shared<omu_PrimTuple>(3);
      data->Put(std::make_unique<omu_PrimNumber>(1));
      data->Put(UnsupportedMessage(criterion, some, tool_->GetFailureReason()));
      data->Put(std::make_unique<omu_PrimNumber>(some));
      dialog_->ResetData(std::move(data));
    }
  }
  Refresh();
}

void mgt_VerifyProc::HighlightAnalysisChecks() {
  tool_->SetShape(gme_NoShape);
  ++highlightRuns_;
  ClearHighlights();
  Refresh();
  if (select_) select_->Unhighlight(rgnK_Region::NO_REFRESH);
  gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor();
  omu_Varray<int> ids;
  tool_->GetInstanceIds(ids);
  bool unsupported = false;
  for (int i = 0; i < ids.Length(); ++i) {
    unsigned const instance = unsigned(ids[i]);
    tool_->ComputeSolverChecks(instance, false, false);
    unsupported = unsupported || tool_->UnsupportedElements(instance);
    omu_Varray<int> errors, warnings;
    if (!tool_->GetFailWarnElems(instance, errors, warnings) || !editor) continue;
    editor->HighlightList(kElementType, ids[i], warnings, true, kWarningKind);
    editor->HighlightList(kElementType, ids[i], errors, true, kErrorKind);
  }
  if (unsupported) static_cast<GKTIntTarget*>(targets_[UNVERIFIABLE])->setValue(1);
  Refresh();
}

void mgt_VerifyProc::WriteElementChecks(gdy_CompositeHitSet const& hits) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit || hit->Kind() != gdy_ELEMENT_HIT) continue;
    for (int element : hit->Numbers()) tool_->WriteAllElementChecks(unsigned(hit->InstanceId()), unsigned(element));
  }
}

void mgt_VerifyProc::ClearHighlights() {
  if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor()) editor->ClearAllHighlights();
}

void mgt_VerifyProc::Refresh() {
  if (scene_) scene_->Refresh();
}
