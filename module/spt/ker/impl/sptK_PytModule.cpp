#include "sptK_PytModule.h"

#include "ipe_IPRule.h"
#include "sptK_Enums.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptK_ForwardSenseEnm, 1>::table[] = {
    {"REVERSE", sptK_REVERSE}, {"FORWARD", sptK_FORWARD}, {nullptr, 0}};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptK_SketchFlipEnm, 1>::table[] = {
    {"SIDE1", sptK_SIDE1}, {"SIDE2", sptK_SIDE2}, {nullptr, 0}};

omu_InterfaceObj::methodTable const sptK_PytModule::methods[] = {{nullptr, nullptr}};

sptK_PytModule::sptK_PytModule() : pyo_Module("partition", methods, ImportAll) { DefineConstants(); }

void sptK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<sptK_ForwardSenseEnm, 1>());
  DefineConstant(omu_PrimEnum<sptK_SketchFlipEnm, 1>());
  DefineConstant(omu_PrimEnum<ipe_IPRuleEnm, 1>());
}
