#include "sptF_InputSteps.h"

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"

sptF_DotHandle sptF_CopyDot(gsl_Dot const* d) { return sptF_DotHandle(d ? d->Copy() : nullptr); }

sptF_LineHandle sptF_CopyLine(gsl_StLine const* l) { return sptF_LineHandle(l ? l->Copy() : nullptr); }

void sptF_AppendOwner(ftr_Feature& f, int owner) {
  if (owner > 0) f.AppendParentID(owner, true);
}

bool sptF_UpdateDot(sptF_DotHandle& d, ftr_FeatureList const& list) {
  if (d.IsNull()) return false;
  if (d.ConstGet()->GetMethod() == gsl_Dot::FIXED) return true;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), d.ConstGet()->InstanceId());
  return d.Get()->Regenerate(model);
}

bool sptF_UpdateLine(sptF_LineHandle& l, ftr_FeatureList const& list) {
  if (l.IsNull()) return false;
  auto const* onEdge = dynamic_cast<gmu_StLine const*>(l.ConstGet());
  if (!onEdge) return true;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), onEdge->Edge().Owner());
  return l.Get()->Regenerate(model);
}

gsl_Point sptF_ToPart(gsl_Matrix const& m, gsl_Point const& p) {
  return m.IsIdentity() ? p : m.InverseRigidTransform().Apply(p);
}

void sptF_WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, sptF_DotHandle const& d) {
  if (d.IsNull()) w.WriteNullObject(h, gsl_DotTypeId);
  else gsl_WriteDot(cls_WriteVisitor(w, h, d.ShareCount()), *d.ConstGet());
}

sptF_DotHandle sptF_ReadDot(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return r.ReadShared<gsl_Dot, cow_Virtual<gsl_Dot>>(h, gsl_DotTypeId);
}

void sptF_WriteLine(cls_WriteVisitor const& w, cls_FieldHandle const& h, sptF_LineHandle const& l) {
  if (l.IsNull()) w.WriteNullObject(h, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, h, l.ShareCount()), *l.ConstGet());
}

sptF_LineHandle sptF_ReadLine(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return r.ReadShared<gsl_StLine, cow_Virtual<gsl_StLine>>(h, gsl_StLine::TypeId());
}

gml_EdgeGI* sptF_FindEdge(geu_EdgeDescriptor const* d, gml_GeometricModel const* model, bool& reversed) {
  reversed = false;
  gml_EdgeGI* e = d && model ? d->FindEdgeUnique(model) : nullptr;
  if (!e || e->IsClosed() || !e->StartVertex()) return e;
  gsl_Point start = e->StartVertex()->Point();
  reversed = start.Distance(d->EndPoint()) < start.Distance(d->StartPoint());
  return e;
}

int sptF_DatumParent(dtmF_Plane const& plane) {
  int owner = plane.OwningFeatureId();
  return owner == 0 || owner == ftr_OWNER_ID ? plane.FeatureId() : owner;
}
