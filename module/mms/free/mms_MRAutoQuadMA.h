#pragma once
// The medial-axis quadrilateral region of a face: the face is cut, in the
// auxiliary model, into split faces that a structured technique can mesh;
// each split face gets a mapped region (structured rectangle or midpoint
// subdivision), the seeds propagated on the split faces' edges go back to
// the face's edges, and the split faces' meshes are merged into the face's
// mesh.
#include <memory>
#include <vector>

#include "mms_MeshRegion.h"

class mms_AuxCoedgeMap;

class mms_MRAutoQuadMA : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRAutoQuadMA); }

  mms_MRAutoQuadMA(gml_FaceGI const* face, bool front);
  ~mms_MRAutoQuadMA() override;
  mms_MRAutoQuadMA(mms_MRAutoQuadMA const&) = delete;
  mms_MRAutoQuadMA& operator=(mms_MRAutoQuadMA const&) = delete;

  unsigned DynTypeId() const override { return TypeId(); }
  // A region of this technique on another face; any other component, or
  // a copy that is not valid, throws mut_MesException
  // "mms_MRAutoQuadMA:Data inconsistency detected".
  void CopyToComponent(gml_GeometricComponent const* component) override;
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool IsValid() override;
  bool UsesMedialAxis() const override { return true; }
  bool NeedsAuxSubdivision() override;
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override;
  void UpdateAfterIntPro() override;

  // The split faces, handed over, or null with count 0 when the region is
  // not usable.
  std::unique_ptr<gml_FaceGI const*[]> GetAuxMappableFaces(int& count);
  bool LoadSplitFaces();
  void BuildCoedgeMaps();
  // Clears the system's transition prevention of a long rectangle split
  // face whose short sides carry very different user seed counts.
  void RelaxTransitionPrevention(gml_GeometricComponent const* splitFace);

  gml_FaceGI const* Face() const { return face_; }
  // Read by the seed propagation.
  int SplitFaceCount() const { return splitCount_; }
  gml_FaceGI const* const* SplitFaces() const { return splitFaces_.get(); }
  bool SubregionsPrepared() const { return prepared_; }
  bool Interrupted() const { return interrupted_; }
  int CoedgeMapCount() const { return mapCount_; }
  mms_AuxCoedgeMap const* CoedgeMap(int i) const { return i >= 0 && i < mapCount_ ? maps_[std::size_t(i)].get() : nullptr; }

private:
  void FreeSplitFaces();
  void DeleteCoedgeMaps();
  void Unusable(mms_RegionMeshOutcome::Flag flag);

  bool usable_ = true;
  bool validityKnown_ = false;
  gml_FaceGI const* face_;
  std::unique_ptr<gml_FaceGI const*[]> splitFaces_;
  int splitCount_ = 0;
  bool prepared_ = false;
  bool interrupted_ = false;
  int mapCount_ = 0;
  std::vector<std::unique_ptr<mms_AuxCoedgeMap>> maps_;
};
