#include "edtK_MeshEditToolset.h"

#include "edtK_Enums.h"
#include "edtK_NativeMeshQuery.h"
#include "mmgK_ModeFactory.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "edtK_AdjustMidSideNodeProc.h"
#include "edtK_CollapseEdgeProc.h"
#include "edtK_CreateNodeProc.h"
#include "edtK_CreateElementProc.h"
#include "edtK_DeleteElementProc.h"
#include "edtK_DeleteNodeProc.h"
#include "edtK_EditNodeProc.h"
#include "edtK_OrientMeshProc.h"
#include "edtK_MergeNodesProc.h"
#include "edtK_MergeTrisProc.h"
#include "edtK_SplitEdgeProc.h"
#include "edtK_SplitQuadProc.h"
#include "edtK_SwapDiagonalProc.h"
#include "edtK_OffsetMeshProc.h"
#include "edtK_ProjectNodeProc.h"
#include "ftr_CommandTable.h"
#include "mgt_FlipProc.h"
#include "mgt_VerifyProc.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"

omu_InterfaceObj::methodTable const edtK_PytModule::methods[] = {{nullptr, nullptr}};

edtK_PytModule::edtK_PytModule() : pyo_Module("meshEdit", methods, ImportAll) { DefineConstants(); }

void edtK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<gme_ElementTypeValues, 1>());
  DefineConstant(omu_PrimEnum<edtK_CollapseMethodEnm, 1>());
  DefineConstant(omu_PrimEnum<gme_OffsetOrient, 1>());
  DefineConstant(omu_PrimEnum<gme_OffsetType, 1>());
}

namespace {
// The mode names in table order.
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

std::unique_ptr<modC_Procedure> edtK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  std::unique_ptr<modC_Procedure> made;
  if (modeName.Compare("edtK_CreateNode") == 0) made = std::make_unique<edtK_CreateNodeProc>();
  else if (modeName.Compare("edtK_AdjustMidSideNode") == 0) made = std::make_unique<edtK_AdjustMidSideNodeProc>();
  else if (modeName.Compare("edtK_ProjectNode") == 0) made = std::make_unique<edtK_ProjectNodeProc>();
  else if (modeName.Compare("edtK_EditNode") == 0) made = std::make_unique<edtK_EditNodeProc>();
  else if (modeName.Compare("edtK_CreateElement") == 0) made = std::make_unique<edtK_CreateElementProc>();
  else if (modeName.Compare("edtK_DeleteElement") == 0) made = std::make_unique<edtK_DeleteElementProc>();
  else if (modeName.Compare("edtK_DeleteNode") == 0) made = std::make_unique<edtK_DeleteNodeProc>();
  else if (modeName.Compare("edtK_SwapDiagonal") == 0) made = std::make_unique<edtK_SwapDiagonalProc>();
  else if (modeName.Compare("edtK_MergeTris") == 0) made = std::make_unique<edtK_MergeTrisProc>();
  else if (modeName.Compare("edtK_SplitQuad") == 0) made = std::make_unique<edtK_SplitQuadProc>();
  else if (modeName.Compare("edtK_CollapseEdge") == 0) made = std::make_unique<edtK_CollapseEdgeProc>();
  else if (modeName.Compare("edtK_SplitEdge") == 0) made = std::make_unique<edtK_SplitEdgeProc>();
  else if (modeName.Compare("edtK_MergeNodes") == 0) made = std::make_unique<edtK_MergeNodesProc>();
  else if (modeName.Compare("edtK_OrientMesh") == 0) made = std::make_unique<edtK_OrientMeshProc>();
  else if (modeName.Compare("edtK_OffsetShellMesh") == 0) made = std::make_unique<edtK_OffsetMeshProc>(false);
  else if (modeName.Compare("edtK_OffsetSolidMesh") == 0) made = std::make_unique<edtK_OffsetMeshProc>(true);
  // The verify and flip modes are the mesh tools' procedures; the flip
  // takes orphan meshes only here.
  else if (modeName.Compare("edtK_Verify") == 0) made = std::make_unique<mgt_VerifyProc>();
  else if (modeName.Compare("edtK_FlipNormal") == 0) made = std::make_unique<mgt_FlipNormalProc>(false);
  if (made) made->SetModeName(modeName);
  return made;
}

namespace {
// The assembly's answers about a part's instances: the root assembly's
// feature list of the model, and the ids of the instances of the part.
class edtK_InstanceAttachmentsCommand : public ftr_FeatureCommand {
public:
  ftr_FeatureList const* FeatureList(cow_String const& model) const override {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
    return m ? &m->ConstGetRootAssembly().ConstGetFeatureList() : nullptr;
  }
  cow_List<int> Ids(cow_String const& model, cow_String const& part) const override {
    cow_List<int> ids;
    ftr_FeatureList const* list = FeatureList(model);
    if (!list) return ids;
    for (int id : list->Ids())
      if (auto const* f = dynamic_cast<ftr_PartInstanceBase const*>(list->ConstGet(id)))
        if (f->GetPartName().Compare(part) == 0) ids.Append(id);
    return ids;
  }
};
}  // namespace

edtK_MeshEditToolset::edtK_MeshEditToolset()
    : factory_(new edtK_ModeFactory), module_(new edtK_PytModule), queryTool_(new edtK_NativeMeshQueryTool) {
  omi_Singleton<edtK_MeshEditToolset>::SetInstance(this);
  if (!ftr_CommandTable::Instance().GetCommand("mgnK_Command"))
    ftr_CommandTable::Instance().Register("mgnK_Command", std::make_unique<edtK_InstanceAttachmentsCommand>());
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
