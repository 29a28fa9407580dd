#include "skcK_SketchCmd.h"

#include <cmath>

#include "brp_FormatData.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gsl_Util.h"
#include "omi_Singleton.h"
#include "omu_PrimEnum.h"
#include "sesC_JournalOptions.h"
#include "skcK_Enums.h"
#include "skcK_ReposUtils.h"
#include "skc_Sketch.h"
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
  cow_String path;
  path << sketchVar_.Name() << ".sketchOptions";
  Deliver(omu_MethodCall(path, "setValues", args));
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

void skcK_SketchCmd::Line(gsl_Point const& p1, gsl_Point const& p2) const {
  omu_Arguments args(2);
  PutPointArg(args, "point1", p1);
  PutPointArg(args, "point2", p2);
  Send("Line", args);
}

void skcK_SketchCmd::HorizontalConstraint(int geometry) const {
  omu_Arguments args(1);
  PutGeometryArg(args, "entity", geometry);
  Send("HorizontalConstraint", args);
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
