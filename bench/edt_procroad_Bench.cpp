// The merge-nodes and offset-mesh procedures on the users' road, driven
// headless on a mesh-only part reached from Python: every node of two
// slabs of hexahedra that touch along a face picked and merged at 1e-06
// (the tolerance, the preview and its highlight, then the confirmed
// command run in the interpreter), and three shell layers offset from
// every face of a sheet of quadrilaterals (the face check, the dialog,
// the command and the layer sets). "Direct" runs the command text the
// procedure sent, as a script would, on the same mesh. Reported: picked
// nodes or faces per second; "Cold" is the first run of a fresh process
// state for that size (one iteration), the rest the steady state.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bnc_Interpreter.h"
#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "edtK_MergeNodesProc.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_OwnerId.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "mes_EvaluatedMesh.h"
#include "modC_Driver.h"
#include "modC_Step.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "omu_Shortcut.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_RegionToolset.h"
#include "tst_Mesh.h"

namespace {

void Start() {
  static bool started = false;
  if (started) return;
  started = true;
  bnc_StartWithInterpreter();
  omi_Singleton<rgnK_RegionToolset>::Instance();
  edtK_MeshEditToolset::Instance();
}

bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(e.c_str()).Std(); }

ftr_PrimaryObject* CurrentPart() {
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel("W");
  return model ? const_cast<ftr_PrimaryObject*>(static_cast<ftr_PrimaryObject const*>(model->ConstGetPart("R")))
               : nullptr;
}

omu_Shortcut PartPath() {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("W")));
  return omu_Shortcut(
      omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String("R")));
}

// The mesh-only part mdb.models['W'].parts['R'] holding `mesh`, shown in a
// headless scene whose command object writes on it.
class Stage {
public:
  explicit Stage(std::unique_ptr<ome_Mesh> mesh) {
    bas_Basis::Reset();
    pyt_InterpreterRole::Instance().ResetNamespace();
    Run("import regionToolset\nfrom part import ANALYTIC_RIGID_SURFACE, THREE_D\n"
        "m = mdb.Model(name='W')\n"
        "m.Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n");
    // A part holding only an orphan mesh, as the first Node call makes it.
    CurrentPart()->SetPrimaryObjectKind(ftr_ORPHAN_MESH_PART_KIND);
    mes_SetMesh(CurrentPart()->GetFeatureList(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, PartPath(), cow_String("p"));
    command_->SetPrimaryObjectSource([] { return CurrentPart(); });
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource([] { return CurrentPart(); });
    gcu_SetCurrentScene(&scene_);
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  }
  ~Stage() {
    gcu_SetCurrentScene(nullptr);
    bas_Basis::Reset();
  }
  // The text delivered since the stage was set, one statement a line.
  std::string Sent() const {
    std::string out;
    auto const& d = cmdK_CommandDeliveryRole::Instance().Delivered();
    for (int i = before_; i < d.Length(); ++i) out += d[i].Std() + "\n";
    return out;
  }

private:
  std::unique_ptr<gcu_GeomCommandObj> command_;
  gdy_Scene scene_;
  int before_ = 0;
};

gdy_CompositeHitSet All(int kind, int count, int stride) {
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, ftr_OWNER_ID);
  for (int n = 0; n < count; ++n) hit->AddHit(n * stride);
  gdy_CompositeHitSet set;
  set.AddCompositeHit(std::move(hit));
  return set;
}

// Two n by n by 1 slabs side by side: about `nodes` nodes, the (n + 1) * 2
// of the common face doubled.
std::unique_ptr<ome_Mesh> Slabs(int nodes) {
  int const n = std::max(2, int(std::lround(std::sqrt(nodes / 4.0))) - 1);
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(n, n, 1);
  mesh->AppendMesh(*tst_HexBlock(n, n, 1, double(n)));
  return mesh;
}

// A sheet of about `faces` unit quadrilaterals.
std::unique_ptr<ome_Mesh> Sheet(int faces) {
  int const side = int(std::lround(std::sqrt(double(faces))));
  return tst_QuadBlock(side, faces / side);
}

std::shared_ptr<omu_PrimTuple> OffsetAnswer() {
  auto t = std::make_shared<omu_PrimTuple>(13);
  t->Put(-1);  // offset direction
  t->Put(0.5);
  t->Put(3);
  t->Put(false);  // initial offset given
  t->Put(0.0);
  t->Put(false);  // constant-thickness corners
  t->Put(false);  // share nodes
  t->Put(false);  // delete base elements
  t->Put(false);  // transfer surfaces
  t->Put(false);  // one element set
  t->Put(true);   // a set per layer
  t->Put(true);   // bottom and top surfaces
  t->Put(cow_String("Off"));
  return t;
}

// One merge through the procedure; false when a step was not reached.
bool MergeSteps(int picked) {
  modC_Driver d;
  d.StartMode("edt", "edtK_MergeNodes");
  d.Pick(All(gdy_NODE_HIT, picked, 1));
  auto* tolerance = d.StepAs<modC_BasicStep>();
  if (!tolerance) return false;
  tolerance->SetFloat(edtK_MergeNodesProc::ToleranceName(), 1.0e-06);
  d.Done();
  if (!d.StepAs<modC_YesNoStep>()) return false;
  d.Yes();
  d.Cancel();
  return true;
}

bool OffsetSteps(int faces) {
  modC_Driver d;
  d.StartMode("edt", "edtK_OffsetShellMesh");
  d.Pick(All(gdy_ELEMFACE_HIT, faces, 8));
  if (d.StepId() != 3) return false;
  d.SubmitForm(OffsetAnswer());
  d.Cancel();
  return true;
}

// A driver's refusal (a step that does not take the answer) reported as a
// failed run.
template <class F>
bool Guarded(F run) {
  try {
    return run();
  } catch (std::exception const&) {
    return false;
  }
}
bool MergeByProcedure(int picked) { return Guarded([&] { return MergeSteps(picked); }); }
bool OffsetByProcedure(int faces) { return Guarded([&] { return OffsetSteps(faces); }); }

// Merge: `direct` runs the procedure's command text again on a fresh part.
void Merge(benchmark::State& state, bool direct) {
  Start();
  int const size = int(state.range(0));
  int merged = 0, picked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string script;
    std::unique_ptr<ome_Mesh> mesh = Slabs(size);
    picked = mesh->NumNodes();
    if (direct) {
      Stage first(Slabs(size));
      MergeByProcedure(picked);
      script = first.Sent();
      edtK_MergeNodesProc::ResetSession();
    }
    Stage stage(std::move(mesh));
    state.ResumeTiming();
    bool const ok = direct ? Run(script) : MergeByProcedure(picked);
    state.PauseTiming();
    merged = picked - std::stoi(Eval("len(mdb.models['W'].parts['R'].nodes)"));
    if (!ok || merged <= 0) state.SkipWithError("nothing was merged");
    edtK_MergeNodesProc::ResetSession();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * picked);
  state.counters["merged"] = merged;
}

void Offset(benchmark::State& state, bool direct) {
  Start();
  int const size = int(state.range(0));
  int faces = 0, made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string script;
    std::unique_ptr<ome_Mesh> mesh = Sheet(size);
    faces = mesh->NumElements();
    if (direct) {
      Stage first(Sheet(size));
      OffsetByProcedure(faces);
      script = first.Sent();
    }
    Stage stage(std::move(mesh));
    state.ResumeTiming();
    bool const ok = direct ? Run(script) : OffsetByProcedure(faces);
    state.PauseTiming();
    made = std::stoi(Eval("len(mdb.models['W'].parts['R'].elements)")) - faces;
    if (!ok || made != 3 * faces) state.SkipWithError("the layers were not made");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * faces);
  state.counters["new_elements"] = made;
}

void MergeProcedureCold(benchmark::State& state) { Merge(state, false); }
void MergeProcedureSteady(benchmark::State& state) { Merge(state, false); }
void MergeDirect(benchmark::State& state) { Merge(state, true); }
void OffsetProcedureCold(benchmark::State& state) { Offset(state, false); }
void OffsetProcedureSteady(benchmark::State& state) { Offset(state, false); }
void OffsetDirect(benchmark::State& state) { Offset(state, true); }

}  // namespace

BENCHMARK(MergeProcedureCold)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MergeProcedureSteady)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeDirect)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetProcedureCold)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OffsetProcedureSteady)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(OffsetDirect)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
