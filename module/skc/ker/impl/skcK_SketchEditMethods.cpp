// The sketch object's edit methods. Each reads and checks its arguments,
// then runs the common edit sequence (skcK_SketchEdit): working copy,
// entity checks, undo state, the engine's call, the copy installed and the
// display refreshed, a failure raised last.
#include <string>
#include <vector>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_PrimEnum.h"
#include "skcK_EntityIntObj.h"
#include "skcK_Enums.h"
#include "skcK_ParamIntObj.h"
#include "skcK_SketchEdit.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"
#include "skc_Patterning.h"
#include "skc_Sketch.h"
#include "skc_TrimExtend.h"

omu_Owned skcK_SketchIntObj::evaluate(omu_Arguments& args) {
  bool const full = args.Flag("fullEval", true);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  bool const solved = edit.Sketch().Evaluate(full ? 0 : 1);
  edit.Commit();
  return std::make_unique<omu_PrimNumber>(solved);
}

omu_Owned skcK_SketchIntObj::Delete(omu_Arguments& args) {
  omi_BlkBitVect geoms, spots, dims, constraints;
  GetEntitySets(args, "objectList", geoms, spots, dims, constraints);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  edit.Sketch().Delete(geoms, spots, dims, constraints);
  edit.Sketch().Evaluate(1);
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::deleteParameter(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  skcK_SketchEdit edit(*this);
  // An unknown name changes nothing.
  if (!edit.Sketch().GetParameter(name)) skcK_ThrowParameterGone(name);
  edit.PushUndoState();
  edit.Sketch().DeleteParameter(name);
  edit.Sketch().Evaluate(0);
  edit.Commit();
  return nullptr;
}

namespace {
bool IsConstructionType(skc_Geom const& g) { return g.GetDrawType() == 2; }

// A curve of the arguments: its id, and its parameter or, in its place,
// its point.
struct CurveArg {
  int id = 0;
  bool byParameter = false;
  double parameter = 0.0;
  gsl_Point point;
};

[[noreturn]] void MissingArgument(omu_Arguments const& args, char const* keyword) {
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  m << "missing required argument '" << keyword << "'";
  NEX_THROW(omu_TypeErrorException(m));
}

[[noreturn]] void NotOfType(omu_Arguments const& args, char const* keyword, char const* type) {
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  omu_Primitive const* value = args.Value(keyword);
  m << "argument '" << keyword << "' must be a " << type << ", not "
    << (value ? value->TypeString() : cow_String("None"));
  NEX_THROW(omu_TypeErrorException(m));
}
}  // namespace

omu_Owned skcK_SketchIntObj::FilletByRadius(omu_Arguments& args) {
  double const radius = args.Real("radius");
  int id1 = 0, id2 = 0;
  if (!GetGeomArg(args.Value("curve1"), id1)) NotOfType(args, "curve1", "ConstrainedSketchGeometry");
  gsl_Point const near1 = PointArg("nearPoint1", args);
  if (!GetGeomArg(args.Value("curve2"), id2)) NotOfType(args, "curve2", "ConstrainedSketchGeometry");
  gsl_Point const near2 = PointArg("nearPoint2", args);
  CheckRealRange("radius", radius, 0.00001, 1000000.0);
  skcK_SketchEdit edit(*this);
  skc_Geom const* c1 = edit.Sketch().GetGeom(id1);
  skc_Geom const* c2 = edit.Sketch().GetGeom(id2);
  if (!c1 || !c2) skcK_ReportError(atr_Translate("Non-existent curve."));
  if (c1->IsClosedKind() || c2->IsClosedKind())
    skcK_ReportError(atr_Translate("A fillet cannot be created with closed curves."));
  edit.PushUndoState();
  atr_String message;
  int const arc = skc_GeomFactory(&edit.Sketch(), 2).CreateFillet(id1, id2, near1, near2, radius, message);
  if (arc == -1)
    edit.Fail(message.IsEmpty() ? atr_Translate("A fillet could not be created.") : message,
              skcK_SketchEdit::UndoState::Drop);
  edit.Commit();
  return std::make_unique<skcK_GeomIntObj>(modelName_, sketchId_, arc);
}

omu_Owned skcK_SketchIntObj::EditCurves(omu_Arguments& args, CurveEdit kind) {
  int const count = kind == CurveEdit::Trim ? 1 : 2;
  CurveArg curves[2];
  for (int i = 0; i < count; ++i) {
    std::string const n = std::to_string(i + 1);
    std::string const curve = "curve" + n, parameter = "parameter" + n, point = "point" + n;
    // curve2 follows the optional parameter1 and point1: its presence is
    // checked here.
    if (!args.Has(curve.c_str())) MissingArgument(args, curve.c_str());
    if (!GetGeomArg(args.Value(curve.c_str()), curves[i].id)) NotOfType(args, curve.c_str(), "ConstrainedSketchGeometry");
    if (args.Has(parameter.c_str())) {
      curves[i].byParameter = true;
      curves[i].parameter = args.Real(parameter.c_str());
    } else if (!args.Has(point.c_str())) {
      MissingArgument(args, point.c_str());
    } else {
      curves[i].point = PointArg(point.c_str(), args);
    }
  }
  skcK_SketchEdit edit(*this);
  skc_Sketch& sketch = edit.Sketch();
  skc_Geom* c1 = sketch.GetGeom(curves[0].id);
  skc_Geom* c2 = count == 2 ? sketch.GetGeom(curves[1].id) : c1;
  if (!c1 || !c2) skcK_ReportError(atr_Translate("Non-existent curve."));
  switch (kind) {
    case CurveEdit::Trim:
      if (c1->GetDrawType() == 2 || c1->GetDrawType() == 1 || c1->internal)
        skcK_ReportError(atr_Translate("Cannot trim a construction entity."));
      break;
    case CurveEdit::Break:
      if (IsConstructionType(*c1)) skcK_ReportError(atr_Translate("Cannot break a construction entity."));
      break;
    case CurveEdit::Extend:
      if (c1->IsA(skc_Circle::TypeId)) skcK_ReportError(atr_Translate("Cannot extend a circle."));
      if (IsConstructionType(*c1)) skcK_ReportError(atr_Translate("Cannot extend a construction entity."));
      break;
  }
  gsl_Point points[2];
  skc_Geom const* const geoms[2] = {c1, c2};
  for (int i = 0; i < count; ++i) {
    points[i] = curves[i].point;
    skm_Point p;
    if (curves[i].byParameter && geoms[i]->GetPointFromParam(curves[i].parameter, p)) points[i] = skm_ToGsl(p);
  }
  edit.PushUndoState();
  skc_TrimExtend tool(&sketch, false);
  switch (kind) {
    case CurveEdit::Trim:
      if (!tool.AutoTrim(curves[0].id, points[0]))
        edit.Fail(MessageString(skcK_CANNOT_TRIM), skcK_SketchEdit::UndoState::Drop);
      break;
    case CurveEdit::Break:
      if (!tool.Break(curves[0].id, curves[1].id, points[0], points[1]))
        edit.Fail(MessageString(skcK_CANNOT_BREAK), skcK_SketchEdit::UndoState::Drop);
      break;
    case CurveEdit::Extend:
      // A failed attempt keeps its undo state.
      if (!tool.TrimExtend(curves[0].id, curves[1].id, points[0], points[1]))
        edit.Fail(MessageString(skcK_CANNOT_EXTEND), skcK_SketchEdit::UndoState::Keep);
      break;
  }
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::autoTrimCurve(omu_Arguments& args) { return EditCurves(args, CurveEdit::Trim); }
omu_Owned skcK_SketchIntObj::breakCurve(omu_Arguments& args) { return EditCurves(args, CurveEdit::Break); }
omu_Owned skcK_SketchIntObj::trimExtendCurve(omu_Arguments& args) { return EditCurves(args, CurveEdit::Extend); }

omu_Owned skcK_SketchIntObj::retrieveSketch(omu_Arguments& args) {
  auto const* other = dynamic_cast<skcK_SketchIntObj const*>(args.Value("sketch"));
  if (!other) NotOfType(args, "sketch", "ConstrainedSketch");
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Sketch const& source = other->ConstGetSketch();
  cow_List<int> ids;
  for (int id : source.GetGeomIds())
    if (!source.ConstGetGeom(id)->internal) ids.Append(id);
  skc_Sketch& sketch = edit.Sketch();
  sketch.CopyTransform(source, ids, gp_Trsf2d());
  skc_DisplayOptions& display = sketch.DisplayOptions();
  if (display.sheetAuto && display.sheetSize < source.DisplayOptions().sheetSize)
    display.sheetSize = source.DisplayOptions().sheetSize;
  edit.Commit();
  skcK_GetToolset()->FakeOrgasm(true);
  return nullptr;
}

template <class Transform>
omu_Owned skcK_SketchIntObj::Transformed(omu_Arguments& args, bool solve, Transform&& transform) {
  omi_BlkBitVect geoms, spots;
  GetGeomAndSpotSets(args, "objectList", geoms, spots);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  transform(edit.Sketch(), geoms, spots);
  if (solve) edit.Sketch().Evaluate(0);
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::copyMove(omu_Arguments& args) {
  gsl_Vector v;
  GetVectorArg("vector", args, v);
  return Transformed(args, true, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Translate(g, v, true, p); });
}

omu_Owned skcK_SketchIntObj::move(omu_Arguments& args) {
  gsl_Vector v;
  GetVectorArg("vector", args, v);
  return Transformed(args, false, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Translate(g, v, false, p); });
}

omu_Owned skcK_SketchIntObj::copyRotate(omu_Arguments& args) {
  gsl_Point const c = PointArg("centerPoint", args);
  double const angle = args.Real("angle");
  return Transformed(args, true, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Rotate(g, c, angle, true, p); });
}

omu_Owned skcK_SketchIntObj::rotate(omu_Arguments& args) {
  gsl_Point const c = PointArg("centerPoint", args);
  double const angle = args.Real("angle");
  return Transformed(args, false,
                     [&](skc_Sketch& s, auto const& g, auto const& p) { s.Rotate(g, c, angle, false, p); });
}

omu_Owned skcK_SketchIntObj::copyScale(omu_Arguments& args) {
  double const factor = args.Real("scaleValue");
  gsl_Point const c = PointArg("scaleCenter", args);
  return Transformed(args, true, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Scale(g, c, factor, true, p); });
}

omu_Owned skcK_SketchIntObj::scale(omu_Arguments& args) {
  double const factor = args.Real("scaleValue");
  gsl_Point const c = PointArg("scaleCenter", args);
  return Transformed(args, false,
                     [&](skc_Sketch& s, auto const& g, auto const& p) { s.Scale(g, c, factor, false, p); });
}

omu_Owned skcK_SketchIntObj::copyMirror(omu_Arguments& args) {
  int line = 0;
  if (!GetGeomArg(args.Value("mirrorLine"), line)) NotOfType(args, "mirrorLine", "ConstrainedSketchGeometry");
  return Transformed(args, false, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Mirror(g, line, true, p); });
}

omu_Owned skcK_SketchIntObj::mirror(omu_Arguments& args) {
  int line = 0;
  if (!GetGeomArg(args.Value("mirrorLine"), line)) NotOfType(args, "mirrorLine", "ConstrainedSketchGeometry");
  return Transformed(args, false, [&](skc_Sketch& s, auto const& g, auto const& p) { s.Mirror(g, line, false, p); });
}

omu_Owned skcK_SketchIntObj::offset(omu_Arguments& args) {
  omu_PrimEnum<skcK_OrientationEnm, 1> side(skcK_RIGHT);
  args.Enum(side, "side");
  double const distance = args.Real("distance");
  omi_BlkBitVect geoms;
  GetGeomSet(args, "objectList", geoms);
  bool const filletCorners = args.Flag("filletCorners", false);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  bool const left = side.NumericValue() != skcK_RIGHT;
  if (!skc_GeomFactory(&edit.Sketch(), 2).CreateOffset(geoms, distance, left, filletCorners, 0))
    edit.Fail(atr_Translate("Offsetting failed."), skcK_SketchEdit::UndoState::Drop);
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::SetConstruction(omu_Arguments& args, int from, int to) {
  omi_BlkBitVect geoms;
  GetGeomSet(args, "objectList", geoms);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Sketch& sketch = edit.Sketch();
  for (omi_BlkBitVect::Trav t(geoms); t.More(); t.Next())
    if (skc_Geom* g = sketch.GetGeom(int(t.Current())); g && g->GetDrawType() == from) g->SetDrawType(to);
  sketch.UpdateTimeStamp();
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::setAsConstruction(omu_Arguments& args) { return SetConstruction(args, 0, 5); }
omu_Owned skcK_SketchIntObj::unsetConstruction(omu_Arguments& args) { return SetConstruction(args, 5, 0); }

omu_Owned skcK_SketchIntObj::dragEntity(omu_Arguments& args) {
  omu_PrimTuple const given = args.Sequence("points");
  std::vector<gsl_Point> points;
  for (int i = 0; i < given.Length(); ++i) points.push_back(GetSequencePoint(given.ItemAt(i), "points", args));
  int entity = 0;
  int type = skc_Vertex::TypeId;
  if (!GetVertArg(args.Value("entity"), entity)) {
    if (!GetGeomArg(args.Value("entity"), entity))
      NotOfType(args, "entity", "ConstrainedSketchVertex or ConstrainedSketchGeometry");
    type = skc_Geom::TypeId;
  }
  if (points.size() < 2) skcK_ReportError(atr_Translate("At least two points are required."));
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Sketch& sketch = edit.Sketch();
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Every displacement is measured from the first point.
    cow_List<int> entities;
    entities.Append(entity);
    cow_List<gsl_Vector> displacement;
    displacement.Append(points[i] - points[0]);
    sketch.DynamicEvaluate(entities, type, displacement);
  }
  sketch.Evaluate(1);
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::assignCenterline(omu_Arguments& args) {
  int id = 0;
  if (!GetGeomArg(args.Value("line"), id)) NotOfType(args, "line", "ConstrainedSketchGeometry");
  skcK_SketchEdit edit(*this);
  skc_Geom* line = edit.Sketch().GetGeom(id);
  if (!line) skcK_ReportError(atr_Translate("Non-existent construction line."));
  bool const accepted = (line->GetDrawType() == 2 && line->IsA(skc_ConstructionLine::TypeId)) ||
                        (line->GetDrawType() == 5 && line->IsA(skc_Line::TypeId));
  if (!accepted) ThrowMessage(MessageString(skcK_NOT_CONSTRUCTION_LINE));
  edit.PushUndoState();
  // An earlier centre line keeps its flag.
  line->centerLine = true;
  edit.Sketch().Touch(unsigned(id));
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::assignCenterOfTwist(omu_Arguments& args) {
  int id = 0;
  if (!GetVertArg(args.Value("point"), id)) NotOfType(args, "point", "ConstrainedSketchVertex");
  skcK_SketchEdit edit(*this);
  skc_Vertex* point = edit.Sketch().GetVertex(id);
  if (!point) skcK_ReportError(atr_Translate("Non-existent spot."));
  if (point->GetDrawType() != 2 || !point->IsSpot()) ThrowMessage(MessageString(skcK_NOT_CONSTRUCTION_POINT));
  edit.PushUndoState();
  point->SetTwistCenter(true);
  edit.Sketch().Touch(unsigned(id));
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::linearPattern(omu_Arguments& args) {
  int const number1 = args.Integer("number1");
  double const spacing1 = args.Real("spacing1");
  double const angle1 = args.Real("angle1");
  // The second direction defaults to one instance, the first's spacing and
  // a right angle to the first.
  int const number2 = args.Integer("number2", 1);
  double const spacing2 = args.Real("spacing2", spacing1);
  double const angle2 = args.Real("angle2", angle1 + 90.0);
  omi_BlkBitVect vertices, geoms;
  GetVertSet(args, "vertexList", vertices);
  GetGeomSet(args, "geomList", geoms);
  CheckIntRange("number1", number1, 1, 1000);
  CheckIntRange("number2", number2, 1, 1000);
  if (number1 == 1 && number2 == 1)
    ThrowMessage(atr_Translate("Number must be greater than 1 for at least one direction"));
  CheckRealRange("spacing1", spacing1, 0.00001, 1000000.0);
  CheckRealRange("spacing2", spacing2, 0.00001, 1000000.0);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Patterning(&edit.Sketch())
      .CreateLinearPattern(geoms, number1, spacing1, angle1, false, number2, spacing2, angle2, false, vertices, false);
  edit.Commit();
  return nullptr;
}

omu_Owned skcK_SketchIntObj::radialPattern(omu_Arguments& args) {
  int const number = args.Integer("number");
  double const totalAngle = args.Real("totalAngle");
  gsl_Point const centre = PointArg("centerPoint", args);
  omi_BlkBitVect geoms, vertices;
  GetGeomSet(args, "geomList", geoms);
  GetVertSet(args, "vertexList", vertices);
  CheckIntRange("number", number, 2, 1000);
  CheckRealRange("totalAngle", totalAngle, -360.0, 360.0);
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Patterning(&edit.Sketch()).CreateRadialPattern(geoms, number, totalAngle, centre, vertices, false);
  edit.Commit();
  return nullptr;
}
