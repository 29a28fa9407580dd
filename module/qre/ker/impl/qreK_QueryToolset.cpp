#include "qreK_QueryToolset.h"

#include "mmgK_ModeFactory.h"
#include "qreK_FindContactProc.h"
#include "qreK_MeshQueryProcs.h"
#include "qreK_MeasureProcs.h"
#include "qreK_MeshOrientQueryProc.h"
#include "qreK_QueryGeomAspectsProc.h"
#include "qreK_Enums.h"
#include "mgt_OrientationQueryProc.h"
#include "mgt_QueryMeshEdgesProc.h"
#include "mgt_QueryMeshProximityProc.h"

omu_InterfaceObj::methodTable const qreK_PytModule::methods[] = {{nullptr, nullptr}};

qreK_PytModule::qreK_PytModule() : pyo_Module("query", methods, ImportAll) { DefineConstants(); }

void qreK_PytModule::DefineConstants() { DefineConstant(omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>()); }

qreK_ModeFactory::qreK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("qre", this); }

qreK_ModeFactory::~qreK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

std::unique_ptr<modC_Procedure> qreK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  // The query modes in table order; an unknown name makes nothing.
  static char const* const kModes[] = {"qreK_CoordsProc",
                                       "qreK_DistanceProc",
                                       "qreK_AngleProc",
                                       "qreK_ElementProc",
                                       "qreK_InstanceProc",
                                       "qreK_PartMeshProc",
                                       "qreK_AssemblyMeshProc",
                                       "qreK_SurfaceAreaProc",
                                       "qreK_QueryShellNormalsProc",
                                       "qreK_MeshOrientQueryProc",
                                       "qreK_QueryBeamTangentsProc",
                                       "qreK_QueryMeshProximityProc",
                                       "qreK_QueryMeshFreeNonManiEdgesProc",
                                       "qreK_QueryGeomAspectsProc",
                                       "qreK_FindContactProc"};
  int mode = -1;
  for (int i = 0; i < int(sizeof kModes / sizeof *kModes); ++i)
    if (modeName == kModes[i]) {
      mode = i;
      break;
    }
  switch (mode) {
    case 0: return std::make_unique<qreK_CoordsProc>();
    case 1: return std::make_unique<qreK_DistanceProc>();
    case 2: return std::make_unique<qreK_AngleProc>();
    case 3: return std::make_unique<qreK_ElementProc>();
    case 4: return std::make_unique<qreK_InstanceProc>();
    case 5: return std::make_unique<qreK_PartMeshProc>();
    case 6: return std::make_unique<qreK_AssemblyMeshProc>();
    case 7: return std::make_unique<qreK_SurfaceAreaProc>();
    case 8: return std::make_unique<mgt_QueryShellNormalsProc>();
    case 9: return std::make_unique<qreK_MeshOrientQueryProc>();
    case 10: return std::make_unique<mgt_QueryBeamTangentsProc>();
    case 11: return std::make_unique<mgt_QueryMeshProximityProc>();
    case 12: return std::make_unique<mgt_QueryMeshEdgesProc>();
    case 13: return std::make_unique<qreK_QueryGeomAspectsProc>();
    case 14: return std::make_unique<qreK_FindContactProc>();
    default: return nullptr;
  }
}

qreK_QueryToolset::qreK_QueryToolset() {
  omi_Singleton<qreK_QueryToolset>::SetInstance(this);
  module_ = std::make_unique<qreK_PytModule>();
  factory_ = std::make_unique<qreK_ModeFactory>();
}

qreK_QueryToolset::~qreK_QueryToolset() {
  // The Python module goes first, then the factory.
  module_.reset();
  factory_.reset();
  if (omi_Singleton<qreK_QueryToolset>::Peek() == this) omi_Singleton<qreK_QueryToolset>::SetInstance(nullptr);
}

qreK_QueryToolset* qreK_QueryToolset::Instance() {
  if (!omi_Singleton<qreK_QueryToolset>::Exists()) new qreK_QueryToolset;
  return omi_Singleton<qreK_QueryToolset>::Peek();
}
