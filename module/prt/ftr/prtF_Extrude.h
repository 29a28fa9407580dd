#pragma once
// The extrude features: a part's first solid, shell or wire, or one added to
// it, made by extruding the profile of a sketch. prtF_Extrude (component
// 607, class 7) extrudes along the sketch's normal; prtF_Extrude1 (class 31)
// along its extent direction, with an optional twist (a pitch) and draft.
//
// The constructor picks the feature type from the space and the depth:
//   solid: 0 extruded solid, 3 flat shell, 5 flat shell in an axisymmetric space;
//   wire:  17 extruded shell, 4 flat wire, 6 flat wire in an axisymmetric space.
// A failed regeneration leaves the part as it was, its reason as the
// kernel's error text, and the feature not OK.
#include <ostream>

#include "cax_MeshControls.h"
#include "gml_ModelProperties.h"
#include "prtF_Extent.h"
#include "prtF_SketchOps.h"

// What both extrude classes share: the extent members, the type, the
// status lines and the checks of the flat axisymmetric types.
class prtF_ExtrudeBase : public prtF_Feature, public prtF_SketchHolder {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  bool Regenerate(ftr_FeatureList& list) override;

  double GetDepth() const { return distance_.GetDistance(); }
  void SetDepth(double depth);
  prtF_XDirn const& GetDirection() const { return direction_; }
  // The status lines of the feature.
  void Print(std::ostream& out) const;
  // The status text of a feature type, empty for types that are not extrusions.
  static char const* StatusText(int featureType);

protected:
  prtF_ExtrudeBase(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                   gsl_Vector const& direction, double depth, bool wire);
  prtF_ExtrudeBase(prtF_ExtrudeBase const& o);
  prtF_ExtrudeBase(cls_ReadVisitor const& r, unsigned ownTypeId);
  void AddDepthParam();
  // Takes the parameter's current value into `value` (kept when absent).
  void ReadParam(char const* name, double& value) const;
  void WriteExtent(cls_WriteVisitor const& w) const;
  virtual bool SolidRegenerate(gml_BaseSketch& sketch) = 0;
  virtual bool WireRegenerate(gml_BaseSketch& sketch) = 0;
  // The flat types: unites the face (solid) or the single wire.
  bool UniteFlat(gml_BaseSketch const& sketch, bool wire);
  // The axisymmetric types' centre line: on the sketch's y axis with the
  // section on its right side.
  bool CheckCenterLine(gml_BaseSketch& sketch);
  // The profile face of a solid regeneration, after the section and
  // centre-line checks; null with the message set when it cannot be made.
  std::unique_ptr<gml_ToolGeometry> SolidProfile(gml_BaseSketch& sketch);
  // The wires of paths 1..n joined into one tool (part coordinates), null
  // with the message set when one is missing.
  std::unique_ptr<gml_ToolGeometry> PathWires(gml_BaseSketch const& sketch, int paths);
  // Sweeps the profile straight by `vector` (sketch coordinates) and unites it.
  bool ExtrudeAndUnite(gml_BaseSketch const& sketch, gml_ToolGeometry const& profile, gsl_Point const& from,
                       gsl_Vector const& vector, cax_SweepOptions const& options, bool strictBoolean);

  prtF_XDirn direction_;
  prtF_XDist distance_;
  bool ok_ = true;
  cls_Uid uid_;
  gsl_Point axisPoint_;
  gsl_Vector axisDirection_;
};

class prtF_Extrude : public prtF_ExtrudeBase {
public:
  static unsigned TypeId() { return prtF_TypeId(7); }
  static constexpr int Version = 800;
  // Solid: types 0, 3 or 5. The sketch is copied.
  prtF_Extrude(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
               gsl_Vector const& direction, double depth);
  // Wire: types 17, 4 or 6; `wire` only selects this form.
  prtF_Extrude(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
               gsl_Vector const& direction, double depth, bool wire);
  prtF_Extrude(prtF_Extrude const& o) = default;
  explicit prtF_Extrude(cls_ReadVisitor const& r);
  ~prtF_Extrude() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Extrude>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

protected:
  bool SolidRegenerate(gml_BaseSketch& sketch) override;
  bool WireRegenerate(gml_BaseSketch& sketch) override;
};

class prtF_Extrude1 : public prtF_ExtrudeBase {
public:
  static unsigned TypeId() { return prtF_TypeId(31); }
  static constexpr int Version = 800;
  prtF_Extrude1(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch,
                gsl_Vector const& direction, double depth, bool twist, double pitch, bool draft, double draftAngle);
  prtF_Extrude1(unsigned instId, bdo_Space space, ftr_FeatureList* list, gml_BaseSketch& sketch, bool wire,
                gsl_Vector const& direction, double depth, bool twist, double pitch, bool draft, double draftAngle);
  prtF_Extrude1(prtF_Extrude1 const& o) = default;
  explicit prtF_Extrude1(cls_ReadVisitor const& r);
  ~prtF_Extrude1() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Extrude1>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  bool GetTwist() const { return twist_; }
  double GetPitch() const { return pitch_; }
  bool GetDraft() const { return draft_; }
  double GetDraftAngle() const { return draftAngle_; }

protected:
  bool SolidRegenerate(gml_BaseSketch& sketch) override;
  bool WireRegenerate(gml_BaseSketch& sketch) override;

private:
  void AddParams();
  // The sweep options of the twist and the draft; false with the message set.
  bool Options(gml_BaseSketch& sketch, cax_SweepOptions& options);
  // The extent vector in sketch coordinates from a point of the profile.
  bool PathVector(gml_BaseSketch const& sketch, gsl_Point& from, gsl_Vector& vector);
  // Reads the "depth" parameter into the distance; false with the range
  // message set when it lies outside it.
  bool ReadDepthInRange();

  bool twist_ = false;
  double pitch_ = 0.0;
  bool draft_ = false;
  double draftAngle_ = 0.0;
};

void prtF_ExtrudeMD(cls_ClassRegistrar& registrar);
void prtF_Extrude1MD(cls_ClassRegistrar& registrar);
