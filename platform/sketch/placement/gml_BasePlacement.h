#pragma once
// Placements of sketches in a part: which sketch a feature lays on a plane
// of the part and the transformation that lays it there. skc_NewPlacement
// places a constrained sketch (skc_Sketch), sktF_Placement any other kind.
// A placement is constrained once it follows a plane of the part (its
// transformation was set by laying the sketch on that plane); copies keep
// their kind.
#include <memory>

#include "gml_BaseSketch.h"
#include "gml_SketchPersist.h"

constexpr unsigned gml_BasePlacementTypeId = (unsigned(skm_Component) << 16) + 10;
constexpr unsigned skc_NewPlacementTypeId = (unsigned(skm_Component) << 16) + 11;
constexpr unsigned sktF_PlacementTypeId = (unsigned(skm_Component) << 16) + 12;

class gml_BasePlacement : public mem_AllocationOperators {
public:
  static constexpr unsigned TypeId() { return gml_BasePlacementTypeId; }
  virtual ~gml_BasePlacement() = default;
  virtual std::unique_ptr<gml_BasePlacement> Copy() const = 0;
  virtual unsigned DynTypeId() const = 0;

  unsigned GetSketchId() const { return sketchId_; }
  skm_Matrix const& GetTransform() const { return transform_; }
  // The sketch laid on a plane of the part by this transformation.
  void Place(skm_Matrix const& transform) {
    transform_ = transform;
    constrained_ = true;
  }
  bool IsConstrained() const { return constrained_; }
  // Restores stored values.
  void SetStored(skm_Matrix const& transform, bool constrained) {
    transform_ = transform;
    constrained_ = constrained;
  }

  // The placement of the sketch's kind: an skc_NewPlacement for a
  // constrained sketch, otherwise an sktF_Placement.
  static std::unique_ptr<gml_BasePlacement> ForSketch(gml_BaseSketch const& sketch);

protected:
  gml_BasePlacement() = default;
  explicit gml_BasePlacement(gml_BaseSketch const& sketch) : sketchId_(sketch.GetID()), transform_(sketch.GetTransform()) {}
  // The placement of the sketch of that id, not yet laid on a plane.
  explicit gml_BasePlacement(unsigned sketchId) : sketchId_(sketchId) {}
  gml_BasePlacement(gml_BasePlacement const&) = default;
  gml_BasePlacement& operator=(gml_BasePlacement const&) = default;

private:
  unsigned sketchId_ = 0;
  skm_Matrix transform_;
  bool constrained_ = false;
  friend class gml_PlacementReader;
  void SetSketchId(unsigned id) { sketchId_ = id; }
};

class skc_NewPlacement : public gml_BasePlacement {
public:
  static constexpr unsigned TypeId() { return skc_NewPlacementTypeId; }
  skc_NewPlacement() = default;
  explicit skc_NewPlacement(gml_BaseSketch const& sketch) : gml_BasePlacement(sketch) {}
  explicit skc_NewPlacement(unsigned sketchId) : gml_BasePlacement(sketchId) {}
  std::unique_ptr<gml_BasePlacement> Copy() const override { return std::make_unique<skc_NewPlacement>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
};

class sktF_Placement : public gml_BasePlacement {
public:
  static constexpr unsigned TypeId() { return sktF_PlacementTypeId; }
  sktF_Placement() = default;
  explicit sktF_Placement(gml_BaseSketch const& sketch) : gml_BasePlacement(sketch) {}
  explicit sktF_Placement(unsigned sketchId) : gml_BasePlacement(sketchId) {}
  std::unique_ptr<gml_BasePlacement> Copy() const override { return std::make_unique<sktF_Placement>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  // The shift, in sketch coordinates, that older sketches were placed with
  // on top of the transformation; zero unless one was stored.
  gsl_Vector const& GetTranslation() const { return translation_; }
  void SetTranslation(gsl_Vector const& v) { translation_ = v; }

private:
  gsl_Vector translation_{0.0, 0.0, 0.0};
};

// A feature that lays a sketch on a plane of its part through a placement.
// The placement can be replaced (a sketch rebuilt in another kind takes a
// placement of its kind).
class gml_PlacementHolder {
public:
  virtual ~gml_PlacementHolder() = default;
  virtual gml_BasePlacement const& GetPlacement() const = 0;
  // Takes ownership; a null placement is refused (false).
  virtual bool ReplacePlacement(std::unique_ptr<gml_BasePlacement> placement) = 0;
};

// Stored form: a record of the placement's kind with the parent section
// "gml_BasePlacement" (sketch id, transformation, constrained). Read it with
// cls_ReadVisitor::ReadObject<gml_BasePlacement> under
// gml_BasePlacementTypeId; a damaged transformation throws cls_FileException.
class cls_WriteVisitor;
void gml_WritePlacement(cls_WriteVisitor const& w, gml_BasePlacement const& placement);
