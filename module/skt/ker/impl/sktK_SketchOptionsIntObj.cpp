#include "sktK_SketchOptionsIntObj.h"

#include <cmath>

#include <gp_Trsf2d.hxx>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_CommandException.h"
#include "omu_PrimEnum.h"
#include "ske_Sketch.h"
#include "sktK_Enums.h"
#include "sktK_SketchIntObj.h"
#include "sktK_Toolset.h"

namespace {
using O = sktK_SketchOptionsIntObj;
constexpr double kPi = 3.14159265358979323846;

#define SKT_OPTION(k, kind, d) {k, kind, false, "the present value", d, nullptr}
omu_ArgDesc const setValuesArgs[] = {
    SKT_OPTION("sheetSize", omu_ARG_FLOAT, "the sheet size"),
    SKT_OPTION("sheetAuto", omu_ARG_BOOL, "the sheet sized to the sketch"),
    SKT_OPTION("gridSpacing", omu_ARG_FLOAT, "the grid spacing"),
    SKT_OPTION("gridAuto", omu_ARG_BOOL, "the grid spaced to the sheet"),
    SKT_OPTION("grid", omu_ARG_BOOL, "the grid shown"),
    SKT_OPTION("gridFrequency", omu_ARG_INT, "grid lines between major lines"),
    SKT_OPTION("dimensionTextHeight", omu_ARG_FLOAT, "the dimensions' text height"),
    SKT_OPTION("decimalPlaces", omu_ARG_INT, "the dimensions' decimal places"),
    SKT_OPTION("constructionGeometry", omu_ARG_BOOL, "construction geometry shown"),
    SKT_OPTION("displayDimensions", omu_ARG_BOOL, "dimensions shown"),
    SKT_OPTION("gridSnap", omu_ARG_BOOL, "points snapped to the grid (every sketch)"),
    SKT_OPTION("preselection", omu_ARG_BOOL, "entities highlighted under the cursor (every sketch)"),
    {"gridOrigin", omu_ARG_TUPLE, false, "the present value", "the grid's origin", nullptr,
     "a pair of floats (x, y)"},
    SKT_OPTION("gridAngle", omu_ARG_FLOAT, "the grid's angle, degrees"),
    {"viewStyle", omu_ARG_ENUM, false, "REGULAR", "REGULAR or AXISYM", "SymbolicConstant"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
#undef SKT_OPTION

[[noreturn]] void Refuse(char const* text) { NEX_THROW(nex_TextException(atr_String(text))); }

// A value's lower and upper bound, in that order.
template <typename T>
void CheckBounds(T value, T low, T high, char const* below, char const* above) {
  if (value < low) Refuse(below);
  if (value > high) Refuse(above);
}

omu_Owned Flag(bool on) { return std::make_unique<omu_PrimBoolean>(on); }
}  // namespace

omu_InterfaceObj::methodTable const sktK_SketchOptionsIntObj::methods[] = {
    {"setValues", OMU_METHOD(O, setValues), 0, setValuesArgs, "Changes the sketch's sheet, grid and dimension display."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const sktK_SketchOptionsIntObj::members[] = {
    {"sheetSize", OMU_GETTER(O, GetSheetSize), nullptr},
    {"sheetAuto", OMU_GETTER(O, GetSheetAuto), nullptr},
    {"gridSpacing", OMU_GETTER(O, GetGridSpacing), nullptr},
    {"gridAuto", OMU_GETTER(O, GetGridAuto), nullptr},
    {"grid", OMU_GETTER(O, GetGrid), nullptr},
    {"gridFrequency", OMU_GETTER(O, GetGridFrequency), nullptr},
    {"dimensionTextHeight", OMU_GETTER(O, GetDimensionTextHeight), nullptr},
    {"decimalPlaces", OMU_GETTER(O, GetDecimalPlaces), nullptr},
    {"displayDimensions", OMU_GETTER(O, GetDisplayDimensions), nullptr},
    {"constructionGeometry", OMU_GETTER(O, GetConstructionGeometry), nullptr},
    {"gridSnap", OMU_GETTER(O, GetGridSnap), nullptr},
    {"preselection", OMU_GETTER(O, GetPreselection), nullptr},
    {"viewStyle", OMU_GETTER(O, GetViewStyle), nullptr},
    {"gridOrigin", OMU_GETTER(O, GetGridOrigin), nullptr},
    {"gridAngle", OMU_GETTER(O, GetGridAngle), nullptr},
    {nullptr, nullptr, nullptr}};

sktK_SketchOptionsIntObj::sktK_SketchOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                                   unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType(TypeName(), methods, members);
}

ske_Sketch const& sktK_SketchOptionsIntObj::Sketch() const { return sktK_LocateSketch(modelName_, sketchId_); }

double sktK_SketchOptionsIntObj::GridAngle(ske_Sketch const& sketch) {
  double const s = sketch.GetSketch2GridTransform().Value(2, 1);
  return std::asin(std::max(-1.0, std::min(1.0, s))) * 180.0 / kPi;
}

omu_Owned sktK_SketchOptionsIntObj::setValues(omu_Arguments& args) {
  ske_Sketch const& present = Sketch();
  sktK_Toolset* session = sktK_GetToolset();
  sheetSize_ = present.GetSheetSize();
  sheetAuto_ = present.GetSheetAuto();
  gridSpacing_ = present.GetGridSize();
  gridAuto_ = present.GetGridAuto();
  grid_ = present.GetGridDisplayOn();
  gridFrequency_ = present.GetGridFrequency();
  constructions_ = present.GetConstructionsDisplayOn();
  dimensions_ = present.GetDisplayDimensions();
  textHeight_ = present.GetDimensionTextHeight();
  decimalPlaces_ = present.GetDimensionPrecision();
  gridSnap_ = session->GetGridSnap();
  preselection_ = session->GetPreselection();
  gp_XY origin = present.GetSketch2GridTransform().TranslationPart();
  double angle = GridAngle(present);
  omu_PrimEnum<sktK_SketchTypeEnm, 1> view(sktK_REGULAR);

  sheetSize_ = args.Real("sheetSize", sheetSize_);
  sheetAuto_ = args.Flag("sheetAuto", sheetAuto_);
  gridSpacing_ = args.Real("gridSpacing", gridSpacing_);
  gridAuto_ = args.Flag("gridAuto", gridAuto_);
  grid_ = args.Flag("grid", grid_);
  gridFrequency_ = args.Integer("gridFrequency", gridFrequency_);
  textHeight_ = args.Real("dimensionTextHeight", textHeight_);
  decimalPlaces_ = args.Integer("decimalPlaces", decimalPlaces_);
  constructions_ = args.Flag("constructionGeometry", constructions_);
  dimensions_ = args.Flag("displayDimensions", dimensions_);
  gridSnap_ = args.Flag("gridSnap", gridSnap_);
  preselection_ = args.Flag("preselection", preselection_);
  omu_PrimTuple pair = args.Sequence("gridOrigin");
  if (pair.Length() > 0) {
    double x = 0.0, y = 0.0;
    pair.Begin();
    if (!(pair.Get(x) && pair.Get(y))) {
      atr_String m;
      m << args.MethodName() << "() argument 'gridOrigin' must be a pair of floats (x, y), not " << pair.AsString();
      NEX_THROW(omu_TypeErrorException(m));
    }
    origin = gp_XY(x, y);
  }
  angle = args.Real("gridAngle", angle);
  args.Enum(view, "viewStyle");

  double const tolerance = gsl_Util::DistanceResolution();
  CheckBounds(sheetSize_, tolerance, 1000000.0, "sheetSize must be greater than zero", "sheetSize is too big");
  // A sketch made without a grid spacing holds one not above 0 (none chosen
  // yet): kept as it is unless the call gives one.
  if (args.Has("gridSpacing") || gridSpacing_ > 0.0)
    CheckBounds(gridSpacing_, tolerance, 1000000.0, "gridSpacing must be greater than zero",
                "gridSpacing is too big");
  CheckBounds(gridFrequency_, 1, 1000, "gridFrequency must be greater than zero", "gridFrequency is too big");
  CheckBounds(textHeight_, tolerance, 1000000.0, "dimensionTextHeight must be greater than zero",
              "dimensionTextHeight is too big");
  CheckBounds(decimalPlaces_, 0, 6, "decimalPlaces must not be negative", "decimalPlaces is too big");
  CheckBounds(angle, -90.0, 90.0, "gridAngle must lie between -90 and 90", "gridAngle must lie between -90 and 90");

  ske_Sketch& sketch = sktK_LocateSketchForChange(bas_Basis::Changing(), modelName_, sketchId_);
  double const a = angle * kPi / 180.0;
  gp_Trsf2d toGrid = sketch.GetSketch2GridTransform();
  toGrid.SetValues(std::cos(a), -std::sin(a), origin.X(), std::sin(a), std::cos(a), origin.Y());
  sketch.SetSketch2GridTransform(toGrid);
  sketch.SetSheetSize(sheetSize_);
  sketch.SetSheetAuto(sheetAuto_);
  sketch.SetGridSize(gridSpacing_);
  sketch.SetGridAuto(gridAuto_);
  sketch.SetGridDisplayOn(grid_);
  sketch.SetGridFrequency(gridFrequency_);
  sketch.SetConstructionsDisplayOn(constructions_);
  sketch.SetDisplayDimensions(dimensions_);
  sketch.SetDimensionTextHeight(textHeight_);
  sketch.SetDimensionPrecision(decimalPlaces_);
  if (view.NumericValue() == sktK_AXISYM) sketch.view = ske_VIEW_AXISYMMETRIC;
  try {
    session->SetOptions(sheetSize_, sheetAuto_, gridSpacing_, gridAuto_, grid_, gridFrequency_, constructions_,
                        textHeight_, decimalPlaces_, dimensions_, gridSnap_, preselection_ ? 2.0f : -2.0f,
                        preselection_);
  } catch (nex_TextException const& e) {
    cmdC_GetWIP()->Warning(atr_String(e.what()));
  }
  sketch.RecalculateIPsDims();
  session->LoadSketchPDO(sktK_DO_REFRESH);
  return nullptr;
}

omu_Owned O::GetSheetSize() { return std::make_unique<omu_PrimNumber>(Sketch().GetSheetSize()); }
omu_Owned O::GetSheetAuto() { return Flag(Sketch().GetSheetAuto()); }
omu_Owned O::GetGridSpacing() { return std::make_unique<omu_PrimNumber>(Sketch().GetGridSize()); }
omu_Owned O::GetGridAuto() { return Flag(Sketch().GetGridAuto()); }
omu_Owned O::GetGrid() { return Flag(Sketch().GetGridDisplayOn()); }
omu_Owned O::GetGridFrequency() { return std::make_unique<omu_PrimNumber>(Sketch().GetGridFrequency()); }
omu_Owned O::GetDimensionTextHeight() { return std::make_unique<omu_PrimNumber>(Sketch().GetDimensionTextHeight()); }
omu_Owned O::GetDecimalPlaces() { return std::make_unique<omu_PrimNumber>(Sketch().GetDimensionPrecision()); }
omu_Owned O::GetDisplayDimensions() { return Flag(Sketch().GetDisplayDimensions()); }
omu_Owned O::GetConstructionGeometry() { return Flag(Sketch().GetConstructionsDisplayOn()); }
omu_Owned O::GetGridSnap() { return Flag(sktK_GetToolset()->GetGridSnap()); }
omu_Owned O::GetPreselection() { return Flag(sktK_GetToolset()->GetPreselection()); }

omu_Owned O::GetViewStyle() {
  bool const axisym = Sketch().view == ske_VIEW_AXISYMMETRIC;
  return std::make_unique<omu_PrimEnum<sktK_SketchTypeEnm, 1>>(axisym ? sktK_AXISYM : sktK_REGULAR);
}

omu_Owned O::GetGridOrigin() {
  gp_XY const origin = Sketch().GetSketch2GridTransform().TranslationPart();
  omu_PrimTuple pair(2, '(');
  pair.Put(origin.X());
  pair.Put(origin.Y());
  auto outer = std::make_unique<omu_PrimTuple>(1, '(');
  outer->Put(pair.Copy());
  return outer;
}

omu_Owned O::GetGridAngle() { return std::make_unique<omu_PrimNumber>(GridAngle(Sketch())); }
