#pragma once
// The free triangle region of a face: the face is faceted, the facets are
// repaired and their boundary nodes moved, inserted and deleted until they
// match the edge seeds, and the triangulation becomes a mesh of "M3D3"
// triangles with its discrete topology. A mapped mesh is tried first when
// structured algorithms are allowed and the face has a valid rectangle
// pattern. Each meshing run has up to five attempts, each faceting anew.
#include <functional>
#include <memory>
#include <vector>

#include "btr_Mesh.h"
#include "gml_FacingWalls.h"
#include "mms_MeshRegion.h"
#include "tri_MeshRefiner.h"

class mms_MRTopRect;
class btr_Surface;
class mms_MRAutoTriTester;
class msh_Mesh;
class msh_Mesh2D;
class vtp_Coedge;
class vtp_Face;
class vtp_FaceBoundary;

// The face's surface as the triangulation kernel evaluates it.
std::unique_ptr<btr_Surface> MakeFaceSurface(gml_FaceGI const* face);

class mms_MRAutoTri : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRAutoTri); }

  // On the face's front side, attached and active.
  explicit mms_MRAutoTri(gml_GeometricComponent const* face);
  mms_MRAutoTri(gml_FaceGI const* face, bool frontSide);
  ~mms_MRAutoTri() override;
  mms_MRAutoTri(mms_MRAutoTri const&) = delete;
  mms_MRAutoTri& operator=(mms_MRAutoTri const&) = delete;

  // A new region on another face (throws "mms_MRAutoTri:Data inconsistency
  // detected" for anything but a face).
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The face's mesh, or null when every attempt failed (the outcome record
  // then carries the triangle failure). Nothing on the face changes on a
  // failure; the working data is released on every road.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  bool SupportsAdaptivity() override { return true; }
  void AutoPartition() override;
  void UpdateAfterAutoPartition() override {}
  bool EdgeSeedConforming() const override { return true; }
  // The working triangulation of a run made from the facets.
  virtual std::unique_ptr<tri_MeshRefiner> MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar);

  // Chooses the mapped alternative when structured algorithms are allowed,
  // a pattern exists and the user's seeds allow it.
  void SetMappedAlg();
  void SetAllowStructAlg(bool allowed);
  bool IsMapped();

  gml_FaceGI const* Face() const { return face_; }
  bool IsPlanar() const { return planar_; }
  bool MappedChosen() const { return mappedChosen_; }
  bool StructuredAllowed() const { return structAllowed_; }
  mms_MRTopRect* MappedPattern() const { return pattern_.get(); }

protected:
  // The face meshed with triangles into the refiner; false after five
  // failed attempts.
  bool TriangulateFace();
  tri_MeshRefiner* Refiner() const { return refiner_.get(); }
  void ReleaseWorkData();
  int DebugLevel() const { return debug_; }
  void SetDebugLevel(int level) { debug_ = level; }
  void SetMappedChosen(bool chosen) { mappedChosen_ = chosen; }
  // The mapped pattern's mesh under strict quality checks, when the
  // mapped alternative applies (chosen or allowed, equal opposite seed
  // counts); null otherwise.
  std::unique_ptr<msh_Mesh> StrictMappedMesh();
  void MakeDiscreteTopology(msh_Mesh2D& mesh, std::vector<int> const& nodeNumbers,
                            std::vector<int> const& elementNumbers);
  // Whether the inner nodes of circles seeded from a part seed by size,
  // their chords under the size's count range (a floor of chords a turn
  // set them), carry sizes grown toward the seed (see BoundarySizes).
  virtual bool GrowsFloorChords() const { return false; }

private:
  friend class mms_MRAutoTriTester;
  using Rows = std::vector<std::vector<int>>;

  // A rectangle pattern whose opposite sides differ by at most this ratio.
  static bool KeepsPattern(double oppositeSideRatio) { return oppositeSideRatio <= 2.0; }
  void ComputeMappedPattern();
  // The mapped pattern's triangles, unless on a curved face their cells'
  // diagonals cut the surface deeper than free triangles of the size
  // would (tri_MeshRefiner::DeepSeedSizedChord), a side stands off deeper
  // than the wall facing it allows (SagAgainstWall), or on a spline
  // surface a side turns the normal by more than 20 degrees (free
  // triangles cap theirs by curvature); null otherwise.
  std::unique_ptr<msh_Mesh> TryMappedMesh();
  bool MappedCutsDeep(msh_Mesh const& mesh);
  // The gap to the walls facing the face, for the refiner's wall rule
  // (the walls made on first use).
  tri_MeshRefiner::WallGap WallGap();
  bool MeshAttempt(int n);
  // Runs a step of a run: an interruption (rethrown with code 2) and out
  // of memory pass through, any other failure gives false; each after the
  // working data is released.
  bool GuardedStep(std::function<bool()> const& step);
  [[noreturn]] void ThrowUnexpected() const;
  std::unique_ptr<msh_Mesh2D> MakeFEMesh(std::vector<int> const& nodeNumbers, std::vector<int> const& elementNumbers);

  // Faceting and facet repair.
  void FacetFace(int attempt, bool& fan, int& apexVertex);
  void CollectBoundary();
  bool FanApex(int& vertex);
  double AverageElementSize(double& minSpacing, double& maxSpacing, double& maxRatio);
  double FacetSize(int attempt, double d, double boxSize, double maxSpacing, double maxRatio, bool fan) const;
  bool ClassifyFacetNodes();
  void OrderCoedgeNodes();
  void DeleteOrphanNodes();
  bool InsertVertexNode(int vertex);
  void SetBoundaryNodeTypes();
  void AddInteriorEdgeSegments();
  bool CheckBoundaryCompatibility();
  bool StitchSingularityNode();
  void SanityCheck(char const* text);
  // The coedge of the face that is or matches the component (a coedge or
  // a virtual coedge), or -1.
  int CoedgeIndexOf(gml_GeometricComponent const* coedge) const;
  // The region's coedge as its nodes' parent: the coedge or the virtual
  // coedge. The curve of a virtual coedge is its chain, with parameters
  // normalised to 0..1 along the loop.
  gml_GeometricComponent const* CoedgeComponent(int coedge) const;
  gsl_Point CoedgePoint(int coedge, double t) const;
  gml_Range CoedgeRange(int coedge) const;
  double CoedgeParamOf(int coedge, gsl_Point const& p) const;
  bool CoedgeClosed(int coedge) const;
  bool CoedgeDegenerate(int coedge) const;
  // Whether the coedge has seeds (a virtual one: every child has).
  bool CoedgeSeeded(int coedge) const;
  // Start-vertex node, coedge nodes, end-vertex node.
  std::vector<int> Chain(int coedge) const;

  // Refinement and the adaptive road.
  void Refine();
  bool AdaptiveRemesh();
  bool BuildRefinerFromNativeMesh();
  std::unique_ptr<btr_Mesh> NativeMeshToTriangulation(msh_Mesh const& native);

  // Seed matching and sizes.
  void MatchSeeds(bool adaptive);
  bool MatchSeedsFirstPhase(int& uninserted, int& undeleted);
  bool AdjustBoundary(int& uninserted, int& undeleted, bool clearRing = false);
  void PlaceSeedNodes(int& uninserted);
  int NearestFreeNode(int coedge, double t, bool hasNext, double tNext, double& distance, int& before, int& after,
                      int& position) const;
  void InsertUninsertedSeeds(int& uninserted);
  // Removes the edge nodes of no seed; with clearRing, a node that cannot
  // go first loses the free inner face nodes beside it. Returns how many
  // stay.
  int DeleteExcessEdgeNodes(bool clearRing = false);
  void FixEdgeNode(int node, double param);
  void AddCoedgeNode(int coedge, int after, int node);
  // Inserts a node for the seed between before and after; -1 on failure.
  int InsertSeedNode(int coedge, int before, int after, double t);
  std::vector<double> SeedParams(int coedge) const;
  // Where the chords between the seeds of two edges (or of one) cross on
  // the face, so that no triangulation keeps the seeds: the edges, a
  // point and why, or empty when no chords cross.
  cow_String CrossingSeedsText() const;
  cow_String CrossingSeeds() const;
  void AssignSizes(bool adaptive);
  // The sizes of the boundary nodes from their chords (circles' floored
  // chords grown where GrowsFloorChords), their count, their mean and
  // whether they are uniform.
  void BoundarySizes(int& count, double& mean, bool& uniform);
  // The part seed's size where the coedge's chords may grow; 0 otherwise.
  double PartSizeForFloorChords(int coedge) const;
  void AdaptiveSizes();
  // Sizes within 20 % of their mean.
  static bool SizesUniform(double mean, double smallest, double largest);

  // The faces meshed as one: the virtual face's children when this region
  // meshes it whole, else the region's face.
  std::vector<gml_FaceGI const*> MeshedFaces() const;
  // The surface the mesh lies on: the face's, or the joined children's
  // when the region meshes a virtual face over several surfaces.
  std::unique_ptr<btr_Surface> MeshedSurface() const;
  // The virtual coedge over a child coedge, and the virtual coedge with a
  // soft vertex between two of its children, in the boundaries the region
  // meshes; null when there is none.
  vtp_Coedge const* ShownParentCoedge(gml_CoedgeGI const* child) const;
  vtp_Coedge const* ShownCombinedCoedgeAt(gml_VertexGI const* vertex) const;

  gml_FaceGI const* face_ = nullptr;
  // The virtual face this region meshes whole (its face is the one that
  // carries the mesh), or null.
  vtp_Face const* whole_ = nullptr;
  // Whether the children of that virtual face lie on several surfaces.
  bool joined_ = false;
  bool planar_ = false;
  std::unique_ptr<tri_MeshRefiner> refiner_;
  // The walls of the face's solid that face it, made when first refined.
  std::unique_ptr<gml_FacingWalls> walls_;
  int vertexCount_ = 0;
  int coedgeCount_ = 0;
  std::vector<gml_VertexGI const*> vertices_;
  // A virtual coedge is held by its first child here and by itself in
  // virtual_ (null for the other coedges).
  std::vector<gml_CoedgeGI const*> coedges_;
  std::vector<vtp_Coedge const*> virtual_;
  // The face's boundary as virtual topology shows it (null without it); it
  // owns the virtual coedges that nodes of the refiner may name.
  std::unique_ptr<vtp_FaceBoundary> boundary_;
  // The other children's boundaries of a virtual face meshed whole.
  std::vector<std::unique_ptr<vtp_FaceBoundary>> childBoundaries_;
  std::vector<bool> interior_;
  std::vector<int> startVertex_, endVertex_;
  std::unique_ptr<Rows> coedgeNodes_;
  std::unique_ptr<Rows> uninserted_;
  std::vector<int> vertexNodes_;
  int debug_ = 0;
  std::unique_ptr<mms_MRTopRect> pattern_;
  bool mappedChosen_ = false;
  bool patternComputed_ = false;
  bool structAllowed_ = false;
  // Where the seeds' chords of the last attempt crossed, when they did.
  cow_String seedsCross_;
  // The average element size of the current attempt.
  double averageSize_ = -1.0;
};
