#pragma once
// What the partition leaves do with their inputs: copies of picked points
// and lines, parents from their owners, their re-evaluation against the
// feature list, and their stored forms and those of owned descriptors.
#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "dtmF_Plane.h"
#include "ftr_Feature.h"
#include "geu_Persist.h"
#include "mem_OwnedAs.h"
#include "sptF_Targets.h"

sptF_DotHandle sptF_CopyDot(gsl_Dot const* d);
sptF_LineHandle sptF_CopyLine(gsl_StLine const* l);
// Appends the owner as a parent (nothing for 0).
void sptF_AppendOwner(ftr_Feature& f, int owner);
// The dot (line) re-evaluated against the list: one that stands for an
// entity follows it; a fixed one stays. False for none, or a lost entity.
bool sptF_UpdateDot(sptF_DotHandle& d, ftr_FeatureList const& list);
bool sptF_UpdateLine(sptF_LineHandle& l, ftr_FeatureList const& list);
// A point given in the frame of placement m, in the frame of the part.
gsl_Point sptF_ToPart(gsl_Matrix const& m, gsl_Point const& p);
// The edge the descriptor finds, and whether it now runs against the
// direction it was described in (never for a closed edge).
gml_EdgeGI* sptF_FindEdge(geu_EdgeDescriptor const* d, gml_GeometricModel const* model, bool& reversed);
// The parent a datum plane gives: its owning feature, or the datum's own
// feature when it reports none or the part.
int sptF_DatumParent(dtmF_Plane const& plane);

void sptF_WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, sptF_DotHandle const& d);
sptF_DotHandle sptF_ReadDot(cls_ReadVisitor const& r, cls_FieldHandle const& h);
void sptF_WriteLine(cls_WriteVisitor const& w, cls_FieldHandle const& h, sptF_LineHandle const& l);
sptF_LineHandle sptF_ReadLine(cls_ReadVisitor const& r, cls_FieldHandle const& h);

template <class D>
void sptF_WriteDescriptor(cls_WriteVisitor const& w, cls_FieldHandle const& h, D const* d) {
  if (!d) w.WriteNullObject(h, unsigned(D::TypeId()));
  else geu_WriteDescriptor(cls_WriteVisitor(w, h), *d);
}

template <class D>
std::unique_ptr<D> sptF_ReadDescriptor(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return mem_OwnedAs<D>(r.ReadObject<geu_GeomDescriptor>(h, unsigned(D::TypeId())));
}

template <class D>
std::unique_ptr<D> sptF_Clone(std::unique_ptr<D> const& d) {
  return d ? mem_CopyOf(*d) : nullptr;
}
