#include "sptF_InputSteps.h"

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"
#include "sptF_DatumLine.h"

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

std::unique_ptr<gsl_StLine> sptF_MakeDatumLine(dtu_DatumAxis const& axis) {
  auto line = std::make_unique<gsl_StLine>(axis.Point(), axis.Direction());
  int owner = axis.Owner();
  line->SetWord(0, axis.FeatureId());
  line->SetWord(1, owner == 0 || owner == ftr_OWNER_ID ? axis.FeatureId() : owner);
  return line;
}

int sptF_LineParent(gsl_StLine const* line) {
  if (!line) return 0;
  if (int owner = line->OwnerFeatureId()) return owner;
  return line->Word(0) > 0 ? line->Word(1) : 0;
}

bool sptF_UpdateLine(sptF_LineHandle& l, ftr_FeatureList const& list) {
  if (l.IsNull()) return false;
  auto const* onEdge = dynamic_cast<gmu_StLine const*>(l.ConstGet());
  if (!onEdge && l.ConstGet()->DynTypeId() == gsl_StLine::TypeId() && l.ConstGet()->Word(0) > 0) {
    // A datum axis: as the list holds it now.
    ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(ftr_OWNER_ID, list.ConstEvaluatedRep());
    auto const* axis = datums ? dynamic_cast<dtu_DatumAxis const*>(datums->Find(l.ConstGet()->Word(0))) : nullptr;
    if (!axis) return false;
    l.Get()->Set(axis->Point(), axis->Direction());
    return true;
  }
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
