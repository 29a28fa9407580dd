#include "repK_RepairToolset.h"

#include <string>

#include "mmgK_ModeFactory.h"
#include "omi_Singleton.h"
#include "repK_CellProcedures.h"
#include "repK_EdgeProcedures.h"
#include "repK_RepairFragment.h"
#include "repK_RepairProcedure.h"
#include "repK_ReplaceFacesProcedure.h"
#include "repK_SliverProcedure.h"

omu_InterfaceObj::methodTable const repK_PytModule::methods[] = {{nullptr, nullptr}};

repK_PytModule::repK_PytModule() : pyo_Module("repair", methods, ImportAll) {}

repK_ModeFactory::repK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("rep", this); }

repK_ModeFactory::~repK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

namespace {
// The mode names in the order they are compared, each with its maker.
using Made = std::unique_ptr<modC_Procedure>;
mmgK_ModeRow const modes[] = {
    {"repK_RemoveEntitiesProc", []() -> Made { return std::make_unique<repK_RemoveRedundantEntsProc>(); }},
    {"repK_RemoveCellsProc", []() -> Made { return std::make_unique<repK_RemoveCellsProcedure>(); }},
    {"repK_ShellingProc", []() -> Made { return std::make_unique<repK_ShellingProcedure>(); }},
    {"repK_AddFacesProc", []() -> Made { return std::make_unique<repK_AddFacesProcedure>(); }},
    {"repK_AddCellsProc", []() -> Made { return std::make_unique<repK_AddCellsProcedure>(); }},
    {"repK_StitchProcedure",
     []() -> Made { return std::make_unique<repK_RepairProcedure>(repK_RepairProcedure::STITCH); }},
    {"repK_FaceNormalsProcedure",
     []() -> Made { return std::make_unique<repK_RepairProcedure>(repK_RepairProcedure::FACE_NORMALS); }},
    {"repK_InvalidEdgesProcedure", []() -> Made { return std::make_unique<repK_InvalidEdgesProcedure>(); }},
    {"repK_ConvertToPreciseProcedure",
     []() -> Made { return std::make_unique<repK_RepairProcedure>(repK_RepairProcedure::CONVERT_TO_PRECISE); }},
    {"repK_ConvertToAnalyticalProcedure",
     []() -> Made { return std::make_unique<repK_RepairProcedure>(repK_RepairProcedure::CONVERT_TO_ANALYTICAL); }},
    {"repK_RemoveSliverFacesProc", []() -> Made { return std::make_unique<repK_RemoveSliverFacesProcedure>(); }},
    {"repK_SmallEdgesProc", []() -> Made { return std::make_unique<repK_RemoveSmallEdgesProcedure>(); }},
    {"repK_SmallFacesProc", []() -> Made { return std::make_unique<repK_RemoveSmallFacesProcedure>(); }},
    {"repK_MergeEdgesProc", []() -> Made { return std::make_unique<repK_MergeEdgesProcedure>(); }},
    {"repK_ReplaceFacesProc", []() -> Made { return std::make_unique<repK_ReplaceFacesProcedure>(true); }},
    {"repK_AssemblyRemoveWireEdgesProc", []() -> Made { return std::make_unique<repK_RemoveWireEdgesProc>(true); }},
    {"repK_RemoveWireEdgesProc", []() -> Made { return std::make_unique<repK_RemoveWireEdgesProc>(false); }},
    {"repK_RemoveAttachmentsProc", []() -> Made { return std::make_unique<repK_RemoveAttachmentsProc>(); }},
};
}  // namespace

std::unique_ptr<modC_Procedure> repK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
}

repK_RepairToolset::repK_RepairToolset() {
  omi_Singleton<repK_RepairToolset>::SetInstance(this);
  fragment_ = std::make_unique<repK_RepairFragment>();
  module_ = std::make_unique<repK_PytModule>();
  factory_ = std::make_unique<repK_ModeFactory>();
  hook_ = std::make_unique<brp_MeshQueryDelete>();
}

repK_RepairToolset::~repK_RepairToolset() {
  module_.reset();
  fragment_.reset();
  factory_.reset();
  hook_.reset();
  if (omi_Singleton<repK_RepairToolset>::Peek() == this) omi_Singleton<repK_RepairToolset>::SetInstance(nullptr);
}

repK_RepairToolset* repK_RepairToolset::Instance() {
  if (!omi_Singleton<repK_RepairToolset>::Exists()) new repK_RepairToolset;
  return omi_Singleton<repK_RepairToolset>::Peek();
}

void repK_RepairToolset::RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> hook) { hook_ = std::move(hook); }
