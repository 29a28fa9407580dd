// Reading the face colours of a STEP file on the users' road (the body
// file read in its bounded process, with colours): patterned plates of
// 100, 400 and 1,600 bosses (about 500, 2,000 and 8,000 faces) written
// with a colour of their own on every fourth face and one on the solid,
// so each face takes its own colour or the solid's, beside the same files
// read without colours: the difference is what the colours cost. Each size
// runs once cold, then steady; faces per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "bnc_PatternedPlate.h"
#include "cax_Body.h"

namespace {
// The coloured plate of k bosses, written once a size; its face count.
std::string const& ColouredPlate(int k, int& faces) {
  static std::map<int, std::pair<std::string, int>> made;
  auto& entry = made[k];
  if (entry.first.empty()) {
    TopoDS_Shape plate = bnc_PatternedPlate(k);
    Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
    XCAFDoc_DocumentTool::Set(doc->Main(), false);
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    TDF_Label label = shapes->AddShape(plate, false);
    colours->SetColor(label, Quantity_Color(0, 0, 1, Quantity_TOC_RGB), XCAFDoc_ColorGen);
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(plate, TopAbs_FACE, map);
    for (int i = 1; i <= map.Extent(); i += 4)
      colours->SetColor(shapes->AddSubShape(label, map(i)), Quantity_Color(1, 0, 0, Quantity_TOC_RGB),
                        XCAFDoc_ColorSurf);
    std::string path = "/tmp/geom_stepcolours_" + std::to_string(::getpid()) + "_" + std::to_string(k) + ".step";
    STEPCAFControl_Writer writer;
    writer.SetColorMode(true);
    if (writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone)
      entry = {path, map.Extent()};
  }
  faces = entry.second;
  return entry.first;
}

void BM_ReadStepColours(benchmark::State& state) {
  int faces = 0;
  std::string const& path = ColouredPlate(int(state.range(0)), faces);
  if (path.empty()) return state.SkipWithError("the plate was not written");
  std::size_t read = 0;
  for (auto _ : state) {
    std::vector<cax_FaceColour> colours;
    benchmark::DoNotOptimize(cax_ReadBodyFile(path, colours));
    read = colours.size();
  }
  if (int(read) != faces) return state.SkipWithError("not every face took its colour");
  state.counters["faces"] = faces;
  state.SetItemsProcessed(state.iterations() * faces);
}

// The same files read without their colours, for the share of the colours.
void BM_ReadStepPlain(benchmark::State& state) {
  int faces = 0;
  std::string const& path = ColouredPlate(int(state.range(0)), faces);
  if (path.empty()) return state.SkipWithError("the plate was not written");
  for (auto _ : state) benchmark::DoNotOptimize(cax_ReadBodyFile(path));
  state.counters["faces"] = faces;
  state.SetItemsProcessed(state.iterations() * faces);
}

struct Cleanup {
  ~Cleanup() {
    for (int k : {100, 400, 1600}) std::remove(("/tmp/geom_stepcolours_" + std::to_string(::getpid()) + "_" + std::to_string(k) + ".step").c_str());
  }
} cleanup;
}  // namespace

// Each size cold (one run), then steady; the work runs in a child
// process, so wall time is the figure.
BENCHMARK(BM_ReadStepColours)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReadStepColours)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadStepPlain)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
