#include "sptK_PartitionToolset.h"

#include "mmgK_ModeFactory.h"
#include "sptK_PartitionFragment.h"
#include "sptK_PartitionProcs.h"
#include "sptK_PytModule.h"

sptK_ModeFactory::sptK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("spt", this); }

sptK_ModeFactory::~sptK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

namespace {
mmgK_ModeRow const makers[] = {
    {"sptK_CellSketchProc", &mmgK_Make<sptK_CellSketchProc>},
    {"sptK_CellPatchProc", &mmgK_Make<sptK_CellPatchProc>},
    {"sptK_CellSweepProc", &mmgK_Make<sptK_CellSweepProc>},
    {"sptK_CellExtendProc", &mmgK_Make<sptK_CellExtendProc>},
    {"sptK_CellDatumPlaneProc", &mmgK_Make<sptK_CellDatumPlaneProc>},
    {"sptK_CellPlaneProc", &mmgK_Make<sptK_CellPlaneProc>},
    {"sptK_FaceAutoProc", &mmgK_Make<sptK_FaceAutoProc>},
    {"sptK_FaceSketchProc", &mmgK_Make<sptK_FaceSketchProc>},
    {"sptK_FaceIntersectProc", &mmgK_Make<sptK_FaceIntersectProc>},
    {"sptK_FaceExtendProc", &mmgK_Make<sptK_FaceExtendProc>},
    {"sptK_FaceCurveProc", &mmgK_Make<sptK_FaceCurveProc>},
    {"sptK_FaceDatumPlaneProc", &mmgK_Make<sptK_FaceDatumPlaneProc>},
    {"sptK_FaceStraightProc", &mmgK_Make<sptK_FaceStraightProc>},
    {"sptK_EdgeDatumPlaneProc", &mmgK_Make<sptK_EdgeDatumPlaneProc>},
    {"sptK_EdgePointProc", &mmgK_Make<sptK_EdgePointProc>},
    {"sptK_EdgeParamByLocationProc", &mmgK_Make<sptK_EdgeParamByLocationProc>},
    {"sptK_EdgeParameterProc", &mmgK_Make<sptK_EdgeParameterProc>},
};
}  // namespace

std::unique_ptr<modC_Procedure> sptK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(makers, modeName);
}

sptK_PartitionToolset::sptK_PartitionToolset()
    : module_(new sptK_PytModule),
      fragment_(new sptK_PartitionFragment),
      factory_(new sptK_ModeFactory),
      meshService_(new brp_MeshQueryDelete) {
  omi_Singleton<sptK_PartitionToolset>::SetInstance(this);
}

sptK_PartitionToolset::~sptK_PartitionToolset() {
  if (omi_Singleton<sptK_PartitionToolset>::Peek() == this) omi_Singleton<sptK_PartitionToolset>::SetInstance(nullptr);
}

void sptK_PartitionToolset::RegisterMeshQueryDelete(std::unique_ptr<brp_MeshQueryDelete> service) {
  if (service) meshService_ = std::move(service);
}
