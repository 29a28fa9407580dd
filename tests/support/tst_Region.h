#pragma once
// Region fixtures: in "Model-1", a part "Part-1" holding a box (1 cell, 6
// faces, 12 edges, 8 vertices, meshed with 1 x 2 x 3 hexahedra tied to its
// faces, edges, vertices and cell) and two reference points; the root
// assembly with two instances of it ("Part-1-1", "Part-1-2"); and an
// orphan-mesh part "Mesh-1" of 2 x 1 x 1 hexahedra whose node and element
// labels start at 101.
//
//   tst_RegionFixture: builds the model and makes it current; Part(),
//   Assembly(), MeshPart() read it; AddSet(...) adds a set feature and
//   makes the change current.
#include <memory>

#include "ftr_EvaluatedModels.h"
#include "ftr_Feature.h"
#include "rgnF_Set.h"
#include "tst_Model.h"

class gml_GeometricModel;
class gme_Mesh;

// The box's geometry (and, with `meshed`, its mesh) under the owner id.
class tst_BoxFeature : public gmu_Feature {
public:
  tst_BoxFeature(ftr_FeatureList* list, bool meshed);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_BoxFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;

protected:
  // The meshed box of a feature read from a file.
  explicit tst_BoxFeature(cls_ReadVisitor const& r);
  // Where the box is shown.
  virtual int Key() const { return ftr_OWNER_ID; }

private:
  void Build(bool meshed);
  std::shared_ptr<gml_GeometricModel const> model_;
  std::shared_ptr<gme_Mesh const> mesh_;
  bool ok_ = false;
};

// The meshed box in a stored form, for tests that save and open a
// database. In the assembly (`asInstance`) it shows the box under its own
// id, as an instance of a box part does. Registered by
// tst_RegisterStoredRegionToys (done by tst_RegionFixture).
class tst_StoredBoxFeature : public tst_BoxFeature {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  tst_StoredBoxFeature(ftr_FeatureList* list, bool asInstance);
  explicit tst_StoredBoxFeature(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_StoredBoxFeature>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;

protected:
  int Key() const override { return asInstance_ ? GetId() : ftr_OWNER_ID; }

private:
  bool asInstance_;
  cls_Uid uid_;
};
void tst_RegisterStoredRegionToys();

// Shows a given geometric model under the owner id.
class tst_ModelFeature : public gmu_Feature {
public:
  tst_ModelFeature(ftr_FeatureList* list, std::shared_ptr<gml_GeometricModel const> model)
      : gmu_Feature(list, 0), model_(std::move(model)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_ModelFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
private:
  std::shared_ptr<gml_GeometricModel const> model_;
  bool ok_ = false;
};

// Shows a given mesh under the owner id.
class tst_MeshFeature : public ftr_Feature {
public:
  tst_MeshFeature(ftr_FeatureList* list, std::shared_ptr<gme_Mesh const> mesh)
      : ftr_Feature(list), mesh_(std::move(mesh)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_MeshFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
private:
  std::shared_ptr<gme_Mesh const> mesh_;
  bool ok_ = false;
};

// A reference point: adds itself to the owner's reference-point table.
class tst_RefPointFeature : public ftr_Feature {
public:
  tst_RefPointFeature(ftr_FeatureList* list, double x, double y, double z);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_RefPointFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;

private:
  double xyz_[3];
  bool ok_ = false;
};

// A geometric set entry of a kind (gml_FaceKind, ...) and 1-based index.
rgnF_GeomEntry tst_GeomEntry(int kind, int index);

// Adds a dependent instance of the part to the root assembly of "Model-1"
// of `mdb` and gives its id: the assembly module's part instance (with its
// collector) where that module is built, a tst_InstanceFeature otherwise.
int tst_AddInstance(bas_Mdb& mdb, cow_String const& name, cow_String const& part);

// An instance of a part: shows the part's geometry, mesh and reference
// points under its own id in the assembly (for tests that run without the
// assembly module).
class tst_InstanceFeature : public ftr_PartInstanceBase {
public:
  tst_InstanceFeature(ftr_FeatureList* list, cow_String const& name, ftr_PrimaryObject const& part);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_InstanceFeature>(*this); }
  cow_String GetPartName() const override { return partName_; }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;

private:
  cow_String partName_;
  std::vector<ftr_DataHandle> data_;
  std::shared_ptr<ftr_MeshData const> mesh_;
  bool ok_ = false;
};

// An orphan mesh under the owner id.
class tst_OrphanMeshFeature : public ftr_Feature {
public:
  explicit tst_OrphanMeshFeature(ftr_FeatureList* list);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_OrphanMeshFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;

private:
  std::shared_ptr<gme_Mesh const> mesh_;
  bool ok_ = false;
};

class tst_RegionFixture : public tst_ModelFixture {
protected:
  void SetUp() override;

  ftr_PrimaryObject const& Part() const;
  ftr_PrimaryObject const& Assembly() const;
  ftr_PrimaryObject const& MeshPart() const;
  gml_GeometricModel const& BoxModel() const;
  // Adds the set to the object's list ("Part-1", "Mesh-1" or "" for the
  // assembly) in a working copy and makes it current; returns its id.
  int AddSet(cow_String const& object, rgnF_Set* set);
  // Applies a change to a working copy of the object and makes it current.
  void Change(cow_String const& object, void (*change)(ftr_FeatureList&, int), int arg);

  int refPoint1 = 0, refPoint2 = 0;
  int instance1 = 0, instance2 = 0;
};
