#pragma once
// The scripting object "Sketch": a sketch of a model's sketches repository,
// held as the model's name and the sketch's identifier and looked up in the
// model database at each use (so it follows renames and notices deletion).
// The held form ("FeatureSketch") stands for a sketch outside any
// repository directly and is read-only.
#include <memory>

#include "bas_Mdb.h"
#include "cow_String.h"
#include "omu_Arguments.h"
#include "omu_InterfaceObj.h"

class ske_Sketch;

// The engine sketch `sketchId` of the model's sketches repository in the
// current database; "Sketch does not exist.\n" (a nex_TextException) when
// the model, the entry or its engine sketch is missing.
ske_Sketch const& sktK_LocateSketch(cow_String const& modelName, unsigned sketchId);
// The same sketch of `mdb` for change.
ske_Sketch& sktK_LocateSketchForChange(bas_Mdb& mdb, cow_String const& modelName, unsigned sketchId);
// "mdb.models['<model>'].sketches['<name now>']"; the same failure.
cow_String sktK_SketchPathOf(cow_String const& modelName, unsigned sketchId);
// Writes the sketch's identifier and its counts of geometry, dimensions,
// vertices and interesting points as one verbose message of five lines.
void sktK_PrintSketchCounts(ske_Sketch const& sketch);

class sktK_SketchIntObj : public omu_InterfaceObj {
public:
  // The repository form.
  sktK_SketchIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  // The held form (the sketch is not owned and must outlive the object).
  sktK_SketchIntObj(omu_Shortcut const& shortcut, ske_Sketch const* sketch);
  sktK_SketchIntObj(sktK_SketchIntObj const&) = default;
  ~sktK_SketchIntObj() override = default;

  static char const* TypeName() { return "Sketch"; }

  // The sketch for editing in `mdb`; the held form refuses with the
  // read-only text. A sketch the repository lacks (or a model the database
  // lacks): "Sketch does not exist.\n".
  ske_Sketch& GetSketch(bas_Mdb& mdb) const;
  // The sketch for reading, from the current database (the held sketch in
  // the held form); the same missing-sketch failure.
  ske_Sketch const& ConstGetSketch() const;
  // "mdb.models['<model>'].sketches['<sketch>']" with the names written as
  // string literals; the held form answers its own path.
  cow_String SketchPath() const;
  // The sketch's name now, the repository's key for the identifier.
  cow_String SketchName() const;

  // Argument readers: an entity object of this sketch gives its engine
  // identifier; one of another sketch ends the call with "Geom (Dimension,
  // Vertex) from different sketch not allowed". Without an object the
  // identifier is left as it was (the list keeps its pending error). The
  // positional vertex reader also takes a plain integer as the identifier.
  void ReadGeometryId(omu_Arguments& args, int& id) const;
  void ReadGeometryId(omu_Arguments& args, char const* keyword, int& id) const;
  void ReadDimensionId(omu_Arguments& args, int& id) const;
  void ReadDimensionId(omu_Arguments& args, char const* keyword, int& id) const;
  void ReadVertexId(omu_Arguments& args, int& id) const;
  void ReadVertexId(omu_Arguments& args, char const* keyword, int& id) const;
  // A sequence argument read element by element: geometry objects;
  // geometry or dimension objects; vertex objects or integers. The count,
  // with the identifiers in `ids` (left null for an empty sequence).
  int ReadGeometryIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const;
  int ReadGeometryIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const;
  int ReadEntityIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const;
  int ReadEntityIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const;
  int ReadVertexIds(omu_Arguments& args, std::unique_ptr<int[]>& ids) const;
  int ReadVertexIds(omu_Arguments& args, char const* keyword, std::unique_ptr<int[]>& ids) const;

  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  bool IsHeld() const { return heldSketch_ != nullptr; }

  // The creation methods: each adds one geometry and answers its
  // "SketchGeometry" object, or None when the engine made nothing.
  omu_Owned Line(omu_Arguments& args);
  omu_Owned CircleByCenterPerimeter(omu_Arguments& args);
  omu_Owned EllipseByCenterPerimeter(omu_Arguments& args);
  omu_Owned Rectangle(omu_Arguments& args);
  omu_Owned ArcByStartEndTangent(omu_Arguments& args);
  omu_Owned ArcByCenterEnds(omu_Arguments& args);
  omu_Owned Arc3Points(omu_Arguments& args);
  omu_Owned Spline(omu_Arguments& args);
  omu_Owned ObliqueConstructionLine(omu_Arguments& args);
  omu_Owned HorizontalConstructionLine(omu_Arguments& args);
  omu_Owned VerticalConstructionLine(omu_Arguments& args);
  omu_Owned AngularConstructionLine(omu_Arguments& args);
  omu_Owned ConstructionCircleByCenterPerimeter(omu_Arguments& args);
  omu_Owned Spot(omu_Arguments& args);
  // Curve editing: trim, extend and break (checks before the undo mark,
  // engine refusals warned and undone), fillets, deletion, centre line and
  // centre of twist, constraint references, another sketch pasted in.
  omu_Owned autoTrimCurve(omu_Arguments& args);
  omu_Owned trimExtendCurve(omu_Arguments& args);
  omu_Owned breakCurve(omu_Arguments& args);
  omu_Owned FilletByRadius(omu_Arguments& args);
  omu_Owned setFilletRadius(omu_Arguments& args);
  omu_Owned Delete(omu_Arguments& args);
  omu_Owned assignCenterline(omu_Arguments& args);
  omu_Owned assignCenterOfTwist(omu_Arguments& args);
  omu_Owned constraintReferences(omu_Arguments& args);
  omu_Owned retrieveSketch(omu_Arguments& args);
  // Copies of a selection (moved, rotated, mirrored, scaled), its offset and
  // its linear and radial patterns.
  omu_Owned copyMove(omu_Arguments& args);
  omu_Owned copyRotate(omu_Arguments& args);
  omu_Owned copyMirror(omu_Arguments& args);
  omu_Owned copyScale(omu_Arguments& args);
  omu_Owned offset(omu_Arguments& args);
  omu_Owned linearPattern(omu_Arguments& args);
  omu_Owned radialPattern(omu_Arguments& args);
  // Dimensions between two vertices, between two lines and of a curve's
  // radius: the new "SketchDimension", or None when the engine made none.
  omu_Owned HorizontalDimension(omu_Arguments& args);
  omu_Owned VerticalDimension(omu_Arguments& args);
  omu_Owned ObliqueDimension(omu_Arguments& args);
  omu_Owned AngularDimension(omu_Arguments& args);
  omu_Owned RadialDimension(omu_Arguments& args);
  // Vertex groups moved, rotated, mirrored, scaled or merged, and a
  // dimension driven with chosen vertices following; refused changes warn
  // and leave the sketch as it was. With "VXM_ANIMATE" set the change is
  // first shown in steps.
  omu_Owned moveVertices(omu_Arguments& args);
  omu_Owned rotateVertices(omu_Arguments& args);
  omu_Owned mirrorVertices(omu_Arguments& args);
  omu_Owned scaleVertices(omu_Arguments& args);
  omu_Owned mergeVertices(omu_Arguments& args);
  omu_Owned changeDimension(omu_Arguments& args);
  // Undo, the session's view of the sketch, interesting points, display
  // options, and world points in sketch coordinates.
  omu_Owned undo(omu_Arguments& args);
  omu_Owned resetView(omu_Arguments& args);
  omu_Owned SetPrimaryObject(omu_Arguments& args);
  omu_Owned UnSetPrimaryObject(omu_Arguments& args);
  omu_Owned onIPs(omu_Arguments& args);
  omu_Owned offIPs(omu_Arguments& args);
  omu_Owned setOptions(omu_Arguments& args);
  omu_Owned convertFromWorld(omu_Arguments& args);
  // The sketch's body written to a SAT file, or through a temporary SAT
  // file (in a private directory, removed on every path) translated into
  // IGES, VDA-FS or STEP.
  omu_Owned writeAcisFile(omu_Arguments& args);
  omu_Owned writeIgesFile(omu_Arguments& args);
  omu_Owned writeVdaFile(omu_Arguments& args);
  omu_Owned writeStepFile(omu_Arguments& args);
  // The five counts of the sketch, as one verbose message; under debug
  // flag 717 also the vertices' mean (1) or the session's refresh count
  // since the last call (above 1).
  omu_Owned Print(omu_Arguments& args);
  omu_Owned GetName();
  omu_Owned GetNumGeoms();
  omu_Owned GetNumVertices();
  // The dictionaries of the sketch's items, made anew at each read.
  omu_Owned GetGeometry();
  omu_Owned GetReferenceGeometry();
  omu_Owned GetDimensions();
  omu_Owned GetVertices();
  omu_Owned GetReferenceVertices();
  // The "SketchOptions" object of the sketch, made anew at each read.
  omu_Owned GetSketchOptions();

  bool ShouldJournal(cow_String const& method) const override;
  // The repository form is written by its path now (after renames).
  cow_String FullRepr() const override;
  cow_String AsString(int form = 0) const override;
  omu_Owned Copy() const override { return std::make_unique<sktK_SketchIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_SketchIntObj"; }

  static methodTable const methods[];
  static methodTable const heldMethods[];
  static memberTable const members[];

private:
  // The frame every creation method shares after its arguments are read:
  // read-only check, undo mark, the engine call, refresh, last result.
  template <class Make>
  omu_Owned Create(Make&& make);
  // That frame, answering the engine's new identifier (0 for none).
  template <class Make>
  unsigned MakeItem(Make&& make);
  // The frame of the dimension methods after their arguments.
  template <class Make>
  omu_Owned CreateDimension(Make&& make);
  // Trim, extend or break: the checks, the points of the parameters, then
  // the engine call under an undo mark (warning `failure` and undo on 0).
  enum CurveEdit { Trim, Extend, Break };
  omu_Owned EditCurve(CurveEdit edit, int id1, double t1, int id2, double t2);
  // Reads curve1, parameter1, curve2, parameter2, then edits.
  omu_Owned EditTwoCurves(CurveEdit edit, omu_Arguments& args);
  // Reads vertex1, vertex2 and textPoint, then asks the engine.
  template <class Make>
  omu_Owned VertexDimension(omu_Arguments& args, Make&& make);
  // The translated exports' frame: name checks, the temporary SAT file of
  // the sketch, then `translate(target, temporary)`.
  template <class Translate>
  omu_Owned ExportTranslated(cow_String const& fileName, Translate&& translate);
  // Marks a line (a spot) as centre line (centre of twist).
  omu_Owned AssignDrawType(int id, bool twist);
  // Copies of the selection by one engine call, the result not looked at.
  template <class CopyOp>
  omu_Owned CopySelection(int n, int const* ids, CopyOp&& copy);
  // Pastes a built sketch under a new undo mark; the paste's result to the
  // session's last result; refresh.
  void PasteBuilt(ske_Sketch& sketch, ske_Sketch const& built);
  // The path of a member of the sketch object (read-only check first).
  omu_Shortcut MemberPath(char const* member) const;
  enum ItemKind { Geometry, Dimension, Vertex, GeometryOrDimension, VertexOrInteger };
  // One identifier from the next value of `from` (by keyword when given).
  void ReadId(omu_PrimTuple& from, char const* keyword, ItemKind kind, int& id) const;
  int ReadIds(omu_Arguments& args, char const* keyword, ItemKind kind, std::unique_ptr<int[]>& ids) const;
  // The identifier of an entity object of this sketch (the kind's
  // different-sketch failure otherwise).
  int OwnId(omu_InterfaceObj const& object, int otherSketchMessage) const;

  cow_String modelName_;
  unsigned sketchId_ = 0;
  ske_Sketch const* heldSketch_ = nullptr;
};
