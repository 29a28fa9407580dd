#include "skcK_Toolset.h"

#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_Feature.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_ToolGeometry.h"
#include "gsl_Util.h"
#include "omi_Singleton.h"
#include "prtF_SketchOps.h"
#include "bas_Mdb.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Utils.h"
#include "skc_SessionOptions.h"
#include "skc_SketchEditor.h"
#include "skm_EdgeProjection.h"

namespace {
skc_SessionOptions& Options() { return *omi_Singleton<skc_SessionOptions>::Instance(); }

void WarnText(char const* key) { cmdC_GetWIP()->Warning(atr_Translate(key)); }

// The new sketch's own options, with the sheet asked for.
skcK_SheetAndGrid OwnOptions(skcK_SketchCmd const& made, double sheetSize) {
  skcK_SheetAndGrid values;
  values.sheet = sheetSize;
  if (skc_Sketch const* s = made.GetSketch()) {
    skc_DisplayOptions const& d = s->DisplayOptions();
    values.grid = d.GetGridSize();
    values.sheetAuto = d.sheetAuto;
    values.gridAuto = d.gridAuto;
    values.decimalPlaces = d.decimalPlaces;
  }
  return values;
}

// The box of the current scene's primary object (empty without one).
gsl_BBox SceneBox() {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  double lo[3], hi[3];
  if (!object || !skm_GeometryBox(object->ConstGetFeatureList(), lo, hi)) return gsl_BBox();
  return gsl_BBox(gsl_Point(lo[0], lo[1], lo[2]), gsl_Point(hi[0], hi[1], hi[2]));
}

// The sketch's own box in model coordinates.
gsl_BBox ModelBox(skc_Sketch const& sketch) {
  gsl_BBox box;
  Bnd_Box2d const b = sketch.Box();
  if (b.IsVoid()) return box;
  double x[2], y[2];
  b.Get(x[0], y[0], x[1], y[1]);
  for (double u : x)
    for (double v : y) {
      gp_Pnt p(u, v, 0.0);
      p.Transform(sketch.GetTransform());
      box.Add(gsl_Point(p.X(), p.Y(), p.Z()));
    }
  return box;
}
}  // namespace

skcK_Toolset* skcK_GetToolset() { return omi_Singleton<skcK_Toolset>::Instance(); }

skc_Sketch const* skcK_Toolset::GetSketch() const {
  return sketchName.IsEmpty() ? nullptr : skcK_GetNamedConstSketch(sketchName);
}

skc_Sketch* skcK_Toolset::GetSketchForChange() const {
  return sketchName.IsEmpty() ? nullptr : skcK_GetNamedSketch(sketchName);
}

// ---- start-ups -----------------------------------------------------------------

bool skcK_Toolset::Tail(skcK_SketchCmd const& given, skcK_SheetAndGrid const* options, int view, bool superimpose) {
  *command = given;
  command->CreateTempVars();
  if (options) {
    sketchName = command->GetSketchName();
    editedFeatureId = 0;
    command->SetSketchOptions(options->sheet, options->grid, options->sheetAuto, options->gridAuto,
                              options->decimalPlaces, view);
  }
  command->SetPrimaryObject(superimpose);
  started = true;
  return true;
}

bool skcK_Toolset::StartUpModify(cow_String const& name, skcK_SketchCmd const& given, bool superimpose,
                                 int dependents, unsigned featureId) {
  if (GetSketch()) WarnText("Sketch has already been started.");
  dependentCount = dependents;
  editedFeatureId = featureId;
  *command = given;
  command->CreateTempVars();
  sketchName = name;
  if (!GetSketch()) return false;
  command->SetPrimaryObject(superimpose);
  started = true;
  return true;
}

bool skcK_Toolset::StartUpClean(char const* name, double sheetSize, int view) {
  if (GetSketch()) WarnText("Sketch has already been started.");
  skcK_SketchCmd const made(name, sheetSize, -1.0);
  skcK_SheetAndGrid const values = OwnOptions(made, sheetSize);
  return Tail(made, &values, view, false);
}

bool skcK_Toolset::StartUpProf(char const* name, skc_Sketch const* pathSketch, double sheetSize,
                               gsl_StLine const& pathLine, gml_SketchOrientation orientation, bool cut) {
  if (GetSketch()) WarnText("Sketch has already been started.");
  skm_Matrix placement;
  if (!pathSketch || !sktF_MakeTransformFromPath(*pathSketch, pathLine, orientation, cut, placement)) {
    WarnText("Up direction is parallel to plane normal.");
    return false;
  }
  skcK_SketchCmd const made(name, sheetSize, -1.0, gml_FromTrsf(placement));
  skcK_SheetAndGrid const values = OwnOptions(made, sheetSize);
  return Tail(made, &values, 100, true);
}

bool skcK_Toolset::StartUpProject(char const* name, gsl_BBox const& box, char const* transform, int view) {
  if (GetSketch()) WarnText("Sketch has already been started.");
  StartUpProject(name, box, view, transform, gsl_Matrix());
  return true;
}

bool skcK_Toolset::StartUpProject(char const* name, gsl_Plane const& plane, gsl_StLine const& upLine,
                                  gml_SketchOrientation orientation, int view) {
  if (GetSketch()) WarnText("Sketch has already been started.");
  skm_Matrix placement;
  if (!sktF_MakeTransform(plane, upLine, orientation, placement)) {
    WarnText("Up direction is parallel to plane normal.");
    return false;
  }
  StartUpProject(name, gsl_BBox(), view, nullptr, gml_FromTrsf(placement));
  return true;
}

void skcK_Toolset::StartUpProject(char const* name, gsl_BBox const& box, int view, char const* transform,
                                  gsl_Matrix const& matrix) {
  // The profile sketch of the last feature that has a constrained one.
  skc_Sketch const* profile = nullptr;
  if (gdy_Scene* scene = gcu_GetCurrentScene(false))
    if (ftr_PrimaryObject const* object = scene->PrimaryObject()) {
      ftr_FeatureList const& list = object->ConstGetFeatureList();
      cow_List<int> const& ids = list.Ids();
      for (int i = ids.Length() - 1; i >= 0 && !profile; --i) {
        auto const* f = dynamic_cast<gmu_Feature const*>(list.ConstGet(ids[i]));
        gml_BaseSketch const* s = f ? prtF_GetSketch(*f, 0) : nullptr;
        if (s && s->IsA(skc_Sketch::TypeId)) profile = static_cast<skc_Sketch const*>(s);
      }
    }
  startUpBox = box.Size() > gsl_Util::DistanceResolution() ? box : SceneBox();
  skcK_SheetAndGrid const values = SizeSheetAndGrid(profile, startUpBox, skcK_SheetAndGrid());
  if (transform) {
    skcK_SketchCmd const made(name, values.sheet, values.grid, transform);
    Tail(made, &values, view, true);
  } else {
    skcK_SketchCmd const made(name, values.sheet, values.grid, matrix);
    Tail(made, &values, view, true);
  }
}

skcK_SheetAndGrid skcK_Toolset::SizeSheetAndGrid(skc_Sketch const* sketch, gsl_BBox box, skcK_SheetAndGrid v,
                                                  skc_Sketch* write) {
  if (sketch) {
    box.Add(ModelBox(*sketch));
    gp_XYZ const t = sketch->GetTransform().TranslationPart();
    gp_Pnt origin(t.X(), t.Y(), 0.0);
    origin.Transform(sketch->GetTransform());
    box.Add(gsl_Point(origin.X(), origin.Y(), origin.Z()));
    skc_DisplayOptions const& d = sketch->DisplayOptions();
    double const size = box.Size();
    if (d.sheetAuto) {
      if (size > 0) v.sheet = 2.0 * size;
      else if (v.sheet < 0) v.sheet = 200.0;
    } else {
      v.sheet = d.sheetSize;
    }
    if (!d.gridAuto) v.grid = d.GetGridSize();
    else v.grid = d.sheetAuto ? v.sheet / 40.0 : 2.0 * size / 40.0;
    v.decimalPlaces = d.decimalPlaces;
  } else {
    double const size = box.Size();
    if (size > 0) v.sheet = 2.0 * size;
    else if (v.sheet < 0) v.sheet = 200.0;
    v.grid = v.sheet / 40.0;
    v.decimalPlaces = 2;
    v.sheetAuto = v.gridAuto = true;
  }
  for (double f = 100.0; f <= 1000000.0; f *= 10.0) {
    double const s = std::trunc(v.sheet * f) / f, g = std::trunc(v.grid * f) / f;
    if (s != 0.0 && g != 0.0) {
      v.sheet = s;
      v.grid = g;
      break;
    }
  }
  if (write) {
    skc_DisplayOptions& d = write->DisplayOptions();
    d.sheetSize = v.sheet;
    d.SetGridSize(v.grid);
    d.decimalPlaces = v.decimalPlaces;
  }
  return v;
}

// ---- leaving the sketch ------------------------------------------------------------

void skcK_Toolset::ShutDown() {
  command->UnsetPrimaryObject();
  started = false;
}

void skcK_Toolset::ShutDownNoOrgasm() {
  keepSavedCamera = true;
  ShutDown();
}

void skcK_Toolset::ShutDown(bool, bool) { ClearSketchFromScene(false); }

void skcK_Toolset::Disappear() {
  dependentCount = 0;
  ClearSketchFromScene(transitionAnimated);
  started = false;
}

void skcK_Toolset::ClearSketchPDO() {
  skc_SketchEditor* editor = skcK_Utils::GetCurrentSketchEditor();
  if (!editor || !editor->SketchPDO()->ShowsSketch()) return;
  editor->SketchPDO()->SetSketch(nullptr);
  editor->SketchDrawing()->Clear();
}

void skcK_Toolset::ClearSketchFromScene(bool keep) {
  sketchName = cow_String();
  editedFeatureId = 0;
  ClearSketchPDO();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    RestoreCamera(keep);
    RefreshScene();
    sesK_SessionState::Instance().SetPrimaryObject(scene->PrimaryObject());
  }
  started = false;
}

void skcK_Toolset::ClearSketchScene(bool keep) {
  g3d_Camera const saved = savedCamera;
  bool const animated = transitionAnimated, inView = inSketchView;
  ClearSketchPDO();
  if (gcu_GetCurrentScene(false)) RestoreCamera(keep);
  savedCamera = saved;
  transitionAnimated = animated;
  inSketchView = inView;
  RecalculateExtent();
  started = false;
}

// ---- the display object ---------------------------------------------------------------

skc_PDO* skcK_Toolset::SketchPDO() {
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!pdo || !pdo->ShowsSketch()) return nullptr;
  // An edit replaces the database the shown sketch lived in: never draw
  // through the old one.
  skc_Sketch const* open = GetSketch();
  if (open && !pdo->ShowsWorkingCopy() && open->GetID() == pdo->ShownId() && static_cast<gml_BaseSketch const*>(open) != pdo->Attached()) {
    pdo->SetSketch(open);
    pdo->Rebuild();
  }
  return pdo;
}

void skcK_Toolset::LoadSketchPDO(skcK_DoRefreshEnm refresh) {
  skc_PDO* pdo = SketchPDO();
  if (!pdo) return;
  pdo->Load();
  if (refresh == skcK_DO_REFRESH) RefreshScene();
  else refreshPending = true;
}

void skcK_Toolset::ClearSOL(skcK_DoRefreshEnm refresh) {
  skc_PDO* pdo = SketchPDO();
  if (!pdo) return;
  pdo->RubberMode(0);
  LoadSketchPDO(refresh);
}

void skcK_Toolset::RefreshSketchPDO(cow_String const& modelName, unsigned sketchId) {
  skc_Sketch const* sketch = skcK_GetConstSketchById(modelName, sketchId);
  skc_PDO* pdo = skcK_Utils::GetCurrentSketchPDO();
  if (!pdo || !pdo->ShowsSketch()) return;
  // The edit replaced the database: the display shows the new copy of
  // its sketch, and an edit of another sketch leaves it on its own.
  unsigned const shown = pdo->ShownId();
  if (shown != sketchId)
    sketch = skcK_ConstGetSketchRepos(modelName).IsMember(shown) ? skcK_GetConstSketchById(modelName, shown) : nullptr;
  pdo->SetSketch(sketch);
  pdo->Rebuild();
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  scene->GetGdyEditor()->GetTransientEditor()->ClearSymbols();
  scene->ExposeVP();
}

void skcK_Toolset::RefreshScene() {
  overlayPending = true;
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->Refresh();
    if (overlayPending) scene->RefreshOverlay();
  }
  refreshPending = overlayPending = false;
}

void skcK_Toolset::RedrawScene() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
  refreshPending = false;
}

// ---- feature geometry -----------------------------------------------------------------------

bool skcK_Toolset::MakeSection(gml_BaseSketch::Failure* failure) {
  skc_Sketch* s = GetSketchForChange();
  return s && s->MakeSection(failure);
}

namespace {
void Collect(cow_List<skm_Point> const& found, cow_List<gsl_Point>& points) {
  for (int i = 0; i < found.Length(); ++i) points.Append(skm_ToGsl(found[i]));
}
}  // namespace

bool skcK_Toolset::MakeSection(gml_BaseSketch::Failure* failure, bool collect, cow_List<gsl_Point>& points) {
  skc_Sketch* s = GetSketchForChange();
  if (!s) return false;
  bool const made = s->MakeSection(failure);
  if (collect && failure) {
    cow_List<skm_Point> found;
    if (failure->code == gml_BaseSketch::Failure::OpenProfile) s->FindOpenProfilePoints(found);
    else if (failure->code == gml_BaseSketch::Failure::Branching) s->FindProfileIntersections(found);
    Collect(found, points);
  }
  return made;
}

bool skcK_Toolset::MakePath(gml_BaseSketch::Failure* failure) {
  skc_Sketch* s = GetSketchForChange();
  return s && s->MakePath(failure);
}

bool skcK_Toolset::MakePath(gml_BaseSketch::Failure* failure, bool collect, cow_List<gsl_Point>& points) {
  skc_Sketch* s = GetSketchForChange();
  if (!s) return false;
  bool const made = s->MakePath(failure);
  if (collect && failure) {
    cow_List<skm_Point> found;
    if (failure->code == gml_BaseSketch::Failure::Branching) {
      s->FindProfileIntersections(found);
    } else if (failure->code == gml_BaseSketch::Failure::Crossing) {
      s->FindProfileIntersections(found);
      if (found.Length() > 0) failure->code = gml_BaseSketch::Failure::Branching;
      else s->FindOpenProfilePoints(found);
    }
    Collect(found, points);
  }
  return made;
}

bool skcK_Toolset::MakeSweepPath(gml_BaseSketch::Failure* failure) {
  skc_Sketch* s = GetSketchForChange();
  return s && s->MakeSweepPath(failure);
}

int skcK_Toolset::MakePaths() {
  skc_Sketch* s = GetSketchForChange();
  return s && s->MakePaths(nullptr) ? 1 : 0;
}

bool skcK_Toolset::MakeCenterLine(gsl_Point& p1, gsl_Point& p2, bool& flag, gml_BaseSketch::Failure* failure,
                                  bool section) {
  skc_Sketch* s = GetSketchForChange();
  return s && s->MakeCenterLine(p1, p2, flag, failure, section);
}

bool skcK_Toolset::MakeTwistCenter(gsl_Point&, gml_BaseSketch::Failure*) { return true; }
