#pragma once
// The options objects of constrained sketches:
//   sketch.sketchOptions ("ConstrainedSketchOptions"): 28 members, the
//     sketch's own (sheet, grid, text, view style, grid origin and angle)
//     with the session's sketching options; setValues checks, then stores
//     the sketch's values in a working copy that is committed
//   sketch.imageOptions ("ConstrainedSketchImageOptions"): the sketch's
//     background image, six members, no range checks
//   session.sketcherOptions ("ConstrainedSketcherOptions"): the session's
//     sixteen sketching options alone
// Session values live in the engine's session options and the undo
// stack's limit, shared by every sketch; grid snap and preselection go
// through the sketcher session.
#include "cow_String.h"
#include "omu_InterfaceObj.h"

// The readers of the session's members, which both objects have.
class skcK_SessionOptionMembers : public omu_InterfaceObj {
public:
  omu_Owned GetGridSnap();
  omu_Owned GetPreselection();
  omu_Owned GetAutoConstrainOptions();
  omu_Owned GetAutoDimensionOptions();
  omu_Owned GetLinearTolerance();
  omu_Owned GetAngularTolerance();
  omu_Owned GetAddImpliedConstraints();
  omu_Owned GetDisplayDimensions();
  omu_Owned GetDisplayDimensionsName();
  omu_Owned GetDisplayConstraints();
  omu_Owned GetConstructionGeometry();
  omu_Owned GetDragMethod();
  omu_Owned GetEditMethod();
  omu_Owned GetMaxCoplanarEntities();
  omu_Owned GetMaxUndoLimit();
  omu_Owned GetNumMinorGridIntervals();
};

class skcK_SketcherOptionsIntObj : public skcK_SessionOptionMembers {
public:
  explicit skcK_SketcherOptionsIntObj(omu_Shortcut const& shortcut);
  omu_Owned setValues(omu_Arguments& args);
  omu_Owned Copy() const override { return std::make_unique<skcK_SketcherOptionsIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];
};

class skcK_SketchOptionsIntObj : public skcK_SessionOptionMembers {
public:
  skcK_SketchOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  omu_Owned setValues(omu_Arguments& args);
  omu_Owned Copy() const override { return std::make_unique<skcK_SketchOptionsIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];

  omu_Owned GetSheetSize();
  omu_Owned GetSheetAuto();
  omu_Owned GetGridSpacing();
  omu_Owned GetGridAuto();
  omu_Owned GetGrid();
  omu_Owned GetMinorGrid();
  omu_Owned GetGridFrequency();
  omu_Owned GetDimensionTextHeight();
  omu_Owned GetDecimalPlaces();
  omu_Owned GetViewStyle();
  omu_Owned GetGridOrigin();
  omu_Owned GetGridAngle();

private:
  cow_String modelName_;
  unsigned sketchId_;
};

class skcK_ImageOptionsIntObj : public omu_InterfaceObj {
public:
  skcK_ImageOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  omu_Owned setValues(omu_Arguments& args);
  omu_Owned Copy() const override { return std::make_unique<skcK_ImageOptionsIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];

  omu_Owned GetImageName();
  omu_Owned GetShowImage();
  omu_Owned GetOrigin();
  omu_Owned GetXScale();
  omu_Owned GetYScale();
  omu_Owned GetTranslucency();

private:
  cow_String modelName_;
  unsigned sketchId_;
};
