// Reading STEP text with one long list of references (a geometric set of
// n references beside the L-bracket's solid): our parser into the
// translator's model, and the whole users' road (a body file read in its
// bounded process, translated). Both should grow linearly in n; the
// kernel's own parser, timed beside at small n, grows with n squared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "cax_StepReader.h"
#include "cax_TranslatorLog.h"

namespace {
std::string LBracket() {
  char const* dir = std::getenv("TREVLIN_TEST_DATA");
  std::ifstream in(std::string(dir && *dir ? dir : BENCH_DATA_DIR) + "/prt_LBracket.step", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WithList(long n) {
  std::string text = LBracket();
  std::size_t data = text.find("DATA;") + 5;
  std::string list = "\n#9999991 = GEOMETRIC_SET('refs',(";
  list.reserve(list.size() + std::size_t(n) * 9 + 64);
  for (long i = 0; i < n; ++i) list += i ? ",#9999992" : "#9999992";
  list += "));\n#9999992 = CARTESIAN_POINT('',(1.,2.,3.));";
  return text.substr(0, data) + list + text.substr(data);
}

void BM_ParseStepList(benchmark::State& state) {
  std::string text = WithList(state.range(0));
  for (auto _ : state) {
    STEPControl_Reader r;
    cax_TranslatorLog log;
    std::string fault = cax_ReadStepText(text, "list.step", r.WS());
    if (!fault.empty()) state.SkipWithError(fault.c_str());
    benchmark::DoNotOptimize(r.Model().get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
// The first read (cold: the translator's tables are set up) beside the steady state.
BENCHMARK(BM_ParseStepList)->Name("BM_ParseStepList/cold")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseStepList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_KernelParserStepList(benchmark::State& state) {
  std::string text = WithList(state.range(0));
  for (auto _ : state) {
    STEPControl_Reader r;
    cax_TranslatorLog log;
    std::istringstream in(text);
    benchmark::DoNotOptimize(r.ReadStream("list.step", in));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KernelParserStepList)->Arg(3000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadBodyFileStepList(benchmark::State& state) {
  std::string path = "/tmp/trevlin-bench-steplist-" + std::to_string(state.range(0)) + ".step";
  std::ofstream(path, std::ios::binary) << WithList(state.range(0));
  for (auto _ : state) {
    TopoDS_Shape s = cax_ReadBodyFile(path);
    if (s.IsNull()) state.SkipWithError(cax_GetErrorString() ? cax_GetErrorString() : "not read");
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadBodyFileStepList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}  // namespace
