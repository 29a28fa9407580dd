#include "edtK_MeshEditToolset.h"

#include "edtK_Enums.h"
#include "edtK_NativeMeshQuery.h"
#include "mgt_FlipProc.h"
#include "mgt_VerifyProc.h"
#include "mmgK_ModeFactory.h"

omu_InterfaceObj::methodTable const edtK_PytModule::methods[] = {{nullptr, nullptr}};

edtK_PytModule::edtK_PytModule() : pyo_Module("meshEdit", methods, ImportAll) { DefineConstants(); }

void edtK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<gme_ElementTypeValues, 1>());
  DefineConstant(omu_PrimEnum<edtK_CollapseMethodEnm, 1>());
  DefineConstant(omu_PrimEnum<gme_OffsetOrient, 1>());
  DefineConstant(omu_PrimEnum<gme_OffsetType, 1>());
}

namespace {
// Each mode's procedure lands with its edit; until then the name makes
// nothing (the verify and flip procedures are the mesh tools').
char const* const modeNames[] = {"edtK_CreateNode",      "edtK_EditNode",        "edtK_ProjectNode",
                                 "edtK_DeleteNode",      "edtK_AdjustMidSideNode", "edtK_CreateElement",
                                 "edtK_DeleteElement",   "edtK_CollapseEdge",    "edtK_SplitQuad",
                                 "edtK_MergeTris",       "edtK_SwapDiagonal",    "edtK_SplitEdge",
                                 "edtK_OrientMesh",      "edtK_MergeNodes",      "edtK_FlipNormal",
                                 "edtK_Verify",          "edtK_OffsetShellMesh", "edtK_OffsetSolidMesh"};
constexpr int numModes = int(sizeof modeNames / sizeof modeNames[0]);
}  // namespace

edtK_ModeFactory::edtK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("edt", this); }

edtK_ModeFactory::~edtK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

int edtK_ModeFactory::NumModeNames() { return numModes; }
char const* edtK_ModeFactory::ModeName(int i) { return i >= 0 && i < numModes ? modeNames[i] : nullptr; }

modC_Procedure* edtK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  if (modeName.Compare("edtK_Verify") == 0) return new mgt_VerifyProc;
  // Geometric parts not allowed: the mesh-edit mode flips orphan meshes.
  if (modeName.Compare("edtK_FlipNormal") == 0) return new mgt_FlipNormalProc(false);
  for (int i = 0; i < numModes; ++i)
    if (modeName.Compare(modeNames[i]) == 0) return nullptr;
  return nullptr;
}

edtK_MeshEditToolset::edtK_MeshEditToolset()
    : factory_(new edtK_ModeFactory), module_(new edtK_PytModule), queryTool_(new edtK_NativeMeshQueryTool) {
  omi_Singleton<edtK_MeshEditToolset>::SetInstance(this);
}

edtK_MeshEditToolset::~edtK_MeshEditToolset() {
  if (omi_Singleton<edtK_MeshEditToolset>::Peek() == this) omi_Singleton<edtK_MeshEditToolset>::SetInstance(nullptr);
}

edtK_MeshEditToolset* edtK_MeshEditToolset::Instance() {
  if (!omi_Singleton<edtK_MeshEditToolset>::Exists()) new edtK_MeshEditToolset;
  return omi_Singleton<edtK_MeshEditToolset>::Peek();
}

void edtK_MeshEditToolset::RegisterNativeMeshQueryTool(brp_MeshQueryDelete* tool) {
  if (tool) queryTool_.reset(tool);
}
