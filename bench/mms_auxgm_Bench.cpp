// The auxiliary model of a part: its copy and face map, and the partition of
// every L-shaped face in the copy (the faces of a row of L-shaped prisms, 8
// faces each, 2 of them L-shaped).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "gml_GeometricModel.h"
#include "mms_AuxiliaryGM.h"

namespace {
// A compound of prisms over an L profile, side by side along x.
std::unique_ptr<gml_GeometricModel> Prisms(int n) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 0; i < n; ++i) {
    double x = 4.0 * i;
    BRepBuilderAPI_MakePolygon poly;
    for (auto [u, v] : {std::pair{0.0, 0.0}, {3.0, 0.0}, {3.0, 1.0}, {1.0, 1.0}, {1.0, 3.0}, {0.0, 3.0}})
      poly.Add(gp_Pnt(x + u, v, 0.0));
    poly.Close();
    TopoDS_Face face = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
    b.Add(c, BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 1)).Shape());
  }
  return std::make_unique<gml_GeometricModel>(c);
}

std::vector<gml_FaceGI*> LFaces(gml_GeometricModel const& m) {
  std::vector<gml_FaceGI*> out;
  for (int i = 1; i <= m.NumberOfFaces(); ++i)
    if (m.GetFace(i)->Edges().size() == 6) out.push_back(m.GetFace(i));
  return out;
}

void BM_CopyAndFaceMap(benchmark::State& state) {
  auto model = Prisms(int(state.range(0)) / 8);
  for (auto _ : state) {
    mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
    benchmark::DoNotOptimize(aux->GetCopyFace(model->GetFace(1)));
    mms_RemoveAuxGM(model.get());
  }
  state.SetItemsProcessed(state.iterations() * model->NumberOfFaces());
}
BENCHMARK(BM_CopyAndFaceMap)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PartitionLFaces(benchmark::State& state) {
  auto model = Prisms(int(state.range(0)) / 8);
  std::vector<gml_FaceGI*> faces = LFaces(*model);
  for (auto _ : state) {
    mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
    for (gml_FaceGI* f : faces) {
      std::unique_ptr<gml_FaceGI const*[]> split;
      int count = 0;
      bool attempted = false;
      if (!aux->GetSplitFaces(f, split, true, count, attempted)) state.SkipWithError("a face was not partitioned");
    }
    mms_RemoveAuxGM(model.get());
  }
  state.SetItemsProcessed(state.iterations() * model->NumberOfFaces());
  state.counters["LFaces"] = double(faces.size());
}
BENCHMARK(BM_PartitionLFaces)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
}  // namespace
