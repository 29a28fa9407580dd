#include "skcK_PointStep.h"

#include <cstdlib>
#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"
#include "skcK_BaseProcedure.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"
#include "skc_SessionOptions.h"

namespace {
// Rubber-band modes by sketch mode 0..30 (-1: left as it is).
int const rubberModes[] = {0,  4,  2,  6,  7,  9,  3,  5,  10, 11, 8,  4,  2,  21, 22, 23,
                           24, 12, 13, 14, 15, 28, 16, 29, 29, 17, 18, 19, 20, 31, 32};

// Half the side of the pick square, in pixels.
double const pickPixels = 2.0;

skc_SessionOptions& Options() { return *omi_Singleton<skc_SessionOptions>::Instance(); }

bool NoGridSnap(int mode) {
  return mode == 11 || mode == 12 || mode == 17 || mode == 18 || mode == 19 || (mode >= 20 && mode <= 30);
}
// Modes that leave the display's preselection as it is.
bool KeepsPreselection(int mode) {
  return mode == 11 || mode == 12 || mode == 18 || (mode >= 20 && mode <= 26) || (mode >= 28 && mode <= 30);
}
}  // namespace

int skcK_PointStep::RubberModeOf(int mode) {
  if (mode >= 0 && mode < int(sizeof rubberModes / sizeof rubberModes[0])) return rubberModes[mode];
  return -1;
}

skcK_PointStep::skcK_PointStep(SketchModeType mode, int stepId, gsl_Point const* anchor1, gsl_Point const* anchor2,
                               skc_Sketch const*, gsl_Vector const* direction, MB2Status mb2)
    : modC_PickStep(nullptr, stepId), mb2Status(mb2), mode_(int(mode)) {
  if (anchor1) {
    firstPoint_ = *anchor1;
    hasFirst_ = true;
  }
  if (anchor2) {
    secondPoint_ = *anchor2;
    hasSecond_ = true;
  } else {
    secondPoint_ = firstPoint_;
  }
  if (direction) {
    direction_ = *direction;
    hasDirection_ = true;
  }
  buttonLabels_.Append(atr_Translate("Done"));
  Anchor();
}

skcK_PointStep::skcK_PointStep(int stepId, cls_xo1DArrayList<gsl_Point> const& points, skc_Sketch const*,
                               MB2Status mb2)
    : modC_PickStep(nullptr, stepId), mb2Status(mb2), mode_(7), points_(points) {
  buttonLabels_.Append(atr_Translate("Done"));
  Anchor();
}

skcK_PointStep::skcK_PointStep(skcK_PointStep const& o)
    : modC_PickStep(o),
      modC_PointInput(),
      modC_PickMethodInput(),
      endOnDone(o.endOnDone),
      mb2Status(o.mb2Status),
      mode_(o.mode_),
      firstPoint_(o.firstPoint_),
      secondPoint_(o.secondPoint_),
      points_(o.points_),
      direction_(o.direction_),
      hasFirst_(o.hasFirst_),
      hasSecond_(o.hasSecond_),
      hasDirection_(o.hasDirection_),
      buttonLabels_(o.buttonLabels_),
      pickOptionLabels_(o.pickOptionLabels_),
      hook_(o.hook_) {}

skcK_PointStep::~skcK_PointStep() {
  DropMethods();
  if (skc_PDO* pdo = skcK_GetToolset()->SketchPDO()) pdo->ClearSettings();
}

void skcK_PointStep::Anchor() {
  skc_PDO* pdo = skcK_GetToolset()->SketchPDO();
  if (!pdo) return;
  pdo->anchors.clear();
  if (mode_ == 7 && points_.Length() > 0) {
    for (int i = 0; i < points_.Length(); ++i) pdo->AnchorNthPoint(i, points_.Items().ConstGet(i));
    return;
  }
  pdo->AnchorNthPoint(0, firstPoint_);
  pdo->AnchorNthPoint(1, hasSecond_ ? secondPoint_ : firstPoint_);
}

void skcK_PointStep::DropMethods() {
  pick_.reset();
  keyIn_ = false;
  doneButton_ = false;
  optionsShown_ = false;
  keyInLabel_ = atr_String();
}

void skcK_PointStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  pdo->ClearSelection();
  int const rubber = RubberModeOf(mode_);
  if (rubber >= 0) pdo->RubberMode(rubber);
  if (NoGridSnap(mode_)) {
    pdo->gridSnap = false;
    if (!KeepsPreselection(mode_)) pdo->SetPreSelectOn(Options().preselection);
  } else {
    pdo->gridSnap = Options().gridSnap;
    pdo->SetPreSelectOn(Options().preselection);
  }
  pdo->SetPickFilter(8, 0, 0);
  if (t->refreshPending)
    t->RefreshScene();
  else if (gdy_Scene* scene = gcu_GetCurrentScene(false))
    scene->RefreshOverlay();
  DropMethods();
  Anchor();
  pick_ = std::make_unique<modC_PickMethod>();
  pick_->Activate();
  if (!std::getenv("VXM_KEYIN")) {
    keyIn_ = true;
    keyInLabel_ = atr_Translate("Point Coordinates");
  }
  firstTaken_ = secondTaken_ = false;
  if (!hasFirst_) firstPoint_ = gsl_Point();
  if (!hasSecond_) secondPoint_ = firstPoint_;
  if (!hasDirection_) direction_ = gsl_Vector();
  optionsShown_ = pickOptionLabels_.Length() > 0;
  doneButton_ = mode_ == 7 && mb2Status == MB2_ENDS;
}

void skcK_PointStep::KeyInPoint(cow_String const& text) {
  if (!IsActive() || !keyIn_) return;
  double v[3];
  if (!modC_ReadTypedPoint(text, keyInLower, keyInUpper, v)) NEX_THROW(omu_ValueErrorException(atr_String("Point Coordinates: enter X,Y")));
  if (!skcK_GetToolset()->SketchPDO()) return;
  picked_[0] = v[0];
  picked_[1] = v[1];
  gsl_Point point(v[0], v[1], 0.0);
  skc_Sketch const* sketch = skcK_GetToolset()->GetSketch();
  if (sketch && sketch->GetTransform().Form() != gp_Identity) {
    gp_Pnt p(v[0], v[1], 0.0);
    p.Transform(sketch->GetTransform());
    point = gsl_Point(p.X(), p.Y(), p.Z());
  }
  if (hasFirst_) {
    secondPoint_ = point;
    secondTaken_ = true;
  } else {
    firstPoint_ = point;
  }
  firstTaken_ = true;
  hit_ = skc_HitRecord();
  hit_.kind = 8;
  hit_.id = -1;
  hit_.position = point;
}

bool skcK_PointStep::ChooseOption(int item) {
  if (!IsActive() || !optionsShown_) return false;
  if (hook_) hook_->PickOptionHook(item);
  return true;
}

void skcK_PointStep::PickPoint(double x, double y) {
  if (!IsActive()) return;
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  pdo->SetPreSelectOn(false);
  gsl_Point const at(x, y, 0.0);
  float const ppu = t->PixelsPerUnit(g3d_Point{float(x), float(y), 0.f});
  double const aperture = pickPixels / (ppu > 0.f ? double(ppu) : 1.0);
  // The display reports a record for every pick: a vertex, a curve, or the
  // bare point (snapped to the grid when that is on).
  hit_ = pdo->PointHit(at, aperture);
  if (hit_.kind == 8) {
    gsl_Point snapped;
    if (t->SnapToGrid(at, float(pickPixels), snapped)) hit_.position = snapped;
  }
  if (hasFirst_) {
    secondPoint_ = hit_.position;
    secondTaken_ = true;
  } else {
    firstPoint_ = hit_.position;
  }
  firstTaken_ = true;
  picked_[0] = hit_.position.X();
  picked_[1] = hit_.position.Y();
  pdo->ClearSelection();
  Terminate();
}

void skcK_PointStep::PickChanged() {
  if (!pick_) return;
  g3d_Point const at = pick_->GetLocation();
  gsl_Point const p = skcK_GetToolset()->ScreenToSketch(at.x, at.y);
  PickPoint(p.X(), p.Y());
}

void skcK_PointStep::CursorMoved() {
  if (!pick_) return;
  g3d_Point const at = pick_->GetLocation();
  gsl_Point const p = skcK_GetToolset()->ScreenToSketch(at.x, at.y);
  CursorAt(p.X(), p.Y());
}

void skcK_PointStep::Terminate() {
  DropMethods();
  modC_Step::Done();
}

void skcK_PointStep::Done() {
  if (!IsActive()) return;
  if (!firstTaken_ && !secondTaken_ && mode_ != 7) {
    if (!(Receiver() && Receiver()->FirstStep(this)) || mb2Status != MB2_ENDS) {
      cmdC_GetWIP()->Warning(skcK_LabelMap::LabelString(skcK_CANNOT_CONTINUE));
      return;
    }
    if (endOnDone) {
      DropMethods();
      if (Receiver()) Receiver()->EndMode();
      return;
    }
  }
  Terminate();
}

bool skcK_PointStep::GetPoint(gsl_Point& out) const {
  out = gsl_Point(firstPoint_.X(), firstPoint_.Y(), 0.0);
  return firstTaken_;
}

bool skcK_PointStep::GetPoints(gsl_Point& first, gsl_Point& second) const {
  first = gsl_Point(firstPoint_.X(), firstPoint_.Y(), 0.0);
  second = gsl_Point(secondPoint_.X(), secondPoint_.Y(), 0.0);
  return firstTaken_ && secondTaken_;
}

void skcK_PointStep::CursorAt(double x, double y) {
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  gsl_Point const at(x, y, 0.0);
  // An arc's end about its centre: the preview's sense follows the cursor.
  if (mode_ == 4 && hasFirst_ && hasSecond_) {
    double const cross = (secondPoint_.X() - firstPoint_.X()) * (y - firstPoint_.Y()) -
                         (secondPoint_.Y() - firstPoint_.Y()) * (x - firstPoint_.X());
    if (cross != 0.0) pdo->arcCounterClockwise = cross > 0.0;
  }
  if (pdo->GetPreSelectOn()) {
    float const ppu = t->PixelsPerUnit(g3d_Point{float(x), float(y), 0.f});
    pdo->PreSelect(at, pickPixels / (ppu > 0.f ? double(ppu) : 1.0));
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->RefreshOverlay();
  if (hook_) hook_->PointerMotionHook(at, false);
}

void skcK_PointStep::Cancel() {
  bool const wasActive = IsActive();
  DropMethods();
  modC_Step::Cancel();
  skcK_Toolset* t = skcK_GetToolset();
  if (!wasActive || !t->SketchPDO()) return;
  t->ClearSOL(skcK_DO_NOT_REFRESH);
  if (Receiver()) Receiver()->StepAbort(this);
}

void skcK_PointStep::Suspend() {
  modC_Step::Suspend();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->RefreshOverlay();
}

void skcK_PointStep::Resume() {
  modC_Step::Resume();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->RefreshOverlay();
}

bool skcK_PointStep::getG3dPoint(g3d_Point& out) const {
  if (!firstTaken_) return false;
  gsl_Point const& p = hasFirst_ ? secondPoint_ : firstPoint_;
  out = g3d_Point{float(p.X()), float(p.Y()), float(p.Z())};
  return true;
}

bool skcK_PointStep::getPickData(omu_PrimTuple& data) {
  skcK_SketchCmd const& cmd = skcK_GetToolset()->Command();
  omu_PrimTuple sketch(0), picked(0);
  cow_String current("currentSketch = ");
  current << cmd.SketchVariable().Name() << "\n";
  sketch.Put(current);
  omu_PrimTuple xy(0);
  xy.Put(picked_[0]);
  xy.Put(picked_[1]);
  picked.Put(xy.AsRepr());
  data = omu_PrimTuple(0);
  data.Put(sketch);
  data.Put(picked);
  return true;
}
