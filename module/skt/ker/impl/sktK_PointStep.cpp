#include "sktK_PointStep.h"

#include <cstdlib>

#include "cmdC_WIP.h"
#include "omu_CommandException.h"
#include "sktK_LabelMap.h"
#include "sktK_Toolset.h"

namespace {
// The drag mode by point kind 0..25 (-1: left as it is).
int const dragModes[] = {0, 4, 2, 6, 7, 9, 3, 5, 10, 11, 8, 4, 2, 21, 22, 23, 24, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// The half size of the pick box around the cursor.
double const pickBox = 2.0;
double const keyInBound = 1000000.0;

ske_SketchPDO* Display() { return sktK_GetToolset()->SketchPDO(); }
}  // namespace

bool sktK_PointStep::NoGridSnap(int kind) {
  switch (kind) {
    case 11: case 12: case 18: case 20: case 21: case 22: case 23: case 25:
    case 17: case 19: case 24:
      return true;
    default:
      return false;
  }
}

bool sktK_PointStep::NoPreselection(int kind) {
  switch (kind) {
    case 11: case 12: case 18: case 20: case 21: case 22: case 23: case 25:
      return true;
    default:
      return false;
  }
}

int sktK_PointStep::DragModeOf(int kind) {
  if (kind >= 0 && kind < int(sizeof dragModes / sizeof dragModes[0])) return dragModes[kind];
  return -1;
}

sktK_PointStep::sktK_PointStep(int kind, int stepId, gsl_Point const* anchor1, gsl_Point const* anchor2, int value,
                               gsl_Vector const* direction, int refused)
    : modC_Step(nullptr, stepId), doneRefused(refused), kind_(kind), value_(value) {
  ske_SketchPDO* pdo = Display();
  if (!pdo) return;
  endedWithoutPoint = false;
  if (anchor1) {
    first_ = *anchor1;
    hasFirst_ = true;
  }
  if (anchor2) {
    second_ = *anchor2;
    hasSecond_ = true;
  } else {
    second_ = first_;
  }
  if (direction) {
    direction_ = *direction;
    hasDirection_ = true;
  }
  pdo->numAnchors = 0;
  pdo->anchors.clear();
  pdo->AnchorNthPoint(0, first_);
  pdo->AnchorNthPoint(1, second_);
  pdo->numAnchors = 0;
  pdo->direction = direction_;
  buttonLabels_.Append(atr_String("Done"));
}

sktK_PointStep::sktK_PointStep(int stepId, cow_List<gsl_Point> const& points, int value, int refused)
    : modC_Step(nullptr, stepId), doneRefused(refused), kind_(7), value_(value) {
  ske_SketchPDO* pdo = Display();
  if (!pdo) return;
  pdo->anchors.clear();
  for (int i = 0; i < points.Length(); ++i) {
    points_.Append(points[i]);
    pdo->AnchorNthPoint(i, points[i]);
  }
  pdo->numAnchors = points.Length();
  buttonLabels_.Append(atr_String("Done"));
}

sktK_PointStep::sktK_PointStep(sktK_PointStep const& o)
    : modC_Step(o),
      modC_PointInput(),
      snapId(o.snapId),
      doneRefused(o.doneRefused),
      endedWithoutPoint(o.endedWithoutPoint),
      typedFirst(o.typedFirst),
      typedSecond(o.typedSecond),
      kind_(o.kind_),
      value_(o.value_),
      first_(o.first_),
      second_(o.second_),
      points_(o.points_),
      direction_(o.direction_),
      hasFirst_(o.hasFirst_),
      hasSecond_(o.hasSecond_),
      hasDirection_(o.hasDirection_),
      buttonLabels_(o.buttonLabels_) {}

sktK_PointStep::~sktK_PointStep() = default;

void sktK_PointStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  t->selection.Clear();
  pdo->ClearSelection();
  int const drag = DragModeOf(kind_);
  if (drag >= 0) pdo->dragMode = drag;
  pdo->gridSnap = NoGridSnap(kind_) ? false : t->GetGridSnap();
  pdo->preselection = NoPreselection(kind_) ? false : t->GetPreselection();
  int const classes = pdo->FilterClasses();
  pdo->SetPickFilter(8, 0, 0);
  if ((classes & 1) || t->refreshPending)
    t->RefreshSketch();
  else
    t->RefreshOverlay();
  keyIn_ = std::getenv("VXM_KEYIN") == nullptr;
  typedFirst = typedSecond = false;
  if (!hasFirst_) first_ = gsl_Point();
  if (!hasSecond_) second_ = first_;
  if (!hasDirection_) direction_ = gsl_Vector();
  doneButton_ = kind_ == 7 && !doneRefused;
}

void sktK_PointStep::KeyInPoint(cow_String const& text) {
  if (!IsActive() || !keyIn_) return;
  double v[3];
  if (!modC_ReadTypedPoint(text, -keyInBound, keyInBound, v)) NEX_THROW(omu_ValueErrorException(atr_String("Point Coordinates: enter X,Y")));
  ske_Sketch const* sketch = sktK_GetToolset()->GetSketch();
  if (!sketch || !Display()) return;
  gp_Pnt2d p(v[0], v[1]);
  gp_Trsf2d const& grid = sketch->GetSketch2GridTransform();
  if (grid.Form() != gp_Identity) p.Transform(grid);
  gsl_Point const typed(p.X(), p.Y(), 0.0);
  if (hasFirst_) {
    second_ = typed;
    typedSecond = true;
  } else {
    first_ = typed;
    typedFirst = true;
  }
}

void sktK_PointStep::PickPoint(double x, double y) {
  if (!IsActive()) return;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  t->selection.Clear();
  pdo->ClearSelection();
  // A sketch point within the box wins (a curve's vertex or a spot);
  // elsewhere the plane's point.
  pdo->SetPickFilter(8 | 1, 0, 0);
  ske_SketchPDO::Component hit;
  gsl_Point const at(x, y, 0.0);
  bool const onPoint = pdo->Pick(at, pickBox, hit);
  pdo->SetPickFilter(8, 0, 0);
  gsl_Point const picked = onPoint ? hit.point : at;
  (hasFirst_ ? second_ : first_) = picked;
  snapId = onPoint ? int(hit.snap) : 0;
  endedWithoutPoint = false;
  t->selection.Clear();
  pdo->ClearSelection();
  Finish();
}

void sktK_PointStep::Finish() {
  keyIn_ = false;
  doneButton_ = false;
  modC_Step::Done();
}

void sktK_PointStep::Done() {
  if (!IsActive()) return;
  bool const typed = typedFirst || typedSecond;
  if (!typed && doneRefused) {
    cmdC_GetWIP()->Warning(sktK_LabelMap::LabelString(sktK_CANNOT_CONTINUE));
    return;
  }
  // A repeated step that ended without a point once reports the point it
  // ends with now.
  endedWithoutPoint = !typed;
  Finish();
}

void sktK_PointStep::CursorAt(double x, double y) {
  endedWithoutPoint = false;
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  if (!pdo) return;
  pdo->suspended = false;
  pdo->cursor = gsl_Point(x, y, 0.0);
  float const at[2] = {float(x), float(y)};
  t->PreselectAt(at);
  t->RefreshOverlay();
}

void sktK_PointStep::Cancel() {
  bool const wasActive = IsActive();
  modC_Step::Cancel();
  keyIn_ = doneButton_ = false;
  sktK_Toolset* t = sktK_GetToolset();
  if (!wasActive || !t->SketchPDO()) return;
  t->ClearSOL(sktK_DO_NOT_REFRESH);
  if (Receiver()) Receiver()->StepAbort(this);
}

void sktK_PointStep::Suspend() {
  modC_Step::Suspend();
  sktK_Toolset* t = sktK_GetToolset();
  if (ske_SketchPDO* pdo = t->SketchPDO()) {
    pdo->suspended = true;
    t->RefreshOverlay();
  }
}

void sktK_PointStep::Resume() {
  modC_Step::Resume();
  sktK_Toolset* t = sktK_GetToolset();
  if (ske_SketchPDO* pdo = t->SketchPDO()) {
    pdo->suspended = false;
    t->RefreshOverlay();
  }
}
