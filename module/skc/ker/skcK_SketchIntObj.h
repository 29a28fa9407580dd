#pragma once
// The scripting object "ConstrainedSketch": a stand-alone sketch of a
// model's sketches repository (model name and sketch id), or the profile
// (kind 0) or path (kind 1) sketch of a part feature, which is read-only.
// It holds no sketch: every use looks the sketch up in the database.
#include <memory>
#include <vector>

#include "bas_Mdb.h"
#include "bas_MdbIntObj.h"
#include "omi_BlkBitVect.h"
#include "omu_Arguments.h"
#include "omu_InterfaceObj.h"
#include "gsl_Geometry.h"
#include "skc_Sketch.h"
#include "sktK_SketchExport.h"

// The sketch object's numbered texts (raw); empty for another number.
enum skcK_SketchMessageEnm {
  skcK_GEOM_OTHER_SKETCH = 0,
  skcK_FEATURE_SKETCH = 1,
  skcK_CANNOT_EXPORT = 2,
  skcK_INCREASE_SHEET = 3,
  skcK_MODIFICATION_IGNORED = 4,
  skcK_DIM_OTHER_SKETCH = 5,
  skcK_VERTEX_OTHER_SKETCH = 6,
  skcK_REFRESH_COUNT = 7,
  skcK_CANNOT_SET_FILLET = 8,
  skcK_NOT_CONSTRUCTION_LINE = 9,
  skcK_CANNOT_FILLET = 10,
  skcK_NOT_CONSTRUCTION_POINT = 11,
  skcK_SECTION_NOT_CLOSED = 12,
  skcK_SECTION_SELF_INTERSECTS = 13,
  skcK_NO_SECTION = 14,
  skcK_OUT_OF_RANGE = 15,
  skcK_CANNOT_TRIM = 16,
  skcK_CANNOT_EXTEND = 17,
  skcK_CANNOT_BREAK = 18,
  skcK_NOTHING_TO_UNDO = 19,
  skcK_NOTHING_TO_REDO = 20
};

class gml_File;

class skcK_SketchIntObj : public omu_InterfaceObj {
public:
  // A feature's sketch (read-only).
  skcK_SketchIntObj(omu_Shortcut const& parent, std::shared_ptr<bas_PrimaryIntObj const> owner, int featureId,
                    int sketchKind);
  // A stand-alone sketch.
  skcK_SketchIntObj(omu_Shortcut const& parent, cow_String const& modelName, unsigned sketchId);
  // Bound to no sketch (no type description).
  skcK_SketchIntObj(omu_Shortcut const& parent, skc_Sketch const*);
  skcK_SketchIntObj(skcK_SketchIntObj const&) = default;

  static char const* TypeName() { return "ConstrainedSketch"; }
  static atr_String MessageString(int key);
  [[noreturn]] static void ThrowMessage(atr_String const& message);
  // min <= value <= max, else message 15 with the name and the bounds (a
  // value that is not a number fails).
  static void CheckRealRange(char const* name, double value, double min, double max);
  static void CheckIntRange(char const* name, int value, int min, int max);

  // The editable sketch in `database`: "Sketch is read-only." for a
  // feature's sketch, "Sketch does not exist." when the id is not stored.
  skc_Sketch& GetSketch(bas_Mdb& database) const;
  // The sketch for reading, from the current database.
  skc_Sketch const& ConstGetSketch() const;
  cow_String SketchName() const;
  // "mdb.models[<model>].sketches[<name>]", names as string literals.
  cow_String SketchPath() const;
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  bool IsReadOnly() const { return readOnly_; }

  // Argument conversions: an entity object of another sketch ends the call
  // with message 0 (geometry), 5 (dimension, constraint) or 6 (vertex).
  // A point: a pair (x, y) as (x, y, 0); false for an empty tuple.
  bool GetPointArg(gsl_Point& point, char const* keyword, omu_Arguments& args) const;
  // An element of a point sequence.
  gsl_Point GetSequencePoint(omu_Primitive const* value, char const* keyword, omu_Arguments const& args) const;
  void GetVectorArg(char const* keyword, omu_Arguments& args, gsl_Vector& vector) const;
  // The entity id of the value (false: no object of that kind there).
  bool GetGeomArg(omu_Primitive const* value, int& id) const;
  bool GetDimArg(omu_Primitive const* value, int& id) const;
  bool GetConArg(omu_Primitive const* value, int& id) const;
  // A vertex object, or a plain integer id where `integerToo`.
  bool GetVertArg(omu_Primitive const* value, int& id, bool integerToo = false) const;
  // A vertex of this sketch by keyword, else a geometry of it; null when
  // neither.
  skc_Entity* GetVertOrGeomArg(omu_Arguments& args, char const* keyword, skc_Sketch& sketch) const;
  // Sequences: one bit per id; the sequence's length (0 when absent).
  int GetGeomSet(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms) const;
  // Geometries, dimensions, constraints, and vertices kept only when they
  // are spots.
  int GetEntitySets(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms, omi_BlkBitVect& spots,
                    omi_BlkBitVect& dims, omi_BlkBitVect& constraints) const;
  int GetGeomAndSpotSets(omu_Arguments& args, char const* keyword, omi_BlkBitVect& geoms,
                         omi_BlkBitVect& spots) const;
  int GetVertArray(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const;
  int GetVertSet(omu_Arguments& args, char const* keyword, omi_BlkBitVect& vertices) const;

  omu_Owned Print(omu_Arguments& args);
  omu_Owned outputToXMT(omu_Arguments& args);
  omu_Owned resetView(omu_Arguments& args);
  // Drawing, undo and redo, display.
  omu_Owned Line(omu_Arguments& args);
  omu_Owned CircleByCenterPerimeter(omu_Arguments& args);
  omu_Owned EllipseByCenterPerimeter(omu_Arguments& args);
  omu_Owned Arc3Points(omu_Arguments& args);
  omu_Owned ArcByCenterEnds(omu_Arguments& args);
  omu_Owned ArcByStartEndTangent(omu_Arguments& args);
  omu_Owned rectangle(omu_Arguments& args);
  omu_Owned Spline(omu_Arguments& args);
  omu_Owned ConstructionLine(omu_Arguments& args);
  omu_Owned ConstructionCircleByCenterPerimeter(omu_Arguments& args);
  omu_Owned Spot(omu_Arguments& args);
  omu_Owned undo(omu_Arguments& args);
  omu_Owned redo(omu_Arguments& args);
  omu_Owned setPrimaryObject(omu_Arguments& args);
  // Dimensions and constraints.
  omu_Owned HorizontalDimension(omu_Arguments& args);
  omu_Owned VerticalDimension(omu_Arguments& args);
  omu_Owned ObliqueDimension(omu_Arguments& args);
  omu_Owned RadialDimension(omu_Arguments& args);
  omu_Owned AngularDimension(omu_Arguments& args);
  omu_Owned DistanceDimension(omu_Arguments& args);
  omu_Owned CoincidentConstraint(omu_Arguments& args);
  omu_Owned ConcentricConstraint(omu_Arguments& args);
  omu_Owned TangentConstraint(omu_Arguments& args);
  omu_Owned ParallelConstraint(omu_Arguments& args);
  omu_Owned PerpendicularConstraint(omu_Arguments& args);
  omu_Owned FixedConstraint(omu_Arguments& args);
  omu_Owned EqualLengthConstraint(omu_Arguments& args);
  omu_Owned EqualRadiusConstraint(omu_Arguments& args);
  omu_Owned HorizontalConstraint(omu_Arguments& args);
  omu_Owned VerticalConstraint(omu_Arguments& args);
  omu_Owned EqualDistanceConstraint(omu_Arguments& args);
  // About a straight axis; geometries take child constraints on their end
  // vertices, paired straight or crosswise by their directions.
  omu_Owned SymmetryConstraint(omu_Arguments& args);
  // The engine's automatic constraints and dimensions among the listed
  // geometries (none listed: all); True when any was added.
  omu_Owned autoConstrain(omu_Arguments& args);
  omu_Owned autoDimension(omu_Arguments& args);
  omu_Owned autoConstrainAndDimension(omu_Arguments& args);
  omu_Owned Parameter(omu_Arguments& args);
  omu_Owned unsetPrimaryObject(omu_Arguments& args);
  // Edits: a solve answering the engine's boolean as a number (modes 0
  // and 1); deletion of the listed geometry, spots, dimensions and
  // constraints (other vertices ignored); a parameter by name.
  omu_Owned evaluate(omu_Arguments& args);
  omu_Owned Delete(omu_Arguments& args);
  omu_Owned deleteParameter(omu_Arguments& args);
  // A fillet arc of the radius between two open curves.
  omu_Owned FilletByRadius(omu_Arguments& args);
  // Curve edits at a parameter of each curve, or a point in its place.
  omu_Owned autoTrimCurve(omu_Arguments& args);
  omu_Owned breakCurve(omu_Arguments& args);
  omu_Owned trimExtendCurve(omu_Arguments& args);
  // The other sketch's geometry copied in as it lies.
  omu_Owned retrieveSketch(omu_Arguments& args);
  // Geometry and spots moved, turned, scaled or mirrored, or copied so;
  // the copies made by moving, turning and scaling are solved.
  omu_Owned copyMove(omu_Arguments& args);
  omu_Owned move(omu_Arguments& args);
  omu_Owned copyRotate(omu_Arguments& args);
  omu_Owned rotate(omu_Arguments& args);
  omu_Owned copyScale(omu_Arguments& args);
  omu_Owned scale(omu_Arguments& args);
  omu_Owned copyMirror(omu_Arguments& args);
  omu_Owned mirror(omu_Arguments& args);
  omu_Owned offset(omu_Arguments& args);
  // Draw type 0 <-> 5 only; other geometry keeps its draw type.
  omu_Owned setAsConstruction(omu_Arguments& args);
  omu_Owned unsetConstruction(omu_Arguments& args);
  // Drags the entity by each later point's displacement from the first.
  omu_Owned dragEntity(omu_Arguments& args);
  omu_Owned assignCenterline(omu_Arguments& args);
  omu_Owned assignCenterOfTwist(omu_Arguments& args);
  // Patterns of the listed geometry and spots (undo state pushed even when
  // none are listed).
  omu_Owned linearPattern(omu_Arguments& args);
  omu_Owned radialPattern(omu_Arguments& args);
  // Exports of the sketch's body: SAT written straight (the body asked for
  // before the target is opened); IGES, VDA-FS and STEP through a
  // temporary SAT file of version 16.0 in a private directory.
  omu_Owned writeAcisFile(omu_Arguments& args);
  omu_Owned writeIgesFile(omu_Arguments& args);
  omu_Owned writeVdaFile(omu_Arguments& args);
  omu_Owned writeStepFile(omu_Arguments& args);
  // The sketch brought up to date, then its body written into the file;
  // "Cannot export sketch." when it gives none.
  static void ExportSketchBody(skc_Sketch& sketch, gml_File& file);
  // Repairs.
  omu_Owned mergeVertices(omu_Arguments& args);
  omu_Owned repairShortEdges(omu_Arguments& args);
  omu_Owned removeGapsAndOverlaps(omu_Arguments& args);
  // The geometry "geomList" names: a list, or the geometry repository for
  // all of the sketch's; its count ("At least one sketch edge must be
  // specified." when it gives none).
  int GetRepairGeomSet(omu_Arguments& args, skc_Sketch const& sketch, omi_BlkBitVect& set) const;
  omu_Owned _compareTangentAtProfileStart(omu_Arguments& args);
  omu_Owned GetName();
  omu_Owned GetGeometry();
  omu_Owned GetVertices();
  omu_Owned GetDimensions();
  omu_Owned GetConstraints();
  omu_Owned GetSketchOptions();
  omu_Owned GetImageOptions();
  omu_Owned GetParameters();

  bool ShouldJournal(cow_String const& method) const override;
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  omu_Owned Copy() const override { return std::make_unique<skcK_SketchIntObj>(*this); }
  char const* DynTypeId() const override { return "skcK_SketchIntObj"; }

  static methodTable const methods[];
  static memberTable const members[];

private:
  void Describe();
  // The drawing pattern: one undo state, the engine's call, the copy
  // written back and the display refreshed; the new entity's object, or
  // None when the engine made nothing (-1).
  template <class Draw>
  omu_Owned Drawn(Draw&& draw, bool vertex = false);
  gsl_Point PointArg(char const* keyword, omu_Arguments& args) const;
  omu_Owned UndoOrRedo(bool undo);
  // "<sketch>.<member>[id]".
  omu_Shortcut EntryPath(char const* member, int id) const;
  omu_Shortcut MemberShortcut(char const* member) const;
  // The entity of the keyword in `sketch` (null: none there).
  skc_Vertex* VertexArg(char const* keyword, omu_Arguments& args, skc_Sketch& sketch) const;
  skc_Geom* GeomArg(char const* keyword, omu_Arguments& args, skc_Sketch& sketch) const;
  // Commits, refreshes and answers the dimension or constraint object of
  // the id (None for -1).
  omu_Owned Committed(bas_Mdb const& mdb, char const* member, int id);
  omu_Owned VertexPairDimension(omu_Arguments& args, int kind);
  omu_Owned EntityPairConstraint(omu_Arguments& args, int kind);
  omu_Owned AxisConstraint(omu_Arguments& args, bool horizontal);
  // Undo state, the engine's call, a solve, commit and refresh; an id of
  // -1 then ends the call with "Constraint cannot be created.".
  template <class Make>
  omu_Owned Constrained(bas_Mdb& mdb, skc_Sketch& sketch, int mode, Make&& make);
  omu_Owned Automatic(omu_Arguments& args, bool constrain, bool dimension);
  enum class CurveEdit { Trim, Break, Extend };
  omu_Owned EditCurves(omu_Arguments& args, CurveEdit edit);
  template <class Transform>
  omu_Owned Transformed(omu_Arguments& args, bool solve, Transform&& transform);
  omu_Owned SetConstruction(omu_Arguments& args, int from, int to);
  omu_Owned ExportTranslated(cow_String const& fileName, sktK_SatTranslation const& translate);
  static void AddSymmetryChildConstraints(skc_Geom const* g1, skc_Geom const* g2, skc_Geom const* axis,
                                          skc_Sketch& sketch, int parent);
  // Sequence elements read as entities of the kinds asked for.
  enum Kinds { kGeom = 1, kDim = 2, kCon = 4, kVert = 8 };
  int ReadSets(omu_Arguments& args, char const* keyword, int kinds, omi_BlkBitVect* geoms, omi_BlkBitVect* spots,
               omi_BlkBitVect* dims, omi_BlkBitVect* constraints, std::vector<int>* vertices) const;

  cow_String modelName_;
  unsigned sketchId_ = 0;
  bool readOnly_ = false;
  std::shared_ptr<bas_PrimaryIntObj const> owner_;
  int featureId_ = 0;
  int sketchKind_ = 0;
};
