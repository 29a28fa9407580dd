#pragma once
// The revolved cell region: a uniform sweep whose paths are circular arcs
// about one axis. The set-up (mms_MRRevolve2DAxis.cpp) asks every face of
// the cell how it revolves, through a side face revolve region of its own,
// and keeps the axis about which all side faces turn: a closed ring turns
// through a full revolution with no end faces, any other cell has a source
// and a target face group. The paths and the path seeds
// (mms_MRRevolve2DPaths.cpp) place the layers by turning a point about the
// axis.
#include <memory>
#include <vector>

#include "gsl_Geometry.h"
#include "mms_MRUniformSweep2D.h"

class mms_MRRevolve1D;
class mms_MRRevolve1DSide;

class mms_MRRevolve2D : public mms_MRUniformSweep2D {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRRevolve2D); }

  // On the cell (front side, active); attached to its chain when `attach`.
  mms_MRRevolve2D(gml_CellGI const* cell, bool attach);
  // The same with copies of the cell's face groups.
  mms_MRRevolve2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach);
  // Not attached; its own copies of the axis, no source element map.
  mms_MRRevolve2D(mms_MRRevolve2D const& other);
  mms_MRRevolve2D& operator=(mms_MRRevolve2D const&) = delete;
  ~mms_MRRevolve2D() override;

  unsigned DynTypeId() const override { return TypeId(); }
  // On a cell, a new region with this one's attach flag, validity asked;
  // nothing for other components.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  // The source mesh turned into layers about the axis and tied to the
  // cell; also kept as the region's mesh. Null when there is no source
  // mesh or no layer can be made; a failure throws and keeps nothing.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  // The revolution the other way meshed from the target, its first target
  // face taken from the cell beside it; null when none can be made.
  std::unique_ptr<msh_Mesh> GenerateFromTarget();
  // The path densities equalised, the technique read, then the source
  // split: a full revolution at a meridian half-plane, an axis-touching
  // source at the axis, any other only for the medial axis.
  void AutoPartition() override;
  // Edge child maps, source meshability and face regions, and with end
  // faces the vertex map and the side strips.
  void UpdateAfterAutoPartition() override;
  // The path seeds from the reference path chain, else the default ones.
  void UpdateAfterIntPro() override;
  // The pieces of the source, split first when there are none yet.
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override;
  // Pieces of a source face: without the medial-axis technique 1 for a full
  // revolution (2 at the axis) and 0 otherwise. Mesh topology 6 at the axis
  // throws "Cannot generate a wedge mesh using degenerate revolving".
  int GetNumSubFacesOfSource(gml_FaceGI const* face) override;
  // The technique read again; a full or axis-touching revolution must be
  // split again when the medial-axis choice changed since the last split.
  bool IsAuxGMReusable() override;
  // The faces' coedges on the edge, each edge once. For a full revolution
  // without source faces the partners are looked at, and an edge of the
  // auxiliary model matches through its own counterpart for the cell.
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                  std::vector<gml_FaceGI const*> const& faces) override;
  // Full revolution: the pieces of the cut merged; axis contact or the
  // medial axis: the pieces of the split faces; otherwise face by face.
  // Mesh topology 6 at the axis throws.
  std::unique_ptr<msh_Mesh2D> MeshSourceFaces() override;
  std::unique_ptr<msh_Mesh2D> MeshSplitSourceFaces();
  // A piece at the axis gets a structured region whose corners are the
  // ends of its axis edge and its two sharpest off-axis vertices; null for
  // a face at the axis that is not a piece.
  mms_MeshRegion* MakeSourceFaceRegion(gml_FaceGI const* face, bool onAuxFace) override;
  // The cell cut along the meridian half-plane of FindSplitDirection.
  void SplitFullRevolution();
  // From the axis to the first point of an edge that is not a circle about
  // the axis (its ends, then its middle) off the axis.
  bool FindSplitDirection(gsl_Vector& direction) const;
  // Each source face split in the auxiliary model, in revolve mode at the
  // axis.
  void SplitSourceFacesAtAxis();
  void ClearSweepData() override;
  // Every coedge bounds the side faces or the source faces.
  bool AreSideBoundaryCoedges(std::vector<gml_CoedgeGI const*> const& coedges) override;

  // A vertex of the source faces (of the cell, for a full revolution) lies
  // on the axis; meaningful once the region is set up.
  bool TouchesAxis() const override { return touchesAxis_; }
  bool FullRevolution() const override { return fullRevolution_; }
  double Angle() const { return angle_; }  // degrees
  gsl_Vector const* AxisDirection() const { return axisDirection_.get(); }
  gsl_Point const* AxisPoint() const { return axisPoint_.get(); }
  bool SplitWithMedialAxis() const { return splitWithMedialAxis_; }
  std::vector<int> const& SourceElementMap() const { return sourceElementMap_; }
  // A vertex of the face lies on the axis (false before the axis is found).
  bool IsFaceOnAxis(gml_FaceGI const* face) const override;
  // The point lies on the axis within 0.0001 (false without an axis).
  bool IsOnAxis(gsl_Point const& p) const;

  // Layers of the revolved mesh. Layer k > 0 holds the source nodes off the
  // axis; s(k) = s + offsets[s] + (k - 1) t, and a node on the axis is its
  // own copy in every layer.
  // Marks the nodes and elements of the source's discrete coedges that run
  // along the axis (n and m bytes, left as they are elsewhere).
  void MarkAxisNodesAndElements(msh_Mesh const* source, char* onAxis, char* elementOnAxis) const;
  // Per node, 0 on the axis, else n less the axis nodes up to it.
  static std::vector<unsigned> GetLayerOffsets(char const* onAxis, unsigned n);
  // The source nodes, then each layer's off-axis nodes turned to its path
  // seed (its height and radius kept); null without an axis or seeds. A
  // seed on the axis throws "failed to generate revolved hex mesh".
  std::unique_ptr<msh_NodeData> BuildLayerNodes(bme_NodeData const* sourceNodes, char const* onAxis);
  // Hexahedra, wedges from quadrilaterals at the axis, wedges from
  // triangles, layer by layer in each class; the two wedge classes merged
  // when there are three. Throws before any class is made.
  std::unique_ptr<bme_ElementData> BuildRevolvedElements(bme_ElementData const* sourceElements, char const* onAxis,
                                                         unsigned const* offsets, unsigned t);
  // The layer nodes, the orientation flags of the source elements (each
  // solid of positive volume) and the solids; null without nodes or flags.
  std::unique_ptr<msh_Mesh3D> BuildRevolvedMesh(msh_Mesh2D const* source, char const* onAxis, unsigned const* offsets,
                                                unsigned t);
  // The discrete vertices, coedges, faces and cell of the revolved mesh.
  void BuildRevolvedDiscreteTopology(msh_Mesh* mesh, msh_Mesh2D* source, unsigned t, char const* onAxis,
                                     unsigned const* offsets, char const* elementOnAxis);
  // With axis contact, layer-wise source element ids to the revolved
  // mesh's class-by-class numbering; otherwise the base's.
  void RenumberLayerIds(int* ids, int count, int base, int perLayer, int keptPerLayer, int extra) override;

  // A new region revolving the other way (not on the chain; the caller owns
  // it), or null.
  std::unique_ptr<mms_MRRevolve2D> MakeRegionTargetToSource();

  // Set-up: the axis, the end faces and the paths. Nothing here throws of
  // its own; a failure answers false.
  bool CheckValidity() override;
  bool FindSourceAndTarget() override;
  // At most two face groups hold a face with several loops (two loops on a
  // torus are regular).
  bool HasFewIrregularGroups() const;
  // The axis about which all but at most two face groups turn; every side
  // face region made on the way is deleted before it returns.
  bool FindRevolutionAxis();
  // Two revolutions are one: the same line (directions equal or opposite),
  // the same angle.
  static bool IsSameRevolution(gsl_Vector const& dir1, gsl_Point const& point1, double angle1, gsl_Vector const& dir2,
                               gsl_Point const& point2, double angle2, double tol);
  // A half revolution whose two end faces form one group: the group split
  // at the axis into source and target, each face in exactly one half.
  void SplitEndGroupAtAxis();
  bool CheckSideFaceRing();
  // The list's first face is not planar, or its normal is perpendicular to
  // the axis.
  bool IsEndFaceMeridional(msh_PolyFace const* faces) const;
  // The first path leaves the source and reaches the target along their
  // normals.
  bool ArePathEndsNormal() const;
  void SetPathSenses();
  // Full revolution: the axis moved into the meridian plane through the
  // paths' start vertices.
  void CorrectAxisToPaths();
  void DetectAxisContact();
  // The boundary reaches the axis along an edge on it, never at a single
  // vertex.
  bool IsAxisContactValid() const;

  // Paths and end curves.
  bool ClassifyPathCurve(msh_PolyCurve const* curve, bool& fromSource) override;
  void CompleteSweepPath(msh_PolyCurve* curve, int slot) override;
  bool SetSweepPathsOnFace(gml_FaceGI const* face, int index) override;
  bool IsSideOnEndFace(gml_CoedgeGI const* coedge, bool& onSource) override;
  bool SetEndCurvesOfThreeSidedFace(int index, std::vector<gml_CoedgeList> const& sides) override;

  // Path seeds. A failure throws mut_MesException and leaves the previous
  // seeds and path density in place.
  void CreatePathSeedsWithoutTarget() override;
  void CreatePathSeeds(int index) override;
  void CreatePathSeedsBetween(gml_FaceGI const* face, gml_VertexGI const* from, gml_VertexGI const* to, double size1,
                              double size2) override;
  // Seeds from start (on the face) turned about the axis to end; the path
  // density from the arc length when it is 0. The axis is turned so that a
  // positive rotation carries the coedge's face from source to target.
  void RevolvePathSeeds(gml_FaceGI const* face, gsl_Point const& start, gsl_Point const& end,
                        gml_CoedgeGI const* coedge, double size);

private:
  struct AxisSearch;
  struct Layers;

  // Throws "Cannot generate a wedge mesh using degenerate revolving" for
  // mesh topology 6 at the axis.
  void CheckWedgeTopology() const;
  // The source split of AutoPartition, step 3.
  void SplitSource();
  // Discrete topology.
  void BuildRevolvedDiscreteVertices(Layers const& layers);
  void BuildFullRevolutionDiscreteVertices(Layers const& layers, msh_DVertexArray* vertices);
  void BuildRevolvedDiscreteCoedges(Layers const& layers);
  void CopyWholeEdgeSourceCoedges(Layers const& layers, msh_DCoedgeArray* coedges);
  void BuildFullRevolutionPathCoedges(Layers const& layers, msh_DCoedgeArray* coedges);
  void BuildTargetEdgeCoedges(Layers const& layers, msh_DCoedgeArray* coedges);
  void SetAxisEdgeNumbers(Layers const& layers, msh_DCoedgeArray* coedges) const;
  void BuildRevolvedDiscreteFaces(Layers const& layers);
  void BuildFullRevolutionSideFaces(Layers const& layers, msh_DFaceArray* faces);

  void Init();
  // The first and second readings of a face's revolution, matched against
  // the known axes and counted.
  std::unique_ptr<mms_MRRevolve1DSide> RegisterGroupRevolutions(AxisSearch& search, gml_FaceGI const* face,
                                                                unsigned group);
  bool MatchFaceGroupToAxis(AxisSearch& search, unsigned group);
  std::unique_ptr<mms_MRRevolve1DSide> MakeSideRegion(gml_FaceGI const* face) const;
  bool SetupFromAxis(AxisSearch& search, int& chosen);
  // Side face `index` from the face region's first or alternative reading.
  void TakeSideFace(mms_MRRevolve1DSide const& region, bool alternative, unsigned index, std::size_t slot);
  // The vertices or coedges DetectAxisContact and IsAxisContactValid look
  // at: those of the source (target) faces, or of the cell.
  std::vector<gml_FaceGI const*> ContactFaces(bool source) const;
  // The face region of type 8 on the cell's side of the face, or a new side
  // face revolve region (handed over in `made` when not attached).
  mms_MRRevolve1D* SideFaceRegion(gml_FaceGI const* face, std::unique_ptr<mms_MRRevolve1D>& made) const;
  // The seeds of a full revolution on a sphere through the point.
  void RevolveFullCircle(gml_FaceGI const* face, gsl_Point const& p, double size);

  bool fullRevolution_ = false;
  bool touchesAxis_ = false;
  std::unique_ptr<gsl_Vector> axisDirection_;
  std::unique_ptr<gsl_Point> axisPoint_;
  double angle_ = 0.0;
  bool splitWithMedialAxis_ = true;
  // Degenerate revolutions: per source element, its element in the first
  // layer within its class.
  std::vector<int> sourceElementMap_;
};
