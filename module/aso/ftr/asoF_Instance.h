#pragma once
// asoF_Instance: a feature of the root assembly that places one part. It
// holds no geometry of its own: when it regenerates it copies its part's
// evaluated geometry, datums and mesh (the part's entries under 1000) into
// the assembly's evaluated results under its own feature id, where its
// transform lives too. It remembers the part by name and by repository
// number (to find it again after a rename), the part's six time stamps as
// last taken over, and free key/value attributes of other libraries.
//
// The dependent (lightweight) state is kept as lock kind 4 of the instance's
// id in the assembly's list: a dependent instance shares its part's model
// and mesh; an independent one borrows the part's model until it changes it
// (and holds its own mesh).
//
// Type identifier 43974657 (component 671, class 1); feature type 55.
#include "cow_Map.h"
#include "dbc_OldClassVersion.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gsl_Geometry.h"

class gml_GeometricModel;

constexpr int asoF_Component = 671;
constexpr int asoF_INSTANCE_FEATURE_TYPE = 55;
// The lock kind (a mask) of the dependent state, and its bit in the list.
constexpr int asoF_DEPENDENT_LOCK_KIND = 4;
constexpr int asoF_DEPENDENT_LOCK_BIT = 2;

class asoF_Instance : public ftr_PartInstanceBase {
public:
  static unsigned TypeId();
  ~asoF_Instance() override;

  // The name is refused when it is "ASSEMBLY" in any letter case
  // (nex_TextException "Instance name \"ASSEMBLY\" is not allowed."; the
  // old name stays); otherwise it is stored as given.
  void SetName(cow_String const& name) override;
  // Resumes the instance and then its collector.
  void Resume() override;
  bool IsOk() const override { return ok_; }
  // The modelling space of the instance's theory.
  int GetSpace() const override;
  bool EditableInLockedList() const override { return true; }
  // Stamps of kinds 1, 4, 2, 3 and 5, in that order.
  void UpdateTimeStamps() override;
  cow_String GetDescription() const override { return "Instance"; }
  int GetEditedInstance(bool) const override { return GetId(); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // The instance's own feature id.
  virtual int InstanceId() const { return GetId(); }

  cow_String GetPartName() const override { return partName_; }
  int GetPartId() const { return partId_; }
  // Replaces the part it refers to and marks the instance out of date.
  void SetPart(cow_String const& partName, int partId);

  // Fields of the instance's theory in the assembly's list.
  int GetType() const;
  int GetAnalysis() const;
  bool HasTwistDof() const;

  // The geometric model under the instance's id, or null. The writable one
  // is null for a dependent instance (the model is its part's); an
  // independent instance that still borrows its part's model, or whose
  // model copies of the list share, gets a copy of its own first.
  gml_GeometricModel const* ConstGetGM() const;
  gml_GeometricModel* GetGM();
  // An independent instance borrows its part's model (copy on write) until
  // it changes it in place: seeds, controls, marks, meshing.
  bool BorrowsModel() const;
  // Gives a borrowing instance a model of its own (a copy with the same
  // indices and ids); a model already its own stays. False for a dependent
  // instance or one without a model.
  bool OwnModel();
  // A model with at least one vertex or face.
  bool HasGmComponents() const;

  bool IsLightweight() const;
  void SetLightweight(bool dependent);

  gsl_Matrix GetTransform() const;
  // The instance id plus one (1001 for instance 999: 1000 is the assembly).
  int GetCollectorId() const { return CollectorIdOf(GetId()); }
  static int CollectorIdOf(int instanceId) { return instanceId == 999 ? 1001 : instanceId + 1; }

  void AddExternalAttribute(cow_String const& key, cow_String const& value) { extAttrs_.Set(key, value); }
  bool HasExternalAttribute(cow_String const& key) const { return extAttrs_.Contains(key); }
  // The value, or an empty string when the key is absent.
  cow_String GetExternalAttribute(cow_String const& key) const { return extAttrs_.ConstGet(key, cow_String()); }
  int NumExternalAttributes() const { return extAttrs_.Count(); }

  // Deletes the instance's mesh and updates the mesh stamp (kind 4).
  void DeleteMesh();

  // The part's stamp of `kind` (0..5) as the instance last took it over.
  double GetPartTimeStamp(int kind) const { return kind >= 0 && kind < ftr_TS_COUNT ? partStamps_[kind] : 0.0; }
  double GetSceneUpdateTimeStamp() const { return sceneStamp_; }
  int GetLastPartFeature() const { return lastPartFeature_; }

protected:
  asoF_Instance(ftr_FeatureList* list, cow_String const& partName, int partId, cow_String const& instanceName,
                bool dependent);
  asoF_Instance(asoF_Instance const& o);
  explicit asoF_Instance(cls_ReadVisitor const& r);

  void SetOk(bool ok) { ok_ = ok; }
  void SetPartIdentity(cow_String const& name, int id) {
    partName_ = name;
    partId_ = id;
  }
  void SetPartTimeStamp(int kind, double stamp) { partStamps_[kind] = stamp; }
  void SetSceneUpdateTimeStamp(double stamp) { sceneStamp_ = stamp; }
  void SetLastPartFeature(int id) { lastPartFeature_ = id; }
  // The dependent state given at construction takes effect once the list
  // has given the instance its id (at its first regeneration).
  void ApplyCreationState();
  // The instance's own mesh as it last left it: a replay of the list starts
  // from empty results, and the mesh is put back before the instance
  // synchronises it with its part. The geometry the mesh lies on is kept
  // with it, so that its components outlive the replay.
  void KeepMesh(ftr_FeatureList const& list) {
    keptMesh_ = list.ConstEvaluatedRep().GetHandle(GetId(), "ftr_MeshData");
    keptGeom_ = keptMesh_ ? list.ConstEvaluatedRep().GetHandle(GetId(), "brp_EvaluatedGeom") : nullptr;
  }
  ftr_DataHandle const& KeptMesh() const { return keptMesh_; }
  // A mesh read from a file, on no geometry yet.
  void SetKeptMesh(ftr_DataHandle mesh) {
    keptMesh_ = std::move(mesh);
    keptGeom_.reset();
  }

private:
  int pendingDependent_ = -1;
  double sceneStamp_ = 0.0;
  cow_String partName_;
  int partId_ = 0;
  bool ok_ = true;
  double partStamps_[ftr_TS_COUNT] = {0, 0, 0, 0, 0, 0};
  int lastPartFeature_ = 0;
  cow_Map<cow_String, cow_String> extAttrs_;
  ftr_DataHandle keptMesh_;
  ftr_DataHandle keptGeom_;
  cls_Uid uid_;
  cls_Uid stampsUid_;
};

// The metadata callback of the stored instance base (version 806).
void asoF_InstanceMD(cls_ClassRegistrar& registrar);

// Reader of version 800 of the instance base, which had no external
// attributes: an upgraded instance gets an empty "_map_ExtAttr".
class asoF_Instance_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
