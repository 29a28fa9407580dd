#include "rgnK_PytModule.h"

#include "rgnK_Enums.h"
#include "rgnK_RegionIntObj.h"
#include "rgnK_RegionToolset.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnK_SurfaceEnm, 1>::table[] = {
    {"S1", 0}, {"S2", 1}, {"S3", 2}, {"S4", 3}, {"S5", 4}, {"S6", 5}, {"SPOS", 6}, {"SNEG", 7},
    {"END1", 8}, {"END2", 9}, {"CIRCUMF", 10}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gdy_SurfType, 2>::table[] = {
    {"FACE1", gdy_FACE1}, {"FACE2", gdy_FACE2}, {"FACE3", gdy_FACE3}, {"FACE4", gdy_FACE4},
    {"FACE5", gdy_FACE5}, {"FACE6", gdy_FACE6}, {"SIDE1", gdy_SIDE1}, {"SIDE2", gdy_SIDE2},
    {"END_SIDE1", gdy_END1}, {"END_SIDE2", gdy_END2}, {"CIRCUMFERENCE", gdy_CIRCUM}, {"BOTH_SIDES", gdy_BOTHSIDES},
    {"NO_SIDE", gdy_NO_SIDE}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<rgnC_GroundEnum, 1>::table[] = {
    {"NOT_GROUND", rgnC_NOT_GROUND}, {"GROUND", rgnC_GROUND}, {nullptr, 0}};

omu_InterfaceObj::methodTable const rgnK_PytModule::methods[] = {
    {"Region", OMU_METHOD(rgnK_PytModule, Region), 0, rgnK_RegionIntObj::arguments,
     "Picked entities that are not yet a set or surface."},
    {nullptr, nullptr}};

namespace {
char const* const highlightedPaths[] = {"mdb.models.$.parts.$.allSets.?", "mdb.models.$.rootAssembly.allSets.?",
                                        "mdb.models.$.parts.$.allSurfaces.?",
                                        "mdb.models.$.rootAssembly.allSurfaces.?"};
}  // namespace

rgnK_PytModule::rgnK_PytModule() : pyo_Module("regionToolset", methods, ImportAll) {
  DefineConstants();
  DefineType(rgnK_SetIntObj::TypeName());
  DefineType(rgnK_SurfIntObj::TypeName());
  DefineType(rgnK_RegionIntObj::TypeName());
  for (char const* path : highlightedPaths)
    rgnK_RegionHighlighter::RegisterHighlighter(cow_String(path), omi_Singleton<rgnK_RegionHighlighter>::Instance());
}

rgnK_PytModule::~rgnK_PytModule() {
  for (char const* path : highlightedPaths) rgnK_RegionHighlighter::UnregisterHighlighter(cow_String(path));
}

void rgnK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<gdy_SurfType, 2>());
  DefineConstant(omu_PrimEnum<rgnK_SurfaceEnm, 1>());
  DefineConstant(omu_PrimEnum<rgnC_GroundEnum, 1>());
}

omu_Owned rgnK_PytModule::Region(omu_Arguments& args) { return std::make_unique<rgnK_RegionIntObj>(args); }
