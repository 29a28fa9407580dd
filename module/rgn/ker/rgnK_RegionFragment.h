#pragma once
// The region Fragment: what the region module adds to every part and to
// the root assembly. Its members are the six repositories "sets",
// "surfaces", "allSets", "allSurfaces", "allInternalSets" and
// "allInternalSurfaces"; it also holds the call context of region commands,
// the argument readers that commands and the Region object share, and the
// creation of set and surface features (every creation ends here).
//
// Entity lists hold scripting objects: geometric entities
// (brp_EntityIntObj) and reference points (brp_RefPointIntObj) that the
// readers make, in owned lists (omu_ObjList), and mesh sequences
// (mes_SeqIntObj) of the arguments, borrowed (omu_ObjRefs). Creation reads
// every list as borrowed.
// Hit lists (gdy_HitRecordList) own brp_HitRecord, rgnK_RefHitRecord or
// rgnK_MeshHitRecord objects.
//
// Creation works on the object it is given (a part or the assembly of a
// working copy of the database). A set or surface of the same name is
// replaced only once the new feature is in: the new one is appended under
// a free name, then the old one is deleted, ("Remove", name) recorded in
// the change history and the new one renamed. A refused creation throws
// "Feature creation failed.\n" and leaves the list as it was.
#include <vector>

#include "cow_List.h"
#include "cow_Map.h"
#include "ftr_PrimaryObjFragment.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "omu_Arguments.h"
#include "omu_ObjList.h"
#include "omu_Varray.h"

class brp_EntitySeqIntObj;

// A picked mesh entity: a record of mesh set data (entity class, instance
// id, entity code, side type).
class rgnK_MeshHitRecord : public gdy_HitRecord {
public:
  rgnK_MeshHitRecord(int entityClass, int instanceId, int code, int sideType)
      : entityClass_(entityClass), code_(code) {
    ctx_.instanceId = instanceId;
    ctx_.surfType = sideType;
  }
  std::unique_ptr<gdy_HitRecord> CopyRecord() const override { return std::make_unique<rgnK_MeshHitRecord>(*this); }
  int EntityClass() const { return entityClass_; }
  int InstanceId() const { return ctx_.instanceId; }
  int Code() const { return code_; }
  int SideType() const { return ctx_.surfType; }
private:
  int entityClass_;
  int code_;
};

// Names given to the entities of a list of skin or stringer entities, by
// position in that list.
using rgnK_NameMap = cow_Map<int, cow_List<cow_String>>;

class rgnK_RegionFragment : public ftr_PrimaryObjFragment {
public:
  rgnK_RegionFragment();
  rgnK_RegionFragment(rgnK_RegionFragment const& o);
  omu_Owned Copy() const override { return std::make_unique<rgnK_RegionFragment>(*this); }
  // The paths a command on a part or the assembly changes (three lines).
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  // Repositories.
  omu_Owned GetSets();
  omu_Owned GetSurfaces();
  omu_Owned GetAllSets();
  omu_Owned GetAllSurfaces();
  omu_Owned GetAllInternalSets();
  omu_Owned GetAllInternalSurfaces();
  static memberTable const members[];
  static methodTable const methods[];

  // Call context: the object of the call; throws "Error getting client
  // data" without one, or, with `requireGeometry`, when it has no evaluated
  // results.
  void GetClientData(bool requireGeometry);
  ftr_PrimaryObject* CallObject() const { return object_; }

  // Argument readers. Kinds: 1000 vertices, 1001 edges, 1002 faces, 1003
  // cells.
  void GetGeomSeqArgument(omu_Arguments& args, cow_String const& keyword, int kind, omu_ObjList& out);
  static void CollectGeomSeqTuple(omu_PrimTuple const& tuple, omu_ObjList& out);
  void GetRefPointArgument(omu_Arguments& args, cow_String const& keyword, omu_ObjList& out);
  // Items that are neither reference points nor tuples of them are the
  // argument's type error.
  // `args` (when given) names the method in that error.
  static void CollectRefPointTuple(omu_PrimTuple const& tuple, omu_ObjList& out,
                                   char const* keyword = "referencePoints", omu_PrimTuple const* args = nullptr);
  cow_String GetReinforcementArgument(omu_Arguments& args, cow_String const& keyword, int kind,
                                      omu_ObjList& out, rgnK_NameMap& names);
  // The mesh sequences of a keyword (one or a tuple of them), borrowed from
  // the arguments.
  void GetMeshSeqArgument(omu_Arguments& args, cow_String const& keyword, omu_ObjRefs& out);

  // Mesh sets (lists of mes_SeqIntObj).
  int InternalNodeElementSet(ftr_PrimaryObject& object, cow_String const& name, omu_ObjRefs const& nodes,
                             omu_ObjRefs const& elements, bool internal);
  int InternalNodeSet(ftr_PrimaryObject& object, cow_String const& name, omu_ObjRefs const& nodes, bool internal);
  int InternalElementSet(ftr_PrimaryObject& object, cow_String const& name, omu_ObjRefs const& elements,
                         bool internal);
  int InternalMeshSet(ftr_PrimaryObject& object, cow_String const& name, omu_ObjRefs const& l1,
                      omu_ObjRefs const& l2, omu_ObjRefs const& l3, omu_ObjRefs const& l4, bool internal,
                      bool skin, bool stringer);
  int CreateMeshSetFromIds(ftr_PrimaryObject& object, cow_String const& name, omu_Varray<int> const& records,
                           bool internal, bool skin, bool stringer);

  // Mesh surfaces: from rgnK_MeshHitRecord objects, from (sequence, side)
  // pairs, or from twelve lists of sequences (sides 1, 2, both, ends 1 and
  // 2, circumference, faces 1 to 6).
  unsigned InternalMeshSurface(ftr_PrimaryObject& object, cow_String const& name, gdy_HitRecordList const& records,
                               bool internal);
  unsigned InternalMeshSurface(ftr_PrimaryObject& object, cow_String const& name, omu_PrimTuple& pairs,
                               bool internal);
  int InternalMeshSurfaceFromSides(ftr_PrimaryObject& object, cow_String const& name,
                                   std::vector<omu_ObjRefs> const& lists, bool internal);

  // Geometry surfaces: nine lists of entities (faces of side 1, side 2,
  // both; edges of side 1, side 2, both, end 1, end 2, circumference), or
  // (sequence, side) pairs.
  int SurfaceOnGeom(ftr_PrimaryObject& object, cow_String const& name, std::vector<omu_ObjRefs> const& lists,
                    bool internal);
  int InternalGeometrySurface(ftr_PrimaryObject& object, cow_String const& name, omu_PrimTuple& pairs,
                              bool internal);
  int CreateSidedSetFeature(gdy_HitRecordList const& faceHits, gdy_HitRecordList const& edgeHits,
                            ftr_PrimaryObject& object, cow_String const& name, bool internal);

  // Geometry sets. The side names of skin or stringer entities are keyed
  // by position: edges first, then faces after the last edge
  // (edgeNames and faceNames of InternalGeometrySet are merged that way).
  int InternalGeometrySet(ftr_PrimaryObject& object, cow_String const& name, omu_ObjRefs const& vertices,
                          omu_ObjRefs const& edges, omu_ObjRefs const& faces, omu_ObjRefs const& cells,
                          omu_ObjRefs const& refPoints, bool internal, bool reinforcement,
                          omu_ObjRefs const& xVertices, omu_ObjRefs const& xEdges, omu_ObjRefs const& xFaces,
                          bool skin, bool stringer, rgnK_NameMap const& edgeNames = rgnK_NameMap(),
                          rgnK_NameMap const& faceNames = rgnK_NameMap());
  unsigned InternalGeometrySetHR(ftr_PrimaryObject& object, cow_String const& name,
                                 gdy_HitRecordList const& vertices, gdy_HitRecordList const& edges,
                                 gdy_HitRecordList const& faces, gdy_HitRecordList const& cells,
                                 gdy_HitRecordList const& refPoints, bool internal, bool reinforcement, bool skin,
                                 bool stringer, rgnK_NameMap names);
  // Internal face sets from reinforcement names that the object's own faces
  // carry under `attribute`: a face carrying reinforcementNames[k] goes to
  // the set "_" + setNames[k]; one set per set name with faces, appended in
  // the sorted order of the set names. A set of such a name that exists
  // already is kept and reported, not replaced.
  void InternalGeomSetsOnFacesFromAttrib(cow_String const& attribute, ftr_PrimaryObject& object,
                                         cow_List<cow_String>& setNames, cow_List<cow_String>& reinforcementNames);
  // Reports picks other than vertices and edges on an analytical rigid
  // instance (the creation goes on).
  void CheckAnalyticalRigidPicks(ftr_PrimaryObject& object, gdy_HitRecordList const& vertices,
                                 gdy_HitRecordList const& edges, gdy_HitRecordList const& faces,
                                 gdy_HitRecordList const& cells);

  // Reads one picked geometry item (None, a sequence, an entity, a
  // reference point or a nested tuple of them); false for anything else.
  static bool ReadGeometryItem(omu_Primitive const* item, omu_ObjList& vertices, omu_ObjList& edges,
                               omu_ObjList& faces, omu_ObjList& cells, omu_ObjList& refPoints);

  // Region commands of the method table (rgnK_SetCommands,
  // rgnK_SurfaceCommands, rgnK_SetCompare): each checks its object and
  // arguments before it changes anything.
  omu_Owned CmdSet(omu_Arguments& args);
  omu_Owned CmdSetFromElementLabels(omu_Arguments& args);
  omu_Owned CmdSetFromNodeLabels(omu_Arguments& args);
  omu_Owned CmdSetFromColor(omu_Arguments& args);
  omu_Owned CmdSetByMerge(omu_Arguments& args);
  omu_Owned CmdSurface(omu_Arguments& args);
  omu_Owned CmdSurfaceFromLabels(omu_Arguments& args);
  omu_Owned CmdSurfaceFromElsets(omu_Arguments& args);
  omu_Owned CmdSurfaceByMerge(omu_Arguments& args);
  omu_Owned CmdRenameSet(omu_Arguments& args);
  omu_Owned CmdClashSets(omu_Arguments& args);
  omu_Owned CmdDeleteSets(omu_Arguments& args);
  omu_Owned CmdDeleteSurfaces(omu_Arguments& args);
  omu_Owned CmdMarkSetInternal(omu_Arguments& args);
  omu_Owned CmdMarkSurfaceInternal(omu_Arguments& args);
  omu_Owned CmdIsSetInternal(omu_Arguments& args);
  omu_Owned CmdIsSurfaceInternal(omu_Arguments& args);
  omu_Owned CmdGeometrySurface(omu_Arguments& args);
  omu_Owned CmdMeshSurface(omu_Arguments& args);
  // The Set or Surface object of a new feature of the call's object.
  omu_Owned NewSetObject(cow_String const& name, int id) const;
  omu_Owned NewSurfaceObject(cow_String const& name, int id) const;

private:
  omu_Owned SetFromLabels(omu_Arguments& args, int setType, char const* keyword);
  omu_Owned DeleteRegions(omu_Arguments& args, bool surfaces);
  omu_Owned MarkInternal(omu_Arguments& args, bool surfaces);
  omu_Owned IsInternal(omu_Arguments& args, bool surfaces);
  ftr_PrimaryObject* object_ = nullptr;
};

// Appends new entity objects for every item of a sequence; kind 0 takes
// any kind, else only a sequence of that kind (1000..1003) contributes.
void rgnK_GetGeomIntObjs(brp_EntitySeqIntObj const& sequence, omu_ObjList& out);
// The region kind (1000..1003) of a geometry sequence or entity (0 else).
int rgnK_GeomKindOf(omu_Primitive const& value);
// Hit records of entity objects: instance ids come from the instance names
// in the object's list (1000 for its own entities). An entity of another
// part, model or instance, or of a sequence taken before the geometry
// changed, throws omu_ValueErrorException.
void rgnK_MakeGeomHitRecords(ftr_PrimaryObject const& object, omu_ObjRefs const& entities, gdy_HitRecordList& out,
                             int side, bool xFlag);
// Refuses (omu_ValueErrorException) a Set or Surface object whose owner is
// not the object at `objectPath`: another part's or instance's set would
// merge or compare entities of another body. Other values pass.
void rgnK_CheckSetOwner(ftr_PrimaryObject const& object, omu_Shortcut const& objectPath, omu_Primitive const* value);
void rgnK_MakeRefPointHitRecords(ftr_FeatureList const& list, omu_ObjRefs const& refPoints, gdy_HitRecordList& out);
// True when every hit on an analytical rigid instance is a vertex or edge.
bool rgnK_AnalyticalRigidPicksAllowed(ftr_PrimaryObject const& object, gdy_HitRecordList const& hits);
// The type error of an argument list for a value of the wrong type under
// `keyword` ("Set() argument 'faces' must be ..., not int").
[[noreturn]] void rgnK_WrongArgumentType(omu_PrimTuple const& args, cow_String const& keyword, char const* expected,
                                         omu_Primitive const& value);
// Checks a tuple of sided pairs (sequence, side) before anything is made:
// each must be a pair of a mesh sequence (`mesh`) or of a geometry sequence
// or tuple of them, and a side of omu_PrimEnum<gdy_SurfType, 2>; anything
// else is a TypeError that starts with `where` and names the pair and the
// permitted sides.
void rgnK_CheckSidedPairs(omu_PrimTuple const& pairs, bool mesh, cow_String const& where);
// Throws "Feature creation failed.\n".
[[noreturn]] void rgnK_FeatureCreationFailed();
// Objects of one scripting type from a single value or a tuple, borrowed;
// a value of another type throws the feature-creation error.
void rgnK_CollectIntObjsOfType(omu_Primitive const* single, omu_PrimTuple const* tuple, bool isTuple,
                               char const* typeName, omu_ObjRefs& out);
