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
#include "sktK_SketchStatements.h"

class gdy_HitRecord;
class gdr_Image;
class skc_Geom;
class skc_Sketch;

class skcK_SketchCmd : public sktK_SketchStatements<skcK_SketchCmd> {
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
  omu_TempVariable const& GeometryVariable() const { return geometryVar_; }
  omu_TempVariable const& VerticesVariable() const { return verticesVar_; }
  omu_TempVariable const& DimensionsVariable() const { return dimensionsVar_; }
  omu_TempVariable const& ConstraintsVariable() const { return constraintsVar_; }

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

  // ---- builder statements: one statement each ----------------------------------
  // (Lines, circles, ellipses, rectangles, three-point arcs, splines, spots,
  // construction circles, the options' grid and display, fillets, the
  // centre line, constraint references, undo and the view are the shared
  // statements.)
  // Drawing.
  void ArcByCenterEnds(gsl_Point const& center, gsl_Point const& p1, gsl_Point const& p2,
                       bool counterclockwise) const;
  // The tangent geometry, or vector=(1, 0) for -1.
  void ArcByStartEndTangent(gsl_Point const& p1, gsl_Point const& p2, int geometry) const;
  void ConstructionLine(gsl_Point const& p1, gsl_Point const& p2) const;
  void ConstructionLineAng(gsl_Point const& p1, double angle) const;

  // Options and view.
  void SetImageScale(double x, double y) const;
  // The two numbers as given.
  void SetImageOrigin(double x, double y) const;
  void SetGridOrigin(gsl_Point const& origin) const;
  // The whole image in one statement: name, show flag, origin, scales and
  // translucency.
  void SetImage(gdr_Image const& image) const;
  // Degrees, in (-90, 90].
  void SetGridAngle(double angle) const;
  void Redo() const;

  // Dimensions.
  void HorizontalDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const;
  void VerticalDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const;
  void ObliqueDimension(int vertex1, int vertex2, gsl_Point const& textPoint, double value) const;
  void RadialDimension(int curve, gsl_Point const& textPoint, double radius) const;
  void RadialDimensionMajor(int curve, gsl_Point const& textPoint, double radius) const;
  void RadialDimensionMinor(int curve, gsl_Point const& textPoint, double radius) const;
  void AngularDimension(int line1, int line2, gsl_Point const& textPoint, double value) const;
  // Each entity a geometry or a vertex by its own flag.
  void DistanceDimension(int entity1, int entity2, bool entity1IsGeometry, bool entity2IsGeometry,
                         gsl_Point const& textPoint, double value) const;
  // On the dimension itself, always by index.
  void SetDimensionTextPoint(int dimension, gsl_Point const& textPoint) const;

  // Constraints and assignments.
  void HorizontalConstraint(int geometry) const;
  void VerticalConstraint(int geometry) const;
  void ParallelConstraint(int geometry1, int geometry2) const;
  void PerpendicularConstraint(int geometry1, int geometry2) const;
  void TangentConstraint(int geometry1, int geometry2) const;
  void CoincidentConstraint(int entity1, int entity2, bool entity1IsGeometry, bool entity2IsGeometry) const;
  void ConcentricConstraint(int entity1, int entity2, bool entity1IsGeometry, bool entity2IsGeometry) const;
  void FixedConstraint(int entity, bool isGeometry) const;
  void EqualLengthConstraint(int geometry1, int geometry2) const;
  void EqualRadiusConstraint(int geometry1, int geometry2) const;
  // Both entities of one kind; the axis a geometry.
  void SymmetryConstraint(int entity1, int entity2, int axis, bool areGeometries) const;
  // Both entities of one kind; the midpoint a vertex.
  void EqualDistanceConstraint(int entity1, int entity2, int midpoint, bool areGeometries) const;
  void AssignCenterOfTwist(int vertex) const;

  // Editing.
  void AutoTrimCurve(int curve, gsl_Point const& p) const;
  void TrimExtendCurve(int curve1, int curve2, gsl_Point const& p1, gsl_Point const& p2) const;
  void BreakCurve(int curve1, int curve2, gsl_Point const& p1, gsl_Point const& p2) const;
  // Geometries, then vertices, dimensions and constraints.
  void Delete(cow_List<int> const& geometries, cow_List<int> const& vertices, cow_List<int> const& dimensions,
              cow_List<int> const& constraints) const;
  // The copy flag issues copyMove, copyRotate, copyMirror, copyScale.
  void Move(double x, double y, cow_List<int> const& geometries, cow_List<int> const& vertices, bool copy) const;
  void Rotate(gsl_Point const& center, double angle, cow_List<int> const& geometries, cow_List<int> const& vertices,
              bool copy) const;
  void Mirror(int mirrorLine, cow_List<int> const& geometries, cow_List<int> const& vertices, bool copy) const;
  void Scale(double scale, gsl_Point const& center, cow_List<int> const& geometries, cow_List<int> const& vertices,
             bool copy) const;
  // The entity is a vertex when typeId is a vertex's, else a geometry.
  void DragEntity(cow_List<gsl_Point> const& path, int entity, unsigned typeId) const;
  void SetAsConstruction(cow_List<int> const& geometries) const;
  void UnsetConstruction(cow_List<int> const& geometries) const;
  void AutoConstrain(cow_List<int> const& geometries) const;
  void AutoDimension(cow_List<int> const& geometries) const;
  void AutoConstrainAndDimension(cow_List<int> const& geometries) const;
  // filletCorners written only when set.
  void Offset(omi_BlkBitVect const& geometries, bool left, double distance, bool filletCorners) const;
  void MergeVertices(double value, int count, int const* vertices) const;
  // The tolerance only when it is not -1.
  void RepairShortEdges(double tolerance, int count, int const* geometries) const;
  void RemoveGapsAndOverlaps(double tolerance, int count, int const* geometries) const;
  void LinearPattern(omi_BlkBitVect const& geometries, int number1, double spacing1, double angle1, bool flip1,
                     int number2, double spacing2, double angle2, bool flip2, omi_BlkBitVect const& vertices) const;
  void RadialPattern(omi_BlkBitVect const& geometries, int number, double totalAngle, gsl_Point const& center,
                     omi_BlkBitVect const& vertices) const;
  void PasteSketch(cow_String const& name) const;

  // Projections of the current scene's part into the sketch (nothing
  // without a current scene); featureId 0: no limit.
  void ProjectEdgesOntoSketch(int count, gdy_HitRecord const* const* hits, bool constrainToBackground,
                              int featureId) const;
  void ProjectReferencesOntoSketch(int count, gdy_HitRecord const* const* hits, int featureId) const;

private:
  friend class sktK_SketchStatements<skcK_SketchCmd>;
  // What the shared statements write with.
  void PutPoint(omu_Arguments& args, char const* keyword, gsl_Point const& p) const { PutPointArg(args, keyword, p); }
  void PutGeometry(omu_Arguments& args, char const* keyword, int id) const { PutGeometryArg(args, keyword, id); }
  void PutVertex(omu_Arguments& args, char const* keyword, int id) const { PutVertexArg(args, keyword, id); }
  void SendOptions(omu_Arguments const& args) const { SendOn("sketchOptions", "setValues", args); }
  void SendCreating(omu_Arguments const& args) const;
  void PutEntityArg(omu_Arguments& args, char const* keyword, int entity, bool isGeometry) const;
  void SendEntityPair(char const* method, int entity1, int entity2, bool geometry1, bool geometry2) const;
  void SendDimensionBetween(char const* method, int vertex1, int vertex2, gsl_Point const& textPoint,
                            double value) const;
  void SendRadial(char const* keyword, int curve, gsl_Point const& textPoint, double radius) const;
  void SendCurvePair(char const* method, int curve1, int curve2, gsl_Point const& p1, gsl_Point const& p2) const;
  void SendObjects(char const* method, cow_List<int> const& geometries) const;
  void SendTransform(char const* method, bool copy, omu_Arguments args, cow_List<int> const& geometries,
                     cow_List<int> const& vertices) const;
  omu_PrimTuple GeometryTuple(int count, int const* geometries) const;
  omu_PrimTuple VertexTuple(int count, int const* vertices) const;
  omu_PrimTuple GeometryTuple(omi_BlkBitVect const& geometries) const;
  omu_PrimTuple VertexTuple(omi_BlkBitVect const& vertices) const;
  void Send(char const* method, omu_Arguments const& args) const;
  // On the sketch's member ("sketchOptions", "imageOptions").
  void SendOn(char const* member, char const* method, omu_Arguments const& args) const;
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

// The conversion of the stored older sketch of that name into a
// constrained one; false (nothing sent) when the current model has no such
// sketch or it is constrained already.
bool skcK_ConvertSketchIfNeeded(cow_String const& name);
