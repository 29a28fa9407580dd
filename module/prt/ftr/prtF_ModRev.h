#pragma once
// The revolved cuts and protrusions on a plane of a part: the profile of a
// sketch on the plane turned about the sketch's centre line and united with
// the part or cut from it. prtF_ModRev1 (component 607, class 29) turns by
// an angle that may include a pitch along the axis (a helix, past a full
// turn in pieces), with flags that reverse the revolution and the pitch,
// one that first turns the profile normal to the path, and the
// keep-internal-boundaries option of the union; it builds in part
// coordinates. prtF_ModRev (class 6) is the earlier form: an angle only,
// built in sketch coordinates and carried into the part.
//
// Feature types: 11 solid (united), 15 cut, 21 shell (united) and 58 shell
// cut. The constructors take the type as given; any other type fails at
// every regeneration. A success records the axis among the part's datums.
#include <memory>
#include <ostream>

#include "prtF_ModBase.h"
#include "prtF_Revolve.h"

// What the two forms share: the angle, the status, the time stamps, the
// parameter steps they have in common and the status lines.
class prtF_ModRevBase : public prtF_ModBase {
public:
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  void Print(std::ostream& out) const override;
  double GetAngle() const { return angle_; }
  void SetAngle(double angle) { angle_ = angle; }
  // The first status line's text of a feature type.
  static char const* StatusText(int featureType);

protected:
  prtF_ModRevBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
                  gsl_StLine const& upLine, gml_SketchOrientation orientation, double angle);
  prtF_ModRevBase(prtF_ModRevBase const& o) = default;
  explicit prtF_ModRevBase(cls_ReadVisitor const& r);
  // The end of construction: the parents, the "angle" parameter (the rest
  // are the caller's, between the two calls), the sketch and the name.
  void Begin();
  void Finish(gml_BaseSketch& sketch);
  // Reads "angle" back; false with "Angle is too small" below 0.0001.
  bool ReadAngle();
  // The placement regeneration and the section test (solids) or the paths
  // (shells) of the sketch laid on the plane; false with the message set.
  bool SketchStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch);
  // The tool applied to the part by type (united for 11 and 21), the axis
  // recorded on success; "Can't perform the boolean" on failure, where
  // `always` also over a kernel text.
  bool Apply(gml_ToolGeometry const& tool, bool check, bool keep, gsl_Point const& axisPoint,
             gsl_Vector const& axisDirection, bool always);
  static bool IsShell(int type) { return type == 21 || type == 58; }
  static bool IsCut(int type) { return type == 15 || type == 58; }

  double angle_;
  bool ok_ = true;
  cls_Uid revUid_;  // of the class's own level
};

class prtF_ModRev1 : public prtF_ModRevBase {
public:
  static unsigned TypeId() { return prtF_TypeId(29); }
  static constexpr int Version = 800;
  prtF_ModRev1(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
               gsl_StLine const& upLine, gml_SketchOrientation orientation, double angle, bool flipRevolve,
               bool hasPitch, double pitch, bool flipPitch, bool normalToPath, bool keepInternalBoundaries);
  prtF_ModRev1(prtF_ModRev1 const& o) = default;
  explicit prtF_ModRev1(cls_ReadVisitor const& r);
  ~prtF_ModRev1() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModRev1>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;

  prtF_HelicalFields const& Helix() const { return helix_; }
  // The pieces of the last path: the count handed to the rotational
  // pattern (0: none) and the signed angle of each piece.
  int LastPieceCount() const { return lastCount_; }
  double LastPieceAngle() const { return lastPiece_; }

protected:
  // The path about the centre line, in the part, with what the geometry
  // steps need of it.
  struct Path {
    std::unique_ptr<gml_ToolGeometry> wire;
    int count = 0;
    double piece = 0.0;
    gsl_Point axisPoint;
    gsl_Vector axisDirection;
    gsl_Point profilePoint;
  };
  // The profile (part coordinates) turned normal to the path when asked,
  // swept along it and repeated about the axis; null with the message set.
  virtual std::unique_ptr<gml_ToolGeometry> Sweep(gml_BaseSketch& sketch, std::unique_ptr<gml_ToolGeometry> profile,
                                                  Path& path, bool revolveMessageAlways);

private:
  bool ParamStep(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch);
  bool KeepInternal();
  // False, sometimes with a message, when the path cannot be made.
  bool MakePath(gml_BaseSketch& sketch, bool cut, Path& path);
  bool SolidStep(gml_BaseSketch& sketch);
  bool ShellStep(gml_BaseSketch& sketch);

  prtF_HelicalFields helix_;
  int lastCount_ = 0;
  double lastPiece_ = 0.0;
};

class prtF_ModRev : public prtF_ModRevBase {
public:
  static unsigned TypeId() { return prtF_TypeId(6); }
  static constexpr int Version = 800;
  prtF_ModRev(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch, gsl_Plane const& plane,
              gsl_StLine const& upLine, gml_SketchOrientation orientation, double angle);
  prtF_ModRev(prtF_ModRev const& o) = default;
  explicit prtF_ModRev(cls_ReadVisitor const& r);
  ~prtF_ModRev() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModRev>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;

  // Whether the arc of an added revolution begins at the profile (true)
  // or ends there; a cut the other way round. Set only by reading.
  bool GetRevolveFlip() const { return revolveFlip_; }

private:
  // The arc about the centre line in sketch coordinates, and the turn that
  // carries the profile to its start.
  struct Path {
    std::unique_ptr<gml_ToolGeometry> arc;
    gsl_Point arcCentre;
    gsl_Vector arcAxis;
    double angle = 0.0;
    gsl_Matrix toStart;
    gsl_Point axisPoint;
    gsl_Vector axisDirection;
  };
  bool MakePath(gml_BaseSketch& sketch, bool cut, Path& path);
  // The profile (sketch coordinates) swept along the arc and carried into
  // the part; null with the message set.
  std::unique_ptr<gml_ToolGeometry> Sweep(gml_BaseSketch& sketch, gml_ToolGeometry& profile, Path& path);
  bool SolidStep(gml_BaseSketch& sketch);
  bool ShellStep(gml_BaseSketch& sketch);

  bool revolveFlip_ = false;
};

void prtF_ModRevMD(cls_ClassRegistrar& registrar);
void prtF_ModRev1MD(cls_ClassRegistrar& registrar);
