#include "mms_BUGenSweep2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gme_GenSweepMesh.h"
#include "gme_MeshHits.h"
#include "gme_RegularGrid2D.h"
#include "gme_Sweep2D.h"
#include "gml_GeometricModel.h"
#include "mms_DiscreteBuilders.h"
#include "mms_MRTopRect.h"
#include "msh_AreaCoordsMeshSmoother.h"
#include "msh_MakeMesh.h"
#include "msh_MeshMerger2D.h"
#include "shp_Topology.h"

namespace {

constexpr double kMergeTolerance = 1e-6;
constexpr int kSeedSmoothingPasses = 20;

mms_MRTopRect* AsRect(mms_MeshRegion* r) {
  return r && r->DynTypeId() == mms_MRTopRect::TypeId() ? static_cast<mms_MRTopRect*>(r) : nullptr;
}

// Four-node classes become membranes "M3D4R", three-node ones "M3D3".
void TypeShellClasses(msh_Mesh2D& mesh) {
  bme_ElementData& ed = mesh.GetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c) {
    int n = ed.Class(c).NumNodesPerElement();
    if (n == 4) ed.MutableClass(c).SetElemType("M3D4R");
    if (n == 3) ed.MutableClass(c).SetElemType("M3D3");
  }
}

// The element edges (face 0) of two-dimensional elements between nodes of
// the set, one per node pair.
void EdgesBetween(bme_Mesh const& mesh, std::vector<char> const& inSet, std::vector<int> const* elements,
                  bme_FEMEdgeList& out) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::unordered_map<long long, char> seen;
  auto visit = [&](int e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 2) return;
    int const* row = ed.Connectivity(e);
    for (int k = 0; k < t.NumFaceEdges(0); ++k) {
      int ends[3] = {0, 0, 0};
      if (t.EdgeConnectivity(row, 0, k, ends) < 2) continue;
      int a = ends[0], b = ends[1];
      if (!inSet[std::size_t(a)] || !inSet[std::size_t(b)]) continue;
      long long key = (long long)std::min(a, b) * (1LL << 32) + std::max(a, b);
      if (seen.emplace(key, 1).second) out.AddEdge(unsigned(e), 0, unsigned(k));
    }
  };
  if (elements)
    for (int e : *elements) visit(e);
  else
    for (int e = 0; e < ed.NumElements(); ++e) visit(e);
}

// One flag a source element: whether its node order faces the layer above.
std::vector<unsigned char> ElementSense(msh_Mesh2D const& source, bme_NodeData const& nodes, int layers) {
  gme_Sweep2D sweep(layers);
  sweep.SetSrcElemSense(source, nodes);
  return sweep.SrcElemSense();
}

int FailedElements(msh_Mesh3D const& mesh) {
  std::vector<int> errors, warnings;
  bool unsupported = false;
  mesh.GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  return int(errors.size());
}

}  // namespace

bool mms_BUGenSweep2D::TakeSecondSweep(int firstFailed, int secondFailed) {
  return secondFailed == 0 || 5 * secondFailed < firstFailed;
}

bool mms_BUGenSweep2D::CheckSideMesh() {
  sideMeshFound_ = layersKnown_ = false;
  if (!partMesh_) return true;
  std::vector<int> toPart;
  std::unique_ptr<msh_Mesh2D> side = BuildHitMesh(side_.get(), toPart);
  if (!side) return true;
  sideMeshFound_ = layersKnown_ = true;
  std::vector<int> sourceParts = SourcePartNodes();
  if (sourceParts.empty()) {
    Fail(NoSourcePartNode);
    return false;
  }
  std::vector<int> partToSide(std::size_t(partMesh_->NumNodes()), -1);
  for (std::size_t i = 0; i < toPart.size(); ++i)
    if (toPart[i] >= 0) partToSide[std::size_t(toPart[i])] = int(i);
  std::vector<char> sourceSide(std::size_t(side->NumNodes()), 0);
  for (int p : sourceParts)
    if (partToSide[std::size_t(p)] >= 0) sourceSide[std::size_t(partToSide[std::size_t(p)])] = 1;
  std::vector<int> faceElements;
  bool const hasFaces = side->Dfl() && side->Dfl()->NumDEntities() > 0;
  if (hasFaces)
    for (int i = 0; i < side->Dfl()->NumDEntities(); ++i)
      for (int e : side->Dfl()->Get(i).Elements()) faceElements.push_back(e);
  bool const anyCandidate = hasFaces ? !faceElements.empty() : side->NumElements() > 0;
  bme_FEMEdgeList start(side.get());
  EdgesBetween(*side, sourceSide, hasFaces ? &faceElements : nullptr, start);
  if (anyCandidate && (!hasFaces || !start.IsEmpty())) {
    gme_RegularGrid2D grid;
    if (!grid.SetFromStartElemEdges(*side, start)) {
      Fail(SideNotRegularGrid);
      return false;
    }
    layers_ = unsigned(grid.NumLayers());
  } else {
    layersKnown_ = false;
  }
  return true;
}

std::unique_ptr<msh_Mesh2D> mms_BUGenSweep2D::MeshUnmeshedSideFaces() {
  if (!layersKnown_ && !paths_.empty()) {
    int sum = 0;
    for (gml_CoedgeGI const* c : paths_.front()->Coedges())
      if (dns_EdgeDensity const* d = dns_GetDensity(c)) sum += d->IntproNumElem();
    layers_ = unsigned(std::max(sum, 0));
  }
  PrepareSideSeeds();
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  for (gml_FaceGI const* face : unmeshedSide_->Faces()) {
    mms_MRTopRect* rect = AsRect(GridRegion(face));
    if (!rect) continue;
    cmdC_GetWIP()->CheckInterrupt();
    rect->SetImproveMesh(false);
    rect->SetCheckQuality(true);
    rect->SetSplitToTrianglesAllowed(false);
    std::unique_ptr<msh_Mesh> mesh(rect->GenerateMesh());
    auto* m2 = dynamic_cast<msh_Mesh2D*>(mesh.get());
    if (!m2) {
      Fail(SideFaceMeshFailed);
      return nullptr;
    }
    mesh.release();
    meshes.emplace_back(m2);
  }
  if (meshes.empty()) return nullptr;
  if (meshes.size() == 1) return std::move(meshes.front());
  std::vector<msh_Mesh const*> in;
  for (auto const& m : meshes) in.push_back(m.get());
  return std::unique_ptr<msh_Mesh2D>(msh_MeshMerger2D(kMergeTolerance).MergeMeshes(in));
}

void mms_BUGenSweep2D::PrepareSideSeeds() {
  bool wanted = false;
  std::vector<mms_MRTopRect*> regions;
  auto sourceSideOf = [&](mms_MRTopRect const& r) {
    auto starts = [&](int s) {
      mms_SideCurve const& side = r.Side((unsigned char)(s));
      if (side.IsEmpty()) return false;
      gml_CoedgeGI const* c = side.GetCoedge(0);
      return SourceVertices().Test(uint32_t(c->StartVertex()->GetGCIndex())) &&
             SourceVertices().Test(uint32_t(c->EndVertex()->GetGCIndex()));
    };
    if (r.Kind() != mms_TRK_FourSided) return starts(0) ? 0 : starts(r.Kind() == mms_TRK_TwoLoopRing ? 1 : 2) ? (r.Kind() == mms_TRK_TwoLoopRing ? 1 : 2) : -1;
    for (int s = 0; s < 4; ++s)
      if (starts(s)) return s;
    return -1;
  };
  for (gml_FaceGI const* face : unmeshedSide_->Faces()) {
    mms_MRTopRect* r = AsRect(GridRegion(face));
    if (!r) continue;
    regions.push_back(r);
    int const k = r->Kind();
    if (k == mms_TRK_TwoLoopRing) r->SetElementsAcross(int(layers_));
    for (unsigned s = 0; s < 4; ++s) r->SetSmoothSeedsAlongSides(s, false);
    auto len = [&](int s) { return s < r->NumSides() ? r->Side((unsigned char)(s)).Length() : 0.0; };
    double L = 0.0, H = 0.0;
    if (k == mms_TRK_FourSided) {
      L = 0.5 * (len(0) + len(2));
      H = 0.5 * (len(3) + len(1));
    } else if (k == mms_TRK_SeamedLoop) {
      L = 0.5 * (len(2) + len(0));
      H = len(1);
    } else {
      L = 0.5 * (len(0) + len(1));
      H = 0.1 * L;
    }
    bool prepared = false;
    if (3.0 * H < L) {
      wanted = true;
      int m = k == mms_TRK_TwoLoopRing ? 1 : 2;
      if (r->SideHasNoVirtualEdge(0) && r->SideHasNoVirtualEdge(m)) {
        r->SetSmoothSeedsAlongSides(0, true);
        r->SetSmoothSeedsAlongSides(unsigned(m), true);
        prepared = true;
      }
    }
    if (3.0 * L < H && k == mms_TRK_FourSided) {
      wanted = true;
      if (r->SideHasNoVirtualEdge(1) && r->SideHasNoVirtualEdge(3)) {
        r->SetSmoothSeedsAlongSides(1, true);
        r->SetSmoothSeedsAlongSides(3, true);
        prepared = true;
      }
    }
    r->SetSmoothingPrepared(prepared);
    int const s = sourceSideOf(*r);
    if (prepared) {
      if (s >= 0) r->SetSmoothSeedsAlongSides(unsigned(s), false);
      r->PrepareSmoothSeeds();
    } else if (k == mms_TRK_TwoLoopRing) {
      r->DistributeSideNodes();
      r->SetClosedSideSeedOffsets();
    }
    if (s >= 0) {
      unsigned t = r->OppositeSide(unsigned(s));
      if (k != mms_TRK_FourSided && r->CanMapSeedsToOppositeSide(s) && !r->HasSeedOffset(t))
        r->SetSmoothSeedsAlongSides(t, false);
      if (!r->GetSmoothSeedsAlongSides(t)) r->MapSeedsToOppositeSide(s);
    }
  }
  if (!wanted) return;
  for (mms_MRTopRect* r : regions) r->ComputeSeedSpacingRatios();
  for (int pass = 0; pass < kSeedSmoothingPasses; ++pass) {
    bool moved = false;
    for (mms_MRTopRect* r : regions) {
      cmdC_GetWIP()->CheckInterrupt();
      if (r->Kind() == mms_TRK_FourSided) moved = r->SmoothQuadSideSeedsPass() || moved;
    }
    if (!moved) break;
  }
  for (mms_MRTopRect* r : regions)
    if (r->Kind() != mms_TRK_FourSided) r->SmoothNonQuadSideSeeds();
  for (mms_MRTopRect* r : regions) r->FinishSmoothSeeds();
}

std::unique_ptr<msh_Mesh2D> mms_BUGenSweep2D::SideMesh(msh_Mesh2D const* source) {
  sideNodeMap_.clear();
  if (!sideFaces_.empty()) source->DeriveIntProSeedsFromMesh();
  std::vector<int> toPart;
  std::unique_ptr<msh_Mesh2D> hit = BuildHitMesh(side_.get(), toPart);
  if (hit) sideNodeMap_ = toPart;
  if (!unmeshedSide_ || unmeshedSide_->Length() == 0) return hit;
  std::unique_ptr<msh_Mesh2D> faces = MeshUnmeshedSideFaces();
  if (!faces) {
    sideNodeMap_.clear();
    return nullptr;
  }
  if (!hit) {
    sideNodeMap_.clear();
    return faces;
  }
  msh_MeshMerger2D merger(kMergeTolerance);
  std::unique_ptr<msh_Mesh2D> merged(merger.MergeMeshes({hit.get(), faces.get()}));
  std::vector<int> map(std::size_t(merged->NumNodes()), -1);
  for (std::size_t i = 0; i < toPart.size() && i < merger.NodeMap().size(); ++i)
    map[std::size_t(merger.NodeMap()[i])] = toPart[i];
  sideNodeMap_ = std::move(map);
  return merged;
}

std::unique_ptr<std::vector<int>> mms_BUGenSweep2D::NodeCorrespondence(msh_Mesh2D const* source, msh_Mesh2D const* side,
                                                                       std::vector<int> const& sourceMap,
                                                                       std::vector<int> const& sideMap) {
  auto corr = std::make_unique<std::vector<int>>(std::size_t(side->NumNodes()), -1);
  bool any = false;
  if (!sourceMap.empty() && !sideMap.empty()) {
    std::unordered_map<int, int> sourceOfPart;
    sourceOfPart.reserve(sourceMap.size());
    for (std::size_t i = 0; i < sourceMap.size(); ++i)
      if (sourceMap[i] >= 0) sourceOfPart.emplace(sourceMap[i], int(i));
    for (std::size_t i = 0; i < sideMap.size() && i < corr->size(); ++i) {
      auto it = sideMap[i] >= 0 ? sourceOfPart.find(sideMap[i]) : sourceOfPart.end();
      if (it != sourceOfPart.end()) {
        (*corr)[i] = it->second;
        any = true;
      }
    }
  }
  if (source->Dcel() && side->Dcel()) {
    msh_DCoedgeArray const& sc = *source->Dcel();
    msh_DCoedgeArray const& dc = *side->Dcel();
    for (int i = 0; i < dc.NumDEntities(); ++i) {
      msh_DCoedge const& d = dc.Get(i);
      gml_CoedgeGI const* c = d.GCoedge();
      msh_DCoedge const* s = sc.Find(c);
      for (gml_CoedgeGI const* p = c->Partner(); !s && p && p != c; p = p->Partner()) s = sc.Find(p);
      if (!s) {
        if (SourceVertices().Test(uint32_t(c->StartVertex()->GetGCIndex())) &&
            SourceVertices().Test(uint32_t(c->EndVertex()->GetGCIndex()))) {
          Fail(NoNodeCorrespondence);
          return nullptr;
        }
        continue;
      }
      std::size_t const n = d.Nodes().size();
      if (s->Nodes().size() != n) {
        Fail(NoNodeCorrespondence);
        return nullptr;
      }
      bool same = s->GCoedge()->StartVertex() == c->StartVertex();
      if (c->StartVertex() == c->EndVertex() && n > 2) {
        // Round a closed coedge both run from one vertex: the second nodes
        // tell whether they run the same way.
        auto d2 = [&](int a, int b) {
          double const* p = side->ConstGetNodeData().Coords(a);
          double const* q = source->ConstGetNodeData().Coords(b);
          return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
        };
        same = d2(d.Nodes()[1], s->Nodes()[1]) <= d2(d.Nodes()[1], s->Nodes()[n - 2]);
      }
      for (std::size_t j = 0; j < n; ++j) {
        (*corr)[std::size_t(d.Nodes()[j])] = s->Nodes()[same ? j : n - 1 - j];
        any = true;
      }
    }
  }
  return any ? std::move(corr) : nullptr;
}

bool mms_BUGenSweep2D::SideGrid(msh_Mesh2D const* side, std::vector<int> const* corr, gme_RegularGrid2D& grid) const {
  std::vector<char> inSet(std::size_t(side->NumNodes()), 0);
  int count = 0;
  auto add = [&](int node) {
    if (node >= 0 && node < side->NumNodes() && !inSet[std::size_t(node)]) {
      inSet[std::size_t(node)] = 1;
      ++count;
    }
  };
  if (corr)
    for (std::size_t i = 0; i < corr->size(); ++i)
      if ((*corr)[i] >= 0) add(int(i));
  if (msh_DCoedgeArray* dcel = side->Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& d = dcel->Get(i);
      gml_CoedgeGI const* c = d.GCoedge();
      if (!SourceVertices().Test(uint32_t(c->StartVertex()->GetGCIndex())) ||
          !SourceVertices().Test(uint32_t(c->EndVertex()->GetGCIndex())) || !d.IsOrdered(*side))
        continue;
      for (int n : d.Nodes()) add(n);
    }
  if (count < 2) return false;
  bme_FEMEdgeList start(side);
  EdgesBetween(*side, inSet, nullptr, start);
  if (!grid.SetFromStartElemEdges(*side, start)) return false;
  return grid.NumRows() > 0 && (grid.NumLayers() + 1) * grid.NumRows() == side->NumNodes();
}

int mms_BUGenSweep2D::GetNumLayers() {
  auto picksOf = [](gdy_CompositeHitSet const* hits) {
    auto out = std::make_unique<gdy_CompositeHitSet>();
    if (hits)
      for (int i = 0; i < hits->NumCompositeHits(); ++i) {
        gdy_CompositeHit const* h = hits->GetCompositeHit(i);
        if (h->Kind() == gdy_ELEMENT_HIT || h->Kind() == gdy_ELEMFACE_HIT) out->AddCompositeHit(h->Copy());
      }
    return out;
  };
  std::vector<int> sideMap, sourceMap;
  std::unique_ptr<msh_Mesh2D> side = BuildHitMesh(picksOf(side_.get()).get(), sideMap);
  if (!side) return 0;
  std::unique_ptr<msh_Mesh2D> source = BuildHitMesh(picksOf(source_.get()).get(), sourceMap);
  int const keep = failure_;
  std::unique_ptr<std::vector<int>> corr = source ? NodeCorrespondence(source.get(), side.get(), sourceMap, sideMap)
                                                  : nullptr;
  failure_ = keep;  // a query: the builder's state stays
  gme_RegularGrid2D grid;
  if (!SideGrid(side.get(), corr.get(), grid)) return 0;
  layers_ = unsigned(grid.NumLayers());
  return int(layers_);
}

std::unique_ptr<msh_Mesh3D> mms_BUGenSweep2D::SweepLeastSquares(msh_Mesh2D const& source, gme_GenSweepMesh& kernel) {
  int const n = source.NumNodes();
  int const layers = int(layers_);
  auto nodes = std::make_unique<msh_NodeData>(n * (layers + 1), 2.0);
  if (!kernel.GenerateNodesIncrementalLeastSqr(*nodes)) return nullptr;
  bme_BBox const& box = source.GetBoundingBox();
  double size = 0.0;
  for (int k = 0; k < 3; ++k) size = std::max(size, box.max[k] - box.min[k]);
  double const tolerance = 0.0001 * size;
  msh_AreaCoordsMeshSmoother smoother(&source);
  if (target_) {
    msh_NodeData last(n, 1.0);
    auto onTarget = [&] {
      for (int s = 0; s < n; ++s) {
        double const* p = last.Coords(s);
        gsl_Point q = target_->ClosestPoint(gsl_Point(p[0], p[1], p[2]));
        last.SetCoords(s, q.X(), q.Y(), q.Z());
      }
    };
    for (int s = 0; s < n; ++s) {
      double const* p = nodes->Coords(layers * n + s);
      last.SetCoords(s, p[0], p[1], p[2]);
    }
    onTarget();
    omi_BlkBitVect sides;
    for (gml_FaceGI const* f : sideFaces_) sides.SetBit(uint32_t(f->GetGCIndex()));
    smoother.SetNodeData(sides);
    smoother.SmoothNodes(last, 0, tolerance);
    onTarget();
    msh_NodeData reverse(n * (layers + 1), 2.0);
    if (!kernel.GenerateNodesIncrementalLeastSqrFromTarget(last, reverse)) return nullptr;
    kernel.BlendSrcTgtNodes(*nodes, reverse);
  }
  for (int k = 1; k <= (target_ ? layers - 1 : layers); ++k)
    smoother.SmoothNodes(*nodes, k * n, tolerance, msh_AreaCoordsMeshSmoother::LayerSweeps);
  std::unique_ptr<bme_ElementData> elements(kernel.GenerateElements(ElementSense(source, *nodes, layers)));
  if (!elements) return nullptr;
  return msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
}

std::unique_ptr<msh_Mesh3D> mms_BUGenSweep2D::SweepWeighted(msh_Mesh2D const& source, gme_GenSweepMesh& kernel) {
  int const n = source.NumNodes();
  int const layers = int(layers_);
  auto nodes = std::make_unique<msh_NodeData>(n * (layers + 1), 2.0);
  if (!kernel.GenerateNodesWeightedDist(*nodes)) return nullptr;
  if (target_) {
    msh_NodeData last(n, 1.0);
    for (int s = 0; s < n; ++s) {
      double const* p = nodes->Coords(layers * n + s);
      gsl_Point q = target_->ClosestPoint(gsl_Point(p[0], p[1], p[2]));
      last.SetCoords(s, q.X(), q.Y(), q.Z());
    }
    msh_NodeData reverse(n * (layers + 1), 2.0);
    if (!kernel.GenerateNodesFromTargetWeightedDist(last, reverse)) return nullptr;
    kernel.BlendSrcTgtNodes(*nodes, reverse);
  }
  std::unique_ptr<bme_ElementData> elements(kernel.GenerateElements(ElementSense(source, *nodes, layers)));
  if (!elements) return nullptr;
  return msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
}

void mms_BUGenSweep2D::TransferSweptEntities(msh_Mesh3D* mesh, msh_Mesh2D const* source, msh_Mesh2D const* side,
                                             std::vector<int> const& sweepNode) {
  bme_NodeData& nodes = mesh->GetNodeData();
  auto mark = [&](int node, unsigned char kind) {
    if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, kind);
  };
  // The swept nodes of each side discrete face, and a slot per face.
  std::vector<std::unique_ptr<bme_FEMNodeList>> sets;
  std::vector<int> slots;
  if (msh_DFaceArray const* dfl = side->Dfl()) {
    int highest = 0;
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      if (dfl->Get(i).GFace()) highest = std::max(highest, dfl->Get(i).GFace()->GetGCIndex());
    slots.assign(std::size_t(highest) + 1, -1);
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      auto set = std::make_unique<bme_FEMNodeList>(mesh);
      for (int s : dfl->Get(i).Nodes())
        if (s >= 0 && std::size_t(s) < sweepNode.size() && sweepNode[std::size_t(s)] >= 0)
          set->AddNode(unsigned(sweepNode[std::size_t(s)]));
      if (gml_FaceGI const* f = dfl->Get(i).GFace()) slots[std::size_t(f->GetGCIndex())] = int(sets.size());
      sets.push_back(std::move(set));
    }
  }
  auto dvl = std::make_unique<msh_DVertexArray>();
  if (source->Dvl()) mms_CopyDiscreteVertices(source, dvl.get());
  if (side->Dvl()) mms_MergeMappedDiscreteVertices(side, sweepNode, dvl.get());
  for (int i = 0; i < dvl->NumDEntities(); ++i) {
    int node = dvl->Get(i).NodeIndex();
    if (node >= 0 && node < nodes.NumNodes()) nodes.SetKind(node, 3);
  }
  mesh->SetDvl(std::move(dvl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  MakeDiscreteCoedges(dcel.get(), source, mesh);
  if (side->Dfl()) mms_AppendMappedDiscreteCoedges(cell_, side, mesh, mesh, sweepNode, dcel.get(), slots);
  for (int i = 0; i < dcel->NumDEntities(); ++i)
    for (int node : dcel->Get(i).Nodes()) mark(node, 2);
  mesh->SetDcel(std::move(dcel));
  auto dfl = std::make_unique<msh_DFaceArray>();
  MakeDiscreteFaces(dfl.get(), source, mesh);
  if (side->Dfl()) {
    std::vector<bme_FEMNodeList const*> in;
    for (auto const& s : sets) in.push_back(s.get());
    mms_BuildDiscreteFacesFromNodeLists(cell_, side, mesh, in, dfl.get());
  }
  if (target_) {
    msh_DFace const* existing = partMesh_ ? partMesh_->FindDFace(target_) : nullptr;
    if (!existing || !existing->IsPreview())
      mms_BuildDiscreteFaceOfLayer(cell_, target_, source->NumNodes(), mesh, int(layers_), dfl.get());
  }
  for (int i = 0; i < dfl->NumDEntities(); ++i)
    for (int node : dfl->Get(i).Nodes()) mark(node, 1);
  mesh->SetDfl(std::move(dfl));
  mms_BuildDiscreteCell(cell_, mesh);
}

std::unique_ptr<msh_Mesh> mms_BUGenSweep2D::GenerateMesh() {
  Milestone("mms_MRSweep_Progress");
  std::unique_ptr<msh_Mesh2D> source = BuildSourceMesh();
  if (!source) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  TypeShellClasses(*source);
  Milestone("mms_MRSweep_Progress");
  std::unique_ptr<msh_Mesh2D> side = SideMesh(source.get());
  if (!side) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  TypeShellClasses(*side);
  std::unique_ptr<std::vector<int>> corr = NodeCorrespondence(source.get(), side.get(), SourceNodeMap(), sideNodeMap_);
  if (!corr) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  gme_RegularGrid2D grid;
  if (!SideGrid(side.get(), corr.get(), grid)) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  layers_ = unsigned(grid.NumLayers());
  if (layers_ == 0) return nullptr;
  gme_GenSweepMesh kernel(source.get(), side.get(), corr.get(), &grid.Rows(), grid.NumRows(), nullptr, false, true);
  std::unique_ptr<msh_Mesh3D> mesh = SweepLeastSquares(*source, kernel);
  int failed = mesh ? FailedElements(*mesh) : -1;
  if (!mesh || failed > 0) {
    std::unique_ptr<msh_Mesh3D> second = SweepWeighted(*source, kernel);
    if (second && (!mesh || TakeSecondSweep(failed, FailedElements(*second)))) mesh = std::move(second);
  }
  if (!mesh) {
    outcome_.ClearSuccess();
    return nullptr;
  }
  TransferSweptEntities(mesh.get(), source.get(), side.get(), kernel.NodeIdMap());
  BuildNodeMap(mesh->NumNodes(), source->NumNodes());
  std::vector<int> const& sweepNode = kernel.NodeIdMap();
  for (std::size_t i = 0; i < sideNodeMap_.size() && i < sweepNode.size(); ++i)
    if (sideNodeMap_[i] >= 0 && sweepNode[i] >= 0 && std::size_t(sweepNode[i]) < newNodeMap_.size())
      newNodeMap_[std::size_t(sweepNode[i])] = sideNodeMap_[i];
  return mesh;
}
