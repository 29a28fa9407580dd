// Node edits (merging every node of a mesh with a duplicated interface,
// deleting and offsetting 1 per cent of the nodes, projecting every node
// onto a cylinder face), offset layers from a sheet, wrapping a sheet onto
// a cylinder, splitting every quadrilateral of a sheet, combining two of its
// triangles into a quadrilateral, swapping, splitting and collapsing one of
// its edges, and deleting elements
// of an orphan mesh of hexahedra (10^4, 10^5 and 10^6
// elements, with an element set of every tenth element) through the edit
// frame, as deleteElement does: the working copy, the backup, the removal
// from the set, the deletion, the renumbering of the set and the hand-back
// with its undo record. One element and 1 per cent of the elements, with
// the undo cache on and off; the mesh is put back between runs (not
// timed). Reported: the time per edit and the mesh's elements per second,
// which stays flat across the sizes when each edit is a few linear sweeps.
// "Cold" is the first edit on a freshly stored mesh, the rest the steady
// state.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "edtK_MeshEditWork.h"
#include "edtK_NodeProjection.h"
#include "gml_GeometricModel.h"
#include "tst_Geometry.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  // The merge's message is recorded, not echoed into the figures.
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// A row of n x 10 x 10 hexahedra.
std::shared_ptr<gme_Mesh const> Hexes(int elements) {
  return std::shared_ptr<gme_Mesh const>(tst_HexBlock(elements / 100, 10, 10));
}

void Delete(benchmark::State& state, bool percent, bool undo, bool cold) {
  Up();
  int const size = int(state.range(0));
  std::shared_ptr<gme_Mesh const> mesh = Hexes(size);
  ftr_PrimaryObject object(cow_String("Hexes"), ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& list = object.GetFeatureList();
  mes_SetMesh(list, ftr_OWNER_ID, mesh);
  auto set = std::make_unique<rgnF_MeshSet>(nullptr, cow_String("Tenth"), rgnC_ELEMENTS);
  for (int e = 0; e < size; e += 10) set->AddRecord(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
  list.RegenerateFeatureAndAppend(std::move(set));
  gme_MeshUndoStack* history = omi_Singleton<gme_MeshUndoStack>::Instance();
  history->Reset();
  history->EnableCache(undo);
  history->SetMaxCacheSize(std::size_t(1) << 26);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, ftr_OWNER_ID);
  int const count = percent ? size / 100 : 1;
  for (int i = 0; i < count; ++i) hits.AddHit(ctx, int((long long)i * size / count) + 3);
  for (auto _ : state) {
    state.PauseTiming();
    mes_SetMesh(list, ftr_OWNER_ID, cold ? std::shared_ptr<gme_Mesh const>(mesh->Copy()) : mesh);
    history->Reset();
    edtK_MeshEditWork work(&list);
    work.SetHits(hits);
    state.ResumeTiming();
    work.DeleteElements(&object, false);
  }
  state.SetItemsProcessed(state.iterations() * size);
  state.counters["deleted"] = count;
  history->EnableCache(true);
  history->Reset();
}

void OneElementUndoOn(benchmark::State& s) { Delete(s, false, true, false); }
void OneElementUndoOff(benchmark::State& s) { Delete(s, false, false, false); }
void OnePercentUndoOn(benchmark::State& s) { Delete(s, true, true, false); }
void OnePercentUndoOff(benchmark::State& s) { Delete(s, true, false, false); }
void OnePercentUndoOnCold(benchmark::State& s) { Delete(s, true, true, true); }

// Two blocks of n/200 x 10 x 10 hexahedra whose faces at x = n/200 are
// apart: a duplicated interface of 121 node pairs.
std::shared_ptr<gme_Mesh const> SplitHexes(int elements) {
  int const half = elements / 200;
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(half, 10, 10);
  mesh->AppendMesh(*tst_HexBlock(half, 10, 10, double(half)));
  return std::shared_ptr<gme_Mesh const>(std::move(mesh));
}

// The node edits on a stored mesh, the mesh put back between runs; a
// model given makes the object a part with that geometry.
template <class Edit>
void NodeEdit(benchmark::State& state, std::shared_ptr<gme_Mesh const> const& mesh, bool undo, Edit edit,
              bool cold = false, std::shared_ptr<gml_GeometricModel const> const& model = nullptr) {
  ftr_PrimaryObject object(cow_String("Hexes"), model ? ftr_PART_KIND : ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& list = object.GetFeatureList();
  if (model) brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model);
  gme_MeshUndoStack* history = omi_Singleton<gme_MeshUndoStack>::Instance();
  history->Reset();
  history->EnableCache(undo);
  history->SetMaxCacheSize(std::size_t(1) << 26);
  for (auto _ : state) {
    state.PauseTiming();
    mes_SetMesh(list, ftr_OWNER_ID, cold ? std::shared_ptr<gme_Mesh const>(mesh->Copy()) : mesh);
    history->Reset();
    edtK_MeshEditWork work(&list);
    state.ResumeTiming();
    edit(work, object);
  }
  state.SetItemsProcessed(state.iterations() * mesh->NumNodes());
  history->EnableCache(true);
  history->Reset();
}

gdy_CompositeHitSet NodeHits(int nodes, int count) {
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, ftr_OWNER_ID);
  for (int i = 0; i < count; ++i) hits.AddHit(ctx, int((long long)i * nodes / count));
  return hits;
}

// mergeNodes on every node: the interface closes.
void MergeAllNodes(benchmark::State& state, bool undo, bool cold = false) {
  Up();
  std::shared_ptr<gme_Mesh const> mesh = SplitHexes(int(state.range(0)));
  gdy_CompositeHitSet const hits = NodeHits(mesh->NumNodes(), mesh->NumNodes());
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    work.MergeNodes(&object, hits, 1e-6, true);
  }, cold);
}

// deleteNode of 1 per cent of the nodes, with their elements.
void DeleteOnePercentOfNodes(benchmark::State& state, bool undo) {
  Up();
  std::shared_ptr<gme_Mesh const> mesh = Hexes(int(state.range(0)));
  gdy_CompositeHitSet const hits = NodeHits(mesh->NumNodes(), mesh->NumNodes() / 100);
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    work.SetHits(hits);
    work.DeleteNodes(&object, false);
  });
}

// editNode of 1 per cent of the nodes by an offset.
void OffsetOnePercentOfNodes(benchmark::State& state, bool undo) {
  Up();
  std::shared_ptr<gme_Mesh const> mesh = Hexes(int(state.range(0)));
  gdy_CompositeHitSet const hits = NodeHits(mesh->NumNodes(), mesh->NumNodes() / 100);
  bool const offsets[3] = {true, true, true};
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    int count = 0;
    bool notProjected = false;
    work.EditNodes(&object, hits, {{0.01, 0.0, 0.0}}, offsets, nullptr, false, count, notProjected);
  });
}

// generateMeshByOffset of three solid layers from an n x n sheet of
// quadrilaterals (the element faces of every shell): 3 n^2 hexahedra and
// 3 (n + 1)^2 nodes made in one sweep over the faces and one over their
// nodes per layer. Items: elements made.
void OffsetThreeLayers(benchmark::State& state, bool undo, bool cold = false) {
  Up();
  int const side = int(std::lround(std::sqrt(double(state.range(0)))));
  std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(side, side));
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_SIDE1, ftr_OWNER_ID);
  for (int e = 0; e < mesh->NumElements(); ++e) hits.AddHit(ctx, e * 8);
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    work.GenerateOffsetMesh(&object, hits, 1.0, 3, gme_SOLID, gme_OUTWARD, 0.0, false, false, false, false, false);
  }, cold);
  state.SetItemsProcessed(state.iterations() * 3 * mesh->NumElements());
  state.counters["faces"] = mesh->NumElements();
}

// projectNode of every node of a block of hexahedra around the cylinder
// (radius 1 about z, 0 <= z <= 2) onto its side face. Items: nodes.
void ProjectOntoCylinder(benchmark::State& state, bool undo) {
  Up();
  int const nodes = int(state.range(0));
  int const n = int(std::lround(std::cbrt(double(nodes)))) - 1;
  std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(n, n, n, -0.5 * n, -0.5 * n, -0.5 * n + 1));
  auto model = std::make_shared<gml_GeometricModel>(tst_Body(tst_Cylinder));
  gml_FaceGI const* face = tst_FaceNear(*model, gsl_Point(1, 0, 1));
  gdy_CompositeHitSet const hits = NodeHits(mesh->NumNodes(), mesh->NumNodes());
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork&, ftr_PrimaryObject& object) {
    edtK_ProjectNodesOntoGeometry(hits, &object, *face, ftr_OWNER_ID);
  }, false, model);
  state.counters["nodes"] = mesh->NumNodes();
}

// wrapMesh of an n x n sheet of quadrilaterals ((n + 1)^2 nodes) onto a
// cylinder: one sweep over the nodes. Items: nodes.
void WrapSheet(benchmark::State& state, bool undo) {
  Up();
  int const side = int(std::lround(std::sqrt(double(state.range(0))))) - 1;
  std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(side, side));
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    work.WrapMesh(&object, double(side));
  });
}

// An n x n sheet of squares each cut into two triangles.
std::shared_ptr<gme_Mesh const> CutSheet(int side) {
  ftr_PrimaryObject maker(cow_String("Sheet"), ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& list = maker.GetFeatureList();
  mes_SetMesh(list, ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_QuadBlock(side, side)));
  std::vector<int> quads(std::size_t(side) * std::size_t(side));
  for (std::size_t e = 0; e < quads.size(); ++e) quads[e] = int(e);
  edtK_MeshEditWork(&list).SplitElements(&maker, ftr_OWNER_ID, quads);
  return std::shared_ptr<gme_Mesh const>(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->Copy());
}

// An element set of every tenth element, and with `surface` also a mesh
// surface of the faces of every tenth element from the fifth, put back
// before each edit (not timed).
class TenthSet {
public:
  explicit TenthSet(int elements, bool surface = false) : surface_(surface) {
    for (int e = 0; e < elements; e += 10) records_.Append(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
    for (int e = 5; surface && e < elements; e += 10) faces_.Append(rgnF_MeshRecord{1002, ftr_OWNER_ID, e * 8, 116});
  }
  void Reset(benchmark::State& state, ftr_FeatureList& list) {
    state.PauseTiming();
    if (!set_) {
      set_ = new rgnF_MeshSet(nullptr, cow_String("Tenth"), rgnC_ELEMENTS);
      list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(set_));
      if (surface_) {
        skin_ = new rgnF_MeshSet(nullptr, cow_String("TenthFaces"), rgnC_ELEMENTS | rgnC_SURFACE);
        list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(skin_));
      }
    }
    set_->ReplaceSetData(records_);
    if (skin_) skin_->ReplaceSetData(faces_);
    state.ResumeTiming();
  }

private:
  bool surface_;
  cow_List<rgnF_MeshRecord> records_, faces_;
  rgnF_MeshSet* set_ = nullptr;
  rgnF_MeshSet* skin_ = nullptr;
};

// splitElement of every quadrilateral of an n x n sheet (an element set of
// every tenth one and a surface of the faces of every tenth to carry over): 2 n^2 triangles appended, the sets
// renumbered, the quadrilaterals deleted. Items: elements of the sheet.
void SplitEveryQuad(benchmark::State& state, bool undo, bool cold = false) {
  Up();
  int const side = int(std::lround(std::sqrt(double(state.range(0)))));
  std::shared_ptr<gme_Mesh const> mesh(tst_QuadBlock(side, side));
  std::vector<int> quads(std::size_t(mesh->NumElements()));
  for (int e = 0; e < mesh->NumElements(); ++e) quads[std::size_t(e)] = e;
  TenthSet tenth(mesh->NumElements(), true);
  NodeEdit(state, mesh, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    tenth.Reset(state, *work.FeatureList());
    work.SplitElements(&object, ftr_OWNER_ID, quads);
  }, cold);
  state.SetItemsProcessed(state.iterations() * mesh->NumElements());
}

// combineElement of the two triangles of one cell of a sheet of n
// triangles (n/2 cut squares, an element set of every tenth triangle): one
// quadrilateral appended, the pair deleted, the set renumbered. Items:
// elements of the sheet; the time is that of one edit.
void CombineOnePair(benchmark::State& state, bool undo, bool cold = false) {
  Up();
  int const side = int(std::lround(std::sqrt(double(state.range(0)) / 2)));
  std::shared_ptr<gme_Mesh const> const tris = CutSheet(side);
  TenthSet tenth(tris->NumElements());
  NodeEdit(state, tris, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    tenth.Reset(state, *work.FeatureList());
    work.CombineElements(&object, ftr_OWNER_ID, 0, 1);
  }, cold);
  state.SetItemsProcessed(state.iterations() * tris->NumElements());
}

// One swap, split or collapse of an inner edge of a sheet of n triangles
// (n/2 cut squares, a set of every tenth triangle): the edit's own sweeps
// (the elements around the edge, the renumbering) and the frame's copy and
// backup. Items: elements of the sheet; the time is that of one edit.
enum class EdgeEdit { Swap, Split, Collapse };
void OneEdgeEdit(benchmark::State& state, EdgeEdit kind, bool undo, bool cold = false) {
  Up();
  int const side = int(std::lround(std::sqrt(double(state.range(0)) / 2)));
  std::shared_ptr<gme_Mesh const> const tris = CutSheet(side);
  TenthSet tenth(tris->NumElements());
  // A cell in the middle: its first triangle's edge 1 (C2-C3) is shared with
  // the cell above.
  int const middle = 2 * (side * (side / 2) + side / 2);
  NodeEdit(state, tris, undo, [&](edtK_MeshEditWork& work, ftr_PrimaryObject& object) {
    tenth.Reset(state, *work.FeatureList());
    int const code = middle * 32 + 1;
    if (kind == EdgeEdit::Swap) work.SwapDiagonal(&object, ftr_OWNER_ID, code);
    if (kind == EdgeEdit::Split) work.SplitEdge(&object, ftr_OWNER_ID, code, true, 0.0);
    if (kind == EdgeEdit::Collapse) work.CollapseEdge(&object, ftr_OWNER_ID, code, true, true);
  }, cold);
  state.SetItemsProcessed(state.iterations() * tris->NumElements());
}

void SwapEdgeUndoOn(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Swap, true); }
void SwapEdgeUndoOff(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Swap, false); }
void SwapEdgeUndoOnCold(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Swap, true, true); }
void SplitEdgeUndoOn(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Split, true); }
void SplitEdgeUndoOff(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Split, false); }
void SplitEdgeUndoOnCold(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Split, true, true); }
void CollapseEdgeUndoOn(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Collapse, true); }
void CollapseEdgeUndoOff(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Collapse, false); }
void CollapseEdgeUndoOnCold(benchmark::State& s) { OneEdgeEdit(s, EdgeEdit::Collapse, true, true); }
void CombineUndoOn(benchmark::State& s) { CombineOnePair(s, true); }
void CombineUndoOff(benchmark::State& s) { CombineOnePair(s, false); }
void CombineUndoOnCold(benchmark::State& s) { CombineOnePair(s, true, true); }
void SplitUndoOn(benchmark::State& s) { SplitEveryQuad(s, true); }
void SplitUndoOff(benchmark::State& s) { SplitEveryQuad(s, false); }
void SplitUndoOnCold(benchmark::State& s) { SplitEveryQuad(s, true, true); }
void WrapUndoOn(benchmark::State& s) { WrapSheet(s, true); }
void WrapUndoOff(benchmark::State& s) { WrapSheet(s, false); }
void OffsetUndoOn(benchmark::State& s) { OffsetThreeLayers(s, true); }
void OffsetUndoOff(benchmark::State& s) { OffsetThreeLayers(s, false); }
void OffsetUndoOnCold(benchmark::State& s) { OffsetThreeLayers(s, true, true); }
void ProjectUndoOn(benchmark::State& s) { ProjectOntoCylinder(s, true); }
void ProjectUndoOff(benchmark::State& s) { ProjectOntoCylinder(s, false); }

void MergeUndoOn(benchmark::State& s) { MergeAllNodes(s, true); }
void MergeUndoOff(benchmark::State& s) { MergeAllNodes(s, false); }
void MergeUndoOnCold(benchmark::State& s) { MergeAllNodes(s, true, true); }
void DeleteNodesUndoOn(benchmark::State& s) { DeleteOnePercentOfNodes(s, true); }
void DeleteNodesUndoOff(benchmark::State& s) { DeleteOnePercentOfNodes(s, false); }
void EditNodesUndoOn(benchmark::State& s) { OffsetOnePercentOfNodes(s, true); }
void EditNodesUndoOff(benchmark::State& s) { OffsetOnePercentOfNodes(s, false); }

}  // namespace

BENCHMARK(MergeUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DeleteNodesUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteNodesUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EditNodesUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EditNodesUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneElementUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneElementUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(OffsetUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The split chooses its diagonals on several threads: rates by the clock.
BENCHMARK(SplitUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SplitUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseRealTime();
BENCHMARK(SwapEdgeUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SwapEdgeUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SwapEdgeUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SplitEdgeUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitEdgeUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitEdgeUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CollapseEdgeUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CollapseEdgeUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CollapseEdgeUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CombineUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CombineUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(CombineUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WrapUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WrapUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectUndoOn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectUndoOff)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
