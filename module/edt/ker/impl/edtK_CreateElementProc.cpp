#include "edtK_CreateElementProc.h"

#include <string>

#include "atr_Translate.h"
#include "bme_NodeData.h"
#include "edtK_LabelMap.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_ElementEdges.h"
#include "gme_Mesh.h"
#include "gme_MeshEditor.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "shp_Topology.h"

namespace {
enum { kPick = 332, kConfirm = 388, kProblem = 389, kBackUp = 390, kEnd = 391 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd};

char const* const shapeNames[12] = {"Line2", "Line3", "Tri3",  "Tri6",    "Quad4", "Quad8",
                                    "Tet4",  "Tet10", "Wedge6", "Wedge15", "Hex8",  "Hex20"};

// Shared by every create-element procedure for the session.
int currentShape = 4;
bool setupApplied = false;
int savedRenderMode = 2;
g3d_Color savedDraftColor{0.f, 0.f, 0.f, 1.f};

atr_String Label(edtK_LabelEnm key) { return edtK_LabelMap::LabelString(key); }

// The viewport drawn for picking nodes (render mode 2, the mesh in the
// pick colour, back faces told apart) while on; as before when off.
void ApplyDisplaySetup(bool on, gdy_GeomEditor* meshEditor) {
  if (setupApplied == on) return;
  setupApplied = on;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  if (on) {
    savedRenderMode = options.RenderStyle();
    options.SetRenderStyle(2);
  } else {
    options.SetRenderStyle(savedRenderMode);
  }
  if (meshEditor) options.SetDistinguishBackFace(on);
  scene->SetDisplayOptions(options);
  if (!meshEditor) return;
  if (on) {
    savedDraftColor = meshEditor->DraftColor(0);
    meshEditor->SetDraftColor(0, g3d_Color{0.96f, 0.64f, 0.38f, 1.f});
  } else {
    meshEditor->SetDraftColor(0, savedDraftColor);
  }
}
}  // namespace

int edtK_CreateElementProc::CurrentShape() { return currentShape; }
void edtK_CreateElementProc::ResetCurrentShape() { currentShape = 4; }

cow_String edtK_CreateElementProc::TipForm(int shape) {
  return cow_String(("edtG_CreateElemTipForm" + std::to_string(shape + 1)).c_str());
}

edtK_CreateElementProc::edtK_CreateElementProc() {
  instance_ = ftr_OWNER_ID;
  ApplyDisplaySetup(true, GetMeshEditor());
}

edtK_CreateElementProc::~edtK_CreateElementProc() {
  gdy_GeomEditor* editor = GetMeshEditor();
  if (number_ > 1) {
    if (editor) editor->ClearAllHighlights();
    if (gdy_Editor* gdy = GetGdyEditor()) gdy->GetTransientEditor()->ClearLines();
  }
  if (editor) editor->SetEditorOptions(nullptr);
  if (number_ > 0) SetNodeDisplay(false);
  ApplyDisplaySetup(false, editor);
  RefreshScene();
}

void edtK_CreateElementProc::SetTipForm() {
  setPromptOption(1, TipForm(currentShape), atr_Translate("Tip..."), cow_String("Tip"));
}

void edtK_CreateElementProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, false)) return;
  SetTipForm();
  SetNodeDisplay(true);
  number_ = 1;
  Reset();
  PickNode(1);
  RefreshScene();
}

shp_Topology const* edtK_CreateElementProc::DefaultShape() {
  ftr_FeatureList const* list = RefreshCurrentObject();
  if (!list) return nullptr;
  cow_String const type = gme_MeshEditor::GetDefaultElementType(currentShape, list->GetTheory(instance_));
  return type.IsEmpty() ? nullptr : shp_Topology::Find(type.Text());
}

atr_String edtK_CreateElementProc::NodePrompt(int k) {
  char const* position = nullptr;
  if (k == 1) {
    position = currentShape <= 1 ? "end" : "corner";
  } else if (shp_Topology const* shape = DefaultShape()) {
    int const local = k - 1;
    if (shape->Dimension() < 2) {
      bool const mid = shape->NumEdgeNodes() >= 3 && shape->NumEdges() > 0 && shape->EdgeNodes(0)[2] == local;
      position = mid ? "midedge" : "end";
    } else {
      int edges = 0;
      for (int e = 0; e < shape->NumEdges(); ++e) {
        unsigned char const* nodes = shape->EdgeNodes(e);
        for (int i = 0; i < shape->NumEdgeNodes(); ++i) edges += nodes[i] == local;
      }
      position = edges >= 2 ? "corner" : edges == 1 ? "midedge" : "end";
    }
  } else {
    position = "end";
  }
  std::string text = Label(edtK_PickNodePromptMsg).Std();
  text.replace(text.find("%NUM"), 4, std::to_string(k));
  text.replace(text.find("%POS"), 4, position);
  return atr_String(text.c_str());
}

void edtK_CreateElementProc::PickNode(int k) {
  auto pick = std::make_unique<psl_BasicPickStep>(this, GetGdyEditor(), kPick + k, true);
  pick->SetPickOne(true);
  pick->SetPickNodes(true);
  if (k == 1) {
    cow_List<cow_String> entries;
    for (char const* name : shapeNames)
      entries.Append(cow_String(edtK_LabelMap::LabelString((std::string("edtK_ElemType_") + name).c_str()).Std().c_str()));
    pick->OptionsStep().AddComboBox(ComboName(), atr_Translate("Element Shape"), entries, currentShape);
  }
  pick->setPrompt(NodePrompt(k));
  picks_[std::size_t(k)] = pick.get();
  ExecuteStep(std::move(pick), true, true);
}

void edtK_CreateElementProc::Reset() {
  for (int k = 0; k <= number_ && k <= kMaxNodes; ++k) picks_[std::size_t(k)] = nullptr;
  labels_.fill(0);
  ClearStepStk();
}

bool edtK_CreateElementProc::NodeIndices(int count, std::array<int, kMaxNodes>& indices) {
  ftr_FeatureList const* list = RefreshCurrentObject();
  gme_Mesh const* mesh = list ? ftr_ConstGetGmeMesh(*list, instance_) : nullptr;
  if (!mesh) return false;
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  for (int i = 0; i < count; ++i) {
    indices[std::size_t(i)] = nodes.FindLabel(labels_[std::size_t(i)]);
    if (indices[std::size_t(i)] < 0) return false;
  }
  return true;
}

void edtK_CreateElementProc::Preview(int count) {
  gdy_Editor* gdy = GetGdyEditor();
  if (!gdy) return;
  gdy_TransientEditor* lines = gdy->GetTransientEditor();
  lines->ClearLines();
  shp_Topology const* shape = count >= 2 ? DefaultShape() : nullptr;
  std::array<int, kMaxNodes> indices{};
  if (!shape || !NodeIndices(count, indices)) return;
  ftr_FeatureList const* list = FeatureList();
  bme_NodeData const& nodes = ftr_ConstGetGmeMesh(*list, instance_)->ConstGetNodeData();
  auto point = [&](int local) {
    double const* p = nodes.Coords(indices[std::size_t(local)]);
    return g3d_Point{float(p[0]), float(p[1]), float(p[2])};
  };
  auto segment = [&](int a, int b) { lines->AddLine(point(a), point(b)); };
  std::array<bool, shp_Topology::MaxEdges> seen{};
  for (int f = 0; f < shape->NumFaces(); ++f) {
    for (int e = 0; e < shape->NumFaceEdges(f) && e < shp_Topology::MaxFaceEdges; ++e) {
      int const edge = shape->FaceEdgeToElementEdge(f, e);
      if (edge < 0 || edge >= shp_Topology::MaxEdges || seen[std::size_t(edge)]) continue;
      seen[std::size_t(edge)] = true;
      unsigned char const* local = shape->EdgeNodes(edge);
      bool const first = local[0] < count, second = local[1] < count;
      if (shape->NumEdgeNodes() >= 3 && local[2] < count) {
        if (first) segment(local[0], local[2]);
        if (second) segment(local[2], local[1]);
      } else if (first && second) {
        segment(local[0], local[1]);
      }
    }
  }
}

void edtK_CreateElementProc::Restart() {
  number_ = 1;
  Reset();
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
  if (gdy_Editor* gdy = GetGdyEditor()) gdy->GetTransientEditor()->ClearLines();
  RefreshScene();
  PickNode(1);
}

void edtK_CreateElementProc::ValueChangedHook(modC_Step* step) {
  psl_BasicPickStep* first = picks_[1];
  if (!first || step != first || !first->HasOptions()) return;
  int const choice = first->OptionsStep().ComboItem(ComboName());
  if (choice == currentShape) return;
  currentShape = choice;
  first->setPrompt(NodePrompt(1));
  UnsetPromptOption(1);
  SetTipForm();
}

void edtK_CreateElementProc::StepDoneHook(modC_Step* step) {
  int const id = step->StepId();
  if (id > kPick && id <= kPick + kMaxNodes) {
    auto* pick = static_cast<psl_BasicPickStep*>(step);
    int const k = id - kPick;
    gdy_CompositeHitCTX ctx;
    int node = -1;
    if (!pick->GetHit(ctx, node) || ctx.kind != gdy_NODE_HIT) {
      ShowError(Label(edtK_SelectedNodeErrorMsg), kEnd);
      return;
    }
    if (k > 1 && ctx.instanceId != instance_) {
      ShowError(Label(edtK_NodesNotSameMeshMsg), kEnd);
      return;
    }
    ftr_FeatureList const* list = RefreshCurrentObject();
    gme_Mesh const* mesh = list ? ftr_ConstGetGmeMesh(*list, ctx.instanceId) : nullptr;
    if (!mesh || node < 0 || node >= mesh->ConstGetNodeData().NumNodes()) {
      ShowError(Label(edtK_SelectedNodeErrorMsg), kEnd);
      return;
    }
    labels_[std::size_t(k - 1)] = mesh->ConstGetNodeData().Label(node);
    instance_ = ctx.instanceId;
    shp_Topology const* shape = DefaultShape();
    if (!shape) {
      ShowError(Label(edtK_NoMatchingElemTypeMsg), kBackUp);
      return;
    }
    if (k > 1) Preview(k);
    number_ = k + 1;
    if (number_ > shape->NumNodes()) {
      std::array<int, kMaxNodes> indices{};
      bool const inverted =
          NodeIndices(shape->NumNodes(), indices) && gme_ElementIsInverted(*shape, mesh->ConstGetNodeData(), indices.data());
      if (inverted) {
        auto warning = std::make_unique<modC_WarningStep>(this, kProblem, Label(edtK_ProblematicElementQueryMsg));
        warning->setPrompt(atr_String(""));
        ExecuteStep(std::move(warning), true, true);
      } else {
        auto confirm = std::make_unique<modC_YesNoStep>(this, "confirmStep", kConfirm, 1, false);
        confirm->setPrompt(atr_Translate("Click OK to confirm your input"));
        confirm->appendButtonLabel(atr_Translate("OK"), "OK");
        ExecuteStep(std::move(confirm), true, true);
      }
    } else {
      PickNode(number_);
    }
    RefreshScene();
    return;
  }
  switch (id) {
    case kProblem:
      if (static_cast<modC_WarningStep*>(step)->Confirmed())
        if (shp_Topology const* shape = DefaultShape())
          CommandObj().ElementCmd(currentShape, labels_.data(), shape->NumNodes(), instance_);
      Restart();
      return;
    case kConfirm:
      if (shp_Topology const* shape = DefaultShape())
        CommandObj().ElementCmd(currentShape, labels_.data(), shape->NumNodes(), instance_);
      Restart();
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}

void edtK_CreateElementProc::BackupHook(modC_Step* step) {
  int const id = step->StepId();
  if (number_ >= 1 && number_ <= kMaxNodes && step == picks_[std::size_t(number_)]) {
    picks_[std::size_t(number_)] = nullptr;
    --number_;
  } else if (id == kConfirm || id == kProblem) {
    --number_;
  } else {
    modC_Procedure::BackupHook(step);
    return;
  }
  if (number_ > 1) {
    Preview(number_ - 1);
    RefreshScene();
  }
  modC_Procedure::BackupHook(step);
}
