#include "mgt_ContourIntegralMgr.h"

#include <algorithm>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "cax_MeshControls.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_CoincidentNodes.h"
#include "gme_MeshHits.h"
#include "gme_MidNodePosController.h"
#include "gme_NodesRepresent.h"
#include "gme_RegularGrid2D.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "mem_OwnedAs.h"
#include "mgt_CrackChecks.h"
#include "mgt_CrackConnectivity.h"
#include "mgt_MeshPart.h"
#include "mgt_Utils.h"
#include "mms_ElemTypeReset.h"
#include "msh_DegenerateElemBuilder.h"
#include "msh_Mesh.h"
#include "msh_PolyCurve.h"
#include "rgnK_MeshSetUpkeep.h"
#include "rgnK_Region.h"
#include "shp_Topology.h"

namespace {

float const kTolerance = float(mgt_CrackNodeTolerance);
constexpr int kLockKind = 4;

// A coedge as itself, an edge as its first coedge (null for a wire or
// another component).
gml_CoedgeGI const* CoedgeOf(gml_GeometricComponent const* gc) {
  if (gml_EdgeGI const* e = gml_Cast<gml_EdgeGI>(gc)) return e->Coedges().empty() ? nullptr : e->Coedges().front();
  return gml_Cast<gml_CoedgeGI>(gc);
}

// The region's components in the instance, appended; with `linesOnly`
// its edges and vertices alone.
void AppendComponents(rgnK_Region const& region, int instance, bool linesOnly,
                      std::vector<gml_GeometricComponent const*>& out) {
  omu_Varray<gml_GeometricComponent*> gcs;
  omu_Varray<int> sides;
  rgnK_Region::SideNames names;
  region.GetGeomComponents(instance, gcs, sides, names);
  for (int i = 0; i < gcs.Length(); ++i)
    if (!linesOnly || gml_Cast<gml_EdgeGI>(gcs[i]) || gml_Cast<gml_CoedgeGI>(gcs[i]) || gml_Cast<gml_VertexGI>(gcs[i]))
      out.push_back(gcs[i]);
}

// The first element of the entity set.
int FirstElement(bme_FEMList const& list, unsigned perElement) {
  int64_t const b = list.Bits().NextSet(0);
  return b < 0 ? -1 : int(uint64_t(b) / perElement);
}

// Every entity's element of one shape dimension (the first's), and a solid
// shape when that is 3; the dimension goes to `dimension`.
enum class Shapes { Same, OtherDimension, NotSolid };
Shapes CheckShapes(bme_Mesh const& mesh, bme_FEMList const& list, unsigned perElement, unsigned& dimension) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  omi_BlkBitVect const& bits = list.Bits();
  bool first = true;
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int const e = int(uint64_t(b) / perElement);
    if (e >= mesh.NumElements()) return Shapes::OtherDimension;
    shp_Topology const& t = data.Topology(e);
    if (first) dimension = unsigned(t.Dimension());
    first = false;
    if (unsigned(t.Dimension()) != dimension) return Shapes::OtherDimension;
    if (dimension == 3 && !mgt_IsSolidCrackShape(t)) return Shapes::NotSolid;
  }
  return Shapes::Same;
}

// The element edge joining two nodes, on the lowest element that has it.
bool EdgeJoining(bme_Mesh const& mesh, int a, int b, ElementFaceEdge& out) {
  if (a < 0 || b < 0 || a >= mesh.NumNodes() || b >= mesh.NumNodes()) return false;
  bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
  int const* around = connect.ElementsOfNode(a);
  int best = -1, bestFace = 0, bestEdge = 0;
  for (int k = 0; k < connect.NumElementsOfNode(a); ++k) {
    int face = 0, edge = 0;
    if ((best < 0 || around[k] < best) && gme_FindElemEdgeFromEndNodes(mesh, around[k], a, b, face, edge)) {
      best = around[k];
      bestFace = face;
      bestEdge = edge;
    }
  }
  if (best < 0) return false;
  out = ElementFaceEdge(unsigned(best), unsigned(bestFace), unsigned(bestEdge));
  return true;
}

// What a node set stands for, kept when the platform's test holds with a
// dimension above 1 (the dimension is written either way).
template <class Set, class Test>
bool Represented(Test test, bme_Mesh const& mesh, bme_FEMNodeList const& nodes, unsigned& dimension,
                 std::unique_ptr<Set>& slot) {
  int found = 0;
  std::unique_ptr<Set> set = test(mesh, nodes, found);
  dimension = unsigned(found);
  if (!set || found <= 1) return false;
  slot = std::move(set);
  return true;
}

// A new grid of the kind on the mesh and instance, filled; null with
// `failed` set when the fill refuses.
template <class Grid, class Fill>
std::unique_ptr<gme_RegularGrid> FilledGrid(bme_Mesh const* mesh, int instance, bool& failed, Fill fill) {
  auto grid = std::make_unique<Grid>();
  grid->SetMesh(mesh, instance);
  if (fill(*grid)) return grid;
  failed = true;
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ layers

template <class Edges, class Node>
std::unique_ptr<gme_RegularGrid> mgt_ContourIntegralMgr::Layers(Front& f, bool readTipAlways, Edges edges, Node node) {
  if (!f.geometry) meshFront_ = true;
  if (frontDimension_ == 3) {
    bme_FEMEdgeList tipEdges(mesh_);
    if ((readTipAlways || f.kind != FrontKind::ElemEdges) && !edges(tipEdges)) return nullptr;
    switch (f.kind) {
      case FrontKind::ElemFaces:
        return FilledGrid<gme_RegularGrid2D>(mesh_, instanceId_, gridFailed_, [&](gme_RegularGrid2D& g) {
          return g.SetFromElemFaces(*f.faces, tipEdges);
        });
      case FrontKind::Elements:
        return FilledGrid<gme_RegularSweptGrid>(mesh_, instanceId_, gridFailed_, [&](gme_RegularSweptGrid& g) {
          return g.SetFrom3DElements(*f.elements, tipEdges);
        });
      case FrontKind::ElemEdges:
        return FilledGrid<gme_RegularGrid2D>(mesh_, instanceId_, gridFailed_,
                                             [&](gme_RegularGrid2D& g) { return g.SetFromElemEdges(*f.edges); });
      default: return nullptr;
    }
  }
  // A point tip.
  if (f.kind == FrontKind::Point) {
    int64_t const first = f.points ? f.points->Bits().NextSet(0) : -1;
    if (first < 0) return nullptr;
    return FilledGrid<gme_RegularGrid>(mesh_, instanceId_, gridFailed_,
                                       [&](gme_RegularGrid& g) { return g.SetFromNodes(*f.points, int(first)); });
  }
  int tipNode = -1;
  if (!node(tipNode)) return nullptr;
  bme_FEMNodeList nodes(mesh_);
  if (f.elements)
    nodes = mgt_NodesOf(*f.elements);
  else if (f.faces)
    nodes = mgt_NodesOf(*f.faces);
  else if (f.edges)
    nodes = mgt_NodesOf(*f.edges);
  return FilledGrid<gme_RegularGrid>(mesh_, instanceId_, gridFailed_,
                                     [&](gme_RegularGrid& g) { return g.SetFromNodes(nodes, tipNode); });
}

std::unique_ptr<gme_RegularGrid> mgt_ContourIntegralMgr::BuildCrackFrontLayers(ftr_PrimaryObject const& po,
                                                                               gdy_CompositeHitSet const* front,
                                                                               gdy_CompositeHitSet const* tip) {
  mesh_ = nullptr;
  Front f;
  bool const gathered = front && GetFrontFromHits(po, *front, f);
  if (!supportedKind_ || !gathered) return nullptr;
  bool const geometry = f.geometry;
  return Layers(
      f, false,
      [&](bme_FEMEdgeList& edges) {
        return geometry ? GetTipEdgesFromEdgeHits(po, tip, edges) : GetTipEdgesFromNodeHits(tip, edges);
      },
      [&](int& node) { return geometry ? GetTipNodeFromVertexHits(po, tip, node) : GetTipNodeFromNodeHits(tip, node); });
}

std::unique_ptr<gme_RegularGrid> mgt_ContourIntegralMgr::BuildCrackFrontLayers(cow_String const& modelName,
                                                                               ftr_PrimaryObject& po,
                                                                               cow_List<rgnC_Region> const& front,
                                                                               cow_List<rgnC_Region> const& tip) {
  mesh_ = nullptr;
  Front f;
  bool const gathered = GetFrontFromRegions(modelName, po, front, f);
  if (!supportedKind_ || !gathered) return nullptr;
  bool const geometry = f.geometry;
  return Layers(
      f, true,
      [&](bme_FEMEdgeList& edges) {
        return geometry ? GetTipEdgesFromEdgeRegions(modelName, po, tip, edges)
                        : GetTipEdgesFromNodeRegions(modelName, po, tip, edges);
      },
      [&](int& node) {
        return geometry ? GetTipNodeFromVertexRegions(modelName, po, tip, node)
                        : GetTipNodeFromNodeRegions(modelName, po, tip, node);
      });
}

// ------------------------------------------------------------------ fronts

bool mgt_ContourIntegralMgr::GetFrontFromHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits,
                                              Front& front) {
  if (hits.NumCompositeHits() == 0 || mgt_HasMixedPickKinds(hits, true) || !mgt_HitsOnOneInstance(&hits)) {
    validSelection_ = false;
    return false;
  }
  instanceId_ = hits.GetCompositeHit(0)->InstanceId();
  if (!mesh_) mesh_ = mgt_MeshPart(&po, unsigned(instanceId_)).ConstGetMesh();
  if (!mesh_) {
    meshMissing_ = true;
    return false;
  }
  switch (mgt_FirstPickKind(hits)) {
    case gdy_NODE_HIT: return GetFrontFromNodes(hits, front);
    case gdy_ELEMENT_HIT:
      return mgt_MixesNodesAndElements(hits) ? GetFrontFromNodes(hits, front) : GetFrontFromElements(hits, front);
    case gdy_ELEMFACE_HIT: return GetFrontFromElemFaces(hits, front);
    case gdy_ELEMEDGE_HIT: return GetFrontFromElemEdges(hits, front);
    case gdy_CELL_HIT: front.geometry = true; return GetFrontFromCells(po, hits, front);
    case gdy_FACE_HIT: front.geometry = true; return GetFrontFromFaces(po, hits, front);
    case gdy_EDGE_HIT: front.geometry = true; return GetFrontFromEdges(po, hits, front);
    case gdy_VERTEX_HIT: front.geometry = true; return GetFrontFromVertex(po, hits, front);
    default: supportedKind_ = false; return false;
  }
}

bool mgt_ContourIntegralMgr::RepresentsElements(bme_FEMNodeList const& nodes, Front& front) {
  if (!Represented(gme_NodesRepresentElements, *mesh_, nodes, frontDimension_, front.elements)) return false;
  front.kind = FrontKind::Elements;
  return true;
}

bool mgt_ContourIntegralMgr::RepresentsElemFaces(bme_FEMNodeList const& nodes, Front& front) {
  if (!Represented(gme_NodesRepresentElemFaces, *mesh_, nodes, frontDimension_, front.faces)) return false;
  front.kind = FrontKind::ElemFaces;
  return true;
}

bool mgt_ContourIntegralMgr::RepresentsElemEdges(bme_FEMNodeList const& nodes, Front& front) {
  if (!Represented(gme_NodesRepresentElemEdges, *mesh_, nodes, frontDimension_, front.edges)) return false;
  front.kind = FrontKind::ElemEdges;
  return true;
}

bool mgt_ContourIntegralMgr::RepresentsPoint(bme_FEMNodeList const& nodes, Front& front) {
  bme_FEMElemList elements(mesh_);
  elements.SetFromNodeList(nodes);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  omi_BlkBitVect const& bits = elements.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1))
    if (data.Topology(int(b)).Dimension() != 2) return false;
  if (!gme_NodesSamePosition(*mesh_, nodes, kTolerance)) return false;
  frontDimension_ = 2;
  front.kind = FrontKind::Point;
  front.points = std::make_unique<bme_FEMNodeList>(nodes);
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromNodes(gdy_CompositeHitSet const& hits, Front& front) {
  cow_List<int> ids;
  gme_GetNodeIdsFromHits(hits, ids);
  bme_FEMNodeList nodes(mesh_);
  mgt_GetNodesWithElements(*mesh_, ids, nodes);
  if (!nodes.IsEmpty()) {
    bme_FEMNodeList widened(nodes);
    gme_AddCoincidentNodes(*mesh_, widened, kTolerance);
    if (RepresentsElements(nodes, front) || RepresentsElemFaces(widened, front) ||
        RepresentsElemEdges(nodes, front) || RepresentsPoint(nodes, front))
      return true;
  }
  supportedKind_ = false;
  validSelection_ = false;
  return false;
}

bool mgt_ContourIntegralMgr::GetFrontFromElements(gdy_CompositeHitSet const& hits, Front& front) {
  cow_List<int> ids;
  gme_GetElementIdsFromHits(hits, ids);
  auto set = std::make_unique<bme_FEMElemList>(mesh_);
  for (int e : ids)
    if (e >= 0 && e < mesh_->NumElements()) set->AddElem(unsigned(e));
  switch (CheckShapes(*mesh_, *set, 1, frontDimension_)) {
    case Shapes::OtherDimension: validSelection_ = false; return false;
    case Shapes::NotSolid: supportedKind_ = false; return false;
    case Shapes::Same: break;
  }
  front.kind = FrontKind::Elements;
  front.elements = std::move(set);
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromElemFaces(gdy_CompositeHitSet const& hits, Front& front) {
  bme_FEMFaceList picked(mesh_);
  gme_GetElemFacesFromHits(hits, picked);
  bme_FEMNodeList nodes = mgt_NodesOf(picked);
  gme_AddCoincidentNodes(*mesh_, nodes, kTolerance);
  int dimension = 0;
  std::unique_ptr<bme_FEMFaceList> set = gme_NodesRepresentElemFaces(*mesh_, nodes, dimension);
  if (!set) set = std::make_unique<bme_FEMFaceList>(picked);
  if (CheckShapes(*mesh_, *set, 8, frontDimension_) != Shapes::Same) {
    validSelection_ = false;
    return false;
  }
  front.kind = FrontKind::ElemFaces;
  front.faces = std::move(set);
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromElemEdges(gdy_CompositeHitSet const& hits, Front& front) {
  auto set = std::make_unique<bme_FEMEdgeList>(mesh_);
  gme_GetElemEdgesFromHits(hits, *set);
  if (CheckShapes(*mesh_, *set, 32, frontDimension_) != Shapes::Same) {
    validSelection_ = false;
    return false;
  }
  front.kind = FrontKind::ElemEdges;
  front.edges = std::move(set);
  return true;
}

namespace {
// The region's node numbers in the instance, appended.
void AppendNodeIds(rgnK_Region const& region, int instance, std::vector<int>& out) {
  rgnK_Region::IdMap ids;
  region.GetNodeIds(ids, instance, false);
  if (cow_List<int> const* listed = ids.Find(instance))
    for (int n : *listed) out.push_back(n);
}
}  // namespace

bool mgt_ContourIntegralMgr::GatherRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                           cow_List<rgnC_Region> const& regions, bool tipLines,
                                           std::vector<gml_GeometricComponent const*>& components,
                                           std::vector<int>& nodes, bool& geometry) {
  bool gatheredNodes = false;
  int first = -1;
  for (rgnC_Region const& description : regions) {
    rgnK_Region const region(po, modelName, description);
    int instance = -1;
    if (!RegionInstance(region, first, instance)) return false;
    if (instance < 0) continue;
    first = instanceId_ = instance;
    if (tipLines && po.ConstGetFeatureList().IsLocked(instance, kLockKind)) return false;
    bool const lines = region.NumEdges() > 0 || region.NumVertices() > 0;
    if (lines || (!tipLines && (region.NumFaces() > 0 || region.NumCells() > 0))) {
      if (gatheredNodes) {
        validSelection_ = false;
        return false;
      }
      AppendComponents(region, instance, tipLines, components);
      geometry = true;
    }
    if (!mesh_) mesh_ = mgt_MeshPart(&po, unsigned(instance)).ConstGetMesh();
    if (!mesh_) {
      meshMissing_ = true;
      return false;
    }
    if (region.NumMeshNodes() > 0) {
      if (geometry) {
        validSelection_ = false;
        return false;
      }
      AppendNodeIds(region, instance, nodes);
      gatheredNodes = true;
    }
  }
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                 cow_List<rgnC_Region> const& regions, Front& front) {
  supportedKind_ = true;
  std::vector<gml_GeometricComponent const*> components;
  std::vector<int> nodeIds;
  if (!GatherRegions(modelName, po, regions, false, components, nodeIds, front.geometry)) return false;
  if (!mesh_) return false;
  if (front.geometry) return GetFrontFromComponents(components, front);
  bme_FEMNodeList nodes(mesh_);
  for (int n : nodeIds)
    if (n >= 0 && n < mesh_->NumNodes()) nodes.AddNode(unsigned(n));
  bme_FEMNodeList widened(nodes);
  gme_AddCoincidentNodes(*mesh_, widened, kTolerance);
  if (!nodes.IsEmpty() && (RepresentsElements(widened, front) || RepresentsElemFaces(widened, front) ||
                           RepresentsElemEdges(nodes, front) || RepresentsPoint(nodes, front)))
    return true;
  validSelection_ = false;
  return false;
}

bool mgt_ContourIntegralMgr::GetFrontFromComponents(std::vector<gml_GeometricComponent const*> const& components,
                                                    Front& front) {
  if (components.empty()) return true;
  std::vector<gml_CellGI const*> cells;
  std::vector<gml_FaceGI*> faces;
  std::vector<gml_CoedgeGI const*> coedges;
  std::vector<gml_VertexGI const*> vertices;
  for (gml_GeometricComponent const* gc : components) {
    if (gml_CellGI const* c = gml_Cast<gml_CellGI>(gc)) cells.push_back(c);
    if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(gc)) faces.push_back(const_cast<gml_FaceGI*>(f));
    if (gml_Cast<gml_CoedgeGI>(gc) || gml_Cast<gml_EdgeGI>(gc)) coedges.push_back(CoedgeOf(gc));
    if (gml_VertexGI const* v = gml_Cast<gml_VertexGI>(gc)) vertices.push_back(v);
  }
  int const kinds = int(!cells.empty()) + int(!faces.empty()) + int(!coedges.empty()) + int(!vertices.empty());
  bool insideFace = false;
  for (gml_FaceGI const* f : faces) insideFace = insideFace || mgt_IsSolidInsideFace(f);
  if (kinds != 1 || insideFace || cells.size() + faces.size() + coedges.size() + vertices.size() != components.size()) {
    validSelection_ = false;
    return false;
  }
  if (!NativeMesh()) return false;
  if (!cells.empty()) return ElementsOfCells(cells, front);
  if (!faces.empty()) {
    frontDimension_ = gml_FaceIsShell(faces.front()) ? 2 : 3;
    return ElemFacesOfFaces(faces, front);
  }
  if (!coedges.empty()) {
    auto set = std::make_unique<bme_FEMEdgeList>(mesh_);
    if (!ElemEdgesOfCoedges(coedges, *set, true)) return false;
    front.kind = FrontKind::ElemEdges;
    front.edges = std::move(set);
    return true;
  }
  if (vertices.size() != 1) {
    validSelection_ = false;
    return false;
  }
  return NodeOfVertex(vertices.front(), front);
}

msh_Mesh const* mgt_ContourIntegralMgr::NativeMesh() {
  msh_Mesh const* native = dynamic_cast<msh_Mesh const*>(mesh_);
  if (!native) meshMissing_ = true;
  return native;
}

bool mgt_ContourIntegralMgr::GetFrontFromCells(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits,
                                               Front& front) {
  supportedKind_ = true;
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  std::vector<gml_CellGI const*> cells;
  if (!mgt_GetPickedCells(&po, &hits, error, cells)) return false;
  if (!mgt_CellsAreConnected(cells.data(), int(cells.size()))) return false;
  return ElementsOfCells(cells, front);
}

bool mgt_ContourIntegralMgr::ElementsOfCells(std::vector<gml_CellGI const*> const& cells, Front& front) {
  msh_Mesh const* native = NativeMesh();
  if (!native) return false;
  if (!native->Dcl()) {
    meshMissing_ = true;
    return false;
  }
  if (!mgt_IsValidCrackFront3D(cells.data(), int(cells.size()))) {
    validSelection_ = false;
    return false;
  }
  auto set = std::make_unique<bme_FEMElemList>(mesh_);
  for (gml_CellGI const* cell : cells) {
    msh_DCell const* d = native->FindDCell(cell);
    if (!d) {
      meshMissing_ = true;
      return false;
    }
    for (int e : d->Elements())
      if (e >= 0 && e < mesh_->NumElements()) set->AddElem(unsigned(e));
  }
  frontDimension_ = 3;
  front.kind = FrontKind::Elements;
  front.elements = std::move(set);
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromFaces(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits,
                                               Front& front) {
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  std::vector<gml_FaceGI*> faces;
  if (!mgt_GetPickedFaces(&po, &hits, error, faces)) return false;
  bool const shell = gml_FaceIsShell(faces.front());
  for (gml_FaceGI const* f : faces)
    if (gml_FaceIsShell(f) != shell ||
        (!shell && mgt_IsSolidOutsideFace(f) != mgt_IsSolidOutsideFace(faces.front()))) {
      validSelection_ = false;
      return false;
    }
  frontDimension_ = shell ? 2 : 3;
  if (!mgt_FacesAreConnected(faces.data(), int(faces.size()))) {
    validSelection_ = false;
    return false;
  }
  return ElemFacesOfFaces(faces, front);
}

bool mgt_ContourIntegralMgr::ElemFacesOfFaces(std::vector<gml_FaceGI*> const& faces, Front& front) {
  msh_Mesh const* native = NativeMesh();
  if (!native) return false;
  if (!native->Dfl()) {
    meshMissing_ = true;
    return false;
  }
  if (!mgt_IsValidCrackFront3D(faces.data(), int(faces.size()))) {
    validSelection_ = false;
    return false;
  }
  bme_FEMNodeList nodes(mesh_);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  for (gml_FaceGI const* face : faces) {
    msh_DFace const* d = native->FindDFace(face);
    if (!d) {
      meshMissing_ = true;
      return false;
    }
    for (int n : d->Nodes())
      if (n >= 0 && n < mesh_->NumNodes()) nodes.AddNode(unsigned(n));
    // Without its own node list, the nodes of the elements' faces on it.
    if (d->Nodes().empty())
      for (std::size_t i = 0; i < d->Elements().size(); ++i) {
        int const e = d->Elements()[i];
        if (e < 0 || e >= mesh_->NumElements()) continue;
        shp_Topology const& t = data.Topology(e);
        int const code = i < d->FaceCodes().size() ? d->FaceCodes()[i] : 0;
        int const f = code > 0 ? code - 1 : 0;
        if (f >= t.NumFaces()) continue;
        for (int k = 0; k < t.NumFaceNodes(f); ++k) nodes.AddNode(unsigned(data.Connectivity(e)[t.FaceNodes(f)[k]]));
      }
  }
  gme_AddCoincidentNodes(*mesh_, nodes, kTolerance);
  int dimension = 0;
  std::unique_ptr<bme_FEMFaceList> set = gme_NodesRepresentElemFaces(*mesh_, nodes, dimension);
  frontDimension_ = unsigned(dimension);
  if (!set) {
    validSelection_ = false;
    return false;
  }
  front.kind = FrontKind::ElemFaces;
  front.faces = std::move(set);
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromEdges(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits,
                                               Front& front) {
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  std::vector<gml_CoedgeGI const*> coedges;
  if (!mgt_GetPickedCoedges(&po, &hits, error, coedges)) return false;
  bool const shell = mgt_IsShellCoedge(coedges.front());
  for (gml_CoedgeGI const* c : coedges)
    if (mgt_IsShellCoedge(c) != shell) {
      validSelection_ = false;
      return false;
    }
  frontDimension_ = shell ? 2 : 3;
  if (!mgt_CoedgesFormChain(coedges.data(), int(coedges.size()))) {
    validSelection_ = false;
    return false;
  }
  auto set = std::make_unique<bme_FEMEdgeList>(mesh_);
  if (!ElemEdgesOfCoedges(coedges, *set, true)) return false;
  front.kind = FrontKind::ElemEdges;
  front.edges = std::move(set);
  return true;
}

bool mgt_ContourIntegralMgr::ElemEdgesOfCoedges(std::vector<gml_CoedgeGI const*> const& coedges,
                                                bme_FEMEdgeList& out, bool front) {
  msh_Mesh const* native = NativeMesh();
  if (!native) return false;
  if (!native->Dcel()) {
    meshMissing_ = true;
    return false;
  }
  if (front) {
    bool inside = false;
    // A wire lies on no face: refused before its face is read.
    if (mgt_IsWireCoedge(coedges.front()) ||
        !mgt_IsValidCrackFront3D(coedges.data(), int(coedges.size()), inside)) {
      validSelection_ = false;
      return false;
    }
    frontDimension_ = gml_FaceIsShell(coedges.front()->Face()) ? 2 : 3;
  }
  for (gml_CoedgeGI const* c : coedges) {
    msh_DCoedge const* d = native->GetDiscreteCoedge(c);
    if (!d) {
      meshMissing_ = true;
      return false;
    }
    std::vector<int> const& nodes = d->Nodes();
    for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
      ElementFaceEdge edge;
      if (!EdgeJoining(*mesh_, nodes[k], nodes[k + 1], edge)) {
        validSelection_ = false;
        return false;
      }
      out.AddEdge(edge);
    }
  }
  out.SetUnique();
  return true;
}

bool mgt_ContourIntegralMgr::GetFrontFromVertex(ftr_PrimaryObject const& po, gdy_CompositeHitSet const& hits,
                                                Front& front) {
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  gml_VertexGI const* v = mgt_GetPickedVertex(&po, &hits, error);
  if (!v) return false;
  return NodeOfVertex(v, front);
}

bool mgt_ContourIntegralMgr::NodeOfVertex(gml_VertexGI const* vertex, Front& front) {
  msh_Mesh const* native = NativeMesh();
  if (!native) return false;
  if (!native->Dvl()) {
    meshMissing_ = true;
    return false;
  }
  gml_CoedgeGI const* first = nullptr;
  for (gml_EdgeGI const* e : vertex->Edges())
    if (!first && !e->Coedges().empty()) first = e->Coedges().front();
  if (!first || !first->Face() || !gml_FaceIsShell(first->Face())) {
    validSelection_ = false;
    return false;
  }
  frontDimension_ = 2;
  msh_DVertex const* d = native->GetDiscreteVertex(vertex);
  if (!d || d->NodeIndex() < 0 || d->NodeIndex() >= mesh_->NumNodes()) {
    meshMissing_ = true;
    return false;
  }
  front.kind = FrontKind::Point;
  front.points = std::make_unique<bme_FEMNodeList>(mesh_);
  front.points->AddNode(unsigned(d->NodeIndex()));
  return true;
}

// ------------------------------------------------------------------ tips

bool mgt_ContourIntegralMgr::TipEdgesAlong(std::vector<gml_CoedgeGI const*> const& coedges, bme_FEMEdgeList& out) {
  msh_Mesh const* native = NativeMesh();
  if (!native) return false;
  if (!native->Dcel()) {
    meshMissing_ = true;
    return false;
  }
  if (!mgt_CoedgesFormChain(coedges.data(), int(coedges.size()))) {
    validSelection_ = false;
    return false;
  }
  return ElemEdgesOfCoedges(coedges, out, false);
}

bool mgt_ContourIntegralMgr::GetTipEdgesFromEdgeHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const* tip,
                                                     bme_FEMEdgeList& out) {
  if (!tip || mgt_FirstPickKind(*tip) != gdy_EDGE_HIT) {
    validSelection_ = false;
    return false;
  }
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  std::vector<gml_CoedgeGI const*> coedges;
  if (!mgt_GetPickedCoedges(&po, tip, error, coedges)) return false;
  return TipEdgesAlong(coedges, out);
}

bool mgt_ContourIntegralMgr::GetTipEdgesFromNodeHits(gdy_CompositeHitSet const* tip, bme_FEMEdgeList& out) {
  if (!tip || tip->NumCompositeHits() == 0) return false;
  if (mgt_HasMixedPickKinds(*tip, true) || !mgt_HitsOnOneInstance(tip)) {
    validSelection_ = false;
    return false;
  }
  int const kind = mgt_FirstPickKind(*tip);
  if (kind == gdy_NODE_HIT || mgt_MixesNodesAndElements(*tip)) {
    cow_List<int> ids;
    gme_GetNodeIdsFromHits(*tip, ids);
    out = GetElemEdgesWithinNodes(mgt_NodeListOf(*mesh_, ids));
  } else if (kind == gdy_ELEMEDGE_HIT) {
    gme_GetElemEdgesFromHits(*tip, out);
  } else {
    validSelection_ = false;
    return false;
  }
  out.SetUnique();
  return true;
}

bool mgt_ContourIntegralMgr::GetTipNodeFromVertexHits(ftr_PrimaryObject const& po, gdy_CompositeHitSet const* tip,
                                                      int& node) {
  mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
  gml_VertexGI const* v = tip ? mgt_GetPickedVertex(&po, tip, error) : nullptr;
  if (!v) {
    validSelection_ = false;
    return false;
  }
  msh_Mesh const* native = dynamic_cast<msh_Mesh const*>(mesh_);
  msh_DVertex const* d = native ? native->GetDiscreteVertex(v) : nullptr;
  if (!d || d->NodeIndex() < 0) {
    meshMissing_ = true;
    return false;
  }
  node = d->NodeIndex();
  return true;
}

bool mgt_ContourIntegralMgr::GetTipNodeFromNodeHits(gdy_CompositeHitSet const* tip, int& node) {
  if (!tip || tip->NumCompositeHits() == 0) return false;
  cow_List<int> ids;
  gme_GetNodeIdsFromHits(*tip, ids);
  if (mgt_HasMixedPickKinds(*tip, true) || !mgt_HitsOnOneInstance(tip) || mgt_FirstPickKind(*tip) != gdy_NODE_HIT ||
      ids.Length() != 1 || ids[0] < 0 || ids[0] >= mesh_->NumNodes()) {
    validSelection_ = false;
    return false;
  }
  node = ids[0];
  return true;
}

bool mgt_ContourIntegralMgr::TipRegionNodes(cow_String const& modelName, ftr_PrimaryObject const& po,
                                            cow_List<rgnC_Region> const& regions, bool singleNodes,
                                            std::vector<int>& nodes) {
  for (rgnC_Region const& description : regions) {
    rgnK_Region const region(po, modelName, description);
    int instance = -1;
    if (!RegionInstance(region, instanceId_, instance)) return false;
    if (instance < 0) continue;
    if (region.IsGeomRegion() || !region.IsMeshRegion() || region.NumMeshElements() > 0 ||
        (singleNodes && region.NumMeshNodes() != 1)) {
      validSelection_ = false;
      return false;
    }
    AppendNodeIds(region, instance, nodes);
  }
  return true;
}

bool mgt_ContourIntegralMgr::TipRegionComponents(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                 cow_List<rgnC_Region> const& regions, bool vertices,
                                                 std::vector<gml_GeometricComponent const*>& out) {
  for (rgnC_Region const& description : regions) {
    rgnK_Region const region(po, modelName, description);
    int instance = -1;
    if (!RegionInstance(region, instanceId_, instance)) return false;
    if (instance < 0) continue;
    bool const others = region.IsMeshRegion() || region.NumCells() > 0 || region.NumFaces() > 0 ||
                        (vertices ? region.NumEdges() > 0 : region.NumVertices() > 0);
    if (others) {
      validSelection_ = false;
      return false;
    }
    AppendComponents(region, instance, false, out);
  }
  return true;
}

bool mgt_ContourIntegralMgr::GetTipEdgesFromEdgeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                        cow_List<rgnC_Region> const& regions, bme_FEMEdgeList& out) {
  std::vector<gml_GeometricComponent const*> gcs;
  if (!TipRegionComponents(modelName, po, regions, false, gcs)) return false;
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_GeometricComponent const* gc : gcs) {
    gml_CoedgeGI const* c = CoedgeOf(gc);
    coedges.push_back(c);
  }
  return TipEdgesAlong(coedges, out);
}

bool mgt_ContourIntegralMgr::GetTipEdgesFromNodeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                        cow_List<rgnC_Region> const& regions, bme_FEMEdgeList& out) {
  std::vector<int> ids;
  if (!TipRegionNodes(modelName, po, regions, false, ids)) return false;
  bme_FEMNodeList nodes(mesh_);
  mgt_GetNodesWithElements(*mesh_, cow_List<int>::FromVector(ids), nodes);
  if (nodes.IsEmpty()) {
    validSelection_ = false;
    return false;
  }
  out = GetElemEdgesWithinNodes(nodes);
  return true;
}

bool mgt_ContourIntegralMgr::GetTipNodeFromVertexRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                         cow_List<rgnC_Region> const& regions, int& node) {
  std::vector<gml_GeometricComponent const*> gcs;
  if (!TipRegionComponents(modelName, po, regions, true, gcs)) return false;
  if (gcs.size() != 1 || !gml_Cast<gml_VertexGI>(gcs.front())) {
    validSelection_ = false;
    return false;
  }
  msh_Mesh const* native = dynamic_cast<msh_Mesh const*>(mesh_);
  msh_DVertex const* d = native ? native->GetDiscreteVertex(gml_Cast<gml_VertexGI>(gcs.front())) : nullptr;
  if (!d || d->NodeIndex() < 0) {
    meshMissing_ = true;
    return false;
  }
  node = d->NodeIndex();
  return true;
}

bool mgt_ContourIntegralMgr::GetTipNodeFromNodeRegions(cow_String const& modelName, ftr_PrimaryObject const& po,
                                                       cow_List<rgnC_Region> const& regions, int& node) {
  std::vector<int> ids;
  if (!TipRegionNodes(modelName, po, regions, true, ids)) return false;
  if (ids.size() != 1 || ids.front() < 0 || ids.front() >= mesh_->NumNodes()) {
    validSelection_ = false;
    return false;
  }
  node = ids.front();
  return true;
}

bme_FEMEdgeList mgt_ContourIntegralMgr::GetElemEdgesWithinNodes(bme_FEMNodeList const& nodes) const {
  // The list's edges of nodes are those whose every node is listed.
  bme_FEMEdgeList edges(mesh_);
  edges.SetFromNodeList(nodes);
  edges.SetUnique();
  return edges;
}

// ------------------------------------------------------------------ degenerate cover

namespace {

// The coedges of a tip component: a vertex's through its edges, an edge's
// (or a coedge's edge's) own; each with its partners.
std::vector<gml_CoedgeGI const*> CoedgesAround(gml_GeometricComponent const* gc) {
  std::vector<gml_CoedgeGI const*> out;
  auto addEdge = [&](gml_EdgeGI const* e) {
    for (gml_CoedgeGI const* c : e->Coedges()) {
      out.push_back(c);
      if (c->Partner()) out.push_back(c->Partner());
    }
  };
  if (gml_VertexGI const* v = gml_Cast<gml_VertexGI>(gc))
    for (gml_EdgeGI const* e : v->Edges()) addEdge(e);
  if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(gc)) addEdge(c->Edge());
  if (gml_EdgeGI const* e = gml_Cast<gml_EdgeGI>(gc)) addEdge(e);
  return out;
}

}  // namespace

bool mgt_ContainSubCrackWithDegenElem(cow_List<gml_InstanceGC> const& components,
                                      omu_Varray<gml_GeometricComponent*> const& tip, int instanceId,
                                      bool& uncovered) {
  uncovered = false;
  // Marks by the component's index: faces at vertices, cells at edges.
  omi_BlkBitVect faces, cells;
  for (int i = 0; i < tip.Length(); ++i) {
    gml_GeometricComponent const* gc = tip[i];
    bool const vertex = gml_Cast<gml_VertexGI>(gc) != nullptr;
    if (!vertex && !gml_Cast<gml_CoedgeGI>(gc) && !gml_Cast<gml_EdgeGI>(gc)) continue;
    for (gml_CoedgeGI const* c : CoedgesAround(gc)) {
      gml_FaceGI const* f = c->Face();
      if (!f) continue;
      if (vertex) {
        faces.SetBit(uint32_t(f->GetGCIndex()));
        continue;
      }
      for (gml_CellGI const* cell : {f->PtrFrontCell(), f->PtrBackCell()})
        if (cell) cells.SetBit(uint32_t(cell->GetGCIndex()));
    }
  }
  std::size_t const marked = faces.Count() + cells.Count();
  for (gml_InstanceGC const& g : components) {
    if (g.Owner() != instanceId) continue;
    if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(g.GC())) faces.ClearBit(uint32_t(f->GetGCIndex()));
    if (gml_CellGI const* c = gml_Cast<gml_CellGI>(g.GC())) cells.ClearBit(uint32_t(c->GetGCIndex()));
  }
  std::size_t const left = faces.Count() + cells.Count();
  if (left == 0) return false;
  uncovered = true;
  return left < marked;
}

// ------------------------------------------------------------------ midside nodes


bool mgt_ContourIntegralMgr::RegionInstance(rgnK_Region const& region, int required, int& instance) {
  cow_List<int> const ids = region.InstanceIds(true);
  instance = -1;
  if (ids.IsEmpty()) return true;
  if (ids.Length() > 1 || (required >= 0 && ids[0] != required)) {
    validSelection_ = false;
    return false;
  }
  instance = ids[0];
  return true;
}

bool mgt_ContourIntegralMgr::ResetMidPtPosition(cow_String const& modelName, ftr_PrimaryObject& po,
                                                cow_List<rgnC_Region> const& regions, double ratio) {
  mesh_ = nullptr;
  std::vector<gml_GeometricComponent const*> components;
  std::vector<int> nodes;
  bool geometry = false;
  if (!GatherRegions(modelName, po, regions, true, components, nodes, geometry)) return false;
  // Without any region naming an instance there is no mesh to move.
  if (!mesh_) return false;
  mgt_MeshPart const part(&po, unsigned(instanceId_));
  gme_Mesh const* current = dynamic_cast<gme_Mesh const*>(mesh_);
  if (!current) return false;
  std::shared_ptr<gme_Mesh> moved(current->Copy());
  if (geometry) {
    msh_Mesh* native = dynamic_cast<msh_Mesh*>(moved.get());
    if (!native) return false;
    msh_MidNodePosController(native).RelocateMidNodes(components, ratio);
  } else {
    gme_MidNodePosController(moved.get()).RelocateMidNodes(nodes, ratio);
  }
  part.SetMesh(moved);
  mesh_ = part.ConstGetMesh();
  return true;
}

bool mgt_ContourIntegralMgr::ResetMidPtPosition(cow_String const& modelName, ftr_PrimaryObject& po,
                                                cow_List<rgnC_Region> const& regions, msh_Mesh* mesh,
                                                unsigned instanceId, double ratio) {
  mesh_ = nullptr;
  if (po.ConstGetFeatureList().IsLocked(int(instanceId), kLockKind)) return false;
  std::vector<gml_GeometricComponent const*> components;
  for (rgnC_Region const& description : regions) {
    rgnK_Region const region(po, modelName, description);
    if (region.IsMeshRegion()) continue;
    int instance = -1;
    if (!RegionInstance(region, int(instanceId), instance)) return false;
    if (instance >= 0) AppendComponents(region, instance, true, components);
  }
  if (mesh) msh_MidNodePosController(mesh).RelocateMidNodes(components, ratio);
  return true;
}

// ------------------------------------------------------------------ degenerate elements

bool mgt_ContourIntegralMgr::DegenerateTip(cow_String const& modelName, ftr_PrimaryObject const& po,
                                           cow_List<rgnC_Region> const& regions, int required, bool skipLocked,
                                           std::vector<gml_GeometricComponent const*>& tip) {
  bool vertices = false, edges = false;
  int first = required;
  for (rgnC_Region const& description : regions) {
    rgnK_Region const region(po, modelName, description);
    int instance = -1;
    if (!RegionInstance(region, first, instance)) return false;
    if (instance < 0) continue;
    first = instance;
    if (skipLocked && po.ConstGetFeatureList().IsLocked(instance, kLockKind)) continue;
    // A tip of the wrong kind is refused as such (not reported as done).
    if (region.IsMeshRegion() || region.NumFaces() > 0 || region.NumCells() > 0) {
      validSelection_ = false;
      return false;
    }
    vertices = vertices || region.NumVertices() > 0;
    edges = edges || region.NumEdges() > 0;
    if (vertices && edges) {
      validSelection_ = false;
      return false;
    }
    AppendComponents(region, instance, true, tip);
    if (instanceId_ < 0 || required < 0) instanceId_ = instance;
  }
  return true;
}

bool mgt_ContourIntegralMgr::BuildDegenerateElemsAtVertex(msh_Mesh& mesh,
                                                          std::vector<gml_GeometricComponent const*> const& tip,
                                                          bool singleNode) {
  gml_VertexGI const* v = tip.size() == 1 ? gml_Cast<gml_VertexGI>(tip.front()) : nullptr;
  if (!v) {
    validSelection_ = false;
    return false;
  }
  bool meshed = false;
  if (mgt_VertexPartiallyMeshed(&mesh, v, meshed) || !meshed) {
    meshMissing_ = true;
    return false;
  }
  return degenerateBuilt_ =
             msh_DegenerateElemBuilder(&mesh, singleNode ? gme_DEGENERATE_SINGLE_NODE : gme_DEGENERATE_DUPLICATE_NODES)
                 .BuildDegenerateElems(v);
}

bool mgt_ContourIntegralMgr::BuildDegenerateElemsAlongEdges(msh_Mesh& mesh,
                                                            std::vector<gml_GeometricComponent const*> const& tip,
                                                            bool singleNode) {
  if (!mesh.Dcel()) {
    meshMissing_ = true;
    return false;
  }
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_GeometricComponent const* gc : tip) {
    gml_CoedgeGI const* c = CoedgeOf(gc);
    if (!c) {
      validSelection_ = false;
      return false;
    }
    coedges.push_back(c);
  }
  for (gml_GeometricComponent const* gc : tip) {
    bool meshed = false;
    if (mgt_EdgePartiallyMeshed(&mesh, gc, meshed) || !meshed) {
      meshMissing_ = true;
      return false;
    }
  }
  std::unique_ptr<msh_PolyCurve> chain = mgt_BuildCoedgeChain(coedges.data(), int(coedges.size()));
  if (!chain) {
    validSelection_ = false;
    return false;
  }
  return degenerateBuilt_ =
             msh_DegenerateElemBuilder(&mesh, singleNode ? gme_DEGENERATE_SINGLE_NODE : gme_DEGENERATE_DUPLICATE_NODES)
                 .BuildDegenerateElems(chain->Coedges());
}

void mgt_ContourIntegralMgr::ResetElementTypes(msh_Mesh& mesh, std::vector<gml_GeometricComponent const*> const& tip) {
  mgt_GCArray gcs, regions;
  for (gml_GeometricComponent const* gc : tip) gcs.Add(const_cast<gml_GeometricComponent*>(gc));
  mgt_GetRegionsOfGCs(gcs, regions);
  for (int i = 0; i < regions.Length(); ++i) mms_SetElemTypeFromAttribs(&mesh, regions[i]);
}

bool mgt_ContourIntegralMgr::BuildAndStore(ftr_PrimaryObject& po, msh_Mesh& mesh, int instance,
                                           std::vector<gml_GeometricComponent const*> const& tip, bool singleNode) {
  bool const vertex = !tip.empty() && gml_Cast<gml_VertexGI>(tip.front());
  if (tip.empty()) return false;
  bool const built = vertex ? BuildDegenerateElemsAtVertex(mesh, tip, singleNode)
                            : BuildDegenerateElemsAlongEdges(mesh, tip, singleNode);
  if (!built) return false;
  ResetElementTypes(mesh, tip);
  std::shared_ptr<gme_Mesh const> stored(mesh.Copy());
  mgt_MeshPart(&po, unsigned(instance)).SetMesh(stored);
  mesh_ = mgt_MeshPart(&po, unsigned(instance)).ConstGetMesh();
  // The instance's mesh sets drop the nodes and elements that vanished.
  rgnK_RemoveMeshEntitiesFromSets(&po.GetFeatureList(), instance);
  return true;
}

bool mgt_ContourIntegralMgr::BuildDegenerateElemAtLineTip(cow_String const& modelName, ftr_PrimaryObject& po,
                                                          cow_List<rgnC_Region> const& regions, msh_Mesh* mesh,
                                                          unsigned instanceId, bool singleNode) {
  mesh_ = nullptr;
  // A call that builds nothing answers so, whatever an earlier one built.
  degenerateBuilt_ = false;
  if (!mesh) {
    meshMissing_ = true;
    return false;
  }
  if (po.ConstGetFeatureList().IsLocked(int(instanceId), kLockKind)) return false;
  std::vector<gml_GeometricComponent const*> tip;
  if (!DegenerateTip(modelName, po, regions, int(instanceId), false, tip)) return false;
  mesh_ = mesh;
  return BuildAndStore(po, *mesh, int(instanceId), tip, singleNode);
}

bool mgt_ContourIntegralMgr::BuildDegenerateElemAtLineTip(cow_String const& modelName, ftr_PrimaryObject& po,
                                                          cow_List<rgnC_Region> const& regions, bool singleNode) {
  mesh_ = nullptr;
  degenerateBuilt_ = false;
  std::vector<gml_GeometricComponent const*> tip;
  int const before = instanceId_;
  instanceId_ = -1;
  bool const read = DegenerateTip(modelName, po, regions, -1, true, tip);
  int const instance = instanceId_;
  instanceId_ = before;  // the degenerate roads keep the instance to themselves
  if (!read || instance < 0) return false;
  msh_Mesh const* native = dynamic_cast<msh_Mesh const*>(mgt_MeshPart(&po, unsigned(instance)).ConstGetMesh());
  if (!native) {
    meshMissing_ = true;
    return false;
  }
  // The feature list's mesh is shared: the build works on a copy.
  std::unique_ptr<msh_Mesh> copy = mem_CopyOf(*native);
  mesh_ = copy.get();
  return BuildAndStore(po, *copy, instance, tip, singleNode);
}
