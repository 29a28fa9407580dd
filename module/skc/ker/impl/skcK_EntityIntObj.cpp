#include "skcK_EntityIntObj.h"

#include <cmath>

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "sesC_JournalOptions.h"
#include "skcK_Toolset.h"
#include "skcK_Enums.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Utils.h"
#include "skc_Sketch.h"
#include "skc_UndoRedoStack.h"
#include "skm_CurveOps.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

omu_ArgDesc const dimSetArgs[] = {
    {"value", omu_ARG_FLOAT, false, nullptr, "the dimension's value (default: as it is)", nullptr},
    {"textPoint", omu_ARG_TUPLE, false, nullptr, "where the dimension's text stands (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {"reference", omu_ARG_BOOL, false, nullptr, "whether the dimension only measures (default: as it is)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const distanceArgs[] = {
    {"point", omu_ARG_TUPLE, true, nullptr, "the start or end vertex's point (x, y)", nullptr,
     "a pair of floats (x, y)"},
    {"distance", omu_ARG_FLOAT, true, nullptr, "the length along the geometry", nullptr},
    {"percentage", omu_ARG_BOOL, false, "False", "whether the distance is a percentage of the length", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

[[noreturn]] void ThrowSketchGone() { NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE))); }

// The working copy's editable sketch of the entity.
skc_Sketch& EditableSketch(bas_Mdb& mdb, cow_String const& model, unsigned id) {
  if (!mdb.ConstGetModel(model) || !skcK_GetSketchRepos(mdb, model).IsMember(id)) ThrowSketchGone();
  skc_Sketch* s = skcK_GetSketchById(mdb, model, id);
  if (!s) ThrowSketchGone();
  return *s;
}

omu_PrimTuple Pair(double x, double y) {
  omu_PrimTuple t;
  t.Put(x);
  t.Put(y);
  return t;
}

// (x, y) of a pair argument; false when absent or empty.
bool ReadPoint(omu_Arguments const& args, char const* keyword, gsl_Point& p) {
  omu_PrimTuple const t = args.Sequence(keyword);
  if (t.Length() == 0) return false;
  auto const* x = dynamic_cast<omu_PrimNumber const*>(t.ItemAt(0));
  auto const* y = t.Length() == 2 ? dynamic_cast<omu_PrimNumber const*>(t.ItemAt(1)) : nullptr;
  if (!x || !y) {
    atr_String m(args.MethodName());
    m << "() argument '" << keyword << "' must be a pair of floats (x, y), not " << t.AsString();
    NEX_THROW(omu_TypeErrorException(m));
  }
  p = gsl_Point(x->AsDouble(), y->AsDouble(), 0.0);
  return true;
}

// The journal's last part for an entity at a point.
cow_String Suffix(int id, gp_Pnt2d const& at) {
  if (omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry() != sesC_COORDINATE) {
    cow_String s("[");
    s << cow_String(id) << "]";
    return s;
  }
  omu_PrimTuple one;
  one.Put(Pair(at.X(), at.Y()));
  cow_String s(".findAt");
  s << one.AsString(0);
  return s;
}
}  // namespace

// The shared part.

skcK_EntityIntObj::skcK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                     int entityId)
    : modelName_(modelName), sketchId_(sketchId), entityId_(entityId) {
  SetShortcut(shortcut);
}

skc_Sketch const& skcK_EntityIntObj::ConstGetSketch() const {
  if (!bas_Basis::Working().ConstGetModel(modelName_)) ThrowSketchGone();
  skc_Sketch const* sketch = skcK_GetConstSketchById(modelName_, sketchId_);
  if (!sketch) ThrowSketchGone();
  return *sketch;
}

cow_String skcK_EntityIntObj::SketchPath() const {
  sktK_SketchRepository const& repos = skcK_ConstGetSketchRepos(modelName_);
  if (!repos.IsMember(sketchId_)) ThrowSketchGone();
  cow_String path("mdb.models");
  path << omu_IndexString(modelName_).Text() << ".sketches" << omu_IndexString(repos.GetKey(sketchId_)).Text();
  return path;
}

void skcK_EntityIntObj::ThrowGone(char const* kind) const {
  atr_String text("Sketch ");
  text << kind << " " << cow_String(entityId_) << " does not exist.";
  NEX_THROW(nex_TextException(text));
}

// Constraints.

skcK_ConIntObj::skcK_ConIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                               int constraintId)
    : skcK_EntityIntObj(shortcut, modelName, sketchId, constraintId) {
  DescribeType(TypeName(), kNoMethods, kNoMembers);
  ConstGetSketch();
}

skc_Constraint const& skcK_ConIntObj::ConstGetConstraint() const {
  skc_Constraint const* c = ConstGetSketch().ConstGetConstraint(EntityId());
  if (!c) ThrowGone("constraint");
  return *c;
}

// Dimensions.

omu_InterfaceObj::methodTable const skcK_DimIntObj::methods[] = {
    {"setValues", OMU_METHOD(skcK_DimIntObj, setValues), 0, dimSetArgs,
     "Sets the dimension's value, text point and reference flag; the sketch solves when value or flag changed."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_DimIntObj::members[] = {
    {"value", OMU_GETTER(skcK_DimIntObj, GetValue), nullptr},
    {"reference", OMU_GETTER(skcK_DimIntObj, GetReference), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_DimIntObj::skcK_DimIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                               int dimensionId)
    : skcK_EntityIntObj(shortcut, modelName, sketchId, dimensionId) {
  DescribeType(TypeName(), methods, members);
  ConstGetSketch();
}

skc_Dim const& skcK_DimIntObj::ConstGetDimension() const {
  skc_Dim const* d = ConstGetSketch().ConstGetDimension(EntityId());
  if (!d) ThrowGone("dimension");
  return *d;
}

omu_Owned skcK_DimIntObj::GetValue() { return std::make_unique<omu_PrimNumber>(ConstGetDimension().GetValue()); }

omu_Owned skcK_DimIntObj::GetReference() { return std::make_unique<omu_PrimBoolean>(ConstGetDimension().IsReference()); }

omu_Owned skcK_DimIntObj::setValues(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = EditableSketch(mdb, ModelName(), SketchId());
  omi_Singleton<skc_UndoRedoStack>::Instance()->AddUndoState(&sketch);
  skc_Dim* dim = sketch.GetDimension(EntityId());
  if (!dim) ThrowGone("dimension");
  double const oldValue = dim->GetValue();
  bool const oldReference = dim->IsReference();
  double const value = args.Real("value", oldValue);
  bool const reference = args.Flag("reference", oldReference);
  gsl_Point text;
  bool const textGiven = ReadPoint(args, "textPoint", text);
  // A value that is not a number counts as changed.
  bool const valueChanged = !(oldValue == value);
  bool const referenceChanged = oldReference != reference;
  dim->SetValue(value);
  dim->SetReference(reference);
  if (textGiven) dim->SetTextPoint(gp_Pnt2d(text.x(), text.y()));
  if (valueChanged || referenceChanged) {
    if (!dim->parameter.IsEmpty())
      sketch.UpdateParameters();
    else if (referenceChanged)
      dim->UpdateIfRefChanged();
    sketch.Evaluate(0);
  }
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(ModelName(), SketchId());
  return nullptr;
}

cow_String skcK_DimIntObj::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  if (!(method == "setValues")) return path;
  cow_String const p = SketchPath();
  cow_String out(path);
  for (char const* member : {".parameters", ".geometry", ".vertices", ".dimensions"}) out << "\n" << p << member;
  return out;
}

// Vertices.

omu_InterfaceObj::memberTable const skcK_VertIntObj::members[] = {
    {"coords", OMU_GETTER(skcK_VertIntObj, GetCoords), nullptr}, {nullptr, nullptr, nullptr}};

skcK_VertIntObj::skcK_VertIntObj(cow_String const& modelName, unsigned sketchId, int vertexId)
    : skcK_EntityIntObj(omu_Shortcut(), modelName, sketchId, vertexId) {
  Make();
}

skcK_VertIntObj::skcK_VertIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                 int vertexId)
    : skcK_EntityIntObj(shortcut, modelName, sketchId, vertexId) {
  Make();
}

void skcK_VertIntObj::Make() {
  DescribeType(TypeName(), kNoMethods, members);
  skc_Vertex const* v = ConstGetSketch().ConstGetVertex(EntityId());
  suffix_ = Suffix(EntityId(), v ? v->Point() : gp_Pnt2d());
}

skc_Vertex const& skcK_VertIntObj::ConstGetVertex() const {
  skc_Vertex const* v = ConstGetSketch().ConstGetVertex(EntityId());
  if (!v) ThrowGone("vertex");
  return *v;
}

omu_Owned skcK_VertIntObj::GetCoords() {
  skm_Point const p = ConstGetVertex().Coords();
  return Pair(double(float(p.X())), double(float(p.Y()))).Copy();
}

cow_String skcK_VertIntObj::FullRepr() const {
  cow_String out = SketchPath();
  out << ".vertices" << suffix_;
  return out;
}

// Geometries.

omu_InterfaceObj::methodTable const skcK_GeomIntObj::methods[] = {
    {"getVertices", OMU_METHOD(skcK_GeomIntObj, getVertices), 0, omu_NoArguments,
     "The geometry's vertices, in the engine's order."},
    {"getSize", OMU_METHOD(skcK_GeomIntObj, getSize), 0, omu_NoArguments, "The geometry's length."},
    {"getPointAtDistance", OMU_METHOD(skcK_GeomIntObj, getPointAtDistance), 0, distanceArgs,
     "The point at a distance along the geometry from its start or end vertex."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const skcK_GeomIntObj::members[] = {
    {"id", OMU_GETTER(skcK_GeomIntObj, GetId), nullptr},
    {"pointOn", OMU_GETTER(skcK_GeomIntObj, GetPointOn), nullptr},
    {"type", OMU_GETTER(skcK_GeomIntObj, GetType), nullptr},
    {"curveType", OMU_GETTER(skcK_GeomIntObj, GetCurveType), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_GeomIntObj::skcK_GeomIntObj(cow_String const& modelName, unsigned sketchId, int geomId, bool pointGiven,
                                 gsl_Point const& found)
    : skcK_EntityIntObj(omu_Shortcut(), modelName, sketchId, geomId), point_(found), pointGiven_(pointGiven) {
  Make();
}

skcK_GeomIntObj::skcK_GeomIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                 int geomId)
    : skcK_EntityIntObj(shortcut, modelName, sketchId, geomId) {
  Make();
}

void skcK_GeomIntObj::Make() {
  DescribeType(TypeName(), methods, members);
  skc_Geom const* g = ConstGetSketch().ConstGetGeom(EntityId());
  gp_Pnt2d at;
  if (pointGiven_) {
    at = gp_Pnt2d(point_.x(), point_.y());
  } else if (g) {
    skm_Point const p = g->RepresentativePoint();
    at = gp_Pnt2d(p.X(), p.Y());
  }
  suffix_ = Suffix(EntityId(), at);
}

skc_Geom const& skcK_GeomIntObj::ConstGetGeom() const {
  skc_Geom const* g = ConstGetSketch().ConstGetGeom(EntityId());
  if (!g) ThrowGone("geometry");
  return *g;
}

omu_Owned skcK_GeomIntObj::GetId() { return std::make_unique<omu_PrimNumber>(EntityId()); }

omu_Owned skcK_GeomIntObj::GetPointOn() {
  skc_Geom const& g = ConstGetGeom();
  skm_Point const kept(point_.x(), point_.y(), 0.0);
  if (pointGiven_ && g.IsPointOn(kept)) return Pair(point_.x(), point_.y()).Copy();
  skm_Point const p = g.RepresentativePoint();
  return Pair(p.X(), p.Y()).Copy();
}

omu_Owned skcK_GeomIntObj::GetType() {
  int const draw = ConstGetGeom().GetDrawType();
  skcK_SketchGeomTypeEnm const type = draw == 1                                ? skcK_GEOM_REFERENCE
                                      : draw == 2 || draw == 3 || draw == 5 ? skcK_GEOM_CONSTRUCTION
                                                                            : skcK_GEOM_REGULAR;
  return std::make_unique<omu_PrimEnum<skcK_SketchGeomTypeEnm, 1>>(type);
}

omu_Owned skcK_GeomIntObj::GetCurveType() {
  skc_Geom const& g = ConstGetGeom();
  int const t = g.DynTypeId();
  skcK_SketchCurveTypeEnm curve = skcK_SPLINE;
  if (t == skc_Arc::TypeId)
    curve = skcK_ARC;
  else if (t == skc_Circle::TypeId || t == skc_ConstructionCircle::TypeId)
    curve = skcK_CIRCLE;
  else if (t == skc_Ellipse::TypeId)
    curve = skcK_ELLIPSE;
  else if (t == skc_Line::TypeId || t == skc_ConstructionLine::TypeId)
    curve = skcK_LINE;
  return std::make_unique<omu_PrimEnum<skcK_SketchCurveTypeEnm, 1>>(curve);
}

omu_Owned skcK_GeomIntObj::getVertices(omu_Arguments&) {
  skc_Geom const& g = ConstGetGeom();
  auto out = std::make_unique<omu_PrimTuple>();
  for (unsigned v : g.Vertices()) out->Put(std::make_unique<skcK_VertIntObj>(ModelName(), SketchId(), int(v)));
  return out;
}

omu_Owned skcK_GeomIntObj::getSize(omu_Arguments&) {
  skc_Geom const& g = ConstGetGeom();
  return std::make_unique<omu_PrimNumber>(skm_CurveOps::Length(ConstGetSketch(), g));
}

omu_Owned skcK_GeomIntObj::getPointAtDistance(omu_Arguments& args) {
  gsl_Point point;
  ReadPoint(args, "point", point);
  double distance = args.Real("distance");
  bool const percentage = args.Flag("percentage");
  skc_Sketch const& sketch = ConstGetSketch();
  skc_Geom const& g = ConstGetGeom();
  std::vector<unsigned> const& verts = g.Vertices();
  gp_Pnt2d const at(point.x(), point.y());
  auto isAt = [&](unsigned v) { return v && sketch.VertexPoint(v).Distance(at) <= skm_Sketch::kPointTol; };
  bool const fromStart = !verts.empty() && isAt(verts.front());
  if (!fromStart && (verts.empty() || !isAt(verts.back())))
    skcK_ReportError(
        atr_Translate("The point provided must be the start or end vertex of the given sketch geometry object."));
  if (percentage) distance = distance / 100.0 * skm_CurveOps::Length(sketch, g);
  gp_Pnt2d p;
  if (!skm_CurveOps::PointAtArcLength(sketch, g, distance, fromStart, p)) return nullptr;
  return Pair(p.X(), p.Y()).Copy();
}

cow_String skcK_GeomIntObj::FullRepr() const {
  cow_String out = SketchPath();
  out << ".geometry" << suffix_;
  return out;
}
