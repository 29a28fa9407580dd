#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_ToolGeometry.h"
#include "gsl_Util.h"
#include "skm_EdgeProjection.h"
#include "sktK_LabelMap.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
void Warn(sktK_LabelEnm label) { cmdC_GetWIP()->Warning(sktK_LabelMap::LabelString(label)); }
}  // namespace

ske_Sketch* sktK_Toolset::GetSketch() const {
  return sketchName.IsEmpty() ? nullptr : sktK_GetNamedSketch(sketchName);
}

bool sktK_Toolset::StartUpClean(char const* name, double size, ske_ViewEnm view) {
  if (GetSketch()) Warn(sktK_ALREADY_STARTED);
  *sketchCmd = sktK_SketchCmd(name, size, -1.0);
  ske_Sketch const* sketch = sketchCmd->GetSketch();
  sketchCmd->CreateTempVars();
  sketchName = sketchCmd->GetSketchName();
  sheetSize = size;
  startTag = 0;
  if (sketch) gridSpacing = sketch->GetGridSize();
  ApplyDecimalPlacesRule(gridSpacing);
  sketchCmd->SetSketchOptions(name, sheetSize, sheetAuto, gridSpacing, gridAuto, grid, gridFrequency,
                              constructionGeometry, dimensionTextHeight, decimalPlaces, displayDimensions, view);
  sketchCmd->SetPrimaryObject(false);
  started = true;
  return true;
}

bool sktK_Toolset::StartUpClean(cow_String const& name, double size, ske_ViewEnm view) {
  sketchName = cow_String();
  return StartUpClean(name.Text(), size, view);
}

bool sktK_Toolset::StartUpProf(char const* name, ske_Sketch const* pathSketch, double size, gsl_StLine const& upLine,
                               gml_SketchOrientation orientation, bool cut) {
  if (GetSketch()) Warn(sktK_ALREADY_STARTED);
  skm_Matrix placement;
  if (!pathSketch || !sktF_MakeTransformFromPath(*pathSketch, upLine, orientation, cut, placement)) {
    Warn(sktK_UP_PARALLEL_NORMAL);
    return false;
  }
  *sketchCmd = sktK_SketchCmd(name, size, -1.0, gml_FromTrsf(placement));
  ske_Sketch const* sketch = sketchCmd->GetSketch();
  sketchCmd->CreateTempVars();
  sketchName = sketchCmd->GetSketchName();
  sheetSize = size;
  startTag = 0;
  if (sketch) gridSpacing = sketch->GetGridSize();
  ApplyDecimalPlacesRule(gridSpacing);
  sketchCmd->SetSketchOptions(sketchName, sheetSize, sheetAuto, gridSpacing, gridAuto, grid, gridFrequency,
                              constructionGeometry, dimensionTextHeight, decimalPlaces, displayDimensions,
                              ske_VIEW_PLANAR);
  sketchCmd->SetPrimaryObject(true);
  started = true;
  return true;
}

bool sktK_Toolset::StartUpModify(cow_String const& name, sktK_SketchCmd const& cmd, bool superimpose,
                                 int childFeatures, unsigned tag) {
  if (GetSketch()) Warn(sktK_ALREADY_STARTED);
  childFeatureCount = childFeatures;
  startTag = tag;
  *sketchCmd = cmd;
  sketchCmd->CreateTempVars();
  sketchCmd->CreateTempReferenceVars();
  sketchName = name;
  if (!GetSketch()) return false;
  sketchCmd->SetPrimaryObject(superimpose);
  started = true;
  return true;
}

namespace {
// The box of what the current scene shows; empty without a scene.
gsl_BBox SceneBox() {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  double lo[3], hi[3];
  if (!object || !skm_GeometryBox(object->ConstGetFeatureList(), lo, hi)) return gsl_BBox();
  return gsl_BBox(gsl_Point(lo[0], lo[1], lo[2]), gsl_Point(hi[0], hi[1], hi[2]));
}
}  // namespace

bool sktK_Toolset::StartUpProject(char const* name, gsl_BBox const& box, char const* transform, ske_ViewEnm view) {
  if (GetSketch()) Warn(sktK_ALREADY_STARTED);
  StartUpProject(name, box, view, transform, gsl_Matrix());
  return true;
}

bool sktK_Toolset::StartUpProject(char const* name, gsl_Plane const& plane, gsl_StLine const& upLine,
                                  gml_SketchOrientation orientation, ske_ViewEnm view) {
  if (GetSketch()) Warn(sktK_ALREADY_STARTED);
  skm_Matrix placement;
  if (!sktF_MakeTransform(plane, upLine, orientation, placement)) {
    Warn(sktK_UP_PARALLEL_NORMAL);
    return false;
  }
  StartUpProject(name, gsl_BBox(), view, nullptr, gml_FromTrsf(placement));
  return true;
}

bool sktK_Toolset::StartUpProject(char const* name, gsl_BBox const& box, ske_ViewEnm view, char const* transform,
                                  gsl_Matrix const& matrix) {
  // The features hold no profile sketch to take the flags from yet: the
  // reference sketch is none.
  ske_Sketch* reference = nullptr;
  sessionBox = box.Size() > gsl_Util::DistanceResolution() ? box : SceneBox();
  UpdateSheetAndGrid(reference, sessionBox, false);
  if (transform) *sketchCmd = sktK_SketchCmd(name, sheetSize, gridSpacing, cow_String(transform));
  else *sketchCmd = sktK_SketchCmd(name, sheetSize, gridSpacing, matrix);
  sketchCmd->CreateTempVars();
  sketchName = sketchCmd->GetSketchName();
  startTag = 0;
  ske_Sketch* sketch = sktK_GetNamedSketchForChange(sketchName);
  if (sketch) {
    Bnd_Box2d background;
    if (!sessionBox.IsEmpty()) {
      background.Update(sessionBox.Low().x(), sessionBox.Low().y());
      background.Update(sessionBox.High().x(), sessionBox.High().y());
    }
    sketch->SetBaseBBox(background);
  }
  UpdateSheetAndGrid(sketch, sessionBox, false);
  sketchCmd->SetSketchOptions(sketchName, sheetSize, sheetAuto, gridSpacing, gridAuto, grid, gridFrequency,
                              constructionGeometry, dimensionTextHeight, decimalPlaces, displayDimensions, view);
  sketchCmd->SetPrimaryObject(true);
  started = true;
  return true;
}

void sktK_Toolset::ShutDown() {
  sketchCmd->UnsetPrimaryObject();
  started = false;
}

void sktK_Toolset::ShutDownNoOrgasm() {
  keepView = true;
  ShutDown();
}

void sktK_Toolset::SetOptions(double sheet, bool sheetIsAuto, double spacing, bool spacingIsAuto, bool gridOn,
                              int frequency, bool constructions, double textHeight, int places, bool dimensions,
                              bool snap, float box, bool preselect) {
  SetSheetSize(sheet);
  SetSheetAuto(sheetIsAuto);
  SetGridSpacing(spacing);
  SetGridAuto(spacingIsAuto);
  SetGridDisplay(gridOn);
  SetGridFrequency(frequency);
  SetConstructionGeometry(constructions);
  SetDimensionTextHeight(textHeight);
  SetDecimalPlaces(places);
  SetDisplayDimensions(dimensions);
  SetGridSnap(snap);
  SetPreselectionBox(box);
  SetPreselection(preselect);
}
