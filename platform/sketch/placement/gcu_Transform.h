#pragma once
// gcu_Transform: where a section sketch lies in a part. It holds the plane
// the sketch is laid on, the line its up edge runs along (seen in the
// plane) and the orientation, and the matrix from sketch to part
// coordinates that the last regeneration made of them. The plane and the
// line may stand for faces and edges of the part and follow them; copies
// share them until one is changed.
#include "cow_COW.h"
#include "gml_BaseSketch.h"
#include "gml_SketchPersist.h"
#include "gsl_Plane.h"
#include "sktF_Transform.h"

class ftr_Feature;
class ftr_FeatureList;
class cls_ReadVisitor;
class cls_WriteVisitor;

constexpr unsigned gcu_TransformTypeId = (unsigned(skm_Component) << 16) + 20;

class gcu_Transform : public mem_AllocationOperators {
public:
  using PlaneHandle = cow_COW<gsl_Plane, cow_Virtual<gsl_Plane>>;
  using LineHandle = cow_COW<gsl_StLine, cow_Virtual<gsl_StLine>>;
  static constexpr unsigned TypeId() { return gcu_TransformTypeId; }

  gcu_Transform() = default;
  // The matrix is made at once (identity when the plane and line give none).
  gcu_Transform(gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation = gml_TOP);
  explicit gcu_Transform(cls_ReadVisitor const& r);
  gcu_Transform(gcu_Transform const&) = default;
  gcu_Transform& operator=(gcu_Transform const&) = default;
  void DBWrite(cls_WriteVisitor const& w) const;

  gsl_Plane const* ConstGetPlane() const { return plane_.ConstGet(); }
  gsl_StLine const* ConstGetUpDirn() const { return up_.ConstGet(); }
  gml_SketchOrientation GetOrientation() const { return orientation_; }
  // Sketch to part coordinates.
  gsl_Matrix GetTransformMatrix() const;
  skm_Matrix const& GetTransform() const { return matrix_; }
  cls_Uid const& Uid() const { return uid_; }

  // Follows the plane and the line into the part's model as it is now (the
  // evaluated model of the feature's instance in the list; none: they keep
  // their values), makes the matrix again and lays the sketch by it. False,
  // the sketch and the matrix unchanged, when the plane or the line is gone
  // or the line runs along the plane's normal.
  bool Regenerate(ftr_FeatureList const* list, gml_BaseSketch& sketch, ftr_Feature const* feature);

private:
  PlaneHandle plane_;
  LineHandle up_;
  gml_SketchOrientation orientation_ = gml_TOP;
  skm_Matrix matrix_;
  cls_Uid uid_;
};

// Writes the transform as a record of its class (gml_PlacementPersist.cpp).
void gcu_WriteTransform(cls_WriteVisitor const& w, gcu_Transform const& t);
