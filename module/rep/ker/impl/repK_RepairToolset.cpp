#include "repK_RepairToolset.h"

#include <string>

#include "mmgK_ModeFactory.h"
#include "omi_Singleton.h"
#include "repK_EdgeProcedures.h"
#include "repK_RepairFragment.h"
#include "repK_RepairProcedure.h"

omu_InterfaceObj::methodTable const repK_PytModule::methods[] = {{nullptr, nullptr}};

repK_PytModule::repK_PytModule() : pyo_Module("repair", methods, ImportAll) {}

repK_ModeFactory::repK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("rep", this); }

repK_ModeFactory::~repK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

modC_Procedure* repK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  // The whole-part repairs by kind.
  static char const* const repairs[] = {"repK_StitchProcedure", "repK_FaceNormalsProcedure",
                                        "repK_ConvertToPreciseProcedure", "repK_ConvertToAnalyticalProcedure"};
  static int const kinds[] = {repK_RepairProcedure::STITCH, repK_RepairProcedure::FACE_NORMALS,
                              repK_RepairProcedure::CONVERT_TO_PRECISE, repK_RepairProcedure::CONVERT_TO_ANALYTICAL};
  std::string const name = modeName.Std();
  if (name == "repK_RemoveEntitiesProc") return new repK_RemoveRedundantEntsProc;
  if (name == "repK_InvalidEdgesProcedure") return new repK_InvalidEdgesProcedure;
  if (name == "repK_SmallEdgesProc") return new repK_RemoveSmallEdgesProcedure;
  if (name == "repK_SmallFacesProc") return new repK_RemoveSmallFacesProcedure;
  if (name == "repK_MergeEdgesProc") return new repK_MergeEdgesProcedure;
  if (name == "repK_RemoveWireEdgesProc") return new repK_RemoveWireEdgesProc(false);
  for (int i = 0; i < 4; ++i)
    if (name == repairs[i]) return new repK_RepairProcedure(kinds[i]);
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
