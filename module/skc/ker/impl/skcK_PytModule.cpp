#include "skcK_PytModule.h"

#include "gcu_TransformIntObj.h"
#include "skcK_EntityIntObj.h"
#include "skcK_Enums.h"
#include "skcK_SketchIntObj.h"
#include "sktK_PytModule.h"


omu_InterfaceObj::methodTable const skcK_PytModule::methods[] = {
    {"SketchTransform1", OMU_METHOD(skcK_PytModule, SketchTransform1), 0, sktK_SketchTransformArguments,
     "The placement of a sketch on a planar face with its up edge along a straight edge."},
    {nullptr, nullptr}};

skcK_PytModule::skcK_PytModule() : pyo_Module("sketcher1", methods, ImportAll) {
  DefineConstants();
  for (char const* type : {skcK_SketchIntObj::TypeName(), skcK_GeomIntObj::TypeName(), skcK_VertIntObj::TypeName(),
                           skcK_DimIntObj::TypeName(), skcK_ConIntObj::TypeName(), gsl_TransformIntObj::TypeName(),
                           gcu_TransformIntObj::TypeName()})
    DefineType(type);
}

template <class E>
void skcK_PytModule::DefineOnce() {
  omu_PrimEnum<E, 1> value;
  for (omu_PrimEnumBase::PrimEnumTableEl const* r = value.Table(); r->text; ++r) {
    bool defined = false;
    for (Constant const& c : Constants()) defined = defined || c.name == r->text;
    // Enumeration arguments take a value by its text: the first
    // enumeration's constant serves every one that shares the text.
    if (defined) continue;
    value.SetValue(r->text);
    DefineConstant(r->text, value);
  }
}

void skcK_PytModule::DefineConstants() {
  DefineOnce<skcK_SketchTypeEnm>();
  DefineOnce<skcK_TrimCurveEnm>();
  DefineOnce<skcK_IgesFlavorEnm>();
  DefineOnce<skcK_ProjectionFilterEnm>();
  DefineOnce<skcK_OrientationEnm>();
  DefineOnce<skcK_ArcDirectionEnm>();
  DefineOnce<skc_SolutionType>();
  DefineOnce<skcK_ConstrainOptionsEnm>();
  DefineOnce<skcK_DimensionOptionsEnm>();
}

omu_Owned skcK_PytModule::SketchTransform1(omu_Arguments& args) { return sktK_MakeSketchTransform(args); }
