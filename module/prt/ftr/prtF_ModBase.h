#pragma once
// prtF_ModBase: the base of the cuts and protrusions whose profile sketch
// lies on a plane of an existing part (component 607, class 5; abstract).
// It holds what places the sketch in the part: the target plane and the up
// direction (shared with copies until one changes them), the placement of
// the sketch, its orientation and, for an extrusion up to a face, the
// descriptor by which that face is found again. Its derived features run
// the placement regeneration first: the plane and the up line follow the
// part, the sketch is laid on the plane again and its background followed.
#include <memory>
#include <ostream>

#include "cow_COW.h"
#include "geu_GeomDescriptor.h"
#include "gml_ModelProperties.h"
#include "gml_BasePlacement.h"
#include "gsl_Plane.h"
#include "omu_PrimEnum.h"
#include "prtF_SketchOps.h"
#include "sktF_Transform.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gml_SketchOrientation, 1>::table[];
// The modelling space as stored by the cuts and protrusions.
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bdo_Space, 1>::table[];

class prtF_ModBase : public prtF_Feature, public prtF_SketchHolder, public gml_PlacementHolder {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  using PlaneHandle = cow_COW<gsl_Plane, cow_Virtual<gsl_Plane>>;
  using LineHandle = cow_COW<gsl_StLine, cow_Virtual<gsl_StLine>>;
  static unsigned TypeId() { return prtF_TypeId(5); }
  static constexpr int Version = 800;
  ~prtF_ModBase() override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool IsSketchPlacementConstrained() const override { return placement_->IsConstrained(); }

  // Lays the sketch on the plane with its up edge along the line; the
  // orientation takes the value the realignment leaves.
  bool RealignSketch(gml_BaseSketch& sketch, gsl_Plane const& plane, gsl_StLine const& upLine);
  // Follows the sketch's ties to the part again.
  virtual bool RecalculateBackground(ftr_FeatureList const* list, gml_BaseSketch& sketch);
  // Finds the up-to face again in the part's model as it is now; false
  // (the face null) when there is no model, no descriptor or no such face.
  bool FindUpToFace();
  gml_FaceGI* GetUpToFace() const { return upToFace_; }
  // The status lines of the feature.
  virtual void Print(std::ostream& out) const = 0;
  // The sketch's profile face carried into the part, or null (the caller
  // deletes it).
  std::unique_ptr<gml_ToolGeometry> GetProfileFaceInPart(gml_BaseSketch* sketch) const;

  PlaneHandle const& TargetPlane() const { return plane_; }
  LineHandle const& UpDirection() const { return up_; }
  gml_BasePlacement const& GetPlacement() const override { return *placement_; }
  bool ReplacePlacement(std::unique_ptr<gml_BasePlacement> placement) override;
  gml_SketchOrientation GetOrientation() const { return orientation_; }
  geu_FaceDescriptor const* GetUpToFaceDescriptor() const { return upToDescriptor_.get(); }

protected:
  prtF_ModBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, gml_FaceGI const* upToFace);
  prtF_ModBase(prtF_ModBase const& o);
  explicit prtF_ModBase(cls_ReadVisitor const& r);
  prtF_ModBase& operator=(prtF_ModBase const&) = delete;

  // Records the features that own the plane and the up line as parents.
  void AppendPlacementParents();
  // The placement regeneration: the plane, the up line, the realignment and
  // the background, each failure with its message. On success `sketch` is a
  // copy of the feature's sketch laid on the regenerated plane (the caller
  // owns it).
  bool RegeneratePlacement(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch);

  PlaneHandle plane_;
  std::unique_ptr<gml_BasePlacement> placement_;
  LineHandle up_;
  gml_SketchOrientation orientation_ = gml_RIGHT;
  std::unique_ptr<geu_FaceDescriptor> upToDescriptor_;
  gml_FaceGI* upToFace_ = nullptr;
  std::shared_ptr<gml_GeometricModel const> upToModel_;  // keeps the up-to face alive
  cls_Uid uid_;
};

void prtF_ModBaseMD(cls_ClassRegistrar& registrar);
