#pragma once
// The evaluated geometry and meshes of a feature list, and the part-instance
// link, as the region and set code reads them.
//
// A part's geometric model lies in its list's evaluated results under the
// owner id (1000); in the assembly's list each part instance lies under the
// instance's feature id. Meshes lie in the list's mesh table under the same
// ids. The geometry and mesh classes are only named here: the data hold them
// through shared handles made where the classes are complete.
#include <functional>
#include <memory>
#include <vector>

#include "cow_Map.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_Feature.h"

class gml_GeometricModel;
class gme_Mesh;
class ftr_FeatureList;

// The geometric model of a part or of an instance (kind "brp_EvaluatedGeom").
// Evaluated geometry kept by other classes derives from it and answers Model.
class ftr_GeomModelData : public ftr_EvaluatedData {
public:
  explicit ftr_GeomModelData(std::shared_ptr<gml_GeometricModel const> model) : model_(std::move(model)) {}
  char const* KindName() const override { return "brp_EvaluatedGeom"; }
  bool IsKind(char const* name) const override;
  virtual gml_GeometricModel const* Model() const { return model_.get(); }
  std::shared_ptr<gml_GeometricModel const> const& ModelHandle() const { return model_; }
  // Whether the model is another owner's, lent until the holder changes it
  // (an independent instance that still shares its part's model).
  virtual bool Borrowed() const { return false; }
  // For a borrowed model, the data that give `id` a model of its own (a copy
  // with the same indices, ids and travelling attributes); empty otherwise.
  virtual std::vector<ftr_DataHandle> OwnCopies(int id) const {
    (void)id;
    return {};
  }

private:
  std::shared_ptr<gml_GeometricModel const> model_;
};

// The geometric model of `instance` (1000 the owner itself), or null.
gml_GeometricModel const* brp_ConstGetGM(ftr_EvaluatedRep const& rep, int instance);
// Puts the model under `instance`.
void brp_SetGM(ftr_EvaluatedRep& rep, int instance, std::shared_ptr<gml_GeometricModel const> model);
// The model of `instance` for a change in place (seeds, controls, marks,
// meshing): a borrowed model is first made the instance's own, and the
// owners that borrow the model are first given their own copies (through
// the lending hook), so that the change shows on no other part or instance.
gml_GeometricModel const* brp_GetGMForChange(ftr_EvaluatedRep& rep, int instance);
// The hook that gives a model's borrowers their own copies before the
// model changes in place; the assembly installs it (none: no borrowers).
void brp_SetLendingHook(std::function<void(gml_GeometricModel const&)> hook);

// A mesh of the mesh table: the gme_Mesh (an orphan mesh or an msh_Mesh).
class ftr_GmeMeshData : public ftr_MeshData {
public:
  explicit ftr_GmeMeshData(std::shared_ptr<gme_Mesh const> mesh) : mesh_(std::move(mesh)) {}
  char const* KindName() const override { return "ftr_GmeMeshData"; }
  bool IsKind(char const* name) const override;
  virtual gme_Mesh const* Mesh() const { return mesh_.get(); }
  std::shared_ptr<gme_Mesh const> const& MeshHandle() const { return mesh_; }

private:
  std::shared_ptr<gme_Mesh const> mesh_;
};

// The mesh of `id` in the list's mesh table, or null.
gme_Mesh const* ftr_ConstGetGmeMesh(ftr_FeatureList const& list, int id);

// The reference points a part or an instance shows: reference-point feature
// id to its point (kind "ref_PointTable", under the owner or instance id).
class ftr_RefPointTable : public ftr_EvaluatedData {
public:
  struct Point {
    double xyz[3] = {0, 0, 0};
    bool operator==(Point const& o) const { return xyz[0] == o.xyz[0] && xyz[1] == o.xyz[1] && xyz[2] == o.xyz[2]; }
  };
  char const* KindName() const override { return "ref_PointTable"; }
  bool IsKind(char const* name) const override;
  cow_Map<int, Point> points;
};

// True when the reference point of feature `featureId` shows in `instance`.
bool ftr_RefPointExists(ftr_EvaluatedRep const& rep, int featureId, int instance);
// Shows the reference point of feature `featureId` in `instance` at the
// point (in place of where it showed before).
void ftr_AppendRefPoint(ftr_EvaluatedRep& rep, int instance, int featureId, ftr_RefPointTable::Point const& point);
// Takes it out again; true when it showed.
bool ftr_RemoveRefPoint(ftr_EvaluatedRep& rep, int instance, int featureId);

// Base of the features that place a part in the assembly: the instance
// knows the name of the part it instantiates.
class ftr_PartInstanceBase : public ftr_Feature {
public:
  virtual cow_String GetPartName() const = 0;

protected:
  using ftr_Feature::ftr_Feature;
};
