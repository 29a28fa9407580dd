#include "edtK_SplitEdgeProc.h"

#include <cmath>
#include <vector>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gme_Mesh.h"
#include "gme_MeshEditor.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "shp_Topology.h"

namespace {
enum { kPick = 0, kBackUp = 2, kEnd = 3, kAttachments = 4 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd, kAttachments};

int splitType = 1;

using Point = edtK_MeshEditWork::Point;

gdy_PickPoint PickOf(gdy_CompositeHit const& hit) {
  auto const* single = dynamic_cast<gdy_SingleCompHit const*>(&hit);
  return single ? single->Point() : gdy_PickPoint{0, 0, 0};
}

double Distance2(Point const& a, double const* b) {
  double const x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// The split point (the projected pick, else the edge's midside node or
// middle), then the node each element on the edge is split towards:
// quadrilaterals first (the nearer of the two corners off the edge), then
// triangles (the corner off it).
std::vector<Point> SplitPreviewPoints(gme_Mesh const& mesh, int code, bool usePick, gdy_PickPoint const& pick) {
  std::vector<Point> out;
  int nodes[3] = {0, 0, 0}, count = 0, element = 0;
  int a = 0, b = 0;
  if (!edtK_MeshEditWork::GetEdgeHitNodes(mesh, code, nodes, count, element) ||
      !edtK_MeshEditWork::GetEdgeEndNodes(mesh, code, a, b))
    return out;
  bme_NodeData const& coords = mesh.ConstGetNodeData();
  Point split{0, 0, 0};
  double parameter = 0.0;
  if (usePick) {
    edtK_MeshEditWork::GetEdgeSplitParameter(mesh, code, Point{pick[0], pick[1], pick[2]}, split, parameter);
  } else if (count == 3) {
    double const* m = coords.Coords(nodes[1]);
    split = {m[0], m[1], m[2]};
  } else {
    for (int i = 0; i < 3; ++i) split[std::size_t(i)] = (coords.Coords(a)[i] + coords.Coords(b)[i]) / 2;
  }
  out.push_back(split);
  edtK_MeshEditWork::EdgeNeighbours const around = edtK_MeshEditWork::ClassifyElementsAroundEdge(mesh, code);
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (bool quads : {true, false})
    for (int e : around.elements) {
      shp_Topology const& t = data.Topology(e);
      int const corners = t.NumCorners();
      if (t.Dimension() != 2 || corners != (quads ? 4 : 3)) continue;
      int const* c = data.Connectivity(e);
      int target = -1;
      if (!quads) {
        for (int k = 0; k < 3; ++k)
          if (c[k] != a && c[k] != b) target = c[k];
      } else {
        // The corners beside a and b off the edge.
        int ia = 0, ib = 0;
        for (int k = 0; k < 4; ++k) {
          if (c[k] == a) ia = k;
          if (c[k] == b) ib = k;
        }
        int const nextB = (ib + 1) % 4 == ia ? (ib + 3) % 4 : (ib + 1) % 4;
        int const nextA = (ia + 1) % 4 == ib ? (ia + 3) % 4 : (ia + 1) % 4;
        target = Distance2(split, coords.Coords(c[nextB])) <= Distance2(split, coords.Coords(c[nextA])) ? c[nextB]
                                                                                                        : c[nextA];
      }
      if (target < 0) continue;
      double const* p = coords.Coords(target);
      out.push_back({p[0], p[1], p[2]});
    }
  return out;
}
}  // namespace

int edtK_SplitEdgeProc::SplitType() { return splitType; }
void edtK_SplitEdgeProc::ResetSplitType() { splitType = 1; }

edtK_SplitEdgeProc::~edtK_SplitEdgeProc() { ClearPreview(); }

void edtK_SplitEdgeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  noSplitPending_ = true;
  if (!PendingWarning()) Pick();
}

void edtK_SplitEdgeProc::Pick() {
  RefreshCurrentObject();
  pick_ = OwnedStep<psl_BasicPickStep>(this, GetGdyEditor(), kPick, true);
  pick_->SetPickOne(true);
  pick_->AllowKind(gdy_ELEMEDGE_HIT);
  pick_->SetNativePickPermission(true);
  pick_->AllowPickFacesByAngle(false);
  cow_List<cow_String> entries;
  entries.Append(cow_String(atr_Translate("midpoint").Std().c_str()));
  entries.Append(cow_String(atr_Translate("picked location").Std().c_str()));
  pick_->OptionsStep().AddComboBox(ComboName(), atr_Translate("Split Type"), entries, splitType - 1);
  if (!noSplitPending_) pick_->OptionsStep().AddChoiceButton(ButtonName(), atr_Translate("Split Edge"));
  pick_->setPrompt(atr_Translate("Select the element edge to split at the"));
  ExecuteStep(pick_, true, true);
}

void edtK_SplitEdgeProc::ClearPreview() {
  if (gdy_Editor* gdy = GetGdyEditor()) {
    gdy->GetTransientEditor()->ClearLines();
    gdy->GetTransientEditor()->ClearPoints();
  }
  RefreshScene();
}

void edtK_SplitEdgeProc::Preview() {
  gdy_Editor* gdy = GetGdyEditor();
  ftr_FeatureList const* list = RefreshCurrentObject();
  if (!gdy || !list || !current_) return;
  gdy_TransientEditor* drawing = gdy->GetTransientEditor();
  drawing->ClearLines();
  drawing->ClearPoints();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, current_->InstanceId());
  if (!mesh) return;
  std::vector<Point> const points =
      SplitPreviewPoints(*mesh, current_->Numbers().front(), splitType == 2, PickOf(*current_));
  int const key = current_->InstanceId();
  if (!points.empty()) drawing->AddPoint(PlacedPoint(key, points[0].data()));
  for (std::size_t i = 1; i < points.size(); ++i)
    drawing->AddLine(PlacedPoint(key, points[0].data()), PlacedPoint(key, points[i].data()));
  RefreshScene();
}

bool edtK_SplitEdgeProc::Refuse(gdy_CompositeHit const& edge) {
  if (CheckHitInstance(&edge, kEnd)) return true;
  int const key = edge.InstanceId();
  gme_Mesh const* mesh = FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), key) : nullptr;
  edtK_LabelEnm error = edtK_NumLabels;
  int id = kBackUp;
  bool mixed = false;
  if (!mesh || !edtK_MeshEditWork::IsEdgeOfTrisOrQuads(*mesh, edge.Numbers().front(), mixed))
    error = edtK_SplitEdgeNotTriQuadMsg;
  else if (mixed)
    error = edtK_SplitEdgeDifferentOrderMsg;
  else if (!IsMeshOnlyPart() &&
           edtK_MeshEditWork::EdgeHostLacksTriElemType(CurrentObject(), key, *mesh, edge.Numbers().front()))
    error = edtK_SplitEdgeNoTriTypeMsg, id = kEnd;
  if (error == edtK_NumLabels) return false;
  pick_->Highlight(true, true);
  ShowError(edtK_LabelMap::LabelString(error), id);
  return true;
}

void edtK_SplitEdgeProc::SendSplit() {
  noSplitPending_ = true;
  ClearPreview();
  ftr_FeatureList const* list = RefreshCurrentObject();
  if (current_ && list) {
    double parameter = 0.0;
    if (splitType == 2)
      if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, current_->InstanceId())) {
        gdy_PickPoint const p = PickOf(*current_);
        Point projected{0, 0, 0};
        edtK_MeshEditWork::GetEdgeSplitParameter(*mesh, current_->Numbers().front(), Point{p[0], p[1], p[2]},
                                                 projected, parameter);
      }
    CommandObj().SplitMeshEdgeCmd(*current_, splitType, parameter);
    sent_ = true;
  }
  current_.reset();
  previous_.reset();
  ClearStepStk();
  Pick();
}

void edtK_SplitEdgeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kPick: {
      splitType = pick_->OptionsStep().ComboItem(ComboName()) + 1;
      sent_ = false;
      gdy_CompositeHit const* hit = FirstHit(pick_->ConstPickHitSet(), gdy_ELEMEDGE_HIT);
      if (!hit) {
        // Done without a pick: the pending split, else the end.
        if (!noSplitPending_) SendSplit();
        else EndMode();
        return;
      }
      previous_ = std::move(current_);
      current_ = hit->Copy();
      ftr_FeatureList const* list = RefreshCurrentObject();
      gme_Mesh const* mesh = list ? ftr_ConstGetGmeMesh(*list, current_->InstanceId()) : nullptr;
      int const code = current_->Numbers().front();
      gdy_PickPoint const p = PickOf(*current_);
      if (mesh && edtK_MeshEditWork::IsSplitNearEdgeEnd(*mesh, code, Point{p[0], p[1], p[2]})) {
        if (splitType == 2) {
          // Passed over: the pending split, if any, stays.
          current_ = std::move(previous_);
          PopStep();
          Pick();
          return;
        }
        std::vector<Point> const middle = SplitPreviewPoints(*mesh, code, false, p);
        if (!middle.empty())
          current_ = std::make_unique<gdy_SingleCompHit>(
              current_->Context(), code,
              gdy_PickPoint{double(float(middle[0][0])), double(float(middle[0][1])), double(float(middle[0][2]))});
      }
      ClearPreview();
      if (!list || Refuse(*current_)) return;
      Preview();
      noSplitPending_ = false;
      PopStep();
      Pick();
      return;
    }
    default: SharedStepDone(step->StepId(), kShared, [this] { Pick(); }); return;
  }
}

void edtK_SplitEdgeProc::ValueChangedHook(modC_Step* step) {
  if (!pick_ || step != pick_ || pick_->ReportingPicks()) return;
  modC_BasicStep& options = pick_->OptionsStep();
  if (options.LastChanged() == ComboName()) {
    splitType = options.ComboItem(ComboName()) + 1;
    if (!noSplitPending_) Preview();
    return;
  }
  if (options.LastChanged() == ButtonName()) {
    if (!noSplitPending_) SendSplit();
    else if (!sent_) EndMode();
  }
}

void edtK_SplitEdgeProc::BackupHook(modC_Step* step) {
  ClearPreview();
  edtK_MeshEditProc::BackupHook(step);
}

void edtK_SplitEdgeProc::CancelHook() { ClearPreview(); }
