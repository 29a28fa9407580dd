// The mesh generator's flows: the public entry, the whole-model and the
// components flow around the shared run (memory-test hooks, technique
// application, partitioning, seed resolution, the component loop), and
// the messages shown after a run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "mem_Capacity.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MGController.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgt_SeamCrackMgr.h"
#include "mgt_Utils.h"
#include "mms_MRAutoTet.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityMgr.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"
#include "utl_PhaseTrace.h"

namespace {

// The variable is set to exactly "ON".
bool HookOn(char const* name) {
  char const* value = std::getenv(name);
  return value && std::strcmp(value, "ON") == 0;
}

// What one element of the estimate costs at the peak of a run (the seeds,
// the regions' meshes, the merged mesh and the meshers' working memory).
// Measured on the L-bracket: tetrahedra 1.1 to 2.3 KB per estimated element
// (about 3 tetrahedra each, 360 to 700 B apiece), hexahedra 0.4 to 1.1 KB.
constexpr double kBytesPerElement = 2048.0;

// The area and volume of the model's body. Their integrals over curved
// faces cost more than meshing a small part, and every run on the same
// part asks again: the last few bodies measured are kept (each held, so
// no other body can come to share its address).
struct BodyMeasures {
  double area = 0.0, volume = 0.0;
};

struct MeasuredBody {
  TopoDS_Shape body;
  BodyMeasures measures;
};
std::mutex measuredLock;
std::vector<MeasuredBody> measuredBodies;

// The measures of the body when one of the last few runs took them.
bool MeasuredBefore(TopoDS_Shape const& body, BodyMeasures& measures) {
  std::lock_guard<std::mutex> hold(measuredLock);
  for (MeasuredBody const& e : measuredBodies)
    if (!body.IsNull() && e.body.IsEqual(body)) {
      measures = e.measures;
      return true;
    }
  return false;
}

BodyMeasures MeasureBody(gml_GeometricModel const& model) {
  TopoDS_Shape const& body = model.Body();
  BodyMeasures m;
  if (MeasuredBefore(body, m)) return m;
  if (model.NumberOfFaces() > 0) m.area = model.Area();
  if (model.NumberOfCells() > 0) m.volume = model.Volume();
  if (body.IsNull()) return m;
  std::lock_guard<std::mutex> hold(measuredLock);
  constexpr std::size_t kKept = 4;
  if (measuredBodies.size() == kKept) measuredBodies.pop_back();
  measuredBodies.insert(measuredBodies.begin(), MeasuredBody{body, m});
  return m;
}

// Part seeds that cannot mesh are refused before anything is done: a size
// that is not a finite positive number, or one whose element estimate
// (volume, area and edge length over the size's cube, square and length,
// the largest) is more than the memory the process can use holds.
void CheckPartSeeds(gml_GeometricModel const& model, mgt_MeshPart const& meshPart) {
  dns_PartSeeds const* seeds = static_cast<dns_PartSeeds const*>(model.FindAttrib(dns_PartSeeds::Type));
  if (!seeds) return;
  double const size = seeds->Size();
  dns_CheckSeedSize(size);
  double length = 0.0;
  for (int i = 1; i <= model.NumberOfEdges(); ++i) length += model.GetEdge(i)->Length();
  auto estimateOf = [&](double area, double volume) {
    return std::max({length / size, area / (size * size), volume / (size * size * size)});
  };
  double const usable = double(mem_UsableBytes());
  double const room = std::min(usable / kBytesPerElement, double(std::numeric_limits<int>::max()));
  // Measures taken before, or else the body's bounds, settle most sizes;
  // only a size the bounds do not settle is worth the body's measures.
  BodyMeasures measured;
  bool const known = MeasuredBefore(model.Body(), measured);
  if (!known && !(estimateOf(model.AreaBound(), model.VolumeBound()) > room)) return;
  if (!known) measured = MeasureBody(model);
  double const estimate = estimateOf(measured.area, measured.volume);
  if (!(estimate > room)) return;
  char text[400];
  std::snprintf(text, sizeof text,
                "The seed size %.6g would give about %.3g elements on %s %s, more than this machine can hold "
                "(about %.3g elements in %.3g GB of memory): choose a larger seed size",
                size, estimate, meshPart.IsPart() ? "part" : "instance", meshPart.GetName().Text(), room,
                usable / 1e9);
  nex_TextException(atr_String(text)).Throw(mgr_GeneratorSource, mgr_GeneratorLine::SeedSizeTooFine);
}

// The sheet faces given to the run (faces bounding no cell) that have no
// region yet get the region of their controls: the meshability graph
// judges cells only.
void MakeSheetRegions(gml_GeometricComponent const* const* components, int count) {
  for (int i = 0; i < count; ++i) {
    auto const* face = gml_Cast<gml_FaceGI>(components[i]);
    if (!face || !gml_FaceIsShell(face) || mms_GetMeshRegion(face)) continue;
    if (face->Model() && face->Model()->HasVirtualComps())
      mms_MeshabilityMgr().SetMeshabilityOfVirtualFace(face);
    else
      mms_MeshabilityMgr().SetMeshabilityOfFace(face, true);
  }
}

}  // namespace

namespace {
// Under this debug flag a run prints its phases' wall times and the threads
// busy in each.
constexpr int kTraceFlag = 826;

// The trace of one run, printed at its end whatever ends it.
class RunTrace {
public:
  RunTrace() : on_(!utl_PhaseTrace::On() && typ_DebugFlags::GetDebugFlags(kTraceFlag) > 0) {
    if (on_) utl_PhaseTrace::Start();
  }
  ~RunTrace() {
    if (on_) pnt_debugPrint("%s", utl_PhaseTrace::Stop().c_str());
  }
  RunTrace(RunTrace const&) = delete;
  RunTrace& operator=(RunTrace const&) = delete;

private:
  bool on_;
};
}  // namespace

std::unique_ptr<msh_Mesh> mgr_MeshGenerator::GenerateMesh(mgr_GenerateOptions const& options) {
  RunTrace trace;
  utl_TraceSpan span("generate");
  regenerateAll = options.regenerateAll;
  wedgeElements = false;
  linearBoundaryInfo = false;
  bool const tolerate = options.tolerateSeedConflicts;
  std::unique_ptr<msh_Mesh> mesh(meshWholeModel ? GenerateMeshInGM(tolerate, options.useUserGraph)
                                                : GenerateMeshInGCs(tolerate, options.useUserGraph));
  cmdC_WIP* wip = cmdC_GetWIP();
  if (wedgeElements) wip->Display(atr_Translate("Wedge elements have been generated in hex mesh regions"));
  if (linearBoundaryInfo) wip->Display(atr_Translate("Info: Boundary meshes are always linear."));
  return mesh;
}

std::unique_ptr<msh_Mesh> mgr_MeshGenerator::GenerateMesh(bool tolerateSeedConflicts, bool regenerateAll,
                                                          bool useUserGraph) {
  return GenerateMesh(mgr_GenerateOptions{tolerateSeedConflicts, regenerateAll, useUserGraph});
}

msh_Mesh* mgr_MeshGenerator::GenerateMeshInGM(bool tolerateSeedConflicts, bool useUserGraph) {
  if (!geometricModel) return nullptr;
  std::unique_ptr<msh_Mesh> mesh(GuardedRun(&mgr_MeshGenerator::RunWholeModel, tolerateSeedConflicts, useUserGraph));
  return mesh ? Finish(std::move(mesh), useUserGraph, false) : nullptr;
}

msh_Mesh* mgr_MeshGenerator::RunWholeModel(bool& seedsTouched, bool tolerateSeedConflicts, bool useUserGraph) {
  if (mgt_SeamCrackMgr().ContainSeamCrack(geometricModel)) hasSeamCrack = true;
  if (mut_GetMeshOutcome()->ReuseSeeds()) ErasePreviewFaces();
  seedsTouched = true;
  {
    utl_TraceSpan fix("fix seeds");
    FixPreviewSeeds();
    ReinitIntProSeeds();
  }
  targets = mgt_HighestDimGCs(*geometricModel);
  if (targets.empty()) return nullptr;
  std::unique_ptr<msh_Mesh> mesh(GenerateMesh(targets.data(), int(targets.size()), tolerateSeedConflicts, useUserGraph));
  if (!mesh) return nullptr;
  // The run cleared the cells' meshed marks in the graphs. Set again, they
  // keep a later run on some cells from choosing their neighbours'
  // techniques anew as if those were unmeshed; the choices stay active.
  utl_TraceSpan marks("mark meshed");
  int count = 0;
  CellList const meshed = GetMeshedTargetCells(mesh.get(), count);
  if (count > 0)
    if (mgr_MGController* controller = mgr_ControllerOf(meshed.front()->Model()))
      controller->SetIsMeshed(meshed.data(), count, true);
  return mesh.release();
}

msh_Mesh* mgr_MeshGenerator::GenerateMeshInGCs(bool tolerateSeedConflicts, bool useUserGraph) {
  if (targets.empty()) return nullptr;
  std::unique_ptr<msh_Mesh> mesh(GuardedRun(&mgr_MeshGenerator::RunComponents, tolerateSeedConflicts, useUserGraph));
  return mesh ? Finish(std::move(mesh), useUserGraph, true) : nullptr;
}

msh_Mesh* mgr_MeshGenerator::RunComponents(bool& seedsTouched, bool tolerateSeedConflicts, bool useUserGraph) {
  if (targets.size() >= 2) {
    std::unordered_set<gml_GeometricComponent const*> seen;
    GCList unique;
    unique.reserve(targets.size());
    for (gml_GeometricComponent const* gc : targets)
      if (seen.insert(gc).second) unique.push_back(gc);
    targets.swap(unique);
  }
  if (mgt_SeamCrackMgr().ContainSeamCrack(targets.data(), unsigned(targets.size()))) {
    hasSeamCrack = true;
    if (!mgt_EntirePartSelected(targets.data(), unsigned(targets.size()))) return nullptr;
  }
  if (mut_GetMeshOutcome()->ReuseSeeds()) ErasePreviewFaces();
  seedsTouched = true;
  if (bottomUpMode)
    FixAllSeedsFromMesh();
  else
    FixInterfaceSeeds();
  ReinitIntProSeeds();
  return GenerateMesh(targets.data(), int(targets.size()), tolerateSeedConflicts, useUserGraph);
}

msh_Mesh* mgr_MeshGenerator::GuardedRun(FlowSteps steps, bool tolerateSeedConflicts, bool useUserGraph) {
  // Both flows are guarded alike: whatever escapes the run leaves no
  // region linked to a freed mesh and the user's seeds back in place.
  bool seedsTouched = false;
  auto cleanUp = [&] {
    ClearRegionMeshLinks(targets.data(), int(targets.size()));
    if (seedsTouched) RestoreSeeds();
  };
  try {
    std::unique_ptr<msh_Mesh> mesh((this->*steps)(seedsTouched, tolerateSeedConflicts, useUserGraph));
    utl_TraceSpan restore("restore seeds");
    if (seedsTouched) RestoreSeeds();
    return mesh.release();
  } catch (nex_OutOfMemoryException const&) {
    // Raised by a step (a region, a merge, the seed problem): it passes
    // unchanged, but the pieces it unwound are gone.
    cleanUp();
    throw;
  } catch (std::bad_alloc const&) {
    cleanUp();
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::RunOutOfMemory);
  } catch (...) {
    cleanUp();
    throw;
  }
  return nullptr;
}

msh_Mesh* mgr_MeshGenerator::Finish(std::unique_ptr<msh_Mesh> mesh, bool useUserGraph, bool reportCells) {
  try {
    utl_TraceSpan finish("finish");
    if (reportCells) ReportMeshedTargetCells(mesh.get());
    cmdC_WIP* wip = cmdC_GetWIP();
    // A run that left a target cell unmeshed does not say it succeeded: the
    // outcome names what failed. (A mesh without discrete cells cannot
    // tell.)
    int meshed = 0;
    GetMeshedTargetCells(mesh.get(), meshed);
    int const cells =
        int(std::count_if(targets.begin(), targets.end(), [](gml_GeometricComponent const* c) { return mgr_GeomType(c) == 1; }));
    if (!mesh->Dcl() || meshed >= cells) {
      std::string text = std::to_string(mesh->NumElements());
      text += meshPart.IsPart() ? " elements have been generated on part: "
                                : " elements have been generated on instance: ";
      text += meshPart.GetName().View();
      wip->Display(atr_String(std::string_view(text)));
    }
    wip->Milestone(mgr_MeshLabel("msh_MergeProgress"));
    utl_TraceSpan merge("merge with existing");
    msh_Mesh* result = MergeWithExistingMesh(mesh.get(), useUserGraph);
    if (result == mesh.get()) return mesh.release();
    return result;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::RunOutOfMemory);
  }
  return nullptr;
}

msh_Mesh* mgr_MeshGenerator::GenerateMesh(gml_GeometricComponent const* const* components, int count,
                                          bool tolerateSeedConflicts, bool useUserGraph) {
  if (HookOn("ZENTRO_OUTOFMEMORY_TESTING"))
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::OutOfMemoryHook);
  if (HookOn("ZENTRO_BADALLOC_TESTING")) throw std::bad_alloc();
  if (!components || count <= 0) return nullptr;

  gml_GeometricModel const* model = geometricModel ? geometricModel : components[0]->Model();
  {
    utl_TraceSpan check("check part seeds");
    if (model) CheckPartSeeds(*model, meshPart);
  }
  utl_TraceSpan prepare("choose and order");
  mgr_MGController* controller = mgr_ControllerOf(model);
  int k = 0;
  CellList cells = GetTargetCells(components, count, k);

  if (!useUserGraph) ApplySystemChoices(controller, cells.data(), k);
  MakeSheetRegions(components, count);
  PrepareRegionsForExistingMesh(cells.data(), k);
  MarkTargetRegions(cells.data(), k);
  SetSweepDerivedFaces(controller, useUserGraph, cells.data(), k);
  GCList ordered = OrderForMeshing(controller, useUserGraph, components, count, cells.data(), k);
  if (!meshWholeModel) AddNeighbourDerivedFaces(cells.data(), k);
  prepare.End();
  mms_MRAutoTet::StartMesherWorkers(cells.data(), k);

  mut_MeshOutcome const* outcome = mut_GetMeshOutcome();
  if (outcome->ReuseSeeds() && !outcome->ReuseSeedsOverride()) {
    ReuseSeeds(components, count, tolerateSeedConflicts);
  } else {
    utl_TraceSpan partition("partition and interfaces");
    AutoPartitionFaces(components, count);
    if (interrupted) return nullptr;
    FaceList interfaceFaces;
    if (k != 0) GetIntProInterfaceFaces(controller, useUserGraph, cells.data(), k, interfaceFaces);
    partition.End();
    cmdC_WIP* wip = cmdC_GetWIP();
    wip->Milestone(atr_Translate("Resolving seed constraints..."));
    utl_TraceSpan seeds("resolve seeds");
    bool const ok = ResolveSeeds(components, count, interfaceFaces, tolerateSeedConflicts);
    if (!interrupted) ReportSeedConflicts(tolerateSeedConflicts);
    wip->Milestone(atr_String(""));
    seeds.End();
    if (!ok || interrupted) return nullptr;
  }

  msh_Mesh* mesh = MeshComponents(controller, useUserGraph, ordered.data(), int(ordered.size()), cells.data(), k);
  if (mesh && hasSeamCrack) UnzipSeamCracks(mesh);
  return mesh;
}
