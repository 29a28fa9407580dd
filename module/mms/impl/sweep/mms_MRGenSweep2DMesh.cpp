// Mesh generation of the general sweep: the source faces meshed in two
// dimensions, the side faces by their rectangles and merged, the node
// layers by the least-squares sweep kernel from the source and from the
// target, blended and smoothed, then the solids, the discrete topology of
// the new mesh and a retry without smoothing when elements come out bad.
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <unordered_map>

#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "gme_GenSweepMesh.h"
#include "gme_RegularGrid2D.h"
#include "mms_DiscreteBuilders.h"
#include "mms_LabelMap.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_AreaCoordsMeshSmoother.h"
#include "msh_MakeMesh.h"
#include "msh_MeshMerger2D.h"
#include "msh_NodeProjection.h"
#include "omi_BlkBitVect.h"
#include "uti_InterruptedException.h"

namespace {

using Outcome = mms_RegionMeshOutcome;

void ThrowIfInterrupted() {
  if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
}

void Milestone() { cmdC_GetWIP()->Milestone(mms_LabelMap::LabelString("mms_MRSweep_Progress")); }

// The discrete coedge of the mesh on the coedge, else on the first of its
// partners that has one.
msh_DCoedge const* DiscreteCoedgeOnEdge(msh_Mesh const* mesh, gml_CoedgeGI const* c) {
  if (msh_DCoedge const* dc = mesh->GetDiscreteCoedge(c)) return dc;
  std::size_t steps = c->Edge()->Coedges().size();
  for (gml_CoedgeGI const* p = c->Partner(); p && p != c && steps > 0; p = p->Partner(), --steps)
    if (msh_DCoedge const* dc = mesh->GetDiscreteCoedge(p)) return dc;
  return nullptr;
}

double Distance2(bme_NodeData const& a, int i, bme_NodeData const& b, int j) {
  double const* p = a.Coords(i);
  double const* q = b.Coords(j);
  return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

void MarkKind(bme_NodeData& nodes, int node, unsigned char kind) {
  if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, kind);
}

// The elements and edge codes of the coedge from its nodes: for each
// segment the solid edge that joins them.
void RelinkToSolids(msh_DCoedge& dc, bme_Mesh const* mesh) {
  std::vector<int> const nodes = dc.Nodes();
  if (nodes.size() < 2) return;
  std::size_t const segments = nodes.size() - 1;
  std::vector<int> elements(segments, 0);
  std::vector<signed char> codes(segments, 0);
  for (std::size_t k = 0; k < segments; ++k) mms_FindElemEdgeOfNodes(mesh, nodes[k], nodes[k + 1], elements[k], codes[k]);
  dc.SetDataMembers(dc.GCoedge(), int(nodes.size()), int(segments), nodes.data(), elements.data(), codes.data());
}

// Moves the first n nodes onto the face's surface, in single precision.
void OntoFace(gml_FaceGI const* face, bme_NodeData& nodes, int n) {
  std::vector<gsl_Point> points;
  points.reserve(std::size_t(std::max(n, 0)));
  for (int s = 0; s < n; ++s) {
    double const* c = nodes.Coords(s);
    points.emplace_back(c[0], c[1], c[2]);
  }
  std::vector<gsl_Point> const on = face->ClosestPoints(points);
  for (int s = 0; s < n; ++s)
    nodes.SetCoords(s, float(on[std::size_t(s)].x()), float(on[std::size_t(s)].y()), float(on[std::size_t(s)].z()));
}

}  // namespace

bool mms_MRGenSweep2D::SetSourceElementTypes(msh_Mesh2D* source) const {
  bme_ElementData& elements = source->GetElementData();
  for (int c = 0; c < elements.NumClasses(); ++c) {
    int n = elements.Class(c).NumNodesPerElement();
    if (n == 4)
      elements.MutableClass(c).SetElemType("M3D4R");
    else if (n == 3)
      elements.MutableClass(c).SetElemType("M3D3");
  }
  return source->IsMeshAcceptable(true);
}

std::unique_ptr<msh_Mesh2D> mms_MRGenSweep2D::MeshSideFaces() {
  SetPathDensityFromIntPro();
  SmoothSideSeeds();
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect) continue;
    ThrowIfInterrupted();
    rect->SetImproveMesh(true);
    rect->SetCheckQuality(true);
    rect->SetSplitToTrianglesAllowed(false);
    std::unique_ptr<msh_Mesh> made(rect->GenerateMesh());
    // The mesh is the sweep's to keep or delete.
    if (rect->Mesh() == made.get()) rect->SetMesh(nullptr);
    auto* mesh2D = dynamic_cast<msh_Mesh2D*>(made.get());
    if (!mesh2D) {
      // No side mesh is no swept mesh: the outcome says so, and blames
      // virtual topology only for a rectangle that could not be built.
      Outcome().ClearSuccess();
      Outcome().SetFailure(Outcome::SideFaceFailed);
      if (!rect->IsValid()) Outcome().SetFailure(Outcome::VirtualTopologyFailure);
      return nullptr;
    }
    made.release();
    meshes.emplace_back(mesh2D);
    if (!rect->MeshAcceptable())
      Outcome().SetFailure(rect->Face()->SurfaceKind() == 6 ? Outcome::SideFaceRejectedKind6 : Outcome::SideFaceRejected);
  }
  if (meshes.empty()) return nullptr;
  if (meshes.size() == 1) return std::move(meshes.front());
  std::vector<msh_Mesh const*> parts;
  for (auto const& m : meshes) parts.push_back(m.get());
  msh_MeshMerger2D merger(1e-6);
  return std::unique_ptr<msh_Mesh2D>(merger.MergeMeshes(parts));
}

std::unique_ptr<std::vector<int>> mms_MRGenSweep2D::MapSourceToSideNodes(msh_Mesh2D const* source,
                                                                         msh_Mesh2D const* side) const {
  auto map = std::make_unique<std::vector<int>>(std::size_t(side->NumNodes()), -1);
  msh_DCoedgeArray const* coedges = source->Dcel();
  bme_NodeData const& sourceNodes = source->ConstGetNodeData();
  bme_NodeData const& sideNodes = side->ConstGetNodeData();
  for (int i = 0; coedges && i < coedges->NumDEntities(); ++i) {
    msh_DCoedge const& dc = coedges->Get(i);
    gml_CoedgeGI const* c = dc.GCoedge();
    if (!c) continue;
    msh_DCoedge const* sc = DiscreteCoedgeOnEdge(side, c);
    if (!sc) continue;
    std::vector<int> const& a = dc.Nodes();
    std::vector<int> const& b = sc->Nodes();
    if (a.size() != b.size()) return nullptr;
    std::size_t const n = a.size();
    bool same;
    if (c->StartVertex() == c->EndVertex() && n > 2) {
      // A closed coedge starts and ends at one vertex whichever way its
      // partner runs: the second nodes tell the way.
      same = Distance2(sideNodes, b[1], sourceNodes, a[1]) <= Distance2(sideNodes, b[1], sourceNodes, a[n - 2]);
    } else {
      same = c->StartVertex() == sc->GCoedge()->StartVertex();
    }
    for (std::size_t j = 0; j < n; ++j) (*map)[std::size_t(b[j])] = a[same ? j : n - 1 - j];
  }
  return map;
}

bool mms_MRGenSweep2D::SetGridStartEdges(msh_Mesh2D const* side, gme_RegularGrid2D& grid) const {
  bme_FEMEdgeList edges(side);
  bool any = false;
  for (std::size_t i = 0; i < sideRegions_.size(); ++i) {
    mms_MRTopRect const* rect = sideRegions_[i];
    int s = SourceSideIndex(unsigned(i));
    if (!rect || s < 0) continue;
    mms_SideCurve const& curve = rect->Side((unsigned char)s);
    for (int k = 0; k < curve.NumCoedges(); ++k) {
      msh_DCoedge const* dc = side->GetDiscreteCoedge(curve.GetCoedge(k));
      if (!dc) return false;
      std::vector<int> const& nodes = dc->Nodes();
      for (std::size_t j = 0; j + 1 < nodes.size(); ++j) {
        int element = -1;
        signed char code = 0;
        if (j < dc->Elements().size()) element = dc->Elements()[j];
        int face = 0, edge = 0;
        if (element < 0 || !gme_FindElemEdgeFromEndNodes(*side, element, nodes[j], nodes[j + 1], face, edge)) {
          if (!mms_FindElemEdgeOfNodes(side, nodes[j], nodes[j + 1], element, code) ||
              !gme_FindElemEdgeFromEndNodes(*side, element, nodes[j], nodes[j + 1], face, edge))
            return false;
        }
        edges.AddEdge(unsigned(element), unsigned(face), unsigned(edge));
        any = true;
      }
    }
  }
  return any && grid.SetFromStartElemEdges(*side, edges);
}

std::unique_ptr<std::vector<unsigned char>> mms_MRGenSweep2D::MakeRowFlags(msh_Mesh2D const* side,
                                                                           std::vector<cow_List<unsigned>> const& rows,
                                                                           int count) {
  bool ring = false, uniform = false;
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect) continue;
    if (rect->Kind() == mms_TRK_TwoLoopRing)
      ring = true;
    else if (rect->HasUniformFaceGrid())
      uniform = true;
    else
      return nullptr;
  }
  if (!ring || !uniform) return nullptr;
  auto flags = std::make_unique<std::vector<unsigned char>>(std::size_t(count), 1);
  std::unordered_map<unsigned, int> rowOf;
  rowOf.reserve(std::size_t(count));
  for (int r = 0; r < count; ++r) rowOf.emplace(rows[std::size_t(r)][0], r);
  auto startsRow = [&](int node) { return rowOf.find(unsigned(node)); };
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect || rect->Kind() != mms_TRK_TwoLoopRing) continue;
    for (unsigned char s = 0; s < 2; ++s) {
      bool cleared = false;
      mms_SideCurve const& curve = rect->Side(s);
      for (int k = 0; k < curve.NumCoedges(); ++k) {
        msh_DCoedge const* dc = side->GetDiscreteCoedge(curve.GetCoedge(k));
        if (!dc || dc->Nodes().empty() || startsRow(dc->Nodes().front()) == rowOf.end()) continue;
        for (int node : dc->Nodes()) {
          auto it = startsRow(node);
          if (it == rowOf.end()) continue;
          (*flags)[std::size_t(it->second)] = 0;
          cleared = true;
        }
      }
      if (cleared) break;
    }
  }
  return flags;
}

std::unique_ptr<msh_NodeData> mms_MRGenSweep2D::GenerateLayerNodes(msh_Mesh2D const* source, gme_GenSweepMesh& kernel,
                                                                   bool smooth) {
  int const n = source->NumNodes();
  // The side mesh decides how many layers there are.
  if (kernel.NumLayers() != pathDensity_) pathDensity_ = kernel.NumLayers();
  int const layers = pathDensity_;
  if (layers <= 0 || !targetFaces_ || targetFaces_->NumFaces() != 1) return nullptr;
  auto a = std::make_unique<msh_NodeData>(n * (layers + 1), 2.0);
  if (!kernel.GenerateNodesIncrementalLeastSqr(*a)) return nullptr;
  msh_NodeData target(n, 1.0);
  for (int s = 0; s < n; ++s) {
    double const* c = a->Coords(layers * n + s);
    target.SetCoords(s, c[0], c[1], c[2]);
  }
  gsl_BBox box;
  if (sourceFaces_)
    for (gml_FaceGI const* f : sourceFaces_->Faces()) box.Add(f->BBox());
  double const tolerance = 0.0001 * box.Size();
  omi_BlkBitVect sides;
  if (sideFaces_)
    for (gml_FaceGI const* f : sideFaces_->Faces()) sides.SetBit(uint32_t(f->GetGCIndex()));
  gml_FaceGI const* top = targetFaces_->Face(0);
  OntoFace(top, target, n);
  msh_AreaCoordsMeshSmoother smoother(source);
  if (smooth) {
    smoother.SetNodeData(sides);
    smoother.SmoothNodes(target, 0, tolerance);
    OntoFace(top, target, n);
  }
  msh_NodeData b(n * (layers + 1), 2.0);
  if (!kernel.GenerateNodesIncrementalLeastSqrFromTarget(target, b)) return nullptr;
  kernel.BlendSrcTgtNodes(*a, b);
  if (smooth)
    for (int k = 1; k < layers; ++k) smoother.SmoothNodes(*a, k * n, tolerance, msh_AreaCoordsMeshSmoother::LayerSweeps);
  return a;
}

std::unique_ptr<msh_Mesh3D> mms_MRGenSweep2D::BuildSweptMesh(msh_Mesh2D const* source, gme_GenSweepMesh& kernel) {
  std::unique_ptr<msh_NodeData> nodes = GenerateLayerNodes(source, kernel, true);
  if (!nodes) return nullptr;
  auto orientation =
      ComputeElementOrientation(source, &source->ConstGetElementData(), nodes.get(), unsigned(source->NumNodes()));
  if (!orientation) return nullptr;
  SetElementOrientation(*orientation);
  std::unique_ptr<bme_ElementData> elements(kernel.GenerateElements(elementOrientation_));
  if (!elements) return nullptr;
  if (source->NumElementClasses() == 2 && mms_GetMeshTopology(cell_) == 7) wedgesInHexRegion_ = true;
  return msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
}

void mms_MRGenSweep2D::MarkRingFacesAndEdges(gml_GCBitVect& faces, gml_GCBitVect& coedges) {
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect || rect->HasUniformFaceGrid()) continue;
    faces.Set(rect->Face());
    mms_SideCurve const& side0 = rect->Side(0);
    bool fromTarget = side0.NumCoedges() > 0 && TargetVertexEnd(side0.GetCoedge(0)->StartVertex());
    mms_SideCurve const& side = rect->Side(fromTarget ? 0 : 1);
    // Marking a coedge marks its edge, and with it every partner.
    for (int k = 0; k < side.NumCoedges(); ++k) coedges.Set(side.GetCoedge(k));
  }
}

void mms_MRGenSweep2D::BuildDiscreteTopology(msh_Mesh3D* mesh, msh_Mesh2D const* source, msh_Mesh2D const* side,
                                             std::vector<int> const& idMap, gml_GCBitVect const& faceSet,
                                             gml_GCBitVect const& coedgeSet) {
  bme_NodeData& nodes = mesh->GetNodeData();
  // 1. The new mesh's nodes of each side face.
  std::vector<std::unique_ptr<bme_FEMNodeList>> lists;
  std::vector<bme_FEMNodeList const*> sets;
  std::vector<int> faceSlots;
  if (msh_DFaceArray const* faces = side->Dfl())
    for (int i = 0; i < faces->NumDEntities(); ++i) {
      msh_DFace const& f = faces->Get(i);
      auto list = std::make_unique<bme_FEMNodeList>(mesh);
      for (int node : f.Nodes())
        if (node >= 0 && std::size_t(node) < idMap.size() && idMap[std::size_t(node)] >= 0)
          list->AddNode(unsigned(idMap[std::size_t(node)]));
      sets.push_back(list.get());
      lists.push_back(std::move(list));
      if (f.GFace()) {
        std::size_t k = std::size_t(f.GFace()->GetGCIndex());
        if (k >= faceSlots.size()) faceSlots.resize(k + 1, -1);
        faceSlots[k] = i;
      }
    }
  // 2. Vertices.
  mesh->SetDvl(std::make_unique<msh_DVertexArray>());
  msh_DVertexArray* const vertices = mesh->Dvl();
  mms_CopyDiscreteVertices(source, vertices);
  mms_AppendMappedDiscreteVertices(side, source, idMap, vertices);
  for (int i = 0; i < vertices->NumDEntities(); ++i) {
    int node = vertices->Get(i).NodeIndex();
    if (node >= 0 && node < nodes.NumNodes()) nodes.SetKind(node, 3);
  }
  // 3. Coedges; those of ring faces are put on their curves.
  mesh->SetDcel(std::make_unique<msh_DCoedgeArray>());
  msh_DCoedgeArray* const coedges = mesh->Dcel();
  CopySourceDiscreteCoedges(coedges, source, mesh);
  // The copies name the source's elements and their edges; on the solids
  // of layer 0 each segment lies on the element edge that joins its nodes.
  for (int i = 0; i < coedges->NumDEntities(); ++i) RelinkToSolids(coedges->Get(i), mesh);
  mms_AppendMappedDiscreteCoedges(cell_, side, source, mesh, idMap, coedges, faceSlots);
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge& dc = coedges->Get(i);
    for (int node : dc.Nodes()) MarkKind(nodes, node, 2);
    gml_CoedgeGI const* c = dc.GCoedge();
    if (!c || !coedgeSet.Test(c) || dc.Nodes().size() < 2) continue;
    std::vector<int>& list = dc.Nodes();
    double const* first = nodes.Coords(list.front());
    double const before[3] = {first[0], first[1], first[2]};
    TopoDS_Edge const edge = TopoDS::Edge(c->Edge()->Shape());
    for (std::size_t k = 0; k + 1 < list.size(); ++k) msh_ProjectNodeOntoCurve(nodes, list[k], edge);
    gml_VertexGI const* v = c->StartVertex();
    if (v != c->EndVertex()) continue;
    double const* after = nodes.Coords(list.front());
    bool moved = false;
    for (int d = 0; d < 3; ++d) moved = moved || std::fabs(after[d] - before[d]) > 0.0001;
    if (!moved) continue;
    // The projection slid the closed coedge's first node: the node nearest
    // the vertex becomes the coedge's first (and last) node.
    gsl_Point const at = v->Point();
    std::size_t best = 0;
    double bestDistance = 1e300;
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
      double const* p = nodes.Coords(list[k]);
      double d2 = (p[0] - at.x()) * (p[0] - at.x()) + (p[1] - at.y()) * (p[1] - at.y()) + (p[2] - at.z()) * (p[2] - at.z());
      if (d2 < bestDistance) bestDistance = d2, best = k;
    }
    if (best == 0) continue;
    if (msh_DVertex* dv = vertices->Find(v)) dv->SetNodeIndex(list[best]);
    nodes.SetKind(list[best], 3);
    std::vector<int> rotated(list.begin() + std::ptrdiff_t(best), list.end() - 1);
    rotated.insert(rotated.end(), list.begin(), list.begin() + std::ptrdiff_t(best));
    rotated.push_back(rotated.front());
    dc.Nodes() = std::move(rotated);
    RelinkToSolids(dc, mesh);
  }
  // 4. Faces: the source's, the sides' and the last layer on the target.
  mesh->SetDfl(std::make_unique<msh_DFaceArray>());
  msh_DFaceArray* const faces = mesh->Dfl();
  CopySourceDiscreteFaces(faces, source, mesh, false);
  mms_BuildDiscreteFacesFromNodeLists(cell_, side, mesh, sets, faces);
  if (targetFaces_ && targetFaces_->NumFaces() == 1)
    mms_BuildDiscreteFaceOfLayer(cell_, targetFaces_->Face(0), source->NumNodes(), mesh, pathDensity_, faces);
  for (int i = 0; i < faces->NumDEntities(); ++i) {
    msh_DFace const& f = faces->Get(i);
    for (int node : f.Nodes()) MarkKind(nodes, node, 1);
    if (!f.GFace() || !faceSet.Test(f.GFace())) continue;
    // Every node of the face's own, the last of its list included.
    std::vector<int> onFace;
    for (int node : f.Nodes())
      if (nodes.Kind(node) == 1) onFace.push_back(node);
    msh_ProjectNodesOntoSurface(nodes, onFace, TopoDS::Face(f.GFace()->Shape()));
  }
  // 5. The cell.
  mms_BuildDiscreteCell(cell_, mesh);
}

void mms_MRGenSweep2D::RetryWithoutSmoothing(msh_Mesh3D* mesh, msh_Mesh2D const* source, gme_GenSweepMesh& kernel) {
  std::unique_ptr<msh_NodeData> plain = GenerateLayerNodes(source, kernel, false);
  if (!plain || plain->NumNodes() != mesh->NumNodes()) {
    Outcome().SetFailure(Outcome::QualityRepairFailed);
    return;
  }
  bme_NodeData& nodes = mesh->GetNodeData();
  std::vector<double> kept(nodes.CoordArray(), nodes.CoordArray() + std::size_t(nodes.NumNodes()) * 3);
  for (int i = 0; i < nodes.NumNodes(); ++i) {
    double const* p = plain->Coords(i);
    nodes.SetCoords(i, p[0], p[1], p[2]);
  }
  std::vector<int> errors, warnings;
  bool unsupported = false;
  mesh->GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  if (errors.empty()) return;
  Outcome().SetFailure(Outcome::QualityRepairFailed);
  for (int i = 0; i < nodes.NumNodes(); ++i)
    nodes.SetCoords(i, kept[std::size_t(i) * 3], kept[std::size_t(i) * 3 + 1], kept[std::size_t(i) * 3 + 2]);
}

std::unique_ptr<msh_Mesh> mms_MRGenSweep2D::MeshFromTarget() {
  if (!targetFaces_ || targetFaces_->NumFaces() != 1) return nullptr;
  gml_FaceGI const* target = targetFaces_->Face(0);
  std::unique_ptr<mms_MRGenSweep2D> region = MakeRegionFromSource(target);
  if (!region) return nullptr;
  region->AddDerivedFace(target);
  region->AutoPartition();
  region->UpdateAfterAutoPartition();
  region->UpdateAfterIntPro();
  std::unique_ptr<msh_Mesh> mesh = region->GenerateMesh();
  region->SetMesh(nullptr);
  region.reset();
  if (mesh) SetMesh(mesh.get());
  return mesh;
}

std::unique_ptr<msh_Mesh> mms_MRGenSweep2D::GenerateMesh() {
  Milestone();
  Outcome().Reset();
  UpdateMeshTechVrts();
  if (ShouldSweepFromTarget())
    if (std::unique_ptr<msh_Mesh> mesh = MeshFromTarget()) return mesh;
  SetSmoothing(true);
  wedgesInHexRegion_ = false;
  needsSmoothing_ = false;
  std::unique_ptr<msh_Mesh2D> source = MeshSourceFaces();
  if (!source) return nullptr;
  if (!SetSourceElementTypes(source.get())) Outcome().SetFailure(Outcome::SweptMeshUnacceptable);
  Milestone();
  if (MeshSourceWithMedialAxis()) source->DeriveIntProSeedsFromMesh();
  std::unique_ptr<msh_Mesh2D> side = MeshSideFaces();
  if (!side) return nullptr;
  std::unique_ptr<std::vector<int>> map = MapSourceToSideNodes(source.get(), side.get());
  if (!map) return nullptr;
  gme_RegularGrid2D grid;
  if (!SetGridStartEdges(side.get(), grid)) return nullptr;
  std::unique_ptr<std::vector<unsigned char>> flags = MakeRowFlags(side.get(), grid.Rows(), grid.NumRows());
  gme_GenSweepMesh kernel(source.get(), side.get(), map.get(), &grid.Rows(), grid.NumRows(),
                          flags ? flags->data() : nullptr, false, false);
  std::unique_ptr<msh_Mesh3D> mesh = BuildSweptMesh(source.get(), kernel);
  if (!mesh) return nullptr;
  gml_GCBitVect faceSet, coedgeSet;
  if (flags) MarkRingFacesAndEdges(faceSet, coedgeSet);
  BuildDiscreteTopology(mesh.get(), source.get(), side.get(), kernel.NodeIdMap(), faceSet, coedgeSet);
  std::vector<int> errors, warnings;
  bool unsupported = false;
  mesh->GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  if (!errors.empty() && !Outcome().Get(Outcome::SweptMeshUnacceptable))
    RetryWithoutSmoothing(mesh.get(), source.get(), kernel);
  SetMesh(mesh.get());
  return mesh;
}
