#pragma once
// Mesh regions: the attribute (type 2) that one meshing technique hangs on a
// cell, face or edge, with the region's outcome record, the region types,
// the type identifiers of every region class and the lookups that find
// regions on a component.
#include <memory>

#include "att_Attach.h"
#include "cow_String.h"
#include "gml_GeometricComponent.h"
#include "typ_ArchCompTable.h"

class msh_Mesh;

// The module's component number.
constexpr int mms_Component = 804;

// Attribute types of the module on a component's chain.
enum mms_AttribType { mms_AT_MeshRegion = 2, mms_AT_AuxGM = 4, mms_AT_Meshability = 5, mms_AT_GeomAccept = 6 };

// Per-class numbers of the module's type identifiers (804 << 16 | n).
enum mms_ClassNumber {
  mms_CN_MeshRegion = 1,
  mms_CN_MRTopRect = 2,
  mms_CN_MRMidPtSub2D = 3,
  mms_CN_MRTopHex = 4,
  mms_CN_MRMidPtSub3D = 5,
  mms_CN_MRSweep2D = 6,
  mms_CN_MRAutoTri = 7,
  mms_CN_MRRevolve1DSide = 8,
  mms_CN_MRAutoQuadMA = 9,
  mms_CN_MRRevolve1D = 10,
  mms_CN_MREdge = 11,
  mms_CN_MRAutoTet = 12,
  mms_CN_MeshabilityAttribs = 13,
  mms_CN_MRGenSweep2D = 14,
  mms_CN_MRRevolve2D = 15,
  mms_CN_MRSweep1D = 16,
  mms_CN_MRQuadMorph = 17,
  mms_CN_MRBasicSweep2D = 18,
  mms_CN_MRUniformSweep2D = 19,
  mms_CN_MRBottomUp3D = 20
};

constexpr unsigned mms_TypeIdOf(int classNumber) { return (unsigned(mms_Component) << 16) | unsigned(classNumber); }

// The module's type table (as registered for component 804) and the class
// name a type identifier of the module has there (null when none).
typ_ArchCompEntry mms_ArchEntry();
char const* mms_TypeTableName(unsigned typeId);

// Which technique a region is.
enum mms_MeshRegionType {
  mms_MRT_TopHex = 0,
  mms_MRT_MidPtSub3D = 1,
  mms_MRT_Sweep = 2,
  mms_MRT_Revolve = 3,
  mms_MRT_AutoTet = 4,
  mms_MRT_BottomUp = 5,
  mms_MRT_TopRect = 6,
  mms_MRT_MidPtSub2D = 7,
  mms_MRT_Revolve1D = 8,
  mms_MRT_Sweep1D = 9,
  mms_MRT_AutoQuadMA = 10,
  mms_MRT_QuadMorph = 11,
  mms_MRT_AutoTri = 12,
  mms_MRT_Edge = 13,
  mms_MRT_Undefined = 14
};

// The outcome of one region's meshing: success and the failure flags that
// the techniques set and the mesh generator reads, with the triangle and
// tetrahedron failure messages.
class mms_RegionMeshOutcome : public mem_AllocationOperators {
public:
  enum Flag {
    Success = 0,
    SideFaceFailed,
    SubRegionFailed,
    TechniqueFailed,
    AutoPartitionFailed,
    MergeFailed,
    TriangleFailed,
    TetrahedronFailed,
    BoundaryMeshFailed,
    SweptMeshUnacceptable,
    SideFaceRejected,
    SideFaceRejectedKind6,
    QualityRepairFailed,
    VirtualTopologyFailure,
    Spare1,
    Spare2,
    Spare3,
    Spare4,
    NumFlags
  };

  mms_RegionMeshOutcome() { Reset(); }
  // Success set, every other flag cleared; the messages stay.
  void Reset();
  bool Get(Flag f) const { return flags_[f] != 0; }
  // Sets a flag; a failure flag also clears success.
  void SetFailure(Flag f);
  void ClearSuccess() { flags_[Success] = 0; }
  bool IsSuccess() const { return Get(Success); }
  void SetTriFailure(cow_String const& message);
  void SetTetFailure(cow_String const& message);
  cow_String const& TriFailureMessage() const { return triMessage_; }
  cow_String const& TetFailureMessage() const { return tetMessage_; }

private:
  unsigned char flags_[NumFlags] = {};
  cow_String triMessage_;
  cow_String tetMessage_;
};

// The base of every mesh region.
class mms_MeshRegion : public att_Attrib {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MeshRegion); }

  mms_MeshRegion(gml_GeometricComponent const* component, bool frontSide, bool attach, bool active);
  mms_MeshRegion();
  // Takes the side, component, auxiliary model kind, part mesh and
  // adaptivity data; not attached, not active.
  mms_MeshRegion(mms_MeshRegion const& other);
  mms_MeshRegion& operator=(mms_MeshRegion const& other);
  // Unhooks the region from its chain.
  ~mms_MeshRegion() override;

  int AttribType() const override { return mms_AT_MeshRegion; }

  // Puts a region of the same technique on another component.
  virtual void CopyToComponent(gml_GeometricComponent const* component) = 0;
  virtual unsigned DynTypeId() const { return TypeId(); }
  // The region's mesh, handed over; null when none could be made.
  virtual std::unique_ptr<msh_Mesh> GenerateMesh();
  virtual bool IsValid() { return true; }
  virtual bool UsesMedialAxis() const { return false; }
  virtual bool IsPreviewable() const { return false; }
  virtual bool NeedsAuxSubdivision() { return false; }
  virtual bool SupportsAdaptivity() { return false; }
  virtual void SmoothMesh(msh_Mesh* mesh);
  virtual void AutoPartition() {}
  virtual void UpdateAfterAutoPartition() {}
  virtual void UpdateAfterIntPro() {}
  virtual bool IsAuxGMReusable() { return true; }
  virtual void SetActive(bool active) { active_ = active; }
  // The faces whose face mesh failed, handed over, or null with count 0.
  virtual std::unique_ptr<gml_FaceGI*[]> GetFailedFaces(int& count) {
    count = 0;
    return nullptr;
  }
  virtual int NumSmoothingIterations() const { return 20; }
  virtual bool EdgeSeedConforming() const { return false; }
  // Whether the face is one of the side faces of the region's sweep or
  // revolution (only swept and revolved cell regions have side faces).
  virtual bool HasSideFace(gml_FaceGI const*) const { return false; }

  // Appends the region at the end of its owner's attribute chain.
  void AttachAttribToOwner();
  bool OnFrontSide() const { return frontSide_; }
  bool SmoothingEnabled() const { return smoothing_; }
  bool IsActive() const { return active_; }
  bool IsAttached() const { return Owner() != nullptr; }
  gml_GeometricComponent const* Component() const { return component_; }
  mms_MeshRegionType RegionType() const { return regionType_; }
  mms_RegionMeshOutcome& Outcome() { return *outcome_; }
  mms_RegionMeshOutcome const& Outcome() const { return *outcome_; }

  int AuxModelKind() const { return auxModelKind_; }
  void SetSmoothing(bool on) { smoothing_ = on; }
  bool SmootherSwitch(int i) const { return switches_[i]; }
  void SetSmootherSwitch(int i, bool on) { switches_[i] = on; }
  bool BoundaryOnly() const { return boundaryOnly_; }
  void SetBoundaryOnly(bool on) { boundaryOnly_ = on; }
  bool ProjectNodes() const { return projectNodes_; }
  void SetProjectNodes(bool on) { projectNodes_ = on; }
  msh_Mesh* Mesh() const { return mesh_; }
  void SetMesh(msh_Mesh* mesh) { mesh_ = mesh; }
  msh_Mesh* PartMesh() const { return partMesh_; }
  void SetPartMesh(msh_Mesh* mesh) { partMesh_ = mesh; }
  void* AdaptivityData() const { return adaptivity_; }
  void SetAdaptivityData(void* data) { adaptivity_ = data; }
  bool SelectedForMeshing() const { return selected_; }
  void SetSelectedForMeshing(bool on) { selected_ = on; }
  bool AttachRequested() const { return attach_; }

  // True when some component of the array is the coedge's edge (or a coedge
  // of the same edge).
  static bool IsEdgeInVarray(std::vector<gml_GeometricComponent const*> const& components,
                             gml_CoedgeGI const* coedge);

protected:
  void SetRegionType(mms_MeshRegionType type) { regionType_ = type; }
  void SetAuxModelKind(int kind) { auxModelKind_ = kind; }

private:
  bool frontSide_ = true;
  gml_GeometricComponent const* component_ = nullptr;
  std::unique_ptr<mms_RegionMeshOutcome> outcome_ = std::make_unique<mms_RegionMeshOutcome>();
  int auxModelKind_ = 2;
  bool switches_[3] = {false, false, false};
  bool smoothing_ = false;
  bool boundaryOnly_ = false;
  bool projectNodes_ = true;
  msh_Mesh* mesh_ = nullptr;
  bool attach_ = false;
  bool active_ = false;
  mms_MeshRegionType regionType_ = mms_MRT_Undefined;
  msh_Mesh* partMesh_ = nullptr;
  void* adaptivity_ = nullptr;
  bool selected_ = false;
};

// Hands a region made apart over to its component's attribute chain, which
// owns it from then on (deleting it unhooks it); returns it, or null.
template <class R>
R* mms_AttachToOwner(std::unique_ptr<R> region) {
  if (!region) return nullptr;
  region->AttachAttribToOwner();
  return region.release();
}

// Lookups. A region is an attribute of type 2 on the component's chain,
// searched from the head.
mms_MeshRegion* mms_GetFirstMeshRegion(gml_GeometricComponent const* gc);
mms_MeshRegion* mms_GetNextMeshRegion(mms_MeshRegion const* region);
// The first active region: the region of the component for every caller.
mms_MeshRegion* mms_GetMeshRegion(gml_GeometricComponent const* gc);
mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face);
mms_MeshRegion* mms_GetMeshRegion(gml_CellGI const* cell);
mms_MeshRegion* mms_GetMeshRegionByType(gml_GeometricComponent const* gc, mms_MeshRegionType type);
mms_MeshRegion* mms_GetNextMeshRegionByType(mms_MeshRegion const* region, mms_MeshRegionType type);
mms_MeshRegion* mms_GetFirstMeshRegion(gml_FaceGI const* face, bool front);
mms_MeshRegion* mms_GetNextMeshRegion(mms_MeshRegion const* region, bool front);
mms_MeshRegion* mms_GetMeshRegion(gml_GeometricComponent const* gc, mms_MeshRegionType type, bool front);
mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, mms_MeshRegionType type, gml_CellGI const* cell);
// The first active region of the face on the side.
mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, bool front);
// The active region of the face on the cell's side; a cell on neither side
// throws mut_MesException "mms_MeshRegion:Data corruption detected".
mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, gml_CellGI const* cell);

// Deletes every region of the component; for a cell also the first
// medial-axis quadrilateral and the first free-triangle region of each face.
void mms_ClearMeshRegions(gml_GeometricComponent const* gc);
// Switches off every region of the component.
void mms_DeactivateMeshRegions(gml_GeometricComponent const* gc);
