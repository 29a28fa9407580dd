#include "edtK_CreateNodeProc.h"

#include <array>

#include "atr_Translate.h"
#include "bme_NodeData.h"
#include "edtK_CsysKeyinPointStep.h"
#include "edtK_LabelMap.h"
#include "gme_Mesh.h"
#include "modC_Step.h"

namespace {
enum { kKeyIn = 888, kCsys = 889, kDuplicate = 890, kNoCsys = 891, kEnd = 892 };
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd};

// The last typed coordinates, shared by every create-node procedure.
std::array<double, 3> lastTyped = {0.0, 0.0, 0.0};
}  // namespace

edtK_CreateNodeProc::~edtK_CreateNodeProc() {
  SetNodeDisplay(false);
  RefreshScene();
}

void edtK_CreateNodeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, false)) return;
  SetNodeDisplay(true);
  KeyIn(0.0, 0.0, 0.0, true);
  RefreshScene();
}

void edtK_CreateNodeProc::KeyIn(double x, double y, double z, bool third) {
  keyin_ = OwnedStep<edtK_CsysKeyinPointStep>(this, x, y, z, 0, "CSYS Coordinates", kKeyIn, -1.0e15, 1.0e15, true, true,
                                              third, false);
  keyin_->setPrompt(atr_Translate("CSYS:"));
  ExecuteStep(keyin_, true, true);
}

bool edtK_CreateNodeProc::NodeExistsAt(double x, double y, double z) {
  gme_Mesh const* mesh = GetMeshOnlyPartMesh();
  if (!mesh) return false;
  // In single precision, as the display holds the nodes.
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  float const q[3] = {float(x), float(y), float(z)};
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    double const* p = nodes.Coords(n);
    float const dx = float(p[0]) - q[0], dy = float(p[1]) - q[1], dz = float(p[2]) - q[2];
    if (dx * dx + dy * dy + dz * dz < 1.0e-12f) return true;
  }
  return false;
}

void edtK_CreateNodeProc::Create() {
  CommandObj().NodeCmd(nullptr, lastTyped[0], lastTyped[1], lastTyped[2]);
  ClearStepStk();
}

void edtK_CreateNodeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kKeyIn: {
      auto* keyin = static_cast<edtK_CsysKeyinPointStep*>(step);
      lastTyped = keyin->Point();
      if (keyin->SelectRequested()) {
        // No road makes datum coordinate systems on a mesh-only part, so
        // there is never one to pick.
        ShowError(edtK_LabelMap::LabelString(edtK_NoCsysAvailableMsg), kNoCsys);
        return;
      }
      if (NodeExistsAt(lastTyped[0], lastTyped[1], lastTyped[2])) {
        auto warning = std::make_unique<modC_WarningStep>(this, kDuplicate,
                                                          edtK_LabelMap::LabelString(edtK_DuplicateNodeQueryMsg));
        ExecuteStep(std::move(warning), true, true);
        return;
      }
      Create();
      KeyIn(lastTyped[0], lastTyped[1], lastTyped[2], false);
      return;
    }
    case kDuplicate: {
      bool const create = static_cast<modC_WarningStep*>(step)->Confirmed();
      ClearStepStk();
      if (create) {
        Create();
        KeyIn(0.0, 0.0, 0.0, true);
      } else {
        KeyIn(lastTyped[0], lastTyped[1], lastTyped[2], false);
      }
      return;
    }
    case kNoCsys:
      ClearStepStk();
      KeyIn(0.0, 0.0, 0.0, true);
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}

void edtK_CreateNodeProc::CancelHook() { SetNodeDisplay(false); }
