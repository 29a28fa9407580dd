#include "edtK_OrientMeshProc.h"

#include <memory>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gme_MeshStackingTool.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "rgnK_SelectRegionStep.h"

namespace {
bool showArrows = true;

atr_String Label(edtK_LabelEnm key) { return edtK_LabelMap::LabelString(key); }

// Whether no other selected element shares the reference: a face on the
// solids' face keys, a quadrilateral's edge by its two corners.
bool OnSelectionBoundary(gme_Mesh const& mesh, gdy_CompositeHit const& selection, ElementFaceEdge reference) {
  int const e = int(reference.Element());
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (e < 0 || e >= data.NumElements()) return false;
  shp_Topology const& t = data.Topology(e);
  if (t.Dimension() == 3) {
    int n = 0, nf = 0;
    return !mesh.GetFaceKeys().Neighbour(e, int(reference.Face()), n, nf) || !selection.Contains(n);
  }
  int const* c = data.Connectivity(e);
  int const a = c[reference.Edge()], b = c[(reference.Edge() + 1) % 4];
  for (int other : selection.Numbers()) {
    if (other == e || other < 0 || other >= data.NumElements()) continue;
    int const* o = data.Connectivity(other);
    int const corners = data.Topology(other).NumCorners();
    bool hasA = false, hasB = false;
    for (int k = 0; k < corners; ++k) {
      hasA = hasA || o[k] == a;
      hasB = hasB || o[k] == b;
    }
    if (hasA && hasB) return false;
  }
  return true;
}
}  // namespace

bool edtK_OrientMeshProc::ShowsArrows() { return showArrows; }
void edtK_OrientMeshProc::SetShowsArrows(bool on) { showArrows = on; }

edtK_OrientMeshProc::edtK_OrientMeshProc() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) options_ = scene->GetDisplayOptions();
}

edtK_OrientMeshProc::~edtK_OrientMeshProc() {
  if (!display_.Shown()) return;
  display_.Restore();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->Redraw();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void edtK_OrientMeshProc::Redraw() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void edtK_OrientMeshProc::TakeMeshes() {
  meshes_.clear();
  ftr_FeatureList const* list = RefreshCurrentObject();
  for (int id : ids_) {
    if (!list) {
      meshes_.push_back(nullptr);
    } else if (IsAssembly()) {
      meshes_.push_back(ftr_ConstGetGmeMesh(*list, id));
    } else {
      meshes_.push_back(GetMeshOnlyPartMesh());
    }
  }
}

void edtK_OrientMeshProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(END_ERROR, false)) return;
  ftr_FeatureList const* list = FeatureList();
  ids_.clear();
  if (IsAssembly()) {
    cow_List<int> ids;
    CollectMeshedInstances(ids, true);
    for (int id : ids) ids_.push_back(id);
  } else if (list && list->GetTheory(int(ftr_OWNER_ID)).type == ftr_Theory::DEFORMABLE) {
    ids_.push_back(int(ftr_OWNER_ID));
  }
  if (ids_.empty()) return ShowError(Label(edtK_OrientDeformableOnlyMsg), END_ERROR, false);
  TakeMeshes();
  solidStack_ = false;
  for (bme_Mesh const* mesh : meshes_) {
    if (!mesh || solidStack_) continue;
    bme_ElementData const& data = mesh->ConstGetElementData();
    for (int c = 0; c < data.NumClasses() && !solidStack_; ++c) {
      int const code = data.Class(c).Topology().TopologyCode();
      solidStack_ = code >= 8 && code <= 11;
    }
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    sesC_DisplayOptions options = scene->GetDisplayOptions();
    options.SetRenderStyle(2);
    options.UpdateTimeStamp();
    scene->SetDisplayOptions(options);
  }
  display_.Show(*list, ids_, meshes_, options_.VectorSymbolSize(), showArrows);
  Redraw();
  Select();
}

void edtK_OrientMeshProc::Select() {
  RefreshCurrentObject();
  select_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, SELECT, 4, false, false, true);
  if (!display_.Arrows().empty())
    select_->OptionsStep().AddToggle("showArrows", atr_Translate("Show arrows"), showArrows);
  select_->SetUnhighlightOnConfirm(false);
  select_->AllowPickFacesByAngle(true);
  select_->SetStepNames("selectPickStep", "selectSetStep");
  select_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport..."),
                           "Select In Viewport");
  atr_String const prompt = atr_Translate(solidStack_ ? "Select the elements to orient (Brown=top, Purple=bottom)"
                                                      : "Select the elements to orient");
  select_->setPrompts(prompt, prompt);
  ExecuteStep(select_, true, true);
}

bool edtK_OrientMeshProc::CheckSelection() {
  if (selection_.NumCompositeHits() > 1) {
    ShowError(Label(edtK_SameInstanceSelectionMsg), END_ERROR, false);
    return false;
  }
  gdy_CompositeHit const* hit = FirstHit(&selection_, gdy_ELEMENT_HIT);
  if (!hit) return false;
  gme_Mesh const* mesh = nullptr;
  if (ftr_FeatureList const* list = RefreshCurrentObject())
    mesh = IsAssembly() ? ftr_ConstGetGmeMesh(*list, hit->InstanceId()) : GetMeshOnlyPartMesh();
  if (!mesh) return false;
  bool shells = false, solids = false;
  for (int e : hit->Numbers()) {
    int const code = edtK_MeshEditWork::GetElementShapeKind(*mesh, e);
    if (code == 5 || code == 6) {
      shells = true;
    } else if (code >= 8 && code <= 11) {
      solids = true;
    } else {
      ShowError(Label(edtK_OrientShapesMsg), END_ERROR, false);
      return false;
    }
    if (shells && solids) {
      ShowError(Label(edtK_OrientSameDimensionMsg), END_ERROR, false);
      return false;
    }
    if ((code == 6 || code == 9 || code == 11) && edtK_MeshEditWork::IsGasketElement(*mesh, e)) {
      ShowError(Label(edtK_OrientSecondOrderGasketMsg), END_ERROR, false);
      return false;
    }
  }
  referenceIsEdge_ = shells;
  return true;
}

void edtK_OrientMeshProc::PickReference() {
  reference_ = OwnedStep<psl_BasicPickStep>(this, GetGdyEditor(), REFERENCE, true);
  reference_->SetPickOne(true);
  reference_->SetHighlightLevel(2);
  reference_->AllowKind(referenceIsEdge_ ? gdy_ELEMEDGE_HIT : gdy_ELEMFACE_HIT);
  reference_->AllowPickFacesByAngle(false);
  reference_->setPrompt(atr_Translate(referenceIsEdge_ ? "Select a top edge as a reference orientation"
                                                       : "Select a top face as a reference orientation"));
  ExecuteStep(reference_, true, true);
}

void edtK_OrientMeshProc::ReferencePicked() {
  if (select_) select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  picked_ = *reference_->ConstPickHitSet();
  gdy_CompositeHit const* ref = FirstHit(&picked_, referenceIsEdge_ ? gdy_ELEMEDGE_HIT : gdy_ELEMFACE_HIT);
  gdy_CompositeHit const* elements = FirstHit(&selection_, gdy_ELEMENT_HIT);
  gme_Mesh const* mesh = nullptr;
  if (ref && elements && RefreshCurrentObject())
    mesh = IsAssembly() ? ftr_ConstGetGmeMesh(*FeatureList(), elements->InstanceId()) : GetMeshOnlyPartMesh();
  if (!mesh) return PickReference();
  int const n = ref->Numbers().front();
  // An element edge names element * 32 + face * 4 + edge, an element face
  // element * 8 + face.
  ElementFaceEdge word = referenceIsEdge_ ? ElementFaceEdge(unsigned(n / 32), unsigned(n / 4 % 8), unsigned(n % 4))
                                          : ElementFaceEdge(unsigned(n / 8), unsigned(n % 8), 0);
  encoded_ = word.Word();
  int const packed = int(word.Element()) * 32 + int(word.Face()) * 4 + int(word.Edge());
  std::vector<int> const list = elements->Numbers();
  gme_MeshStackingTool tool(const_cast<gme_Mesh&>(*mesh));
  if (!tool.RefEntityInDomain(list, packed) || !OnSelectionBoundary(*mesh, *elements, word))
    return ShowError(Label(edtK_OrientRefOnBoundaryMsg), REFERENCE_ERROR, false);
  if (!tool.ElemDomainIsConnected(list)) return ShowError(Label(edtK_OrientNotConnectedMsg), END_ERROR, false);
  // Wedges the orientation would reach through a quadrilateral face: tried
  // on a copy of the mesh.
  std::unique_ptr<gme_Mesh> trial(mesh->Copy());
  gme_MeshStackingTool trialTool(*trial);
  trialTool.OrientElements(list, packed);
  if (trialTool.WedgeSidesReached() > 0) return ShowError(Label(edtK_OrientWedgeFacesMsg), END_ERROR, false);
  AskConfirmation(CONFIRM, "OK to orient elements?");
}

void edtK_OrientMeshProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT: {
      if (!select_ || step != select_) return;
      gdy_CompositeHitSet const* picked = select_->ConstPickHitSet();
      if (!picked || picked->HitCount() == 0) return EndMode();
      selection_ = *picked;
      select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      RefreshScene();
      if (!CheckSelection()) {
        if (!dynamic_cast<modC_ErrorStep*>(CurrentStep())) {
          ClearStepStk();
          Select();
        }
        return;
      }
      PickReference();
      return;
    }
    case REFERENCE:
      if (reference_ && step == reference_) ReferencePicked();
      return;
    case REFERENCE_ERROR:
      if (reference_) reference_->Highlight(false);
      RefreshScene();
      PopStep();
      PopStep();
      PickReference();
      return;
    case CONFIRM: {
      auto* confirm = static_cast<modC_YesNoStep*>(step);
      if (select_) select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      if (reference_) reference_->Highlight(false);
      if (confirm->GetChoice() == 0 && select_) {
        gdy_CompositeHit const* ref = FirstHit(&picked_, referenceIsEdge_ ? gdy_ELEMEDGE_HIT : gdy_ELEMFACE_HIT);
        if (ref) CommandObj().OrientElementsCmd(select_->GetTempCommandString(), select_->GetCommandString(), *ref);
      }
      select_ = nullptr;
      reference_ = nullptr;
      ClearStepStk();
      // The meshes as the command left them.
      TakeMeshes();
      if (FeatureList()) display_.Update(*FeatureList(), meshes_, showArrows);
      Redraw();
      Select();
      return;
    }
    case BACK_UP: Backup(); return;
    case END_ERROR: EndMode(); return;
    default: return;
  }
}

void edtK_OrientMeshProc::ValueChangedHook(modC_Step* step) {
  if (!select_ || step != select_ || !(select_->OptionsStep().LastChanged() == "showArrows")) return;
  bool const on = select_->OptionsStep().Toggle("showArrows");
  if (on == showArrows) return;
  showArrows = on;
  display_.ShowArrows(on);
  Redraw();
}
