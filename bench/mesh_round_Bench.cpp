// The automatic partition of round source faces: n discs (each cut into a
// middle piece and four round it) or n annuli (four radial cuts each), all
// partitioned by one call, as a sweep's sources are. Faces per second from
// 1 to 64 faces should stay flat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include "as2_AutoSubdivider2D.h"
#include "gml_GeometricModel.h"

namespace {

TopoDS_Wire Circle(double x, double y, double r) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), r)).Edge())
      .Wire();
}

// n faces in a row, 5 apart: discs of radius 2, or the same with a hole of
// radius 1.
TopoDS_Shape Row(int n, bool holes) {
  BRep_Builder b;
  TopoDS_Compound row;
  b.MakeCompound(row);
  for (int i = 0; i < n; ++i) {
    BRepBuilderAPI_MakeFace make(Circle(5.0 * i, 0.0, 2.0), true);
    if (holes) {
      TopoDS_Wire hole = Circle(5.0 * i, 0.0, 1.0);
      hole.Reverse();
      make.Add(hole);
    }
    b.Add(row, make.Face());
  }
  return row;
}

void Partition(benchmark::State& state, bool holes) {
  int const n = int(state.range(0));
  TopoDS_Shape row = Row(n, holes);
  for (auto _ : state) {
    state.PauseTiming();
    gml_GeometricModel model(row);
    std::vector<gml_FaceGI*> faces;
    for (int i = 1; i <= model.NumberOfFaces(); ++i) faces.push_back(model.GetFace(i));
    state.ResumeTiming();
    as2_AutoSubdivider2D subdivider;
    subdivider.ApplyAutoPartition(faces.data(), n, 0);
    benchmark::DoNotOptimize(model.NumberOfFaces());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n));
}

void BM_DiscPartition(benchmark::State& state) { Partition(state, false); }
void BM_AnnulusPartition(benchmark::State& state) { Partition(state, true); }

}  // namespace

BENCHMARK(BM_DiscPartition)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnnulusPartition)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
