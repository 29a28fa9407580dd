#include "sptK_PartitionProc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "asoF_PartInstance.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_MeshQueryDelete.h"
#include "cmdC_WIP.h"
#include "dtf_HitRecord.h"
#include "dtu_Datum.h"
#include "ftr_CorruptedGeometry.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "gmu_Plane.h"
#include "ipe_HitRecord.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"
#include "ptoK_Part.h"
#include "sptK_LabelMap.h"
#include "sptK_PartitionCommandSender.h"
#include "sptK_PartitionToolset.h"

bool sptK_DeleteMeshWarningOn = true;

namespace {
constexpr int kAssemblyKind = 128;
// Lock bits of the feature list: set by Lock, by the database, dependent
// instance, initial state.
constexpr int kLockBit = 0, kDatabaseLockBit = 1, kDependentBit = 2, kInitialStateBit = 3;

bool Locked(ftr_FeatureList const& list, int id) {
  return list.IsLocked(id, kLockBit) || list.IsLocked(id, kDatabaseLockBit);
}

int InstanceOf(gdy_HitRecord const& hit) { return hit.Context().instanceId; }

gdy_Scene* Scene() { return gcu_GetCurrentScene(false); }

g3d_Point Single(gsl_Point const& p) { return g3d_Point{float(p.x()), float(p.y()), float(p.z())}; }

brp_MeshQueryDelete const& MeshService() {
  return omi_Singleton<sptK_PartitionToolset>::Instance()->MeshQueryDelete();
}

// True when the box has corners on both sides of the plane (or on it).
bool BoxMeetsPlane(gsl_BBox const& box, gsl_Point const& p, gsl_Vector const& n) {
  if (box.IsEmpty()) return false;
  bool below = false, above = false;
  for (int i = 0; i < 8; ++i) {
    gsl_Point c(i & 1 ? box.High().x() : box.Low().x(), i & 2 ? box.High().y() : box.Low().y(),
                i & 4 ? box.High().z() : box.Low().z());
    double d = (c.x() - p.x()) * n.x() + (c.y() - p.y()) * n.y() + (c.z() - p.z()) * n.z();
    below = below || d <= 0;
    above = above || d >= 0;
  }
  return below && above;
}

// The box of the corners of `box` placed by `m`.
gsl_BBox Placed(gsl_BBox const& box, gsl_Matrix const& m) {
  gsl_BBox out;
  for (int i = 0; i < 8; ++i)
    out.Add(m.Apply(gsl_Point(i & 1 ? box.High().x() : box.Low().x(), i & 2 ? box.High().y() : box.Low().y(),
                              i & 4 ? box.High().z() : box.Low().z())));
  return out;
}
}  // namespace

// ---------------------------------------------------------------- base

sptK_PartitionProc::sptK_PartitionProc() : modC_PickProcedure(false), sender_(new sptK_PartitionCommandSender(this)) {}

sptK_PartitionProc::~sptK_PartitionProc() {
  sender_.reset();
  RefreshViewport();
}

gdy_Editor* sptK_PartitionProc::GetGdyEditor() {
  gdy_Scene* scene = Scene();
  if (!scene) {
    cmdC_GetWIP()->Error(sptK_LabelMap::Text("sptK_NoGdyEditor"), wip_ERROR);
    return nullptr;
  }
  return scene->GetGdyEditor();
}

gdy_GeomEditor* sptK_PartitionProc::GetDisplayEditor() const {
  gdy_Editor* editor = GetGdyEditor();
  return editor ? editor->GetGeomEditorByType("brp_DisplayEditor") : nullptr;
}

gdy_GeomEditor* sptK_PartitionProc::GetIPEditor() const {
  gdy_Editor* editor = GetGdyEditor();
  return editor ? editor->GetGeomEditorByType("ipe_IPEditor") : nullptr;
}

ftr_PrimaryObject const* sptK_PartitionProc::GetPrimaryObject() const {
  gdy_Scene const* scene = Scene();
  return scene ? scene->PrimaryObject() : nullptr;
}

ftr_FeatureList const* sptK_PartitionProc::GetFeatureList() const {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  return primary ? &primary->ConstGetFeatureList() : nullptr;
}

gsl_Matrix sptK_PartitionProc::GetInstanceTransform(int instanceId) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (!list || list->ConstEvaluatedRep().Ids().empty()) return gsl_Matrix();
  return ftr_ToMatrix(list->ConstEvaluatedRep().GetTransform(instanceId));
}

int sptK_PartitionProc::CountEntities(int kind) const {
  static int const kinds[] = {0, gml_CellKind, gml_FaceKind, gml_EdgeKind};
  ftr_FeatureList const* list = GetFeatureList();
  if (!list || kind < 1 || kind > 3) return 0;
  int n = 0;
  for (int id : list->ConstEvaluatedRep().Ids())
    if (gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), id)) n += m->NumberOf(kinds[kind]);
  return n;
}

std::unique_ptr<brp_HitRecord> sptK_PartitionProc::GetFirstEntityHit(int kind) const {
  static int const kinds[] = {0, gml_CellKind, gml_FaceKind, gml_EdgeKind};
  static brp_HitRecord::brp_CType const types[] = {brp_HitRecord::brp_NONE, brp_HitRecord::brp_CELL,
                                                   brp_HitRecord::brp_FACE, brp_HitRecord::brp_EDGE};
  ftr_FeatureList const* list = GetFeatureList();
  if (!list || kind < 1 || kind > 3) return nullptr;
  std::vector<int> ids = list->ConstEvaluatedRep().Ids();
  std::sort(ids.begin(), ids.end());
  for (int id : ids) {
    gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), id);
    if (m && m->NumberOf(kinds[kind]) > 0) return std::make_unique<brp_HitRecord>(types[kind], id, 1);
  }
  return nullptr;
}

void sptK_PartitionProc::RefreshViewport() const {
  if (gdy_Scene* scene = Scene()) {
    scene->ExposeVP();
    scene->Refresh();
  }
}

void sptK_PartitionProc::SetTransientColor(g3d_Color const& color) {
  gdy_Editor* editor = GetGdyEditor();
  if (!editor) return;
  gdy_GC gc;
  gc.color = color;
  editor->GetTransientEditor()->SetDraftGC(gc);
  editor->GetTransientEditor()->SetPaintGC(gc);
}

void sptK_PartitionProc::SetDefaultTransientGC() {
  if (gdy_Editor* editor = GetGdyEditor()) editor->GetTransientEditor()->SetDefaultGC();
}

void sptK_PartitionProc::ExecutePointPickStep(sptK_PickStep*& step, int id, char const*, atr_String const& prompt,
                                              int highlightLevel) {
  step = OwnedStep<sptK_PickStep>(this, GetGdyEditor(), id);
  step->SetPickGeomPoints(7, true);
  step->SetPickRefPoints(false);
  step->SetPickDatums(1);
  step->AllowDatum(dtf_HitRecord::dtf_POINT);
  step->AllowInterestingPoints(true);
  step->SetPickOne(true);
  if (highlightLevel > 1) step->SetHighlightLevel(highlightLevel);
  step->setPrompt(prompt);
  ExecuteStep(step, true, true);
}

void sptK_PartitionProc::ExecuteErrorStep(atr_String const& message, int id) {
  errorStep_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, id);
  ExecuteStep(errorStep_);
}

void sptK_PartitionProc::ExecuteDeleteMeshWarningStep(int id) {
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(5);
  dialogStep_ = OwnedStep<modC_DialogStep>("modG_DeleteMeshWarningForm", values, id, this);
  dialogStep_->setPrompt(atr_String("Select an option from the dialog box"));
  ExecuteStep(dialogStep_);
}

void sptK_PartitionProc::ReadDeleteMeshWarningAnswer() {
  if (!dialogStep_ || !dialogStep_->GetValues() || dialogStep_->GetValues()->Length() < 1) return;
  omu_Primitive const* answer = dialogStep_->GetValues()->ItemAt(0);
  if (auto const* number = dynamic_cast<omu_PrimNumber const*>(answer))
    sptK_DeleteMeshWarningOn = number->AsInteger() != 0;
  else if (auto const* flag = dynamic_cast<omu_PrimBoolean const*>(answer))
    sptK_DeleteMeshWarningOn = flag->Value();
}

bool sptK_PartitionProc::CheckBottomUpMeshes(gml_CellGI* const* cells, int count, int instanceId, int id) {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  if (!primary || !MeshService().CellsContainBottomUpMesh(*primary, instanceId, cells, count)) return false;
  ExecuteErrorStep(sptK_LabelMap::Text("sptK_BottomUpMesh"), id);
  return true;
}

bool sptK_PartitionProc::HasCorruptedGeometry(int id) const {
  ftr_FeatureList const* list = GetFeatureList();
  return list && ftr_HasCorruptedGeometry(*list, id);
}

bool sptK_PartitionProc::HasCorruptedGeometry() const {
  ftr_FeatureList const* list = GetFeatureList();
  return list && ftr_HasCorruptedGeometry(*list);
}

bool sptK_PartitionProc::CheckPickedRegions(gdy_HitRecord const* const* hits, int count, int id,
                                            bool skipVirtualTopology) {
  gdy_Scene const* scene = Scene();
  ftr_FeatureList const* list = GetFeatureList();
  if (!scene || !scene->GetDisplayRepresentation() || !list) return false;
  std::set<int> instances;
  for (int i = 0; i < count; ++i)
    if (hits[i]) instances.insert(InstanceOf(*hits[i]));
  auto any = [&](auto test) {
    for (int instance : instances)
      if (test(instance)) return true;
    return false;
  };
  atr_String message;
  if (any([&](int i) { return list->IsLocked(i, kDependentBit); }))
    message = sptK_LabelMap::Text("sptK_DependentInstances");
  else if (any([&](int i) { return Locked(*list, i); }))
    message = sptK_LabelMap::Text("sptK_SomeLocked");
  else if (any([&](int i) { return list->IsLocked(i, kInitialStateBit); }))
    message = psl_Errors::SomeInstancesHaveInitialStateField();
  if (message.IsEmpty() && !skipVirtualTopology && !std::getenv("ZENTRO_VIRTUAL_TOPOLOGY")) {
    for (int i = 0; i < count && message.IsEmpty(); ++i) {
      gml_GeometricModel const* m = hits[i] ? brp_ConstGetGM(list->ConstEvaluatedRep(), InstanceOf(*hits[i])) : nullptr;
      if (m && m->HasVirtualComps()) message = sptK_LabelMap::Text("sptK_NoAutoVT");
    }
  }
  if (message.IsEmpty() && GetPrimaryObject()->PrimaryObjectKind() == kAssemblyKind &&
      any([&](int i) { return HasCorruptedGeometry(i); }))
    message = psl_Errors::InstanceIsInvalid();
  if (message.IsEmpty()) return false;
  ExecuteErrorStep(message, id);
  return true;
}

std::unique_ptr<gsl_Dot> sptK_PartitionProc::CreateDotFromPick(sptK_PickStep const& step) const {
  return CreateDotFromPicks(step.AllRecords());
}

std::unique_ptr<gsl_Dot> sptK_PartitionProc::CreateDotFromPicks(gdy_HitRecordList const& picks) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return nullptr;
  ftr_EvaluatedRep const& rep = list->ConstEvaluatedRep();
  for (gdy_HitRecord const& r : picks)
    if (auto const* d = dynamic_cast<dtf_HitRecord const*>(&r)) {
      ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(d->InstanceId(), rep);
      auto const* point = datums ? dynamic_cast<dtu_DatumPoint const*>(datums->Find(d->FeatureId())) : nullptr;
      if (point) return std::make_unique<gsl_Dot>(point->Point(), d->FeatureId());
    }
  for (gdy_HitRecord const& r : picks)
    if (auto const* ip = dynamic_cast<ipe_HitRecord const*>(&r)) {
      gsl_Point p;
      if (ip->GetPoint(rep, p)) return std::make_unique<gsl_Dot>(p);
    }
  for (gdy_HitRecord const& r : picks)
    if (auto const* v = dynamic_cast<brp_HitRecord const*>(&r)) {
      gml_GeometricModel const* m = brp_ConstGetGM(rep, v->InstanceId());
      auto const* vertex = m && v->EntityType() == brp_HitRecord::brp_VERTEX
                               ? gml_Cast<gml_VertexGI>(m->GetComponent(gml_VertexKind, v->EntityNumber()))
                               : nullptr;
      if (vertex) return std::make_unique<gmu_Dot>(*vertex, v->InstanceId(), v->InstanceId());
    }
  return nullptr;
}

std::vector<std::unique_ptr<brp_HitRecord>> sptK_PartitionProc::GetCellsCutByPlane(
    gsl_Point const& point, gsl_Vector const& normal, int count, gml_CellGI* const* cells,
    brp_HitRecord const* const* records) const {
  std::vector<std::unique_ptr<brp_HitRecord>> out;
  for (int i = 0; i < count; ++i) {
    if (!cells[i] || !records[i]) continue;
    gsl_BBox box = Placed(cells[i]->BBox(), GetInstanceTransform(records[i]->InstanceId()));
    if (BoxMeetsPlane(box, point, normal)) out.push_back(std::make_unique<brp_HitRecord>(*records[i]));
  }
  return out;
}

// ---------------------------------------------------------------- drawing

void sptK_PartitionProc::DrawArrow(gsl_Point const& origin, gsl_Vector const& direction, bool style, double scale,
                                   bool refresh) {
  gdy_Editor* editor = GetGdyEditor();
  if (!editor) return;
  float length = Scene()->ComputeExtent().radius * 0.1f;
  length = float(length * scale);
  double l = std::sqrt(direction.x() * direction.x() + direction.y() * direction.y() + direction.z() * direction.z());
  g3d_Point o = Single(origin);
  double foot[3] = {o.x, o.y, o.z};
  double vector[3] = {0, 0, 0};
  if (l > 0) {
    vector[0] = float(direction.x() / l * length);
    vector[1] = float(direction.y() / l * length);
    vector[2] = float(direction.z() / l * length);
  }
  editor->GetTransientEditor()->AddArrow(foot, vector, style ? 1 : 0);
  if (refresh) RefreshViewport();
}

void sptK_PartitionProc::DrawEdgeArrow(gml_CoedgeGI const* coedge, gsl_Matrix const& transform, bool forward,
                                       double position, bool style) {
  if (!coedge || !coedge->Edge()) return;
  double t = gml_CurveParameterFromNorm(coedge, position);
  gsl_Vector tangent = coedge->Edge()->TangentAt(t);
  if (!coedge->Sense()) tangent = tangent * -1.0;
  tangent = transform.Apply(tangent);
  if (!forward) tangent = tangent * -1.0;
  DrawArrow(transform.Apply(coedge->Edge()->PointAt(t)), tangent, style, 1.0, true);
}

void sptK_PartitionProc::DrawEdgeArrows(brp_HitRecord const* const* records, gml_CoedgeGI const* const* coedges,
                                        int count, bool forward, double position, bool style, bool refresh) {
  for (int i = 0; i < count; ++i) {
    if (!coedges[i] || !coedges[i]->Edge()) continue;
    gsl_Matrix m = GetInstanceTransform(records && records[i] ? records[i]->InstanceId() : ftr_OWNER_ID);
    double t = gml_CurveParameterFromNorm(coedges[i], position);
    gsl_Vector tangent = coedges[i]->Edge()->TangentAt(t);
    if (!coedges[i]->Sense()) tangent = tangent * -1.0;
    tangent = m.Apply(tangent);
    if (!forward) tangent = tangent * -1.0;
    DrawArrow(m.Apply(coedges[i]->Edge()->PointAt(t)), tangent, style, 1.0, false);
  }
  if (refresh) RefreshViewport();
}

void sptK_PartitionProc::DrawFaceEdgeNormalArrow(gml_CoedgeGI const* coedge, double position, gml_FaceGI const* face,
                                                 gsl_Matrix const& transform) {
  if (!coedge || !coedge->Edge() || !face) return;
  double t = gml_CurveParameterFromNorm(coedge, position);
  gsl_Point p = coedge->Edge()->PointAt(t);
  gsl_Vector tangent = coedge->Edge()->TangentAt(t);
  if (!coedge->Sense()) tangent = tangent * -1.0;
  gsl_Vector n = face->NormalAtPoint(p);
  gsl_Vector across = n.Cross(tangent);
  DrawArrow(transform.Apply(p), transform.Apply(across), true, 1.0, true);
}

void sptK_PartitionProc::DrawLoopNormalArrows(gml_CoedgeGI const* coedge, double position, gml_FaceGI const* face,
                                              gsl_Matrix const& transform) {
  for (gml_CoedgeGI const* c = coedge; c;) {
    if (c->Face() == face) DrawFaceEdgeNormalArrow(c, position, face, transform);
    c = c->Next();
    if (c == coedge) break;
  }
}

void sptK_PartitionProc::DrawPlanarFaceArrow(gml_FaceGI const* face, gsl_Matrix const& transform, bool forward) {
  if (!face || !face->IsPlanar()) return;
  gsl_Point p = brp_PointOn(*face);
  gsl_Vector n = transform.Apply(face->NormalAtPoint(p));
  if (!forward) n = n * -1.0;
  DrawArrow(transform.Apply(p), n, true, 2.5, true);
}

void sptK_PartitionProc::DrawDatumPlaneArrow(dtu_DatumPlane const& plane, bool forward) {
  gsl_Vector n = plane.Normal();
  if (!forward) n = n * -1.0;
  DrawArrow(plane.Point(), n, true, 2.5, true);
}

void sptK_PartitionProc::DrawDatumAxisArrow(dtu_DatumAxis const& axis, bool forward) {
  gsl_Vector d = axis.Direction();
  if (!forward) d = d * -1.0;
  DrawArrow(axis.Point(), d, false, 1.5, true);
}

void sptK_PartitionProc::DrawDatumArrow(dtf_HitRecord const& datum, bool forward) {
  ftr_FeatureList const* list = GetFeatureList();
  std::unique_ptr<gru_Arrow> arrow = list ? datum.CreateArrow(list->ConstEvaluatedRep(), !forward, true) : nullptr;
  if (!arrow) return;
  gsl_Point p(arrow->Point()[0], arrow->Point()[1], arrow->Point()[2]);
  gsl_Vector v(arrow->Vector()[0], arrow->Vector()[1], arrow->Vector()[2]);
  DrawArrow(p, v, datum.DatumKind() == dtf_HitRecord::dtf_PLANE, 1.5, true);
}

void sptK_PartitionProc::DrawEdgePoint(gml_CoedgeGI const* coedge, gsl_Matrix const& transform, double position,
                                       bool refresh) {
  gdy_Editor* editor = GetGdyEditor();
  if (!editor || !coedge || !coedge->Edge()) return;
  double t = gml_CurveParameterFromNorm(coedge, position);
  editor->GetTransientEditor()->AddPoint(Single(transform.Apply(coedge->Edge()->PointAt(t))));
  if (refresh) RefreshViewport();
}

void sptK_PartitionProc::DrawEdgePoints(brp_HitRecord const* const* records, gml_CoedgeGI const* const* coedges,
                                        int count, double position, bool refresh) {
  for (int i = 0; i < count; ++i)
    DrawEdgePoint(coedges[i], GetInstanceTransform(records && records[i] ? records[i]->InstanceId() : ftr_OWNER_ID),
                  position, false);
  if (refresh) RefreshViewport();
}

void sptK_PartitionProc::DrawVertexPoints(gml_VertexGI const* const* vertices, int count, gsl_Matrix const& transform,
                                          bool refresh) {
  gdy_Editor* editor = GetGdyEditor();
  if (!editor) return;
  for (int i = 0; i < count; ++i)
    if (vertices[i]) editor->GetTransientEditor()->AddPoint(Single(transform.Apply(vertices[i]->Point())));
  if (refresh) RefreshViewport();
}

void sptK_PartitionProc::DrawLine(gsl_Point const& a, gsl_Point const& b) {
  gdy_Editor* editor = GetGdyEditor();
  if (!editor) return;
  editor->GetTransientEditor()->AddLine(Single(a), Single(b));
  RefreshViewport();
}

void sptK_PartitionProc::HighlightComponent(gml_GeometricComponent const* component, int instanceId, int level) {
  gdy_GeomEditor* display = GetDisplayEditor();
  int number = 0;
  brp_HitRecord::brp_CType type = component ? brp_HitRecord::TypeOfComponent(*component, number) : brp_HitRecord::brp_NONE;
  if (!display || type == brp_HitRecord::brp_NONE) return;
  gdy_CompositeHitSet hits;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_GEOM_HITREC, brp_HitRecord::KindOf(type), gdy_NO_SIDE, instanceId);
  hit->AddHit(number);
  hits.AddCompositeHit(std::move(hit));
  display->Highlight(hits, true, level);
  RefreshViewport();
}

void sptK_PartitionProc::HighlightCoedge(gml_CoedgeGI const* coedge, int instanceId, int level) {
  HighlightComponent(coedge, instanceId, level);
}

// ---------------------------------------------------------------- prerequisites

bool sptK_PartitionProc::CheckPreRequisites(atr_String& message) {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  if (!primary) {
    message = sptK_LabelMap::Text("sptK_NoObject");
    return false;
  }
  ftr_FeatureList const& list = primary->ConstGetFeatureList();
  bool assembly = primary->PrimaryObjectKind() == kAssemblyKind;
  cow_List<int> partInstances;
  if (assembly) {
    if (Locked(list, ftr_OWNER_ID)) {
      message = psl_Errors::AssemblyIsLocked();
      return false;
    }
    if (ftr_Accessor<asoF_Instance>::GetNumberActive(list) == 0) {
      message = psl_Errors::AssemblyIsEmpty();
      return false;
    }
  }
  cow_String model = sesK_SessionState::Instance().CurrentModelName();
  if (assembly) {
    partInstances = ftr_Accessor<asoF_PartInstance>::GetActiveIds(list);
    bool allDependent = true, allLocked = true;
    for (int id : partInstances) {
      allDependent = allDependent && list.IsLocked(id, kDependentBit);
      allLocked = allLocked && Locked(list, id);
    }
    if (allDependent) {
      message = sptK_LabelMap::Text("sptK_DependentInstances");
      return false;
    }
    if (allLocked) {
      message = sptK_LabelMap::Text("sptK_AllLocked");
      return false;
    }
  } else {
    if (Locked(list, ftr_OWNER_ID)) {
      message = psl_Errors::PartIsLocked();
      return false;
    }
    auto const* part = dynamic_cast<ptoK_Part const*>(primary);
    if (!part) NEX_THROW(nex_TextException(sptK_LabelMap::Text("sptK_NoObject")));
    // An instance of this part in the current model with an initial state.
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
    if (m) {
      ftr_FeatureList const& root = m->ConstGetRootAssembly().ConstGetFeatureList();
      for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(root, false)) {
        auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(root, id, false);
        if (instance && instance->GetPartName().Compare(part->GetName()) == 0 && root.IsLocked(id, kInitialStateBit)) {
          message = psl_Errors::PartHasInitialStateField();
          return false;
        }
      }
    }
  }
  if (HasCorruptedGeometry()) {
    if (!assembly) {
      message = psl_Errors::PartIsInvalid();
      return false;
    }
    if (partInstances.Length() == 1) {
      message = psl_Errors::InstanceIsInvalid();
      return false;
    }
  }
  return true;
}

bool sptK_PartitionProc::CheckPreRequisites() {
  prerequisiteMessage_ = atr_String();
  if (CheckPreRequisites(prerequisiteMessage_)) return true;
  cmdC_GetWIP()->Error(prerequisiteMessage_, wip_ERROR);
  return false;
}

void sptK_PartitionProc::CancelHook() { EndMode(); }

void sptK_PartitionProc::EndMode() {
  if (gdy_GeomEditor* ip = GetIPEditor()) ip->ClearAllHighlights();
  if (gdy_Scene* scene = Scene()) {
    gdy_TransientEditor* transient = scene->GetGdyEditor()->GetTransientEditor();
    transient->ClearArrows();
    transient->ClearPoints();
    transient->ClearLines();
  }
  if (gdy_GeomEditor* display = GetDisplayEditor()) display->ClearAllHighlights();
  modC_Procedure::EndMode();
}

// ---------------------------------------------------------------- meshes

std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> sptK_PartitionProc::CoedgesOf(
    gdy_HitRecordList const& picks) const {
  std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> out;
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return out;
  for (gdy_HitRecord const& r : picks) {
    auto const* g = dynamic_cast<brp_HitRecord const*>(&r);
    gml_GeometricModel const* m = g ? brp_ConstGetGM(list->ConstEvaluatedRep(), g->InstanceId()) : nullptr;
    if (!m) continue;
    auto slot = std::find_if(out.begin(), out.end(), [&](auto const& e) { return e.first == g->InstanceId(); });
    if (slot == out.end()) slot = out.insert(out.end(), {g->InstanceId(), {}});
    std::vector<gml_CoedgeGI*>& coedges = slot->second;
    auto addFace = [&](gml_FaceGI const* f) {
      for (gml_CoedgeGI* c : f->Coedges()) coedges.push_back(c);
    };
    int kind = brp_GmlKindOf(brp_HitRecord::KindOf(g->EntityType()));
    gml_GeometricComponent* gc = kind ? m->GetComponent(kind, g->EntityNumber()) : nullptr;
    if (auto* cell = gml_Cast<gml_CellGI>(gc))
      for (gml_FaceGI* f : cell->Faces()) addFace(f);
    else if (auto* face = gml_Cast<gml_FaceGI>(gc))
      addFace(face);
    else if (auto* edge = gml_Cast<gml_EdgeGI>(gc))
      for (gml_CoedgeGI* c : edge->Coedges()) coedges.push_back(c);
  }
  return out;
}

bool sptK_PartitionProc::HandleMeshes(gdy_HitRecordList const& picks) {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  if (!primary) return true;
  bool meshed = false;
  for (auto const& [instance, coedges] : CoedgesOf(picks))
    meshed = meshed || MeshService().CoedgesBoundMeshedRegions(*primary, instance, coedges.data(), int(coedges.size()));
  meshPicks_ = gdy_HitRecordList();
  if (!meshed) return true;
  for (gdy_HitRecord const& r : picks) meshPicks_.Add(r.CopyRecord());
  if (sptK_DeleteMeshWarningOn) {
    ExecuteDeleteMeshWarningStep(DELETE_MESH_STEP);
    return false;
  }
  DeleteMeshes();
  return true;
}

void sptK_PartitionProc::MeshDialogEnded() {
  ReadDeleteMeshWarningAnswer();
  DeleteMeshes();
  RefreshViewport();
}

void sptK_PartitionProc::DeleteMeshes() {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  if (!primary || meshPicks_.IsEmpty()) return;
  auto coedges = CoedgesOf(meshPicks_);
  meshPicks_ = gdy_HitRecordList();
  // The object changes in a working copy of the database that then becomes
  // current, as a command's change does.
  bas_Mdb mdb = bas_Basis::Fetch();
  for (cow_String const& name : bas_Basis::Current().Models().Keys()) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(name);
    ftr_PrimaryObject* changing = nullptr;
    if (&m->ConstGetRootAssembly() == primary) changing = &mdb.GetModel(name)->GetRootAssembly();
    else if (m->ConstGetPart(primary->GetName()) == primary) changing = mdb.GetModel(name)->GetPart(primary->GetName());
    if (!changing) continue;
    bool deleted = false;
    for (auto const& [instance, list] : coedges)
      deleted = MeshService().DeleteMeshesAroundEdges(*changing, instance, list.data(), int(list.size())) || deleted;
    if (deleted) bas_Basis::Replace(mdb);
    return;
  }
}
