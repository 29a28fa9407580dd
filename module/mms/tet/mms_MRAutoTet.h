#pragma once
// The free tetrahedral region of a solid cell. Every face of the cell gets
// a triangle mesh (from a cached boundary, the part mesh, a meshed
// neighbour, or the face's own free triangle region), the face meshes are
// merged into one closed boundary, a tetrahedral mesher fills it, and the
// result becomes a mesh of C3D4 elements with the discrete topology of the
// cell. A failed attempt may keep its boundary for the next run; the
// boundary nodes and triangles the mesher rejected are recorded and can be
// found again in a mesh that holds the cell's mesh.
#include <memory>
#include <string>
#include <vector>

#include "gml_Lists.h"
#include "mms_MeshRegion.h"
#include "msh_Mesh.h"

class bme_Mesh;
class msh_DFace;
class msh_Mesh;
class msh_Mesh2D;
class msh_Mesh3D;
class tet_Mesher;

class mms_MRAutoTet : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRAutoTet); }

  // On the cell (front side, attached, active); every face gets an active
  // free triangle region of this cell's side.
  explicit mms_MRAutoTet(gml_CellGI const* cell);
  // The face regions stay.
  ~mms_MRAutoTet() override;
  mms_MRAutoTet(mms_MRAutoTet const&) = delete;
  mms_MRAutoTet& operator=(mms_MRAutoTet const&) = delete;

  // Frees the faces, the failure records, the cached boundary and the
  // tables of a boundary build.
  void ClearData();

  // A new region on another cell; anything else throws
  // "mms_MRAutoTet:Data inconsistency detected".
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The cell's C3D4 mesh (also the region's mesh), or null with the
  // outcome record saying why. With the boundary-only flag, the merged
  // boundary triangles. Never changes the part mesh.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool IsValid() override { return true; }
  bool UsesMedialAxis() const override { return false; }
  bool IsPreviewable() const override { return true; }
  bool NeedsAuxSubdivision() override { return false; }
  bool SupportsAdaptivity() override { return true; }
  void AutoPartition() override {}
  void UpdateAfterAutoPartition() override {}
  bool IsAuxGMReusable() override { return true; }
  // Active: every face gets its free triangle region back; inactive: they
  // are deleted.
  void SetActive(bool active) override;
  // The faces whose face mesh failed in the last boundary build, handed
  // over, or null with count 0.
  std::unique_ptr<gml_FaceGI*[]> GetFailedFaces(int& count) override;
  bool EdgeSeedConforming() const override { return true; }

  // Face i's free triangle region on this cell's side (made when missing),
  // made the only active region of the face.
  mms_MeshRegion* GetFaceRegion(int i);
  // Deletes the free triangle regions of this cell's side of every face.
  void DeleteFaceRegions();

  // Structured faces: with structured algorithms allowed for the cell
  // (allow value 1) each face region chooses its mapped alternative.
  void SetMappedAlg();
  bool AllowMap(gml_FaceGI const* face);
  // Starts the volume meshers' workers that the fills of those of `cells`
  // whose active region is of this kind take, so the libraries beneath
  // load while the run makes its seeds and face meshes; none where no
  // such region is.
  static void StartMesherWorkers(gml_CellGI const* const* cells, int count);

  // Faces whose region is (or is not) mapped, in face order; empty unless
  // the cell's allow value is 1.
  std::vector<gml_FaceGI const*> GetMappedFaces();
  std::vector<gml_FaceGI const*> GetNonMappedFaces();

  // Faces of the cell not covered by a usable face mesh of the part mesh
  // (every face when a seam-crack face is covered); empty when all are, or
  // when a valid cached boundary exists.
  std::vector<gml_FaceGI const*> GetUnMeshedFaces() const;
  // The rejected boundary nodes (elements) of the last run as node
  // (element) numbers of a mesh that holds this cell's mesh, appended to
  // `ids`; returns how many were appended.
  int GetFailedBoundaryNodes(msh_Mesh const* mesh, std::vector<int>& ids) const;
  int GetFailedBoundaryElems(msh_Mesh const* mesh, std::vector<int>& ids) const;
  // Records the mesher's failed nodes (triangles) by the boundary's
  // discrete face that holds them and their position there.
  void LocateFailedBoundaryNodes(tet_Mesher const& mesher, msh_Mesh const& boundary);
  void LocateFailedBoundaryElems(tet_Mesher const& mesher, msh_Mesh const& boundary);

  // A boundary mesh of the cell: one of its own, or the part mesh lent by
  // the mesh generator (never freed through this).
  class Boundary {
  public:
    Boundary(std::nullptr_t = nullptr) {}
    Boundary(std::unique_ptr<msh_Mesh> own) : own_(std::move(own)) {}
    static Boundary Lent(msh_Mesh* mesh) {
      Boundary b;
      b.lent_ = mesh;
      return b;
    }
    msh_Mesh* get() const { return own_ ? own_.get() : lent_; }
    msh_Mesh* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsLent() const { return lent_ != nullptr; }
    // The mesh of its own, handed over (null for a lent one).
    std::unique_ptr<msh_Mesh> Release() { return std::move(own_); }

  private:
    std::unique_ptr<msh_Mesh> own_;
    msh_Mesh* lent_ = nullptr;
  };
  // The closed boundary of the cell: the cached boundary (now the
  // caller's), the part mesh itself (lent), or a new mesh (the caller's);
  // null when a face could not be meshed (unless the boundary-only flag is
  // set and some face was). Throws uti_InterruptedException and
  // nex_OutOfMemoryException.
  Boundary BuildBoundaryMesh();

  // A new triangle mesh of the face of a discrete face of `mesh`, with
  // renumbered nodes and its own discrete vertices, coedges and face; null
  // when the inputs do not allow one.
  msh_Mesh2D* ExtractFaceMesh(msh_DFace const* face, msh_Mesh const* mesh);
  // The face's triangles in a neighbouring swept cell's mesh: null unless
  // they are one class of triangles.
  msh_Mesh2D* BoundaryMeshFromSweptNeighbour(gml_FaceGI const* face, msh_Mesh const* mesh);
  // Whether the region is a swept or revolved region meshing its source
  // with triangles and the face is one of its ends.
  static bool IsTriSweepEndFace(mms_MeshRegion const* region, gml_FaceGI const* face);
  // The first of `count` triangles holding two nodes equal to a or b, or -1.
  static int FindTriangleWithEdge(int const* const* triangles, int count, int a, int b);

  // The closed boundary that the last GenerateMesh built (filled or not),
  // kept until the next one or DropSharedBoundary: a neighbouring cell
  // meshed later copies the faces it shares with this cell from it, so its
  // mesh waits on this cell's boundary, not on its fill. Null when none
  // was built or it was dropped.
  msh_Mesh const* SharedBoundary() const { return shared_.get(); }
  void DropSharedBoundary();
  // For runs that fill cells on several threads: builds the boundary now
  // (resetting the outcome as GenerateMesh does; throws as
  // BuildBoundaryMesh), and the next GenerateMesh only fills it, leaving
  // the shared boundary untouched while other threads read it;
  // FinishAhead, on one thread once all are done, keeps what a failed fill
  // caches.
  void BuildBoundaryAhead();
  void FinishAhead();

  // The tetrahedral mesh of the cell inside a boundary mesh, or null.
  std::unique_ptr<msh_Mesh3D> GenerateTetMesh(msh_Mesh* boundary);
  // The discrete topology of the cell on the new mesh: the boundary's
  // vertices, coedges and faces moved onto the tetrahedra, two faces for a
  // face inside the cell, node kinds 1, 2, 3, and one discrete cell.
  void BuildDiscreteTopology(msh_Mesh const* boundary, int const* tetOfElement, signed char const* faceOfElement,
                             msh_Mesh3D* mesh);
  // The tetrahedron faces on the other side of a face inside the cell; the
  // given face is turned in place so that all its entries lie on the side
  // of its first one. Null when some triangle has no second tetrahedron.
  std::unique_ptr<msh_DFace> BuildOppositeDiscreteFace(bme_Mesh const* mesh, msh_DFace* face);
  // Nodes of face `face` (1 to 4) of tetrahedron `element`.
  static void TetFaceNodes(bme_Mesh const* mesh, int element, int face, int& a, int& b, int& c);
  // The face (1 to 4) of the element made of the three nodes, or 0.
  static int TetFaceNumber(bme_Mesh const* mesh, int element, int a, int b, int c);
  // The face of `element` made of the nodes of face `otherFace` of
  // `otherElement`, or 0.
  static int MatchingTetFace(bme_Mesh const* mesh, int element, int otherElement, int otherFace);
  // Prints the nodes and elements of the mesh on the debug printer.
  static void DumpMesh(msh_Mesh const* mesh);

  gml_CellGI const* Cell() const { return cell_; }
  int FaceCount() const { return faceCount_; }
  std::vector<gml_FaceGI*> const& Faces() const { return faces_; }
  bool UseSecondMesher() const { return secondMesher_; }
  void SetUseSecondMesher(bool on) { secondMesher_ = on; }
  // Raised to the stamp when that is larger, never lowered.
  void SetGeometryTimeStamp(double stamp) {
    if (stamp > geometryStamp_) geometryStamp_ = stamp;
  }
  double GeometryTimeStamp() const { return geometryStamp_; }
  double CachedTimeStamp() const { return cachedStamp_; }
  msh_Mesh const* CachedBoundaryMesh() const { return cached_.get(); }
  // Takes the mesh as the boundary kept at the stamp.
  void SetCachedBoundaryMesh(std::unique_ptr<msh_Mesh> mesh, double stamp);
  bool BoundaryMeshCacheable() const { return cacheable_; }
  // The cell's controls real at the last run of the first mesher, unclamped.
  float MesherReal() const { return mesherReal_; }
  // The real setting the first mesher got at its last run.
  double LastMesherSetting() const { return lastSetting_; }
  int DebugLevel() const { return debug_; }
  // Seconds of the last GenerateMesh: the boundary build, the mesher
  // beneath, and the conversion (the mesher layer's face map and checks,
  // the C3D4 mesh and its discrete topology).
  struct RunTimes {
    double boundary = 0.0, mesher = 0.0, conversion = 0.0;
  };
  RunTimes const& LastRunTimes() const { return times_; }
  gml_FaceList const& FailedFaceList() const { return failedFaces_; }
  // What kept the last run from a mesh and where, when it knows: the faces
  // that could not be meshed, or the fault of the boundary the mesher
  // refused (what it is, the faces and edge it lies on, a point near it).
  // Empty otherwise. The outcome's tetrahedron failure keeps its empty text;
  // the mesh generator hands this one on with the cell's failure.
  cow_String const& FailurePlace() const { return failurePlace_; }
  gml_FaceList const& FailedNodeFaces() const { return failedNodeFaces_; }
  gml_FaceList const& FailedElemFaces() const { return failedElemFaces_; }
  std::vector<int> const& FailedNodePositions() const { return failedNodePos_; }
  std::vector<int> const& FailedElemPositions() const { return failedElemPos_; }

private:
  using Table = std::vector<std::vector<int>>;

  // Marks the first discrete face of a copied face mesh as this cell's
  // boundary preview.
  void MarkCopiedFace(msh_Mesh* mesh) const;
  // Whether discrete face d of the part mesh may be copied for this cell.
  bool UsableDiscreteFace(msh_DFace const& d) const;
  mms_MeshRegion* ExistingFaceRegion(int i) const;
  template <class Fn>
  void Locate(std::vector<int> const& ids, msh_Mesh const& boundary, bool nodes, Fn&& text);
  int FailedIds(msh_Mesh const* mesh, std::vector<int>& ids, bool nodes) const;

  bool secondMesher_ = false;
  gml_CellGI const* cell_;
  int faceCount_ = 0;
  std::vector<gml_FaceGI*> faces_;
  std::unique_ptr<msh_Mesh> cached_;
  double geometryStamp_ = 0.0;
  double cachedStamp_ = 0.0;
  bool cacheable_ = false;
  float mesherReal_ = 0.0f;
  double lastSetting_ = 0.0;
  std::string tetReason_;  // why the last tetrahedral step failed
  gml_FaceList failedFaces_;
  cow_String failurePlace_;
  gml_FaceList failedNodeFaces_;
  gml_FaceList failedElemFaces_;
  std::vector<int> failedNodePos_;
  std::vector<int> failedElemPos_;
  int debug_ = 0;
  RunTimes times_;
  Boundary shared_;          // the last boundary, for the neighbours
  bool ahead_ = false;       // shared_ built ahead for the next GenerateMesh
  bool cacheAhead_ = false;  // a fill of shared_ failed: FinishAhead caches it
  bool mappedKnown_ = false;
  std::vector<bool> mapped_;  // by face GC index
  std::unique_ptr<Table> faceTable_;
  std::unique_ptr<Table> coedgeTable_;
  std::unique_ptr<Table> vertexTable_;
};
