#include "mgnK_MeshCommands.h"

#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "gme_ReinforcementData.h"
#include "gml_GeometricModel.h"
#include "gml_ScopedGCBitVect.h"
#include "mem_OwnedAs.h"
#include "mgr_MGProxy.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshabilityGraph.h"
#include "mms_DiscreteFromPicks.h"
#include "mms_Utils.h"
#include "msh_Mesh.h"
#include "msh_MeshEraser.h"
#include "msh_Reinforcement.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

char const* KindText(mut_MeshFailureKind kind) {
  switch (kind) {
    case mut_MeshFailureKind::MeshTech: return "meshing technique";
    case mut_MeshFailureKind::TetMesh: return "tetrahedral meshing";
    case mut_MeshFailureKind::SweepMesh: return "swept meshing";
    case mut_MeshFailureKind::SweepMeshDueVT: return "swept meshing on virtual topology";
    case mut_MeshFailureKind::MapMesh: return "mapped meshing";
    case mut_MeshFailureKind::TriMesh: return "triangle meshing";
    case mut_MeshFailureKind::AFMesh: return "advancing-front meshing";
    case mut_MeshFailureKind::AutoSub: return "automatic partitioning";
    case mut_MeshFailureKind::BoundaryMesh: return "boundary meshing";
    case mut_MeshFailureKind::MeshMerge: return "mesh merging";
    case mut_MeshFailureKind::SeedProp: return "seed propagation";
    case mut_MeshFailureKind::Solver: return "seed solution";
    case mut_MeshFailureKind::Conflict: return "seed conflict";
    case mut_MeshFailureKind::InterfaceSeedConflict: return "interface seed conflict";
    case mut_MeshFailureKind::InterfaceSeedConflictBU: return "bottom-up interface seed conflict";
    case mut_MeshFailureKind::InternalSeedConflict: return "internal seed conflict";
  }
  return "meshing";
}

// The model's meshability controller when it has one already.
mgr_MGController* ExistingController(gml_GeometricModel const* model) {
  if (!model) return nullptr;
  for (att_Attrib* a = model->GetAttrib(); a; a = a->Next())
    if (a->AttribType() == mgr_MGProxyAttribType)
      if (auto* proxy = dynamic_cast<mgr_MGProxy*>(a)) return &proxy->Controller();
  return nullptr;
}

std::vector<gml_CellGI const*> CellsOf(std::vector<gml_GeometricComponent const*> const& components) {
  std::vector<gml_CellGI const*> cells;
  for (gml_GeometricComponent const* c : components)
    if (c && c->Kind() == gml_CellKind) cells.push_back(static_cast<gml_CellGI const*>(c));
  return cells;
}

[[noreturn]] void Refuse(cow_String const& text) { NEX_THROW(nex_TextException(atr_String(text.View()))); }

cow_String OwnerText(mgt_MeshPart const& part) {
  cow_String text(part.IsPartInstance() ? "instance: " : "part: ");
  text << part.GetName();
  return text;
}

// The controller of the target's model, its graphs built on the first run;
// refuses a target without geometry.
mgr_MGController& PrepareController(mgt_MeshPart const& part) {
  gml_GeometricModel const* model = part.HasGeometry() ? part.ConstGetGM() : nullptr;
  if (!model || model->NumberOfCells() + model->NumberOfFaces() + model->NumberOfEdges() == 0) {
    cow_String text(atr_Translate("There is no geometry to mesh on "));
    Refuse(text << OwnerText(part) << ".");
  }
  // The techniques come from the user graph, which honours the cells' mesh
  // controls.
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(part.ConstGetNativeMesh());
  return controller;
}

std::vector<gml_CellGI const*> MeshedCells(mgr_MGController const& controller) {
  mgr_MeshabilityGraph const* graph = controller.UserGraph();
  return graph ? graph->GetMeshedCells() : std::vector<gml_CellGI const*>();
}

// The cells a controller held meshed before a call; Restore unmarks those
// the call marked since.
struct MeshedState {
  mgr_MGController* controller;
  std::vector<gml_CellGI const*> cells;

  void Restore() const {
    std::unordered_set<gml_CellGI const*> const was(cells.begin(), cells.end());
    std::vector<gml_CellGI const*> added;
    for (gml_CellGI const* c : MeshedCells(*controller))
      if (!was.count(c)) added.push_back(c);
    if (!added.empty()) controller->UpdateGraphsAfterMeshErasing(added.data(), int(added.size()));
  }
};

// The cells the target asks for (every cell of the part when it names
// no components) that have no discrete cell in the mesh; none when the
// mesh has no discrete cells to tell.
std::vector<gml_CellGI const*> UnmeshedCells(mgnK_MeshTarget const& target, msh_Mesh const& mesh) {
  if (!mesh.Dcl()) return {};
  std::vector<gml_CellGI const*> asked;
  if (target.components.empty()) {
    gml_GeometricModel const* model = target.part.ConstGetGM();
    for (int i = 1; model && i <= model->NumberOfCells(); ++i) asked.push_back(model->GetCell(i));
  } else {
    asked = CellsOf(target.components);
  }
  std::unordered_set<gml_CellGI const*> meshed;
  if (msh_DCellArray const* cells = mesh.Dcl())
    for (int i = 0; i < cells->NumDEntities(); ++i) meshed.insert(cells->Get(i).GCell());
  std::vector<gml_CellGI const*> left;
  for (gml_CellGI const* c : asked)
    if (c && !meshed.count(c)) left.push_back(c);
  return left;
}

// Whether a failure of the outcome names the component.
bool Named(mut_MeshOutcome const& outcome, gml_GeometricComponent const* c) {
  for (mut_MeshFailure const& f : outcome.Failures())
    if (f.component == c) return true;
  return false;
}

// The part's skins and stringers (an instance's: its part's) get their
// elements on the faces and edges of the mesh that carry none yet (the
// whole part after a meshing of all of it), converted and typed as the
// element-type data asks.
void BuildNewReinforcements(mgt_MeshPart const& part, msh_Mesh& mesh) {
  gml_ScopedGCBitVect reinforced;
  mms_GetReinforcementGCs(part.ConstGetPrimaryObject(), part.GetID(), reinforced);
  if (reinforced.IsEmpty()) return;
  std::unordered_set<gml_GeometricComponent const*> carried;
  auto edgeOf = [](gml_GeometricComponent const* gc) -> gml_GeometricComponent const* {
    if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
    return gc;
  };
  if (gme_ReinforcementData const* data = mesh.GetReinforcements())
    for (int i = 0; i < data->NumReinforcementRecords(); ++i)
      if (auto const* r = dynamic_cast<msh_Reinforcement const*>(&data->GetReinforcement(i)))
        carried.insert(edgeOf(r->Component()));
  std::vector<gml_GeometricComponent const*> fresh;
  std::unordered_set<gml_GeometricComponent const*> seen;
  gml_ScopedGCBitVectTrav trav(reinforced);
  gml_GeometricComponent const* gc = nullptr;
  unsigned scope = 0;
  for (bool more = trav.First(gc, scope); more; more = trav.Next(gc, scope))
    if (!carried.count(edgeOf(gc)) && seen.insert(gc).second) fresh.push_back(gc);
  if (!fresh.empty()) mms_RebuildReinforcements(part.ConstGetPrimaryObject(), int(part.GetID()), &mesh, fresh);
}

// The mesh without its reinforcement elements: a run keeps the elements
// of cells it does not mesh, and the skins and stringers are built again
// on the merged mesh.
void StripReinforcements(mgt_MeshPart const& part) {
  msh_Mesh const* existing = part.ConstGetNativeMesh();
  gme_ReinforcementData const* data = existing ? existing->GetReinforcements() : nullptr;
  if (!data || data->NumElements() == 0) return;
  std::shared_ptr<msh_Mesh> bare = mem_CopyOf(*existing);
  mms_DeleteElementsAndFreeNodes(bare.get(), data->ElementBits());
  bare->SetReinforcements(std::make_shared<gme_ReinforcementData>(16));
  part.SetMesh(std::move(bare));
}

// The components asked for, followed by the cells of the faces given
// without them: a face of a solid is meshed with its cell, never alone.
std::vector<gml_GeometricComponent const*> WithFaceCells(std::vector<gml_GeometricComponent const*> const& given) {
  std::unordered_set<gml_GeometricComponent const*> asked(given.begin(), given.end());
  std::vector<gml_GeometricComponent const*> out = given;
  for (gml_GeometricComponent const* c : given) {
    if (!c || c->Kind() != gml_FaceKind) continue;
    auto const* f = static_cast<gml_FaceGI const*>(c);
    for (gml_CellGI const* cell : {f->PtrFrontCell(), f->PtrBackCell()})
      if (cell && asked.insert(cell).second) out.push_back(cell);
  }
  return out;
}

void Generate(mgnK_MeshTarget const& given) {
  mgnK_MeshTarget const target{given.part, WithFaceCells(given.components)};
  mgt_MeshPart const& part = target.part;
  StripReinforcements(part);
  mut_MeshOutcome& outcome = *mut_GetMeshOutcome();
  outcome.Reset();
  std::unique_ptr<mgr_MeshGenerator> generator =
      target.components.empty()
          ? std::make_unique<mgr_MeshGenerator>(part)
          : std::make_unique<mgr_MeshGenerator>(part, target.components.data(), int(target.components.size()),
                                                false);
  std::shared_ptr<msh_Mesh> mesh(generator->GenerateMesh(mgr_GenerateOptions::UserGraph()));
  // A step that caught the user's interruption stops the run with nothing:
  // the caller learns of the interruption, as when it is thrown through.
  if (!mesh && generator->IsInterrupted()) NEX_THROW(uti_InterruptedException(2));
  if (!mesh) Refuse(mgnK_FailureText(part, outcome, generator->HasSeamCrack()));
  // A run that left a target cell unmeshed failed too: the mesh of the
  // others is dropped with the caller's working copy, the part keeps the
  // mesh it had, and the text names each cell left and why.
  std::vector<gml_CellGI const*> const left = UnmeshedCells(target, *mesh);
  if (!left.empty()) {
    for (gml_CellGI const* c : left)
      if (!Named(outcome, c)) outcome.SetMeshTechFailure(c);
    Refuse(mgnK_FailureText(part, outcome, false));
  }
  BuildNewReinforcements(part, *mesh);
  part.SetMesh(std::move(mesh));
}

void Delete(mgnK_MeshTarget const& target) {
  mgt_MeshPart const& part = target.part;
  msh_Mesh const* existing = part.ConstGetNativeMesh();
  if (!existing || existing->NumNodes() == 0) return;
  mgr_MGController* controller = ExistingController(part.ConstGetGM());
  std::vector<gml_CellGI const*> cells;
  if (target.components.empty()) {
    part.SetMesh(nullptr);
    gml_GeometricModel const* model = part.ConstGetGM();
    for (int i = 1; model && i <= model->NumberOfCells(); ++i) cells.push_back(model->GetCell(i));
  } else {
    msh_MeshEraser eraser;
    std::shared_ptr<gme_Mesh const> rest(eraser.DeleteSubMesh(existing, target.components));
    if (!rest && eraser.Unchanged()) return;
    part.SetMesh(std::move(rest));
    cells = CellsOf(target.components);
  }
  if (controller && !cells.empty()) controller->UpdateGraphsAfterMeshErasing(cells.data(), int(cells.size()));
}

// The dependent instances of the parts meshed show their new meshes.
void FollowPartMeshes(std::vector<mgnK_MeshTarget> const& targets) {
  for (mgnK_MeshTarget const& t : targets)
    if (ptoK_Part const* part = t.part.ConstGetPart()) asoF_FollowPartMesh(*part);
}

// Meshing changes a target's model in place (its graphs, regions and
// seeds): an instance that borrows its part's model takes a copy of its own
// first, with the components asked for taken on the copy by index, and the
// instances that borrow a part's model take theirs before the part meshes.
std::vector<mgnK_MeshTarget> OwnModels(std::vector<mgnK_MeshTarget> const& targets) {
  std::vector<mgnK_MeshTarget> owned = targets;
  for (mgnK_MeshTarget& t : owned) {
    gml_GeometricModel const* before = t.part.ConstGetGM();
    if (asoF_PartInstance const* instance = t.part.ConstGetPartInstance()) {
      const_cast<asoF_PartInstance*>(instance)->OwnModel();
    } else if (ptoK_Part const* part = t.part.ConstGetPart()) {
      brp_GetGMForChange(const_cast<ptoK_Part*>(part)->GetFeatureList().EvaluatedRep(), ftr_OWNER_ID);
    }
    gml_GeometricModel const* after = t.part.ConstGetGM();
    if (!after || after == before) continue;
    for (gml_GeometricComponent const*& c : t.components) c = after->GetComponent(c->Kind(), c->GetGCIndex());
  }
  return owned;
}

}  // namespace

void mgnK_GenerateMesh(std::vector<mgnK_MeshTarget> const& given) {
  std::vector<mgnK_MeshTarget> const targets = OwnModels(given);
  // The graphs live on the models, outside the caller's working copy: when
  // a target fails, every target's graphs get their meshed cells back, as
  // the dropped copy gives the meshes back.
  std::vector<MeshedState> before;
  before.reserve(targets.size());
  try {
    for (mgnK_MeshTarget const& t : targets) {
      mgr_MGController& controller = PrepareController(t.part);
      before.push_back({&controller, MeshedCells(controller)});
      Generate(t);
    }
    FollowPartMeshes(targets);
  } catch (...) {
    for (auto it = before.rbegin(); it != before.rend(); ++it) it->Restore();
    throw;
  }
}

void mgnK_DeleteMesh(std::vector<mgnK_MeshTarget> const& targets) {
  for (mgnK_MeshTarget const& t : targets) Delete(t);
  FollowPartMeshes(targets);
}

cow_String mgnK_ComponentName(gml_GeometricComponent const* gc) {
  if (!gc) return cow_String();
  char const* sequence = nullptr;
  int index = gc->GetGCIndex();
  switch (gc->Kind()) {
    case gml_CellKind: sequence = "cells"; break;
    case gml_FaceKind: sequence = "faces"; break;
    case gml_EdgeKind: sequence = "edges"; break;
    case gml_VertexKind: sequence = "vertices"; break;
    case gml_CoedgeKind:
      if (gml_EdgeGI const* e = static_cast<gml_CoedgeGI const*>(gc)->Edge()) {
        sequence = "edges";
        index = e->GetGCIndex();
      }
      break;
    default: break;
  }
  if (!sequence) return cow_String();
  cow_String name(sequence);
  name << "[" << (index - 1) << "]";
  return name;
}

cow_String mgnK_FailureText(mgt_MeshPart const& part, mut_MeshOutcome const& outcome, bool seamCrack) {
  cow_String text(atr_Translate("The mesh could not be generated on "));
  text << OwnerText(part) << ".";
  // Kinds in the order first recorded, each with its components.
  std::vector<mut_MeshFailureKind> kinds;
  std::unordered_map<int, std::vector<cow_String>> names;
  for (mut_MeshFailure const& f : outcome.Failures()) {
    auto [at, added] = names.try_emplace(int(f.kind));
    if (added) kinds.push_back(f.kind);
    cow_String name = mgnK_ComponentName(f.component);
    // The step beneath says why, after the component it failed on.
    if (!name.IsEmpty() && !f.text.empty()) name << " (" << f.text.c_str() << ")";
    if (!name.IsEmpty()) at->second.push_back(name);
  }
  if (kinds.empty()) {
    text << " " << atr_Translate(seamCrack ? "The selection holds a seam crack and does not cover the whole part."
                                           : "No failure was recorded.");
    return text;
  }
  text << " " << atr_Translate("Failures:");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    text << (i ? "; " : " ") << atr_Translate(KindText(kinds[i]));
    std::vector<cow_String> const& on = names[int(kinds[i])];
    for (std::size_t k = 0; k < on.size(); ++k) text << (k ? ", " : " on ") << on[k];
  }
  text << ".";
  return text;
}
