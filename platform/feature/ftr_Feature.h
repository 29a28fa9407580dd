#pragma once
// ftr_Feature: one step of a part's or the assembly's feature list. The list
// regenerates its features in order through their virtual operations; each
// feature has an id, a name, a feature type, parents, named parameters, a
// mode (created from picks, or replayed from its stored definition), its
// suppressed and failed states, an invalid-geometry mark, time stamps per
// kind, and its persisted form (component 769, class 1).
//
// gmu_Feature is the feature with sketches (a version stamp and the ids of
// its sketches) on which the part features stand (component 815, class 1).
#include <memory>

#include "cls_TypeAdapter.h"
#include "cls_xo1DArrayList.h"
#include "bdo_EOReference.h"
#include "cls_Uid.h"
#include "cow_List.h"
#include "cow_String.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_OwnerId.h"
#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

class ftr_FeatureList;
class dep_Graph;
class gdy_HitRecordList;

// Time-stamp kinds: 0 overall, 1 geometry, 2 and 3 further aspects, 4 mesh,
// 5 granularity.
enum ftr_TimeStamp { ftr_TS_ALL = 0, ftr_TS_GEOMETRY = 1, ftr_TS_ASPECT2 = 2, ftr_TS_ASPECT3 = 3, ftr_TS_MESH = 4,
                     ftr_TS_GRANULARITY = 5, ftr_TS_COUNT = 6 };

// Mode word: created from picks (the targets are the picked components) or
// replayed from the stored definition (targets found again from descriptors).
enum ftr_Mode { ftr_CREATE_MODE = 0, ftr_REPLAY_MODE = 1 };

// Name spaces of a feature list (ftr_Feature::NameScope).
enum ftr_NameScope { ftr_NAMES_FEATURE = 0, ftr_NAMES_SET = 1, ftr_NAMES_SURFACE = 2 };

// A named parameter of a feature (a value and the text it was given as).
struct ftr_Param {
  ftr_Param() = default;
  ftr_Param(cow_String const& name, double value, cow_String const& text = cow_String())
      : name(name), value(value), text(text) {}
  explicit ftr_Param(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;
  static unsigned TypeId();
  bool operator==(ftr_Param const& o) const { return name == o.name && value == o.value && text == o.text; }
  cow_String name;
  double value = 0.0;
  cow_String text;
  cls_Uid uid;
};

// A monotonic counter of time stamps, process-wide.
double ftr_NextTimeStamp();
// Takes a stamp read from a file: later stamps come after it. A stamp that
// is not a finite count the counter can go on from throws cls_FileException.
void ftr_ReserveTimeStamp(double stamp);

class ftr_Feature : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  virtual ~ftr_Feature();

  // Called before the list deletes the feature.
  virtual void PreDelete() {}
  virtual std::unique_ptr<ftr_Feature> Copy() const = 0;
  virtual void DeleteOrRewireMesh() {}
  virtual bool HasFixInSpaceParam() const { return false; }
  virtual void SetName(cow_String const& name);
  // The name space the feature's name lives in within its list: sets and
  // surfaces each have their own, so a set and a surface may share a name;
  // every other feature's name is unique across all spaces.
  virtual int NameScope() const { return ftr_NAMES_FEATURE; }
  virtual void Suppress();
  virtual bool IsDetachable() const { return true; }
  virtual bool IsDisplayable() const { return true; }
  virtual bool AllowOnInvalidGeometry() const { return false; }
  virtual void Resume();
  // The feature's own success flag (its last regeneration).
  virtual bool IsOk() const = 0;
  virtual cow_String GetNoModParamErrString() const { return cow_String(); }
  virtual int GetSpace() const;
  virtual bool IsSketchPlacementConstrained() const { return false; }
  virtual bool EditableInLockedList() const { return false; }
  virtual bool IsOutOfDate() const { return outOfDate_; }
  virtual void SetOutOfDate(bool outOfDate = true) { outOfDate_ = outOfDate; }
  // Updates the stamps this feature's regeneration changes (geometry by default).
  virtual void UpdateTimeStamps() { UpdateTimeStamp(ftr_TS_GEOMETRY, false); }
  virtual void UpdateInstanceTimeStamp(int instance);
  virtual double GetInstanceTimestamp(int instance) const;
  // Keeps the state a failed modification goes back to.
  virtual bool Backup();
  virtual bool Restore();
  // Regenerates the feature into its list's evaluated representation;
  // false when it failed (nothing is thrown for a failed regeneration).
  virtual bool Regenerate(ftr_FeatureList& list) = 0;
  // True when what Regenerate makes follows from the feature's own state
  // and the results of the features before it alone (no file, no other
  // object, no list setting): a replay may then take its last results
  // again while neither has changed.
  virtual bool RegeneratesFromResultsAlone() const { return false; }
  virtual void AddToGraph(dep_Graph& graph) const;
  virtual cow_String GetDescription() const { return description_; }
  virtual cow_String GetSpecDescription() const { return GetDescription(); }
  // Hit records of the entities the feature works on, in two groups (for a
  // constraint: the moved side, then the fixed side); none by default.
  virtual void GetFeatureEntities(gdy_HitRecordList& /*first*/, gdy_HitRecordList& /*second*/) const {}
  // The instance whose evaluated geometry this feature edits.
  virtual int GetEditedInstance(bool) const { return ftr_OWNER_ID; }
  virtual void GetEditedInstances(bool all, omi_BlkBitVect& instances) const;
  virtual bool WillRegenerateChangeGeometry() const { return true; }
  virtual cow_String IdMapSuffix() const { return cow_String(); }
  virtual bool OkToDeletePartMeshOnCreation() const { return true; }
  virtual int GetVersionStamp() const { return 0; }
  virtual void SetVersionStamp(int) {}
  virtual unsigned DynTypeId() const { return TypeId(); }
  // Taken out before regeneration and put back after (true: nothing to do).
  virtual bool StripAttachments() { return true; }
  virtual bool RestoreAttachments() { return true; }
  // True for a feature that adds attachment geometry.
  virtual bool IsAttachment() const { return false; }
  virtual cow_String GetRegenerationMessage() const { return message_; }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  cow_String const& GetName() const { return name_; }
  int GetFeatureType() const { return featureType_; }
  void SetFeatureType(int type) { featureType_ = type; }
  void SetDescription(cow_String const& d) { description_ = d; }
  void SetRegenerationMessage(cow_String const& m) { message_ = m; }

  void AppendParentID(int id, bool unique = true);
  cow_List<int> const& GetParentIDs() const { return parents_; }
  void ClearParents() { parents_.Clear(); }

  void AddParam(ftr_Param const& p);
  // The parameter of that name, or null.
  ftr_Param const* GetParamByName(cow_String const& name) const;
  bool SetParamValue(cow_String const& name, double value);
  cow_List<ftr_Param> const& GetParams() const { return params_; }

  int GetMode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  bool InCreateMode() const { return mode_ == ftr_CREATE_MODE; }

  bool IsSuppressed() const { return suppressed_; }
  bool IsFailed() const { return failed_; }
  void SetFailed(bool failed) { failed_ = failed; }
  // Neither suppressed nor failed.
  bool IsActive() const { return !suppressed_ && !failed_; }
  bool HasInvalidGeometry() const { return invalidGeometry_; }
  void SetInvalidGeometry(bool invalid = true) { invalidGeometry_ = invalid; }
  // Marks the features that edit the geometry of their instances (the
  // virtual-topology features raise it when they are made).
  bool IsGeometricFeature() const { return geometricFeature_; }
  void SetGeometricFeature(bool geometric = true) { geometricFeature_ = geometric; }

  // Sets the stamp of `kind` (and the list's) from the monotonic counter;
  // `instanceOnly` leaves the list's stamps alone.
  void UpdateTimeStamp(int kind, bool instanceOnly);
  double GetTimeStamp(int kind) const;

  ftr_FeatureList* GetFeatureList() const { return list_; }
  void SetFeatureList(ftr_FeatureList* list) { list_ = list; }
  // The evaluated results of the feature's list.
  ftr_EvaluatedRep const* ConstEvaluatedRep() const;
  ftr_EvaluatedRep* EvaluatedRep();
  ftr_EvaluatedData const* GetGeomDataByType(int id, char const* kind) const;
  void AddGeomData(int id, ftr_DataHandle data);
  bool RemoveGeomData(int id, char const* kind);

  // True when the feature is of class typeId or derives from it.
  bool IsA(unsigned typeId) const;
  cls_Uid const& Uid() const { return uid_; }

  // What other objects refer to the feature as.
  bdo_EOReference const& EOReferences() const { return eoReferences_; }
  bdo_EOReference& EOReferences() { return eoReferences_; }

protected:
  explicit ftr_Feature(ftr_FeatureList* list, int featureType = 0);
  ftr_Feature(ftr_Feature const& o);
  ftr_Feature& operator=(ftr_Feature const& o);
  explicit ftr_Feature(cls_ReadVisitor const& r);

private:
  struct Saved;
  int id_ = 0;
  cow_String name_;
  int featureType_ = 0;
  cow_String description_;
  cow_String message_;
  cow_List<int> parents_;
  cow_List<ftr_Param> params_;
  int mode_ = ftr_CREATE_MODE;
  bool suppressed_ = false;
  bool failed_ = false;
  bool invalidGeometry_ = false;
  bool geometricFeature_ = false;
  bool outOfDate_ = false;
  double stamps_[ftr_TS_COUNT] = {0, 0, 0, 0, 0, 0};
  ftr_FeatureList* list_ = nullptr;
  std::unique_ptr<Saved> saved_;
  bdo_EOReference eoReferences_;
  cls_Uid uid_;
};

class gmu_Feature : public ftr_Feature {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  int GetVersionStamp() const override { return versionStamp_; }
  void SetVersionStamp(int v) override { versionStamp_ = v; }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // The sketch of that id among the feature's sketches (its id, or 0).
  virtual int GetSketchWithId(int id) const { return sketchIds_.Contains(id) ? id : 0; }
  void AddSketchId(int id) { sketchIds_.Append(id); }
  cow_List<int> const& GetSketchIds() const { return sketchIds_; }

protected:
  explicit gmu_Feature(ftr_FeatureList* list, int featureType = 0) : ftr_Feature(list, featureType) {}
  gmu_Feature(gmu_Feature const&) = default;
  gmu_Feature& operator=(gmu_Feature const&) = default;
  explicit gmu_Feature(cls_ReadVisitor const& r);

private:
  int versionStamp_ = 0;
  cow_List<int> sketchIds_;
  cls_Uid uid_;
};

// Registers the framework's persistent classes and its component.
void ftr_RegisterClasses(cls_ClassRegistrar& registrar);
