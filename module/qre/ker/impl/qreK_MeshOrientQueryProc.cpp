#include "qreK_MeshOrientQueryProc.h"

#include <algorithm>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "qreK_LabelMap.h"

namespace {
constexpr int kAssemblyKind = 128;
constexpr int kOrphanMeshPartKind = 131;
bool showArrows = true;

atr_String Label(char const* key) { return qreK_LabelMap::LabelString(key); }

bool Stackable(int shape) {
  return shape == shp_Quad4 || shape == shp_Quad8 || (shape >= shp_Hex8 && shape <= shp_Wedge15);
}
}  // namespace

bool qreK_MeshOrientQueryProc::ShowsArrows() { return showArrows; }
void qreK_MeshOrientQueryProc::SetShowsArrows(bool on) { showArrows = on; }

qreK_MeshOrientQueryProc::qreK_MeshOrientQueryProc() {
  if (gdy_Scene* scene = Scene()) {
    options_ = scene->GetDisplayOptions();
    object_ = scene->PrimaryObject();
  }
}

qreK_MeshOrientQueryProc::~qreK_MeshOrientQueryProc() {
  if (!display_.Shown()) return;
  display_.Restore();
  if (gdy_Scene* scene = Scene()) {
    scene->UpdateTimestamp();
    scene->Redraw();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void qreK_MeshOrientQueryProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  if (!object_) return ShowError("qreK_NoPartOrAssy", START_ERROR_STEP);
  ftr_FeatureList const& list = object_->ConstGetFeatureList();
  std::vector<int> ids = list.ConstEvaluatedRep().Ids();
  std::sort(ids.begin(), ids.end());
  bool const assembly = object_->PrimaryObjectKind() == kAssemblyKind;
  bool native = false, orphan = !assembly && object_->PrimaryObjectKind() == kOrphanMeshPartKind;
  for (int id : ids)
    if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id)) {
      if (mesh->Origin() == gme_Mesh::Native) native = true;
      if (assembly && id != int(ftr_OWNER_ID) && mesh->Origin() == gme_Mesh::Orphan) orphan = true;
    }
  if (!native && !orphan) return ShowError("qreK_NoMeshToQuery", START_ERROR_STEP);
  if (native && !options_.mesh) return ShowError("qreK_DisplayTheMesh", START_ERROR_STEP);

  ids_.clear();
  meshes_.clear();
  auto deformable = [&](int id) { return list.GetTheory(id).type == ftr_Theory::DEFORMABLE; };
  if (assembly) {
    for (int id : ids)
      if (id != int(ftr_OWNER_ID) && deformable(id))
        if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id)) {
          ids_.push_back(id);
          meshes_.push_back(mesh);
        }
    if (ids_.empty()) return ShowError("qreK_NoDeformableMesh", START_ERROR_STEP);
  } else {
    if (!deformable(int(ftr_OWNER_ID))) return ShowError("qreK_NoDeformableMesh", START_ERROR_STEP);
    ids_.push_back(int(ftr_OWNER_ID));
    meshes_.push_back(ftr_ConstGetGmeMesh(list, int(ftr_OWNER_ID)));
  }

  bool stackable = false, other = false;
  solids_ = false;
  for (bme_Mesh const* mesh : meshes_) {
    if (!mesh) continue;
    bme_ElementData const& data = mesh->ConstGetElementData();
    for (int c = 0; c < data.NumClasses(); ++c) {
      int const shape = data.Class(c).Topology().Shape();
      if (!Stackable(shape)) {
        other = true;
        continue;
      }
      stackable = true;
      if (shape >= shp_Hex8) solids_ = true;
    }
  }
  if (!stackable) {
    ids_.clear();
    return ShowError("qreK_NoOrientableElems", START_ERROR_STEP);
  }
  if (other) {
    auto warning = std::make_unique<modC_WarningStep>(this, IGNORE_STEP, Label("qreK_NonOrientableWarning"));
    warning->setPrompt(atr_String("Select an option from the dialog"));
    ExecuteStep(std::move(warning));
    return;
  }
  ShowOrientation();
}

void qreK_MeshOrientQueryProc::Redraw() {
  if (gdy_Scene* scene = Scene()) {
    scene->UpdateTimestamp();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void qreK_MeshOrientQueryProc::ShowOrientation() {
  gdy_Scene* scene = Scene();
  if (!scene) return EndMode();
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.UpdateTimeStamp();
  options.SetRenderStyle(2);
  scene->SetDisplayOptions(options);
  display_.Show(object_->ConstGetFeatureList(), ids_, meshes_, options_.VectorSymbolSize(), showArrows);
  Redraw();
  if (display_.FlipsFound()) return ShowError("qreK_FlipsPresent", FLIPS_STEP);
  cmdC_GetWIP()->Display(Label("qreK_NoFlipsPresent"));
  ShowClosingStep();
}

void qreK_MeshOrientQueryProc::ShowClosingStep() {
  closing_ = OwnedStep<modC_BasicStep>(this, CLOSING_STEP, "closingStep");
  closing_->setPrompt(atr_String(solids_ ? "Hex (or wedge) faces are colored by orientation: Brown=top, Purple=bottom"
                                         : "Mesh stack orientations are shown in the current viewport"));
  closing_->AddChoiceButton("yesNoStep", atr_String("Done"));
  if (!display_.Arrows().empty()) closing_->AddToggle("showArrows", atr_String("Show arrows"), showArrows);
  ExecuteStep(closing_);
}

void qreK_MeshOrientQueryProc::ValueChangedHook(modC_Step* step) {
  if (!closing_ || step != closing_ || !(closing_->LastChanged() == "showArrows")) return;
  bool const on = closing_->Toggle("showArrows");
  if (on == showArrows) return;
  showArrows = on;
  display_.ShowArrows(on);
  Redraw();
}

void qreK_MeshOrientQueryProc::OnStepDone(modC_Step* step) {
  switch (step->StepId()) {
    case IGNORE_STEP: {
      bool const yes = static_cast<modC_WarningStep*>(step)->Confirmed();
      PopStep();
      if (yes) return ShowOrientation();
      meshes_.clear();
      ids_.clear();
      return EndMode();
    }
    case FLIPS_STEP:
      PopStep();
      return ShowClosingStep();
    default:
      return EndMode();
  }
}
