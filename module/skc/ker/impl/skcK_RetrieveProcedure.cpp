#include "skcK_RetrieveProcedure.h"

#include <Bnd_Box2d.hxx>

#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "gdr_Image.h"
#include "omu_MethodCall.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_PDO.h"
#include "skc_Sketch.h"
#include "sktK_ExportSteps.h"

int skcK_RetrieveProcedure::defaultButton = 1;
double skcK_RetrieveProcedure::processAngle = 45.0;
double skcK_RetrieveProcedure::processFactor = 1.0;

namespace {
// Geometry other than spots: the spots are moved by their vertices.
int CountCurves(skc_Sketch const& s, int after, cow_List<int>* ids) {
  int n = 0;
  for (int g : s.GetGeomIds(false)) {
    skc_Geom const* geom = s.ConstGetGeom(g);
    if (!geom || geom->Kind() == skm_GeomKind::Spot) continue;
    ++n;
    if (ids && g > after) ids->Append(g);
  }
  return n;
}

char const* const choices[] = {"Done", "Translate", "Rotate", "Mirror", "Scale"};
char const* const firstPrompts[] = {"", "Pick a start point for the translation vector--or enter X,Y:",
                                    "Pick the center point of rotation--or enter X,Y:", "",
                                    "Pick a center point for scaling--or enter X,Y:"};
enum { kDone, kTranslate, kRotate, kMirror, kScale };

std::unique_ptr<skcK_PointStep> PointStep(int mode, int id, gsl_Point const* anchor, char const* prompt) {
  auto step = std::make_unique<skcK_PointStep>(SketchModeType(mode), id, anchor, nullptr, nullptr, nullptr,
                                               skcK_PointStep::MB2_WARNS);
  step->setPrompt(atr_Translate(prompt));
  return step;
}
}  // namespace

modC_YesNoStep* skcK_RetrieveProcedure::Choice(int button) {
  choice_ = OwnedStep<modC_YesNoStep>(this, "choiceStep", 2, button, false);
  for (char const* c : choices) choice_->appendButtonLabel(atr_Translate(c), cow_String(c));
  choice_->setPrompt(atr_Translate("How do you want to reposition the new entities?"));
  return choice_;
}

void skcK_RetrieveProcedure::Start(omu_Primitive const* argument) {
  auto const* given = dynamic_cast<omu_PrimString const*>(argument);
  if (given && !given->Value().IsEmpty()) {
    if (AddStoredSketch(given->Value()))
      ExecuteStartStep("choiceStep", Choice(defaultButton));
    else
      EndMode();
    return;
  }
  std::shared_ptr<omu_PrimTuple> list = sktK_SketchListData(skcK_GetSketchNames());
  if (list) {
    list_ = OwnedStep<modC_DialogStep>("sktG_SketchListForm", list, 1, this);
    list_->setPrompt(atr_Translate("Select a sketch from the dialog to add"));
    ExecuteStartStep("SketchListStep", list_);
    return;
  }
  error_ =
      OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", skcK_LabelMap::LabelString(skcK_NO_STANDALONE_SKETCHES), 99);
  error_->setPrompt(atr_String(" "));
  ExecuteStartStep("errorStep", error_);
}

bool skcK_RetrieveProcedure::AddStoredSketch(cow_String const& name) {
  skcK_Toolset* t = skcK_GetToolset();
  skc_Sketch const* stored = skcK_GetNamedConstSketch(name);
  skc_Sketch const* open = t->GetSketch();
  // A name that names no stored sketch pastes nothing.
  if (!stored || !open || stored == open) {
    Warn(skcK_SKETCH_MISSING);
    return false;
  }
  skcK_SketchCmd const cmd = Writer();
  int const before = CountCurves(*open, 0, nullptr);
  int const lastGeom = open->NextGeomId() - 1, lastVertex = open->NextVertexId() - 1;
  // Read both sketches before any statement: each replaces the database.
  gdr_Image const image = stored->DisplayOptions().image;
  bool const takeImage = open->DisplayOptions().image.getImageName().IsEmpty() && !image.getImageName().IsEmpty();
  bool moveGrid = false;
  gsl_Point centre;
  if (before == 0) {
    skc_PDO extent;
    extent.SetSketch(stored);
    extent.Rebuild();
    Bnd_Box2d const box = extent.GetBBox();
    if (!box.IsVoid()) {
      double x0, y0, x1, y1;
      box.Get(x0, y0, x1, y1);
      centre = gsl_Point((x0 + x1) / 2, (y0 + y1) / 2, 0);
      moveGrid = true;
    }
  }
  stored = open = nullptr;
  if (moveGrid) {
    cmd.SetGridOrigin(centre);
    cmdC_GetWIP()->Warning(atr_Translate("Grid center was moved to the sketch center."));
  }
  // The stored image goes in as one journalled statement, so it is undone
  // with the rest.
  if (takeImage) cmd.SetImage(image);
  cmd.PasteSketch(name);
  FitView();
  open = t->GetSketch();
  if (geoms_.Length() > 0) {
    geoms_ = cow_List<int>();
    spots_ = cow_List<int>();
  }
  int copied = 0;
  if (open) {
    int const now = CountCurves(*open, lastGeom, &geoms_);
    SelectNew();
    for (int v : open->GetVertexIds())
      if (v > lastVertex && open->ConstGetVertex(v)->IsSpot()) spots_.Append(v);
    copied = now - before;
  }
  atr_String text = skcK_LabelMap::LabelString(skcK_ENTITIES_COPIED_FROM);
  text.ReplaceNonTranslated("%1$d", std::to_string(copied).c_str());
  text.ReplaceNonTranslated("%2$s", name.Text());
  cmdC_GetWIP()->Verbose(text);
  return copied > 0;
}

// The viewport fits what it shows, the pasted entities with the rest.
void skcK_RetrieveProcedure::FitView() {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  cow_String text("session.viewports");
  text << omu_IndexString(scene->GetDisplayOptions().viewportName).Text() << ".view.fitView()";
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
}

void skcK_RetrieveProcedure::SelectNew() {
  skcK_Toolset* t = skcK_GetToolset();
  t->ClearSelection();
  // The display keeps every new geometry selected, not only the last.
  if (skc_PDO* pdo = t->SketchPDO()) pdo->SetPickFilter(2, 0, 1);
  for (int g : geoms_) t->SelectGeometry(g);
}

void skcK_RetrieveProcedure::Transformed() {
  SelectNew();
  ClearStepStk();
  ExecuteStep(Choice(defaultButton), true, true);
}

void skcK_RetrieveProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  skcK_SketchCmd const cmd = Writer();
  switch (step->StepId()) {
    case 99: EndMode(); return;
    case 1: {
      cow_String name;
      if (step != list_ || !sktK_SingleText(step, name) || !AddStoredSketch(name)) {
        EndMode();
        return;
      }
      ClearStepStk();
      ExecuteStep(Choice(1), true, true);
      return;
    }
    case 2: {
      if (step != choice_) return;
      mode_ = choice_->GetChoice();
      if (mode_ < kDone || mode_ > kScale) return;
      defaultButton = mode_ + 1;
      if (mode_ == kDone) {
        EndMode();
        return;
      }
      if (mode_ == kMirror) {
        mirror_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, 4, 4, true);
        mirror_->setPrompt(atr_Translate("Pick the mirror line"));
        ExecuteStep(mirror_, true, true);
        return;
      }
      first_ = KeepStep(PointStep(1, 3, nullptr, firstPrompts[mode_]));
      ExecuteStep(first_, true, true);
      return;
    }
    case 3:
      if (step != first_ || !first_->GetPoint(firstPoint_)) return;
      if (mode_ == kTranslate) {
        end_ = KeepStep(PointStep(2, 4, &firstPoint_, "Pick an end point for the translation vector--or enter X,Y:"));
        ExecuteStep(end_, true, true);
        return;
      }
      value_ = mode_ == kRotate
                   ? OwnedStep<modC_FloatStep>(this, processAngle, 4, "Rotation Angle", -360, 360, true, true, false)
                   : OwnedStep<modC_FloatStep>(this, processFactor, 4, "Scale Factor", 1e-06, 1e14, true, true, false);
      value_->setPrompt(atr_Translate(mode_ == kRotate ? "Angle of rotation:" : "Scale factor:"));
      ExecuteStep(value_, true, true);
      return;
    case 4:
      if (mode_ == kTranslate) {
        gsl_Point from, to;
        if (step != end_) return;
        end_->GetPoints(from, to);
        if (geoms_.Length() > 0) cmd.Move(to.X() - from.X(), to.Y() - from.Y(), geoms_, spots_, false);
      } else if (mode_ == kMirror) {
        auto* pick = dynamic_cast<skcK_PickStep*>(step);
        if (step != mirror_ || !pick || pick->selections.Length() == 0) return;
        skc_HitRecord const& hit = pick->GetSelection(0);
        if (hit.kind == 2 && geoms_.Length() > 0) cmd.Mirror(hit.id, geoms_, spots_, false);
      } else {
        if (step != value_) return;
        double const v = value_->Value();
        if (mode_ == kRotate) {
          cmd.Rotate(firstPoint_, v, geoms_, spots_, false);
          processAngle = v;
        } else {
          cmd.Scale(v, firstPoint_, geoms_, spots_, false);
          processFactor = v;
        }
      }
      Transformed();
      return;
    default: return;
  }
}
