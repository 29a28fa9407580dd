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
template <class P>
modC_Procedure* Make() {
  return new P;
}
struct Maker {
  char const* name;
  modC_Procedure* (*make)();
};
Maker const makers[] = {
    {"sptK_CellSketchProc", &Make<sptK_CellSketchProc>},
    {"sptK_CellPatchProc", &Make<sptK_CellPatchProc>},
    {"sptK_CellSweepProc", &Make<sptK_CellSweepProc>},
    {"sptK_CellExtendProc", &Make<sptK_CellExtendProc>},
    {"sptK_CellDatumPlaneProc", &Make<sptK_CellDatumPlaneProc>},
    {"sptK_CellPlaneProc", &Make<sptK_CellPlaneProc>},
    {"sptK_FaceAutoProc", &Make<sptK_FaceAutoProc>},
    {"sptK_FaceSketchProc", &Make<sptK_FaceSketchProc>},
    {"sptK_FaceIntersectProc", &Make<sptK_FaceIntersectProc>},
    {"sptK_FaceExtendProc", &Make<sptK_FaceExtendProc>},
    {"sptK_FaceCurveProc", &Make<sptK_FaceCurveProc>},
    {"sptK_FaceDatumPlaneProc", &Make<sptK_FaceDatumPlaneProc>},
    {"sptK_FaceStraightProc", &Make<sptK_FaceStraightProc>},
    {"sptK_EdgeDatumPlaneProc", &Make<sptK_EdgeDatumPlaneProc>},
    {"sptK_EdgePointProc", &Make<sptK_EdgePointProc>},
    {"sptK_EdgeParamByLocationProc", &Make<sptK_EdgeParamByLocationProc>},
    {"sptK_EdgeParameterProc", &Make<sptK_EdgeParameterProc>},
};
}  // namespace

modC_Procedure* sptK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  for (Maker const& m : makers)
    if (modeName.Compare(m.name) == 0) return m.make();
  return nullptr;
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

void sptK_PartitionToolset::RegisterMeshQueryDelete(brp_MeshQueryDelete* service) {
  if (service) meshService_.reset(service);
}
