// The sketch object's drawing methods, undo and redo, and putting the
// sketch on display and taking it off. Each drawing method works on a
// working copy of the database: one undo state, the engine's factory,
// the copy written back and the display refreshed (also when the engine
// made nothing).
#include <cmath>
#include <memory>

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_PrimEnum.h"
#include "skcK_EntityIntObj.h"
#include "skcK_Enums.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"
#include "skc_SketchEditor.h"
#include "skc_UndoRedoStack.h"

namespace {
skc_UndoRedoStack& Undo() { return *omi_Singleton<skc_UndoRedoStack>::Instance(); }
constexpr double kPi = 3.141592653589793;
}  // namespace

template <class Draw>
omu_Owned skcK_SketchIntObj::Drawn(Draw&& draw, bool vertex) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_GeomFactory factory(&sketch, 2);
  int const id = draw(factory);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  if (id == -1) return nullptr;
  if (vertex) return std::make_unique<skcK_VertIntObj>(modelName_, sketchId_, id);
  return std::make_unique<skcK_GeomIntObj>(modelName_, sketchId_, id);
}

gsl_Point skcK_SketchIntObj::PointArg(char const* keyword, omu_Arguments& args) const {
  gsl_Point p;
  GetPointArg(p, keyword, args);
  return p;
}

omu_Owned skcK_SketchIntObj::Line(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateLine(a, b, 0, false); });
}

omu_Owned skcK_SketchIntObj::CircleByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), p = PointArg("point1", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateCircle(c, p, 0, false); });
}

omu_Owned skcK_SketchIntObj::EllipseByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), a = PointArg("axisPoint1", args), b = PointArg("axisPoint2", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateEllipse(c, a, b, 0, false); });
}

omu_Owned skcK_SketchIntObj::Arc3Points(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args), c = PointArg("point3", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateArcThreePoints(a, b, c, 0, false); });
}

omu_Owned skcK_SketchIntObj::ArcByCenterEnds(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), a = PointArg("point1", args), b = PointArg("point2", args);
  omu_PrimEnum<skcK_ArcDirectionEnm, 1> direction(skcK_COUNTERCLOCKWISE);
  if (args.Has("direction")) args.Enum(direction, "direction");
  bool const counterclockwise = direction.NumericValue() != skcK_CLOCKWISE;
  return Drawn([&](skc_GeomFactory& f) { return f.CreateArcCSE(a, b, c, counterclockwise, 0, false); });
}

omu_Owned skcK_SketchIntObj::ArcByStartEndTangent(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args);
  int entity = -1;
  gsl_Vector given(1, 0, 0);
  if (args.Has("entity")) {
    if (!GetGeomArg(args.Value("entity"), entity)) {
      atr_String m(args.MethodName());
      m << "() argument 'entity' must be a ConstrainedSketchGeometry, not " << args.Value("entity")->TypeString();
      NEX_THROW(omu_TypeErrorException(m));
    }
  } else {
    GetVectorArg("vector", args, given);
  }
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_GeomFactory factory(&sketch, 2);
  gsl_Vector tangent = given;
  if (entity != -1 && !sketch.TangentAtPoint(entity, a, tangent)) tangent = gsl_Vector(1, 0, 0);
  int const arc = factory.CreateArcSE(a, b, tangent, 0, false);
  if (arc != -1 && entity != -1) {
    // Tangent to the entity only where the arc leaves along it.
    gsl_Vector leaving;
    if (sketch.TangentAtPoint(arc, a, leaving) && leaving.IsParallel(tangent, 1e-5)) {
      sketch.Evaluate(1);
      skc_DimFactory(&sketch).CreateConstraint(sketch.GetGeom(arc), sketch.GetGeom(entity), 2, false, -1.0, -1.0,
                                               false);
      sketch.Evaluate(1);
    }
  }
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  if (arc == -1) return nullptr;
  return std::make_unique<skcK_GeomIntObj>(modelName_, sketchId_, arc);
}

omu_Owned skcK_SketchIntObj::rectangle(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args);
  double const angle = args.Real("angle", 0.0);
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_GeomFactory factory(&sketch, 2);
  Undo().AddUndoState(&sketch);
  if (!factory.CreateRectangle(a, b, angle)) skcK_ReportError(atr_Translate("Rectangle cannot be created."));
  sketch.Evaluate(1);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return nullptr;
}

omu_Owned skcK_SketchIntObj::Spline(omu_Arguments& args) {
  omu_PrimTuple const given = args.Sequence("points");
  std::vector<gsl_Point> points;
  for (int i = 0; i < given.Length(); ++i) points.push_back(GetSequencePoint(given.ItemAt(i), "points", args));
  bool const constrainPoints = args.Flag("constrainPoints", true);
  if (points.size() < 2) ThrowMessage(atr_Translate("Spline must have at least two points."));
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_GeomFactory factory(&sketch, 2);
  int const n = int(points.size());
  int const id = constrainPoints ? factory.CreateSpline(points.data(), n, 0, false)
                                 : factory.CreateNurb(points.data(), n, 0, false);
  if (id == -1) return nullptr;
  double length = 0.0;
  for (int i = 1; i < n; ++i) length += points[std::size_t(i) - 1].Distance(points[std::size_t(i)]);
  if (length <= 0.01)
    cmdC_GetWIP()->Warning(atr_Translate(
        "A very small spline whose length is of the order 1.0e-03 has been created.\nFurther operations using this "
        "spline may have unpredictable results. Consider using a different system of units."));
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return std::make_unique<skcK_GeomIntObj>(modelName_, sketchId_, id);
}

omu_Owned skcK_SketchIntObj::ConstructionLine(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args);
  gsl_Point b;
  if (args.Has("point2")) {
    b = PointArg("point2", args);
  } else {
    // The second point at the angle from the x axis, counterclockwise.
    double const angle = args.Real("angle") * kPi / 180.0;
    b = gsl_Point(a.x() + std::cos(angle), a.y() + std::sin(angle), 0.0);
  }
  return Drawn([&](skc_GeomFactory& f) { return f.CreateConstructionLine(a, b); });
}

omu_Owned skcK_SketchIntObj::ConstructionCircleByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), p = PointArg("point1", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateConstructionCircle(c, p); });
}

omu_Owned skcK_SketchIntObj::Spot(omu_Arguments& args) {
  gsl_Point const p = PointArg("point", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateSpot(p, 2); }, true);
}

omu_Owned skcK_SketchIntObj::UndoOrRedo(bool undo) {
  // Nothing to apply, on any sketch or on this one.
  if (undo ? !Undo().HasUndoState() : !Undo().HasRedoState())
    ThrowMessage(MessageString(undo ? skcK_NOTHING_TO_UNDO : skcK_NOTHING_TO_REDO));
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  if (undo ? !Undo().HasUndoState(&sketch) : !Undo().HasRedoState(&sketch))
    ThrowMessage(MessageString(undo ? skcK_NOTHING_TO_UNDO : skcK_NOTHING_TO_REDO));
  if (undo) Undo().UndoSketch(&sketch);
  else Undo().RedoSketch(&sketch);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return nullptr;
}

omu_Owned skcK_SketchIntObj::undo(omu_Arguments&) { return UndoOrRedo(true); }
omu_Owned skcK_SketchIntObj::redo(omu_Arguments&) { return UndoOrRedo(false); }

omu_Owned skcK_SketchIntObj::setPrimaryObject(omu_Arguments& args) {
  omu_PrimEnum<skcK_SketchTypeEnm, 1> option;
  args.Enum(option, "option");
  Undo().ClearUndoStates();
  skcK_Toolset* session = skcK_GetToolset();
  if (option.NumericValue() == skcK_STANDALONE) {
    if (!gcu_GetCurrentScene(false)) return nullptr;
    skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
    pdo->SetSketch(&ConstGetSketch());
    pdo->Rebuild();
    session->FitCameraToSketch();
  } else if (option.NumericValue() == skcK_SUPERIMPOSE) {
    cow_String const name = SketchName();
    if (skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO()) {
      pdo->SetSketch(skcK_GetNamedConstSketch(name));
      pdo->Rebuild();
    }
    session->Orgasm(name, true);
  }
  return nullptr;
}

omu_Owned skcK_SketchIntObj::unsetPrimaryObject(omu_Arguments&) {
  bas_Mdb mdb = bas_Basis::Fetch();
  GetSketch(mdb);
  Undo().ClearUndoStates();
  if (skc_SketchEditor* editor = skcK_Utils::GetCurrentSketchEditor()) {
    editor->SketchPDO()->SetSketch(nullptr);
    editor->SketchDrawing()->Clear();
  }
  skcK_GetToolset()->Disappear();
  return nullptr;
}
