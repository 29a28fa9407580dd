#pragma once
// sptK_PartitionCommandSender: turns what a partition procedure picked into
// scripting command text and hands each command to command delivery, which
// runs and journals it. Every writer binds to the current scene first and
// writes nothing when that fails; it then issues up to three commands: the
// primary-object line (only some writers), the statements that bind the
// picked entities to variables ("pickedFaces = ..."), and one method call
// with its keywords in a fixed order. A value that cannot be written in any
// of its allowed forms stops the writer before the call; what it issued
// before stays issued.
//
// Picks are hit records: brp_HitRecord for cells, faces, edges and
// vertices, dtf_HitRecord for datums, ipe_HitRecord for interesting points.
// The writers answer whether the method call was issued.
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "gsl_Geometry.h"
#include "gsl_Plane.h"
#include "mem_AllocationOperators.h"

class ftr_EvaluatedRep;
class gcu_GeomCommandObj;
class gdy_DisplayRep;
class gdy_Scene;
class modC_Procedure;
class omu_Arguments;

class sptK_PartitionCommandSender : public mem_AllocationOperators {
public:
  using Hit = gdy_HitRecord const*;
  using Hits = gdy_HitRecord const* const*;

  // `procedure` is told of each command delivered (may be null).
  explicit sptK_PartitionCommandSender(modC_Procedure* procedure = nullptr) : procedure_(procedure) {}

  // Takes the current scene's command object (false without one), issues
  // the primary-object line when asked, then the scene's display
  // representation and the evaluated representation of what it shows;
  // true when all three are there.
  bool Bind(bool primaryObjectLine);
  gcu_GeomCommandObj* CommandObject() const { return command_; }
  gdy_DisplayRep const* DisplayRep() const { return display_; }
  // The evaluated representation of what the bound scene shows, looked up
  // anew: a command that ran since the binding may have replaced the object
  // (null when unbound or when the scene shows nothing now).
  ftr_EvaluatedRep const* EvaluatedRep() const;

  // "<variable>.<method>(<arguments>)" on the command object; nothing when
  // unbound.
  void IssueMethodCall(cow_String const& method, omu_Arguments const& args);
  // "<variable> = (<edge>, ...)".
  void IssueEdgeTuple(Hits edges, int count, cow_String const& variable);
  // "pickedPoints = (<point>, ...)".
  void IssuePickedPoints(Hits points, int count);

  bool PartitionEdgeByParam(Hits edges, int count, double parameter);
  bool PartitionEdgeByPoint(Hit edge, Hit point);
  bool PartitionEdgeByDatumPlane(Hits edges, int count, Hit datum);
  bool PartitionFaceByShortestPath(Hits faces, int count, Hit point1, Hit point2);
  bool PartitionFaceByDatumPlane(Hits faces, int count, Hit datum);
  bool PartitionFaceByCurvedPathEdgeParams(Hit face, Hit edge1, double parameter1, Hit edge2, double parameter2);
  bool PartitionFaceByCurvedPathEdgePoints(Hit face, Hit edge1, Hit point1, Hit edge2, Hit point2);
  bool PartitionFaceByExtendFace(Hits faces, int count, Hit extendFace);
  // The temporaries of both are one command, the lines they share once.
  bool PartitionFaceByIntersectFace(Hits faces, int count, Hits cuttingFaces, int cuttingCount);
  bool PartitionFaceByAuto(Hit face);
  // `upEdge` may be null (no "sketchUpEdge"); orientation 0 (RIGHT) writes
  // no "sketchOrientation". A sketch name that is not an identifier is
  // refused before anything is issued.
  bool PartitionFaceBySketch(Hits faces, int count, Hit upEdge, int orientation, cow_String const& sketch);
  bool PartitionFaceBySketchThruAll(Hits faces, int count, Hit sketchPlane, bool side2, Hit upEdge, int orientation,
                                    cow_String const& sketch);
  bool PartitionFaceBySketchDistance(Hits faces, int count, Hit sketchPlane, bool side2, Hit upEdge,
                                     int orientation, cow_String const& sketch, double distance);
  bool PartitionFaceBySketchRefPoint(Hits faces, int count, Hit sketchPlane, Hit upEdge, int orientation,
                                     cow_String const& sketch, Hit point);
  bool PartitionCellByPlanePointNormal(int count, Hits cells, Hit point, Hit normal);
  bool PartitionCellByPlaneThreePoints(int count, Hits cells, Hit point1, Hit point2, Hit point3);
  bool PartitionCellByPlaneNormalToEdge(int count, Hits cells, Hit edge, Hit point);
  bool PartitionCellByDatumPlane(int count, Hits cells, Hit datum);
  bool PartitionCellByExtendFace(int count, Hits cells, Hit extendFace);
  // `forward` false writes sense=REVERSE.
  bool PartitionCellByExtrudeEdge(int count, Hits cells, int edgeCount, Hits edges, Hit line, bool forward);
  bool PartitionCellBySweepEdge(int count, Hits cells, int edgeCount, Hits edges, Hit path);
  bool PartitionCellByPatchNCorners(Hit cell, int count, Hits points);
  bool PartitionCellByPatchNEdges(Hit cell, int count, Hits edges);
  bool PartitionCellBySketch(Hits cells, int count, Hit sketchPlane, Hit upEdge, int orientation,
                             cow_String const& sketch);

  // Adds the coplanar edges of the last bound scene's geometry to the
  // sketch; past the sketcher's coplanar-entity limit it warns instead and
  // writes nothing. Answers whether the call was issued.
  bool projectReferencesOntoSketch(cow_String const& sketch, gsl_Plane const& plane);
  // "transform = <variable>.MakeSketchTransform(...)": the variable's name,
  // or empty when nothing was issued.
  cow_String MakeSketchTransform(Hit sketchPlane, bool side2, Hit upEdge, int orientation, gsl_Point const& origin);
  // "del <model>.sketches['<name>']" without binding.
  void DeleteSketch(cow_String const& name);

  // The coplanar-entity warning.
  static char const* CoplanarLimitWarning();

private:
  void Issue(cow_String const& text);
  // The temporaries of the geometric picks, as the region writer makes them.
  cow_String TempText(Hits hits, int count, char const* variable) const;
  void IssueTemporaries(Hits hits, int count, char const* variable) { Issue(TempText(hits, count, variable)); }
  bool PutPoint(omu_Arguments& args, Hit hit, char const* keyword) const;
  bool PutEdgeOrDatum(omu_Arguments& args, Hit hit, char const* keyword) const;
  bool PutFaceOrDatum(omu_Arguments& args, Hit hit, bool flag, char const* keyword) const;
  // A datum of the kind (dtf_HitRecord::DatumKind) the keyword takes.
  bool PutDatum(omu_Arguments& args, Hit hit, int kind, char const* keyword) const;
  static void PutOrientation(omu_Arguments& args, int orientation);
  static void PutSide(omu_Arguments& args, bool side2);
  // The sketch variable, refused (with a message, nothing issued) when it is
  // not an identifier.
  static bool SketchNameOk(cow_String const& sketch);
  bool SketchThru(char const* method, Hits faces, int count, Hit sketchPlane, bool side2, Hit upEdge,
                  int orientation, cow_String const& sketch, double const* distance);

  modC_Procedure* procedure_;
  gcu_GeomCommandObj* command_ = nullptr;
  gdy_DisplayRep const* display_ = nullptr;
  gdy_Scene* scene_ = nullptr;
};
