#include "qreK_MeasureProcs.h"

#include <cstdio>
#include <optional>
#include <string>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "bmg_FaceNormal.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "gml_Measures.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "qreK_LabelMap.h"
#include "qreK_QueryFragment.h"
#include "thr_ThreadSingleton.h"
#include "uti_FormatMap.h"

namespace {

uti_NumFormat GeometryFormat() {
  return thr_ThreadSingleton<uti_FormatMap>::Instance()->Map().ConstGet("geometryFormat", uti_NumFormat());
}
cow_String Format(double v) { return GeometryFormat().Format(v); }

gsl_Matrix Placement(ftr_FeatureList const& list, int owner) {
  return ftr_ToMatrix(list.ConstEvaluatedRep().GetTransform(owner));
}

// A picked point: what it is, its number (none for some kinds) and where
// it is in the assembly's frame.
struct PickedPoint {
  std::string name;
  std::optional<int> number;
  gsl_Point point;
};

// The points of the picked vertices, nodes and reference points, in pick
// order; a hit of another kind keeps the name before it, numbered 0.
std::vector<PickedPoint> PickedPoints(ftr_PrimaryObject const& object, gdy_CompositeHitSet const& hits) {
  std::vector<PickedPoint> out;
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  std::string name = "point";
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    int const owner = hit->InstanceId();
    gsl_Matrix const m = Placement(list, owner);
    for (int n : hit->Numbers()) {
      PickedPoint p{name, 0, gsl_Point()};
      switch (hit->Kind()) {
        case gdy_VERTEX_HIT: {
          gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), owner);
          gml_VertexGI const* v = model ? model->GetVertex(n) : nullptr;
          if (!v) continue;
          p.name = "vertex";
          p.number = n - 1;
          p.point = m.Apply(v->Point());
          break;
        }
        case gdy_NODE_HIT: {
          gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, owner);
          if (!mesh || n < 0 || n >= mesh->NumNodes()) continue;
          double const* xyz = mesh->ConstGetNodeData().Coords(n);
          p.name = "node";
          p.number = mesh->ConstGetNodeData().Label(n);
          p.point = m.Apply(gsl_Point(xyz[0], xyz[1], xyz[2]));
          break;
        }
        case gdy_REFPOINT_HIT: {
          auto const* table = list.ConstEvaluatedRep().Get<ftr_RefPointTable>(owner, "ref_PointTable");
          ftr_RefPointTable::Point const* at = table ? table->points.Find(n) : nullptr;
          if (!at) continue;
          double const* xyz = at->xyz;
          p.name = "reference point";
          p.number = n;
          p.point = m.Apply(gsl_Point(xyz[0], xyz[1], xyz[2]));
          break;
        }
        default: break;
      }
      name = p.name;
      out.push_back(p);
    }
  }
  return out;
}

bool HasFeatures(ftr_PrimaryObject const& object) { return object.ConstGetFeatureList().Ids().Length() > 0; }

bool HasGeometry(ftr_PrimaryObject const& object) {
  ftr_EvaluatedRep const& rep = object.ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids())
    if (gml_GeometricModel const* model = brp_ConstGetGM(rep, id))
      if (model->NumberOfFaces() > 0 || model->NumberOfEdges() > 0) return true;
  return false;
}

void PointSettings(psl_BasicPickStep& step, bool ignoredVertices) {
  step.SetPickGeomPoints(7, true);
  step.SetPickNodes(true);
  step.SetNativePickPermission(true);
  step.SetPickDatums(1);
  step.SetPickRefPoints(true);
  if (ignoredVertices) step.SetPickIgnoredVertices(true);
}

// A picked straight edge's direction or planar face's normal, in the
// assembly's frame.
struct Direction {
  bool line = false, plane = false;
  gsl_Vector v;
};
Direction DirectionOf(ftr_PrimaryObject const& object, gdy_CompositeHitSet const& hits) {
  Direction d;
  if (hits.NumCompositeHits() == 0) return d;
  gdy_CompositeHit const* hit = hits.GetCompositeHit(0);
  std::vector<int> const numbers = hit->Numbers();
  if (numbers.empty()) return d;
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  gsl_Matrix const m = Placement(list, hit->InstanceId());
  if (hit->Kind() == gdy_ELEMEDGE_HIT || hit->Kind() == gdy_ELEMFACE_HIT) {
    // An element edge (element * 32 + face * 4 + edge) as a line through
    // its end corners; an element face (element * 8 + face) by its normal.
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, hit->InstanceId());
    if (!mesh) return d;
    bme_ElementData const& data = mesh->ConstGetElementData();
    int const n = numbers[0];
    int const element = hit->Kind() == gdy_ELEMEDGE_HIT ? n / 32 : n / 8;
    if (element < 0 || element >= data.NumElements()) return d;
    if (hit->Kind() == gdy_ELEMEDGE_HIT) {
      int nodes[3];
      if (data.Topology(element).EdgeConnectivity(data.Connectivity(element), n / 4 % 8, n % 4, nodes) < 2) return d;
      double const* a = mesh->ConstGetNodeData().Coords(nodes[0]);
      double const* b = mesh->ConstGetNodeData().Coords(nodes[1]);
      d.v = m.Apply(gsl_Point(b[0], b[1], b[2])) - m.Apply(gsl_Point(a[0], a[1], a[2]));
      d.line = !d.v.IsZero();
    } else {
      float normal[3];
      if (!bmg_GetFaceNormal(*mesh, unsigned(element), unsigned(n % 8), normal)) return d;
      d.v = m.Apply(gsl_Vector(normal[0], normal[1], normal[2]));
      d.plane = !d.v.IsZero();
    }
    return d;
  }
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), hit->InstanceId());
  if (!model) return d;
  if (hit->Kind() == gdy_EDGE_HIT) {
    gml_EdgeGI const* e = model->GetEdge(numbers[0]);
    if (!e || e->CurveKind() != gml_LineCurve) return d;
    gml_Range const r = e->ParamRange();
    d.v = m.Apply(e->PointAt(r.high)) - m.Apply(e->PointAt(r.low));
    d.line = !d.v.IsZero();
  } else if (hit->Kind() == gdy_FACE_HIT) {
    gml_FaceGI const* f = model->GetFace(numbers[0]);
    if (!f || f->SurfaceKind() != gml_PlaneSurface) return d;
    d.v = m.Apply(f->NormalAtPoint(f->InteriorPoint()));
    d.plane = !d.v.IsZero();
  }
  return d;
}

void LineSettings(psl_BasicPickStep& step) {
  step.AllowKind(gdy_EDGE_HIT);
  step.AllowKind(gdy_FACE_HIT);
  step.AllowKind(gdy_ELEMFACE_HIT);
  step.AllowKind(gdy_ELEMEDGE_HIT);
  step.SetNativePickPermission(true);
  step.SetPickDatums(6);
  step.SetPickOne(true);
}
}  // namespace

void qreK_KeptHighlight::Keep(gdy_CompositeHitSet const& hits) {
  Clear();
  hits_ = hits;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || !scene->GetGdyEditor()) return;
  scene->GetGdyEditor()->Highlight(hits_, true);
  on_ = true;
}

void qreK_KeptHighlight::Clear() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (on_ && scene && scene->GetGdyEditor()) scene->GetGdyEditor()->Highlight(hits_, false);
  on_ = false;
  hits_ = gdy_CompositeHitSet();
}

// ------------------------------------------------------------ coordinates

void qreK_CoordsProc::OnFirstStep() {
  if (!StartUpCheck()) return EndMode();
  if (ftr_Accessor<ftr_Feature>::GetNumberActive(PrimaryObject()->ConstGetFeatureList()) == 0)
    return ShowError("qreK_NoFeaturesError");
  Pick();
}

void qreK_CoordsProc::Pick() {
  pick_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  pick_->SetPickOne(false);
  PointSettings(*pick_, true);
  pick_->setPrompt(atr_String("Select points or nodes"));
  ExecuteStep(pick_);
}

void qreK_CoordsProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return EndMode();
  std::vector<PickedPoint> const points = PickedPoints(*PrimaryObject(), *pick_->ConstPickHitSet());
  bool const one = points.size() == 1;
  for (PickedPoint const& p : points) {
    atr_String line(one ? "Coordinates of %POINTTYPE :%P1_X,%P1_Y,%P1_Z"
                        : "Coordinates of %POINTTYPE :\t %P1_X,\t %P1_Y,\t %P1_Z");
    std::string type = p.name;
    if (p.number) type += " " + std::to_string(*p.number);
    line.ReplaceNonTranslated("%POINTTYPE", atr_String(type.c_str()))
        .ReplaceNonTranslated("%P1_X", Format(p.point.x()))
        .ReplaceNonTranslated("%P1_Y", Format(p.point.y()))
        .ReplaceNonTranslated("%P1_Z", Format(p.point.z()));
    cmdC_GetWIP()->Verbose(line);
  }
  // The finished pick stays highlighted until the next one is done.
  previous_.Keep(*pick_->ConstPickHitSet());
  ClearStepStk();
  Pick();
  if (gdy_Scene* scene = Scene()) scene->Refresh();
}

// --------------------------------------------------------------- distance

void qreK_DistanceProc::OnFirstStep() {
  if (!StartUpCheck()) return EndMode();
  if (!HasFeatures(*PrimaryObject())) return ShowError("qreK_NoFeaturesError");
  PickFirst(true);
}

void qreK_DistanceProc::PickFirst(bool ignoredVertices) {
  first_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  first_->SetPickOne(true);
  PointSettings(*first_, ignoredVertices);
  first_->setPrompt(atr_String("Select the first point for the distance calculation"));
  ExecuteStep(first_);
}

void qreK_DistanceProc::OnStepDone(modC_Step* step) {
  if (step == first_) {
    shown_[1].Clear();
    shown_[0].Keep(*first_->ConstPickHitSet());
    second_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 2, true);
    second_->SetPickOne(true);
    PointSettings(*second_, true);
    second_->setPrompt(atr_String("Select the second point for the distance calculation"));
    ExecuteStep(second_);
    return;
  }
  if (step != second_) return EndMode();
  std::vector<PickedPoint> a = PickedPoints(*PrimaryObject(), *first_->ConstPickHitSet());
  std::vector<PickedPoint> b = PickedPoints(*PrimaryObject(), *second_->ConstPickHitSet());
  if (!a.empty() && !b.empty())
    qreK_QueryDistance(&a[0].point, &b[0].point, {}, {}, PrimaryObject()->ConstGetFeatureList(), true);
  shown_[1].Keep(*second_->ConstPickHitSet());
  ClearStepStk();
  PickFirst(false);
}

// ------------------------------------------------------------------ angle

qreK_AngleProc::~qreK_AngleProc() {
  gdy_Scene* scene = Scene();
  gdy_Editor* editor = scene ? scene->GetGdyEditor() : nullptr;
  if (editor && !editor->GetTransientEditor()->Arrows().empty()) editor->GetTransientEditor()->ClearArrows();
}

void qreK_AngleProc::OnFirstStep() {
  if (!StartUpCheck()) return EndMode();
  if (!HasFeatures(*PrimaryObject())) {
    showStepErrorDialog(atr_String("The assembly does not contain any features.\n\nYou must create at least one feature "
                                   "in the\nassembly before you can access this function."),
                        true, 1);
    return EndMode();
  }
  PickFirst();
}

void qreK_AngleProc::PickFirst() {
  first_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  LineSettings(*first_);
  first_->setPrompt(atr_String("Select the first line/plane for the angle calculation"));
  ExecuteStep(first_);
}

void qreK_AngleProc::OnStepDone(modC_Step* step) {
  auto arrow = [&](psl_BasicPickStep const& pick) {
    Direction const d = DirectionOf(*PrimaryObject(), *pick.ConstPickHitSet());
    if (!(d.line || d.plane) || !Editor()) return;
    double const origin[3] = {0, 0, 0}, v[3] = {d.v.x(), d.v.y(), d.v.z()};
    Editor()->GetTransientEditor()->AddArrow(origin, v);
    if (gdy_Scene* scene = Scene()) scene->ExposeVP();
  };
  if (step == first_) {
    shown_[1].Clear();
    shown_[0].Keep(*first_->ConstPickHitSet());
    if (Editor()) Editor()->GetTransientEditor()->ClearArrows();
    arrow(*first_);
    second_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 2, true);
    LineSettings(*second_);
    second_->setPrompt(atr_String("Select the second line/plane for the angle calculation"));
    ExecuteStep(second_);
    return;
  }
  if (step != second_) return EndMode();
  arrow(*second_);
  Direction const a = DirectionOf(*PrimaryObject(), *first_->ConstPickHitSet());
  Direction const b = DirectionOf(*PrimaryObject(), *second_->ConstPickHitSet());
  if ((a.line || a.plane) && (b.line || b.plane))
    qreK_QueryAngle(a.line ? &a.v : nullptr, b.line ? &b.v : nullptr, a.plane ? &a.v : nullptr,
                    b.plane ? &b.v : nullptr, true);
  shown_[1].Keep(*second_->ConstPickHitSet());
  ClearStepStk();
  PickFirst();
}

// ----------------------------------------------------------- surface area

double qreK_SurfaceAreaProc::Accuracy(int choice) {
  switch (choice) {
    case 2: return 0.0001;
    case 3: return 1e-6;
    default: return 0.01;
  }
}

void qreK_SurfaceAreaProc::OnFirstStep() {
  if (!StartUpCheck()) return EndMode();
  ftr_PrimaryObject const* object = PrimaryObject();
  if (!HasFeatures(*object)) {
    cmdC_GetWIP()->Error(qreK_LabelMap::LabelString("qreK_NoFeaturesError"), wip_ERROR);
    return EndMode();
  }
  if (!HasGeometry(*object)) {
    cmdC_GetWIP()->Error(qreK_LabelMap::LabelString("qreK_NoGeometryError"), wip_ERROR);
    return EndMode();
  }
  pick_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  pick_->AllowKind(gdy_FACE_HIT);
  pick_->SetPickOne(false);
  pick_->setPrompt(atr_String("Select the faces"));
  cow_List<cow_String> items;
  for (char const* key : {"qreK_AREA_MINIMUM_REL_ACCURACY", "qreK_AREA_MEDIUM_REL_ACCURACY",
                          "qreK_AREA_MAXIMUM_REL_ACCURACY"})
    items.Append(qreK_LabelMap::LabelString(key).Std().c_str());
  pick_->OptionsStep().AddComboBox("accuracyStep", atr_String("Area Options"), items, 0);
  ExecuteStep(pick_);
}

void qreK_SurfaceAreaProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return EndMode();
  double const accuracy = Accuracy(pick_->HasOptions() ? pick_->OptionsStep().ComboItem("accuracyStep") + 1 : 0);
  ftr_FeatureList const& list = PrimaryObject()->ConstGetFeatureList();
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  double total = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (hit->Kind() != gdy_FACE_HIT) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), hit->InstanceId());
    if (!model) continue;
    // Each face's centroid in the assembly's frame, as getCentroid takes it.
    gsl_Matrix const m = Placement(list, hit->InstanceId());
    for (int n : hit->Numbers()) {
      gml_FaceGI const* face = model->GetFace(n);
      if (!face) continue;
      double area = 0.0;
      gsl_Point centroid;
      if (!gml_MassProperties(*face, accuracy, area, centroid)) continue;
      gsl_Point const p = m.Apply(centroid);
      total += area;
      sx += p.x() * area;
      sy += p.y() * area;
      sz += p.z() * area;
    }
  }
  uti_NumFormat precise = GeometryFormat();
  precise.SetDigits(12);
  cmdC_GetWIP()->Verbose(atr_Translate("\nArea of selected faces: %1$s", precise.Format(total).Std().c_str()));
  if (total > 0)
    cmdC_GetWIP()->Verbose(atr_Translate("Centroid of selected faces: %1$s,%2$s,%3$s", Format(sx / total).Std().c_str(),
                                         Format(sy / total).Std().c_str(), Format(sz / total).Std().c_str()));
  else
    cmdC_GetWIP()->Verbose(atr_Translate("Centroid of selected faces: "));
  pick_->Highlight(false);
  if (gdy_Scene* scene = Scene()) scene->Refresh();
  ClearStepStk();
  EndMode();
}
