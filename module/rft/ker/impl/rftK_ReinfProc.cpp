#include "rftK_ReinfProc.h"

#include <memory>

#include "bas_Mdb.h"
#include "brp_MeshQueryDelete.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gdy_HitRecordList.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "omu_Primitive.h"
#include "rftK_CommandObj.h"
#include "rftK_ReinfToolset.h"
#include "rgnF_Set.h"
#include "rgnK_Region.h"
#include "rgnK_SelectRegionStep.h"

bool rftK_ReinfProc::askCreate_ = true;
bool rftK_ReinfProc::askEdit_ = true;
bool rftK_ReinfProc::createSeveral_ = false;

namespace {
constexpr int kSkinBit = 0x10;
constexpr int kStringerBit = 0x20;

gdy_Scene* CurrentScene() { return gcu_GetCurrentScene(false); }
}  // namespace

rftK_MeshPickStep::rftK_MeshPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id, bool flag)
    : psl_BasicPickStep(procedure, editor, id, flag), options_(procedure, id) {}

// ---------------------------------------------------------------- shared

rftK_ReinfProc::rftK_ReinfProc(bool skin) : modC_PickProcedure(false), skin_(skin) {}
rftK_ReinfProc::~rftK_ReinfProc() = default;

void rftK_ReinfProc::ResetSessionFlags() {
  askCreate_ = askEdit_ = true;
  createSeveral_ = false;
}

ftr_PrimaryObject const* rftK_ReinfProc::Part() const {
  gdy_Scene const* scene = CurrentScene();
  return scene ? scene->PrimaryObject() : nullptr;
}

modC_BasicStep* rftK_ReinfProc::OptionsStep() const {
  if (meshStep_) return &meshStep_->OptionsStep();
  if (regionStep_) return &regionStep_->OptionsStep();
  return nullptr;
}

bool rftK_ReinfProc::HasOrphanMesh() const {
  ftr_PrimaryObject const* part = Part();
  if (!part) return false;
  if (part->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(part->ConstGetFeatureList(), ftr_OWNER_ID);
  return mesh && mesh->Origin() == gme_Mesh::Orphan;
}

bool rftK_ReinfProc::CheckPartForReinforcement() {
  gdy_Scene* scene = CurrentScene();
  editor_ = scene ? scene->GetGdyEditor() : nullptr;
  ftr_PrimaryObject const* part = scene ? static_cast<gdy_Scene const*>(scene)->PrimaryObject() : nullptr;
  list_ = part ? &part->ConstGetFeatureList() : nullptr;
  meshEditor_ = editor_ ? editor_->GetGeomEditorByType("bmg_MeshEditor") : nullptr;
  displayEditor_ = editor_ ? editor_->GetGeomEditorByType("brp_DisplayEditor") : nullptr;
  if (!scene || !editor_ || !meshEditor_ || !displayEditor_ || !part || !list_) {
    ShowError(atr_Translate("No Part exists."));
    return false;
  }
  ftr_Theory theory = list_->GetTheory(ftr_OWNER_ID);
  if (theory.type == ftr_Theory::EULERIAN) {
    ShowError(atr_Translate("Reinforcements cannot be created on Eulerian parts"));
    return false;
  }
  if (theory.type != ftr_Theory::DEFORMABLE) {
    ShowError(atr_Translate("Reinforcements cannot be created on Rigid parts"));
    return false;
  }
  space_ = theory.space;
  // Nothing evaluated: no body in the geometric model and no mesh (a part
  // keeps an empty mesh datum among its results from the start).
  gml_GeometricModel const* model = brp_ConstGetGM(list_->ConstEvaluatedRep(), ftr_OWNER_ID);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, ftr_OWNER_ID);
  if ((!model || model->IsEmpty()) && (!mesh || mesh->NumNodes() == 0)) {
    ShowError(atr_Translate("There is no geometry or mesh.\nPlease create some before creating a reinforcement."));
    return false;
  }
  return true;
}

void rftK_ReinfProc::ShowError(atr_String const& message) {
  errorStep_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, ERROR_STEP);
  ExecuteStep(errorStep_);
}

void rftK_ReinfProc::SetupSelectionStep() {
  meshStep_ = nullptr;
  regionStep_ = nullptr;
  errorStep_ = nullptr;
  if (!CheckPartForReinforcement()) return;
  std::unique_ptr<modC_Step> step;
  if (HasOrphanMesh()) {
    auto made = std::make_unique<rftK_MeshPickStep>(this, editor_, SELECTION_STEP, true);
    meshStep_ = made.get();
    step = std::move(made);
    ConfigureSelectionStep();
  } else {
    auto made = std::make_unique<rgnK_BasicSelectRgnStep>(this, SELECTION_STEP, 5, false, false, true);
    regionStep_ = made.get();
    step = std::move(made);
    if (!IsCreate()) ConfigureSelectionStep();
    regionStep_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport ..."),
                                 "Select In Viewport");
    if (IsCreate()) ConfigureSelectionStep();
  }
  // A refusal shown while configuring ends the mode when its form closes:
  // the selection would collect picks that nothing uses.
  if (errorStep_ && errorStep_->IsActive()) {
    meshStep_ = nullptr;
    regionStep_ = nullptr;
    return;
  }
  ExecuteStep(std::move(step), true, true);
}

void rftK_ReinfProc::GatherSelection() {
  gdy_CompositeHitSet const* hits = nullptr;
  if (meshStep_) hits = meshStep_->ConstPickHitSet();
  else if (regionStep_) hits = regionStep_->ConstPickHitSet();
  kept_ = hits ? *hits : gdy_CompositeHitSet();
  keptCount_ = kept_.HitCount();
}

void rftK_ReinfProc::KeepKinds(int kind1, int kind2) {
  gdy_CompositeHitSet kept;
  for (int i = 0; i < kept_.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = kept_.GetCompositeHit(i);
    if (h->HitCount() > 0 && (h->Kind() == kind1 || h->Kind() == kind2)) kept.AddCompositeHit(h->Copy());
  }
  kept_ = std::move(kept);
  keptCount_ = kept_.HitCount();
}

void rftK_ReinfProc::KeepFittingKinds() {
  bool planar = space_ == ftr_Theory::THREE_D || space_ == ftr_Theory::TWO_D_PLANAR;
  if (!skin_) {
    if (planar) KeepKinds(gdy_EDGE_HIT, gdy_ELEMEDGE_HIT);
    else KeepKinds(0, 0);
    return;
  }
  switch (space_) {
    case ftr_Theory::THREE_D: KeepKinds(gdy_FACE_HIT, gdy_ELEMFACE_HIT); break;
    case ftr_Theory::TWO_D_PLANAR: KeepKinds(gdy_FACE_HIT, gdy_ELEMENT_HIT); break;
    case ftr_Theory::AXISYMMETRIC: KeepKinds(gdy_EDGE_HIT, gdy_ELEMEDGE_HIT); break;
    default: KeepKinds(0, 0); break;
  }
}

unsigned rftK_ReinfProc::MeshPickFlags() const {
  bool planar = space_ == ftr_Theory::THREE_D || space_ == ftr_Theory::TWO_D_PLANAR;
  if (!skin_) return planar ? modC_PICK_ELEM_EDGES : 0u;
  if (space_ == ftr_Theory::THREE_D) return modC_PICK_ELEM_FACES;
  return space_ == ftr_Theory::TWO_D_PLANAR ? modC_PICK_ELEMENTS : modC_PICK_ELEM_EDGES;
}

unsigned rftK_ReinfProc::GeomPickFlags() const {
  bool planar = space_ == ftr_Theory::THREE_D || space_ == ftr_Theory::TWO_D_PLANAR;
  if (!skin_) return planar ? modC_PICK_EDGES : 0u;
  return planar ? modC_PICK_FACES : modC_PICK_EDGES;
}

void rftK_ReinfProc::ConfigurePicks(atr_String const& meshPrompt, atr_String const& pickPrompt,
                                    atr_String const& setPrompt) {
  if (meshStep_) {
    meshStep_->setPrompt(meshPrompt);
    meshStep_->SetPickOne(false);
    meshStep_->AddPickFlags(MeshPickFlags());
  } else if (regionStep_) {
    regionStep_->setPrompts(pickPrompt, setPrompt);
    regionStep_->SetPickOne(false);
    if (modC_PickStep* pick = regionStep_->GetPickEntityStep()) pick->AddPickFlags(GeomPickFlags());
  }
}

bool rftK_ReinfProc::PartHasNativeMesh() const {
  ftr_PrimaryObject const* part = Part();
  rftK_ReinfToolset* toolset = omi_Singleton<rftK_ReinfToolset>::Peek();
  return part && toolset && toolset->MeshQueryDelete().PartInstHasNativeMesh(*part, ftr_OWNER_ID);
}

void rftK_ReinfProc::AskDeleteMesh() {
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(2);
  dialogStep_ = OwnedStep<modC_DialogStep>("modG_DeleteMeshWarningForm", values, DIALOG_STEP, this);
  dialogStep_->setPrompt(atr_Translate("Select an option from the dialog box"));
  ExecuteStep(dialogStep_);
}

void rftK_ReinfProc::ReadDeleteMeshAnswer() {
  if (!dialogStep_ || !dialogStep_->GetValues() || dialogStep_->GetValues()->Length() < 1) return;
  omu_Primitive const* answer = dialogStep_->GetValues()->ItemAt(0);
  if (auto const* flag = dynamic_cast<omu_PrimBoolean const*>(answer)) AskFlag() = flag->Value();
  else if (auto const* number = dynamic_cast<omu_PrimNumber const*>(answer)) AskFlag() = number->AsInteger() != 0;
}

void rftK_ReinfProc::DeleteNativeMesh() {
  rftK_ReinfToolset* toolset = omi_Singleton<rftK_ReinfToolset>::Peek();
  ftr_PrimaryObject const* part = Part();
  if (!toolset || !part) return;
  // The part changes in a working copy of the database that then becomes
  // current, as a command's change does.
  bas_Mdb mdb = bas_Basis::Fetch();
  for (cow_String const& model : bas_Basis::Current().Models().Keys()) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
    if (!m || m->ConstGetPart(part->GetName()) != part) continue;
    ftr_PrimaryObject* changing = mdb.GetModel(model)->GetPart(part->GetName());
    if (toolset->MeshQueryDelete().DeleteInstanceNativeMesh(*changing, ftr_OWNER_ID)) bas_Basis::Replace(mdb);
    break;
  }
  if (gdy_Scene* scene = CurrentScene()) scene->Refresh();
}

bool rftK_ReinfProc::HandleNativeMesh() {
  deleteMesh_ = false;
  if (!PartHasNativeMesh()) return true;
  if (AskFlag()) {
    AskDeleteMesh();
    return false;
  }
  deleteMesh_ = true;
  return true;
}

void rftK_ReinfProc::WriteAndDeleteMesh() {
  rftK_CommandObj writer;
  bool written = WriteCommand(writer);
  // Only a command that has run without error costs the mesh.
  if (written && deleteMesh_) DeleteNativeMesh();
  deleteMesh_ = false;
}

// ---------------------------------------------------------------- create

void rftK_ReinfCreateProc::Start(omu_Primitive const*) { SetupSelectionStep(); }

char const* rftK_ReinfCreateProc::ToggleKey() const { return IsSkin() ? "Multiple Skins" : "Multiple Stringers"; }

atr_String rftK_ReinfCreateProc::ToggleLabel() const {
  return atr_Translate(IsSkin() ? "Multiple skins" : "Multiple stringers");
}

bool rftK_ReinfCreateProc::NothingKept(char const* message) {
  // The information form is not the error form: it backs up when closed.
  ExecuteStep(std::make_unique<modC_ErrorStep>(this, "modG_InfoForm", atr_Translate(message), INFO_STEP));
  return false;
}

void rftK_ReinfCreateProc::PromptForCount() {
  if (countStep_) countStep_->setPrompt(atr_Translate(IsSkin() ? "Number of skins:" : "Number of stringers:"));
}

void rftK_ReinfCreateProc::WarnSetNotAssociated() {
  cmdC_GetWIP()->Warning(atr_Translate(
      IsSkin() ? "Skin created using a Set will not be associated with the Set.\nIf the Set is later updated to "
                 "refer to different geometry, the skin will not update."
               : "Stringer created using a Set will not be associated with the Set.\nIf the Set is later updated to "
                 "refer to different geometry, the stringer will not update."));
}

bool rftK_ReinfCreateProc::WriteCommand(rftK_CommandObj& writer) {
  if (meshStep_)
    return IsSkin() ? writer.WriteSkinMesh(kept_, numberToCreate_) : writer.WriteStringerMesh(kept_, numberToCreate_);
  return IsSkin() ? writer.WriteSkinGeom(kept_, numberToCreate_) : writer.WriteStringerGeom(kept_, numberToCreate_);
}

void rftK_ReinfCreateProc::IssueCommand() {
  WriteAndDeleteMesh();
  ClearStepStk();
  countStep_ = nullptr;
  dialogStep_ = nullptr;
  SetupSelectionStep();
}

void rftK_ReinfCreateProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECTION_STEP: {
      GatherSelection();
      if (!FilterSelection()) return;
      if (modC_BasicStep* options = OptionsStep()) createSeveral_ = options->Toggle(ToggleKey());
      if (regionStep_ && !regionStep_->PickStepSelected()) WarnSetNotAssociated();
      if (createSeveral_) {
        countStep_ = OwnedStep<modC_IntStep>(this, numberToCreate_, COUNT_STEP, atr_Translate("Number of layers"), 1,
                                             2147483647, true, true, false);
        PromptForCount();
        ExecuteStep(countStep_);
        return;
      }
      numberToCreate_ = 1;
      if (HandleNativeMesh()) IssueCommand();
      return;
    }
    case COUNT_STEP:
      numberToCreate_ = countStep_ ? countStep_->Value() : 1;
      if (HandleNativeMesh()) IssueCommand();
      return;
    case DIALOG_STEP:
      ReadDeleteMeshAnswer();
      DeleteMeshAfterCommand();
      IssueCommand();
      return;
    case INFO_STEP:
      Backup();
      return;
    case ERROR_STEP:
      EndMode();
      return;
    default:
      return;
  }
}

void rftK_ReinfCreateProc::AddToggle() {
  if (modC_BasicStep* options = OptionsStep()) options->AddToggle(ToggleKey(), ToggleLabel(), createSeveral_);
}

void rftK_SkinCreateProc::ConfigureSelectionStep() {
  atr_String prompt = atr_Translate("Select entities on which to create a skin");
  ConfigurePicks(prompt, prompt, atr_Translate("Select a set that contains entities on which to create a skin"));
  AddToggle();
}

bool rftK_SkinCreateProc::FilterSelection() {
  KeepFittingKinds();
  if (keptCount_ > 0) return true;
  if (space_ == ftr_Theory::AXISYMMETRIC)
    return NothingKept("A skin was not created because no appropriate edges have been selected.");
  if (space_ == ftr_Theory::TWO_D_PLANAR && meshStep_)
    return NothingKept("A skin was not created because no appropriate elements have been selected.");
  return NothingKept("A skin was not created because no appropriate faces have been selected.");
}

void rftK_StringerCreateProc::ConfigureSelectionStep() {
  if (space_ == ftr_Theory::AXISYMMETRIC) ShowError(atr_Translate("Stringers cannot be created on axisymmetric parts"));
  atr_String prompt = atr_Translate("Select entities on which to create a stringer");
  ConfigurePicks(prompt, prompt, atr_Translate("Select a set that contains entities on which to create a stringer"));
  AddToggle();
}

bool rftK_StringerCreateProc::FilterSelection() {
  KeepFittingKinds();
  if (keptCount_ > 0) return true;
  return NothingKept("A stringer was not created because no appropriate edges have been selected.");
}

// ---------------------------------------------------------------- edit

void rftK_ReinfEditProc::Start(omu_Primitive const* argument) {
  if (auto const* name = dynamic_cast<omu_PrimString const*>(argument)) name_ = name->Value();
  SetupSelectionStep();
}

bool rftK_ReinfEditProc::WriteCommand(rftK_CommandObj& writer) {
  if (meshStep_)
    return IsSkin() ? writer.WriteEditSkinMesh(kept_, name_) : writer.WriteEditStringerMesh(kept_, name_);
  return IsSkin() ? writer.WriteEditSkinGeom(kept_, name_) : writer.WriteEditStringerGeom(kept_, name_);
}

void rftK_ReinfEditProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECTION_STEP:
      GatherSelection();
      if (!FilterSelection()) return;
      if (!HandleNativeMesh()) return;
      WriteAndDeleteMesh();
      EndMode();
      return;
    case DIALOG_STEP:
      ReadDeleteMeshAnswer();
      DeleteMeshAfterCommand();
      WriteAndDeleteMesh();
      EndMode();
      return;
    case INFO_STEP:
      Backup();
      return;
    default:
      EndMode();
      return;
  }
}

rgnF_Set const* rftK_ReinfEditProc::EditedSet() const {
  ftr_PrimaryObject const* part = Part();
  if (!part) return nullptr;
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  cow_String setName("_");
  setName << name_;
  rgnF_Set const* set = rgnF_Utils::GetSet(list, setName);
  if (!set && IsSkin()) set = rgnF_Utils::GetSurface(list, setName);
  if (!set || (set->GetFlags() & (IsSkin() ? kSkinBit : kStringerBit)) == 0) return nullptr;
  return set;
}

void rftK_ReinfEditProc::PreSelect(rgnF_Set const& set) {
  rgnK_Region region(*list_, cow_String(), &set);
  if (meshStep_) {
    gdy_CompositeHitSet hits;
    region.GetCompositeHits(hits, false, false, false, true);
    meshStep_->AddPrevSelections(hits);
  } else if (regionStep_) {
    gdy_HitRecordList records;
    region.GetHitRecords(records, true);
    regionStep_->AddPrevSelections(records, cow_String(), true);
  }
}

bool rftK_ReinfEditProc::FilterSelection() {
  KeepFittingKinds();
  return keptCount_ > 0;
}

void rftK_SkinEditProc::ConfigureSelectionStep() {
  rgnF_Set const* set = EditedSet();
  if (!set) return;
  ConfigurePicks(atr_Translate("Reselect the entities for the skin"),
                 atr_Translate("Reselect entities on which to create a skin"),
                 atr_Translate("Reselect a set that contains entities on which to create a skin"));
  PreSelect(*set);
}

void rftK_StringerEditProc::ConfigureSelectionStep() {
  if (space_ == ftr_Theory::AXISYMMETRIC) {
    ShowError(atr_Translate("Stringers cannot be created on axisymmetric parts"));
    return;
  }
  rgnF_Set const* set = EditedSet();
  if (!set) return;
  ConfigurePicks(atr_Translate("Reselect entities to create stringer"),
                 atr_Translate("Reselect entities on which to create a stringer"),
                 atr_Translate("Reselect a set that contains entities on which to create a stringer"));
  PreSelect(*set);
}
