#pragma once
// The journal command writer of one constrained sketch: each operation
// composes one scripting statement on the sketch's variable and hands it to
// cmdK_CommandDeliveryRole::ProcessCommand, which journals and runs it. The
// writer checks nothing and keeps no record. It knows its sketch by name
// and looks it up in the current model at each use: every edit replaces
// the database the sketch lives in.
//
// Geometries and vertices are written by position ("geometry.findAt((x,
// y),)") when the journal's geometry option is 0, else by index
// ("geometry[i]"); dimensions and constraints always by index.
#include "cow_List.h"
#include "cow_String.h"
#include "gsl_Geometry.h"
#include "omi_BlkBitVect.h"
#include "omu_MethodCall.h"
#include "omu_PrimTuple.h"

class skc_Geom;
class skc_Sketch;

class skcK_SketchCmd {
public:
  // Unbound: every variable "None", no sketch.
  skcK_SketchCmd() = default;
  // A new sketch on the current model, bound to "sketch"; a grid spacing
  // not above 0 is left out. The transform goes as expression text
  // (always), as twelve numbers column by column (not for the identity),
  // or not at all.
  skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing);
  skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing, char const* transform);
  skcK_SketchCmd(char const* name, double sheetSize, double gridSpacing, gsl_Matrix const& transform);
  // Editing the sketch the caller's variable names: a copy "__edit__" of
  // it, then "s" bound to that copy, on which every later statement works.
  skcK_SketchCmd(omu_TempVariable const& sketchVariable, skc_Sketch const* sketch);
  // A copy of the stored sketch `sourceName` as `newName`, bound to "sketch".
  skcK_SketchCmd(char const* sourceName, char const* newName);
  skcK_SketchCmd(skcK_SketchCmd const&) = default;
  skcK_SketchCmd& operator=(skcK_SketchCmd const&) = default;

  // The sketch of that name in the current model (null: none).
  skc_Sketch const* GetSketch() const;
  cow_String GetSketchName() const { return sketchName_; }
  // The stored sketch a copy was made from; empty for the other forms.
  cow_String const& GetSourceSketchName() const { return sourceSketchName_; }
  omu_TempVariable const& SketchVariable() const { return sketchVar_; }

  // Session statements.
  void CreateTempVars();
  void CreateTempReferenceVars();
  void SetPrimaryObject(bool superimpose) const;
  void UnsetPrimaryObject() const;
  // The options that differ from the sketch's, in one statement (nothing
  // when none does). View 100 leaves the view style, 101 asks for AXISYM.
  void SetSketchOptions(double sheetSize, double gridSpacing, bool sheetAuto, bool gridAuto, int decimalPlaces,
                        int view) const;
  void CopySketch(cow_String const& name) const;

  // Values: 0 below a tenth of the resolution, a printed run of 0s or 9s
  // snapped to its multiple of 1e-7, else unchanged.
  static double CleanCoordinate(double value);
  // The same, 0 below a tenth of the angular resolution.
  static double CleanComponent(double value);
  void PutPointArg(omu_Arguments& args, char const* keyword, gsl_Point const& p) const;
  void PutVectorArg(omu_Arguments& args, char const* keyword, double x, double y) const;
  void AppendPoint(omu_PrimTuple& tuple, gsl_Point const& p) const;
  void AppendVector(omu_PrimTuple& tuple, double x, double y) const;
  void PutGeometryArg(omu_Arguments& args, char const* keyword, int geometry) const;
  void PutVertexArg(omu_Arguments& args, char const* keyword, int vertex) const;
  void PutDimensionArg(omu_Arguments& args, char const* keyword, int dimension) const;
  void AppendGeometry(omu_PrimTuple& tuple, int geometry) const;
  void AppendVertex(omu_PrimTuple& tuple, int vertex) const;
  void AppendDimension(omu_PrimTuple& tuple, int dimension) const;
  void AppendConstraint(omu_PrimTuple& tuple, int constraint) const;
  // Moves the point along the geometry (its representative point, then
  // parameters 0.05, 0.10 ...) until no other geometry contains it; false
  // when none of those points is the geometry's alone.
  bool FindUniquePointOn(skc_Geom const* geometry, gsl_Point& point) const;

  // Builder statements.
  void Line(gsl_Point const& p1, gsl_Point const& p2) const;
  void HorizontalConstraint(int geometry) const;
  // Geometries, then vertices, dimensions and constraints.
  void Delete(cow_List<int> const& geometries, cow_List<int> const& vertices, cow_List<int> const& dimensions,
              cow_List<int> const& constraints) const;

private:
  void SendCreating(omu_Arguments const& args) const;
  void Send(char const* method, omu_Arguments const& args) const;
  omu_PrimExpr Indexed(omu_TempVariable const& variable, int id) const;
  omu_PrimExpr AtPoint(omu_TempVariable const& variable, gsl_Point const& p) const;
  // Where a geometry of an object list is written (representative point,
  // then 0.11, 0.22 ...); false when no point is its alone.
  bool ListPointOn(skc_Geom const* geometry, gsl_Point& point) const;
  omu_PrimExpr GeometryReference(int geometry, bool inList) const;
  omu_PrimExpr VertexReference(int vertex) const;

  omu_TempVariable sketchVar_;
  omu_TempVariable geometryVar_;
  omu_TempVariable verticesVar_;
  omu_TempVariable dimensionsVar_;
  omu_TempVariable constraintsVar_;
  omu_TempVariable referenceGeometryVar_;
  omu_TempVariable referenceVerticesVar_;
  cow_String sketchName_;
  cow_String sourceSketchName_;
};
