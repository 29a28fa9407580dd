#pragma once
// The part of a model: a primary object that owns a feature list, with the
// part-level attributes that belong to no one feature (section assignments,
// composite layups, beam, material and rebar orientations, reinforcement
// records), a valid flag and a database-lock flag. Everything that belongs
// to the part as a whole is kept in its feature list under the owner's id
// (1000): its theory, locks, evaluated geometry, datum and mesh.
//
// Type identifier 46465025 (component 709, class 1); stored as "ptoK_Part"
// version 1032, with readers of versions 800, 1018 and 1031.
#include <memory>

#include "bas_NewModel.h"
#include "dbc_OldClassVersion.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gml_ModelProperties.h"
#include "omi_BlkBitVect.h"
#include "ptoC_PartAttribute.h"
#include "ptoK_ReinforcementMgr.h"
#include "rnfF_Reinforcement.h"

constexpr int ptoK_Component = 709;

// Theory values of a default-constructed part: none of the named ones.
constexpr int ptoK_NO_SPACE = 2003;
constexpr int ptoK_NO_ANALYSIS = 4000;
constexpr int ptoK_NO_OBJECT_TYPE = 133;

class ptoK_Part : public ftr_PrimaryObject {
public:
  static unsigned TypeId();
  static constexpr int Version = 1032;

  // Space 2003, analysis 4000, object type 133, no twist freedom, no name.
  ptoK_Part();
  // A part of the theory's space and analysis type, of the given object type
  // (129 a part with geometry, 131 an orphan-mesh part).
  ptoK_Part(ftr_Theory const& theory, cow_String const& name, int objectType = ftr_PART_KIND);
  ptoK_Part(ptoK_Part const& o);
  ptoK_Part& operator=(ptoK_Part const& o);
  explicit ptoK_Part(cls_ReadVisitor const& r);
  ~ptoK_Part() override;

  // Virtual operations (slot order of the primary object, then the part's).
  virtual bool Regenerate(bas_NewModel& model);
  virtual bool PreRegenerate(cow_List<int>& ids, omi_BlkBitVect& edited);
  virtual void PostRegenerate(bas_NewModel& model);
  virtual void SetValidity(int, bool valid) { SetValidity(valid); }
  virtual void SetValidity(bool valid);
  virtual void UpdateScene() {}
  virtual cow_String GetName() const { return ftr_PrimaryObject::GetName(); }
  virtual ptoC_PartAttributeList const& ConstGetSectionAssignments() const { return sections_; }
  virtual ptoC_PartAttributeList& GetSectionAssignments() { return sections_; }
  // A part has no connector orientations: an empty list that the part keeps.
  virtual ptoC_PartAttributeList const& ConstGetConnectorOrientations() const { return connectors_; }
  virtual ptoC_PartAttributeList& GetConnectorOrientations();
  ptoK_ReinforcementMgr* GetReinfManager() override { return &reinfManager_; }
  ptoK_ReinforcementMgr const* ConstGetReinfManager() const override { return &reinfManager_; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  std::unique_ptr<ftr_PrimaryObject> Copy() const override { return std::make_unique<ptoK_Part>(*this); }
  virtual ptoC_CompositeLayupContainer& GetCompositeLayups() { return layups_; }
  virtual ptoC_CompositeLayupContainer const& ConstGetCompositeLayups() const { return layups_; }

  // Stores a different name and makes it the owner of the attribute regions.
  void SetName(cow_String const& name);

  ftr_Theory GetTheory() const { return ConstGetFeatureList().GetTheory(ftr_OWNER_ID); }
  int GetSpace() const { return GetTheory().space; }
  int GetAnalysis() const { return GetTheory().type; }
  bool HasTwistDof() const { return GetTheory().twistDof; }
  int GetObjectType() const { return PrimaryObjectKind(); }
  void SetSpace(int space);
  void SetAnalysis(int analysis);
  void SetTwistDof(bool twist);

  // Whether the part has a geometric model (with `nonEmpty` one with a
  // body), and whether it is a part of an orphan mesh (of object type 131,
  // or holding a mesh made without geometry).
  bool HasGeometry(bool nonEmpty) const;
  bool HasOrphanMesh() const;
  // Whether the part may take the space and analysis type: true, or a
  // nex_TextException saying why not. Only reads the part.
  bool VerifyIfEditIsLegal(bdo_Space space, bdo_Analysis analysis) const;
  // Before a change to another space than the present one and than 3D,
  // repairs the normals of the shells of the part's body.
  void FixShellNormals(bdo_Space space);
  // A new part of the same theory and validity, of the given name, that
  // carries only the present shape (one compressed imported-body feature)
  // or, for a part of an orphan mesh, a copy of its mesh; null when the
  // feature cannot be appended. The part itself is not changed.
  std::unique_ptr<ptoK_Part> CopyCompress(cow_String const& name) const;
  // Unlocks the part for editing: the feature list runs its validity check
  // at every later regeneration; a part locked by the database loses that
  // lock too and is regenerated at once in the model. Answers the unlock's
  // or the regeneration's result; `message` is kept for what the unlock
  // has to tell.
  bool UnLock(bas_NewModel& model, cow_String const& modelName, atr_String& message);
  // Rebuilds the reinforcement entries of the part from its reinforcement
  // records, each through the set of its region (its kind is the set's; a
  // record whose set is gone is left out), then brings the mesh in line:
  // an orphan mesh's reinforcement elements are rebuilt, a mesh made on the
  // geometry is deleted.
  void UpdateReinforcements();
  // After its model was copied: with a name, makes it the owner of the
  // part's attribute regions (as SetName does); an empty name changes none.
  void RewirePart(cow_String const& owner);

  // Locks of the owner's entry: kind 1 by Lock, kind 2 by the database.
  bool IsLocked() const;
  bool Lock();
  bool IsDatabaseLocked() const;
  bool SetDatabaseLocked();
  bool DatabaseLockedFlag() const { return databaseLocked_; }

  // The good-body flag of the geometric model; true without one.
  bool IsValid() const;
  bool ValidFlag() const { return valid_; }
  // True without a geometric model or when none of its entities is tolerant.
  bool IsPrecise() const;
  double Timestamp(int kind) const { return ConstGetFeatureList().GetTimeStamp(kind); }
  // Raises the stamps of kinds 1, 4, 2, 3, 5, in that order.
  void UpdateAllTimeStamps();
  // The colour of the geometric model (empty without one).
  cow_String GetColor() const;

  // Keeps a copy of the feature list (features, results, stamps, locks) and
  // of the part's attribute lists and reinforcement records; Restore puts
  // them back (false when nothing was kept). Copies of the part keep none.
  void Backup();
  bool Restore();

  ptoC_PartAttributeList& GetBeamOrientations() { return beamOrientations_; }
  ptoC_PartAttributeList const& ConstGetBeamOrientations() const { return beamOrientations_; }
  ptoC_PartAttributeList& GetMaterialOrientations() { return materialOrientations_; }
  ptoC_PartAttributeList const& ConstGetMaterialOrientations() const { return materialOrientations_; }
  ptoC_PartAttributeList& GetRebarOrientations() { return rebarOrientations_; }
  ptoC_PartAttributeList const& ConstGetRebarOrientations() const { return rebarOrientations_; }
  rnfF_ReinforcementMap& GetReinforcements() { return reinforcements_; }
  rnfF_ReinforcementMap const& ConstGetReinforcements() const { return reinforcements_; }

  cls_Uid const& PartUid() const { return uid_; }

  // Once the part read from a file is regenerated: each of its sets and
  // surfaces must name as many of the part's entities (geometric or mesh)
  // as it did when saved, or the file was damaged (a changed entity number
  // names no entity). Throws cls_FileException "Corrupt database file: ...".
  // Not checked: lists of files without the record, sets of a part left
  // without geometry (its warning says so) or without a mesh (meshes that
  // are not rebuilt on open), and a part checked once already.
  void CheckSetsAsSaved();

private:
  // What Backup keeps beside the feature list's own copy.
  struct Lists {
    ptoC_PartAttributeList sections, beamOrientations, materialOrientations, rebarOrientations;
    ptoC_CompositeLayupContainer layups;
    rnfF_ReinforcementMap reinforcements;
  };
  // Holds a backup; copies of it are empty.
  struct BackupHolder {
    BackupHolder() = default;
    BackupHolder(BackupHolder const&) {}
    BackupHolder& operator=(BackupHolder const&) {
      lists.reset();
      return *this;
    }
    std::unique_ptr<Lists> lists;
  };

  void AddOwnerData();
  void RewireRegionOwners(cow_String const& owner);
  // The owner's model with its good-body flag and kernel good-body mark
  // set (a shallow copy replaces the stored model, which features and
  // copies of the list may share). No model: nothing.
  void SetModelMarks(bool goodBody, bool caxGoodBody);

  ptoC_PartAttributeList sections_;
  ptoC_CompositeLayupContainer layups_;
  ptoC_PartAttributeList beamOrientations_;
  ptoC_PartAttributeList materialOrientations_;
  ptoC_PartAttributeList rebarOrientations_;
  rnfF_ReinforcementMap reinforcements_;
  ptoK_ReinforcementMgr reinfManager_;
  bool valid_ = true;
  bool databaseLocked_ = false;
  ptoC_PartAttributeList connectors_;
  BackupHolder backup_;
  cls_Uid uid_;
};

// The part's metadata callback (version 1032).
void ptoK_PartMD(cls_ClassRegistrar& registrar);

// Readers of the older stored parts.
class ptoK_Part_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
class ptoK_Part_1018 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
class ptoK_Part_1031 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
