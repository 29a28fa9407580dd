// Mesh generation of the swept cell region: the source faces meshed, their
// nodes copied into every layer (translated, or carried by the moving frame
// of a constant sweep), one solid over every source element in every layer,
// and the discrete topology that ties the mesh to the cell.
#include <unordered_set>

#include "cmdC_WIP.h"
#include "gme_Sweep2D.h"
#include "mms_DiscreteBuilders.h"
#include "mms_LabelMap.h"
#include "mms_LayeredMeshSupport.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_MakeMesh.h"

std::unique_ptr<msh_Mesh> mms_MRSweep2D::GenerateMesh() {
  if (reportProgress_) cmdC_GetWIP()->Milestone(mms_LabelMap::LabelString("mms_MRSweep_Progress"));
  if (pathDensity_ < 1 || pathSeedPositions_.size() < 3 * (std::size_t(pathDensity_) + 1)) return nullptr;
  if (ShouldSweepFromTarget())
    if (std::unique_ptr<msh_Mesh> mesh = GenerateMeshFromTarget()) return mesh;
  SetSmoothing(true);
  needsSmoothing_ = false;
  wedgesInHexRegion_ = false;
  std::unique_ptr<msh_Mesh2D> source = MeshSourceFaces();
  if (!source) return nullptr;
  std::unique_ptr<msh_Mesh3D> swept = BuildSweptMesh(source.get());
  if (!swept) return nullptr;
  AssociateMeshWithCell(swept.get(), source.get());
  if (needsSmoothing_) mms_SmoothLayeredMesh(*this, swept.get(), {TargetFaces(), SideFaces()});
  SetMesh(swept.get());
  return swept;
}

std::unique_ptr<msh_Mesh> mms_MRSweep2D::GenerateMeshFromTarget() {
  if (!targetFaces_ || targetFaces_->NumFaces() == 0) return nullptr;
  gml_FaceGI const* target = targetFaces_->Face(0);
  std::unique_ptr<mms_MRSweep2D> region(MakeRegionFromSource(target));
  if (!region) return nullptr;
  region->SetReportProgress(false);
  region->SetIntProPathDensity(pathDensity_);
  region->AddDerivedFace(target);
  region->AutoPartition();
  region->UpdateAfterAutoPartition();
  region->UpdateAfterIntPro();
  std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
  region.reset();
  if (!mesh) return nullptr;
  SetMesh(mesh.get());
  return mesh;
}

std::unique_ptr<msh_Mesh3D> mms_MRSweep2D::BuildSweptMesh(msh_Mesh* source) {
  gme_NumberElementsByClass(*source);
  bme_NodeData const& sourceNodes = source->ConstGetNodeData();
  std::unique_ptr<msh_NodeData> nodes;
  if (nodePlacement_ == 1)
    nodes = BuildTranslatedNodes(&sourceNodes);
  else if (nodePlacement_ == 0)
    nodes = BuildConstantSweepNodes(&sourceNodes);
  if (!nodes) return nullptr;
  auto const* source2D = source->TypeId() == msh_Mesh2D::ClassTypeId ? static_cast<msh_Mesh2D const*>(source) : nullptr;
  if (!source2D) return nullptr;
  elementOrientation_.clear();
  int const N = source->NumNodes();
  std::optional<std::vector<unsigned char>> orientation =
      ComputeElementOrientation(source2D, &source->ConstGetElementData(), nodes.get(), unsigned(N));
  if (!orientation) return nullptr;
  elementOrientation_ = std::move(*orientation);
  std::unique_ptr<bme_ElementData> elements = BuildSweptElements(&source->ConstGetElementData(), N);
  if (!elements) return nullptr;
  return msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
}

std::unique_ptr<msh_NodeData> mms_MRSweep2D::BuildTranslatedNodes(bme_NodeData const* sourceNodes) {
  int const N = sourceNodes->NumNodes();
  int const n = pathDensity_;
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(N * (n + 1));
  for (int i = 0; i < N; ++i) {
    double const* p = sourceNodes->Coords(i);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  double const* seed0 = pathSeedPositions_.data();
  for (int layer = 1; layer <= n; ++layer) {
    double const* seed = seed0 + 3 * std::size_t(layer);
    double const d[3] = {seed[0] - seed0[0], seed[1] - seed0[1], seed[2] - seed0[2]};
    for (int i = 0; i < N; ++i) {
      double const* p = sourceNodes->Coords(i);
      nodes->Append(float(p[0] + d[0]), float(p[1] + d[1]), float(p[2] + d[2]), 0);
    }
  }
  return nodes;
}

std::unique_ptr<bme_ElementData> mms_MRSweep2D::BuildSweptElements(bme_ElementData const* sourceElements,
                                                                   int perLayer) {
  int const n = pathDensity_;
  auto elements = std::make_unique<bme_ElementData>();
  for (int k = 0; k < sourceElements->NumClasses(); ++k) {
    bme_ElementClass const& cls = sourceElements->Class(k);
    int const corners = cls.Topology().NumCorners();
    if ((corners != 3 && corners != 4) || cls.NumNodesPerElement() != corners) return nullptr;
    int const count = cls.NumElements();
    int const width = 2 * corners;
    std::vector<int> rows(static_cast<std::size_t>(count) * std::size_t(n) * std::size_t(width));
    int* out = rows.data();
    for (int layer = 0; layer < n; ++layer)
      for (int j = 0; j < count; ++j, out += width) {
        int const e = sourceElements->GlobalIndex(k, j);
        bool const lowerFirst = std::size_t(e) >= elementOrientation_.size() || elementOrientation_[std::size_t(e)] == 1;
        if (corners == 4)
          MakeHexConnectivity(out, cls.Connectivity(j), layer * perLayer, perLayer, lowerFirst);
        else
          MakeWedgeConnectivity(out, cls.Connectivity(j), layer * perLayer, perLayer, lowerFirst);
      }
    elements->AddClass(
        bme_ElementClass::ConstructObject(count * n, corners == 4 ? "C3D8R" : "C3D6", std::move(rows)));
  }
  if (sourceElements->NumClasses() == 2 && int(mms_GetMeshTopology(cell_)) == 7) wedgesInHexRegion_ = true;
  return elements;
}

// Association with the cell.

void mms_MRSweep2D::AssociateMeshWithCell(msh_Mesh* swept, msh_Mesh* source) {
  int const N = source->NumNodes();
  std::vector<char> shared(static_cast<std::size_t>(N), 0);
  std::vector<unsigned> offsets(static_cast<std::size_t>(N), unsigned(N));
  for (mms_SweepVertexPair& pair : vertexMap_) pair._movedFar = false;
  // The source faces may have been turned to face the sweep after their
  // edge codes were set.
  if (msh_DCoedgeArray* coedges = source->Dcel())
    for (int i = 0; i < coedges->NumDEntities(); ++i) coedges->Get(i).ResetEdgeCodes(source->ConstGetElementData());
  ClearSweptMeshIndex();
  BuildSideFaceStrips(source, swept, N, offsets.data(), shared.data());
  BuildDiscreteVertices(swept, source, offsets.data(), shared.data());
  BuildDiscreteCoedges(swept, source, offsets.data(), shared.data());
  BuildDiscreteFaces(swept, source, offsets.data(), shared.data());
  if (swept->TypeId() == msh_Mesh3D::ClassTypeId) mms_BuildDiscreteCell(cell_, static_cast<msh_Mesh3D*>(swept));
  ClearSweptMeshIndex();
  for (mms_SideFaceStrip& strip : sideStrips_) {
    strip._sourceNodes.clear();
    strip._sourceElements.clear();
    strip._sourceEdgeNumbers.clear();
  }
}

void mms_MRSweep2D::BuildDiscreteVertices(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets,
                                          char const* shared) {
  std::unique_ptr<msh_DVertexArray> vertices =
      BuildSweptDiscreteVertices(swept, source, source->NumNodes(), offsets, shared);
  bme_NodeData& nodes = swept->GetNodeData();
  for (int i = 0; i < vertices->NumDEntities(); ++i) nodes.SetKind(vertices->Get(i).NodeIndex(), 3);
  swept->SetDvl(std::move(vertices));
}

void mms_MRSweep2D::BuildDiscreteCoedges(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets,
                                         char const* shared) {
  auto coedges = std::make_unique<msh_DCoedgeArray>();
  CopySourceDiscreteCoedges(coedges.get(), source, swept);
  BuildPathDiscreteCoedges(source->NumNodes(), offsets, coedges.get(), source, swept);
  BuildTargetDiscreteCoedges(coedges.get(), swept, source, offsets, shared);
  bme_NodeData& nodes = swept->GetNodeData();
  for (int i = 0; i < coedges->NumDEntities(); ++i)
    for (int k : coedges->Get(i).Nodes())
      if (nodes.Kind(k) == 0) nodes.SetKind(k, 2);
  swept->SetDcel(std::move(coedges));
}

void mms_MRSweep2D::BuildTargetDiscreteCoedges(msh_DCoedgeArray* coedges, msh_Mesh* swept, msh_Mesh* source,
                                               unsigned const* offsets, char const* shared) {
  if (!targetFaces_) return;
  std::vector<gml_CoedgeGI const*> kept;
  std::unordered_set<gml_EdgeGI const*> edges;
  for (gml_FaceGI const* face : targetFaces_->Faces())
    for (gml_CoedgeGI const* c : face->Coedges())
      if (edges.insert(c->Edge()).second) kept.push_back(c);
  TargetEdgeArgs args;
  args.coedges = coedges;
  args.source = source;
  args.swept = swept;
  args.shared = shared;
  args.offsets = offsets;
  args.a = source->NumNodes();
  for (gml_CoedgeGI const* c : kept) {
    args.coedge = c;
    BuildTargetEdgeCoedge(args);
  }
}

void mms_MRSweep2D::BuildDiscreteFaces(msh_Mesh* swept, msh_Mesh* source, unsigned const* offsets,
                                       char const* shared) {
  auto faces = std::make_unique<msh_DFaceArray>();
  int const a = source->NumNodes();
  CopySourceDiscreteFaces(faces.get(), source, swept, true);
  BuildTargetDiscreteFaces(&swept->GetNodeData(), shared, a, offsets, faces.get(), source, swept);
  BuildSideDiscreteFaces(&swept->GetNodeData(), faces.get(), source, swept, shared, a, offsets);
  swept->SetDfl(std::move(faces));
}
