#pragma once
// ptoK_SketchConverter: rebuilds the sketches of an older part (ske_Sketch)
// as constrained sketches (skc_Sketch). Vertices, geometry and dimensions
// are made again with the constraints their shapes imply, ties to the
// part's model and datums are carried over when the converter has a part,
// two fixed axis lines are added and the display options kept. Features
// whose sketch placement is of the older kind get a new one, with the
// placement's shift moved into the sketch. A short-lived value: one per
// feature.
#include <unordered_map>

#include "cow_String.h"
#include "ftr_PrimaryObject.h"
#include "ftr_Feature.h"
#include "skc_Sketch.h"
#include "ske_Sketch.h"

class ptoK_Part;

class ptoK_SketchConverter {
public:
  // The two texts of an analytic rigid surface whose sketch would change
  // its orientation; the caller fills "%PART_NAME%" and "%MODEL_NAME%".
  static char const* const kNotConverted;
  static char const* const kOrientationChanged;

  ptoK_SketchConverter() = default;

  // Fills the new, empty sketch from the old one.
  void ConvertSketch(ske_Sketch const& oldSketch, skc_Sketch& newSketch);
  // Converts every old sketch of the feature and replaces an old placement;
  // the texts for the user are appended to `messages`. True when the
  // feature had an old sketch (converted or not) or an old placement.
  bool ConvertFeature(ftr_PrimaryObject* part, cow_String const& modelName, gmu_Feature& feature,
                      atr_String& messages, bool partIsAnalyticRigid);
  // False when converting the part's old sketches would change the
  // orientation of one of its analytic rigid surfaces.
  bool CheckAnalyticRigidSurfOrientation(ftr_PrimaryObject const* part);
  // Whether a sketch-based feature of the part, other than a loft, holds an
  // old sketch.
  static bool HasOldSketches(ptoK_Part* part);

  // The loft cut or protrusion, whose sketches are left as they are.
  static unsigned LoftTypeId();

  int VertexOffset() const { return vertexOffset_; }
  int GeometryOffset() const { return geometryOffset_; }

private:
  bool CheckAnalyticRigidSurfOrientation(ske_Sketch* oldSketch, skc_Sketch* newSketch);
  // The id an old item takes in the new sketch.
  unsigned NewId(unsigned oldId, int offset) const;
  void ConvertVertex(ske_Sketch const& o, skm_Vertex const& v, unsigned k, skc_Sketch& n);
  void ConvertGeom(ske_Sketch const& o, skm_Geom const& g, unsigned k, skc_Sketch& n);
  void ConvertDimensions(ske_Sketch const& o, skc_Sketch& n);
  void ReferenceGeometry(ske_Sketch const& o, skm_Geom const& g, skc_Sketch& n, skc_Geom& made);
  // The new vertex of an old one (0 when it was not converted).
  unsigned Mapped(unsigned oldVertex) const;

  int vertexOffset_ = 0;
  int geometryOffset_ = 0;
  ftr_PrimaryObject* part_ = nullptr;
  cow_String modelName_;
  std::unordered_map<unsigned, unsigned> vertices_, geoms_;
};
