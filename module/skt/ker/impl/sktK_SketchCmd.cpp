#include "sktK_SketchCmd.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "brp_FormatData.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "pnt_DebugPrint.h"
#include "bas_Mdb.h"
#include "ske_GeomParams.h"
#include "ske_Sketch.h"
#include "sktK_Enums.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
constexpr int kReferenceBase = 10000000;

bool IsRegular(int id) { return id > 0 && id < 9999999; }
bool IsReference(int id) { return id > kReferenceBase && id < 19999999; }
bool UseIds() { return std::getenv("VXM_USE_IDS") != nullptr; }

ske_Util const& Tolerances() { return *omi_Singleton<ske_Util>::Instance(); }

cow_String ModelText() { return cmdK_CommandDeliveryRole::Instance().CurrentModel(); }

void Deliver(cow_String const& text) { cmdK_CommandDeliveryRole::Instance().ProcessCommand(text); }

omu_PrimTuple Pair(double x, double y) {
  omu_PrimTuple t(2, '(');
  t.Put(x);
  t.Put(y);
  return t;
}

[[noreturn]] void NeitherClass(int id) {
  atr_String m("The sketch entity identifier ");
  m << cow_String(id) << " is neither a regular nor a reference identifier";
  NEX_THROW(omu_ValueErrorException(m));
}

}  // namespace

double sktK_LinearPatternAngle(double angle, bool flip) {
  if (flip) angle += 180.0;
  if (angle > 360.0) angle -= 360.0;
  return angle;
}

sktK_SketchKey& sktK_LastCreatedSketch() {
  static sktK_SketchKey last;
  return last;
}

double sktK_CleanCoordinate(double value) {
  if (std::fabs(value) < 0.1 * Tolerances().Tolerance(0)) return 0.0;
  return sktK_SnapPrintedRun(value);
}

double sktK_SnapPrintedRun(double value) {
  std::string text = omu_PrimNumber(value).AsString(0).Std();
  if (text.find("99999999") == std::string::npos && text.find("00000000") == std::string::npos) return value;
  double d = value * 10000000.0;
  double r = std::floor(d);
  if (d - r > 0.5) r = std::ceil(d);
  r *= 1e-7;
  return std::fabs(value - r) < 1e-9 ? r : value;
}

double sktK_CleanComponent(double value) {
  if (std::fabs(value) < 0.1 * Tolerances().Tolerance(2)) return 0.0;
  return sktK_CleanCoordinate(value);
}

// ---- binding -----------------------------------------------------------------

void sktK_SketchCmd::SendCreating(omu_Arguments const& args) {
  sktK_LastCreatedSketch() = sktK_SketchKey();
  omu_MethodCall call(ModelText(), "Sketch", args);
  Deliver(omu_Assignment(sketchVariable, call));
  TakeLastCreated();
}

void sktK_SketchCmd::TakeLastCreated() { bound_ = sktK_LastCreatedSketch(); }

sktK_SketchCmd::sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing,
                               cow_String const& transform)
    : sketchVariable(cow_String("sketch")), sketchName(name) {
  omu_Arguments args(4);
  args.Put(name, "name");
  args.Put(sheetSize, "sheetSize");
  if (gridSpacing > 0) args.Put(gridSpacing, "gridSpacing");
  args.Put(omu_PrimExpr(transform), "transform");
  SendCreating(args);
}

sktK_SketchCmd::sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing,
                               gsl_Matrix const& transform)
    : sketchVariable(cow_String("sketch")), sketchName(name) {
  omu_Arguments args(4);
  args.Put(name, "name");
  args.Put(sheetSize, "sheetSize");
  if (gridSpacing > 0) args.Put(gridSpacing, "gridSpacing");
  if (!transform.IsIdentity(0.0)) {
    omu_PrimTuple t(12, '(');
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 3; ++row) t.Put(transform(row, column));
    args.Put(t, "transform");
  }
  SendCreating(args);
}

sktK_SketchCmd::sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing)
    : sketchVariable(cow_String("sketch")), sketchName(name) {
  omu_Arguments args(3);
  args.Put(name, "name");
  args.Put(sheetSize, "sheetSize");
  if (gridSpacing > 0) args.Put(gridSpacing, "gridSpacing");
  SendCreating(args);
}

sktK_SketchCmd::sktK_SketchCmd(omu_TempVariable const& variable, ske_Sketch const*)
    : sketchVariable(variable), sketchName("__edit__") {
  omi_Singleton<sktK_Toolset>::Instance();
  sktK_LastCreatedSketch() = sktK_SketchKey();
  CopySketch("__edit__");
  sketchVariable = omu_TempVariable(cow_String("s"));
  cow_String text;
  text << sketchVariable.Name() << " = " << ModelText() << ".sketches"
       << omu_IndexString(cow_String("__edit__")).Text();
  Deliver(text);
  TakeLastCreated();
}

sktK_SketchCmd::sktK_SketchCmd(cow_String const& source, cow_String const& name)
    : sketchVariable(cow_String("sketch")), sketchName(name) {
  omu_Arguments args(2);
  args.Put(name, "name");
  cow_String expr;
  expr << ModelText() << ".sketches" << omu_IndexString(source).Text();
  args.Put(omu_PrimExpr(expr), "objectToCopy");
  SendCreating(args);
  sourceSketchName = source;
}

ske_Sketch* sktK_SketchCmd::GetSketch() const {
  if (bound_.IsEmpty()) return nullptr;
  return sktK_GetNamedSketch(bound_.model, bound_.name);
}

// ---- session-level statements ----------------------------------------------------

void sktK_SketchCmd::CreateTempVars() {
  geometryVariable = omu_TempVariable(cow_String("geometry"));
  verticesVariable = omu_TempVariable(cow_String("vertices"));
  dimensionsVariable = omu_TempVariable(cow_String("dimensions"));
  cow_String const& s = sketchVariable.Name();
  cow_String text;
  text << geometryVariable.Name() << "," << verticesVariable.Name() << "," << dimensionsVariable.Name() << " = " << s
       << ".geometry" << "," << s << ".vertices" << "," << s << ".dimensions";
  Deliver(text);
}

void sktK_SketchCmd::CreateTempReferenceVars() {
  referenceGeometryVariable = omu_TempVariable(cow_String("referenceGeometry"));
  referenceVerticesVariable = omu_TempVariable(cow_String("referenceVertices"));
  cow_String const& s = sketchVariable.Name();
  cow_String text;
  text << referenceGeometryVariable.Name() << "," << referenceVerticesVariable.Name() << " = " << s
       << ".referenceGeometry," << s << ".referenceVertices";
  Deliver(text);
}

void sktK_SketchCmd::Send(char const* method, omu_Arguments const& args) const {
  Deliver(omu_MethodCall(sketchVariable.Name(), method, args));
}

void sktK_SketchCmd::SendOptions(omu_Arguments const& args) const {
  cow_String path;
  path << sketchVariable.Name() << ".sketchOptions";
  Deliver(omu_MethodCall(path, "setValues", args));
}

void sktK_SketchCmd::SetPrimaryObject(bool superimpose) {
  omu_Arguments args(1);
  args.Put(omu_PrimEnum<sktK_SketchTypeEnm, 1>(superimpose ? sktK_SUPERIMPOSE : sktK_STANDALONE), "option");
  Send("setPrimaryObject", args);
}

void sktK_SketchCmd::UnsetPrimaryObject() { Send("unsetPrimaryObject", omu_Arguments(0)); }

void sktK_SketchCmd::SetSketchOptions(cow_String const&, double sheetSize, bool sheetAuto, double gridSpacing,
                                      bool gridAuto, bool gridDisplay, int gridFrequency, bool constructionDisplay,
                                      double textHeight, int decimalPlaces, bool dimensionDisplay, int view) {
  ske_Sketch const* s = GetSketch();
  omu_Arguments args(11);
  using Flag = omu_PrimBool<2>;
  // Without a sketch every wanted value is written.
  if (!sheetAuto && (!s || s->GetSheetSize() != sheetSize)) args.Put(sheetSize, "sheetSize");
  if (!s || s->GetSheetAuto() != sheetAuto) args.Put(Flag(sheetAuto), "sheetAuto");
  if (!gridAuto && (!s || s->GetGridSize() != gridSpacing)) args.Put(gridSpacing, "gridSpacing");
  if (!s || s->GetGridAuto() != gridAuto) args.Put(Flag(gridAuto), "gridAuto");
  if (!s || s->GetGridDisplayOn() != gridDisplay) args.Put(Flag(gridDisplay), "grid");
  if (!s || s->GetGridFrequency() != gridFrequency) args.Put(gridFrequency, "gridFrequency");
  if (!s || s->GetConstructionsDisplayOn() != constructionDisplay)
    args.Put(Flag(constructionDisplay), "constructionGeometry");
  if (!s || s->GetDimensionTextHeight() != textHeight) args.Put(textHeight, "dimensionTextHeight");
  if (!s || s->GetDimensionPrecision() != decimalPlaces) args.Put(decimalPlaces, "decimalPlaces");
  if (!s || s->GetDisplayDimensions() != dimensionDisplay) args.Put(Flag(dimensionDisplay), "displayDimensions");
  if (view != ske_VIEW_PLANAR)
    args.Put(omu_PrimEnum<sktK_SketchTypeEnm, 1>(view == ske_VIEW_AXISYMMETRIC ? sktK_AXISYM : sktK_REGULAR),
             "viewStyle");
  if (args.Length() == 0) return;
  SendOptions(args);
}

// ---- value writers ---------------------------------------------------------------------

void sktK_SketchCmd::PutPoint(omu_Arguments& args, char const* keyword, gsl_Point const& p) const {
  args.Put(Pair(sktK_CleanCoordinate(p.x()), sktK_CleanCoordinate(p.y())), keyword);
}

void sktK_SketchCmd::PutVector(omu_Arguments& args, char const* keyword, double const v[2]) const {
  args.Put(Pair(sktK_CleanComponent(v[0]), sktK_CleanComponent(v[1])), keyword);
}

void sktK_SketchCmd::AppendPoint(omu_PrimTuple& tuple, gsl_Point const& p) const {
  tuple.Put(Pair(sktK_CleanCoordinate(p.x()), sktK_CleanCoordinate(p.y())));
}

void sktK_SketchCmd::AppendVector(omu_PrimTuple& tuple, double const v[2]) const {
  tuple.Put(Pair(sktK_CleanComponent(v[0]), sktK_CleanComponent(v[1])));
}

omu_PrimExpr sktK_SketchCmd::EntityReference(EntityKind kind, int id) const {
  omu_TempVariable const& regular = kind == GeometryRef ? geometryVariable : verticesVariable;
  omu_TempVariable const& reference = kind == GeometryRef ? referenceGeometryVariable : referenceVerticesVariable;
  cow_String text;
  if (IsRegular(id)) {
    text << regular.Name() << omu_IndexString(id).Text();
    return omu_PrimExpr(text);
  }
  if (UseIds()) {
    if (!IsReference(id)) NeitherClass(id);
    text << reference.Name() << omu_IndexString(id - kReferenceBase).Text();
    return omu_PrimExpr(text);
  }
  gsl_Point p;
  int occurrence = 0;
  ske_Sketch const* s = GetSketch();
  bool found = s && s->ConvertIdToIndicativePoint(unsigned(id), p, occurrence);
  if (!found && kind == GeometryRef) pnt_debugPrint("Point %g %g %g\n", p.x(), p.y(), p.z());
  brp_FormatData const& format = *omi_Singleton<brp_FormatData>::Instance();
  omu_Arguments position(2);
  position.Put(Pair(format.FormatDigits(sktK_CleanCoordinate(p.x())), format.FormatDigits(sktK_CleanCoordinate(p.y()))));
  position.Put(occurrence);
  text << reference.Name() << ".findAt" << position.AsString(0);
  return omu_PrimExpr(text);
}

omu_PrimExpr sktK_SketchCmd::DimensionReference(int id) const {
  cow_String text;
  text << dimensionsVariable.Name() << omu_IndexString(id).Text();
  return omu_PrimExpr(text);
}

void sktK_SketchCmd::PutGeometry(omu_Arguments& args, char const* keyword, int id) const {
  args.Put(EntityReference(GeometryRef, id), keyword);
}
void sktK_SketchCmd::PutVertex(omu_Arguments& args, char const* keyword, int id) const {
  args.Put(EntityReference(VertexRef, id), keyword);
}
void sktK_SketchCmd::PutDimension(omu_Arguments& args, char const* keyword, int id) const {
  args.Put(DimensionReference(id), keyword);
}
void sktK_SketchCmd::AppendGeometry(omu_PrimTuple& tuple, int id) const { tuple.Put(EntityReference(GeometryRef, id)); }
void sktK_SketchCmd::AppendVertex(omu_PrimTuple& tuple, int id) const { tuple.Put(EntityReference(VertexRef, id)); }
void sktK_SketchCmd::AppendDimension(omu_PrimTuple& tuple, int id) const { tuple.Put(DimensionReference(id)); }

omu_PrimTuple sktK_SketchCmd::GeometryTuple(int n, int const* ids) const {
  omu_PrimTuple t(n, '(');
  for (int i = 0; i < n; ++i) AppendGeometry(t, ids[i]);
  return t;
}

omu_PrimTuple sktK_SketchCmd::VertexTuple(int n, int const* ids) const {
  omu_PrimTuple t(n, '(');
  for (int i = 0; i < n; ++i) AppendVertex(t, ids[i]);
  return t;
}

// ---- geometry creation -------------------------------------------------------------------

void sktK_SketchCmd::ArcByStartEndTangent(gsl_Point const& p1, gsl_Point const& p2, double const tangent[2]) const {
  omu_Arguments args(3);
  PutPoint(args, "point1", p1);
  PutPoint(args, "point2", p2);
  PutVector(args, "vector", tangent);
  Send("ArcByStartEndTangent", args);
}

void sktK_SketchCmd::ArcByCenterEnds(gsl_Point const& centre, gsl_Point const& p1, gsl_Point const& p2,
                                     bool clockwise) const {
  omu_Arguments args(4);
  PutPoint(args, "center", centre);
  PutPoint(args, "point1", p1);
  PutPoint(args, "point2", p2);
  args.Put(omu_PrimEnum<sktK_ArcDirectionEnm, 1>(clockwise ? sktK_CLOCKWISE : sktK_COUNTERCLOCKWISE), "direction");
  Send("ArcByCenterEnds", args);
}

void sktK_SketchCmd::ConstructionLine(gsl_Point const& p1, gsl_Point const& p2) const {
  omu_Arguments args(2);
  PutPoint(args, "point1", p1);
  PutPoint(args, "point2", p2);
  Send("ObliqueConstructionLine", args);
}

void sktK_SketchCmd::ConstructionLineHor(gsl_Point const& p, double angle) const {
  omu_Arguments args(2);
  PutPoint(args, "point", p);
  if (angle != 0) args.Put(angle, "angle");
  Send("HorizontalConstructionLine", args);
}

void sktK_SketchCmd::ConstructionLineVer(gsl_Point const& p, double angle) const {
  omu_Arguments args(2);
  PutPoint(args, "point", p);
  if (angle != 0) args.Put(angle, "angle");
  Send("VerticalConstructionLine", args);
}

void sktK_SketchCmd::ConstructionLineAng(gsl_Point const& p, double angle) const {
  omu_Arguments args(2);
  PutPoint(args, "point", p);
  args.Put(angle, "angle");
  Send("AngularConstructionLine", args);
}

// ---- options ------------------------------------------------------------------------------

// ---- dimensions, trimming and editing ---------------------------------------------------

void sktK_SketchCmd::DimensionBetween(char const* method, int vertex1, int vertex2, gsl_Point const& textPoint) const {
  omu_Arguments args(3);
  PutVertex(args, "vertex1", vertex1);
  PutVertex(args, "vertex2", vertex2);
  PutPoint(args, "textPoint", textPoint);
  Send(method, args);
}

void sktK_SketchCmd::HorizontalDimension(int v1, int v2, gsl_Point const& t) const {
  DimensionBetween("HorizontalDimension", v1, v2, t);
}
void sktK_SketchCmd::VerticalDimension(int v1, int v2, gsl_Point const& t) const {
  DimensionBetween("VerticalDimension", v1, v2, t);
}
void sktK_SketchCmd::ObliqueDimension(int v1, int v2, gsl_Point const& t) const {
  DimensionBetween("ObliqueDimension", v1, v2, t);
}

void sktK_SketchCmd::RadialDimension(int geometry, gsl_Point const& textPoint) const {
  omu_Arguments args(2);
  PutGeometry(args, "curve", geometry);
  PutPoint(args, "textPoint", textPoint);
  Send("RadialDimension", args);
}

void sktK_SketchCmd::AngularDimension(int line1, int line2, gsl_Point const& textPoint) const {
  omu_Arguments args(3);
  PutGeometry(args, "line1", line1);
  PutGeometry(args, "line2", line2);
  PutPoint(args, "textPoint", textPoint);
  Send("AngularDimension", args);
}

void sktK_SketchCmd::ChangeDimension(int dimension, double value, double value2, int n, int const* vertices) const {
  omu_Arguments args(4);
  PutDimension(args, "dimension", dimension);
  args.Put(value, "value");
  if (n > 0) args.Put(VertexTuple(n, vertices), "vertexList");
  if (value2 != 0) args.Put(value2, "value2");
  Send("changeDimension", args);
}

float sktK_SketchCmd::ParameterOn(int geometry, gsl_Point const& p) const {
  ske_Sketch const* s = GetSketch();
  if (!s) return 0.0f;
  return float(ske_paramFromPointOnGeom(*s, s->GetGeom(unsigned(geometry)), p));
}

void sktK_SketchCmd::AutoTrimCurve(int geometry, gsl_Point const& picked) const {
  float t = ParameterOn(geometry, picked);
  omu_Arguments args(2);
  PutGeometry(args, "curve", geometry);
  args.Put(double(t), "parameter1");
  Send("autoTrimCurve", args);
}

void sktK_SketchCmd::CurvePair(char const* method, int g1, int g2, gsl_Point const& p1, gsl_Point const& p2) const {
  float t1 = ParameterOn(g1, p1);
  float t2 = ParameterOn(g2, p2);
  omu_Arguments args(4);
  PutGeometry(args, "curve1", g1);
  args.Put(double(t1), "parameter1");
  PutGeometry(args, "curve2", g2);
  args.Put(double(t2), "parameter2");
  Send(method, args);
}

void sktK_SketchCmd::TrimExtendCurve(int g1, int g2, gsl_Point const& p1, gsl_Point const& p2) const {
  CurvePair("trimExtendCurve", g1, g2, p1, p2);
}
void sktK_SketchCmd::BreakCurve(int g1, int g2, gsl_Point const& p1, gsl_Point const& p2) const {
  CurvePair("breakCurve", g1, g2, p1, p2);
}

void sktK_SketchCmd::Offset(int n, int const* geometries, bool left, double distance, bool filletCorners) const {
  omu_Arguments args(4);
  args.Put(distance, "distance");
  args.Put(GeometryTuple(n, geometries), "objectList");
  args.Put(omu_PrimEnum<sktK_OrientationEnm, 1>(left ? sktK_LEFT : sktK_RIGHT), "side");
  if (filletCorners) args.Put(true, "filletCorners");
  Send("offset", args);
}

void sktK_SketchCmd::MergeVertices(double tolerance, int n, int const* vertices) const {
  omu_Arguments args(2);
  args.Put(tolerance, "value");
  args.Put(VertexTuple(n, vertices), "vertexList");
  Send("mergeVertices", args);
}

void sktK_SketchCmd::Delete(int n, int const* ids) const {
  ske_Sketch const* s = GetSketch();
  omu_PrimTuple t(n, '(');
  for (int i = 0; i < n; ++i) {
    if (s && s->GetGeom(unsigned(ids[i]))) AppendGeometry(t, ids[i]);
    else AppendDimension(t, ids[i]);
  }
  omu_Arguments args(1);
  args.Put(t, "objectList");
  Send("delete", args);
}

// ---- copies and transformations ----------------------------------------------------------

// The four transformations write the same leading arguments for geometry
// copies ("objectList") and for vertex moves ("vertexList").
omu_Arguments sktK_SketchCmd::MoveArguments(double const vector[2]) const {
  omu_Arguments args(2);
  PutVector(args, "vector", vector);
  return args;
}

omu_Arguments sktK_SketchCmd::RotateArguments(gsl_Point const& centre, double angle) const {
  omu_Arguments args(3);
  PutPoint(args, "centerPoint", centre);
  args.Put(angle, "angle");
  return args;
}

omu_Arguments sktK_SketchCmd::MirrorArguments(int mirrorLine) const {
  omu_Arguments args(2);
  PutGeometry(args, "mirrorLine", mirrorLine);
  return args;
}

omu_Arguments sktK_SketchCmd::ScaleArguments(double scale, gsl_Point const& centre) const {
  omu_Arguments args(3);
  args.Put(scale, "scaleValue");
  PutPoint(args, "scaleCenter", centre);
  return args;
}

void sktK_SketchCmd::SendCopy(char const* method, omu_Arguments args, int n, int const* geometries) const {
  args.Put(GeometryTuple(n, geometries), "objectList");
  Send(method, args);
}

void sktK_SketchCmd::SendVertexMove(char const* method, omu_Arguments args, int n, int const* vertices) const {
  args.Put(VertexTuple(n, vertices), "vertexList");
  Send(method, args);
}

void sktK_SketchCmd::CopyMove(double const vector[2], int n, int const* geometries) const {
  SendCopy("copyMove", MoveArguments(vector), n, geometries);
}
void sktK_SketchCmd::CopyRotate(gsl_Point const& centre, double angle, int n, int const* geometries) const {
  SendCopy("copyRotate", RotateArguments(centre, angle), n, geometries);
}
void sktK_SketchCmd::CopyMirror(int mirrorLine, int n, int const* geometries) const {
  SendCopy("copyMirror", MirrorArguments(mirrorLine), n, geometries);
}
void sktK_SketchCmd::CopyScale(double scale, gsl_Point const& centre, int n, int const* geometries) const {
  SendCopy("copyScale", ScaleArguments(scale, centre), n, geometries);
}
void sktK_SketchCmd::MoveVertices(double const vector[2], int n, int const* vertices) const {
  SendVertexMove("moveVertices", MoveArguments(vector), n, vertices);
}
void sktK_SketchCmd::RotateVertices(gsl_Point const& centre, double angle, int n, int const* vertices) const {
  SendVertexMove("rotateVertices", RotateArguments(centre, angle), n, vertices);
}
void sktK_SketchCmd::MirrorVertices(int mirrorLine, int n, int const* vertices) const {
  SendVertexMove("mirrorVertices", MirrorArguments(mirrorLine), n, vertices);
}
void sktK_SketchCmd::ScaleVertices(double scale, gsl_Point const& centre, int n, int const* vertices) const {
  SendVertexMove("scaleVertices", ScaleArguments(scale, centre), n, vertices);
}

// ---- patterns ------------------------------------------------------------------------------

void sktK_SketchCmd::LinearPattern(int n, int const* geometries, int number1, double spacing1, double angle1,
                                   bool flip1, int number2, double spacing2, double angle2, bool flip2) const {
  omu_Arguments args(7);
  args.Put(GeometryTuple(n, geometries), "objectList");
  args.Put(number1, "number1");
  args.Put(spacing1, "spacing1");
  args.Put(sktK_LinearPatternAngle(angle1, flip1), "angle1");
  args.Put(number2, "number2");
  args.Put(spacing2, "spacing2");
  args.Put(sktK_LinearPatternAngle(angle2, flip2), "angle2");
  Send("linearPattern", args);
}

void sktK_SketchCmd::RadialPattern(int n, int const* geometries, int number, double totalAngle,
                                   gsl_Point const& centre) const {
  omu_Arguments args(4);
  args.Put(GeometryTuple(n, geometries), "objectList");
  args.Put(number, "number");
  args.Put(totalAngle, "totalAngle");
  PutPoint(args, "centerPoint", centre);
  Send("radialPattern", args);
}

// ---- projections -----------------------------------------------------------------------------

namespace {
// The positional values a scratch list took, as one tuple.
omu_PrimTuple TupleOf(omu_Arguments const& scratch) {
  omu_PrimTuple t(scratch.Length(), '(');
  for (int i = 0; i < scratch.Length(); ++i) t.Put(scratch.SharedItem(i));
  return t;
}

// "<part>.features['<name>']" for a feature id other than 0.
bool FeatureExpression(gdy_Scene const& scene, gcu_GeomCommandObj const& command, int featureId, cow_String& out) {
  if (featureId == 0) return false;
  ftr_PrimaryObject const* object = scene.PrimaryObject();
  if (!object) return false;
  out = cow_String();
  out << command.TempVariable().Name() << ".features"
      << omu_IndexString(ftr_Accessor<ftr_Feature>::GetName(object->ConstGetFeatureList(), featureId)).Text();
  return true;
}

// The command object of the current scene, which names the part; null
// without a scene or one.
gcu_GeomCommandObj* ProjectionCommandObject(gdy_Scene*& scene) {
  scene = gcu_GetCurrentScene(true);
  return scene ? scene->CommandObject() : nullptr;
}

// The call after the line that binds the part's variable ("p = ..."), so
// that the text runs on its own.
void DeliverOnPart(gcu_GeomCommandObj const& command, omu_MethodCall const& call) {
  cow_String text = command.GetPrimObjString();
  text << "\n" << call.Text();
  Deliver(text);
}

// Picked hits written under a keyword; `given` tells whether any was.
struct HitList {
  char const* keyword;
  omu_Arguments const& written;
  bool given;
};

// "sketch", the hit lists that were given and the feature.
omu_Arguments ProjectionArguments(cow_String const& sketch, std::initializer_list<HitList> lists,
                                  gdy_Scene const& scene, gcu_GeomCommandObj const& command, int featureId,
                                  bool constrainToBackground) {
  omu_Arguments args(int(lists.size()) + 3);
  args.Put(omu_PrimExpr(sketch), "sketch");
  for (HitList const& list : lists)
    if (list.given) args.Put(TupleOf(list.written), list.keyword);
  if (!constrainToBackground) args.Put(false, "constrainToBackground");
  cow_String feature;
  if (FeatureExpression(scene, command, featureId, feature)) args.Put(omu_PrimExpr(feature), "upToFeature");
  return args;
}
}  // namespace

void sktK_SendProjectEdges(cow_String const& sketch, int n, gdy_HitRecord const* const* hits,
                           bool constrainToBackground, int featureId) {
  gdy_Scene* scene = nullptr;
  gcu_GeomCommandObj* command = ProjectionCommandObject(scene);
  if (!command) return;
  command->CreateTemporaries(2);
  omu_Arguments edges(n);
  for (int i = 0; i < n; ++i)
    if (hits[i]) command->PutEdge(edges, *hits[i], "");
  omu_Arguments args = ProjectionArguments(sketch, {{"edges", edges, edges.Length() > 0}}, *scene, *command,
                                           featureId, constrainToBackground);
  DeliverOnPart(*command, omu_MethodCall(command->TempVariable().Name(), "projectEdgesOntoSketch", args));
}

void sktK_SendProjectReferences(cow_String const& sketch, int n, gdy_HitRecord const* const* hits, int featureId) {
  gdy_Scene* scene = nullptr;
  gcu_GeomCommandObj* command = ProjectionCommandObject(scene);
  if (!command) return;
  command->CreateTemporaries(10);
  omu_Arguments edges(n), vertices(n);
  // A hit that is no edge counts as a vertex whether or not it could be
  // written as one.
  bool vertexGiven = false;
  for (int i = 0; i < n; ++i) {
    if (!hits[i] || command->PutEdge(edges, *hits[i], "")) continue;
    command->PutVertex(vertices, *hits[i], "");
    vertexGiven = true;
  }
  omu_Arguments args =
      ProjectionArguments(sketch, {{"edges", edges, edges.Length() > 0}, {"vertices", vertices, vertexGiven}},
                          *scene, *command, featureId, true);
  DeliverOnPart(*command, omu_MethodCall(command->TempVariable().Name(), "projectReferencesOntoSketch", args));
}

void sktK_SketchCmd::ProjectEdgesOntoSketch(int n, gdy_HitRecord const* const* hits, bool constrainToBackground,
                                            int featureId) const {
  sktK_SendProjectEdges(sketchVariable.Name(), n, hits, constrainToBackground, featureId);
}

void sktK_SketchCmd::ProjectReferencesOntoSketch(int n, gdy_HitRecord const* const* hits, int featureId) const {
  sktK_SendProjectReferences(sketchVariable.Name(), n, hits, featureId);
}

// ---- sketch-level commands ----------------------------------------------------------------

void sktK_SketchCmd::CopySketch(cow_String const& name) const {
  omu_Arguments args(2);
  args.Put(name, "name");
  args.Put(omu_PrimExpr(sketchVariable.Name()), "objectToCopy");
  Deliver(omu_MethodCall(ModelText(), "Sketch", args));
}

void sktK_SketchCmd::PasteSketch(cow_String const& name) const {
  cow_String expr;
  expr << ModelText() << ".sketches" << omu_IndexString(name).Text();
  omu_Arguments args(1);
  args.Put(omu_PrimExpr(expr), "sketch");
  Send("retrieveSketch", args);
}

void sktK_SketchCmd::AssignCenterOfTwist(int point) const {
  omu_Arguments args(1);
  PutGeometry(args, "point", point);
  Send("assignCenterOfTwist", args);
}
