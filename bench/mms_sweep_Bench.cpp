// The source of a sweep: the meshes of 10, 100 and 1,000 pieces (1,000
// quadrilaterals each, side by side, their borders coinciding) merged into
// one mesh as the medial-axis source merges them, then the element
// orientation of the merged source against its first swept layer. Reports
// elements per second of each step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>

#include "gml_GeometricModel.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"

namespace {

constexpr int kAcross = 40, kAlong = 25;  // 1,000 elements a piece

// A sweep region that only holds its cell.
class SourceOnly : public mms_MRBasicSweep2D {
public:
  explicit SourceOnly(gml_CellGI const* cell) : mms_MRBasicSweep2D(cell, false) {}
  void CopyToComponent(gml_GeometricComponent const*) override {}
  std::unique_ptr<msh_Mesh> GenerateMesh() override { return nullptr; }
  void AutoPartition() override {}
  void UpdateAfterAutoPartition() override {}
  void UpdateAfterIntPro() override {}
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override { return {}; }
  void AddSweepEdges(gml_GCBitVect&) override {}
  bool IsSourceVertex(gml_VertexGI const*) override { return false; }
  bool IsTargetVertex(gml_VertexGI const*) override { return false; }
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const*, std::vector<gml_FaceGI const*> const&) override {
    return {};
  }
};

// Piece i: the grid over [i, i + 1] x [0, 1] with one discrete face.
std::unique_ptr<msh_Mesh2D> Piece(int i) {
  auto nodes = std::make_unique<msh_NodeData>();
  for (int y = 0; y <= kAlong; ++y)
    for (int x = 0; x <= kAcross; ++x) nodes->Append(i + double(x) / kAcross, double(y) / kAlong, 0.0, 0);
  std::vector<int> rows;
  rows.reserve(std::size_t(kAcross * kAlong * 4));
  for (int y = 0; y < kAlong; ++y)
    for (int x = 0; x < kAcross; ++x) {
      int a = y * (kAcross + 1) + x;
      rows.insert(rows.end(), {a, a + 1, a + kAcross + 2, a + kAcross + 1});
    }
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(bme_ElementClass::ConstructObject(kAcross * kAlong, "M3D4", std::move(rows)));
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* f = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  for (int e = 0; e < mesh->NumElements(); ++e) f->Append(e, 1);
  mesh->SetDfl(std::move(dfl));
  return mesh;
}

struct Pieces {
  std::vector<std::unique_ptr<msh_Mesh2D>> owned;
  std::vector<msh_Mesh const*> list;
  explicit Pieces(int n) {
    for (int i = 0; i < n; ++i) {
      owned.push_back(Piece(i));
      list.push_back(owned.back().get());
    }
  }
};

void BM_MergeSourcePieces(benchmark::State& state) {
  Pieces pieces(int(state.range(0)));
  int64_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh2D> merged(msh_MeshMerger2D(1e-6).MergeMeshesNoNewDF(pieces.list, false));
    elements += merged->NumElements();
  }
  state.SetItemsProcessed(elements);
}

void BM_SourceElementOrientation(benchmark::State& state) {
  Pieces pieces(int(state.range(0)));
  std::unique_ptr<msh_Mesh2D> source(msh_MeshMerger2D(1e-6).MergeMeshesNoNewDF(pieces.list, false));
  // The source nodes, then the first layer one unit up.
  msh_NodeData swept;
  bme_NodeData const& nd = source->ConstGetNodeData();
  for (int layer = 0; layer < 2; ++layer)
    for (int k = 0; k < source->NumNodes(); ++k) swept.Append(nd.Coords(k)[0], nd.Coords(k)[1], layer, 0);
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  SourceOnly region(model.GetCell(1));
  int64_t elements = 0;
  for (auto _ : state) {
    auto orientation = region.ComputeElementOrientation(source.get(), &source->ConstGetElementData(), &swept,
                                                        unsigned(source->NumNodes()));
    elements += orientation ? int64_t(orientation->size()) : 0;
  }
  state.SetItemsProcessed(elements);
}

BENCHMARK(BM_MergeSourcePieces)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceElementOrientation)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
