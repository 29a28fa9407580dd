#include "sktK_PytModule.h"

#include "omu_ArgumentReader.h"
#include "ske_Sketch.h"
#include "ske_SketchPDO.h"
#include "sktK_Enums.h"
#include "sktK_SketchIntObj.h"

namespace {
omu_ArgDesc const sketchArgs[] = {
    {"sheetSize", omu_ARG_FLOAT, false, "200.0", "the size of the sheet", nullptr},
    {"gridSize", omu_ARG_FLOAT, false, "5.0", "the spacing of the grid", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const oldSnapArgs[] = {
    {"flag", omu_ARG_INT, true, nullptr, "1: the old snapping of the sketch display", nullptr, nullptr,
     omu_BY_POSITION},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const sktK_PytModule::methods[] = {
    {"Sketch", OMU_METHOD(sktK_PytModule, Sketch), 0, sketchArgs,
     "A sketch outside every model, which can only be printed."},
    {"_oldSnap", OMU_METHOD(sktK_PytModule, OldSnap), 0, oldSnapArgs, "Switches the old snapping on or off."},
    {nullptr, nullptr}};

sktK_PytModule::sktK_PytModule() : pyo_Module("sketcher", methods, ImportAll) {
  DefineConstants();
  for (char const* type : {"Sketch", "FeatureSketch", "SketchGeometry", "SketchVertex", "SketchDimension",
                           "SketchOptions", "SketcherOptions"})
    DefineType(type);
}

sktK_PytModule::~sktK_PytModule() = default;

void sktK_PytModule::DefineConstants() {
  DefineConstant(omu_PrimEnum<sktK_SketchTypeEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_TrimCurveEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_IgesFlavorEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_ProjectionFilterEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_OrientationEnm, 1>());
  DefineConstant(omu_PrimEnum<sktK_ArcDirectionEnm, 1>());
}

omu_Primitive* sktK_PytModule::Sketch(omu_Arguments& args) {
  double sheetSize = 200.0, gridSize = 5.0;
  args.Optional();
  args.Get(sheetSize, "sheetSize");
  args.Get(gridSize, "gridSize");
  args.End();
  auto sketch = std::make_unique<ske_Sketch>();
  sketch->SetSheetSize(sheetSize);
  sketch->SetGridSize(gridSize);
  cow_String text("Sketch(sheetSize=");
  text << cow_String(sheetSize) << ", gridSize=" << cow_String(gridSize) << ")";
  ske_Sketch const* held = sketch.get();
  sketches_.push_back(std::move(sketch));
  return new sktK_SketchIntObj(omu_Shortcut(omu_SimpleTermShortcutImpl(text)), held);
}

omu_Primitive* sktK_PytModule::OldSnap(omu_Arguments& args) {
  int flag = 0;
  args.Get(flag);
  args.End();
  ske_SketchPDO::setOldSnap(flag != 0);
  return nullptr;
}
