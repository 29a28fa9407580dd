#include "sptK_PartitionProcs.h"

#include <algorithm>

#include "brp_GeomSeqIntObj.h"
#include "dtf_HitRecord.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "gml_GeometricModel.h"
#include "gsl_Plane.h"
#include "omu_Literal.h"
#include "sptK_LabelMap.h"
#include "sptK_PartitionCommandSender.h"

namespace {
using Stage = sptK_SequenceProc::Stage;

cow_List<cow_String> Items(std::initializer_list<char const*> names) {
  cow_List<cow_String> items;
  for (char const* n : names) items.Append(cow_String(n));
  return items;
}

// The colour of the points where edges will be split.
g3d_Color SplitPointColor() { return g3d_Color(1.f, 1.f, 0.f); }

cow_List<cow_String> const& Orientations() {
  static cow_List<cow_String> const items = Items({"RIGHT", "LEFT", "TOP", "BOTTOM"});
  return items;
}

// The model component of a geometric record, or null.
template <class T>
T const* ComponentOf(ftr_FeatureList const* list, gdy_HitRecord const* hit) {
  auto const* r = dynamic_cast<brp_HitRecord const*>(hit);
  gml_GeometricModel const* m = r && list ? brp_ConstGetGM(list->ConstEvaluatedRep(), r->InstanceId()) : nullptr;
  int kind = r ? brp_GmlKindOf(brp_HitRecord::KindOf(r->EntityType())) : 0;
  return m && kind ? gml_Cast<T>(m->GetComponent(kind, r->EntityNumber())) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- sequence

gdy_HitRecordList const& sptK_SequenceProc::Picks(int stage) const {
  static gdy_HitRecordList const none;
  auto it = answers_.find(stage);
  return it == answers_.end() ? none : it->second.picks;
}

double sptK_SequenceProc::Real(int stage) const {
  auto it = answers_.find(stage);
  return it == answers_.end() ? 0.0 : it->second.real;
}

int sptK_SequenceProc::Choice(int stage) const {
  auto it = answers_.find(stage);
  return it == answers_.end() ? -1 : it->second.choice;
}

cow_String sptK_SequenceProc::Text(int stage) const {
  auto it = answers_.find(stage);
  return it == answers_.end() ? cow_String() : it->second.text;
}

std::vector<gdy_HitRecord const*> sptK_SequenceProc::Hits(int stage) const {
  std::vector<gdy_HitRecord const*> out;
  for (gdy_HitRecord const& r : Picks(stage)) out.push_back(&r);
  return out;
}

gdy_HitRecord const* sptK_SequenceProc::First(int stage) const {
  gdy_HitRecordList const& picks = Picks(stage);
  return picks.IsEmpty() ? nullptr : &picks[0];
}

Stage sptK_SequenceProc::Pick(char const* prompt, std::vector<int> kinds, bool one, std::vector<int> datums) {
  Stage s;
  s.prompt = atr_String(prompt);
  s.kinds = std::move(kinds);
  s.datums = std::move(datums);
  s.one = one;
  return s;
}

Stage sptK_SequenceProc::PointPick(char const* prompt) {
  Stage s = Pick(prompt, {}, true);
  s.points = true;
  return s;
}

Stage sptK_SequenceProc::Value(Stage::Kind kind, char const* prompt, cow_List<cow_String> items) {
  Stage s;
  s.kind = kind;
  s.prompt = atr_String(prompt);
  s.items = items;
  return s;
}

void sptK_SequenceProc::Start(omu_Primitive const*) {
  answers_.clear();
  RunStage(0);
}

void sptK_SequenceProc::RunStage(int position) {
  Stage stage;
  if (!NextStage(position, stage)) {
    if (HandleMeshes(Picks(0))) Finish();
    return;
  }
  current_ = stage;
  int id = kFirstStageId + position;
  modC_Step* step = nullptr;
  switch (stage.kind) {
    case Stage::PICK: {
      auto* pick = OwnedStep<sptK_PickStep>(this, GetGdyEditor(), id);
      // A stage that takes only datums takes no entity of any kind.
      if (stage.kinds.empty() && !stage.points) pick->AllowKind(gdy_NONE_HIT);
      for (int kind : stage.kinds) pick->AllowKind(kind);
      for (int kind : stage.datums) pick->AllowDatum(kind);
      if (stage.points) {
        pick->SetPickGeomPoints(7, true);
        pick->SetPickDatums(1);
        pick->AllowDatum(dtf_HitRecord::dtf_POINT);
        pick->AllowInterestingPoints(true);
      }
      pick->SetPickOne(stage.one);
      step = pick;
      break;
    }
    case Stage::REAL: step = OwnedStep<modC_KeyInStep>(this, id, modC_KeyInStep::REAL, 1); break;
    case Stage::LIST: step = OwnedStep<modC_ListStep>(this, id, stage.items); break;
    case Stage::TEXT: step = OwnedStep<modC_KeyInStep>(this, id, modC_KeyInStep::TEXT, 1); break;
  }
  step->setPrompt(stage.prompt);
  ExecuteStep(step, true, true);
}

bool sptK_SequenceProc::CheckFirstPicks() {
  std::vector<gdy_HitRecord const*> hits = Hits(0);
  if (CheckPickedRegions(hits.data(), int(hits.size()), BACKUP_ERROR_STEP, SkipsVirtualTopology())) return false;
  // Picked cells, per instance, must hold no bottom-up mesh.
  std::map<int, std::vector<gml_CellGI*>> cells;
  for (gdy_HitRecord const* h : hits)
    if (auto const* cell = ComponentOf<gml_CellGI>(GetFeatureList(), h))
      cells[h->Context().instanceId].push_back(const_cast<gml_CellGI*>(cell));
  for (auto& [instance, list] : cells)
    if (CheckBottomUpMeshes(list.data(), int(list.size()), instance, BACKUP_ERROR_STEP)) return false;
  return true;
}

void sptK_SequenceProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case DELETE_MESH_STEP:
      MeshDialogEnded();
      Finish();
      return;
    case BACKUP_ERROR_STEP:
      Backup();
      return;
    case END_ERROR_STEP:
      EndMode();
      return;
    default: break;
  }
  int position = step->StepId() - kFirstStageId;
  Stage stage;
  if (position < 0 || !NextStage(position, stage)) return;
  Answer& answer = answers_[position];
  answer = Answer();
  if (auto const* pick = dynamic_cast<sptK_PickStep const*>(step)) {
    answer.picks = pick->AllRecords();
    if (answer.picks.IsEmpty() && !stage.optional) {
      ExecuteErrorStep(sptK_LabelMap::Text("sptK_NothingPicked"), BACKUP_ERROR_STEP);
      return;
    }
  } else if (auto const* list = dynamic_cast<modC_ListStep const*>(step)) {
    answer.choice = list->Selected().IsEmpty() ? 0 : list->Selected()[0];
  } else if (auto const* keyin = dynamic_cast<modC_KeyInStep const*>(step)) {
    if (keyin->GetValueKind() == modC_KeyInStep::REAL && !keyin->Reals().IsEmpty()) answer.real = keyin->Reals()[0];
    answer.text = keyin->Text();
  }
  if (position == 0 && !CheckFirstPicks()) return;
  Draw(position);
  RunStage(position + 1);
}

void sptK_SequenceProc::Finish() {
  Write();
  EndMode();
}

std::optional<gsl_Plane> sptK_SequenceProc::PlaneOf(gdy_HitRecord const* pick) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (auto const* face = ComponentOf<gml_FaceGI>(list, pick)) {
    if (!face->IsPlanar()) return std::nullopt;
    gsl_Matrix m = GetInstanceTransform(pick->Context().instanceId);
    gsl_Point p = brp_PointOn(*face);
    return gsl_Plane(m.Apply(p), m.Apply(face->NormalAtPoint(p)));
  }
  auto const* datum = dynamic_cast<dtf_HitRecord const*>(pick);
  ftr_EvalDatum const* datums = datum && list ? ftr_ConstGetEvalDatum(datum->InstanceId(), list->ConstEvaluatedRep()) : nullptr;
  auto const* plane = datums ? dynamic_cast<dtu_DatumPlane const*>(datums->Find(datum->FeatureId())) : nullptr;
  if (!plane) return std::nullopt;
  return gsl_Plane(plane->Point(), plane->Normal());
}

bool sptK_SequenceProc::PlaceSketch(gdy_HitRecord const* plane, bool side2, gdy_HitRecord const* upEdge,
                                    int orientation, cow_String const& sketch) {
  std::optional<gsl_Plane> p = PlaneOf(plane);
  if (!p) return false;
  if (Sender().MakeSketchTransform(plane, side2, upEdge, orientation, p->PointOn()).IsEmpty()) return false;
  Sender().projectReferencesOntoSketch(sketch, *p);
  return true;
}

std::optional<gsl_Point> sptK_SequenceProc::PickedPoint(int stage) const {
  std::unique_ptr<gsl_Dot> dot = CreateDotFromPicks(Picks(stage));
  if (!dot) return std::nullopt;
  return GetInstanceTransform(First(stage)->Context().instanceId).Apply(dot->Point());
}

void sptK_SequenceProc::DrawPlaneSide(gdy_HitRecord const* plane, bool side2) {
  if (auto const* datum = dynamic_cast<dtf_HitRecord const*>(plane)) {
    DrawDatumArrow(*datum, !side2);
  } else if (auto const* face = ComponentOf<gml_FaceGI>(GetFeatureList(), plane)) {
    DrawPlanarFaceArrow(face, GetInstanceTransform(plane->Context().instanceId), !side2);
  }
}

// ---------------------------------------------------------------- cells

bool sptK_CellSketchProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the cells to partition", {gdy_CELL_HIT}, false); return true;
    case 1:
      stage = Pick("Select a planar face or datum plane for the sketch", {gdy_FACE_HIT}, true, {dtf_HitRecord::dtf_PLANE});
      return true;
    case 2:
      stage = Pick("Select an edge or axis that will appear vertical and on the right", {gdy_EDGE_HIT}, true,
                   {dtf_HitRecord::dtf_AXIS});
      return true;
    case 3: stage = Value(Stage::LIST, "Where the edge lies in the sketch", Orientations()); return true;
    case 4: stage = Value(Stage::TEXT, "The sketch to partition with"); return true;
    default: return false;
  }
}

bool sptK_CellSketchProc::Write() {
  std::vector<gdy_HitRecord const*> cells = Hits(0);
  cow_String sketch = Text(4);
  // A sketch name the writer refuses places no sketch either.
  if (omu_IsIdentifier(sketch.View()) && !PlaceSketch(First(1), false, First(2), Choice(3), sketch)) return false;
  return Sender().PartitionCellBySketch(cells.data(), int(cells.size()), First(1), First(2), Choice(3), sketch);
}

bool sptK_CellPatchProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the cell to partition", {gdy_CELL_HIT}, true); return true;
    case 1: stage = Value(Stage::LIST, "Define the patch by", Items({"Corner points", "Edges"})); return true;
    case 2:
      stage = Choice(1) == 0 ? Pick("Select 3 to 5 corner points in order", {gdy_VERTEX_HIT}, false)
                             : Pick("Select 3 to 5 edges that close a loop", {gdy_EDGE_HIT}, false);
      return true;
    default: return false;
  }
}

bool sptK_CellPatchProc::Write() {
  std::vector<gdy_HitRecord const*> picks = Hits(2);
  if (Choice(1) == 0) return Sender().PartitionCellByPatchNCorners(First(0), int(picks.size()), picks.data());
  return Sender().PartitionCellByPatchNEdges(First(0), int(picks.size()), picks.data());
}

bool sptK_CellSweepProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the cells to partition", {gdy_CELL_HIT}, false); return true;
    case 1: stage = Pick("Select the connected edges of the profile", {gdy_EDGE_HIT}, false); return true;
    case 2: stage = Value(Stage::LIST, "Move the profile", Items({"Along a sweep path", "Along a line"})); return true;
    case 3:
      stage = Choice(2) == 0 ? Pick("Select the sweep path", {gdy_EDGE_HIT}, true)
                             : Pick("Select a straight edge or datum axis", {gdy_EDGE_HIT}, true, {dtf_HitRecord::dtf_AXIS});
      return true;
    case 4:
      if (Choice(2) == 0) return false;
      stage = Value(Stage::LIST, "Extrude along the line's direction", Items({"FORWARD", "REVERSE"}));
      return true;
    default: return false;
  }
}

void sptK_CellSweepProc::Draw(int position) {
  // The direction of the line the profile is extruded along.
  if (position != 3 || Choice(2) != 1) return;
  if (auto const* axis = dynamic_cast<dtf_HitRecord const*>(First(3))) return DrawDatumArrow(*axis, true);
  auto const* e = ComponentOf<gml_EdgeGI>(GetFeatureList(), First(3));
  gml_CoedgeGI const* coedge = e ? e->Model()->EdgeToCoedge(e) : nullptr;
  if (coedge) DrawEdgeArrow(coedge, GetInstanceTransform(First(3)->Context().instanceId), true, 0.5, false);
}

bool sptK_CellSweepProc::Write() {
  std::vector<gdy_HitRecord const*> cells = Hits(0), edges = Hits(1);
  if (Choice(2) == 0)
    return Sender().PartitionCellBySweepEdge(int(cells.size()), cells.data(), int(edges.size()), edges.data(),
                                             First(3));
  return Sender().PartitionCellByExtrudeEdge(int(cells.size()), cells.data(), int(edges.size()), edges.data(),
                                             First(3), Choice(4) != 1);
}

bool sptK_CellExtendProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the cells to partition", {gdy_CELL_HIT}, false); return true;
    case 1: stage = Pick("Select the face to extend", {gdy_FACE_HIT}, true); return true;
    default: return false;
  }
}

bool sptK_CellExtendProc::Write() {
  std::vector<gdy_HitRecord const*> cells = Hits(0);
  return Sender().PartitionCellByExtendFace(int(cells.size()), cells.data(), First(1));
}

bool sptK_CellDatumPlaneProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the cells to partition", {gdy_CELL_HIT}, false); return true;
    case 1: stage = Pick("Select a datum plane", {}, true, {dtf_HitRecord::dtf_PLANE}); return true;
    default: return false;
  }
}

bool sptK_CellDatumPlaneProc::Write() {
  std::vector<gdy_HitRecord const*> cells = Hits(0);
  return Sender().PartitionCellByDatumPlane(int(cells.size()), cells.data(), First(1));
}

bool sptK_CellPlaneProc::NextStage(int position, Stage& stage) const {
  if (position == 0) {
    stage = Pick("Select the cells to partition", {gdy_CELL_HIT}, false);
    return true;
  }
  if (position == 1) {
    stage = Value(Stage::LIST, "Define the cutting plane by",
                  Items({"Point and normal", "3 points", "Normal to edge"}));
    return true;
  }
  int method = Choice(1);
  switch (position) {
    case 2:
      stage = method == 2 ? Pick("Select the edge the plane is normal to", {gdy_EDGE_HIT}, true)
                          : PointPick("Select a point on the plane");
      return true;
    case 3:
      stage = method == 0   ? Pick("Select a straight edge or datum axis along the normal", {gdy_EDGE_HIT}, true,
                                   {dtf_HitRecord::dtf_AXIS})
              : method == 1 ? PointPick("Select the second point")
                            : PointPick("Select the point on the edge");
      return true;
    case 4:
      if (method != 1) return false;
      stage = PointPick("Select the third point");
      return true;
    default: return false;
  }
}

void sptK_CellPlaneProc::Draw(int position) {
  // The plane's normal at its point.
  if (position != 3 || Choice(1) != 0) return;
  if (auto const* axis = dynamic_cast<dtf_HitRecord const*>(First(3))) return DrawDatumArrow(*axis, true);
  std::optional<gsl_Point> p = PickedPoint(2);
  auto const* e = ComponentOf<gml_EdgeGI>(GetFeatureList(), First(3));
  if (!p || !e) return;
  gsl_Matrix t = GetInstanceTransform(First(3)->Context().instanceId);
  DrawArrow(*p, t.Apply(e->TangentAt(e->ParamRange().low)), true, 1.0, true);
}

bool sptK_CellPlaneProc::Write() {
  std::vector<gdy_HitRecord const*> cells = Hits(0);
  int n = int(cells.size());
  switch (Choice(1)) {
    case 0: return Sender().PartitionCellByPlanePointNormal(n, cells.data(), First(2), First(3));
    case 1: return Sender().PartitionCellByPlaneThreePoints(n, cells.data(), First(2), First(3), First(4));
    default: return Sender().PartitionCellByPlaneNormalToEdge(n, cells.data(), First(2), First(3));
  }
}

// ---------------------------------------------------------------- faces

bool sptK_FaceAutoProc::NextStage(int position, Stage& stage) const {
  if (position != 0) return false;
  stage = Pick("Select the face to partition automatically", {gdy_FACE_HIT}, true);
  return true;
}

bool sptK_FaceAutoProc::Write() { return Sender().PartitionFaceByAuto(First(0)); }

bool sptK_FaceSketchProc::NextStage(int position, Stage& stage) const {
  if (position == 0) {
    stage = Pick("Select the faces to partition", {gdy_FACE_HIT}, false);
    return true;
  }
  if (position == 1) {
    stage = Value(Stage::LIST, "Where the sketch lies and how far it reaches",
                  Items({"On the first face", "Through all", "A distance from its plane", "Up to a point"}));
    return true;
  }
  int form = Choice(1);
  if (form == ON_FACE) {
    switch (position) {
      case 2:
        stage = Pick("Select an edge or axis that will appear vertical and on the right (or none)", {gdy_EDGE_HIT},
                     true, {dtf_HitRecord::dtf_AXIS});
        stage.optional = true;
        return true;
      case 3: stage = Value(Stage::LIST, "Where the edge lies in the sketch", Orientations()); return true;
      case 4: stage = Value(Stage::TEXT, "The sketch to partition with"); return true;
      default: return false;
    }
  }
  // The other forms: the plane, its side (not up to a point), the up edge,
  // its orientation, the sketch, then the distance or the point.
  int at = position - 2;
  if (form == REF_POINT && at >= 1) ++at;
  switch (at) {
    case 0:
      stage = Pick("Select a planar face or datum plane for the sketch", {gdy_FACE_HIT}, true,
                   {dtf_HitRecord::dtf_PLANE});
      return true;
    case 1: stage = Value(Stage::LIST, "The side the profiles are projected from", Items({"SIDE1", "SIDE2"})); return true;
    case 2:
      stage = Pick("Select an edge or axis that will appear vertical and on the right", {gdy_EDGE_HIT}, true,
                   {dtf_HitRecord::dtf_AXIS});
      return true;
    case 3: stage = Value(Stage::LIST, "Where the edge lies in the sketch", Orientations()); return true;
    case 4: stage = Value(Stage::TEXT, "The sketch to partition with"); return true;
    case 5:
      if (form == THRU_ALL) return false;
      stage = form == DISTANCE ? Value(Stage::REAL, "How far the profiles reach from the sketch plane")
                               : PointPick("Select the point the profiles reach");
      return true;
    default: return false;
  }
}

void sptK_FaceSketchProc::Draw(int position) {
  // The side the profiles are projected from, once it is chosen.
  int form = Choice(1);
  if (form == THRU_ALL || form == DISTANCE) {
    if (position == 2 || position == 3) {
      if (gdy_Editor* editor = GetGdyEditor()) editor->GetTransientEditor()->ClearArrows();
      DrawPlaneSide(First(2), position == 3 && Choice(3) == 1);
    }
  } else if (form == REF_POINT && position == 2) {
    DrawPlaneSide(First(2), false);
  }
}

bool sptK_FaceSketchProc::Write() {
  std::vector<gdy_HitRecord const*> faces = Hits(0);
  int n = int(faces.size());
  int form = Choice(1);
  if (form == ON_FACE) {
    cow_String sketch = Text(4);
    if (omu_IsIdentifier(sketch.View()) && !PlaceSketch(First(0), false, First(2), Choice(3), sketch)) return false;
    return Sender().PartitionFaceBySketch(faces.data(), n, First(2), Choice(3), sketch);
  }
  if (form == REF_POINT) {
    cow_String sketch = Text(5);
    if (omu_IsIdentifier(sketch.View()) && !PlaceSketch(First(2), false, First(3), Choice(4), sketch)) return false;
    return Sender().PartitionFaceBySketchRefPoint(faces.data(), n, First(2), First(3), Choice(4), sketch, First(6));
  }
  bool side2 = Choice(3) == 1;
  cow_String sketch = Text(6);
  if (omu_IsIdentifier(sketch.View()) && !PlaceSketch(First(2), side2, First(4), Choice(5), sketch)) return false;
  if (form == THRU_ALL)
    return Sender().PartitionFaceBySketchThruAll(faces.data(), n, First(2), side2, First(4), Choice(5), sketch);
  return Sender().PartitionFaceBySketchDistance(faces.data(), n, First(2), side2, First(4), Choice(5), sketch,
                                                Real(7));
}

bool sptK_FaceIntersectProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the faces to partition", {gdy_FACE_HIT}, false); return true;
    case 1: stage = Pick("Select the faces that cut them", {gdy_FACE_HIT}, false); return true;
    default: return false;
  }
}

bool sptK_FaceIntersectProc::Write() {
  std::vector<gdy_HitRecord const*> faces = Hits(0), cutting = Hits(1);
  return Sender().PartitionFaceByIntersectFace(faces.data(), int(faces.size()), cutting.data(), int(cutting.size()));
}

bool sptK_FaceExtendProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the faces to partition", {gdy_FACE_HIT}, false); return true;
    case 1: stage = Pick("Select the face to extend", {gdy_FACE_HIT}, true); return true;
    default: return false;
  }
}

bool sptK_FaceExtendProc::Write() {
  std::vector<gdy_HitRecord const*> faces = Hits(0);
  return Sender().PartitionFaceByExtendFace(faces.data(), int(faces.size()), First(1));
}

bool sptK_FaceCurveProc::NextStage(int position, Stage& stage) const {
  bool points = Choice(1) == 1;
  switch (position) {
    case 0: stage = Pick("Select the face to partition", {gdy_FACE_HIT}, true); return true;
    case 1: stage = Value(Stage::LIST, "Locate the path's ends by", Items({"Parameters", "Points"})); return true;
    case 2: stage = Pick("Select the edge where the path starts", {gdy_EDGE_HIT}, true); return true;
    case 3:
      stage = points ? PointPick("Select the point on that edge")
                     : Value(Stage::REAL, "The normalised position along that edge (0 to 1)");
      return true;
    case 4: stage = Pick("Select the edge where the path ends", {gdy_EDGE_HIT}, true); return true;
    case 5:
      stage = points ? PointPick("Select the point on that edge")
                     : Value(Stage::REAL, "The normalised position along that edge (0 to 1)");
      return true;
    default: return false;
  }
}

bool sptK_FaceCurveProc::Write() {
  if (Choice(1) == 1)
    return Sender().PartitionFaceByCurvedPathEdgePoints(First(0), First(2), First(3), First(4), First(5));
  return Sender().PartitionFaceByCurvedPathEdgeParams(First(0), First(2), Real(3), First(4), Real(5));
}

bool sptK_FaceDatumPlaneProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the faces to partition", {gdy_FACE_HIT}, false); return true;
    case 1: stage = Pick("Select a datum plane", {}, true, {dtf_HitRecord::dtf_PLANE}); return true;
    default: return false;
  }
}

bool sptK_FaceDatumPlaneProc::Write() {
  std::vector<gdy_HitRecord const*> faces = Hits(0);
  return Sender().PartitionFaceByDatumPlane(faces.data(), int(faces.size()), First(1));
}

bool sptK_FaceStraightProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the faces to partition", {gdy_FACE_HIT}, false); return true;
    case 1: stage = PointPick("Select the point where the path starts"); return true;
    case 2: stage = PointPick("Select the point where the path ends"); return true;
    default: return false;
  }
}

void sptK_FaceStraightProc::Draw(int position) {
  if (position != 2) return;
  std::optional<gsl_Point> p1 = PickedPoint(1), p2 = PickedPoint(2);
  if (p1 && p2) DrawLine(*p1, *p2);
}

bool sptK_FaceStraightProc::Write() {
  std::vector<gdy_HitRecord const*> faces = Hits(0);
  return Sender().PartitionFaceByShortestPath(faces.data(), int(faces.size()), First(1), First(2));
}

// ---------------------------------------------------------------- edges

bool sptK_EdgeDatumPlaneProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the edges to partition", {gdy_EDGE_HIT}, false); return true;
    case 1: stage = Pick("Select a datum plane", {}, true, {dtf_HitRecord::dtf_PLANE}); return true;
    default: return false;
  }
}

bool sptK_EdgeDatumPlaneProc::Write() {
  std::vector<gdy_HitRecord const*> edges = Hits(0);
  return Sender().PartitionEdgeByDatumPlane(edges.data(), int(edges.size()), First(1));
}

bool sptK_EdgePointProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the edge to partition", {gdy_EDGE_HIT}, true); return true;
    case 1: stage = PointPick("Select the point where the edge is split"); return true;
    default: return false;
  }
}

bool sptK_EdgePointProc::Write() { return Sender().PartitionEdgeByPoint(First(0), First(1)); }

bool sptK_EdgeParamByLocationProc::NextStage(int position, Stage& stage) const {
  if (position != 0) return false;
  stage = Pick("Select the edge where it is to be split", {gdy_EDGE_HIT}, true);
  return true;
}

double sptK_EdgeParamByLocationProc::PickedParameter() const {
  auto const* r = dynamic_cast<brp_HitRecord const*>(First(0));
  auto const* e = ComponentOf<gml_EdgeGI>(GetFeatureList(), r);
  if (!e || e->Length() <= 0) return 0.5;
  // The pick point in the edge's model coordinates.
  gsl_Matrix back = GetInstanceTransform(r->InstanceId()).InverseRigidTransform();
  double t = e->ParamRange().low;
  e->ClosestPoint(back.Apply(gsl_Point(r->Point()[0], r->Point()[1], r->Point()[2])), &t);
  return e->ArcLength(e->ParamRange().low, t) / e->Length();
}

bool sptK_EdgeParamByLocationProc::Write() {
  std::vector<gdy_HitRecord const*> edges = Hits(0);
  return Sender().PartitionEdgeByParam(edges.data(), int(edges.size()), PickedParameter());
}

bool sptK_EdgeParameterProc::NextStage(int position, Stage& stage) const {
  switch (position) {
    case 0: stage = Pick("Select the edges to partition", {gdy_EDGE_HIT}, false); return true;
    case 1: stage = Value(Stage::REAL, "The normalised position along the edges (0 to 1)"); return true;
    default: return false;
  }
}

void sptK_EdgeParameterProc::Draw(int position) {
  // Where each edge will be split.
  if (position != 1) return;
  std::vector<brp_HitRecord const*> records;
  std::vector<gml_CoedgeGI const*> coedges;
  for (gdy_HitRecord const* h : Hits(0)) {
    auto const* e = ComponentOf<gml_EdgeGI>(GetFeatureList(), h);
    if (!e || !e->Model()->EdgeToCoedge(e)) continue;
    records.push_back(static_cast<brp_HitRecord const*>(h));
    coedges.push_back(e->Model()->EdgeToCoedge(e));
  }
  SetTransientColor(SplitPointColor());
  DrawEdgePoints(records.data(), coedges.data(), int(coedges.size()), Real(1), true);
  SetDefaultTransientGC();
}

bool sptK_EdgeParameterProc::Write() {
  std::vector<gdy_HitRecord const*> edges = Hits(0);
  return Sender().PartitionEdgeByParam(edges.data(), int(edges.size()), Real(1));
}
