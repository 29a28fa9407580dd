#include "skcK_SketchOptionsIntObj.h"

#include <cmath>
#include <vector>

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "omu_PrimEnum.h"
#include "skcK_Enums.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_PDO.h"
#include "skc_SessionOptions.h"
#include "skc_Sketch.h"
#include "skc_UndoRedoStack.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr int kAxisymmetric = 1;  // the display options' view kind of AXISYM

using Bool = omu_PrimBool<2>;
skc_SessionOptions& Session() { return *omi_Singleton<skc_SessionOptions>::Instance(); }
skc_UndoRedoStack& Undo() { return *omi_Singleton<skc_UndoRedoStack>::Instance(); }

[[noreturn]] void Refuse(char const* key) { NEX_THROW(nex_TextException(atr_Translate(key))); }

template <class E>
omu_Owned Options(std::vector<int> const& codes) {
  auto out = std::make_unique<omu_PrimTuple>();
  for (int c : codes) out->Put(omu_PrimEnum<E, 1>(static_cast<E>(c)));
  return out;
}

// The elements of an options tuple as codes of the enumeration, in order.
template <class E>
std::vector<int> ReadOptions(omu_PrimTuple const& given, char const* keyword, omu_Arguments const& args) {
  std::vector<int> out;
  for (int i = 0; i < given.Length(); ++i) {
    auto const* e = dynamic_cast<omu_PrimEnumBase const*>(given.ItemAt(i));
    omu_PrimEnum<E, 1> value;
    if (!e || !value.SetValue(e->GetString().Text())) {
      atr_String m(args.MethodName());
      m << "() argument '" << keyword << "' holds " << (e ? e->GetString() : given.ItemAt(i)->TypeString())
        << ", not one of " << value.PermissibleValuesAsString();
      NEX_THROW(omu_ValueErrorException(m));
    }
    out.push_back(value.NumericValue());
  }
  return out;
}

template <class E>
int EnumArgument(omu_Arguments const& args, char const* keyword, int current) {
  omu_PrimEnum<E, 1> value(static_cast<E>(current));
  args.Enum(value, keyword);
  return value.NumericValue();
}

// The session values both setValues store, read with their defaults.
struct SessionValues {
  bool gridSnap, preselection, constructionGeometry, displayDimensions, displayDimensionsName, displayConstraints;
  int dragMethod, editMethod;
  double linearTolerance, angularTolerance;
  bool constrainGiven, dimensionGiven;
  omu_PrimTuple constrainOptions, dimensionOptions;
  bool addImpliedConstraints;
  int maxCoplanarEntities, maxUndoLimit, numMinorGridIntervals;

  explicit SessionValues(omu_Arguments const& args) {
    skc_SessionOptions const& o = Session();
    gridSnap = args.Flag("gridSnap", o.gridSnap);
    preselection = args.Flag("preselection", o.preselection);
    constructionGeometry = args.Flag("constructionGeometry", o.constructionGeometry);
    displayDimensions = args.Flag("displayDimensions", o.displayDimensions);
    displayDimensionsName = args.Flag("displayDimensionsName", o.displayDimensionsName);
    displayConstraints = args.Flag("displayConstraints", o.displayConstraints);
    dragMethod = EnumArgument<skc_SolutionType>(args, "dragMethod", o.dragMethod);
    editMethod = EnumArgument<skc_SolutionType>(args, "editMethod", o.editMethod);
    linearTolerance = args.Real("autoConstrainLinearTolerance", o.autoConstrainLinearTolerance);
    angularTolerance = args.Real("autoConstrainAngularTolerance", o.autoConstrainAngularTolerance);
    constrainGiven = args.Has("autoConstrainOptions");
    dimensionGiven = args.Has("autoDimensionOptions");
    constrainOptions = args.Sequence("autoConstrainOptions");
    dimensionOptions = args.Sequence("autoDimensionOptions");
    addImpliedConstraints = args.Flag("addImpliedConstraints", o.addImpliedConstraints);
    maxCoplanarEntities = args.Integer("maxCoplanarEntities", o.maxCoplanarEntities);
    maxUndoLimit = args.Integer("maxUndoLimit", Undo().GetMaxUndoLimit());
    numMinorGridIntervals = args.Integer("numMinorGridIntervals", o.numMinorGridIntervals);
  }
  void CheckUndoLimit() const {
    if (maxUndoLimit < 0 || maxUndoLimit > 100) Refuse("maxUndoLimit must be in the range: 0 <= value <= 100");
  }
  void CheckMinorIntervals() const {
    if (numMinorGridIntervals < 1 || numMinorGridIntervals > 10)
      Refuse("numMinorGridIntervals must be in the range: 1 <= value <= 10");
  }
  // Tolerances (linear first), then the options lists, then the rest.
  void StoreTolerancesAndRest(omu_Arguments const& args) const {
    skc_SessionOptions& o = Session();
    if (linearTolerance < 0.0) Refuse("tolerance must be greater than zero");
    o.autoConstrainLinearTolerance = linearTolerance;
    if (angularTolerance < 0.0) Refuse("tolerance must be greater than zero");
    o.autoConstrainAngularTolerance = angularTolerance;
    if (constrainGiven)
      o.autoConstrainOptions = ReadOptions<skcK_ConstrainOptionsEnm>(constrainOptions, "autoConstrainOptions", args);
    if (dimensionGiven)
      o.autoDimensionOptions = ReadOptions<skcK_DimensionOptionsEnm>(dimensionOptions, "autoDimensionOptions", args);
    o.displayDimensions = displayDimensions;
    o.displayDimensionsName = displayDimensionsName;
    o.displayConstraints = displayConstraints;
    o.dragMethod = dragMethod;
    o.editMethod = editMethod;
    o.constructionGeometry = constructionGeometry;
    o.addImpliedConstraints = addImpliedConstraints;
    o.maxCoplanarEntities = maxCoplanarEntities;
    Undo().SetMaxUndoLimit(maxUndoLimit);
  }
  void PassSnapAndPreselection() const {
    skcK_GetToolset()->SetGridSnap(gridSnap);
    skcK_GetToolset()->SetPreselection(preselection);
  }
};

// The rows both setValues describe.
omu_ArgDesc const kGridSnap = {"gridSnap", omu_ARG_BOOL, false, nullptr, "whether picks snap to the grid", nullptr};
omu_ArgDesc const kPreselection =
    {"preselection", omu_ARG_BOOL, false, nullptr, "whether entities light up under the cursor", nullptr};
omu_ArgDesc const kConstructionGeometry =
    {"constructionGeometry", omu_ARG_BOOL, false, nullptr, "whether construction geometry shows", nullptr};
omu_ArgDesc const kDisplayDimensions =
    {"displayDimensions", omu_ARG_BOOL, false, nullptr, "whether dimensions show", nullptr};
omu_ArgDesc const kDisplayDimensionsName =
    {"displayDimensionsName", omu_ARG_BOOL, false, nullptr, "whether dimensions show their names", nullptr};
omu_ArgDesc const kDisplayConstraints =
    {"displayConstraints", omu_ARG_BOOL, false, nullptr, "whether constraints show", nullptr};
omu_ArgDesc const kDragMethod = {"dragMethod", omu_ARG_ENUM, false, nullptr, "how drags solve", "SymbolicConstant"};
omu_ArgDesc const kEditMethod = {"editMethod", omu_ARG_ENUM, false, nullptr, "how edits solve", "SymbolicConstant"};
omu_ArgDesc const kAutoConstrainLinearTolerance =
    {"autoConstrainLinearTolerance", omu_ARG_FLOAT, false, nullptr, "the automatic constraints' distance", nullptr};
omu_ArgDesc const kAutoConstrainAngularTolerance =
    {"autoConstrainAngularTolerance", omu_ARG_FLOAT, false, nullptr, "the automatic constraints' angle", nullptr};
omu_ArgDesc const kAutoConstrainOptions =
    {"autoConstrainOptions", omu_ARG_TUPLE, false, nullptr, "the constraints autoConstrain adds", nullptr};
omu_ArgDesc const kAutoDimensionOptions =
    {"autoDimensionOptions", omu_ARG_TUPLE, false, nullptr, "the dimensions autoDimension adds", nullptr};
omu_ArgDesc const kAddImpliedConstraints =
    {"addImpliedConstraints", omu_ARG_BOOL, false, nullptr, "whether drawing adds the constraints it implies", nullptr};
omu_ArgDesc const kMaxCoplanarEntities =
    {"maxCoplanarEntities", omu_ARG_INT, false, nullptr, "the most coplanar edges a projection takes", nullptr};
omu_ArgDesc const kMaxUndoLimit =
    {"maxUndoLimit", omu_ARG_INT, false, nullptr, "undo states kept per sketch, 0 to 100", nullptr};
omu_ArgDesc const kNumMinorGridIntervals =
    {"numMinorGridIntervals", omu_ARG_INT, false, nullptr, "minor grid lines between major ones, 1 to 10", nullptr};

omu_ArgDesc const sketcherArgs[] = {
    kGridSnap,
    kPreselection,
    kConstructionGeometry,
    kDisplayDimensions,
    kDisplayDimensionsName,
    kDisplayConstraints,
    kDragMethod,
    kEditMethod,
    kAutoConstrainLinearTolerance,
    kAutoConstrainAngularTolerance,
    kAutoConstrainOptions,
    kAutoDimensionOptions,
    kAddImpliedConstraints,
    kMaxCoplanarEntities,
    kMaxUndoLimit,
    kNumMinorGridIntervals,
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_ArgDesc const sketchArgs[] = {
    {"sheetSize", omu_ARG_FLOAT, false, nullptr, "the sheet's size", nullptr},
    {"sheetAuto", omu_ARG_BOOL, false, nullptr, "whether the sheet follows the geometry", nullptr},
    {"gridSpacing", omu_ARG_FLOAT, false, nullptr, "the grid's spacing", nullptr},
    {"gridAuto", omu_ARG_BOOL, false, nullptr, "whether the spacing follows the sheet", nullptr},
    {"grid", omu_ARG_BOOL, false, nullptr, "whether the grid shows", nullptr},
    {"gridFrequency", omu_ARG_INT, false, nullptr, "grid lines between labelled ones, 1 to 1000", nullptr},
    {"minorGrid", omu_ARG_BOOL, false, nullptr, "whether the minor grid shows", nullptr},
    kNumMinorGridIntervals,
    {"dimensionTextHeight", omu_ARG_FLOAT, false, nullptr, "the height of dimension texts", nullptr},
    {"decimalPlaces", omu_ARG_INT, false, nullptr, "decimals of dimension values, 1 to 6", nullptr},
    kConstructionGeometry,
    kDisplayDimensions,
    kDisplayDimensionsName,
    kDisplayConstraints,
    kGridSnap,
    kPreselection,
    {"gridOrigin", omu_ARG_TUPLE, false, nullptr, "the grid's origin (x, y)", nullptr, "a pair of floats (x, y)"},
    {"gridAngle", omu_ARG_FLOAT, false, nullptr, "the grid's angle in degrees, -90 to 90", nullptr},
    {"viewStyle", omu_ARG_ENUM, false, "REGULAR", "AXISYM makes the sketch axisymmetric", "SymbolicConstant"},
    kDragMethod,
    kEditMethod,
    kAutoConstrainLinearTolerance,
    kAutoConstrainAngularTolerance,
    kAutoConstrainOptions,
    kAutoDimensionOptions,
    kAddImpliedConstraints,
    kMaxCoplanarEntities,
    kMaxUndoLimit,
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_PrimTuple Pair(double x, double y) {
  omu_PrimTuple t;
  t.Put(x);
  t.Put(y);
  return t;
}

double GridAngle(gp_Trsf2d const& grid) {
  double const s = std::max(-1.0, std::min(1.0, grid.Value(2, 1)));
  return std::asin(s) * 180.0 / kPi;
}
}  // namespace

// The session's members.

omu_Owned skcK_SessionOptionMembers::GetGridSnap() { return std::make_unique<Bool>(Session().gridSnap); }
omu_Owned skcK_SessionOptionMembers::GetPreselection() { return std::make_unique<Bool>(Session().preselection); }
omu_Owned skcK_SessionOptionMembers::GetAutoConstrainOptions() {
  return Options<skcK_ConstrainOptionsEnm>(Session().autoConstrainOptions);
}
omu_Owned skcK_SessionOptionMembers::GetAutoDimensionOptions() {
  return Options<skcK_DimensionOptionsEnm>(Session().autoDimensionOptions);
}
omu_Owned skcK_SessionOptionMembers::GetLinearTolerance() {
  return std::make_unique<omu_PrimNumber>(Session().autoConstrainLinearTolerance);
}
omu_Owned skcK_SessionOptionMembers::GetAngularTolerance() {
  return std::make_unique<omu_PrimNumber>(Session().autoConstrainAngularTolerance);
}
omu_Owned skcK_SessionOptionMembers::GetAddImpliedConstraints() {
  return std::make_unique<Bool>(Session().addImpliedConstraints);
}
omu_Owned skcK_SessionOptionMembers::GetDisplayDimensions() { return std::make_unique<Bool>(Session().displayDimensions); }
omu_Owned skcK_SessionOptionMembers::GetDisplayDimensionsName() {
  return std::make_unique<Bool>(Session().displayDimensionsName);
}
omu_Owned skcK_SessionOptionMembers::GetDisplayConstraints() { return std::make_unique<Bool>(Session().displayConstraints); }
omu_Owned skcK_SessionOptionMembers::GetConstructionGeometry() {
  return std::make_unique<Bool>(Session().constructionGeometry);
}
omu_Owned skcK_SessionOptionMembers::GetDragMethod() {
  return std::make_unique<omu_PrimEnum<skc_SolutionType, 1>>(static_cast<skc_SolutionType>(Session().dragMethod));
}
omu_Owned skcK_SessionOptionMembers::GetEditMethod() {
  return std::make_unique<omu_PrimEnum<skc_SolutionType, 1>>(static_cast<skc_SolutionType>(Session().editMethod));
}
omu_Owned skcK_SessionOptionMembers::GetMaxCoplanarEntities() {
  return std::make_unique<omu_PrimNumber>(Session().maxCoplanarEntities);
}
omu_Owned skcK_SessionOptionMembers::GetMaxUndoLimit() { return std::make_unique<omu_PrimNumber>(Undo().GetMaxUndoLimit()); }
omu_Owned skcK_SessionOptionMembers::GetNumMinorGridIntervals() {
  return std::make_unique<omu_PrimNumber>(Session().numMinorGridIntervals);
}

#define SKCK_MEMBER(cls, name, getter) {name, OMU_GETTER(cls, getter), nullptr}

namespace {
// The rows of the session's members, which both objects list.
using Member = omu_InterfaceObj::memberTable;
#define SKCK_SESSION_MEMBER(name, getter) SKCK_MEMBER(skcK_SessionOptionMembers, name, getter)
Member const mGridSnap = SKCK_SESSION_MEMBER("gridSnap", GetGridSnap);
Member const mPreselection = SKCK_SESSION_MEMBER("preselection", GetPreselection);
Member const mAutoConstrainOptions = SKCK_SESSION_MEMBER("autoConstrainOptions", GetAutoConstrainOptions);
Member const mAutoDimensionOptions = SKCK_SESSION_MEMBER("autoDimensionOptions", GetAutoDimensionOptions);
Member const mLinearTolerance = SKCK_SESSION_MEMBER("autoConstrainLinearTolerance", GetLinearTolerance);
Member const mAngularTolerance = SKCK_SESSION_MEMBER("autoConstrainAngularTolerance", GetAngularTolerance);
Member const mAddImpliedConstraints = SKCK_SESSION_MEMBER("addImpliedConstraints", GetAddImpliedConstraints);
Member const mDisplayDimensions = SKCK_SESSION_MEMBER("displayDimensions", GetDisplayDimensions);
Member const mDisplayDimensionsName = SKCK_SESSION_MEMBER("displayDimensionsName", GetDisplayDimensionsName);
Member const mDisplayConstraints = SKCK_SESSION_MEMBER("displayConstraints", GetDisplayConstraints);
Member const mConstructionGeometry = SKCK_SESSION_MEMBER("constructionGeometry", GetConstructionGeometry);
Member const mDragMethod = SKCK_SESSION_MEMBER("dragMethod", GetDragMethod);
Member const mEditMethod = SKCK_SESSION_MEMBER("editMethod", GetEditMethod);
Member const mMaxCoplanarEntities = SKCK_SESSION_MEMBER("maxCoplanarEntities", GetMaxCoplanarEntities);
Member const mMaxUndoLimit = SKCK_SESSION_MEMBER("maxUndoLimit", GetMaxUndoLimit);
Member const mNumMinorGridIntervals = SKCK_SESSION_MEMBER("numMinorGridIntervals", GetNumMinorGridIntervals);
#undef SKCK_SESSION_MEMBER
}  // namespace

// The sketcher options.

omu_InterfaceObj::methodTable const skcK_SketcherOptionsIntObj::methods[] = {
    {"setValues", OMU_METHOD(skcK_SketcherOptionsIntObj, setValues), 0, sketcherArgs,
     "Sets the session's sketching options."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_SketcherOptionsIntObj::members[] = {
    mGridSnap,
    mPreselection,
    mAutoConstrainOptions,
    mAutoDimensionOptions,
    mLinearTolerance,
    mAngularTolerance,
    mAddImpliedConstraints,
    mDisplayDimensions,
    mDisplayDimensionsName,
    mDisplayConstraints,
    mConstructionGeometry,
    mDragMethod,
    mEditMethod,
    mMaxCoplanarEntities,
    mMaxUndoLimit,
    mNumMinorGridIntervals,
    {nullptr, nullptr, nullptr}};

skcK_SketcherOptionsIntObj::skcK_SketcherOptionsIntObj(omu_Shortcut const& shortcut) {
  SetShortcut(shortcut);
  DescribeType("ConstrainedSketcherOptions", methods, members);
}

omu_Owned skcK_SketcherOptionsIntObj::setValues(omu_Arguments& args) {
  SessionValues const v(args);
  v.CheckUndoLimit();
  v.CheckMinorIntervals();
  v.PassSnapAndPreselection();
  v.StoreTolerancesAndRest(args);
  Session().numMinorGridIntervals = v.numMinorGridIntervals;
  return nullptr;
}

// The sketch options.

omu_InterfaceObj::methodTable const skcK_SketchOptionsIntObj::methods[] = {
    {"setValues", OMU_METHOD(skcK_SketchOptionsIntObj, setValues), 0, sketchArgs,
     "Sets the sketch's options and the session's sketching options."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_SketchOptionsIntObj::members[] = {
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "sheetSize", GetSheetSize),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "sheetAuto", GetSheetAuto),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "gridSpacing", GetGridSpacing),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "gridAuto", GetGridAuto),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "grid", GetGrid),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "minorGrid", GetMinorGrid),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "gridFrequency", GetGridFrequency),
    mNumMinorGridIntervals,
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "dimensionTextHeight", GetDimensionTextHeight),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "decimalPlaces", GetDecimalPlaces),
    mDisplayDimensions,
    mDisplayDimensionsName,
    mDisplayConstraints,
    mConstructionGeometry,
    mGridSnap,
    mPreselection,
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "viewStyle", GetViewStyle),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "gridOrigin", GetGridOrigin),
    SKCK_MEMBER(skcK_SketchOptionsIntObj, "gridAngle", GetGridAngle),
    mDragMethod,
    mEditMethod,
    mAutoConstrainOptions,
    mAutoDimensionOptions,
    mLinearTolerance,
    mAngularTolerance,
    mAddImpliedConstraints,
    mMaxCoplanarEntities,
    mMaxUndoLimit,
    {nullptr, nullptr, nullptr}};
#undef SKCK_MEMBER

skcK_SketchOptionsIntObj::skcK_SketchOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                                   unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType("ConstrainedSketchOptions", methods, members);
}

namespace {
skc_Sketch const& Sketch(cow_String const& model, unsigned id) {
  skc_Sketch const* s =
      bas_Basis::Working().ConstGetModel(model) ? skcK_GetConstSketchById(model, id) : nullptr;
  if (!s) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  return *s;
}
}  // namespace

#define SKCK_DISPLAY_MEMBER(getter, make) \
  omu_Owned skcK_SketchOptionsIntObj::getter() {                                        \
    skc_DisplayOptions const& d = Sketch(modelName_, sketchId_).DisplayOptions();              \
    return make;                                                                             \
  }
SKCK_DISPLAY_MEMBER(GetSheetSize, std::make_unique<omu_PrimNumber>(d.sheetSize))
SKCK_DISPLAY_MEMBER(GetSheetAuto, std::make_unique<Bool>(d.sheetAuto))
SKCK_DISPLAY_MEMBER(GetGridSpacing, std::make_unique<omu_PrimNumber>(d.GetGridSize()))
SKCK_DISPLAY_MEMBER(GetGridAuto, std::make_unique<Bool>(d.gridAuto))
SKCK_DISPLAY_MEMBER(GetGrid, std::make_unique<Bool>(d.grid))
SKCK_DISPLAY_MEMBER(GetMinorGrid, std::make_unique<Bool>(d.minorGrid))
SKCK_DISPLAY_MEMBER(GetGridFrequency, std::make_unique<omu_PrimNumber>(d.gridFrequency))
SKCK_DISPLAY_MEMBER(GetDimensionTextHeight, std::make_unique<omu_PrimNumber>(d.dimensionTextHeight))
SKCK_DISPLAY_MEMBER(GetDecimalPlaces, std::make_unique<omu_PrimNumber>(d.decimalPlaces))
using ViewStyle = omu_PrimEnum<skcK_SketchTypeEnm, 1>;
SKCK_DISPLAY_MEMBER(GetViewStyle, std::make_unique<ViewStyle>(d.viewKind == kAxisymmetric ? skcK_AXISYM : skcK_REGULAR))
SKCK_DISPLAY_MEMBER(GetGridAngle, std::make_unique<omu_PrimNumber>(GridAngle(d.gridTransform)))
#undef SKCK_DISPLAY_MEMBER

omu_Owned skcK_SketchOptionsIntObj::GetGridOrigin() {
  gp_XY const o = Sketch(modelName_, sketchId_).DisplayOptions().gridTransform.TranslationPart();
  auto out = std::make_unique<omu_PrimTuple>();
  out->Put(Pair(o.X(), o.Y()));
  return out;
}

omu_Owned skcK_SketchOptionsIntObj::setValues(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  if (!mdb.ConstGetModel(modelName_) || !skcK_GetSketchRepos(mdb, modelName_).IsMember(sketchId_))
    NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  skc_Sketch* sketch = skcK_GetSketchById(mdb, modelName_, sketchId_);
  if (!sketch) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  skc_DisplayOptions& d = sketch->DisplayOptions();
  double const resolution = gsl_Util::DistanceResolution();

  double const sheetSize = args.Real("sheetSize", d.sheetSize);
  bool const sheetAuto = args.Flag("sheetAuto", d.sheetAuto);
  double const gridSpacing = args.Real("gridSpacing", d.GetGridSize());
  bool const gridAuto = args.Flag("gridAuto", d.gridAuto);
  bool const grid = args.Flag("grid", d.grid);
  int const gridFrequency = args.Integer("gridFrequency", d.gridFrequency);
  bool const minorGrid = args.Flag("minorGrid", d.minorGrid);
  double const textHeight = args.Real("dimensionTextHeight", d.dimensionTextHeight);
  int const decimalPlaces = args.Integer("decimalPlaces", d.decimalPlaces);
  gp_XY origin = d.gridTransform.TranslationPart();
  omu_PrimTuple const givenOrigin = args.Sequence("gridOrigin");
  if (givenOrigin.Length() > 0) {
    auto const* x = dynamic_cast<omu_PrimNumber const*>(givenOrigin.ItemAt(0));
    auto const* y = givenOrigin.Length() == 2 ? dynamic_cast<omu_PrimNumber const*>(givenOrigin.ItemAt(1)) : nullptr;
    if (!x || !y) {
      atr_String m(args.MethodName());
      m << "() argument 'gridOrigin' must be a pair of floats (x, y), not " << givenOrigin.AsString();
      NEX_THROW(omu_TypeErrorException(m));
    }
    origin = gp_XY(x->AsDouble(), y->AsDouble());
  }
  double const gridAngle = args.Real("gridAngle", GridAngle(d.gridTransform));
  int const viewStyle = EnumArgument<skcK_SketchTypeEnm>(args, "viewStyle", skcK_REGULAR);
  SessionValues const session(args);

  struct Check {
    bool refused;
    char const* message;
  } const checks[] = {
      {!(sheetSize >= resolution), "sheetSize must be greater than zero"},
      {sheetSize > 1000000.0, "sheetSize is too big"},
      {!(gridSpacing >= resolution), "gridSpacing must be greater than zero"},
      {gridSpacing > 1000000.0, "gridSpacing is too big"},
      {gridFrequency < 1, "gridFrequency must be greater than zero"},
      {gridFrequency > 1000, "gridFrequency is too big"},
      {session.numMinorGridIntervals < 1 || session.numMinorGridIntervals > 10,
       "numMinorGridIntervals must be in the range: 1 <= value <= 10"},
      {!(textHeight >= resolution), "dimensionTextHeight must be greater than zero"},
      {textHeight > 1000000.0, "dimensionTextHeight is too big"},
      {decimalPlaces < 1, "decimalPlaces must be greater than zero"},
      {decimalPlaces > 6, "decimalPlaces is too big"},
      {session.maxUndoLimit < 0 || session.maxUndoLimit > 100, "maxUndoLimit must be in the range: 0 <= value <= 100"},
      {!(gridAngle >= -90.0 && gridAngle <= 90.0), "gridAngle must lie between -90 and 90"},
  };
  for (Check const& c : checks)
    if (c.refused) Refuse(c.message);

  double const a = gridAngle * kPi / 180.0;
  gp_Trsf2d placed;
  placed.SetValues(std::cos(a), -std::sin(a), origin.X(), std::sin(a), std::cos(a), origin.Y());
  d.gridTransform = placed;
  d.sheetSize = sheetSize;
  d.sheetAuto = sheetAuto;
  d.SetGridSize(gridSpacing);
  d.gridAuto = gridAuto;
  d.grid = grid;
  d.minorGrid = minorGrid;
  d.gridFrequency = gridFrequency;
  Session().numMinorGridIntervals = session.numMinorGridIntervals;
  d.dimensionTextHeight = textHeight;
  d.decimalPlaces = decimalPlaces;
  session.StoreTolerancesAndRest(args);
  session.PassSnapAndPreselection();
  // The display object's drawing state outlives the refresh.
  skcK_Toolset* sketcher = skcK_GetToolset();
  skc_PDO* pdo = sketcher->SketchPDO();
  int const rubberMode = pdo ? pdo->GetDynamicRubberMode() : 0;
  // REGULAR does not turn an axisymmetric sketch back.
  if (viewStyle == skcK_AXISYM) d.viewKind = kAxisymmetric;
  bas_Basis::Replace(mdb);
  sketcher->RefreshSketchPDO(modelName_, sketchId_);
  if (skc_PDO* shown = sketcher->SketchPDO()) shown->RubberMode(rubberMode);
  return nullptr;
}

// The image options.

namespace {
omu_ArgDesc const imageArgs[] = {
    {"imageName", omu_ARG_STRING, false, nullptr, "the background image's name", nullptr},
    {"showImage", omu_ARG_BOOL, false, nullptr, "whether the image shows", nullptr},
    {"origin", omu_ARG_TUPLE, false, nullptr, "the image's origin (x, y)", nullptr, "a pair of floats (x, y)"},
    {"xScale", omu_ARG_FLOAT, false, nullptr, "the image's horizontal scale", nullptr},
    {"yScale", omu_ARG_FLOAT, false, nullptr, "the image's vertical scale", nullptr},
    {"translucency", omu_ARG_FLOAT, false, nullptr, "the image's translucency", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

// A pair of numbers, or the method's type error.
gp_XY ReadPair(omu_PrimTuple const& given, char const* keyword, omu_Arguments const& args) {
  auto const* x = dynamic_cast<omu_PrimNumber const*>(given.ItemAt(0));
  auto const* y = given.Length() == 2 ? dynamic_cast<omu_PrimNumber const*>(given.ItemAt(1)) : nullptr;
  if (!x || !y) {
    atr_String m(args.MethodName());
    m << "() argument '" << keyword << "' must be a pair of floats (x, y), not " << given.AsString();
    NEX_THROW(omu_TypeErrorException(m));
  }
  return gp_XY(x->AsDouble(), y->AsDouble());
}
}  // namespace

omu_InterfaceObj::methodTable const skcK_ImageOptionsIntObj::methods[] = {
    {"setValues", OMU_METHOD(skcK_ImageOptionsIntObj, setValues), 0, imageArgs,
     "Sets the sketch's background image options."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_ImageOptionsIntObj::members[] = {
    {"imageName", OMU_GETTER(skcK_ImageOptionsIntObj, GetImageName), nullptr},
    {"showImage", OMU_GETTER(skcK_ImageOptionsIntObj, GetShowImage), nullptr},
    {"origin", OMU_GETTER(skcK_ImageOptionsIntObj, GetOrigin), nullptr},
    {"xScale", OMU_GETTER(skcK_ImageOptionsIntObj, GetXScale), nullptr},
    {"yScale", OMU_GETTER(skcK_ImageOptionsIntObj, GetYScale), nullptr},
    {"translucency", OMU_GETTER(skcK_ImageOptionsIntObj, GetTranslucency), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_ImageOptionsIntObj::skcK_ImageOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName,
                                                 unsigned sketchId)
    : modelName_(modelName), sketchId_(sketchId) {
  SetShortcut(shortcut);
  DescribeType("ConstrainedSketchImageOptions", methods, members);
}

#define SKCK_IMAGE_MEMBER(getter, make)                                 \
  omu_Owned skcK_ImageOptionsIntObj::getter() {                    \
    gdr_Image const& image = Sketch(modelName_, sketchId_).DisplayOptions().image; \
    float x, y, xScale, yScale;                                        \
    image.getPosition(x, y, xScale, yScale);                           \
    return make;                                                       \
  }
SKCK_IMAGE_MEMBER(GetImageName, std::make_unique<omu_PrimString>(image.getImageName()))
SKCK_IMAGE_MEMBER(GetShowImage, std::make_unique<omu_PrimBoolean>(image.getShowImage()))
SKCK_IMAGE_MEMBER(GetOrigin, std::make_unique<omu_PrimTuple>(Pair(double(x), double(y))))
SKCK_IMAGE_MEMBER(GetXScale, std::make_unique<omu_PrimNumber>(double(xScale)))
SKCK_IMAGE_MEMBER(GetYScale, std::make_unique<omu_PrimNumber>(double(yScale)))
SKCK_IMAGE_MEMBER(GetTranslucency, std::make_unique<omu_PrimNumber>(double(image.getTranslucency())))
#undef SKCK_IMAGE_MEMBER

omu_Owned skcK_ImageOptionsIntObj::setValues(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  if (!mdb.ConstGetModel(modelName_) || !skcK_GetSketchRepos(mdb, modelName_).IsMember(sketchId_))
    NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  skc_Sketch* sketch = skcK_GetSketchById(mdb, modelName_, sketchId_);
  if (!sketch) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  gdr_Image image = sketch->DisplayOptions().image;
  float x, y, xScale, yScale;
  image.getPosition(x, y, xScale, yScale);

  if (args.Has("imageName")) image.setImageName(args.Text("imageName"));
  bool const show = args.Flag("showImage", image.getShowImage());
  omu_PrimTuple const origin = args.Sequence("origin");
  double const newXScale = args.Real("xScale", xScale);
  double const newYScale = args.Real("yScale", yScale);
  double const translucency = args.Real("translucency", image.getTranslucency());
  if (origin.Length() > 0) {
    gp_XY const at = ReadPair(origin, "origin", args);
    image.setPosition(float(at.X()), float(at.Y()));
  }
  image.setTranslucency(float(translucency));
  image.setShowImage(show);
  image.setScale(float(newXScale), float(newYScale));
  sketch->DisplayOptions().image = image;
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return nullptr;
}
