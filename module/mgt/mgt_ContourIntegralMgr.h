#pragma once
// Prepares the mesh about a contour-integral crack: from a picked crack
// front and tip it gathers the front's element entities in the mesh of the
// front's instance and fills a grid of element rings about the tip.
//
// Nothing is thrown for an unacceptable selection: the grid is null and
// the flags say why. Platform exceptions pass through; the sets made on
// the way are released on every road. Flags are set or cleared but never
// reset, so a fresh manager per operation gives clean flags.
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "gdy_CompositeHit.h"
#include "gme_RegularGrid.h"
#include "gml_InstanceGC.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"

class bme_Mesh;
class ftr_PrimaryObject;
class gml_CellGI;
class gml_CoedgeGI;
class gml_FaceGI;
class gml_VertexGI;
class msh_Mesh;
class rgnK_Region;

class mgt_ContourIntegralMgr {
public:
  mgt_ContourIntegralMgr() = default;

  // The grid from picked selections, or null.
  std::unique_ptr<gme_RegularGrid> BuildCrackFrontLayers(ftr_PrimaryObject const& po, gdy_CompositeHitSet const* front,
                                                         gdy_CompositeHitSet const* tip);

  // The grid from regions (sets and surfaces of the part object), or null:
  // a front of cells, faces, edges or vertices on the native mesh, or of
  // nodes on any mesh, and the tip as regions on the same instance.
  std::unique_ptr<gme_RegularGrid> BuildCrackFrontLayers(cow_String const& modelName, ftr_PrimaryObject& po,
                                                         cow_List<rgnC_Region> const& front,
                                                         cow_List<rgnC_Region> const& tip);

  // Degenerate elements at a tip given as regions of one vertex or of
  // edges forming one chain (msh_DegenerateElemBuilder: `singleNode` true
  // joins the tip's coincident nodes into one, false gives each element
  // its own). On the given native mesh of the instance, or on a copy of
  // the instance's native mesh; after a build the elements of the regions
  // at the tip are typed again, the mesh becomes the instance's and its
  // mesh sets drop what vanished. False, with the flags saying why, for
  // regions of the wrong kind, a mesh missing or partly meshed at the tip,
  // or a locked instance (no flag); a call that builds nothing stores no
  // mesh.
  bool BuildDegenerateElemAtLineTip(cow_String const& modelName, ftr_PrimaryObject& po,
                                    cow_List<rgnC_Region> const& tip, msh_Mesh* mesh, unsigned instanceId,
                                    bool singleNode);
  bool BuildDegenerateElemAtLineTip(cow_String const& modelName, ftr_PrimaryObject& po,
                                    cow_List<rgnC_Region> const& tip, bool singleNode);

  // Moves the midside nodes at a tip to `ratio` of their edges from the
  // tip corner: tip regions of edges and vertices on the instance's native
  // mesh, or node sets on its mesh of any kind. The moved copy becomes the
  // instance's mesh (`po` must be writable). False for a locked instance,
  // regions on several instances, geometry mixed after node sets, no mesh
  // (also when no region names an instance), or geometry on a mesh that
  // is not native.
  bool ResetMidPtPosition(cow_String const& modelName, ftr_PrimaryObject& po, cow_List<rgnC_Region> const& regions,
                          double ratio);
  // Tip regions of edges and vertices, on the given native mesh of the
  // instance (moved in place; mesh regions are passed over).
  bool ResetMidPtPosition(cow_String const& modelName, ftr_PrimaryObject& po, cow_List<rgnC_Region> const& regions,
                          msh_Mesh* mesh, unsigned instanceId, double ratio);

  bool ValidSelection() const { return validSelection_; }
  bool MeshMissing() const { return meshMissing_; }
  bool GridFailed() const { return gridFailed_; }
  bool SupportedKind() const { return supportedKind_; }
  bool MeshFront() const { return meshFront_; }
  bool DegenerateBuilt() const { return degenerateBuilt_; }
  unsigned FrontDimension() const { return frontDimension_; }
  bme_Mesh const* Mesh() const { return mesh_; }
  int InstanceId() const { return instanceId_; }

private:
  enum class FrontKind { None, Elements, ElemFaces, ElemEdges, Point };
  // The gathered front, owned by one operation.
  struct Front {
    FrontKind kind = FrontKind::None;
    bool geometry = false;
    std::unique_ptr<bme_FEMElemList> elements;
    std::unique_ptr<bme_FEMFaceList> faces;
    std::unique_ptr<bme_FEMEdgeList> edges;
    std::unique_ptr<bme_FEMNodeList> points;
  };

  bool GetFrontFromHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromNodes(gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromElements(gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromElemFaces(gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromElemEdges(gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromCells(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromFaces(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromEdges(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits, Front& front);
  bool GetFrontFromVertex(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits, Front& front);

  bool GetFrontFromRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                           cow_List<rgnC_Region> const& regions, Front& front);
  // The regions' components or node numbers on one instance by the
  // instance rules (geometry after nodes, or nodes after geometry,
  // refused). With `tipLines` only edges and vertices count as geometry
  // and a locked instance refuses.
  bool GatherRegions(cow_String const& modelName, ftr_PrimaryObject const& po, cow_List<rgnC_Region> const& regions,
                     bool tipLines, std::vector<gml_GeometricComponent const*>& components, std::vector<int>& nodes,
                     bool& geometry);
  // The tip's vertices or edges from the regions on `required` (-1: the
  // first region's instance); false with the selection cleared for a
  // mesh region, faces or cells, or vertices with edges.
  bool DegenerateTip(cow_String const& modelName, ftr_PrimaryObject const& po, cow_List<rgnC_Region> const& regions,
                     int required, bool skipLocked, std::vector<gml_GeometricComponent const*>& tip);
  bool BuildDegenerateElemsAtVertex(msh_Mesh& mesh, std::vector<gml_GeometricComponent const*> const& tip,
                                    bool singleNode);
  bool BuildDegenerateElemsAlongEdges(msh_Mesh& mesh, std::vector<gml_GeometricComponent const*> const& tip,
                                      bool singleNode);
  void ResetElementTypes(msh_Mesh& mesh, std::vector<gml_GeometricComponent const*> const& tip);
  // Builds on the mesh and, when built, stores it for the instance.
  bool BuildAndStore(ftr_PrimaryObject& po, msh_Mesh& mesh, int instance,
                     std::vector<gml_GeometricComponent const*> const& tip, bool singleNode);
  bool GetFrontFromComponents(std::vector<gml_GeometricComponent const*> const& components, Front& front);
  bool GetTipEdgesFromEdgeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                  cow_List<rgnC_Region> const& regions, bme_FEMEdgeList& out);
  bool GetTipEdgesFromNodeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                  cow_List<rgnC_Region> const& regions, bme_FEMEdgeList& out);
  bool GetTipNodeFromVertexRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                   cow_List<rgnC_Region> const& regions, int& node);
  bool GetTipNodeFromNodeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                 cow_List<rgnC_Region> const& regions, int& node);
  // The tip's node numbers (node regions) or components (geometric
  // regions) on `instanceId_`; false, with the selection cleared, for a
  // region on another or several instances or of another kind.
  bool TipRegionNodes(cow_String const& modelName, ftr_PrimaryObject const& po, cow_List<rgnC_Region> const& regions,
                      bool singleNodes, std::vector<int>& nodes);
  bool TipRegionComponents(cow_String const& modelName, ftr_PrimaryObject const& po,
                           cow_List<rgnC_Region> const& regions, bool vertices,
                           std::vector<gml_GeometricComponent const*>& out);
  // The layers once the front is gathered, from a tip read by `edges` (a
  // line) or `node` (a point).
  template <class Edges, class Node>
  std::unique_ptr<gme_RegularGrid> Layers(Front& f, bool readTipAlways, Edges edges, Node node);

  msh_Mesh const* NativeMesh();
  bool ElementsOfCells(std::vector<gml_CellGI const*> const& cells, Front& front);
  bool ElemFacesOfFaces(std::vector<gml_FaceGI*> const& faces, Front& front);
  bool ElemEdgesOfCoedges(std::vector<gml_CoedgeGI const*> const& coedges, bme_FEMEdgeList& out, bool setDimension);
  bool NodeOfVertex(gml_VertexGI const* vertex, Front& front);

  bool RepresentsElements(bme_FEMNodeList const& nodes, Front& front);
  bool RepresentsElemFaces(bme_FEMNodeList const& nodes, Front& front);
  bool RepresentsElemEdges(bme_FEMNodeList const& nodes, Front& front);
  bool RepresentsPoint(bme_FEMNodeList const& nodes, Front& front);

  // The element edges along the coedges of a tip chain on the native mesh.
  bool TipEdgesAlong(std::vector<gml_CoedgeGI const*> const& coedges, bme_FEMEdgeList& out);
  bool GetTipEdgesFromEdgeHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const* tip, bme_FEMEdgeList& out);
  bool GetTipEdgesFromNodeHits(gdy_CompositeHitSet const* tip, bme_FEMEdgeList& out);
  bool GetTipNodeFromVertexHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const* tip, int& node);
  bool GetTipNodeFromNodeHits(gdy_CompositeHitSet const* tip, int& node);
  bme_FEMEdgeList GetElemEdgesWithinNodes(bme_FEMNodeList const& nodes) const;

  // The instance of a region by the instance rules: -1 to skip it,
  // false (with the selection cleared) when it breaks them.
  bool RegionInstance(rgnK_Region const& region, int required, int& instance);

  bool validSelection_ = true;
  bool meshMissing_ = false;
  bool gridFailed_ = false;
  bool supportedKind_ = true;
  bool meshFront_ = false;
  bool degenerateBuilt_ = false;
  unsigned frontDimension_ = 0;
  bme_Mesh const* mesh_ = nullptr;
  int instanceId_ = -1;
};

// Whether the listed components cover part of the region of degenerate
// elements about a tip: the faces at a tip vertex (through its coedges and
// their partners) and the cells beside the faces at a tip edge are marked,
// the listed faces and cells of the instance unmarked. True when some but
// not all marks went; `uncovered` tells whether marks remain.
bool mgt_ContainSubCrackWithDegenElem(cow_List<gml_InstanceGC> const& components,
                                      omu_Varray<gml_GeometricComponent*> const& tip, int instanceId,
                                      bool& uncovered);
