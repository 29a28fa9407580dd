// The scripting sketch object's session, view, option and query methods.
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omu_PrimEnum.h"
#include "ske_Sketch.h"
#include "sktK_Enums.h"
#include "sktK_SketchArgs.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"
#include "sktK_Toolset.h"
#include "thr_ThreadSingleton.h"
#include "typ_DebugFlags.h"
#include "uti_FormatMap.h"

omu_Owned sktK_SketchIntObj::undo(omu_Arguments& args) {
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  sktK_Toolset* session = sktK_GetToolset();
  session->lastResult = GetSketch(bas_Basis::Changing()).Undo() ? 1 : 0;
  session->ClearSOL(sktK_DO_REFRESH);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::resetView(omu_Arguments& args) {
  args.End();
  sktK_GetToolset()->FakeOrgasm(true);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::SetPrimaryObject(omu_Arguments& args) {
  omu_PrimEnum<sktK_SketchTypeEnm, 1> option(sktK_REGULAR);
  args.Get(option, "option");
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  switch (option.NumericValue()) {
    case sktK_STANDALONE:
      if (gcu_GetCurrentScene(false)) sktK_GetToolset()->Orgasm(SketchName(), false);
      break;
    case sktK_SUPERIMPOSE: sktK_GetToolset()->Orgasm(SketchName(), true); break;
    default: break;
  }
  return nullptr;
}

omu_Owned sktK_SketchIntObj::UnSetPrimaryObject(omu_Arguments& args) {
  args.End();
  sktK_GetToolset()->Disappear();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::onIPs(omu_Arguments& args) {
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  GetSketch(bas_Basis::Changing()).SetIPCalculationsOn(true);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::offIPs(omu_Arguments& args) {
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  GetSketch(bas_Basis::Changing()).SetIPCalculationsOn(false);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::setOptions(omu_Arguments& args) {
  double sheet = 0.0, grid = 0.0, textHeight = 0.0;
  bool gridShown = false, constructions = false;
  int frequency = 0, places = 0;
  omu_PrimEnum<sktK_SketchTypeEnm, 1> kind(sktK_REGULAR);
  args.Get(sheet, nullptr);
  args.Get(grid, nullptr);
  args.Get(gridShown, nullptr);
  args.Get(frequency, nullptr);
  args.Get(constructions, nullptr);
  args.Get(textHeight, nullptr);
  args.Get(places, nullptr);
  args.Optional();
  args.Get(kind, nullptr);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  sketch.SetSheetSize(sheet);
  sketch.SetGridSize(grid);
  sketch.SetGridDisplayOn(gridShown);
  sketch.SetGridFrequency(frequency);
  sketch.SetConstructionsDisplayOn(constructions);
  sketch.SetDimensionTextHeight(textHeight);
  sketch.SetDimensionPrecision(places);
  if (kind.NumericValue() == sktK_AXISYM) sketch.view = ske_VIEW_AXISYMMETRIC;
  sketch.RecalculateIPsDims();
  sktK_Toolset* session = sktK_GetToolset();
  session->sheetSize = sheet;
  session->gridSpacing = grid;
  session->grid = gridShown;
  session->gridFrequency = frequency;
  session->constructionGeometry = constructions;
  session->dimensionTextHeight = textHeight;
  session->decimalPlaces = places;
  session->ClearSOL(sktK_DO_REFRESH);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::convertFromWorld(omu_Arguments& args) {
  omu_PrimTuple point;
  double x = 0.0, y = 0.0, z = 0.0;
  args.Get(point, nullptr);
  args.End();
  // (x, y) or (x, y, z): a point off the world x-y plane keeps its height,
  // which matters on a tilted sketch.
  bool const read = (point.Length() == 2 || point.Length() == 3) && (point.Begin(), point.Get(x)) && point.Get(y) &&
                    (point.Length() == 2 || point.Get(z));
  if (!read) {
    atr_String m;
    m << args.MethodName() << "() argument must be a pair or a triple of floats, not " << point.AsString();
    NEX_THROW(omu_TypeErrorException(m));
  }
  gp_Trsf const& placement = ConstGetSketch().GetTransform();
  gp_Pnt const origin = gp_Pnt(0.0, 0.0, 0.0).Transformed(placement);
  gp_Vec const xAxis = gp_Vec(1.0, 0.0, 0.0).Transformed(placement);
  gp_Vec const yAxis = gp_Vec(0.0, 1.0, 0.0).Transformed(placement);
  gp_Vec const d(origin, gp_Pnt(x, y, z));
  auto uv = std::make_unique<omu_PrimTuple>(2, '(');
  uv->Put(xAxis.Dot(d));
  uv->Put(yAxis.Dot(d));
  return uv;
}

omu_Owned sktK_SketchIntObj::Print(omu_Arguments& args) {
  args.End();
  ske_Sketch const& sketch = ConstGetSketch();
  sktK_PrintSketchCounts(sketch);
  int const flag = typ_DebugFlags::GetDebugFlags(717);
  if (flag == 1) {
    int const n = sketch.NmrVertices();
    double sx = 0.0, sy = 0.0;
    for (int i = 1; i <= n; ++i) {
      gp_Pnt2d const p = sketch.GetNthVertex(i)->Point();
      sx += p.X();
      sy += p.Y();
    }
    if (n > 0) {
      uti_NumFormat const format =
          thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("geometryFormat", uti_NumFormat());
      atr_String text("Vertex point average: ");
      text << format.Format(sx / n) << "," << format.Format(sy / n);
      cmdC_GetWIP()->Verbose(text);
    }
  } else if (flag > 1) {
    int const count = sktK_Toolset::GetRefreshCount();
    sktK_Toolset::ResetRefreshCount();
    atr_String text = sktK_SketchIntObjMessage(sktK_REFRESH_COUNT);
    text.ReplaceNonTranslated("%d", cow_String(count));
    cmdC_GetWIP()->Verbose(text);
  }
  return nullptr;
}

omu_Owned sktK_SketchIntObj::GetName() { return std::make_unique<omu_PrimString>(SketchName()); }
omu_Owned sktK_SketchIntObj::GetNumGeoms() { return std::make_unique<omu_PrimNumber>(ConstGetSketch().NmrVisibleGeoms()); }
omu_Owned sktK_SketchIntObj::GetNumVertices() {
  return std::make_unique<omu_PrimNumber>(ConstGetSketch().NmrVisibleVertices());
}
