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
  omu_Primitive* GetGridSnap();
  omu_Primitive* GetPreselection();
  omu_Primitive* GetAutoConstrainOptions();
  omu_Primitive* GetAutoDimensionOptions();
  omu_Primitive* GetLinearTolerance();
  omu_Primitive* GetAngularTolerance();
  omu_Primitive* GetAddImpliedConstraints();
  omu_Primitive* GetDisplayDimensions();
  omu_Primitive* GetDisplayDimensionsName();
  omu_Primitive* GetDisplayConstraints();
  omu_Primitive* GetConstructionGeometry();
  omu_Primitive* GetDragMethod();
  omu_Primitive* GetEditMethod();
  omu_Primitive* GetMaxCoplanarEntities();
  omu_Primitive* GetMaxUndoLimit();
  omu_Primitive* GetNumMinorGridIntervals();
};

class skcK_SketcherOptionsIntObj : public skcK_SessionOptionMembers {
public:
  explicit skcK_SketcherOptionsIntObj(omu_Shortcut const& shortcut);
  omu_Primitive* setValues(omu_Arguments& args);
  omu_Primitive* Copy() const override { return new skcK_SketcherOptionsIntObj(*this); }
  static methodTable const methods[];
  static memberTable const members[];
};

class skcK_SketchOptionsIntObj : public skcK_SessionOptionMembers {
public:
  skcK_SketchOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  omu_Primitive* setValues(omu_Arguments& args);
  omu_Primitive* Copy() const override { return new skcK_SketchOptionsIntObj(*this); }
  static methodTable const methods[];
  static memberTable const members[];

  omu_Primitive* GetSheetSize();
  omu_Primitive* GetSheetAuto();
  omu_Primitive* GetGridSpacing();
  omu_Primitive* GetGridAuto();
  omu_Primitive* GetGrid();
  omu_Primitive* GetMinorGrid();
  omu_Primitive* GetGridFrequency();
  omu_Primitive* GetDimensionTextHeight();
  omu_Primitive* GetDecimalPlaces();
  omu_Primitive* GetViewStyle();
  omu_Primitive* GetGridOrigin();
  omu_Primitive* GetGridAngle();

private:
  cow_String modelName_;
  unsigned sketchId_;
};

class skcK_ImageOptionsIntObj : public omu_InterfaceObj {
public:
  skcK_ImageOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  omu_Primitive* setValues(omu_Arguments& args);
  omu_Primitive* Copy() const override { return new skcK_ImageOptionsIntObj(*this); }
  static methodTable const methods[];
  static memberTable const members[];

  omu_Primitive* GetImageName();
  omu_Primitive* GetShowImage();
  omu_Primitive* GetOrigin();
  omu_Primitive* GetXScale();
  omu_Primitive* GetYScale();
  omu_Primitive* GetTranslucency();

private:
  cow_String modelName_;
  unsigned sketchId_;
};
