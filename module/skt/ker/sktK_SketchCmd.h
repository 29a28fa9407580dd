#pragma once
// The journal command writer of one sketch. Each operation composes one
// scripting statement on the sketch's journal variable and hands it to
// cmdK_CommandDeliveryRole::ProcessCommand, which runs and journals it; the
// writer checks nothing and keeps no record. It binds its sketch by model
// and name (as the statement that made it recorded in
// sktK_LastCreatedSketch) and looks it up at each use, so it never holds a
// pointer into a database that an edit has replaced.
//
// Entities are written by the engine's identifiers: regular ones (1 to
// 9,999,998) through the repository variables ("geometry[5]"); reference
// ones (10,000,001 to 19,999,998) by their index in the reference
// repositories ("referenceGeometry[3]") when "VXM_USE_IDS" is set, else by
// an indicative point ("referenceGeometry.findAt((x, y), n)"). Under
// "VXM_USE_IDS" an identifier of neither class throws.
#include "cow_String.h"
#include "gsl_Geometry.h"
#include "omu_MethodCall.h"
#include "omu_PrimTuple.h"
#include "sktK_SketchStatements.h"

class ske_Sketch;
class gdy_HitRecord;

// A sketch by model and name; empty when none.
struct sktK_SketchKey {
  cow_String model;
  cow_String name;
  bool IsEmpty() const { return name.IsEmpty(); }
};

// The model and name of the sketch the last scripting Sketch call made
// (set by that call; the writer's constructors clear it before they send
// their statement).
sktK_SketchKey& sktK_LastCreatedSketch();

// The coordinate as the journal writes it: 0 below a tenth of the engine's
// first tolerance, a value within 1e-9 of a multiple of 1e-7 whose text
// shows a run of eight 0 or 9 digits as that multiple, else unchanged.
double sktK_CleanCoordinate(double value);
// The value within 1e-9 of a multiple of 1e-7 whose text shows a run of
// eight 0 or 9 digits as that multiple, else unchanged.
double sktK_SnapPrintedRun(double value);
// A vector component: 0 below a tenth of the engine's third tolerance, else
// as a coordinate.
double sktK_CleanComponent(double value);

class sktK_SketchCmd : public sktK_SketchStatements<sktK_SketchCmd> {
public:
  // Unbound: every variable "None", no sketch.
  sktK_SketchCmd() = default;
  // Creating a sketch on the current model ("sketch = <model>.Sketch(...)"),
  // with the transform as an expression, as twelve reals (left out for the
  // identity) or without one. A grid spacing not above 0 is left out.
  sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing, cow_String const& transform);
  sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing, gsl_Matrix const& transform);
  sktK_SketchCmd(cow_String const& name, double sheetSize, double gridSpacing);
  // Editing the sketch the variable names: a copy "__edit__" of it, then
  // "s" bound to that copy, on which every later statement works.
  sktK_SketchCmd(omu_TempVariable const& sketchVariable, ske_Sketch const* sketch);
  // Copying the stored sketch `source` as `name`.
  sktK_SketchCmd(cow_String const& source, cow_String const& name);
  sktK_SketchCmd(sktK_SketchCmd const&) = default;
  sktK_SketchCmd& operator=(sktK_SketchCmd const&) = default;
  ~sktK_SketchCmd() = default;

  // The bound sketch as the current database holds it; null when the
  // creating statement made none or the sketch is gone.
  ske_Sketch* GetSketch() const;
  cow_String GetSketchName() const { return sketchName; }
  cow_String const& GetSourceSketchName() const { return sourceSketchName; }
  sktK_SketchKey const& GetBinding() const { return bound_; }
  omu_TempVariable const& SketchVariable() const { return sketchVariable; }

  // Session-level statements.
  void CreateTempVars();
  void CreateTempReferenceVars();
  void SetPrimaryObject(bool superimpose);
  void UnsetPrimaryObject();
  // The options that differ from the bound sketch's, in one statement
  // (nothing sent when none differs). `name` plays no part.
  void SetSketchOptions(cow_String const& name, double sheetSize, bool sheetAuto, double gridSpacing, bool gridAuto,
                        bool gridDisplay, int gridFrequency, bool constructionDisplay, double textHeight,
                        int decimalPlaces, bool dimensionDisplay, int view);

  // Value writers.
  void PutPoint(omu_Arguments& args, char const* keyword, gsl_Point const& p) const;
  void PutVector(omu_Arguments& args, char const* keyword, double const v[2]) const;
  void AppendPoint(omu_PrimTuple& tuple, gsl_Point const& p) const;
  void AppendVector(omu_PrimTuple& tuple, double const v[2]) const;
  void PutGeometry(omu_Arguments& args, char const* keyword, int id) const;
  void PutVertex(omu_Arguments& args, char const* keyword, int id) const;
  void PutDimension(omu_Arguments& args, char const* keyword, int id) const;
  void AppendGeometry(omu_PrimTuple& tuple, int id) const;
  void AppendVertex(omu_PrimTuple& tuple, int id) const;
  void AppendDimension(omu_PrimTuple& tuple, int id) const;

  // Geometry creation (lines, circles, ellipses, rectangles, three-point
  // arcs, splines, spots and construction circles, the options' grid and
  // display, fillets, centre lines, undo and the view: the shared
  // statements).
  void ArcByStartEndTangent(gsl_Point const& p1, gsl_Point const& p2, double const tangent[2]) const;
  void ArcByCenterEnds(gsl_Point const& centre, gsl_Point const& p1, gsl_Point const& p2, bool clockwise) const;
  void ConstructionLine(gsl_Point const& p1, gsl_Point const& p2) const;
  void ConstructionLineHor(gsl_Point const& p, double angle) const;
  void ConstructionLineVer(gsl_Point const& p, double angle) const;
  void ConstructionLineAng(gsl_Point const& p, double angle) const;

  // Dimensions, trimming and editing.
  void HorizontalDimension(int vertex1, int vertex2, gsl_Point const& textPoint) const;
  void VerticalDimension(int vertex1, int vertex2, gsl_Point const& textPoint) const;
  void ObliqueDimension(int vertex1, int vertex2, gsl_Point const& textPoint) const;
  void RadialDimension(int geometry, gsl_Point const& textPoint) const;
  void AngularDimension(int line1, int line2, gsl_Point const& textPoint) const;
  void ChangeDimension(int dimension, double value, double value2, int n, int const* vertices) const;
  void AutoTrimCurve(int geometry, gsl_Point const& picked) const;
  void TrimExtendCurve(int geometry1, int geometry2, gsl_Point const& p1, gsl_Point const& p2) const;
  void BreakCurve(int geometry1, int geometry2, gsl_Point const& p1, gsl_Point const& p2) const;
  void Offset(int n, int const* geometries, bool left, double distance, bool filletCorners) const;
  void MergeVertices(double tolerance, int n, int const* vertices) const;
  // Each id is written as a geometry when the sketch has a geometry of that
  // id, else as a dimension (the engine gives both one identifier space).
  void Delete(int n, int const* ids) const;

  // Copies and transformations.
  void CopyMove(double const vector[2], int n, int const* geometries) const;
  void CopyRotate(gsl_Point const& centre, double angle, int n, int const* geometries) const;
  void CopyMirror(int mirrorLine, int n, int const* geometries) const;
  void CopyScale(double scale, gsl_Point const& centre, int n, int const* geometries) const;
  void MoveVertices(double const vector[2], int n, int const* vertices) const;
  void RotateVertices(gsl_Point const& centre, double angle, int n, int const* vertices) const;
  void MirrorVertices(int mirrorLine, int n, int const* vertices) const;
  void ScaleVertices(double scale, gsl_Point const& centre, int n, int const* vertices) const;

  // Patterns.
  void LinearPattern(int n, int const* geometries, int number1, double spacing1, double angle1, bool flip1,
                     int number2, double spacing2, double angle2, bool flip2) const;
  void RadialPattern(int n, int const* geometries, int number, double totalAngle, gsl_Point const& centre) const;

  // Projections of the current scene's model into the sketch (nothing sent
  // without a current scene or command object).
  void ProjectEdgesOntoSketch(int n, gdy_HitRecord const* const* hits, bool constrainToBackground,
                              int featureId) const;
  void ProjectReferencesOntoSketch(int n, gdy_HitRecord const* const* hits, int featureId) const;

  // Sketch-level commands.
  void CopySketch(cow_String const& name) const;
  void PasteSketch(cow_String const& name) const;
  void AssignCenterOfTwist(int point) const;

private:
  friend class sktK_SketchStatements<sktK_SketchCmd>;
  enum EntityKind { GeometryRef, VertexRef };
  omu_PrimExpr EntityReference(EntityKind kind, int id) const;
  omu_PrimExpr DimensionReference(int id) const;
  omu_PrimTuple GeometryTuple(int n, int const* ids) const;
  omu_PrimTuple VertexTuple(int n, int const* ids) const;
  void Send(char const* method, omu_Arguments const& args) const;
  void SendOptions(omu_Arguments const& args) const;
  void SendCreating(omu_Arguments const& args);
  void TakeLastCreated();
  void DimensionBetween(char const* method, int vertex1, int vertex2, gsl_Point const& textPoint) const;
  void CurvePair(char const* method, int geometry1, int geometry2, gsl_Point const& p1, gsl_Point const& p2) const;
  float ParameterOn(int geometry, gsl_Point const& p) const;
  omu_Arguments MoveArguments(double const vector[2]) const;
  omu_Arguments RotateArguments(gsl_Point const& centre, double angle) const;
  omu_Arguments MirrorArguments(int mirrorLine) const;
  omu_Arguments ScaleArguments(double scale, gsl_Point const& centre) const;
  void SendCopy(char const* method, omu_Arguments args, int n, int const* geometries) const;
  void SendVertexMove(char const* method, omu_Arguments args, int n, int const* vertices) const;

  omu_TempVariable sketchVariable;
  omu_TempVariable geometryVariable;
  omu_TempVariable verticesVariable;
  omu_TempVariable dimensionsVariable;
  omu_TempVariable referenceGeometryVariable;
  omu_TempVariable referenceVerticesVariable;
  cow_String sketchName;
  cow_String sourceSketchName;
  sktK_SketchKey bound_;
};

// The linear pattern's angle as written: turned by 180 degrees when
// flipped, then 360 taken off once when above 360.
double sktK_LinearPatternAngle(double angle, bool flip);
// The projection statements on the current scene's part for the sketch the
// expression names (nothing sent without a current scene or command
// object): the picked edges (references: edges, else vertices), and the
// feature the projection stops at (0: none).
void sktK_SendProjectEdges(cow_String const& sketch, int n, gdy_HitRecord const* const* hits,
                           bool constrainToBackground, int featureId);
void sktK_SendProjectReferences(cow_String const& sketch, int n, gdy_HitRecord const* const* hits, int featureId);
