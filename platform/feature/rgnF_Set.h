#pragma once
// rgnF_Set: the set or surface feature of a part or of the assembly. Its
// flag word says what it holds (rgnC_RegionFlags: 0x1 geometry, 0x2
// elements, 0x4 nodes, 0x8 surface, 0x10 skin, 0x20 stringer); its internal
// mark is a byte, non-zero for the sets made on the fly for picks and
// scripted regions. rgnF_GeomSet holds geometric entities per instance with
// their side codes and side names, and reference points; rgnF_MeshSet holds
// mesh entities as four-integer records. rgnF_Utils finds them in a list.
#include "cow_List.h"
#include "cow_Map.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "rgnC_Region.h"

// The stored set classes are classes of the feature framework's component
// (769): rgnF_Set 10, rgnF_GeomSet 11, rgnF_MeshSet 12.
constexpr int rgnF_SetClassNumber = 10;
constexpr int rgnF_GeomSetClassNumber = 11;
constexpr int rgnF_MeshSetClassNumber = 12;

class rgnF_Set : public ftr_Feature {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }

  int GetFlags() const { return flags_; }
  void SetFlags(int flags) { flags_ = flags; }
  // The set's type code (its space code, carried unchanged into regions).
  int GetTypeCode() const { return typeCode_; }
  void SetTypeCode(int code) { typeCode_ = code; }
  unsigned char GetInternalMark() const { return internal_; }
  void SetInternalMark(unsigned char mark) { internal_ = mark; }
  bool IsInternal() const { return internal_ != 0; }

  bool IsSurfaceRegion() const { return (flags_ & rgnC_SURFACE) != 0; }
  // Sets and surfaces keep their names apart.
  int NameScope() const override { return IsSurfaceRegion() ? ftr_NAMES_SURFACE : ftr_NAMES_SET; }
  bool IsSkinOrStringer() const { return (flags_ & (rgnC_SKIN | rgnC_STRINGER)) != 0; }
  // The instance ids the set covers (1000 the owner itself), in stored order.
  virtual cow_List<int> InstanceIds() const = 0;

  bool IsOk() const override { return ok_; }
  // A set regenerates without changing geometry.
  bool Regenerate(ftr_FeatureList&) override {
    ok_ = true;
    return true;
  }
  bool WillRegenerateChangeGeometry() const override { return false; }
  void UpdateTimeStamps() override {}
  // Writes the set part (flags, type code, internal mark) after the feature's.
  void DBWrite(cls_WriteVisitor const& w) const override;

protected:
  rgnF_Set(ftr_FeatureList* list, cow_String const& name, int flags, unsigned char internal);
  rgnF_Set(rgnF_Set const&) = default;
  // Reads the set part; r is the visitor of the derived class's record.
  explicit rgnF_Set(cls_ReadVisitor const& r);

private:
  int flags_;
  int typeCode_ = 0;
  unsigned char internal_;
  bool ok_ = false;
};

// A geometric entity of a set: its kind (1 cell, 2 face, 5 coedge, 4
// vertex, as gml_ComponentKind) and 1-based index in the instance's model,
// its side code, its kept mark and its side names.
struct rgnF_GeomEntry {
  int kind = 0;
  int index = 0;
  int sideCode = 0;
  int keptMark = 1;
  cow_List<cow_String> sideNames;
  bool operator==(rgnF_GeomEntry const& o) const {
    return kind == o.kind && index == o.index && sideCode == o.sideCode && keptMark == o.keptMark &&
           sideNames == o.sideNames;
  }
};

// A reference point of a set: the reference-point feature and the instance
// it is seen in (1000 the owner itself).
struct rgnF_RefPointDescriptor {
  int featureId = 0;
  int instanceId = ftr_OWNER_ID;
  bool operator==(rgnF_RefPointDescriptor const& o) const {
    return featureId == o.featureId && instanceId == o.instanceId;
  }
};

class rgnF_GeomSet : public rgnF_Set {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  rgnF_GeomSet(ftr_FeatureList* list, cow_String const& name, int flags = rgnC_GEOMETRY, unsigned char internal = 0);
  rgnF_GeomSet(rgnF_GeomSet const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_GeomSet>(*this); }
  // Reading and writing: instances, entries, side names, reference points
  // and marks; a record whose counts do not match is refused.
  explicit rgnF_GeomSet(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;

  void AddEntity(int instance, rgnF_GeomEntry const& entry);
  void AddRefPoint(rgnF_RefPointDescriptor const& rp) { refPoints_.Append(rp); }
  cow_List<int> InstanceIds() const override { return instances_; }
  // The recorded entities of an instance (empty when it has none).
  cow_List<rgnF_GeomEntry> RecoverInput(int instance) const;
  // Replaces the recorded entities of an instance; an empty list drops the
  // instance from the set.
  void ReplaceEntities(int instance, cow_List<rgnF_GeomEntry> const& entries) {
    if (entries.IsEmpty()) {
      entities_.Remove(instance);
      instances_.RemoveValue(instance);
      return;
    }
    if (!instances_.Contains(instance)) instances_.Append(instance);
    entities_.Set(instance, entries);
  }
  cow_List<rgnF_RefPointDescriptor> const& GetRefPoints() const { return refPoints_; }
  int NumRefPoints() const { return refPoints_.Length(); }

  bool IsReinforcement() const { return reinforcement_; }
  void SetReinforcement(bool on) { reinforcement_ = on; }
  void SetNonMeshableWires(bool wires, bool orAttachmentLines) {
    wires_ = wires;
    wiresOrLines_ = orAttachmentLines || wires;
  }
  // Only cells.
  bool IsBodySet() const;
  // Only vertices and reference points.
  bool IsPointSet() const;
  // Only reference points.
  bool IsRefPointSet() const;
  bool IsNonMeshableWires() const { return wires_; }
  bool IsNonMeshableWiresOrAttachmentLines() const { return wiresOrLines_; }

private:
  bool OnlyKind(int kind, bool allowEmpty) const;
  cow_List<int> instances_;
  cow_Map<int, cow_List<rgnF_GeomEntry>> entities_;
  cow_List<rgnF_RefPointDescriptor> refPoints_;
  bool reinforcement_ = false;
  bool wires_ = false;
  bool wiresOrLines_ = false;
};

// A record of mesh set data: entity class (1000 node, 1001 element edge,
// 1002 element face, 1003 element), instance id, entity code (the entity's
// index in its mesh; an element face element * 8 + face, an element edge
// that value * 4 + edge) and side type.
struct rgnF_MeshRecord {
  int entityClass = 1000;
  int instanceId = ftr_OWNER_ID;
  int code = 0;
  int sideType = 116;
  bool operator==(rgnF_MeshRecord const& o) const {
    return entityClass == o.entityClass && instanceId == o.instanceId && code == o.code && sideType == o.sideType;
  }
};

class rgnF_MeshSet : public rgnF_Set {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  rgnF_MeshSet(ftr_FeatureList* list, cow_String const& name, int flags, unsigned char internal = 0);
  rgnF_MeshSet(rgnF_MeshSet const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_MeshSet>(*this); }
  // Reading and writing: the records, four integers each.
  explicit rgnF_MeshSet(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;

  void AddRecord(rgnF_MeshRecord const& r);
  // Replaces every record of the set.
  void ReplaceSetData(cow_List<rgnF_MeshRecord> const& records) { records_ = records; }
  cow_List<rgnF_MeshRecord> const& Records() const { return records_; }
  int GetNumEntities() const { return records_.Length(); }
  // Distinct instance ids in record order.
  cow_List<int> InstanceIds() const override;
  // The codes of the records of that class in the instance (1000 with
  // `allInstances`: every instance), with their side types.
  void GetCodes(int instance, int entityClass, cow_List<int>& codes, cow_List<int>& sides) const;
  // Drops every record of the instance; true when there were some.
  bool RemoveMeshEntities(int instance);

private:
  cow_List<rgnF_MeshRecord> records_;
};

// Finding sets and surfaces of a feature list.
class rgnF_Utils {
public:
  // The set of that name (surfaces are not sets), or null.
  static rgnF_Set const* GetSet(ftr_FeatureList const& list, cow_String const& name);
  // The surface of that name, or null.
  static rgnF_Set const* GetSurface(ftr_FeatureList const& list, cow_String const& name);
  static rgnF_Set const* GetSetById(ftr_FeatureList const& list, int id);
  // Names of the sets (surfaces) of the list, internal ones with `internal`.
  static cow_List<cow_String> GetSetNames(ftr_FeatureList const& list, bool surfaces, bool internal);
  // Ids of the sets of the list in list order, surfaces too with
  // `surfaces`, internal ones too with `internal`.
  static cow_List<int> GetRegionIds(ftr_FeatureList const& list, bool surfaces, bool internal);
};

// Counts the entries of a set that name an entity of the list's geometry
// (a geometric set's entities) or mesh (a mesh set's records) as it is
// evaluated now; -1 when an instance the set covers has no geometry or no
// mesh to name anything in. The region module installs it (the feature
// framework reads no geometry); none is installed before.
using rgnF_NamedEntityCounter = int (*)(ftr_FeatureList const& list, rgnF_Set const& set);
void rgnF_InstallNamedEntityCounter(rgnF_NamedEntityCounter counter);
// (set id, entities named) of each geometric set and surface of the list
// (with `mesh`: of each mesh set and surface), in list order; empty while no
// counter is installed.
cow_List<int> rgnF_NamedSetEntities(ftr_FeatureList const& list, bool mesh);
// After a list read from a file has regenerated: each of its sets must name
// as many entities as when it was saved (sets whose geometry or mesh is
// missing, then or now, are not compared), or the file is corrupt: a
// cls_FileException naming the set, `owner` ("part Bracket", "the
// assembly") and `whose` entities ("the part's", "its instances'").
void rgnF_CheckSetsAsSaved(ftr_FeatureList& list, cow_String const& owner, cow_String const& whose);

// Registers the stored set classes (rgnF_Set, rgnF_GeomSet, rgnF_MeshSet);
// the feature framework's classes must be registered too for reading.
void rgnF_RegisterSetClasses(cls_ClassRegistrar& registrar);
