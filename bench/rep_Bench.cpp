// The repair procedures' work on picks of a plate of n x n unit cells side
// by side (4n^2 + 2n faces; 1,000 to 10,000 picks): the command writer
// turning picked faces into the repair command (contiguous faces, written
// as one index range, and every other face, one range each; delivery
// records the text instead of running it), and the mesh-affected test of a
// small-face repair on the plate with a native mesh: the procedure run
// headless from the pick to the delete-mesh question (no command sent).
// Reported: picks per second. "Cold" writes the first command of a fresh
// writer and scene, the rest the steady state.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include <BRepPrimAPI_MakePrism.hxx>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "bnc_Plate.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "mes_EvaluatedMesh.h"
#include "modC_Driver.h"
#include "modC_Step.h"
#include "omu_Shortcut.h"
#include "repK_CommandObj.h"
#include "repK_RepairToolset.h"
#include "repK_SelectTargetProcedure.h"
#include "tst_Mesh.h"

namespace {
void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  repK_RepairToolset::Instance();
}

// Delivery that keeps the text's length only.
class CountingDelivery : public cmdK_CommandDeliveryRole {
public:
  void ProcessCommand(cow_String const& text) override { characters += text.Length(); }
  std::size_t characters = 0;
};

// The smallest plate with at least 2 * picks faces.
int SideFor(int picks) {
  int n = 1;
  while (4 * n * n + 2 * n < 2 * picks) ++n;
  return n;
}

// Made once per size.
std::shared_ptr<gml_GeometricModel const> CellPlate(int n) {
  static std::map<int, std::shared_ptr<gml_GeometricModel const>> made;
  auto& model = made[n];
  if (!model)
    model = std::make_shared<gml_GeometricModel const>(BRepPrimAPI_MakePrism(bnc_Plate(n), gp_Vec(0, 0, 1)).Shape());
  return model;
}

// The plate's part shown in a scene of its own, with the delivery counted.
struct Shown {
  explicit Shown(int picks)
      : fresh("Plate", CellPlate(SideFor(picks))),
        command(fresh.part, omu_Shortcut(omu_SimpleTermShortcutImpl("mdb.models['Model-1'].parts['Plate']"))) {
    scene.SetPrimaryObject(fresh.part);
    scene.SetCommandObject(&command);
    gcu_SetCurrentScene(&scene);
    before = omi_Singleton<cmdK_CommandDeliveryRole>::Instance();
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(&delivery);
  }
  ~Shown() {
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(before);
    gcu_SetCurrentScene(nullptr);
  }
  bnc_FreshPart fresh;
  gcu_GeomCommandObj command;
  gdy_Scene scene;
  CountingDelivery delivery;
  cmdK_CommandDeliveryRole* before = nullptr;
};

// Face numbers from 1: the first `picks`, or every other face.
std::vector<int> Faces(int picks, bool mask) {
  std::vector<int> out;
  for (int i = 0; i < picks; ++i) out.push_back(mask ? 2 * i + 1 : i + 1);
  return out;
}

void WritePickedFaces(benchmark::State& state, bool mask, bool cold) {
  Up();
  int const picks = int(state.range(0));
  std::unique_ptr<Shown> shown = std::make_unique<Shown>(picks);
  std::vector<brp_HitRecord> records;
  for (int f : Faces(picks, mask)) records.emplace_back(brp_HitRecord::brp_FACE, 1000, f);
  std::vector<brp_HitRecord const*> hits;
  for (brp_HitRecord const& r : records) hits.push_back(&r);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      shown.reset();
      shown = std::make_unique<Shown>(picks);
      state.ResumeTiming();
    }
    repK_CommandObj().RepairSmallFacesCmd(hits.data(), int(hits.size()));
  }
  state.SetItemsProcessed(state.iterations() * picks);
  state.counters["faces"] = shown->fresh.model->NumberOfFaces();
  state.counters["characters"] = double(shown->delivery.characters) / double(cold ? 1 : state.iterations());
}

void MeshAffected(benchmark::State& state) {
  Up();
  int const picks = int(state.range(0));
  Shown shown(picks);
  std::unique_ptr<ome_Mesh> hexes = tst_HexBlock(10, 10, 10);
  auto mesh = std::make_shared<gme_Mesh const>(std::make_unique<bme_NodeData>(hexes->ConstGetNodeData()),
                                               std::make_unique<bme_ElementData>(hexes->ConstGetElementData()),
                                               gme_Mesh::Native);
  mes_SetMesh(shown.fresh.part->GetFeatureList(), ftr_OWNER_ID, mesh);
  repK_SelectTargetProcedure::showDeleteMeshWarning = true;
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, 1000);
  for (int f : Faces(picks, true)) hits.AddHit(ctx, f);
  for (auto _ : state) {
    modC_Driver driver;
    if (!driver.StartMode("rep", "repK_SmallFacesProc") || driver.StepKind() != modC_PICK_STEP) {
      state.SkipWithError("the procedure did not start");
      break;
    }
    driver.Pick(hits);
    // The question is asked: the test found the mesh, nothing was sent.
    if (driver.StepId() != repK_SelectTargetProcedure::DIALOG_STEP || shown.delivery.characters != 0)
      state.SkipWithError("the delete-mesh question was not asked");
  }
  state.SetItemsProcessed(state.iterations() * picks);
  state.counters["faces"] = shown.fresh.model->NumberOfFaces();
}

void WriteIndexSteady(benchmark::State& state) { WritePickedFaces(state, false, false); }
void WriteIndexCold(benchmark::State& state) { WritePickedFaces(state, false, true); }
void WriteMaskSteady(benchmark::State& state) { WritePickedFaces(state, true, false); }
void WriteMaskCold(benchmark::State& state) { WritePickedFaces(state, true, true); }
}  // namespace

BENCHMARK(WriteIndexSteady)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteIndexCold)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WriteMaskSteady)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMaskCold)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MeshAffected)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
