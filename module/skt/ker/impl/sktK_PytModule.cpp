#include "sktK_PytModule.h"

#include "gcu_ArgumentGeometry.h"
#include "gcu_TransformIntObj.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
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
}  // namespace

omu_ArgDesc const sktK_SketchTransformArguments[] = {
    {"sketchPlane", omu_ARG_OBJECT, true, nullptr, "the planar face the sketch lies on", "Face"},
    {"sketchUpEdge", omu_ARG_OBJECT, true, nullptr, "the straight edge along which the sketch's up edge lies",
     "Edge"},
    {"sketchPlaneSide", omu_ARG_ENUM, false, "SIDE1", "SIDE1: the sketch's normal along the face's; SIDE2: against",
     "SymbolicConstant"},
    {"sketchOrientation", omu_ARG_ENUM, false, "RIGHT", "where the up edge lies in the sketch", "SymbolicConstant"},
    {"origin", omu_ARG_OBJECT, false, nullptr, "a vertex or a point (x, y, z) for the sketch's origin",
     "Vertex|tuple"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

namespace {
omu_ArgDesc const oldSnapArgs[] = {
    {"flag", omu_ARG_INT, true, nullptr, "1: the old snapping of the sketch display", nullptr, nullptr,
     omu_BY_POSITION},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const sktK_PytModule::methods[] = {
    {"Sketch", OMU_METHOD(sktK_PytModule, Sketch), 0, sketchArgs,
     "A sketch outside every model, which can only be printed."},
    {"SketchTransform", OMU_METHOD(sktK_PytModule, SketchTransform), 0, sktK_SketchTransformArguments,
     "The placement of a sketch on a planar face with its up edge along a straight edge."},
    {"_oldSnap", OMU_METHOD(sktK_PytModule, OldSnap), 0, oldSnapArgs, "Switches the old snapping on or off."},
    {nullptr, nullptr}};

sktK_PytModule::sktK_PytModule() : pyo_Module("sketcher", methods, ImportAll) {
  DefineConstants();
  for (char const* type : {"Sketch", "FeatureSketch", "SketchGeometry", "SketchVertex", "SketchDimension",
                           "SketchOptions", "SketcherOptions", gsl_TransformIntObj::TypeName(),
                           gcu_TransformIntObj::TypeName()})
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

omu_Owned sktK_PytModule::Sketch(omu_Arguments& args) {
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
  return std::make_unique<sktK_SketchIntObj>(omu_Shortcut(omu_SimpleTermShortcutImpl(text)), held);
}

omu_Owned sktK_PytModule::SketchTransform(omu_Arguments& args) { return sktK_MakeSketchTransform(args); }

std::unique_ptr<omu_Primitive> sktK_MakeSketchTransform(omu_Arguments& args) {
  cow_String planeText, lineText;
  std::unique_ptr<gsl_Plane> plane = gcu_CreateGslPlane(args, "sketchPlane", "sketchPlaneSide", planeText);
  if (!plane) return nullptr;
  std::unique_ptr<gsl_StLine> line = gcu_CreateGslLine(args, "sketchUpEdge", lineText);
  if (!line) return nullptr;
  omu_PrimEnum<sktK_OrientationEnm, 1> orientation(sktK_RIGHT);
  args.Enum(orientation, "sketchOrientation");
  std::optional<gsl_Point> origin = gcu_CreateGslDot(args, "origin");
  static char const* const names[] = {"RIGHT", "LEFT", "TOP", "BOTTOM"};
  int const o = int(orientation.Value());
  cow_String text("SketchTransform(");
  text << planeText << ", " << lineText << ", sketchOrientation=" << names[o >= 0 && o < 4 ? o : 0];
  if (origin) {
    // The origin is laid onto the plane, which then passes through it (and
    // keeps that point when it follows its face).
    if (auto* onFace = dynamic_cast<gmu_Plane*>(plane.get())) {
      onFace->ResetCentroid(*origin);
    } else {
      gsl_Vector const n = plane->Direction().Normalized();
      plane->Set(*origin - n * (*origin - plane->PointOn()).Dot(n), plane->Direction());
    }
    gsl_Point const on = plane->PointOn();
    omu_PrimTuple xyz;
    xyz.Put(on.x());
    xyz.Put(on.y());
    xyz.Put(on.z());
    text << ",origin=" << xyz.AsString();
  }
  text << ")";
  // An up edge along the plane's normal places nothing.
  skm_Matrix placed;
  if (!sktF_MakeTransform(*plane, *line, gml_SketchOrientation(o), placed)) return nullptr;
  return std::make_unique<gcu_TransformIntObj>(gcu_Transform(*plane, *line, gml_SketchOrientation(o)), text);
}

omu_Owned sktK_PytModule::OldSnap(omu_Arguments& args) {
  int flag = 0;
  args.Get(flag);
  args.End();
  ske_SketchPDO::setOldSnap(flag != 0);
  gsl_Util::SetOldDisplayFactor(flag != 0);
  return nullptr;
}
