#include "skcK_SketchCmd.h"

#include <cctype>
#include <cmath>
#include <string>

#include "brp_FormatData.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdr_Image.h"
#include "gsl_Util.h"
#include "omi_Singleton.h"
#include "omu_PrimEnum.h"
#include "sesC_JournalOptions.h"
#include "skcK_Enums.h"
#include "skcK_ReposUtils.h"
#include "skc_Sketch.h"
#include "ske_Sketch.h"
#include "sktK_SketchCmd.h"

namespace {
cow_String ModelText() { return cmdK_CommandDeliveryRole::Instance().CurrentModel(); }
void Deliver(cow_String const& text) { cmdK_CommandDeliveryRole::Instance().ProcessCommand(text); }
bool ByPosition() { return omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry() == sesC_COORDINATE; }

omu_PrimTuple Pair(double x, double y) {
  omu_PrimTuple t(2, '(');
  t.Put(x);
  t.Put(y);
  return t;
}

// "<model>.sketches['<name>']", the name as a string literal.
cow_String StoredSketch(cow_String const& name) {
  cow_String text;
  text << ModelText() << ".sketches" << omu_IndexString(name).Text();
  return text;
}

// Whether a geometry of the sketch other than `self` contains the point
// (excluded geometries are not asked).
bool OtherContains(skc_Sketch const& sketch, skc_Geom const* self, skm_Point const& p) {
  for (skc_Geom const* g : sketch.GeomsNear(p))
    if (g != self && !g->internal && g->IsPointOn(p)) return true;
  return false;
}
}  // namespace

// ---- constructors ------------------------------------------------------------

void skcK_SketchCmd::SendCreating(omu_Arguments const& args) const {
  Deliver(omu_Assignment(sketchVar_, omu_MethodCall(ModelText(), "ConstrainedSketch", args)));
}

skcK_SketchCmd::skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing)
    : sketchVar_(cow_String("sketch")), sketchName_(name) {
  omu_Arguments args(3);
  args.Put(cow_String(name), "name");
  args.Put(sheetSize, "sheetSize");
  if (gridSpacing > 0) args.Put(gridSpacing, "gridSpacing");
  SendCreating(args);
}

skcK_SketchCmd::skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing, char const* transform)
    : sketchVar_(cow_String("sketch")), sketchName_(name) {
  omu_Arguments args(4);
  args.Put(cow_String(name), "name");
  args.Put(sheetSize, "sheetSize");
  if (gridSpacing > 0) args.Put(gridSpacing, "gridSpacing");
  // The library's own transform texts: written as given.
  args.Put(omu_PrimExpr(cow_String(transform ? transform : "")), "transform");
  SendCreating(args);
}

skcK_SketchCmd::skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing, gsl_Matrix const& transform)
    : sketchVar_(cow_String("sketch")), sketchName_(name) {
  omu_Arguments args(4);
  args.Put(cow_String(name), "name");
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

skcK_SketchCmd::skcK_SketchCmd(omu_TempVariable const& sketchVariable, skc_Sketch const*)
    : sketchVar_(sketchVariable), sketchName_("__edit__") {
  CopySketch("__edit__");
  sketchVar_ = omu_TempVariable(cow_String("s"));
  cow_String text;
  text << sketchVar_.Name() << " = " << StoredSketch("__edit__");
  Deliver(text);
}

skcK_SketchCmd::skcK_SketchCmd(char const* sourceName, char const* newName)
    : sketchVar_(cow_String("sketch")), sketchName_(newName) {
  omu_Arguments args(2);
  args.Put(cow_String(newName), "name");
  args.Put(omu_PrimExpr(StoredSketch(sourceName)), "objectToCopy");
  SendCreating(args);
  sourceSketchName_ = sourceName;
}

skc_Sketch const* skcK_SketchCmd::GetSketch() const {
  return sketchName_.IsEmpty() ? nullptr : skcK_GetNamedConstSketch(sketchName_);
}

// ---- session statements --------------------------------------------------------

void skcK_SketchCmd::Send(char const* method, omu_Arguments const& args) const {
  Deliver(omu_MethodCall(sketchVar_.Name(), method, args));
}

void skcK_SketchCmd::SendOn(char const* member, char const* method, omu_Arguments const& args) const {
  cow_String path;
  path << sketchVar_.Name() << "." << member;
  Deliver(omu_MethodCall(path, method, args));
}

void skcK_SketchCmd::CreateTempVars() {
  geometryVar_ = omu_TempVariable(cow_String("geometry"));
  verticesVar_ = omu_TempVariable(cow_String("vertices"));
  dimensionsVar_ = omu_TempVariable(cow_String("dimensions"));
  constraintsVar_ = omu_TempVariable(cow_String("constraints"));
  cow_String const& s = sketchVar_.Name();
  cow_String text;
  text << geometryVar_.Name() << "," << verticesVar_.Name() << "," << dimensionsVar_.Name() << ","
       << constraintsVar_.Name() << " = " << s << ".geometry," << s << ".vertices," << s << ".dimensions," << s
       << ".constraints";
  Deliver(text);
}

void skcK_SketchCmd::CreateTempReferenceVars() {
  referenceGeometryVar_ = omu_TempVariable(cow_String("referenceGeometry"));
  referenceVerticesVar_ = omu_TempVariable(cow_String("referenceVertices"));
  cow_String const& s = sketchVar_.Name();
  cow_String text;
  text << referenceGeometryVar_.Name() << "," << referenceVerticesVar_.Name() << " = " << s << ".referenceGeometry,"
       << s << ".referenceVertices";
  Deliver(text);
}

void skcK_SketchCmd::SetPrimaryObject(bool superimpose) const {
  omu_Arguments args(1);
  args.Put(omu_PrimEnum<skcK_SketchTypeEnm, 1>(superimpose ? skcK_SUPERIMPOSE : skcK_STANDALONE), "option");
  Send("setPrimaryObject", args);
}

void skcK_SketchCmd::UnsetPrimaryObject() const { Send("unsetPrimaryObject", omu_Arguments(0)); }

void skcK_SketchCmd::CopySketch(cow_String const& name) const {
  omu_Arguments args(2);
  args.Put(name, "name");
  args.Put(omu_PrimExpr(sketchVar_.Name()), "objectToCopy");
  Deliver(omu_MethodCall(ModelText(), "ConstrainedSketch", args));
}

void skcK_SketchCmd::SetSketchOptions(double sheetSize, double gridSpacing, bool sheetAuto, bool gridAuto,
                                      int decimalPlaces, int view) const {
  skc_Sketch const* sketch = GetSketch();
  if (!sketch) return;
  skc_DisplayOptions const& d = sketch->DisplayOptions();
  using Flag = omu_PrimBool<2>;
  omu_Arguments args(6);
  if (sheetSize != d.sheetSize) args.Put(sheetSize, "sheetSize");
  if (gridSpacing != d.GetGridSize()) args.Put(gridSpacing, "gridSpacing");
  if (sheetAuto != d.sheetAuto) args.Put(Flag(sheetAuto), "sheetAuto");
  if (gridAuto != d.gridAuto) args.Put(Flag(gridAuto), "gridAuto");
  // A spacing not above 0 has no decimal places of its own.
  if (gridSpacing > 0 && std::isfinite(gridSpacing)) {
    int const m = int(std::ceil(-std::log10(gridSpacing)));
    if (decimalPlaces < m && m <= 6) decimalPlaces = m;
  }
  if (decimalPlaces != d.decimalPlaces) args.Put(decimalPlaces, "decimalPlaces");
  if (view != 100) {
    skcK_SketchTypeEnm const wanted = view == 101 ? skcK_AXISYM : skcK_REGULAR;
    skcK_SketchTypeEnm const current = d.viewKind == 1 ? skcK_AXISYM : skcK_REGULAR;
    if (wanted != current) args.Put(omu_PrimEnum<skcK_SketchTypeEnm, 1>(wanted), "viewStyle");
  }
  if (args.Length() == 0) return;
  SendOn("sketchOptions", "setValues", args);
}

// ---- values and entities ---------------------------------------------------------

double skcK_SketchCmd::CleanCoordinate(double value) {
  if (std::fabs(value) < 0.1 * gsl_Util::DistanceResolution()) return 0.0;
  return sktK_SnapPrintedRun(value);
}

double skcK_SketchCmd::CleanComponent(double value) {
  if (std::fabs(value) < 0.1 * gsl_Util::AngleResolution()) return 0.0;
  return CleanCoordinate(value);
}

void skcK_SketchCmd::PutPointArg(omu_Arguments& args, char const* keyword, gsl_Point const& p) const {
  args.Put(Pair(CleanCoordinate(p.x()), CleanCoordinate(p.y())), keyword);
}

void skcK_SketchCmd::PutVectorArg(omu_Arguments& args, char const* keyword, double x, double y) const {
  args.Put(Pair(CleanComponent(x), CleanComponent(y)), keyword);
}

void skcK_SketchCmd::AppendPoint(omu_PrimTuple& tuple, gsl_Point const& p) const {
  tuple.Put(Pair(CleanCoordinate(p.x()), CleanCoordinate(p.y())));
}

void skcK_SketchCmd::AppendVector(omu_PrimTuple& tuple, double x, double y) const {
  tuple.Put(Pair(CleanComponent(x), CleanComponent(y)));
}

omu_PrimExpr skcK_SketchCmd::Indexed(omu_TempVariable const& variable, int id) const {
  cow_String text;
  text << variable.Name() << "[" << cow_String(id) << "]";
  return omu_PrimExpr(text);
}

omu_PrimExpr skcK_SketchCmd::AtPoint(omu_TempVariable const& variable, gsl_Point const& p) const {
  brp_FormatData const& format = *omi_Singleton<brp_FormatData>::Instance();
  omu_PrimTuple position(1, '(');
  position.Put(Pair(format.FormatDigits(CleanCoordinate(p.x())), format.FormatDigits(CleanCoordinate(p.y()))));
  cow_String text;
  text << variable.Name() << ".findAt" << position.AsString();
  return omu_PrimExpr(text);
}

bool skcK_SketchCmd::FindUniquePointOn(skc_Geom const* geometry, gsl_Point& point) const {
  skc_Sketch const* sketch = GetSketch();
  if (!geometry || !sketch) return false;
  skm_Point p = geometry->RepresentativePoint();
  double t = 0.0;
  for (;;) {
    if (!OtherContains(*sketch, geometry, p)) {
      point = skm_ToGsl(p);
      return true;
    }
    if (!(t < 0.95)) break;
    t += 0.05;
    geometry->GetPointFromParam(t, p);
    if (t > 0.95) break;
  }
  point = skm_ToGsl(p);
  return false;
}

bool skcK_SketchCmd::ListPointOn(skc_Geom const* geometry, gsl_Point& point) const {
  skc_Sketch const* sketch = GetSketch();
  if (!geometry || !sketch) return false;
  skm_Point p = geometry->RepresentativePoint();
  for (double t = 0.0;;) {
    if (!OtherContains(*sketch, geometry, p)) {
      point = skm_ToGsl(p);
      return true;
    }
    if (!(t < 0.9)) break;
    t += 0.11;
    geometry->GetPointFromParam(t, p);
  }
  point = skm_ToGsl(p);
  return false;
}

omu_PrimExpr skcK_SketchCmd::GeometryReference(int geometry, bool inList) const {
  if (!ByPosition()) return Indexed(geometryVar_, geometry);
  skc_Sketch const* sketch = GetSketch();
  skc_Geom const* g = sketch ? sketch->ConstGetGeom(geometry) : nullptr;
  gsl_Point p;
  // Where no probe is the geometry's alone, the index names it for sure.
  if (!g || !(inList ? ListPointOn(g, p) : FindUniquePointOn(g, p))) return Indexed(geometryVar_, geometry);
  return AtPoint(geometryVar_, p);
}

omu_PrimExpr skcK_SketchCmd::VertexReference(int vertex) const {
  if (!ByPosition()) return Indexed(verticesVar_, vertex);
  skc_Sketch const* sketch = GetSketch();
  skc_Vertex const* v = sketch ? sketch->ConstGetVertex(vertex) : nullptr;
  if (!v) return Indexed(verticesVar_, vertex);
  return AtPoint(verticesVar_, skm_ToGsl(v->Coords()));
}

void skcK_SketchCmd::PutGeometryArg(omu_Arguments& args, char const* keyword, int geometry) const {
  args.Put(GeometryReference(geometry, false), keyword);
}
void skcK_SketchCmd::PutVertexArg(omu_Arguments& args, char const* keyword, int vertex) const {
  args.Put(VertexReference(vertex), keyword);
}
void skcK_SketchCmd::PutDimensionArg(omu_Arguments& args, char const* keyword, int dimension) const {
  args.Put(Indexed(dimensionsVar_, dimension), keyword);
}
void skcK_SketchCmd::AppendGeometry(omu_PrimTuple& tuple, int geometry) const {
  tuple.Put(GeometryReference(geometry, true));
}
void skcK_SketchCmd::AppendVertex(omu_PrimTuple& tuple, int vertex) const { tuple.Put(VertexReference(vertex)); }
void skcK_SketchCmd::AppendDimension(omu_PrimTuple& tuple, int dimension) const {
  tuple.Put(Indexed(dimensionsVar_, dimension));
}
void skcK_SketchCmd::AppendConstraint(omu_PrimTuple& tuple, int constraint) const {
  tuple.Put(Indexed(constraintsVar_, constraint));
}

// ---- builder statements -------------------------------------------------------------

namespace {
using Flag = omu_PrimBool<2>;
}  // namespace

void skcK_SketchCmd::PutEntityArg(omu_Arguments& args, char const* keyword, int entity, bool isGeometry) const {
  if (isGeometry) PutGeometryArg(args, keyword, entity);
  else PutVertexArg(args, keyword, entity);
}

omu_PrimTuple skcK_SketchCmd::GeometryTuple(int count, int const* geometries) const {
  omu_PrimTuple t(count, '(');
  for (int i = 0; i < count; ++i) AppendGeometry(t, geometries[i]);
  return t;
}

omu_PrimTuple skcK_SketchCmd::VertexTuple(int count, int const* vertices) const {
  omu_PrimTuple t(count, '(');
  for (int i = 0; i < count; ++i) AppendVertex(t, vertices[i]);
  return t;
}

omu_PrimTuple skcK_SketchCmd::GeometryTuple(omi_BlkBitVect const& geometries) const {
  omu_PrimTuple t(int(geometries.Count()), '(');
  for (omi_BlkBitVect::Trav i(geometries); i.More(); i.Next()) AppendGeometry(t, int(i.Current()));
  return t;
}

omu_PrimTuple skcK_SketchCmd::VertexTuple(omi_BlkBitVect const& vertices) const {
  omu_PrimTuple t(int(vertices.Count()), '(');
  for (omi_BlkBitVect::Trav i(vertices); i.More(); i.Next()) AppendVertex(t, int(i.Current()));
  return t;
}

// Drawing.

void skcK_SketchCmd::ArcByCenterEnds(gsl_Point const& center, gsl_Point const& p1, gsl_Point const& p2,
                                     bool counterclockwise) const {
  omu_Arguments args(4);
  PutPointArg(args, "center", center);
  PutPointArg(args, "point1", p1);
  PutPointArg(args, "point2", p2);
  args.Put(omu_PrimEnum<skcK_ArcDirectionEnm, 1>(counterclockwise ? skcK_COUNTERCLOCKWISE : skcK_CLOCKWISE),
           "direction");
  Send("ArcByCenterEnds", args);
}

void skcK_SketchCmd::ArcByStartEndTangent(gsl_Point const& p1, gsl_Point const& p2, int geometry) const {
  omu_Arguments args(3);
  PutPointArg(args, "point1", p1);
  PutPointArg(args, "point2", p2);
  if (geometry != -1) PutGeometryArg(args, "entity", geometry);
  else PutVectorArg(args, "vector", 1.0, 0.0);
  Send("ArcByStartEndTangent", args);
}

void skcK_SketchCmd::ConstructionLine(gsl_Point const& p1, gsl_Point const& p2) const {
  omu_Arguments args(2);
  PutPointArg(args, "point1", p1);
  PutPointArg(args, "point2", p2);
  Send("ConstructionLine", args);
}

void skcK_SketchCmd::ConstructionLineAng(gsl_Point const& p1, double angle) const {
  omu_Arguments args(2);
  PutPointArg(args, "point1", p1);
  args.Put(angle, "angle");
  Send("ConstructionLine", args);
}

// Options and view.

void skcK_SketchCmd::SetImageScale(double x, double y) const {
  omu_Arguments args(2);
  args.Put(x, "xScale");
  args.Put(y, "yScale");
  SendOn("imageOptions", "setValues", args);
}

void skcK_SketchCmd::SetImageOrigin(double x, double y) const {
  omu_Arguments args(1);
  args.Put(Pair(x, y), "origin");
  SendOn("imageOptions", "setValues", args);
}

void skcK_SketchCmd::SetImage(gdr_Image const& image) const {
  float x, y, xScale, yScale;
  image.getPosition(x, y, xScale, yScale);
  omu_Arguments args(6);
  args.Put(image.getImageName(), "imageName");
  args.Put(image.getShowImage(), "showImage");
  args.Put(Pair(double(x), double(y)), "origin");
  args.Put(double(xScale), "xScale");
  args.Put(double(yScale), "yScale");
  args.Put(double(image.getTranslucency()), "translucency");
  SendOn("imageOptions", "setValues", args);
}

void skcK_SketchCmd::SetGridOrigin(gsl_Point const& origin) const {
  omu_Arguments args(1);
  args.Put(Pair(CleanCoordinate(origin.x()), CleanCoordinate(origin.y())), "gridOrigin");
  SendOptions(args);
}

void skcK_SketchCmd::SetGridAngle(double angle) const {
  omu_Arguments args(1);
  args.Put(angle, "gridAngle");
  SendOptions(args);
}

void skcK_SketchCmd::Redo() const { Send("redo", omu_Arguments(0)); }

// Dimensions.

void skcK_SketchCmd::SendDimensionBetween(char const* method, int vertex1, int vertex2, gsl_Point const& textPoint,
                                          double value) const {
  omu_Arguments args(4);
  PutVertexArg(args, "vertex1", vertex1);
  PutVertexArg(args, "vertex2", vertex2);
  PutPointArg(args, "textPoint", textPoint);
  args.Put(value, "value");
  Send(method, args);
}

void skcK_SketchCmd::HorizontalDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const {
  SendDimensionBetween("HorizontalDimension", vertex1, vertex2, textPoint, value);
}
void skcK_SketchCmd::VerticalDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const {
  SendDimensionBetween("VerticalDimension", vertex1, vertex2, textPoint, value);
}
void skcK_SketchCmd::ObliqueDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const {
  SendDimensionBetween("ObliqueDimension", vertex1, vertex2, textPoint, value);
}

void skcK_SketchCmd::SendRadial(char const* keyword, int curve, gsl_Point const& textPoint, double radius) const {
  omu_Arguments args(3);
  PutGeometryArg(args, "curve", curve);
  PutPointArg(args, "textPoint", textPoint);
  args.Put(radius, keyword);
  Send("RadialDimension", args);
}

void skcK_SketchCmd::RadialDimension(int curve, gsl_Point const& textPoint, double radius) const {
  SendRadial("radius", curve, textPoint, radius);
}
void skcK_SketchCmd::RadialDimensionMajor(int curve, gsl_Point const& textPoint, double radius) const {
  SendRadial("majorRadius", curve, textPoint, radius);
}
void skcK_SketchCmd::RadialDimensionMinor(int curve, gsl_Point const& textPoint, double radius) const {
  SendRadial("minorRadius", curve, textPoint, radius);
}

void skcK_SketchCmd::AngularDimension(int line1, int line2, gsl_Point const& textPoint, double value) const {
  omu_Arguments args(4);
  PutGeometryArg(args, "line1", line1);
  PutGeometryArg(args, "line2", line2);
  PutPointArg(args, "textPoint", textPoint);
  args.Put(value, "value");
  Send("AngularDimension", args);
}

void skcK_SketchCmd::DistanceDimension(int entity1, int entity2, bool entity1IsGeometry, bool entity2IsGeometry,
                                       gsl_Point const& textPoint, double value) const {
  omu_Arguments args(4);
  PutEntityArg(args, "entity1", entity1, entity1IsGeometry);
  PutEntityArg(args, "entity2", entity2, entity2IsGeometry);
  PutPointArg(args, "textPoint", textPoint);
  args.Put(value, "value");
  Send("DistanceDimension", args);
}

void skcK_SketchCmd::SetDimensionTextPoint(int dimension, gsl_Point const& textPoint) const {
  omu_Arguments args(1);
  PutPointArg(args, "textPoint", textPoint);
  Deliver(omu_MethodCall(Indexed(dimensionsVar_, dimension).AsString(), "setValues", args));
}

// Constraints and assignments.

void skcK_SketchCmd::HorizontalConstraint(int geometry) const {
  omu_Arguments args(1);
  PutGeometryArg(args, "entity", geometry);
  Send("HorizontalConstraint", args);
}

void skcK_SketchCmd::VerticalConstraint(int geometry) const {
  omu_Arguments args(1);
  PutGeometryArg(args, "entity", geometry);
  Send("VerticalConstraint", args);
}

void skcK_SketchCmd::SendEntityPair(char const* method, int entity1, int entity2, bool geometry1,
                                    bool geometry2) const {
  omu_Arguments args(2);
  PutEntityArg(args, "entity1", entity1, geometry1);
  PutEntityArg(args, "entity2", entity2, geometry2);
  Send(method, args);
}

void skcK_SketchCmd::ParallelConstraint(int geometry1, int geometry2) const {
  SendEntityPair("ParallelConstraint", geometry1, geometry2, true, true);
}
void skcK_SketchCmd::PerpendicularConstraint(int geometry1, int geometry2) const {
  SendEntityPair("PerpendicularConstraint", geometry1, geometry2, true, true);
}
void skcK_SketchCmd::TangentConstraint(int geometry1, int geometry2) const {
  SendEntityPair("TangentConstraint", geometry1, geometry2, true, true);
}
void skcK_SketchCmd::CoincidentConstraint(int entity1, int entity2, bool entity1IsGeometry,
                                          bool entity2IsGeometry) const {
  SendEntityPair("CoincidentConstraint", entity1, entity2, entity1IsGeometry, entity2IsGeometry);
}
void skcK_SketchCmd::ConcentricConstraint(int entity1, int entity2, bool entity1IsGeometry,
                                          bool entity2IsGeometry) const {
  SendEntityPair("ConcentricConstraint", entity1, entity2, entity1IsGeometry, entity2IsGeometry);
}
void skcK_SketchCmd::EqualLengthConstraint(int geometry1, int geometry2) const {
  SendEntityPair("EqualLengthConstraint", geometry1, geometry2, true, true);
}
void skcK_SketchCmd::EqualRadiusConstraint(int geometry1, int geometry2) const {
  SendEntityPair("EqualRadiusConstraint", geometry1, geometry2, true, true);
}

void skcK_SketchCmd::FixedConstraint(int entity, bool isGeometry) const {
  omu_Arguments args(1);
  PutEntityArg(args, "entity", entity, isGeometry);
  Send("FixedConstraint", args);
}

void skcK_SketchCmd::SymmetryConstraint(int entity1, int entity2, int axis, bool areGeometries) const {
  omu_Arguments args(3);
  PutEntityArg(args, "entity1", entity1, areGeometries);
  PutEntityArg(args, "entity2", entity2, areGeometries);
  PutGeometryArg(args, "symmetryAxis", axis);
  Send("SymmetryConstraint", args);
}

void skcK_SketchCmd::EqualDistanceConstraint(int entity1, int entity2, int midpoint, bool areGeometries) const {
  omu_Arguments args(3);
  PutEntityArg(args, "entity1", entity1, areGeometries);
  PutEntityArg(args, "entity2", entity2, areGeometries);
  PutVertexArg(args, "midpoint", midpoint);
  Send("EqualDistanceConstraint", args);
}

void skcK_SketchCmd::AssignCenterOfTwist(int vertex) const {
  omu_Arguments args(1);
  PutVertexArg(args, "point", vertex);
  Send("assignCenterOfTwist", args);
}

// Editing.

void skcK_SketchCmd::AutoTrimCurve(int curve, gsl_Point const& p) const {
  omu_Arguments args(2);
  PutGeometryArg(args, "curve1", curve);
  PutPointArg(args, "point1", p);
  Send("autoTrimCurve", args);
}

void skcK_SketchCmd::SendCurvePair(char const* method, int curve1, int curve2, gsl_Point const& p1,
                                   gsl_Point const& p2) const {
  omu_Arguments args(4);
  PutGeometryArg(args, "curve1", curve1);
  PutPointArg(args, "point1", p1);
  PutGeometryArg(args, "curve2", curve2);
  PutPointArg(args, "point2", p2);
  Send(method, args);
}

void skcK_SketchCmd::TrimExtendCurve(int curve1, int curve2, gsl_Point const& p1, gsl_Point const& p2) const {
  SendCurvePair("trimExtendCurve", curve1, curve2, p1, p2);
}
void skcK_SketchCmd::BreakCurve(int curve1, int curve2, gsl_Point const& p1, gsl_Point const& p2) const {
  SendCurvePair("breakCurve", curve1, curve2, p1, p2);
}

void skcK_SketchCmd::Delete(cow_List<int> const& geometries, cow_List<int> const& vertices,
                            cow_List<int> const& dimensions, cow_List<int> const& constraints) const {
  omu_PrimTuple objects(geometries.Length() + vertices.Length() + dimensions.Length() + constraints.Length(), '(');
  for (int i = 0; i < geometries.Length(); ++i) AppendGeometry(objects, geometries[i]);
  for (int i = 0; i < vertices.Length(); ++i) AppendVertex(objects, vertices[i]);
  for (int i = 0; i < dimensions.Length(); ++i) AppendDimension(objects, dimensions[i]);
  for (int i = 0; i < constraints.Length(); ++i) AppendConstraint(objects, constraints[i]);
  omu_Arguments args(1);
  args.Put(objects, "objectList");
  Send("delete", args);
}

void skcK_SketchCmd::SendTransform(char const* method, bool copy, omu_Arguments args,
                                   cow_List<int> const& geometries, cow_List<int> const& vertices) const {
  omu_PrimTuple objects(geometries.Length() + vertices.Length(), '(');
  for (int i = 0; i < geometries.Length(); ++i) AppendGeometry(objects, geometries[i]);
  for (int i = 0; i < vertices.Length(); ++i) AppendVertex(objects, vertices[i]);
  args.Put(objects, "objectList");
  if (!copy) {
    Send(method, args);
    return;
  }
  std::string name = std::string("copy") + method;
  name[4] = char(std::toupper(static_cast<unsigned char>(name[4])));
  Send(name.c_str(), args);
}

void skcK_SketchCmd::Move(double x, double y, cow_List<int> const& geometries, cow_List<int> const& vertices,
                          bool copy) const {
  omu_Arguments args(2);
  PutVectorArg(args, "vector", x, y);
  SendTransform("move", copy, args, geometries, vertices);
}

void skcK_SketchCmd::Rotate(gsl_Point const& center, double angle, cow_List<int> const& geometries,
                            cow_List<int> const& vertices, bool copy) const {
  omu_Arguments args(3);
  PutPointArg(args, "centerPoint", center);
  args.Put(angle, "angle");
  SendTransform("rotate", copy, args, geometries, vertices);
}

void skcK_SketchCmd::Mirror(int mirrorLine, cow_List<int> const& geometries, cow_List<int> const& vertices,
                            bool copy) const {
  omu_Arguments args(2);
  PutGeometryArg(args, "mirrorLine", mirrorLine);
  SendTransform("mirror", copy, args, geometries, vertices);
}

void skcK_SketchCmd::Scale(double scale, gsl_Point const& center, cow_List<int> const& geometries,
                           cow_List<int> const& vertices, bool copy) const {
  omu_Arguments args(3);
  args.Put(scale, "scaleValue");
  PutPointArg(args, "scaleCenter", center);
  SendTransform("scale", copy, args, geometries, vertices);
}

void skcK_SketchCmd::DragEntity(cow_List<gsl_Point> const& path, int entity, unsigned typeId) const {
  omu_Arguments args(2);
  PutEntityArg(args, "entity", entity, typeId != unsigned(skc_Vertex::TypeId));
  omu_PrimTuple points(path.Length(), '(');
  for (int i = 0; i < path.Length(); ++i) AppendPoint(points, path[i]);
  args.Put(points, "points");
  Send("dragEntity", args);
}

void skcK_SketchCmd::SendObjects(char const* method, cow_List<int> const& geometries) const {
  omu_PrimTuple objects(geometries.Length(), '(');
  for (int i = 0; i < geometries.Length(); ++i) AppendGeometry(objects, geometries[i]);
  omu_Arguments args(1);
  args.Put(objects, "objectList");
  Send(method, args);
}

void skcK_SketchCmd::SetAsConstruction(cow_List<int> const& geometries) const {
  SendObjects("setAsConstruction", geometries);
}
void skcK_SketchCmd::UnsetConstruction(cow_List<int> const& geometries) const {
  SendObjects("unsetConstruction", geometries);
}
void skcK_SketchCmd::AutoConstrain(cow_List<int> const& geometries) const { SendObjects("autoConstrain", geometries); }
void skcK_SketchCmd::AutoDimension(cow_List<int> const& geometries) const { SendObjects("autoDimension", geometries); }
void skcK_SketchCmd::AutoConstrainAndDimension(cow_List<int> const& geometries) const {
  SendObjects("autoConstrainAndDimension", geometries);
}

void skcK_SketchCmd::Offset(omi_BlkBitVect const& geometries, bool left, double distance, bool filletCorners) const {
  omu_Arguments args(4);
  args.Put(distance, "distance");
  args.Put(GeometryTuple(geometries), "objectList");
  args.Put(omu_PrimEnum<skcK_OrientationEnm, 1>(left ? skcK_LEFT : skcK_RIGHT), "side");
  if (filletCorners) args.Put(Flag(true), "filletCorners");
  Send("offset", args);
}

void skcK_SketchCmd::MergeVertices(double value, int count, int const* vertices) const {
  omu_Arguments args(2);
  args.Put(value, "value");
  args.Put(VertexTuple(count, vertices), "vertexList");
  Send("mergeVertices", args);
}

void skcK_SketchCmd::RepairShortEdges(double tolerance, int count, int const* geometries) const {
  omu_Arguments args(2);
  args.Put(GeometryTuple(count, geometries), "geomList");
  if (tolerance != -1.0) args.Put(tolerance, "tolerance");
  Send("repairShortEdges", args);
}

void skcK_SketchCmd::RemoveGapsAndOverlaps(double tolerance, int count, int const* geometries) const {
  omu_Arguments args(2);
  args.Put(GeometryTuple(count, geometries), "geomList");
  args.Put(tolerance, "tolerance");
  Send("removeGapsAndOverlaps", args);
}

void skcK_SketchCmd::LinearPattern(omi_BlkBitVect const& geometries, int number1, double spacing1, double angle1,
                                   bool flip1, int number2, double spacing2, double angle2, bool flip2,
                                   omi_BlkBitVect const& vertices) const {
  omu_Arguments args(8);
  args.Put(GeometryTuple(geometries), "geomList");
  args.Put(VertexTuple(vertices), "vertexList");
  args.Put(number1, "number1");
  args.Put(spacing1, "spacing1");
  args.Put(sktK_LinearPatternAngle(angle1, flip1), "angle1");
  args.Put(number2, "number2");
  args.Put(spacing2, "spacing2");
  args.Put(sktK_LinearPatternAngle(angle2, flip2), "angle2");
  Send("linearPattern", args);
}

void skcK_SketchCmd::RadialPattern(omi_BlkBitVect const& geometries, int number, double totalAngle,
                                   gsl_Point const& center, omi_BlkBitVect const& vertices) const {
  omu_Arguments args(5);
  args.Put(GeometryTuple(geometries), "geomList");
  args.Put(VertexTuple(vertices), "vertexList");
  args.Put(number, "number");
  args.Put(totalAngle, "totalAngle");
  PutPointArg(args, "centerPoint", center);
  Send("radialPattern", args);
}

void skcK_SketchCmd::PasteSketch(cow_String const& name) const {
  omu_Arguments args(1);
  args.Put(omu_PrimExpr(StoredSketch(name)), "sketch");
  Send("retrieveSketch", args);
}

void skcK_SketchCmd::ProjectEdgesOntoSketch(int count, gdy_HitRecord const* const* hits, bool constrainToBackground,
                                            int featureId) const {
  sktK_SendProjectEdges(sketchVar_.Name(), count, hits, constrainToBackground, featureId);
}

void skcK_SketchCmd::ProjectReferencesOntoSketch(int count, gdy_HitRecord const* const* hits, int featureId) const {
  sktK_SendProjectReferences(sketchVar_.Name(), count, hits, featureId);
}

bool skcK_ConvertSketchIfNeeded(cow_String const& name) {
  sktK_SketchRepository const& repos = skcK_ConstGetSketchRepos(sesK_SessionState::Instance().CurrentModelName());
  if (!repos.IsMember(name)) return false;
  gml_BaseSketch const* sketch = repos.ConstGet(name).ConstGetSketch();
  if (!sketch || !sketch->IsA(ske_Sketch::TypeId)) return false;
  // The subscript as a string literal: a quote in the name stays in it.
  cow_String text;
  text << ModelText() << "._convertSketch(" << StoredSketch(name) << ")";
  Deliver(text);
  return true;
}
