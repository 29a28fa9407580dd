#include <cmath>

#include "ske_SketchPDO.h"
#include "thr_ThreadSingleton.h"
#include "uti_FormatMap.h"
#include "sktK_Toolset.h"

void sktK_Toolset::ApplyDecimalPlacesRule(double g) {
  if (!(g > 0) || !std::isfinite(g)) return;
  double d = std::ceil(-std::log10(g));
  if (d > decimalPlaces && d <= 6) decimalPlaces = int(d);
}

void sktK_Toolset::UpdateSheetAndGrid(ske_Sketch* sketch, gsl_BBox const& given, bool apply) {
  gsl_BBox box(given);
  if (sketch) {
    Bnd_Box2d const& base = sketch->GetBaseBBox();
    if (!base.IsVoid()) {
      double x0, y0, x1, y1;
      base.Get(x0, y0, x1, y1);
      box.Add(gsl_Point(x0, y0, 0.0));
      box.Add(gsl_Point(x1, y1, 0.0));
    }
    gp_XY origin = sketch->GetSketch2GridTransform().TranslationPart();
    gp_Pnt placed = gp_Pnt(origin.X(), origin.Y(), 0.0).Transformed(sketch->GetTransform());
    box.Add(gsl_Point(placed.X(), placed.Y(), placed.Z()));
    dimensionTextHeight = sketch->GetDimensionTextHeight();
    gridAuto = sketch->GetGridAuto();
    sheetAuto = sketch->GetSheetAuto();
  }
  double const s = box.Size();
  if (s > 0) sheetSize = 2 * s;
  else if (sheetSize < 0) sheetSize = 200.0;
  gridSpacing = sheetSize / 40;
  ApplyDecimalPlacesRule(gridSpacing);
  if (sketch) {
    if (!sheetAuto && !gridAuto) {
      sheetSize = sketch->GetSheetSize();
      gridSpacing = sketch->GetGridSize();
      decimalPlaces = sketch->GetDimensionPrecision();
    } else if (!sheetAuto && gridAuto) {
      sheetSize = sketch->GetSheetSize();
      gridSpacing = 2 * s / 40;
      ApplyDecimalPlacesRule(gridSpacing);
    } else if (sheetAuto && !gridAuto) {
      gridSpacing = sketch->GetGridSize();
      decimalPlaces = sketch->GetDimensionPrecision();
    }
  }
  if (ske_SketchPDO::getOldSnap()) {
    for (double g : {100.0, 1000.0, 10000.0, 100000.0, 1000000.0}) {
      double h = std::trunc(sheetSize * g), l = std::trunc(gridSpacing * g);
      if (h != 0 && l != 0) {
        sheetSize = h / g;
        gridSpacing = l / g;
        break;
      }
    }
  } else {
    uti_NumFormat format =
        thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("floatStepFormat", uti_NumFormat(2, 1));
    if (gridAuto) {
      format.SetStep(1);
      gridSpacing = format.FormatDigits(gridSpacing);
    }
    if (sheetAuto) {
      format.SetStep(2);
      sheetSize = format.FormatDigits(sheetSize);
    }
  }
  if (apply && sketch) {
    sketch->SetSheetSize(sheetSize);
    sketch->SetGridSize(gridSpacing);
    sketch->SetDimensionTextHeight(dimensionTextHeight);
    sketch->SetDimensionPrecision(decimalPlaces);
  }
}
