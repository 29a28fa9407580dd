#pragma once
// Region arguments of scripting methods: an existing Set or Surface object,
// a Region object, or a tuple of picked objects, read from an argument list
// (or a tuple) and turned into a region value, a region reference, lists of
// references or pairs of them, or hits. Arguments that are not yet sets
// become internal sets (or surfaces) on the fly: "_PickedSet" (or
// "_PickedSurf") + the next feature id for a Region object, "_G" (geometry)
// or "_M" (mesh) + that id for a tuple of picks. A name in use by any set or
// surface gets "-1", "-2", ... appended.
#include "cow_List.h"
#include "cow_String.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "omu_Arguments.h"
#include "omu_ObjList.h"
#include "rgnC_Region.h"
#include "rgnK_Region.h"

// One side of a region pair: its reference and whether it is the ground.
struct rgnK_RegionPair {
  rgnC_Region first;
  rgnC_Region second;
  bool firstGround = false;
  bool secondGround = false;
};

// The next positional argument (keyword null) or the keyword's value as a
// region of the type ("Set" or "Surface"). An empty tuple, a value of
// another type or a failed creation give an empty region.
rgnK_Region rgnK_CreateRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_Arguments& args,
                              char const* typeName, char const* keyword, cow_String const& setName, bool skin,
                              bool stringer);
// A tuple of picks as an internal set or surface. Throws "Invalid arguments
// for region\n" when the tuple holds nothing usable.
rgnK_Region rgnK_CreateRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_PrimTuple& picks,
                              cow_String const& setName, bool skin, bool stringer);
// A geometric set of the picked edges and faces.
rgnK_Region rgnK_CreateGeomRegion(ftr_PrimaryObject& target, cow_String const& ownerName, omu_PrimTuple& picks,
                                  bool internal, cow_String const& setName, bool skin, bool stringer);

// A set or surface argument into `out` (left as it is when none is read).
void rgnK_ReadSetOrSurfaceRegion(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                                 cow_String const& modelName, rgnC_Region& out, char const* keyword, bool sets,
                                 bool surfaces);
// A tuple of Set or Region objects under the keyword; an item of another
// kind gives the empty reference.
void rgnK_ReadSetOrRegionTuple(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                               cow_String const& modelName, cow_List<rgnC_Region>& out, char const* keyword);
// A tuple of pairs of sides (a Set, a Region or a ground value 1).
void rgnK_ReadRegionPairArray(omu_Arguments& args, ftr_PrimaryObject& target, cow_String const& ownerName,
                              cow_String const& modelName, cow_List<rgnK_RegionPair>& out, char const* keyword);
// The hits of a Region or Set object under the keyword, added to `out`.
void rgnK_ReadSetOrRegionObject(omu_Arguments& args, cow_String const& keyword, gdy_CompositeHitSet& out);
// Adds the hit records of picks: geometry records, or the composite hits of
// picked elements; nodes alone give nothing.
void rgnK_GetHitRecArray(ftr_PrimaryObject& target, omu_PrimTuple& picks, gdy_HitRecordList& out);

// The region of "set" or "instance.set" (kind 8: a surface); `path`
// receives ("dummy-part-name", instance) for an instance's set.
rgnK_Region rgnK_GetRegion(ftr_PrimaryObject const& target, cow_String const& ownerName, int kind,
                           cow_String const& text, cow_List<cow_String>& path);
// Replaces each internal reference by a reference to a new internal copy.
void rgnK_CopyRegions(cow_List<rgnC_Region>& regions, ftr_PrimaryObject& target, cow_String const& ownerName);
// Deletes the internal (non-reinforcement) sets of the references.
void rgnK_DeleteRegions(cow_List<rgnC_Region> const& regions, ftr_PrimaryObject const& target,
                        cow_String const& ownerName);

// Sorts picks into geometry lists and mesh sequences (new objects, each a
// copy of a pick or a sequence of one picked mesh entity), with the three
// kind flags.
void rgnK_ClassifyRegionTuple(ftr_PrimaryObject& target, omu_PrimTuple const& picks, omu_ObjList& vertices,
                              omu_ObjList& edges, omu_ObjList& faces, omu_ObjList& cells, omu_ObjList& refPoints,
                              omu_ObjList& meshObjects, bool& geometry, bool& nodes, bool& elements);
// (object of the type, side) as a pair.
bool rgnK_IsSidedPair(omu_Primitive const* item, char const* typeName);
// The picks (or their first item) hold a sided pair.
bool rgnK_TupleHoldsSidedPair(omu_PrimTuple const& picks, char const* typeName);
// prefix + N (the next feature id), or prefix + N + "-k" for the first k
// that names no set or surface of the list.
cow_String rgnK_UniqueInternalSetName(cow_String const& prefix, ftr_FeatureList const& list);
// The name, or, when a feature of name space `scope` could not take it,
// the name followed by "-1", "-2" ... for the first one free.
cow_String rgnK_FreeRegionName(ftr_FeatureList const& list, cow_String const& name, int scope);
// ("dummy-part-name", text before the first dot), or empty without a dot.
cow_List<cow_String> rgnK_InstancePathFromName(cow_String const& text);
