#pragma once
// The partitions by a sketch: the target faces split where the sketch's
// profiles, swept along the sketch plane's normal, cross them
// (sptF_FaceSketch, type 45), and the target cells split by the sketch's
// profile face (sptF_CellSketch, type 81). Each holds its sketch, the
// placement that ties it to the part, the plane it lies on, its up edge and
// orientation; each regeneration lays the sketch on the plane again before
// cutting. Nothing is thrown: a failure answers false, not OK.
#include <memory>

#include "cow_COW.h"
#include "dtmF_Plane.h"
#include "gml_BasePlacement.h"
#include "gsl_Plane.h"
#include "omu_PrimEnum.h"
#include "prtF_SketchOps.h"
#include "sktF_Transform.h"
#include "sptF_Cell.h"
#include "sptF_Face.h"

using sptF_PlaneHandle = cow_COW<gsl_Plane, cow_Virtual<gsl_Plane>>;

// What the two sketch partitions share: the sketch (held, index 0), its
// placement, plane, up edge and orientation. A plane given by a datum
// plane follows that datum.
class sptF_SketchPlacing : public prtF_SketchHolder, public gml_PlacementHolder {
public:
  sptF_PlaneHandle const& SketchPlane() const { return plane_; }
  sptF_LineHandle const& UpDirection() const { return up_; }
  gml_SketchOrientation GetOrientation() const { return orientation_; }
  gml_BasePlacement const& GetPlacement() const override { return *placement_; }
  bool ReplacePlacement(std::unique_ptr<gml_BasePlacement> placement) override;

  // The placement of the sketch's kind, made from its identifier: an
  // skc_NewPlacement for a constrained sketch, else an sktF_Placement.
  static std::unique_ptr<gml_BasePlacement> PlacementFor(gml_BaseSketch const& sketch);

  // Takes the sketch plane from the datum plane (against its normal when
  // `otherSide`) at every regeneration; the datum's feature becomes a
  // parent.
  void FollowDatumPlane(dtmF_Plane const& datum, bool otherSide);
  // The datum plane the sketch plane follows (null when it follows none).
  dtmF_Plane const& SketchDatum() const { return datum_; }
  bool SketchDatumFlipped() const { return datumFlip_; }

protected:
  // Holds a copy of the sketch (the same sketch); a null up edge is taken
  // as the sketch's own axis that the orientation names.
  sptF_SketchPlacing(gmu_Feature& self, gml_BaseSketch const* sketch, gsl_StLine const* upEdge, int orientation);
  sptF_SketchPlacing(sptF_SketchPlacing const& o, gmu_Feature& self);
  // Reads the held sketch from the leaf's record `r` and takes the rest.
  sptF_SketchPlacing(cls_ReadVisitor const& r, gmu_Feature& self, sptF_PlaneHandle plane,
                     std::unique_ptr<gml_BasePlacement> placement, sptF_LineHandle up, int orientation);
  // Lays the held sketch on the plane along the up edge and follows its
  // ties to the part; false when either fails.
  bool Realign(gmu_Feature const& self, ftr_FeatureList& list, gsl_Plane const& plane);
  // The placement, the up edge and the orientation under their keys.
  void WriteCommon(cls_WriteVisitor const& w, cls_FieldHandle const& placement, cls_FieldHandle const& up,
                   cls_FieldHandle const& orientation) const;
  // The datum plane followed and its side under their keys (nothing when
  // none is followed), and read back where a record holds them.
  void WriteDatum(cls_WriteVisitor const& w, cls_FieldHandle const& datum, cls_FieldHandle const& flip) const;
  void ReadDatum(cls_ReadVisitor const& r, cls_FieldHandle const& datum, cls_FieldHandle const& flip);
  // The plane taken again from what it follows: its datum, or its face;
  // a fixed plane stays. False for none, or a lost datum or face.
  bool UpdateSketchPlane(ftr_FeatureList const& list);

  gmu_Feature* feature_;
  sptF_PlaneHandle plane_;
  dtmF_Plane datum_;
  bool datumFlip_ = false;
  std::unique_ptr<gml_BasePlacement> placement_;
  sptF_LineHandle up_;
  gml_SketchOrientation orientation_ = gml_RIGHT;
};

class sptF_FaceSketch : public sptF_Face, public sptF_SketchPlacing {
public:
  enum FaceSketchType {
    PLANAR_TARGET_FACE = 0,
    EXTRUDE_BY_DISTANCE = 1,
    EXTRUDE_THROUGH_ALL = 2,
    EXTRUDE_TO_REFERENCE_PT = 3
  };
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceSketchNumber); }
  // The sketch lies on the first face (planar): its plane is made from that
  // face and the sketch's origin. An empty list throws.
  sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                  gsl_StLine const* sketchUpEdge, int sketchOrientation, gml_BaseSketch const* sketch);
  // The sketch on a plane, swept the distance (feature parameter
  // "distance") when it is positive, else through the whole part.
  sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                  gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                  gml_BaseSketch const* sketch, double distance);
  // The sketch on a plane, swept as far as the point lies from it.
  sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                  gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                  gml_BaseSketch const* sketch, gsl_Dot const* point);
  sptF_FaceSketch(sptF_FaceSketch const& o);
  explicit sptF_FaceSketch(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_FaceSketch>(*this); }
  bool IsOk() const override { return ok_; }
  bool IsSketchPlacementConstrained() const override { return placement_->IsConstrained(); }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  FaceSketchType GetMethod() const { return method_; }
  double ExtrudeDistance() const { return extrudeDist_; }
  sptF_DotHandle const& ReferencePoint() const { return refPt_; }

  // Whether the face's normal (placed by the instance transform) points
  // against the sketch's normal.
  static bool FaceNormalOpposesSketch(gml_FaceGI const* face, gml_BaseSketch const& sketch,
                                      gsl_Matrix const& instanceTransform);

private:
  // The plane of a planar target face: along the sketch's side of it,
  // through the sketch's origin.
  std::unique_ptr<gsl_Plane> PlaneOfFace(gml_FaceGI const* face, gml_BaseSketch const& sketch,
                                         gsl_Matrix const& transform, int instance) const;
  // The sweep length of the method; false when it cannot be had.
  bool SweepLength(ftr_FeatureList& list, gsl_Point const& p0, gsl_Vector const& n, double& d);

  bool ok_ = true;
  FaceSketchType method_ = PLANAR_TARGET_FACE;
  double extrudeDist_ = 0.0;
  sptF_DotHandle refPt_;
  cls_Uid uid_;
};

class sptF_CellSketch : public sptF_Cell, public sptF_SketchPlacing {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_CellSketchNumber); }
  sptF_CellSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                  gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                  gml_BaseSketch const* sketch);
  sptF_CellSketch(sptF_CellSketch const& o);
  explicit sptF_CellSketch(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_CellSketch>(*this); }
  bool IsOk() const override { return ok_; }
  bool IsSketchPlacementConstrained() const override { return placement_->IsConstrained(); }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

private:
  bool ok_ = true;
  cls_Uid uid_;
};

// The tool of a face sketch: every profile of the sketch (closed or open),
// as the sketch lies in the part, moved by `shift` and swept straight along
// `sweep`, united into one body (pairwise in a balanced tree). Null when
// the sketch has no profile or a sweep or union fails.
std::unique_ptr<gml_ToolGeometry> sptF_SweptProfiles(gml_BaseSketch const& sketch, gsl_Vector const& shift,
                                                     gsl_Vector const& sweep);

void sptF_CellSketchMD(cls_ClassRegistrar& registrar);
void sptF_FaceSketchMD(cls_ClassRegistrar& registrar);

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_FaceSketch::FaceSketchType, 1>::table[];
