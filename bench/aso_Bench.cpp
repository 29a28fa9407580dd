// Regenerating the root assembly: n instances of a part with 10,000 faces,
// all dependent and all independent (10, 100 and 1,000 instances each).
// Then 10, 30 and 100 independent instances changed in place once each (a
// seed on one edge), which gives each a model of its own. Each reports
// instances per second, the memory the instances hold (heap megabytes in
// use, and per instance) and the number of distinct geometric models the
// instances show: dependent instances share their part's model, and so do
// independent ones until they change it (1); changed ones hold their own
// (n). Instances per second stay flat across the sizes when a regeneration
// costs what each instance copies.
//
// An assembly merge of 2, 10 and 100 instances of a part with 1,000 faces:
// the times of the Boolean, the persistent-id mapping and the region mapping.
//
// A contact constraint between two instances of sheets of 10^2, 10^3 and
// 10^4 faces: the time of a regeneration and the distance queries made
// (about one per face when the boxes keep the pairs apart).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <set>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <chrono>
#include <cmath>
#include <ctime>

#include "CAE_Trevlin.h"
#include "asoF_AsmBooleanOp.h"
#include "prtF_Blank.h"
#include "asoF_Constraints.h"
#include "asoF_ContactSolver.h"
#include "asoF_Transform.h"
#include "asoF_Utils.h"
#include "bnc_Sheet.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "omu_History.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "tst_Region.h"

namespace {
std::shared_ptr<gml_GeometricModel const> Sheet() { return bnc_Sheet(); }

// Shows the sheet as the part's geometry.
class SheetFeature : public ftr_Feature {
public:
  explicit SheetFeature(ftr_FeatureList* list) : ftr_Feature(list) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<SheetFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Sheet());
    return true;
  }
};

// Heap megabytes in use (the resident size hides memory that earlier runs
// freed and the allocator keeps).
double HeapMB() {
  struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// "Model-1" with the sheet part and n instances of it.
bas_Mdb Build(int n, bool dependent) {
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Sheet", ptoK_Part(ftr_Theory(), "Sheet"));
  ptoK_Part& part = repo.Get("Sheet");
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<SheetFeature>(&part.GetFeatureList()));
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (int i = 0; i < n; ++i)
    asoF_Utils::CreateInstance(list, cow_String("Sheet-") << cow_String(i + 1), "Model-1", repo.ConstGet("Sheet"), repo,
                               gsl_Matrix::Translation(gsl_Vector(0, 0, i)), dependent, true, false);
  omu_ChangeHistory::Instance().Clear();
  return mdb;
}

void BM_RegenerateAssembly(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  bool dependent = state.range(1) != 0;
  Sheet();
  double before = HeapMB();
  bas_Mdb mdb = Build(n, dependent);
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  double held = HeapMB() - before;
  std::set<gml_GeometricModel const*> models;
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, false))
    models.insert(brp_ConstGetGM(list.ConstEvaluatedRep(), id));
  for (auto _ : state) benchmark::DoNotOptimize(list.Regenerate());
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["models"] = double(models.size());
  state.counters["MB"] = held;
  state.counters["MB/instance"] = held / n;
  state.SetLabel(dependent ? "dependent" : "independent");
  cmdC_GetWIP()->ClearRecords();
}

// n independent instances of the sheet, each then changed in place once (a
// seed on one edge through the road for change): the time of the changes
// (each instance takes a model of its own) and the memory they add.
void BM_ChangeInstances(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Sheet();
  bas_Mdb mdb = Build(n, false);
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  double before = HeapMB();
  for (auto _ : state)
    for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, false))
      if (gml_GeometricModel const* gm = brp_GetGMForChange(list.EvaluatedRep(), id))
        dns_SetDensity(gm->GetEdge(1))->SetNumElements(4);
  double held = HeapMB() - before;
  std::set<gml_GeometricModel const*> models;
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, false))
    models.insert(brp_ConstGetGM(list.ConstEvaluatedRep(), id));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["models"] = double(models.size());
  state.counters["MB"] = held;
  state.counters["MB/instance"] = held / n;
  cmdC_GetWIP()->ClearRecords();
}
// A sheet of n unit squares, side by side in rows, in z = 0.
std::shared_ptr<gml_GeometricModel const> SquareSheet(int n) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  int row = 1;
  while (row * row < n) ++row;
  for (int i = 0; i < n; ++i) {
    double x = 2.0 * (i % row), y = 2.0 * (i / row);
    builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(), x, x + 1.0, y, y + 1.0).Face());
  }
  return std::shared_ptr<gml_GeometricModel const>(new gml_GeometricModel(compound));
}

int FaceSet(ftr_FeatureList& list, int instance, int faces, char const* name) {
  auto set = std::make_unique<rgnF_GeomSet>(&list, name);
  for (int f = 1; f <= faces; ++f) {
    rgnF_GeomEntry e;
    e.kind = gml_FaceKind;
    e.index = f;
    set->AddEntity(instance, e);
  }
  list.RegenerateFeatureAndAppend(std::move(set));
  return list.Ids().Last();
}

// A contact between two instances of a sheet of n squares: the upper one,
// shifted by half a square, moves down onto the lower one. Reports the
// time of one regeneration of the assembly (the contact measures every pair
// its boxes allow), the distance queries it made and the pairs per face.
void BM_ContactConstraint(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Sheet", ptoK_Part(ftr_Theory(), "Sheet"));
  ptoK_Part& part = repo.Get("Sheet");
  part.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), SquareSheet(n)));
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  asoF_PartInstance const* lower =
      asoF_Utils::CreateInstance(list, "Lower", "Model-1", repo.ConstGet("Sheet"), repo, gsl_Matrix(), true, false, false);
  asoF_PartInstance const* upper =
      asoF_Utils::CreateInstance(list, "Upper", "Model-1", repo.ConstGet("Sheet"), repo,
                                 gsl_Matrix::Translation(gsl_Vector(0.5, 0.5, 10)), true, false, false);
  int lowerId = lower->GetId(), upperId = upper->GetId();
  int moving = FaceSet(list, upperId, n, "Moving"), fixed = FaceSet(list, lowerId, n, "Fixed");
  list.RegenerateFeatureAndAppend(
      std::make_unique<asoF_ContactGeom>(upperId, list, moving, fixed, gsl_Vector(0, 0, -1), 0.0, true, false));
  int contact = list.Ids().Last();
  asoF_ContactSolver& solver = *asoF_TheContactSolver::Instance();
  long queries = 0;
  for (auto _ : state) {
    solver.ResetCount();
    benchmark::DoNotOptimize(list.Regenerate());
    queries = solver.NumQueries();
  }
  auto const* c = dynamic_cast<asoF_ContactGeom const*>(list.ConstGet(contact));
  state.counters["queries"] = double(queries);
  state.counters["per_face"] = double(queries) / n;
  state.counters["z"] = asoF_GetTransform(list.ConstEvaluatedRep(), upperId).Apply(gsl_Point()).z();
  state.counters["ok"] = c && !c->IsFailed() ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * n);
  cmdC_GetWIP()->ClearRecords();
}
// A bar of `faces` faces: a profile with a sawtooth top, 0.01 to a tooth,
// extruded by 1; its length is about faces / 100.
std::shared_ptr<gml_GeometricModel const> Bar(int faces, double& length) {
  int teeth = faces - 5;  // bottom, two ends and two caps
  double const dx = 0.01;
  length = teeth * dx;
  BRepBuilderAPI_MakePolygon polygon;
  polygon.Add(gp_Pnt(0, 0, 0));
  polygon.Add(gp_Pnt(length, 0, 0));
  for (int j = teeth; j >= 0; --j) polygon.Add(gp_Pnt(j * dx, 0, 1 + (j % 2) * 0.05));
  polygon.Close();
  TopoDS_Face base = BRepBuilderAPI_MakeFace(polygon.Wire()).Face();
  return std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakePrism(base, gp_Vec(0, 1, 0)).Shape());
}

// This thread's processor time in milliseconds (a loaded machine disturbs
// it less than the wall clock).
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

// An assembly merge of k instances of a bar of n faces (arguments k, n, and
// 1 to unify the fuse's seams between instances as a merge feature does),
// each overlapping the last by five teeth, into a resultant part whose first
// feature is a blank feature; the part has a set of all its faces. Reports
// the time of the Boolean, of the persistent-id mapping (the blank feature's
// update; also by this thread's processor time a face) and of the region
// mapping, the result's faces, and beside them the processor time a face of
// a plain walk of the result's faces, edges and vertices.
void BM_AssemblyMerge(benchmark::State& state) {
  Up();
  int k = int(state.range(0));
  int const faces = int(state.range(1));
  double boolean = 0, mapping = 0, mappingCpu = 0, walkCpu = 0, regions = 0;
  int resultFaces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bas_Basis::Reset();
    bas_Mdb mdb = bas_Basis::Fetch();
    ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
    repo.Insert("P", ptoK_Part(ftr_Theory(), "P"));
    ptoK_Part& part = repo.Get("P");
    double length = 0;
    part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), Bar(faces, length)));
    FaceSet(part.GetFeatureList(), ftr_OWNER_ID, faces, "All");
    repo.Insert("R", ptoK_Part(ftr_Theory(), "R"));
    ptoK_Part& result = repo.Get("R");
    result.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<prtF_Blank>(
        &result.GetFeatureList(), cax_Body_CreateBody(BRepPrimAPI_MakeBox(1, 1, 1).Shape()), 1000, 1.0, cax_GM_SOLID));
    bas_WorkingScope working(mdb);
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
    cow_List<cow_String> names;
    cow_List<gsl_Matrix> transforms;
    for (int i = 0; i < k; ++i) {
      names.Append("P");
      transforms.Append(gsl_Matrix::Translation(gsl_Vector((length - 0.05) * i, 0, 0)));
    }
    asoF_AsmBooleanOp op(&list);
    op.SetUnifySeams(state.range(2) != 0);
    op.Init(cow_String(), names, false, true, false, "R", "R-1", true);
    op.CreateToolBodies(transforms);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    int interrupted = 0;
    op.PerformMerge(interrupted);
    auto t1 = std::chrono::steady_clock::now();
    double c1 = ThreadMs();
    op.UpdateBlankFeature();
    mappingCpu = ThreadMs() - c1;
    auto t2 = std::chrono::steady_clock::now();
    op.RegenerateResultantPart();
    auto t3 = std::chrono::steady_clock::now();
    op.MapPartRegions();
    auto t4 = std::chrono::steady_clock::now();
    boolean = std::chrono::duration<double, std::milli>(t1 - t0).count();
    mapping = std::chrono::duration<double, std::milli>(t2 - t1).count();
    regions = std::chrono::duration<double, std::milli>(t4 - t3).count();
    gml_GeometricModel const* merged = ptoK_ConstGetGM(repo.ConstGet("R"));
    resultFaces = merged->NumberOfFaces();
    // A plain walk of the merged body's faces, edges and vertices beside
    // the mapping: what the kernel's data alone costs to read at this size.
    double c2 = ThreadMs();
    for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
      TopTools_IndexedMapOfShape map;
      TopExp::MapShapes(merged->Body(), kind, map);
    }
    walkCpu = ThreadMs() - c2;
    state.PauseTiming();
    cmdC_GetWIP()->ClearRecords();
    state.ResumeTiming();
  }
  state.counters["boolean_ms"] = boolean;
  state.counters["mapping_ms"] = mapping;
  state.counters["regions_ms"] = regions;
  state.counters["result_faces"] = resultFaces;
  state.counters["mapping_us_per_face"] = resultFaces ? 1000.0 * mapping / resultFaces : 0;
  state.counters["mapping_cpu_us_per_face"] = resultFaces ? 1000.0 * mappingCpu / resultFaces : 0;
  state.counters["walk_cpu_us_per_face"] = resultFaces ? 1000.0 * walkCpu / resultFaces : 0;
}
}  // namespace

// The kernel's fuse of two of the 1,000-face bars takes about half a
// minute (their 998-edge caps overlap in one plane), so 100 of them would
// take an hour: the instance counts run on bars of 100 faces.
BENCHMARK(BM_AssemblyMerge)
    ->Args({2, 1000, 0})
    ->Args({10, 1000, 0})
    ->Args({100, 1000, 0})
    ->Args({2, 100, 0})
    ->Args({10, 100, 0})
    ->Args({30, 100, 0})
    ->Args({100, 100, 0})
    ->Args({2, 100, 1})
    ->Args({10, 100, 1})
    ->Args({30, 100, 1})
    ->Args({100, 100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ContactConstraint)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RegenerateAssembly)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ChangeInstances)->Arg(10)->Arg(30)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
