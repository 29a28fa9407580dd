// The sketch object's drawing methods, undo and redo, and putting the
// sketch on display and taking it off. Each drawing method works on a
// working copy of the database: one undo state, the engine's factory,
// the copy written back and the display refreshed (also when the engine
// made nothing).
#include <cmath>
#include <memory>

#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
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
omu_Primitive* skcK_SketchIntObj::Drawn(Draw&& draw, bool vertex) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_GeomFactory factory(&sketch, 2);
  int const id = draw(factory);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  if (id == -1) return nullptr;
  if (vertex) return new skcK_VertIntObj(modelName_, sketchId_, id);
  return new skcK_GeomIntObj(modelName_, sketchId_, id);
}

gsl_Point skcK_SketchIntObj::PointArg(char const* keyword, omu_Arguments& args) const {
  gsl_Point p;
  GetPointArg(p, keyword, args);
  return p;
}

omu_Primitive* skcK_SketchIntObj::Line(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateLine(a, b, 0, false); });
}

omu_Primitive* skcK_SketchIntObj::CircleByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), p = PointArg("point1", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateCircle(c, p, 0, false); });
}

omu_Primitive* skcK_SketchIntObj::EllipseByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), a = PointArg("axisPoint1", args), b = PointArg("axisPoint2", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateEllipse(c, a, b, 0, false); });
}

omu_Primitive* skcK_SketchIntObj::Arc3Points(omu_Arguments& args) {
  gsl_Point const a = PointArg("point1", args), b = PointArg("point2", args), c = PointArg("point3", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateArcThreePoints(a, b, c, 0, false); });
}

omu_Primitive* skcK_SketchIntObj::ArcByCenterEnds(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), a = PointArg("point1", args), b = PointArg("point2", args);
  omu_PrimEnum<skcK_ArcDirectionEnm, 1> direction(skcK_COUNTERCLOCKWISE);
  if (args.Has("direction")) args.Enum(direction, "direction");
  bool const counterclockwise = direction.NumericValue() != skcK_CLOCKWISE;
  return Drawn([&](skc_GeomFactory& f) { return f.CreateArcCSE(a, b, c, counterclockwise, 0, false); });
}

omu_Primitive* skcK_SketchIntObj::ConstructionLine(omu_Arguments& args) {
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

omu_Primitive* skcK_SketchIntObj::ConstructionCircleByCenterPerimeter(omu_Arguments& args) {
  gsl_Point const c = PointArg("center", args), p = PointArg("point1", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateConstructionCircle(c, p); });
}

omu_Primitive* skcK_SketchIntObj::Spot(omu_Arguments& args) {
  gsl_Point const p = PointArg("point", args);
  return Drawn([&](skc_GeomFactory& f) { return f.CreateSpot(p, 2); }, true);
}

omu_Primitive* skcK_SketchIntObj::UndoOrRedo(bool undo) {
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

omu_Primitive* skcK_SketchIntObj::undo(omu_Arguments&) { return UndoOrRedo(true); }
omu_Primitive* skcK_SketchIntObj::redo(omu_Arguments&) { return UndoOrRedo(false); }

omu_Primitive* skcK_SketchIntObj::setPrimaryObject(omu_Arguments& args) {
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

omu_Primitive* skcK_SketchIntObj::unsetPrimaryObject(omu_Arguments&) {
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
