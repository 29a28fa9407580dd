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
using Made = std::unique_ptr<modC_Procedure>;
// The modes in the table's order. The verify and flip modes are the mesh
// tools' procedures; the flip takes orphan meshes only here.
mmgK_ModeRow const modes[] = {
    {"edtK_CreateNode", mmgK_Make<edtK_CreateNodeProc>},
    {"edtK_EditNode", mmgK_Make<edtK_EditNodeProc>},
    {"edtK_ProjectNode", mmgK_Make<edtK_ProjectNodeProc>},
    {"edtK_DeleteNode", mmgK_Make<edtK_DeleteNodeProc>},
    {"edtK_AdjustMidSideNode", mmgK_Make<edtK_AdjustMidSideNodeProc>},
    {"edtK_CreateElement", mmgK_Make<edtK_CreateElementProc>},
    {"edtK_DeleteElement", mmgK_Make<edtK_DeleteElementProc>},
    {"edtK_CollapseEdge", mmgK_Make<edtK_CollapseEdgeProc>},
    {"edtK_SplitQuad", mmgK_Make<edtK_SplitQuadProc>},
    {"edtK_MergeTris", mmgK_Make<edtK_MergeTrisProc>},
    {"edtK_SwapDiagonal", mmgK_Make<edtK_SwapDiagonalProc>},
    {"edtK_SplitEdge", mmgK_Make<edtK_SplitEdgeProc>},
    {"edtK_OrientMesh", mmgK_Make<edtK_OrientMeshProc>},
    {"edtK_MergeNodes", mmgK_Make<edtK_MergeNodesProc>},
    {"edtK_FlipNormal", []() -> Made { return std::make_unique<mgt_FlipNormalProc>(false); }},
    {"edtK_Verify", mmgK_Make<mgt_VerifyProc>},
    {"edtK_OffsetShellMesh", []() -> Made { return std::make_unique<edtK_OffsetMeshProc>(false); }},
    {"edtK_OffsetSolidMesh", []() -> Made { return std::make_unique<edtK_OffsetMeshProc>(true); }},
};
constexpr int numModes = int(sizeof modes / sizeof modes[0]);
}  // namespace

edtK_ModeFactory::edtK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("edt", this); }

edtK_ModeFactory::~edtK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

int edtK_ModeFactory::NumModeNames() { return numModes; }
char const* edtK_ModeFactory::ModeName(int i) { return i >= 0 && i < numModes ? modes[i].mode : nullptr; }

std::unique_ptr<modC_Procedure> edtK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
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

void edtK_MeshEditToolset::RegisterNativeMeshQueryTool(std::unique_ptr<brp_MeshQueryDelete> tool) {
  if (tool) queryTool_ = std::move(tool);
}
