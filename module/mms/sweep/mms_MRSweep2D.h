#pragma once
// The swept cell region: a solid cell meshed by carrying the mesh of its
// source faces layer by layer to its target faces, either along sweep
// paths that are congruent translates of one another (a translation sweep,
// every layer the source moved by one vector) or along one path that
// carries a constant cross-section (a constant sweep). It sets the region
// up from the cell's face groups, decides between the two sweeps by the
// shape of the cell, answers for other source faces and other sweep
// directions, and runs the mesh generator's preparation steps.
#include <vector>

#include "cow_List.h"
#include "mms_MRUniformSweep2D.h"
#include "mms_SweepFrame.h"

class mms_MRSweep2D : public mms_MRUniformSweep2D {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRSweep2D); }

  // On the cell, with no face groups yet; appended to the cell's chain
  // when `attach`.
  mms_MRSweep2D(gml_CellGI const* cell, bool attach);
  // On the cell, with copies of the given face groups.
  mms_MRSweep2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach);
  // The uniform sweep's copy with the multi-way answer; never attached.
  mms_MRSweep2D(mms_MRSweep2D const& other);
  mms_MRSweep2D& operator=(mms_MRSweep2D const&) = delete;
  ~mms_MRSweep2D() override;

  unsigned DynTypeId() const override { return TypeId(); }

  // The lifecycle the mesh generator drives.
  // A new region, attached and validated, on another cell (other
  // components are ignored).
  void CopyToComponent(gml_GeometricComponent const* component) override;
  // The swept mesh of the cell, also kept as the region's mesh; null when
  // nothing could be made (no path seeds, source mesh, nodes or element
  // orientation). The caller owns it.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  // Path densities equalised, the source technique set and, for the
  // medial-axis source, the auxiliary faces computed.
  void AutoPartition() override;
  // Edge child maps, source meshability and face regions, the vertex map
  // and the side strips.
  void UpdateAfterAutoPartition() override;
  // The path seeds from the reference path chain, else the default ones.
  void UpdateAfterIntPro() override;
  // Medial-axis source only (computed on first use), else none.
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override;
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                  std::vector<gml_FaceGI const*> const& faces) override;
  // Gives the coedge the seed positions of the chain of densities, each
  // moved by the sweep vector. A further density runs on when its first
  // seed, moved, is the running end of the points written, and backwards
  // when its last seed is; otherwise the coedge's seeds stay as they were.
  void CopyPathSeeds(gml_CoedgeGI const* coedge, std::vector<dns_EdgeDensity*> const& densities) override;

  // Swept mesh generation.
  // The mesh of a temporary region swept from the first target face.
  std::unique_ptr<msh_Mesh> GenerateMeshFromTarget();
  // Every layer's nodes and the solids, without discrete topology.
  std::unique_ptr<msh_Mesh3D> BuildSweptMesh(msh_Mesh* source);
  // Layer L is the source moved by path seed L less path seed 0.
  std::unique_ptr<msh_NodeData> BuildTranslatedNodes(bme_NodeData const* sourceNodes);
  // Per source class, "C3D8R" over quadrilaterals and "C3D6" over
  // triangles, layer by layer; null for another shape.
  std::unique_ptr<bme_ElementData> BuildSweptElements(bme_ElementData const* sourceElements, int perLayer);
  // The discrete vertices, coedges, faces and cell of the swept mesh.
  void AssociateMeshWithCell(msh_Mesh* swept, msh_Mesh* source);
  void BuildDiscreteVertices(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets, char const* shared);
  void BuildDiscreteCoedges(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets, char const* shared);
  void BuildTargetDiscreteCoedges(msh_DCoedgeArray* coedges, msh_Mesh* swept, msh_Mesh* source,
                                  unsigned const* offsets, char const* shared);
  void BuildDiscreteFaces(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets, char const* shared);
  // Whether GenerateMesh reports its milestone (off for the temporary
  // region of a sweep from the target).
  void SetReportProgress(bool on) { reportProgress_ = on; }

  // Constant sweep by a moving frame: the nodes of all layers, or null
  // when no frame can be set up. A frame that cannot span three axes at a
  // layer throws "Error: cannot generate a constant sweep mesh".
  std::unique_ptr<msh_NodeData> BuildConstantSweepNodes(bme_NodeData const* sourceNodes);
  bool InitSweepFrame(mms_SweepFrame& frame);
  bool InitFrameOnSingleSideFace(mms_SweepFrame& frame);
  bool InitFrameFromPaths(mms_SweepFrame& frame);
  bool InitFrameOnFaces(mms_SweepFrame& frame, gml_FaceGI const* first, gml_FaceGI const* second,
                        msh_PolyCurve const* chain, bool startsOnSource);
  bool InitFrameOnPlanarFace(mms_SweepFrame& frame);
  bool FindOppositePathPoint(gml_FaceGI const* face, msh_PolyCurve const* chain, gsl_Point& point);
  bool GetPathParamDirection(gml_FaceGI const* face, msh_PolyCurve const* chain, bool& alongV) const;
  void GetAcrossPoint(gml_FaceGI const* face, bool alongV, gsl_Point const& origin, gsl_Point& point, double& du,
                      double& dv, bool toFarEnd) const;
  static void SetFrameAxes(mms_SweepFrame& frame, gsl_Point const& origin, gsl_Point const& a, gsl_Point const& b);
  // Whether the points span a frame: a and b apart from the origin and the
  // cross product of the unit directions to them not zero within 1e-6.
  static bool FrameSpans(gsl_Point const& origin, gsl_Point const& a, gsl_Point const& b);
  static void GetFrameMatrix(mms_SweepFrame const& frame, double matrix[9]);
  static void SolveFrameCoordinates(mms_SweepFrame const& frame, double const matrix[9], double det, double x,
                                    double y, double z, double& c1, double& c2, double& c3);
  void ComputeLocalCoordinates(bme_NodeData const* nodes, mms_SweepFrame& frame, double* c1, double* c2,
                               double* c3);
  void MoveFrameToLayer(mms_SweepFrame& frame, gsl_Point const& pathPoint, int layer);
  void PlaceOnPlanarFace(mms_SweepFrame& frame, gsl_Point const& pathPoint, gsl_Point const& firstPoint,
                         gsl_Point& result, int layer);
  gml_CoedgeGI const* GetPathCoedgeAtLayer(msh_PolyCurve const* chain, gsl_Point const& point, int layer,
                                          double& param);

  // Set-up.
  bool CheckValidity() override;
  bool FindSourceAndTarget() override;
  bool CanSweepUniformly() override;
  bool AssignFacesOfManyGroups();

  // Other sources and other sweep directions.
  // A new region of the cell, not attached, that sweeps from the face
  // (source, target or, with six face groups, side face); null when the
  // face cannot be a source. The caller owns it.
  std::unique_ptr<mms_MRSweep2D> MakeRegionFromSource(gml_FaceGI const* face) const;
  bool ReassignFacesFromSource(gml_FaceGI const* face);
  // Whether the cell can also be swept from one of its side faces;
  // computed once.
  bool IsMultiWaySweep();
  void ComputeMultiWaySweep();
  bool MultiWaySweepKnown() const { return multiWaySweepKnown_; }

  // Translation sweep.
  bool CanSweepByTranslation();
  bool ArePathsTranslational();
  bool IsSideFaceTranslational(gml_FaceGI const* face) const;
  bool IsPathNormalToTarget(msh_PolyCurve const* chain);
  bool AreEndPlanesParallel(gml_FaceGI const* source, gml_FaceGI const* target) const;
  bool IsChainStraight(msh_PolyCurve const* chain, double size) const;
  bool ArePathsEqualTranslates();
  bool ArePathsEqualDisplacements() const;
  static bool IsSameDisplacement(double dx, double dy, double dz, gsl_Point const& p, gsl_Point const& q);

  // Constant sweep.
  bool CanSweepConstantlyUnlessRevolvable();
  bool CanSweepConstantly();
  bool IsSideFaceSweepable(gml_FaceGI const* face, int index) const;
  bool IsSideFaceConstant(gml_FaceGI const* face, int index);
  bool GetSideFaceIsoParams(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                            cow_List<double>& secondParams, bool& alongFirst) const;
  bool GetIsoParamsFromPaths(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                             cow_List<double>& secondParams, bool& alongFirst) const;
  bool GetIsoParamsFromPathAndCurve(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                    cow_List<double>& secondParams, bool& alongFirst) const;
  bool GetIsoParamsFromEndCurves(gml_FaceGI const* face, int index, cow_List<double>& firstParams,
                                 cow_List<double>& secondParams, bool& alongFirst) const;
  // The rows of face points over the two parameter lists keep the spacing
  // of their first column: within 0.01 s of the reference squared spacing
  // (s its root), or within 0.04 s with the side nodes projected.
  bool HasEqualSpacing(std::vector<std::vector<gsl_Point>> const& rows);
  bool ArePathsIsoLines(gml_FaceGI const* face, int index, bool alongFirst) const;
  bool IsChainIsoLine(gml_FaceGI const* face, msh_PolyCurve const* chain, bool onBoundary, bool alongFirst) const;

private:
  bool EndCurvesAgree(double parts) const;
  // Planes of the end faces: a point and the unit normal.
  static bool PlaneOf(gml_FaceGI const* face, gsl_Point& point, gsl_Vector& normal);

  // The partner chain of the frame's chain on its second face.
  msh_PolyCurve const* FindPartnerChain(mms_SweepFrame const& frame, gml_FaceGI const* face) const;

  bool reportProgress_ = true;
  bool isMultiWaySweep_ = false;
  bool multiWaySweepKnown_ = false;
};
