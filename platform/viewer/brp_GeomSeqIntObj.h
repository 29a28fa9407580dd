#pragma once
// The geometric entity sequences of a part or instance ("cells", "faces",
// "edges", "vertices") and its reference points ("referencePoints", a
// mapping from the reference point's feature id). Index i of a sequence is
// the component of 1-based index i + 1 of the geometric model.
#include "brp_EntitySeq.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "omu_DictIntObjABC.h"

// A point on a component: a vertex's point, an edge's midpoint, an interior
// point of a face, a cell's centroid when it lies in the cell (else a point
// on the cell's first face).
gsl_Point brp_PointOn(gml_GeometricComponent const& component);
// The outward normal of a face at a point on it.
gsl_Vector brp_FaceNormalAt(gml_FaceGI const& face, gsl_Point const& point);
// The gml kind (gml_CellKind ...) of a composite-hit kind (9 to 12), 0 else.
int brp_GmlKindOf(int hitKind);

// The components of one kind of a geometric model, kept alive by the
// evaluated datum that holds the model.
class brp_GeomSeqSource : public brp_SeqSource {
public:
  // `data` holds the model (a ftr_GeomModelData); null: no entities.
  brp_GeomSeqSource(int hitKind, ftr_DataHandle data, omu_Shortcut const& repository, cow_String const& instanceName);
  gml_GeometricModel const* Model() const { return model_; }
  int Count() const override;
  std::unique_ptr<omu_InterfaceObj> MakeEntity(int index) const override;
  int FindAt(double const point[3], double const* normal) const override;
  void PointOn(int index, double point[3]) const override;

private:
  ftr_DataHandle data_;
  gml_GeometricModel const* model_ = nullptr;
  int gmlKind_;
};

// A cell, face, edge or vertex. Faces also answer getNormal().
class brp_GeomEntityIntObj : public brp_EntityIntObj {
public:
  brp_GeomEntityIntObj(std::shared_ptr<brp_SeqSource const> source, int index);
  omu_Owned getNormal(omu_Arguments& args);
  static methodTable const faceMethods[];
};

// A sequence of cells, faces, edges or vertices.
class brp_GeomSeqIntObj : public brp_EntitySeqIntObj {
public:
  brp_GeomSeqIntObj(int kind, std::vector<Item> items) : brp_EntitySeqIntObj(kind, std::move(items)) {}
  explicit brp_GeomSeqIntObj(std::shared_ptr<brp_SeqSource const> const& source) : brp_EntitySeqIntObj(source) {}

protected:
  std::unique_ptr<brp_EntitySeqIntObj> MakeSequence(std::vector<Item> items) const override {
    return std::make_unique<brp_GeomSeqIntObj>(Kind(), std::move(items));
  }
};

// One reference point: members "id" (its feature id), "pointOn" and
// "instanceName".
class brp_RefPointIntObj : public omu_InterfaceObj {
public:
  brp_RefPointIntObj(int id, ftr_RefPointTable::Point const& point, omu_Shortcut const& repository,
                     cow_String const& instanceName);
  omu_Owned Copy() const override { return std::make_unique<brp_RefPointIntObj>(*this); }
  omu_Owned GetId();
  omu_Owned GetPointOn();
  omu_Owned GetInstanceName();
  static memberTable const members[];
  bool operator==(omu_Primitive const& o) const override;
  int Id() const { return id_; }
  // Empty for a reference point of the part itself.
  cow_String const& InstanceName() const { return instanceName_; }

private:
  int id_;
  ftr_RefPointTable::Point point_;
  cow_String instanceName_;
};

// The reference points of a part or instance ("ReferencePoints"), keyed by
// feature id: r[4] is the reference point of feature 4.
class brp_RefPointReposIntObj : public omu_DictIntObjABC<int> {
public:
  // `table` holds a ftr_RefPointTable; null: no reference points.
  brp_RefPointReposIntObj(ftr_DataHandle table, omu_Shortcut const& repository, cow_String const& instanceName);
  omu_Owned Copy() const override { return std::make_unique<brp_RefPointReposIntObj>(*this); }
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;

private:
  ftr_DataHandle table_;
  cow_String instanceName_;
};
