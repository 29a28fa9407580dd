#pragma once
// The scripting object "SketchOptions" (a sketch's member "sketchOptions"):
// reads a sketch's sheet, grid and dimension display and the session's grid
// snap and preselection, each when read, and changes them with setValues.
// It holds the model's name and the sketch's identifier and looks the
// sketch up at each use ("Sketch does not exist.\n" once it is gone).
#include "cow_String.h"
#include "omu_Arguments.h"
#include "omu_InterfaceObj.h"

class ske_Sketch;

class sktK_SketchOptionsIntObj : public omu_InterfaceObj {
public:
  sktK_SketchOptionsIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  sktK_SketchOptionsIntObj(sktK_SketchOptionsIntObj const&) = default;
  ~sktK_SketchOptionsIntObj() override = default;
  static char const* TypeName() { return "SketchOptions"; }

  // Every keyword defaults to the present value; the ranges are checked in
  // the table's order before anything changes; then the grid transformation,
  // the sketch's settings, the session's options, a refresh.
  omu_Owned setValues(omu_Arguments& args);

  omu_Owned GetSheetSize();
  omu_Owned GetSheetAuto();
  omu_Owned GetGridSpacing();
  omu_Owned GetGridAuto();
  omu_Owned GetGrid();
  omu_Owned GetGridFrequency();
  omu_Owned GetDimensionTextHeight();
  omu_Owned GetDecimalPlaces();
  omu_Owned GetDisplayDimensions();
  omu_Owned GetConstructionGeometry();
  omu_Owned GetGridSnap();
  omu_Owned GetPreselection();
  omu_Owned GetViewStyle();
  omu_Owned GetGridOrigin();
  omu_Owned GetGridAngle();

  omu_Owned Copy() const override { return std::make_unique<sktK_SketchOptionsIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_SketchOptionsIntObj"; }

  static methodTable const methods[];
  static memberTable const members[];

  // The angle in degrees of a grid transformation: asin of its row 1,
  // column 0.
  static double GridAngle(ske_Sketch const& sketch);

private:
  ske_Sketch const& Sketch() const;

  cow_String modelName_;
  unsigned sketchId_ = 0;
  // The working values of setValues.
  double sheetSize_ = 200.0, gridSpacing_ = 5.0, textHeight_ = 5.0;
  int gridFrequency_ = 2, decimalPlaces_ = 2;
  bool sheetAuto_ = true, gridAuto_ = true, grid_ = true, constructions_ = true, dimensions_ = true,
       gridSnap_ = true, preselection_ = true;
};
