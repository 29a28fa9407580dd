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

namespace {
// The query modes in table order; an unknown name makes nothing.
mmgK_ModeRow const modes[] = {
    {"qreK_CoordsProc", mmgK_Make<qreK_CoordsProc>},
    {"qreK_DistanceProc", mmgK_Make<qreK_DistanceProc>},
    {"qreK_AngleProc", mmgK_Make<qreK_AngleProc>},
    {"qreK_ElementProc", mmgK_Make<qreK_ElementProc>},
    {"qreK_InstanceProc", mmgK_Make<qreK_InstanceProc>},
    {"qreK_PartMeshProc", mmgK_Make<qreK_PartMeshProc>},
    {"qreK_AssemblyMeshProc", mmgK_Make<qreK_AssemblyMeshProc>},
    {"qreK_SurfaceAreaProc", mmgK_Make<qreK_SurfaceAreaProc>},
    {"qreK_QueryShellNormalsProc", mmgK_Make<mgt_QueryShellNormalsProc>},
    {"qreK_MeshOrientQueryProc", mmgK_Make<qreK_MeshOrientQueryProc>},
    {"qreK_QueryBeamTangentsProc", mmgK_Make<mgt_QueryBeamTangentsProc>},
    {"qreK_QueryMeshProximityProc", mmgK_Make<mgt_QueryMeshProximityProc>},
    {"qreK_QueryMeshFreeNonManiEdgesProc", mmgK_Make<mgt_QueryMeshEdgesProc>},
    {"qreK_QueryGeomAspectsProc", mmgK_Make<qreK_QueryGeomAspectsProc>},
    {"qreK_FindContactProc", mmgK_Make<qreK_FindContactProc>},
};
}  // namespace

std::unique_ptr<modC_Procedure> qreK_ModeFactory::MakeProcedure(cow_String const& modeName) {
  return mmgK_MakeFromTable(modes, modeName);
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
