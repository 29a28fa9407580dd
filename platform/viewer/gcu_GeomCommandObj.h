#pragma once
// Base of the command writers: the object that turns what a procedure
// picked into command text and hands it to command delivery.
//
// It addresses one primary object (a part or the root assembly) through a
// temporary variable of the journal: GetPrimObjString() is the line that
// binds it ("p = mdb.models['Model-1'].parts['Part-1']"), and every later
// line and the command use the variable. Entities are written by the
// sequence writers (gdy_CommandSequence.h) in index or mask form, or by
// coordinates: CreateGeomSequence writes the whole line
//   faces = f.findAt(((0.5, 1.0, 3.0), (0.0, 0.0, 1.0)), )
// whose positions come from GetGeomPosition.
#include <functional>

#include "brp_HitRecord.h"
#include "gsl_Geometry.h"
#include "cow_List.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "omu_Shortcut.h"

class ftr_EvaluatedRep;
class ftr_PrimaryObject;
class gdy_DisplayRep;
class gme_Mesh;
class modC_Procedure;

class gcu_GeomCommandObj : public mem_AllocationOperators {
public:
  // `object` is the primary object's scripting path; `variable` the
  // temporary variable ("p" for a part, "a" for the assembly when empty).
  // The primary object is not owned.
  gcu_GeomCommandObj(ftr_PrimaryObject const* primary, omu_Shortcut const& object,
                     cow_String const& variable = cow_String());
  // Unbound (no primary object yet; the variable "p"); see SetPrimaryObject.
  gcu_GeomCommandObj() : gcu_GeomCommandObj(nullptr, omu_Shortcut()) {}
  gcu_GeomCommandObj(gcu_GeomCommandObj const&) = delete;
  gcu_GeomCommandObj& operator=(gcu_GeomCommandObj const&) = delete;
  virtual ~gcu_GeomCommandObj();

  // The primary object's kind (128 the assembly, 129 a part, 131 an
  // orphan-mesh part); 0 without one.
  virtual int Type() const;
  // The name of the instance feature `instanceId` of the assembly (empty
  // for 1000, for an unknown id and for a part).
  virtual cow_String GetPartInstName(unsigned int instanceId) const;
  // The name of the part the instance shows (empty likewise).
  virtual cow_String GetDPartInstName(unsigned int instanceId) const;
  // "<variable> = <object path>".
  virtual cow_String GetPrimObjString() const;

  omu_TempVariable const& TempVariable() const { return variable_; }
  omu_Shortcut const& ObjectShortcut() const { return object_; }
  ftr_PrimaryObject const* PrimaryObject() const { return source_ ? source_() : primary_; }
  // Binds the object (and clears a source).
  void SetPrimaryObject(ftr_PrimaryObject const* primary, omu_Shortcut const& object);
  // Writes on the object the source answers, asked anew at each use (a
  // command replaces the part object it changes).
  void SetPrimaryObjectSource(std::function<ftr_PrimaryObject const*()> source) { source_ = std::move(source); }
  // The procedure told of every delivered command (not owned; may be null).
  void SetProcedure(modC_Procedure* procedure) { procedure_ = procedure; }

  // The coordinate-form line of a sequence: sequence name, " = ", the
  // variable, ".findAt(", each position and ", ", then ")". No line break.
  cow_String CreateGeomSequence(cow_List<omu_PrimTuple> const& positions, cow_String const& sequenceName,
                                cow_String const& variable) const;
  // The position of a picked cell, face, edge or vertex in `rep` (the
  // primary object's own results when null): ((x, y, z),) a point on it,
  // and for a face ((x, y, z), (nx, ny, nz)) with its normal there. With
  // `usePickPoint`, the record's pick point when it lies on the entity. An
  // entity that does not exist throws omu_ValueErrorException.
  omu_PrimTuple GetGeomPosition(brp_HitRecord const& record, ftr_EvaluatedRep const* rep, bool usePickPoint) const;
  // The same position as keyword arguments: `pointKeyword` bound to the
  // point and, for a face and a non-empty `normalKeyword`, that keyword
  // bound to the normal.
  void GetGeomPosition(brp_HitRecord const& record, ftr_EvaluatedRep const* rep, omu_Arguments& args,
                       char const* pointKeyword, char const* normalKeyword) const;
  // The index of the record's entity in its repository (entity number - 1);
  // false when the entity does not exist.
  bool GetGeomJournalNum(brp_HitRecord const& record, gdy_DisplayRep const* display, int& number) const;

  // Single picked entities as keyword arguments (the reference-point and
  // datum procedures). Before they are used the procedure asks for the
  // temporaries of the kinds in `mask` (recorded; the entity text needs
  // none). A vertex (numbered from 1) and a node (a mesh index, from 0)
  // are written by index on the part or on the instance ("p.vertices[3]",
  // "a.instances['I1'].nodes[12]"); false, with nothing put, when the hit
  // is of another kind or its entity does not exist. The model holds no
  // datums and no interesting points, so PutDatum and PutIP answer false.
  void CreateTemporaries(int mask) { temporariesMask_ |= mask; }
  int TemporariesMask() const { return temporariesMask_; }
  bool PutVertex(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_EvaluatedRep const* rep,
                 gdy_DisplayRep const* display, char const* keyword) const;
  bool PutDatum(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, gdy_DisplayRep const* display,
                char const* keyword) const;
  bool PutNode(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_PrimaryObject const* object,
               char const* keyword) const;
  // An element likewise ("p.elements[4]"), for a hit of elements.
  bool PutElement(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_PrimaryObject const* object,
                  char const* keyword) const;
  bool PutIP(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_EvaluatedRep const* rep,
             gdy_DisplayRep const* display, char const* keyword) const;
  // Mesh entities of a pick, by index on the part or instance: an element
  // edge (number element * 32 + face * 4 + edge) as
  // "p.elements[3].elementEdges[k]" with k its place in the element's
  // edge tuple, an element face (element * 8 + face) as
  // "p.elements[3].elementFaces[1]"; false, with nothing put, when the hit
  // is of another kind or the entity does not exist.
  bool PutElemEdge(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_PrimaryObject const* object,
                   char const* keyword) const;
  bool PutElemFace(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number, ftr_PrimaryObject const* object,
                   char const* keyword) const;
  // Nodes by label as the tuple (p.nodes[i], ...); false when a label is
  // not in the mesh of the instance.
  bool PutNodeTuple(omu_Arguments& args, int const* labels, int count, int instanceId,
                    ftr_PrimaryObject const* object, char const* keyword) const;
  // The kinds of temporaries a mesh entity reference needs (recorded like
  // the mask: the entity text needs none).
  enum { gcu_NODE_TEMPS = 512, gcu_ELEMEDGE_TEMPS = 1024, gcu_ELEMFACE_TEMPS = 2048 };
  void UpdateTempFilterForPoint() { tempFilter_ = gcu_NODE_TEMPS; }
  void UpdateTempFilterForEdge() { tempFilter_ = gcu_ELEMEDGE_TEMPS; }
  void UpdateTempFilterForFace() { tempFilter_ = gcu_ELEMFACE_TEMPS; }
  int TempFilter() const { return tempFilter_; }

  // Single picks by hit record (the partition writers), each under its
  // keyword: an edge, a face, a cell or a vertex (brp_HitRecord) by index
  // on the part or instance ("p.edges[3]"); a datum (dtf_HitRecord) by its
  // feature id ("p.datums[5]") when the evaluated datum exists; an
  // interesting point (ipe_HitRecord) as "<owner>.InterestingPoint(edge=
  // <edge>, rule=<rule>)" with ", parameter=<t>" for the rule PARAMETER.
  // False, with nothing put, for a record of another kind or an entity that
  // does not exist. With `planar`, PutFace also refuses a face that is not
  // planar (a sketch plane).
  bool PutEdge(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const;
  bool PutFace(omu_Arguments& args, gdy_HitRecord const& hit, bool planar, char const* keyword) const;
  bool PutCell(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const;
  bool PutVertex(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const;
  bool PutDatum(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const;
  bool PutIP(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const;
  // A position as the tuple (x, y, z).
  bool PutPoint(omu_Arguments& args, gsl_Point const& point, char const* keyword) const;
  // Point picks (vertices, interesting points, datum points), one
  // positional argument each, in order; false when one is none of these
  // (the ones before it stay put).
  bool PutDotTuple(omu_Arguments& args, gdy_HitRecord const* const* hits, int count) const;

  // "<variable>.<method>(<arguments>)".
  cow_String MethodCallText(cow_String const& method, omu_Arguments const& args) const;
  // Hands the text to command delivery (it runs and is journalled; a
  // failure is thrown and nothing is journalled), then tells the procedure.
  void SendCommand(cow_String const& text) const;
  // The lines (each ending with a line break; the primary-object line is
  // put first when they do not begin with it) and then the method call, as
  // one command.
  void SendMethodCall(cow_String const& lines, cow_String const& method, omu_Arguments const& args) const;

private:
  ftr_EvaluatedRep const& Rep(ftr_EvaluatedRep const* rep) const;
  ftr_PrimaryObject const* primary_;
  std::function<ftr_PrimaryObject const*()> source_;
  omu_Shortcut object_;
  omu_TempVariable variable_;
  // "<variable>" or "<variable>.instances['<name>']"; false for an
  // instance that does not exist.
  bool OwnerText(int instanceId, cow_String& text) const;
  // "<owner>.<repository>[<index>]" of a geometric record of the type.
  bool EntityText(gdy_HitRecord const& hit, int type, cow_String& text) const;
  bool PutEntity(omu_Arguments& args, gdy_HitRecord const& hit, int type, char const* keyword) const;
  modC_Procedure* procedure_ = nullptr;
  int temporariesMask_ = 0;
  int tempFilter_ = 0;
  // The mesh of the instance and the owner text of its entities; null when
  // either is missing.
  gme_Mesh const* MeshAndOwner(ftr_PrimaryObject const* object, int instanceId, cow_String& owner) const;
};
