#include "gml_MapRegion.h"

#include "att_Attach.h"
#include "gml_GeometricComponent.h"

namespace {
gml_MapRegionProp* Find(gml_GeometricComponent const* gc) {
  return gc ? static_cast<gml_MapRegionProp*>(gc->FindAttrib(gml_MapRegionAttribType)) : nullptr;
}
}  // namespace

bool gml_GcHasAMapRegionProp(gml_GeometricComponent const* gc) { return Find(gc) != nullptr; }

std::vector<gml_VertexGI const*> gml_GetMapRgnCorners(gml_GeometricComponent const* gc) {
  gml_MapRegionProp const* p = Find(gc);
  return p ? p->Corners() : std::vector<gml_VertexGI const*>();
}

void gml_SetMapRgnCorners(gml_GeometricComponent* gc, std::vector<gml_VertexGI const*> corners) {
  if (!gc) return;
  gml_RemoveMapRegionProp(gc);
  att_Attach(*gc, std::make_unique<gml_MapRegionProp>(std::move(corners)));
}

void gml_RemoveMapRegionProp(gml_GeometricComponent* gc) {
  if (gml_MapRegionProp* p = Find(gc)) gc->RemoveAttrib(p);
}
