// The scripting sketch object's editing methods: curve edits, fillets,
// deletion, draw-type assignments, pasting, copies, offsets and patterns.
#include <cmath>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "omu_PrimEnum.h"
#include "ske_GeomParams.h"
#include "ske_Sketch.h"
#include "skm_CurveOps.h"
#include "sktK_EntityIntObj.h"
#include "sktK_Enums.h"
#include "sktK_GeomOps.h"
#include "sktK_SketchArgs.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"
#include "sktK_Toolset.h"

namespace {
// The work-in-progress error channel: the call ends with nothing changed.
omu_Owned ReportError(char const* key) {
  cmdC_GetWIP()->Error(atr_Translate(key), wip_ERROR);
  return nullptr;
}

void Warn(int message) { cmdC_GetWIP()->Warning(sktK_SketchIntObjMessage(message)); }

// Back to the state of the last undo mark, which goes.
void TakeBack(ske_Sketch& sketch) {
  sketch.Undo();
  sketch.DeleteUndoMark();
}

void Refresh() { sktK_GetToolset()->ClearSOL(sktK_DO_REFRESH); }

bool IsConstruction(ske_Geom const& g) { return g.GetDrawType() == 2 || g.GetDrawType() == 5; }

unsigned const* Unsigned(int const* ids) { return reinterpret_cast<unsigned const*>(ids); }

// Two points of a line or construction line (its start and a point one
// unit along); false for other geometry.
bool MirrorLinePoints(ske_Sketch const& sketch, int id, gsl_Point& a, gsl_Point& b) {
  ske_Geom const* g = sketch.GetGeom(unsigned(id));
  gp_Pnt2d p, q;
  if (!g || !skm_CurveOps::StraightLine(sketch, *g, p, q)) return false;
  a = gsl_Point(p.X(), p.Y(), 0.0);
  b = gsl_Point(q.X(), q.Y(), 0.0);
  return true;
}
}  // namespace

omu_Owned sktK_SketchIntObj::EditCurve(CurveEdit edit, int id1, double t1, int id2, double t2) {
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  ske_Geom const* g1 = sketch.GetGeom(unsigned(id1));
  ske_Geom const* g2 = edit == Trim ? g1 : sketch.GetGeom(unsigned(id2));
  if (!g1 || !g2) return ReportError("Non-existent curve");
  static char const* const blends[] = {"Can't trim a fillet arc", "Can't extend a fillet arc",
                                       "Can't break a fillet arc"};
  static char const* const constructions[] = {"Can't trim a construction entity",
                                              "Can't extend a construction entity",
                                              "Can't break a construction entity"};
  if (edit == Extend && g1->IsA(ske_Circle::TypeId)) return ReportError("Can't extend a circle");
  if (g1->IsA(ske_Blend::TypeId)) return ReportError(blends[edit]);
  if (IsConstruction(*g1)) return ReportError(constructions[edit]);
  gsl_Point const p1 = ske_pointFromParamOnGeom(sketch, g1, t1, true);
  gsl_Point const p2 = edit == Trim ? p1 : ske_pointFromParamOnGeom(sketch, g2, t2, true);
  sketch.SetUndoMark();
  unsigned result = 0;
  switch (edit) {
    case Trim: result = sketch.TrimCurve(unsigned(id1), p1); break;
    case Extend: result = sketch.ExtendCurve(unsigned(id1), unsigned(id2), p1, p2); break;
    case Break: result = sketch.BreakCurve(unsigned(id1), unsigned(id2), p1, p2); break;
  }
  if (!result) {
    static int const failures[] = {sktK_CANNOT_TRIM, sktK_CANNOT_EXTEND, sktK_CANNOT_BREAK};
    Warn(failures[edit]);
    TakeBack(sketch);
  }
  Refresh();
  sktK_GetToolset()->lastResult = int(result);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::autoTrimCurve(omu_Arguments& args) {
  int curve = 0;
  double t = 0.0;
  ReadGeometryId(args, "curve", curve);
  args.Get(t, "parameter1");
  args.End();
  return EditCurve(Trim, curve, t, curve, t);
}

omu_Owned sktK_SketchIntObj::EditTwoCurves(CurveEdit edit, omu_Arguments& args) {
  int c1 = 0, c2 = 0;
  double t1 = 0.0, t2 = 0.0;
  ReadGeometryId(args, "curve1", c1);
  args.Get(t1, "parameter1");
  ReadGeometryId(args, "curve2", c2);
  args.Get(t2, "parameter2");
  args.End();
  return EditCurve(edit, c1, t1, c2, t2);
}

omu_Owned sktK_SketchIntObj::trimExtendCurve(omu_Arguments& args) { return EditTwoCurves(Extend, args); }
omu_Owned sktK_SketchIntObj::breakCurve(omu_Arguments& args) { return EditTwoCurves(Break, args); }

omu_Owned sktK_SketchIntObj::FilletByRadius(omu_Arguments& args) {
  double radius = 0.0;
  int c1 = 0, c2 = 0;
  gsl_Point near1, near2;
  args.Get(radius, "radius");
  ReadGeometryId(args, "curve1", c1);
  sktK_ReadPoint("nearPoint1", near1, args);
  ReadGeometryId(args, "curve2", c2);
  sktK_ReadPoint("nearPoint2", near2, args);
  args.End();
  sktK_CheckRealRange("radius", radius, 0.00001, 1000000.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  unsigned const arc = sketch.CreateBlendArc(unsigned(c1), unsigned(c2), near1, near2, radius, 0);
  sketch.creationRefused = 0;
  if (!arc) {
    Warn(sktK_CANNOT_FILLET);
    TakeBack(sketch);
  }
  Refresh();
  sktK_GetToolset()->lastResult = int(arc);
  if (!arc) return nullptr;
  return std::make_unique<sktK_GeomIntObj>(ModelName(), SketchId(), int(arc));
}

omu_Owned sktK_SketchIntObj::setFilletRadius(omu_Arguments& args) {
  int curve = 0;
  double radius = 0.0;
  ReadGeometryId(args, "curve", curve);
  args.Get(radius, "radius");
  args.End();
  sktK_CheckRealRange("radius", radius, 0.00001, 1000000.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  bool const done = sketch.SetBlendRadius(unsigned(curve), radius);
  if (!done) Warn(sktK_CANNOT_SET_FILLET);  // the mark stays
  Refresh();
  sktK_GetToolset()->lastResult = done ? 1 : 0;
  return nullptr;
}

omu_Owned sktK_SketchIntObj::Delete(omu_Arguments& args) {
  std::unique_ptr<int[]> ids;
  int const n = ReadEntityIds(args, "objectList", ids);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  if (n > 0) sketch.Delete(n, Unsigned(ids.get()));
  Refresh();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::AssignDrawType(int id, bool twist) {
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  ske_Geom* g = sketch.GetGeom(unsigned(id));
  if (!g) return ReportError(twist ? "Non-existent spot" : "Non-existent line");
  bool const kind = twist ? g->IsA(ske_Spot::TypeId) : g->IsA(ske_Line::TypeId);
  if (g->GetDrawType() != 2 && !kind)
    sktK_ThrowText(sktK_SketchIntObjMessage(twist ? sktK_NOT_CONSTRUCTION_POINT : sktK_NOT_CONSTRUCTION_LINE));
  g->SetDrawType(twist ? 6 : 5);
  g->Changed();
  Refresh();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::assignCenterline(omu_Arguments& args) {
  int line = 0;
  ReadGeometryId(args, "line", line);
  args.End();
  return AssignDrawType(line, false);
}

omu_Owned sktK_SketchIntObj::assignCenterOfTwist(omu_Arguments& args) {
  int point = 0;
  ReadGeometryId(args, "point", point);
  args.End();
  return AssignDrawType(point, true);
}

omu_Owned sktK_SketchIntObj::constraintReferences(omu_Arguments& args) {
  int v1 = 0, v2 = 0;
  ReadVertexId(args, "vertex1", v1);
  args.Optional();
  ReadVertexId(args, "vertex2", v2);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  sketch.ResetConstraintReferences(unsigned(v1), unsigned(v2));
  return nullptr;
}

omu_Owned sktK_SketchIntObj::retrieveSketch(omu_Arguments& args) {
  omu_InterfaceObj* other = args.Get(TypeName(), "sketch", nullptr);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  if (!other) return nullptr;
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  // Looked up after the database is open for change, so both are of it.
  ske_Sketch const& source = static_cast<sktK_SketchIntObj const*>(other)->ConstGetSketch();
  sketch.SetUndoMark();
  sktK_Toolset* session = sktK_GetToolset();
  session->lastResult = sketch.Paste(&source, true);
  if (!sketch.GetSheetAuto() && sketch.GetSheetSize() < source.GetSheetSize()) {
    atr_String info = sktK_SketchIntObjMessage(sktK_INCREASE_SHEET);
    info.ReplaceNonTranslated("%s", cow_String(source.GetSheetSize()));
    cmdC_GetWIP()->Verbose(info);
  }
  session->FakeOrgasm(true);
  return nullptr;
}

template <class CopyOp>
omu_Owned sktK_SketchIntObj::CopySelection(int n, int const* ids, CopyOp&& copy) {
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  sketch.GroupClear();
  if (n > 0) copy(sketch, Unsigned(ids));
  sketch.GroupClear();
  Refresh();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::copyMove(omu_Arguments& args) {
  gsl_Vector v;
  std::unique_ptr<int[]> ids;
  sktK_ReadVector("vector", v, args);
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.End();
  return CopySelection(n, ids.get(), [&](ske_Sketch& s, unsigned const* g) { s.CopyMove(n, g, v); });
}

omu_Owned sktK_SketchIntObj::copyRotate(omu_Arguments& args) {
  gsl_Point centre;
  double angle = 0.0;
  std::unique_ptr<int[]> ids;
  sktK_ReadPoint("centerPoint", centre, args);
  args.Get(angle, "angle");
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.End();
  sktK_CheckRealRange("angle", angle, -360.0, 360.0);
  return CopySelection(n, ids.get(),
                       [&](ske_Sketch& s, unsigned const* g) { s.CopyRotate(n, g, centre, angle); });
}

omu_Owned sktK_SketchIntObj::copyMirror(omu_Arguments& args) {
  int line = 0;
  std::unique_ptr<int[]> ids;
  ReadGeometryId(args, "mirrorLine", line);
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.End();
  return CopySelection(n, ids.get(), [&](ske_Sketch& s, unsigned const* g) {
    gsl_Point a, b;
    if (MirrorLinePoints(s, line, a, b)) s.CopyMirror(n, g, a, b);
  });
}

omu_Owned sktK_SketchIntObj::copyScale(omu_Arguments& args) {
  double factor = 0.0;
  gsl_Point centre;
  std::unique_ptr<int[]> ids;
  args.Get(factor, "scaleValue");
  sktK_ReadPoint("scaleCenter", centre, args);
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.End();
  return CopySelection(n, ids.get(),
                       [&](ske_Sketch& s, unsigned const* g) { s.CopyScale(n, g, centre, factor); });
}

void sktK_SketchIntObj::PasteBuilt(ske_Sketch& sketch, ske_Sketch const& built) {
  sketch.SetUndoMark();
  sktK_GetToolset()->lastResult = sketch.Paste(&built, true);
  Refresh();
}

omu_Owned sktK_SketchIntObj::offset(omu_Arguments& args) {
  omu_PrimEnum<sktK_OrientationEnm, 1> side(sktK_RIGHT);
  double distance = 0.0;
  bool corners = false;
  std::unique_ptr<int[]> ids;
  args.Get(side, "side");
  args.Get(distance, "distance");
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.Optional();
  args.Get(corners, "filletCorners");
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetUndoMark();
  bool const left = side.NumericValue() != sktK_RIGHT;
  std::unique_ptr<ske_Sketch> built;
  if (n > 0) built = sktK_OffsetCurves(&sketch, n, ids.get(), !left, distance, corners ? 1 : 0);
  if (!built || built->NmrGeoms() == 0)
    sktK_ThrowText(atr_Translate("Cannot create offset curves from given entities"));
  PasteBuilt(sketch, *built);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::linearPattern(omu_Arguments& args) {
  std::unique_ptr<int[]> ids;
  int number1 = 0, number2 = 1;
  double spacing1 = 0.0, angle1 = 0.0;
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.Get(number1, "number1");
  args.Get(spacing1, "spacing1");
  args.Get(angle1, "angle1");
  double spacing2 = spacing1, angle2 = angle1 + 90.0;
  args.Optional();
  args.Get(number2, "number2");
  args.Get(spacing2, "spacing2");
  args.Get(angle2, "angle2");
  args.End();
  sktK_CheckIntRange("number1", number1, 1, 1000);
  sktK_CheckIntRange("number2", number2, 1, 1000);
  if (number1 == 1 && number2 == 1)
    sktK_ThrowText(atr_Translate("Number must be greater than 1 for at least one direction"));
  sktK_CheckRealRange("spacing1", spacing1, 0.00001, 1000000.0);
  sktK_CheckRealRange("spacing2", spacing2, 0.00001, 1000000.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  std::unique_ptr<ske_Sketch> built;
  if (n > 0)
    built = sktK_LinearPattern(&sketch, n, ids.get(), number1, spacing1, angle1, false, number2, spacing2, angle2,
                               false);
  if (!built || built->NmrGeoms() == 0) sktK_ThrowText(atr_Translate("Cannot create a pattern from these entities"));
  sktK_FuseCoincidentVertices(built.get());
  PasteBuilt(sketch, *built);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::radialPattern(omu_Arguments& args) {
  std::unique_ptr<int[]> ids;
  int number = 0;
  double total = 0.0;
  gsl_Point centre;
  int const n = ReadGeometryIds(args, "objectList", ids);
  args.Get(number, "number");
  args.Get(total, "totalAngle");
  sktK_ReadPoint("centerPoint", centre, args);
  args.End();
  sktK_CheckIntRange("number", number, 2, 1000);
  sktK_CheckRealRange("totalAngle", total, -360.0, 360.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  std::unique_ptr<ske_Sketch> built;
  if (n > 0) built = sktK_RadialPattern(&sketch, n, ids.get(), number, total, centre);
  if (!built || built->NmrGeoms() == 0) sktK_ThrowText(atr_Translate("Cannot create a pattern from these entities"));
  sktK_FuseCoincidentVertices(built.get());
  PasteBuilt(sketch, *built);
  return nullptr;
}
