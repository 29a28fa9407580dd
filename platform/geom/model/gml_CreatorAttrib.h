#pragma once
// The feature that made a component: a feature that builds geometry may
// record its id on what it makes, so that work limited to the part as it was
// before a feature (a projection up to a feature) can leave newer entities
// out. It travels with copies.
#include "gml_GeometricComponent.h"

class gml_GeometricModel;

// The attribute type the maker was once hung on components as; no other
// attribute takes the number.
constexpr int gml_CreatorAttribType = (778 << 16) | 41;

// Records (replaces) the feature that made the component. The component
// keeps it itself: a model of every feature records it on each entity, and
// an attribute apiece would be made and freed with every such model.
inline void gml_SetCreatingFeature(gml_GeometricComponent& gc, unsigned feature) { gc.SetCreatingFeature(feature); }
// Each cell, face, edge and vertex of `model` records the feature that made
// it: one whose persistent id `previous` (the model before the feature; null
// for none) gave out keeps that entity's maker; a new id (a new entity, or
// a piece of a split one) is `feature`'s.
void gml_RecordCreators(gml_GeometricModel& model, gml_GeometricModel const* previous, unsigned feature);
// The feature that made the component, 0 when none is recorded.
inline unsigned gml_CreatingFeature(gml_GeometricComponent const* gc) { return gc ? gc->CreatingFeature() : 0; }
