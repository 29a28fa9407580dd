#pragma once
// The extruded cuts and protrusions on a plane of a part: the profile of a
// sketch on the plane swept straight, blind to a depth, through the whole
// part or up to a face, and united with the part or cut from it.
// prtF_ModExt1 (component 607, class 28) has a twist (a pitch), a draft,
// a flip of the direction and the keep-internal-boundaries option of the
// union; prtF_ModExt (class 4) is the earlier form without them.
//
// Feature types: 10 solid, 13 cut, 20 shell (blind); 14 cut through all;
// 60 solid, 61 cut, 62 shell up to a face; 7 flat shell and 8 flat wire for
// a blind solid or shell asked with a depth below the tolerance. A
// constructor given a type it does not take leaves the feature not OK,
// with no sketch, parents, parameters or name.
#include <memory>

#include "prtF_Extent.h"
#include "prtF_ModBase.h"

// What the two classes share: the extent, the space, the constructor
// steps, the solid, shell and cut steps and the status lines.
class prtF_ModExtBase : public prtF_ModBase {
public:
  bool IsOk() const override { return ok_; }
  cow_String GetSpecDescription() const override;
  void Print(std::ostream& out) const override;
  // The current extrusion distance.
  double GetDistance() const { return distance_.GetDistance(); }
  prtF_XDirn const& GetDirection() const { return direction_; }
  bdo_Space GetModellingSpace() const { return space_; }
  // The status text of a feature type.
  static char const* StatusText(int featureType);

protected:
  // `reversed`: the direction is the plane's normal reversed (cuts).
  prtF_ModExtBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
                  gsl_StLine const& upLine, gml_SketchOrientation orientation, gml_FaceGI const* upToFace,
                  bool reversed, prtF_XDist const& distance);
  prtF_ModExtBase(prtF_ModExtBase const& o) = default;
  explicit prtF_ModExtBase(cls_ReadVisitor const& r);
  // Whether the constructor took the type; when it did, records the
  // parents (and the up-to face's owner) and attaches the sketch.
  bool Accept(bool accepted, gml_BaseSketch& sketch, bool toFace);
  void Name();
  void WriteExtent(cls_WriteVisitor const& w) const;

  // Placement, direction and distance, and the distance by type; false
  // with the message set. The earlier form's flat types stop early.
  bool ExtentStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch, bool earlier);
  // The geometry by type (the solid, shell or cut step).
  bool Build(gml_BaseSketch& sketch);

  // What the forms do apart.
  virtual bool Later() const = 0;
  virtual bool Flipped() const { return false; }
  virtual bool KeepInternal() { return false; }
  // Twist and draft of the later form; false with the message set.
  virtual bool SweepOptions(gml_BaseSketch&, cax_SweepOptions&) { return true; }

  prtF_XDirn direction_;
  prtF_XDist distance_;
  bool ok_ = true;
  bdo_Space space_ = bdo_THREE_D;
  cls_Uid extUid_;  // of the class's own level

private:
  bool SolidStep(gml_BaseSketch& sketch);
  bool ShellStep(gml_BaseSketch& sketch);
  bool CutStep(gml_BaseSketch& sketch);
  bool AxialCheck(gml_BaseSketch& sketch);
  // The profile swept along the extrusion path (from `start`, sketch
  // coordinates); null with the message set.
  std::unique_ptr<gml_ToolGeometry> Sweep(gml_BaseSketch& sketch, gml_ToolGeometry const& profile,
                                          gsl_Point const& start, bool solid);
  // A failed union or subtraction: the earlier form sets its message
  // where it always did.
  bool BooleanFailed(bool earlierSetsMessage);
};

class prtF_ModExt1 : public prtF_ModExtBase {
public:
  static unsigned TypeId() { return prtF_TypeId(28); }
  static constexpr int Version = 800;
  // Blind: types 10, 13, 20.
  prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, double depth, bool twist, double pitch,
               bool draft, double draftAngle, bool flip, bool keepInternalBoundaries);
  // Through all: type 14.
  prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, bool twist, double pitch, bool draft,
               double draftAngle, bool flip);
  // Up to a face: types 60, 61, 62.
  prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, gml_FaceGI const& face, bool twist,
               double pitch, bool draft, double draftAngle, bool flip, bool keepInternalBoundaries);
  prtF_ModExt1(prtF_ModExt1 const& o) = default;
  explicit prtF_ModExt1(cls_ReadVisitor const& r);
  ~prtF_ModExt1() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModExt1>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;

  bool GetTwist() const { return twist_; }
  double GetPitch() const { return pitch_; }
  bool GetDraft() const { return draft_; }
  double GetDraftAngle() const { return draftAngle_; }
  bool GetFlip() const { return flip_; }

protected:
  bool Later() const override { return true; }
  bool Flipped() const override { return flip_; }
  bool KeepInternal() override;
  bool SweepOptions(gml_BaseSketch& sketch, cax_SweepOptions& options) override;

private:
  prtF_ModExt1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, gml_FaceGI const* face, bool reversed,
               prtF_XDist const& distance, bool twist, double pitch, bool draft, double draftAngle, bool flip);
  void AddParams(bool depth, bool keep, bool keepValue);
  bool ParamStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch);

  bool twist_ = false;
  double pitch_ = 0.0;
  bool draft_ = false;
  double draftAngle_ = 0.0;
  bool flip_ = false;
};

class prtF_ModExt : public prtF_ModExtBase {
public:
  static unsigned TypeId() { return prtF_TypeId(4); }
  static constexpr int Version = 800;
  // Blind: types 10, 13, 20.
  prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
              gsl_StLine const& upLine, gml_SketchOrientation orientation, double depth);
  // Through all: type 14.
  prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
              gsl_StLine const& upLine, gml_SketchOrientation orientation);
  // Up to a face: types 60, 61, 62.
  prtF_ModExt(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
              gsl_StLine const& upLine, gml_SketchOrientation orientation, gml_FaceGI const& face);
  prtF_ModExt(prtF_ModExt const& o) = default;
  explicit prtF_ModExt(cls_ReadVisitor const& r);
  ~prtF_ModExt() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModExt>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;

protected:
  bool Later() const override { return false; }
};

void prtF_ModExtMD(cls_ClassRegistrar& registrar);
void prtF_ModExt1MD(cls_ClassRegistrar& registrar);
