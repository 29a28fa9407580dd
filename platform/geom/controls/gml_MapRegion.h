#pragma once
// The map-region property of a face: the corner vertices that the user
// chose for its mapped mesh. It hangs on the face's attribute chain.
#include <utility>
#include <vector>

#include "att_Attrib.h"

class gml_GeometricComponent;
class gml_VertexGI;

// Attribute type of map-region properties (the geometry library's number).
constexpr int gml_MapRegionAttribType = (40 << 16) | 21;

class gml_MapRegionProp : public att_Attrib {
public:
  explicit gml_MapRegionProp(std::vector<gml_VertexGI const*> corners) : corners_(std::move(corners)) {}
  int AttribType() const override { return gml_MapRegionAttribType; }
  std::vector<gml_VertexGI const*> const& Corners() const { return corners_; }

private:
  std::vector<gml_VertexGI const*> corners_;
};

bool gml_GcHasAMapRegionProp(gml_GeometricComponent const* gc);
// The property's corners in the order the user gave them (empty without).
std::vector<gml_VertexGI const*> gml_GetMapRgnCorners(gml_GeometricComponent const* gc);
// Puts the property on the component, replacing one it had.
void gml_SetMapRgnCorners(gml_GeometricComponent* gc, std::vector<gml_VertexGI const*> corners);
// Removes the property (nothing without).
void gml_RemoveMapRegionProp(gml_GeometricComponent* gc);
