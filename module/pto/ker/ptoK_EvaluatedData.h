#pragma once
// The evaluated data a part keeps under its own id (1000) in its feature
// list: its geometric model (kind "brp_EvaluatedGeom"), its datum (kind
// "brp_EvaluatedDatum", also found as "ftr_EvaluatedDatum", pointing at that
// geometry) and its mesh (kind "mes_EvaluatedMesh", also found as
// "mes_EvaluatedData", a gme_Mesh or none). Instances of the part keep the
// same kinds under their own ids in the assembly. Data are shared between copies
// of a feature list and replaced, never changed in place, while shared.
// The geometry and the mesh derive from the feature area's homes
// (ftr_GeomModelData, ftr_GmeMeshData), so brp_ConstGetGM and the entity
// sequences find them whichever code stored them.
#include <memory>

#include "brp_EvaluatedGeom.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "gme_Mesh.h"
#include "mes_EvaluatedMesh.h"

class ptoK_EvaluatedGeom : public ftr_GeomModelData {
public:
  ptoK_EvaluatedGeom(int id, std::shared_ptr<brp_EvaluatedGeom> geom)
      : ftr_GeomModelData(nullptr), id_(id), geom_(std::move(geom)) {}
  char const* KindName() const override { return "brp_EvaluatedGeom"; }
  bool IsKind(char const* name) const override;
  gml_GeometricModel const* Model() const override { return geom_ ? geom_->ConstGetGM() : nullptr; }

  int Id() const { return id_; }
  brp_EvaluatedGeom const* ConstGeom() const { return geom_.get(); }
  brp_EvaluatedGeom* Geom() { return geom_.get(); }
  std::shared_ptr<brp_EvaluatedGeom> const& SharedGeom() const { return geom_; }
  // A copy whose geometric model is a deep copy of this one's.
  std::shared_ptr<ptoK_EvaluatedGeom> DeepCopy() const;

private:
  int id_;
  std::shared_ptr<brp_EvaluatedGeom> geom_;
};

class ptoK_EvaluatedDatum : public ftr_EvaluatedData {
public:
  ptoK_EvaluatedDatum(int id, std::shared_ptr<brp_EvaluatedGeom> geom) : id_(id), geom_(std::move(geom)) {}
  char const* KindName() const override { return "brp_EvaluatedDatum"; }
  bool IsKind(char const* name) const override;
  int Id() const { return id_; }
  brp_EvaluatedGeom const* ConstGeom() const { return geom_.get(); }

private:
  int id_;
  std::shared_ptr<brp_EvaluatedGeom> geom_;
};

// The part's mesh is the mesh area's evaluated mesh, whoever stored it.
using ptoK_EvaluatedMesh = mes_EvaluatedMesh;
