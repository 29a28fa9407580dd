// The sketch object's dimension and constraint methods and Parameter: each
// edits a working copy through the engine's factory, with one undo state,
// solves, commits and refreshes the display, and answers the new entity's
// object (None where the engine made nothing).
#include <cmath>
#include <map>
#include <string>

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "skcK_EntityIntObj.h"
#include "skcK_ParamIntObj.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_AutoConstraint.h"
#include "skc_Factories.h"
#include "skc_UndoRedoStack.h"
#include "gsl_Util.h"

namespace {
skc_UndoRedoStack& Undo() { return *omi_Singleton<skc_UndoRedoStack>::Instance(); }
[[noreturn]] void CannotCreate() { skcK_ReportError(atr_Translate("Constraint cannot be created.")); }
bool IsExactly(skc_Entity const* e, int typeId) { return e && e->DynTypeId() == typeId; }
// Lines and construction lines (infinite, through a point at an angle).
bool IsStraight(skc_Entity const* e) { return e && (e->IsA(skc_Line::TypeId) || e->IsA(skc_ConstructionLine::TypeId)); }
}  // namespace

skc_Vertex* skcK_SketchIntObj::VertexArg(char const* keyword, omu_Arguments& args, skc_Sketch& sketch) const {
  int id = 0;
  if (!GetVertArg(args.Value(keyword), id)) return nullptr;
  return sketch.GetVertex(id);
}

skc_Geom* skcK_SketchIntObj::GeomArg(char const* keyword, omu_Arguments& args, skc_Sketch& sketch) const {
  int id = 0;
  if (!GetGeomArg(args.Value(keyword), id)) return nullptr;
  return sketch.GetGeom(id);
}

omu_Owned skcK_SketchIntObj::Committed(bas_Mdb const& mdb, char const* member, int id) {
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  if (id == -1) return nullptr;
  omu_Shortcut const path = EntryPath(member, id);
  if (member[0] == 'd') return std::make_unique<skcK_DimIntObj>(path, modelName_, sketchId_, id);
  return std::make_unique<skcK_ConIntObj>(path, modelName_, sketchId_, id);
}

// ---- dimensions -----------------------------------------------------------------

// Sets a value of 0 or more on a made dimension and solves.
namespace {
void SetValue(skc_Sketch& sketch, int id, double value) {
  if (!(value >= 0.0) || id == -1) return;
  sketch.GetDimension(id)->SetValue(value);
  sketch.Evaluate(1);
}
}  // namespace

omu_Owned skcK_SketchIntObj::VertexPairDimension(omu_Arguments& args, int kind) {
  gsl_Point text;
  bool const textGiven = args.Has("textPoint") && GetPointArg(text, "textPoint", args);
  double const value = args.Real("value", -1.0);
  bool const reference = args.Flag("reference", false);
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_Vertex* v1 = VertexArg("vertex1", args, sketch);
  skc_Vertex* v2 = VertexArg("vertex2", args, sketch);
  if (!v1 || !v2) return nullptr;
  if (!textGiven) {
    // Beside the first vertex, across the vector to the second, a grid
    // spacing per unit.
    gp_Pnt2d const p1 = v1->Point(), p2 = v2->Point();
    double const g = sketch.DisplayOptions().GetGridSize();
    text = gsl_Point(p1.X() - (p2.Y() - p1.Y()) * g, p1.Y() + (p2.X() - p1.X()) * g, 0.0);
  }
  skc_DimFactory factory(&sketch);
  int const id = kind == 0   ? factory.CreateHorizontalDimension(v1, v2, text, reference)
                 : kind == 1 ? factory.CreateVerticalDimension(v1, v2, text, reference)
                             : factory.CreateObliqueDimension(v1, v2, text, reference);
  SetValue(sketch, id, value);
  return Committed(mdb, "dimensions", id);
}

omu_Owned skcK_SketchIntObj::HorizontalDimension(omu_Arguments& args) { return VertexPairDimension(args, 0); }
omu_Owned skcK_SketchIntObj::VerticalDimension(omu_Arguments& args) { return VertexPairDimension(args, 1); }
omu_Owned skcK_SketchIntObj::ObliqueDimension(omu_Arguments& args) { return VertexPairDimension(args, 2); }

omu_Owned skcK_SketchIntObj::RadialDimension(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Geom* curve = GeomArg("curve", args, sketch);
  gsl_Point text;
  GetPointArg(text, "textPoint", args);
  int kind = 0;
  double value = -1.0;
  if (IsExactly(curve, skc_Ellipse::TypeId)) {
    value = args.Real("majorRadius", -1.0);
    if (value != -1.0) {
      kind = 2;
    } else {
      kind = 3;
      value = args.Real("minorRadius", -1.0);
    }
  } else {
    value = args.Real("radius", -1.0);
  }
  bool const reference = args.Flag("reference", false);
  if (!curve) return nullptr;
  Undo().AddUndoState(&sketch);
  int const id = skc_DimFactory(&sketch).CreateRadialDimension(curve, text, kind, reference);
  SetValue(sketch, id, value);
  return Committed(mdb, "dimensions", id);
}

omu_Owned skcK_SketchIntObj::AngularDimension(omu_Arguments& args) {
  gsl_Point text;
  GetPointArg(text, "textPoint", args);
  double const value = args.Real("value", -1.0);
  bool const reference = args.Flag("reference", false);
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Geom* line1 = GeomArg("line1", args, sketch);
  skc_Geom* line2 = GeomArg("line2", args, sketch);
  if (!line1 || !line2) return nullptr;
  Undo().AddUndoState(&sketch);
  int const id = skc_DimFactory(&sketch).CreateAngularDimension(line1, line2, text, reference);
  SetValue(sketch, id, value);
  return Committed(mdb, "dimensions", id);
}

omu_Owned skcK_SketchIntObj::DistanceDimension(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  gsl_Point text;
  GetPointArg(text, "textPoint", args);
  double const value = args.Real("value", -1.0);
  bool const reference = args.Flag("reference", false);
  if (!e1 || !e2 || (IsExactly(e1, skc_Vertex::TypeId) && IsExactly(e2, skc_Vertex::TypeId))) return nullptr;
  Undo().AddUndoState(&sketch);
  int const id = skc_DimFactory(&sketch).CreateDistanceDimension(e1, e2, text, reference);
  if (value >= 0.0 && id != -1) sketch.GetDimension(id)->SetValue(value);
  sketch.Evaluate(1);
  return Committed(mdb, "dimensions", id);
}

// ---- constraints ------------------------------------------------------------------

omu_Owned skcK_SketchIntObj::EntityPairConstraint(omu_Arguments& args, int kind) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  if (!e1 || !e2) CannotCreate();
  if (kind == 4) {
    if (!e1->IsA(skc_Geom::TypeId) || !e2->IsA(skc_Geom::TypeId)) CannotCreate();
    if (!IsStraight(e1) || !IsStraight(e2)) kind = 9;
  }
  Undo().AddUndoState(&sketch);
  int const id = skc_DimFactory(&sketch).CreateConstraint(e1, e2, kind, false, -1.0, -1.0, false);
  if (id == -1) CannotCreate();
  sketch.Evaluate(1);
  return Committed(mdb, "constraints", id);
}

omu_Owned skcK_SketchIntObj::CoincidentConstraint(omu_Arguments& args) { return EntityPairConstraint(args, 0); }
omu_Owned skcK_SketchIntObj::ConcentricConstraint(omu_Arguments& args) { return EntityPairConstraint(args, 1); }
omu_Owned skcK_SketchIntObj::TangentConstraint(omu_Arguments& args) { return EntityPairConstraint(args, 2); }
omu_Owned skcK_SketchIntObj::ParallelConstraint(omu_Arguments& args) { return EntityPairConstraint(args, 3); }
omu_Owned skcK_SketchIntObj::PerpendicularConstraint(omu_Arguments& args) {
  return EntityPairConstraint(args, 4);
}

template <class Make>
omu_Owned skcK_SketchIntObj::Constrained(bas_Mdb& mdb, skc_Sketch& sketch, int mode, Make&& make) {
  Undo().AddUndoState(&sketch);
  int const id = make(skc_DimFactory(&sketch));
  sketch.Evaluate(mode);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  if (id == -1) CannotCreate();
  return std::make_unique<skcK_ConIntObj>(EntryPath("constraints", id), modelName_, sketchId_, id);
}

omu_Owned skcK_SketchIntObj::FixedConstraint(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e = GetVertOrGeomArg(args, "entity", sketch);
  if (!e || e->IsFixed()) return nullptr;
  return Constrained(mdb, sketch, 1, [&](skc_DimFactory f) { return f.CreateConstraint(e, 5, false); });
}

omu_Owned skcK_SketchIntObj::EqualLengthConstraint(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  if (!IsStraight(e1) || !IsStraight(e2)) CannotCreate();
  auto const* l1 = static_cast<skc_Geom const*>(e1);
  auto const* l2 = static_cast<skc_Geom const*>(e2);
  return Constrained(mdb, sketch, 0, [&](skc_DimFactory f) {
    return f.CreateEqualLengthConstraint(sketch.GetVertex(int(l1->Vertex(0))), sketch.GetVertex(int(l1->Vertex(1))),
                                         sketch.GetVertex(int(l2->Vertex(0))), sketch.GetVertex(int(l2->Vertex(1))),
                                         false);
  });
}

omu_Owned skcK_SketchIntObj::EqualRadiusConstraint(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  if (!e1 || !e2) return nullptr;
  auto round = [](skc_Entity const* e) {
    return IsExactly(e, skc_Circle::TypeId) || IsExactly(e, skc_Arc::TypeId);
  };
  if (!round(e1) || !round(e2)) CannotCreate();
  return Constrained(mdb, sketch, 0,
                     [&](skc_DimFactory f) { return f.CreateConstraint(e1, e2, 12, false, -1.0, -1.0, false); });
}

omu_Owned skcK_SketchIntObj::AxisConstraint(omu_Arguments& args, bool horizontal) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e = GetVertOrGeomArg(args, "entity", sketch);
  if (!e) return nullptr;
  if (!IsStraight(e)) CannotCreate();
  skc_Entity const* axis = horizontal ? sketch.X_AXIS() : sketch.Y_AXIS();
  return Constrained(mdb, sketch, 1, [&](skc_DimFactory f) {
    return f.CreateConstraint(e, axis, horizontal ? 7 : 8, false, -1.0, -1.0, false);
  });
}

omu_Owned skcK_SketchIntObj::HorizontalConstraint(omu_Arguments& args) { return AxisConstraint(args, true); }
omu_Owned skcK_SketchIntObj::VerticalConstraint(omu_Arguments& args) { return AxisConstraint(args, false); }

omu_Owned skcK_SketchIntObj::EqualDistanceConstraint(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  skc_Entity* mid = GetVertOrGeomArg(args, "midpoint", sketch);
  if (!e1 || !e2 || !IsExactly(mid, skc_Vertex::TypeId)) return nullptr;
  return Constrained(mdb, sketch, 1, [&](skc_DimFactory f) { return f.CreateConstraint(e1, e2, mid, 11, false); });
}

// ---- symmetry ---------------------------------------------------------------------------

namespace {
bool IsAxisLine(skc_Entity const* e) { return e && (e->IsA(skc_Line::TypeId) || e->IsA(skc_ConstructionLine::TypeId)); }

// The unit direction of a straight geometry from its first vertex to its
// second.
gsl_Vector Direction(skc_Sketch const& sketch, skc_Geom const& g) {
  gp_Pnt2d const a = sketch.VertexPoint(g.Vertex(0)), b = sketch.VertexPoint(g.Vertex(1));
  gsl_Vector d(b.X() - a.X(), b.Y() - a.Y(), 0.0);
  double const l = d.Length();
  return l > 0 ? d * (1.0 / l) : d;
}

bool OverDefined(skc_Entity const* e) { return e && e->SolveStatus() == 1; }
}  // namespace

void skcK_SketchIntObj::AddSymmetryChildConstraints(skc_Geom const* g1, skc_Geom const* g2, skc_Geom const* axis,
                                                    skc_Sketch& sketch, int parent) {
  bool crosswise = false;
  if (IsExactly(g1, skc_Line::TypeId)) {
    sketch.Evaluate(0);
    gsl_Vector const d1 = Direction(sketch, *g1), d2 = Direction(sketch, *g2), a = Direction(sketch, *axis);
    double const p = d1.Dot(a), q = d2.Dot(a);
    if (p != 0.0 && q != 0.0 && p * q > 0.0) crosswise = false;
    else if (!gsl_RealEqual(p, 0.0, 1e-8)) crosswise = true;
    else crosswise = d1.x() == d2.x() && d1.y() == d2.y() && d1.z() == d2.z();
  } else if (IsExactly(g1, skc_Arc::TypeId) && IsExactly(g2, skc_Arc::TypeId)) {
    crosswise = static_cast<skc_Arc const*>(g1)->IsClockWise() == static_cast<skc_Arc const*>(g2)->IsClockWise();
  } else {
    return;
  }
  int const a0 = int(g1->Vertex(0)), a1 = int(g1->Vertex(1));
  int const b0 = int(g2->Vertex(crosswise ? 1 : 0)), b1 = int(g2->Vertex(crosswise ? 0 : 1));
  skc_DimFactory factory(&sketch);
  for (auto const& pair : {std::make_pair(a0, b0), std::make_pair(a1, b1)}) {
    int const child = factory.CreateConstraint(sketch.GetVertex(pair.first), sketch.GetVertex(pair.second), axis, 10,
                                               true);
    if (child != -1) sketch.GetConstraint(parent)->AddChildConstraint(unsigned(child));
  }
}

omu_Owned skcK_SketchIntObj::SymmetryConstraint(omu_Arguments& args) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  skc_Entity* e1 = GetVertOrGeomArg(args, "entity1", sketch);
  skc_Entity* e2 = GetVertOrGeomArg(args, "entity2", sketch);
  skc_Entity* axis = GetVertOrGeomArg(args, "symmetryAxis", sketch);
  if (!e1 || !e2 || !axis) return nullptr;
  if (e1->DynTypeId() != e2->DynTypeId()) skcK_ReportError(atr_Translate("Entity type mismatch."));
  if (!IsAxisLine(axis)) return nullptr;
  if (OverDefined(e1) || OverDefined(e2))
    skcK_ReportError(atr_Translate("A symmetry constraint cannot be added on over-defined geometries."));
  Undo().AddUndoState(&sketch);
  int const id = skc_DimFactory(&sketch).CreateConstraint(e1, e2, axis, 10, false);
  if (id == -1) return nullptr;
  auto* axisGeom = static_cast<skc_Geom*>(axis);
  if (!IsExactly(e1, skc_Vertex::TypeId))
    AddSymmetryChildConstraints(static_cast<skc_Geom const*>(e1), static_cast<skc_Geom const*>(e2), axisGeom, sketch,
                                id);
  // The axis holds still for one solve.
  skm_SolverLink* context = sketch.SolverContext();
  bool const fixed = axisGeom->Fix(context);
  sketch.Evaluate(0);
  if (fixed) {
    axisGeom->Unfix(context);
    sketch.Evaluate(1);
  }
  if (OverDefined(e1) || OverDefined(e2)) {
    // The sketch stays as it was before the constraint: the working copy is
    // dropped with its undo state.
    Undo().DeleteLastUndoState(&sketch);
    skcK_ReportError(atr_Translate("Symmetry constraint cannot be created."));
  }
  return Committed(mdb, "constraints", id);
}

// ---- automatic constraints and dimensions -------------------------------------------------

omu_Owned skcK_SketchIntObj::Automatic(omu_Arguments& args, bool constrain, bool dimension) {
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  Undo().AddUndoState(&sketch);
  skc_AutoConstraint& constrainer = *omi_Singleton<skc_AutoConstraint>::Instance();
  skc_AutoDimension& dimensioner = *omi_Singleton<skc_AutoDimension>::Instance();
  if (dimension) dimensioner.SetSketch(&sketch);
  if (constrain) constrainer.SetSketch(&sketch);
  omi_BlkBitVect geoms;
  bool const listed = GetGeomSet(args, "objectList", geoms) > 0;
  cow_List<int> ids;
  for (omi_BlkBitVect::Trav i(geoms); i.More(); i.Next()) ids.Append(int(i.Current()));
  std::map<int, cow_List<int>> profiles;
  sketch.FindGeomsInProfile(profiles, listed ? &ids : nullptr);
  bool constrained = false, dimensioned = false;
  if (constrain) constrained = constrainer.AutoConstrain(profiles, listed ? &ids : nullptr);
  if (dimension) dimensioned = dimensioner.AutoDimension(profiles, listed ? &ids : nullptr);
  sketch.Evaluate(1);
  constrainer.SetSketch(nullptr);
  dimensioner.SetSketch(nullptr);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  bool const answer = constrain && dimension ? constrained || dimensioned : constrain ? constrained : dimensioned;
  if (constrain && dimension ? !constrained || !dimensioned : !answer)
    cmdC_GetWIP()->Verbose(atr_Translate(constrain && dimension ? "Auto-constraining/auto-dimensioning aborted successfully."
                                         : constrain           ? "Auto-constraining aborted successfully."
                                                               : "Auto-dimensioning aborted successfully."));
  return std::make_unique<omu_PrimBool<2>>(answer);
}

omu_Owned skcK_SketchIntObj::autoConstrain(omu_Arguments& args) { return Automatic(args, true, false); }
omu_Owned skcK_SketchIntObj::autoDimension(omu_Arguments& args) { return Automatic(args, false, true); }
omu_Owned skcK_SketchIntObj::autoConstrainAndDimension(omu_Arguments& args) {
  return Automatic(args, true, true);
}

// ---- parameters ------------------------------------------------------------------------

omu_Owned skcK_SketchIntObj::Parameter(omu_Arguments& args) {
  cow_String const name = args.Text("name");
  cow_String const path = args.Has("path") ? args.Text("path") : cow_String();
  cow_String expression = args.Has("expression") ? args.Text("expression") : cow_String();
  cow_String const previous = args.Has("previousParameter") ? args.Text("previousParameter") : cow_String();
  if (expression.IsEmpty() && path.IsEmpty())
    skcK_ReportError(atr_Translate("Parameter cannot be added. Enter an expression or path."));
  bas_Mdb mdb = bas_Basis::Fetch();
  skc_Sketch& sketch = GetSketch(mdb);
  cow_String dimension;
  if (!path.IsEmpty()) {
    int const id = skc_Parameter::GetDimensionFromPath(path, sketch);
    if (id == -1) {
      atr_String message(atr_Translate("Dimension path "));
      message << "\"" << path << "\"" << atr_Translate(" does not exist.");
      skcK_ReportError(message);
    }
    if (sketch.ConstGetDimension(id)->IsReference() && !expression.IsEmpty()) {
      expression = cow_String();
      cmdC_GetWIP()->Warning(atr_Translate(
          "A reference dimension cannot be associated with an expression.\nThe expression will be ignored."));
    }
    dimension = cow_String(id);
  }
  Undo().AddUndoState(&sketch);
  atr_String message;
  if (!skc_DimFactory(&sketch).AddParameter(name, previous, dimension, expression, message))
    skcK_ReportError(message);
  sketch.Evaluate(1);
  bas_Basis::Replace(mdb);
  skcK_GetToolset()->RefreshSketchPDO(modelName_, sketchId_);
  return std::make_unique<skcK_ParamIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(MemberShortcut("parameters"), name)),
                              modelName_, sketchId_, name);
}
