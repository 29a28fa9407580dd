#pragma once
// The swept cuts and protrusions on a plane of a part: the profile of one
// sketch (sketch 0) swept along the path of another (sketch 1) that lies on
// the plane, united with the part or cut from it. The path sketch is placed
// on the plane through prtF_ModBase; the profile is stood across the start
// of the path at every regeneration from its own up direction and
// orientation (turned against the path for a cut).
//
// prtF_ModSweep1 (component 607, class 30) sweeps in part coordinates,
// checks a swept solid or cut for cells and, on request, for crossing
// faces, and offers the keep-internal-boundaries option; it carries a
// profile placement that a stored part supplies. prtF_ModSweep (class 18)
// is the earlier form: it always checks for crossing faces, refuses to
// regenerate on virtual topology and keeps the profile's placement as an
// embedded object.
//
// Feature types: 12 solid, 16 cut, 22 shell. A constructor given any other
// type leaves the feature not OK, without sketches, parents or name.
#include <memory>
#include <ostream>

#include "prtF_ModBase.h"

class ftr_PrimaryObject;

// What the two forms share: the profile's up direction and orientation,
// the path tool, the status, the space, the path preparation and the
// status lines.
class prtF_ModSweepBase : public prtF_ModBase {
public:
  ~prtF_ModSweepBase() override;
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  void Print(std::ostream& out) const override;
  // The first status line's text of a feature type.
  static char const* StatusText(int featureType);

  LineHandle const& ProfileUpDirection() const { return profileUp_; }
  gml_SketchOrientation GetProfileOrientation() const { return profileOrientation_; }
  bdo_Space GetModellingSpace() const { return space_; }
  // The path wire, held from the path preparation until the geometry step
  // has swept along it.
  gml_ToolGeometry const* PathTool() const { return pathTool_.get(); }

protected:
  prtF_ModSweepBase(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch& pathSketch,
                    gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                    gml_BaseSketch& profileSketch, gsl_StLine const& profileUpLine,
                    gml_SketchOrientation profileOrientation);
  // Copies start without a path tool.
  prtF_ModSweepBase(prtF_ModSweepBase const& o);
  explicit prtF_ModSweepBase(cls_ReadVisitor const& r);
  static bool Supported(int type) { return type == 12 || type == 16 || type == 22; }
  // The class's level: the prtF_ModBase level, then the fields.
  void WriteFields(cls_WriteVisitor const& w, unsigned typeId, cls_Uid const& uid) const;

  // A failure of the path preparation or a geometry step: the message of
  // the code (0 to 13 of the earlier form's table), translated when the
  // form translates, set as the kernel's error text (only while none is
  // set when `onlyWhenNone`).
  bool FailCode(int code, bool onlyWhenNone = false);
  virtual bool TranslatesMessages() const = 0;
  // Writes field 2 (the profile placement) on the class's visitor.
  virtual void WritePlacement(cls_WriteVisitor const& w, cls_FieldHandle const& h) const = 0;
  // After the path preparation: false stops the regeneration.
  virtual bool MayBuild() const { return true; }
  virtual bool SolidStep(gml_BaseSketch& profile) = 0;
  virtual bool CutStep(gml_BaseSketch& profile) = 0;
  virtual bool ShellStep(gml_BaseSketch& profile) = 0;

  // The profile's wires 1..n joined (in part coordinates or the sketch's
  // own); null with code 9 or 10.
  std::unique_ptr<gml_ToolGeometry> GatherWires(gml_BaseSketch const& profile, bool inPart);

  LineHandle profileUp_;
  gml_SketchOrientation profileOrientation_ = gml_RIGHT;
  std::unique_ptr<gml_ToolGeometry> pathTool_;
  bool ok_ = false;
  bdo_Space space_ = bdo_THREE_D;
  cls_Uid sweepUid_;  // of the class's own level

private:
  // Places both sketches and makes the path tool; `profile` is a copy of
  // the profile sketch stood across the path (the caller owns it).
  bool PreparePath(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& profile);
  virtual void AfterPreparation(gml_BaseSketch const&) {}
};

class prtF_ModSweep1 : public prtF_ModSweepBase {
public:
  static unsigned TypeId() { return prtF_TypeId(30); }
  static constexpr int Version = 800;
  prtF_ModSweep1(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch& pathSketch,
                 gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                 gml_BaseSketch& profileSketch, gsl_StLine const& profileUpLine,
                 gml_SketchOrientation profileOrientation, bool keepInternalBoundaries);
  prtF_ModSweep1(prtF_ModSweep1 const& o) = default;
  explicit prtF_ModSweep1(cls_ReadVisitor const& r);
  ~prtF_ModSweep1() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModSweep1>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // The profile placement a stored part supplied (null otherwise); copies
  // share it, and the last one to go releases it.
  std::shared_ptr<gml_BasePlacement const> const& ProfilePlacement() const { return profilePlacement_; }

protected:
  bool TranslatesMessages() const override { return true; }
  void WritePlacement(cls_WriteVisitor const& w, cls_FieldHandle const& h) const override;
  bool SolidStep(gml_BaseSketch& profile) override;
  bool CutStep(gml_BaseSketch& profile) override;
  bool ShellStep(gml_BaseSketch& profile) override;
  // The profile (part coordinates) swept along the path tool, which is
  // released; null when the construction fails.
  virtual std::unique_ptr<gml_ToolGeometry> SweepAlongPath(gml_ToolGeometry const& profile);
  std::shared_ptr<gml_BasePlacement const> profilePlacement_;

private:
  bool KeepInternal();
  // Whether the face-face check runs: the list's "checkSelfIntersection"
  // option, or for a solid also debug flag 607 at level 1.
  bool CheckRequested(bool solid) const;
  // The solid and cut steps' tool: the profile face swept, with cells
  // and, when asked, without crossing faces; null with the message set.
  std::unique_ptr<gml_ToolGeometry> SolidTool(gml_BaseSketch& profile, bool solid);
};

class prtF_ModSweep : public prtF_ModSweepBase {
public:
  static unsigned TypeId() { return prtF_TypeId(18); }
  static constexpr int Version = 800;
  prtF_ModSweep(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch& pathSketch,
                gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                gml_BaseSketch& profileSketch, gsl_StLine const& profileUpLine,
                gml_SketchOrientation profileOrientation);
  prtF_ModSweep(prtF_ModSweep const& o) = default;
  explicit prtF_ModSweep(cls_ReadVisitor const& r);
  ~prtF_ModSweep() override = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModSweep>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // The sweep's messages by code (0 to 13), untranslated; "" for any other.
  static atr_String MessageText(int code);
  sktF_Placement const& GetProfilePlacement() const { return profilePlacement_; }
  // The x axis of the last path preparation: (1, 0, 0) of the profile
  // sketch carried into the part.
  gsl_Vector const& GetXAxis() const { return xAxis_; }

protected:
  bool TranslatesMessages() const override { return false; }
  void WritePlacement(cls_WriteVisitor const& w, cls_FieldHandle const& h) const override;
  bool MayBuild() const override;
  bool SolidStep(gml_BaseSketch& profile) override;
  bool CutStep(gml_BaseSketch& profile) override;
  bool ShellStep(gml_BaseSketch& profile) override;

private:
  void AfterPreparation(gml_BaseSketch const& profile) override;
  // The profile (sketch coordinates) swept from the path's start with the
  // x axis, checked for crossing faces and applied; false with its code.
  bool SweepAndApply(gml_ToolGeometry& profile, bool cut);

  sktF_Placement profilePlacement_;
  gsl_Vector xAxis_;
};

void prtF_ModSweepMD(cls_ClassRegistrar& registrar);
void prtF_ModSweep1MD(cls_ClassRegistrar& registrar);
