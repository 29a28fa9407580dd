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
struct Mode {
  char const* name;
  modC_Procedure* (*make)();
};
Mode const modes[] = {
    {"repK_RemoveEntitiesProc", [] () -> modC_Procedure* { return new repK_RemoveRedundantEntsProc; }},
    {"repK_RemoveCellsProc", [] () -> modC_Procedure* { return new repK_RemoveCellsProcedure; }},
    {"repK_ShellingProc", [] () -> modC_Procedure* { return new repK_ShellingProcedure; }},
    {"repK_AddFacesProc", [] () -> modC_Procedure* { return new repK_AddFacesProcedure; }},
    {"repK_AddCellsProc", [] () -> modC_Procedure* { return new repK_AddCellsProcedure; }},
    {"repK_StitchProcedure", [] () -> modC_Procedure* { return new repK_RepairProcedure(repK_RepairProcedure::STITCH); }},
    {"repK_FaceNormalsProcedure",
     [] () -> modC_Procedure* { return new repK_RepairProcedure(repK_RepairProcedure::FACE_NORMALS); }},
    {"repK_InvalidEdgesProcedure", [] () -> modC_Procedure* { return new repK_InvalidEdgesProcedure; }},
    {"repK_ConvertToPreciseProcedure",
     [] () -> modC_Procedure* { return new repK_RepairProcedure(repK_RepairProcedure::CONVERT_TO_PRECISE); }},
    {"repK_ConvertToAnalyticalProcedure",
     [] () -> modC_Procedure* { return new repK_RepairProcedure(repK_RepairProcedure::CONVERT_TO_ANALYTICAL); }},
    {"repK_RemoveSliverFacesProc", [] () -> modC_Procedure* { return new repK_RemoveSliverFacesProcedure; }},
    {"repK_SmallEdgesProc", [] () -> modC_Procedure* { return new repK_RemoveSmallEdgesProcedure; }},
    {"repK_SmallFacesProc", [] () -> modC_Procedure* { return new repK_RemoveSmallFacesProcedure; }},
    {"repK_MergeEdgesProc", [] () -> modC_Procedure* { return new repK_MergeEdgesProcedure; }},
    {"repK_ReplaceFacesProc", [] () -> modC_Procedure* { return new repK_ReplaceFacesProcedure(true); }},
    {"repK_AssemblyRemoveWireEdgesProc", [] () -> modC_Procedure* { return new repK_RemoveWireEdgesProc(true); }},
    {"repK_RemoveWireEdgesProc", [] () -> modC_Procedure* { return new repK_RemoveWireEdgesProc(false); }},
    {"repK_RemoveAttachmentsProc", [] () -> modC_Procedure* { return new repK_RemoveAttachmentsProc; }},
};
}  // namespace

modC_Procedure* repK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  std::string const name = modeName.Std();
  for (Mode const& mode : modes)
    if (name == mode.name) return mode.make();
  return nullptr;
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

void repK_RepairToolset::RegisterMeshQueryDelete(brp_MeshQueryDelete* hook) { hook_.reset(hook); }
