#pragma once
// The quad-morph region of a face: the face is triangulated as by the free
// triangle region, then its triangles are merged into quadrilaterals (only
// quadrilaterals when the face's mesh topology asks for them). A mapped
// mesh, when possible, is tried first and stays quadrilateral.
#include "mms_MRAutoTri.h"
#include "tri_QMorphMesher.h"

class mms_MRQuadMorph : public mms_MRAutoTri {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRQuadMorph); }

  mms_MRQuadMorph(gml_FaceGI const* face, bool frontSide);
  ~mms_MRQuadMorph() override = default;

  // A new region on another face (throws "mms_MRQuadMorph:Data
  // inconsistency detected" for anything but a face).
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The face's mesh of "S3" and "S4R" elements, or null (success cleared
  // when the morph or the conversion failed).
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool SupportsAdaptivity() override;
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override {}
  bool EdgeSeedConforming() const override { return false; }
  std::unique_ptr<tri_MeshRefiner> MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) override;
  // Quadrilaterals only, whatever the face's and its cells' topologies (the
  // source of a hexahedral sweep).
  void SetAllQuads(bool on) { forceAllQuads_ = on; }

protected:
  // Quadrilaterals pair the triangles at a few-chord hole: the hole's
  // sizes grow toward the seed, as BoundarySizes says.
  bool GrowsFloorChords() const override { return true; }

private:
  std::unique_ptr<msh_Mesh2D> MakeQuadFEMesh(std::vector<int> const& nodeNumbers,
                                             std::vector<int> const& elementNumbers);
  void ResetEdgeCodes(msh_Mesh* mesh);
  void Diagnose() const;

  gml_FaceGI const* face_;
  // The run's mesher, owned as the base's refiner.
  tri_QMorphMesher* mesher_ = nullptr;
  bool forceAllQuads_ = false;
};
