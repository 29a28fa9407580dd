#pragma once
// asoF_PartInstance: the instance of a part of the model's parts repository
// (the one concrete instance class). It finds its part by name and, after a
// rename, by number; regenerates from it (validity check, geometry taken
// over, datums, mesh synchronisation, theory, stamps); tells whether the
// part changed since; and cleans its evaluated data up on suppression and
// deletion. An independent instance borrows its part's model until it
// changes it in place (brp_GetGMForChange), unless it holds a generated mesh
// of its own or its part holds one: then it copies the model at once.
//
// An independent instance's generated mesh is stored with it (the optional
// field "_nativeMesh", an "msh_Mesh" record, absent from files of before):
// on open, and whenever the instance copies its part's geometry anew, the
// mesh is tied to the new copy's components by persistent id, or dropped
// with a warning when the geometry no longer matches it.
//
// Lookups use the model named, or the model of the running command
// (ftr_Toolset's command client) when the name is empty, in the database a
// command works on (bas_Basis::Working).
//
// Type identifier 43974659 (component 671, class 3).
#include <memory>

#include "asoF_Instance.h"
#include "gme_Mesh.h"
#include "ptoK_Part.h"

// The external-object reference a display-body constraint sets on the
// instance it shows.
constexpr char const* asoF_DISPLAY_BODY_REFERENCE = "Display Body constraint";

class gme_MeshUndoWrapper;

class asoF_PartInstance : public asoF_Instance {
public:
  static unsigned TypeId();
  // The part by name and repository number, the instance's name, whether the
  // part is database-locked, and whether the instance is dependent.
  asoF_PartInstance(ftr_FeatureList* list, cow_String const& partName, int partId, cow_String const& instanceName,
                    bool partDatabaseLocked, bool dependent);
  // A copy keeps the part, its stamps and flags but no external attributes.
  asoF_PartInstance(asoF_PartInstance const& o);
  explicit asoF_PartInstance(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_PartInstance>(*this); }

  // Removes the instance's geometry, datum and mesh data, then records the
  // part as modified (while a command runs).
  void PreDelete() override;
  // A generated mesh (kind 2) of an independent instance follows the
  // instance's geometry when `force` is set or the geometry did not change
  // since the mesh was made: tied again to the instance's components and
  // stored anew (deleted when that fails). Otherwise the mesh is deleted.
  void DeleteOrRewireMesh() override { DeleteOrRewireMesh(false); }
  void DeleteOrRewireMesh(bool force);
  // Updates the assembly's mesh stamp (kind 4), then suppresses.
  void Suppress() override;
  bool IsDetachable() const override { return false; }
  bool IsOutOfDate() const override;
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetDescription() const override { return "Part instance"; }
  // "Instance of part 'P'; Modeling space: 3D; Type: Deformable, Independent",
  // with "; Geometry Status: Invalid" (or "Invalid (ignored)") for a model
  // whose body status is 0.
  cow_String GetSpecDescription() const override;
  bool WillRegenerateChangeGeometry() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // The part, or null. GetPart adopts a part found only by number (renamed)
  // with the warning "Instance '%1$s' has been modified to refer to renamed
  // part '%2$s'." and keeps the found part's number; ConstGetPart changes
  // nothing.
  ptoK_Part const* GetPart(cow_String const& modelName = cow_String());
  ptoK_Part const* ConstGetPart(cow_String const& modelName = cow_String()) const;

  // The instance's mesh (null when suppressed or without one).
  gme_Mesh const* ConstGetMesh() const;
  bool MeshExists() const;
  // Sets the mesh (null: none) and updates the mesh stamp (kind 4). With a
  // wrapper and a mesh the change is committed as an edit: the wrapper's
  // record goes into the mesh undo history under the instance's id.
  void SetMesh(std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper* wrapper = nullptr);

  // True when a display-body constraint refers to the instance (the entry
  // "Display Body constraint" among its external-object references).
  bool IsDisplayInstance() const { return EOReferences().Contains(asoF_DISPLAY_BODY_REFERENCE); }

  // Compared with the part's stamps in the running command's model.
  bool hasGeometryChanged() const;
  bool hasGranularityChanged() const;
  void hasChanged(bool& geometry, bool& aspect2, bool& aspect3, bool& mesh, bool& granularity) const;
  bool IsOnlyGranularityChanged() const;

  // Takes the part's stamp of `kind` (and of kind 0) over; for the mesh kind
  // the mesh is synchronised again.
  void SyncTimeStamp(int kind) { SyncTimeStamp(kind, true); }
  // The same for the mesh kind, leaving the mesh sets alone when no mesh
  // set of the assembly names the instance (the caller has looked).
  void SyncMeshTimeStamp(bool setsNameIt) { SyncTimeStamp(ftr_TS_MESH, setsNameIt); }
  // Keeps the display of a dependent instance in step with its part.
  void SyncSceneUpdateTimeStamp();
  bool IsSceneUpdateTimeStampOutOfDate() const;

  bool PartDatabaseLocked() const { return partDatabaseLocked_; }

private:
  void CopyGeometry(ptoK_Part const& part, ftr_FeatureList& list);
  void SyncTimeStamp(int kind, bool updateSets);
  void SyncMesh(ptoK_Part const& part, ftr_FeatureList& list, bool updateSets = true);
  // The instance's own generated mesh (in the list, else kept), or null.
  ftr_DataHandle OwnNativeMesh(ftr_FeatureList const* list) const;
  // Ties the own generated mesh to the instance's current model.
  void TieOwnMesh(ftr_FeatureList& list);

  bool partDatabaseLocked_ = false;
  cls_Uid uid_;
};

void asoF_PartInstanceMD(cls_ClassRegistrar& registrar);

// The model name a lookup uses: `modelName`, or the running command's model
// when it is empty (empty when no command runs).
cow_String asoF_CommandModelName(cow_String const& modelName = cow_String());

// Shows the part's mesh as it now stands (none when it has none) on each
// dependent instance of it in the root assembly of the database a command
// changes, with the assembly's mesh sets brought up to date. An instance
// whose part geometry changed since its regeneration is left to its next
// regeneration, which takes both over.
void asoF_FollowPartMesh(ptoK_Part const& part);

// Gives every independent instance that borrows the model (in the database
// a command changes) a copy of its own, before the model changes in place.
// Installed as the platform's lending hook.
void asoF_LendNoMore(gml_GeometricModel const& model);

// Brings the dependent instances of the current database in step with
// their parts after a script call: when a part of a model changed since the
// last look and a dependent instance of the model's root assembly shows
// older geometry of its part, the assembly regenerates (its instances take
// geometry and mesh over). A look costs one pass over the parts; the pass
// over the instances runs only after a part changed. Installed as the
// scripting's after-call observer.
void asoF_FollowParts();
