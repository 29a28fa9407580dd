#pragma once
// The feature that made a component: a feature that builds geometry may
// hang its id on what it makes, so that work limited to the part as it was
// before a feature (a projection up to a feature) can leave newer entities
// out. It travels with copies.
#include "att_Attach.h"
#include "att_Attrib.h"
#include "gml_GeometricComponent.h"

class gml_GeometricModel;

constexpr int gml_CreatorAttribType = (778 << 16) | 41;

class gml_CreatorAttrib : public att_Attrib {
public:
  explicit gml_CreatorAttrib(unsigned feature) : feature_(feature) {}
  int AttribType() const override { return gml_CreatorAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new gml_CreatorAttrib(feature_); }
  unsigned Feature() const { return feature_; }

private:
  unsigned feature_;
};

// Records (replaces) the feature that made the component.
inline void gml_SetCreatingFeature(gml_GeometricComponent& gc, unsigned feature) {
  if (att_Attrib* old = gc.FindAttrib(gml_CreatorAttribType)) gc.RemoveAttrib(old);
  att_Attach(gc, std::make_unique<gml_CreatorAttrib>(feature), att_ChainPlace::Head);
}
// Each cell, face, edge and vertex of `model` records the feature that made
// it: one whose persistent id `previous` (the model before the feature; null
// for none) gave out keeps that entity's maker; a new id (a new entity, or
// a piece of a split one) is `feature`'s.
void gml_RecordCreators(gml_GeometricModel& model, gml_GeometricModel const* previous, unsigned feature);
// The feature that made the component, 0 when none is recorded.
inline unsigned gml_CreatingFeature(gml_GeometricComponent const* gc) {
  auto const* a = gc ? static_cast<gml_CreatorAttrib const*>(gc->FindAttrib(gml_CreatorAttribType)) : nullptr;
  return a ? a->Feature() : 0;
}
