#include "sptF_EdgePartitions.h"

#include "cls_ClassMetadata.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "sptF_InputSteps.h"
#include "omi_Singleton.h"
#include "sptF_LabelMap.h"
#include "sptF_SplitSteps.h"

namespace {
// Feature types of the edge leaves.
enum { TypeByParameter = 78, TypeByPoint = 79, TypeByDatumPlane = 80 };

cls_FieldHandle const hDot("_dot", 0);
cls_FieldHandle const hParam("_norm_curve_param", 0);
cls_FieldHandle const hPlane("_the_plane", 0);

constexpr char const* parameterName = "parameter";

using Coedges = std::vector<gml_CoedgeGI*>;
}  // namespace

// ---------------------------------------------------------------- point

sptF_EdgeByPoint::sptF_EdgeByPoint(ftr_FeatureList* list, gml_BaseIGC<gml_CoedgeGI> const& edge, gsl_Dot const* point)
    : sptF_Edge(list, edge), dot_(sptF_CopyDot(point)) {
  if (point) sptF_AppendOwner(*this, point->OwnerFeatID());
  SetFeatureType(TypeByPoint);
}

sptF_EdgeByPoint::sptF_EdgeByPoint(cls_ReadVisitor const& r)
    : sptF_Edge(cls_ReadVisitor(r, sptF_Edge::TypeId())), dot_(sptF_ReadDot(r, hDot)), uid_(r.GetUid()) {}

cow_String sptF_EdgeByPoint::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_EDGE_POINT); }

void sptF_EdgeByPoint::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Edge::DBWrite(cls_WriteVisitor(w, sptF_Edge::TypeId()));
  sptF_WriteDot(w, hDot, dot_);
}

bool sptF_EdgeByPoint::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  Coedges found;
  if (!GetTargetEdges(found) || !found[0] || !sptF_UpdateDot(dot_, list)) return false;
  gml_CoedgeGI* coedge = found[0];
  gsl_Point q = sptF_ToPart(GetTargetTransform(0), dot_.ConstGet()->Point());
  if (gml_PointOnCoedge(coedge, q) != 0) return false;
  // On a virtual edge the member edge under the point is split.
  if (gml_IsVirtual(coedge->Edge())) {
    gml_CoedgeGI* under = nullptr;
    for (gml_GeometricComponent* m : gml_VirtualMembers(coedge->Edge())) {
      gml_CoedgeGI* mc = coedge->Model()->EdgeToCoedge(gml_Cast<gml_EdgeGI>(m));
      if (mc && gml_PointOnCoedge(mc, q) == 0) {
        under = mc;
        break;
      }
    }
    if (!under) return false;
    coedge = under;
  }
  gml_GeometricModel const* model = nullptr;
  ok_ = SplitEdgeAtPoint(coedge, q, model);
  return ok_;
}

// ---------------------------------------------------------------- parameter

sptF_EdgeByParameter::sptF_EdgeByParameter(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges,
                                           double parameter)
    : sptF_Edge(list, edges), normCurveParam_(parameter) {
  AddParam(ftr_Param(parameterName, parameter,
                     omi_Singleton<sptF_LabelMap>::Instance()->Text(sptF_PROMPT_EDGE_PARAMETER)));
  SetFeatureType(TypeByParameter);
}

sptF_EdgeByParameter::sptF_EdgeByParameter(cls_ReadVisitor const& r)
    : sptF_Edge(cls_ReadVisitor(r, sptF_Edge::TypeId())), normCurveParam_(r.ReadDouble(hParam)), uid_(r.GetUid()) {}

cow_String sptF_EdgeByParameter::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_EDGE_PARAMETER);
}

void sptF_EdgeByParameter::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Edge::DBWrite(cls_WriteVisitor(w, sptF_Edge::TypeId()));
  w.WriteDouble(hParam, normCurveParam_);
}

bool sptF_EdgeByParameter::Regenerate(ftr_FeatureList&) {
  ok_ = false;
  Coedges found;
  std::vector<bool> reversed;
  if (!GetTargetEdges(found, reversed, true)) return false;
  ftr_Param const* p = GetParamByName(parameterName);
  normCurveParam_ = p ? p->value : normCurveParam_;
  // Only the open interval: the ends are vertices already.
  if (!(normCurveParam_ > 0.0 && normCurveParam_ < 1.0)) return false;
  ok_ = SplitEdgesAtParameter(found, normCurveParam_, reversed);
  return ok_;
}

// ---------------------------------------------------------------- datum plane

sptF_EdgeByDatumPlane::sptF_EdgeByDatumPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges,
                                             dtmF_Plane const& datumPlane)
    : sptF_Edge(list, edges), plane_(datumPlane) {
  sptF_AppendOwner(*this, sptF_DatumParent(plane_));
  SetFeatureType(TypeByDatumPlane);
}

sptF_EdgeByDatumPlane::sptF_EdgeByDatumPlane(cls_ReadVisitor const& r)
    : sptF_Edge(cls_ReadVisitor(r, sptF_Edge::TypeId())), plane_(cls_ReadVisitor(r, hPlane)), uid_(r.GetUid()) {}

cow_String sptF_EdgeByDatumPlane::GetSpecDescription() const {
  return sptF_LabelMap::Label(sptF_LABEL_EDGE_DATUM_PLANE);
}

void sptF_EdgeByDatumPlane::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Edge::DBWrite(cls_WriteVisitor(w, sptF_Edge::TypeId()));
  plane_.DBWrite(cls_WriteVisitor(w, hPlane));
}

bool sptF_EdgeByDatumPlane::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  Coedges found;
  if (!GetTargetEdges(found) || !plane_.Regenerate(list)) return false;
  gsl_Vector d = plane_.Plane().Direction();
  double length = d.Length();
  gsl_Vector n = length == 0.0 ? gsl_Vector() : gsl_Vector(d.x() / length, d.y() / length, d.z() / length);
  ok_ = SplitEdgesByPlane(found, plane_.Plane().PointOn(), n);
  return ok_;
}

// ---------------------------------------------------------------- metadata

void sptF_EdgeByDatumPlaneMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_EdgeByDatumPlane>>("sptF_EdgeByDatumPlane", 800, sptF_Edge::TypeId()));
  reg.AddAttribute(hPlane, cls_AttrObject, dtmF_Plane::TypeId(), cls_CollSingle);
}

void sptF_EdgeByParameterMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_EdgeByParameter>>("sptF_EdgeByParameter", 800, sptF_Edge::TypeId()));
  reg.AddAttribute(hParam, cls_AttrDouble, 1, cls_CollSingle);
}

void sptF_EdgeByPointMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_EdgeByPoint>>("sptF_EdgeByPoint", 800, sptF_Edge::TypeId()));
  reg.AddAttribute(hDot, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}
