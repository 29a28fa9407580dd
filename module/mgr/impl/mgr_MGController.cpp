#include "mgr_MGController.h"

#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "typ_DebugFlags.h"

namespace {

bool Dumping() { return typ_DebugFlags::GetDebugFlags(802) > 1; }

// The cells among the components, each once, in the components' order.
mgr_MGController::CellList DistinctCells(gml_GeometricModel const* model,
                                         mgr_MGController::ComponentList const& components) {
  std::vector<unsigned char> seen(std::size_t(model->NumberOfCells()) + 1, 0);
  mgr_MGController::CellList cells;
  for (gml_GeometricComponent const* gc : components) {
    if (!gc || gc->Kind() != gml_CellKind || gc->Model() != model) continue;
    unsigned char& s = seen[std::size_t(gc->GetGCIndex())];
    if (s) continue;
    s = 1;
    cells.push_back(static_cast<gml_CellGI const*>(gc));
  }
  return cells;
}

int Count(mgr_MGController::CellList const& cells) { return int(cells.size()); }

}  // namespace

mgr_MGController::mgr_MGController(gml_GeometricModel const* model) : model_(model) {}

mgr_MGController::~mgr_MGController() = default;

int mgr_MGController::GraphCapacity(int solidCells) { return solidCells <= 7 ? 16 : 2 * solidCells; }

mgr_MGController::CellList mgr_MGController::SolidCells() const {
  CellList cells;
  int const n = model_ ? model_->NumberOfCells() : 0;
  cells.reserve(std::size_t(n));
  for (int i = 1; i <= n; ++i) cells.push_back(model_->GetCell(i));
  return cells;
}

bool mgr_MGController::Current() const { return model_ && model_->Body().IsSame(body_); }

void mgr_MGController::DropStale() {
  if ((system_ || user_) && !Current()) {
    // Their cells are gone with the old body: only the graphs' own data is freed.
    user_.reset();
    system_.reset();
  }
}

mgr_MeshabilityGraph* mgr_MGController::SystemGraph() const { return Current() ? system_.get() : nullptr; }

mgr_MeshabilityGraph* mgr_MGController::UserGraph() const { return Current() ? user_.get() : nullptr; }

mgr_MeshabilityGraph* mgr_MGController::Graph(bool user) const {
  mgr_MeshabilityGraph* u = UserGraph();
  return user && u ? u : SystemGraph();
}

void mgr_MGController::DumpBoth() const {
  if (!Dumping()) return;
  if (system_) system_->Dump();
  if (user_) user_->Dump();
}

// ---- building and updating

void mgr_MGController::BuildMeshabilityGraph(CellList const& cells, mgr_MeshabilityGraph& graph) {
  if (cells.empty()) return;
  for (gml_CellGI const* c : cells) graph.AddNode(c);
  graph.FinishBuild();
}

std::unique_ptr<mgr_MeshabilityGraph> mgr_MGController::NewGraph(unsigned char kind, CellList const& cells) {
  auto graph = std::make_unique<mgr_MeshabilityGraph>(kind, GraphCapacity(Count(cells)));
  BuildMeshabilityGraph(cells, *graph);
  return graph;
}

void mgr_MGController::BuildMeshabilityGraph(msh_Mesh const* mesh) {
  DropStale();
  CellList const cells = SolidCells();
  if (cells.empty()) return;
  user_.reset();
  system_.reset();
  body_ = model_->Body();
  system_ = NewGraph(mgr_MeshabilityGraph::System, cells);
  user_ = NewGraph(mgr_MeshabilityGraph::User, cells);
  if (mesh && mesh->Dcl()) {
    SetMeshedFromMesh(*mesh, cells);
  } else {
    CellList dropped;
    ActivateUserChoices(dropped);
  }
}

void mgr_MGController::SetMeshedFromMesh(msh_Mesh const& mesh, CellList const& solidCells) {
  DropStale();
  msh_DCellArray const* dcl = mesh.Dcl();
  int const n = dcl ? dcl->NumDEntities() : 0;
  if (n == Count(solidCells)) {
    SetIsMeshed(true);
    CellList dropped;
    ActivateUserChoices(dropped);
    return;
  }
  CellList meshed;
  meshed.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) meshed.push_back(dcl->Get(i).GCell());
  UpdateGraphsAfterMeshing(meshed.data(), Count(meshed));
}

void mgr_MGController::UpdateGraphsAfterMeshing(gml_CellGI const* const* cells, int count) {
  DropStale();
  if (!user_) return;
  std::vector<mgr_MeshTechBucket*> const meshedWith = user_->GetCurrentCandidates(cells, count);
  for (mgr_MeshabilityGraph* g : {user_.get(), system_.get()}) {
    if (!g) continue;
    g->SetIsMeshed(cells, count, true);
    g->UpdateAfterMeshing(cells, meshedWith.data(), count);
  }
  CellList dropped;
  ActivateUserChoices(dropped);
  DumpBoth();
}

void mgr_MGController::UpdateGraphsAfterMeshErasing(gml_CellGI const* const* cells, int count) {
  DropStale();
  if (!user_) return;
  user_->SetIsMeshed(cells, count, false);
  if (system_) system_->SetIsMeshed(cells, count, false);
  CellList const still = user_->GetMeshedCells();
  std::vector<mgr_MeshTechBucket*> const meshedWith = user_->GetCurrentCandidates(still.data(), Count(still));
  for (mgr_MeshabilityGraph* g : {user_.get(), system_.get()})
    if (g) g->UpdateAfterMeshing(still.data(), meshedWith.data(), Count(still));
  CellList dropped;
  ActivateUserChoices(dropped);
  DumpBoth();
}

bool mgr_MGController::RebuildNodes(gml_CellGI const* const* cells, int count, mgr_MeshabilityGraph& graph) {
  graph.RemoveCellNodes(cells, count);
  for (int i = 0; i < count; ++i) graph.AddNode(cells[i]);
  if (graph.NumNodes() != (model_ ? model_->NumberOfCells() : 0)) return false;
  graph.FinishBuild();
  return true;
}

void mgr_MGController::RebuildNodesInBothGraphs(gml_CellGI const* const* cells, int count) {
  DropStale();
  // A graph left short of nodes is of no use: both are built anew.
  bool whole = system_ && RebuildNodes(cells, count, *system_);
  if (whole && user_) whole = RebuildNodes(cells, count, *user_);
  if (!whole) BuildMeshabilityGraph(nullptr);
}

void mgr_MGController::UpdateUserGraph(ComponentList const& components, CellList& changed) {
  DropStale();
  if (!user_) return;
  CellList const cells = DistinctCells(model_, components);
  if (!RebuildNodes(cells.data(), Count(cells), *user_)) user_ = NewGraph(mgr_MeshabilityGraph::User, SolidCells());
  ActivateUserChoices(changed);
  if (system_ && !RebuildNodes(cells.data(), Count(cells), *system_))
    system_ = NewGraph(mgr_MeshabilityGraph::System, SolidCells());
}

void mgr_MGController::UpdateGraphAfterPartition(ComponentList const& components, CellList& changed) {
  DropStale();
  if (!model_ || model_->NumberOfCells() == 0) return;
  if (!system_) {
    BuildMeshabilityGraph(nullptr);
    return;
  }
  // The cells the components touch: a cell itself, the cells on both
  // sides of a face, and those of the faces round an edge.
  std::vector<unsigned char> seen(std::size_t(model_->NumberOfCells()) + 1, 0);
  CellList cells;
  auto add = [&](gml_CellGI const* c) {
    if (!c || c->Model() != model_) return;
    unsigned char& s = seen[std::size_t(c->GetGCIndex())];
    if (s) return;
    s = 1;
    cells.push_back(c);
  };
  auto addFace = [&](gml_FaceGI const* f) {
    if (!f) return;
    add(f->PtrFrontCell());
    add(f->PtrBackCell());
  };
  for (gml_GeometricComponent const* gc : components) {
    if (!gc || gc->Model() != model_) continue;
    switch (gc->Kind()) {
      case gml_CellKind: add(static_cast<gml_CellGI const*>(gc)); break;
      case gml_FaceKind: addFace(static_cast<gml_FaceGI const*>(gc)); break;
      case gml_EdgeKind:
        for (gml_CoedgeGI const* c : static_cast<gml_EdgeGI const*>(gc)->Coedges()) addFace(c->Face());
        break;
      case gml_CoedgeKind: {
        gml_CoedgeGI const* start = static_cast<gml_CoedgeGI const*>(gc);
        addFace(start->Face());
        for (gml_CoedgeGI const* p = start->Partner(); p && p != start; p = p->Partner()) addFace(p->Face());
        break;
      }
      default: break;
    }
  }
  RebuildNodesInBothGraphs(cells.data(), Count(cells));
  ActivateUserChoices(changed);
  if (system_) system_->ClearSweepAuxData();
  if (user_) user_->ClearSweepAuxData();
}

void mgr_MGController::UpdateGraphsForComponents(ComponentList const& components, CellList& changed) {
  DropStale();
  if (!system_) return;
  CellList const cells = DistinctCells(model_, components);
  RebuildNodesInBothGraphs(cells.data(), Count(cells));
  if (user_)
    ActivateUserChoices(changed);
  else
    ActivateSystemChoices(changed);
}

void mgr_MGController::DropUserGraph(CellList& changed) {
  DropStale();
  user_.reset();
  ActivateSystemChoices(changed);
}

// ---- meshed flags and choices

void mgr_MGController::SetIsMeshed(bool flag) {
  DropStale();
  if (!user_) return;
  if (system_) system_->SetIsMeshed(flag);
  user_->SetIsMeshed(flag);
}

void mgr_MGController::SetIsMeshed(gml_CellGI const* const* cells, int count, bool flag) {
  DropStale();
  if (!user_) return;
  if (system_) system_->SetIsMeshed(cells, count, flag);
  user_->SetIsMeshed(cells, count, flag);
}

void mgr_MGController::ActivateSystemChoices(CellList& changed) {
  DropStale();
  if (system_) system_->ActivateAllChoices(changed);
}

void mgr_MGController::ActivateUserChoices(CellList& changed) {
  DropStale();
  if (user_) user_->ActivateAllChoices(changed);
}

void mgr_MGController::ActivateChoice(gml_CellGI const* cell, bool user, bool& regionChanged, bool& familyChanged) {
  DropStale();
  if (mgr_MeshabilityGraph* g = Graph(user)) g->ActivateChoice(cell, regionChanged, familyChanged);
}

void mgr_MGController::ReassessInterfaces(gml_CellGI const* cell) {
  DropStale();
  if (!user_) return;
  user_->ReassessInterfaces(cell);
  if (Dumping()) user_->Dump();
}

void mgr_MGController::ResetUserSweepPathFtr(gml_CellGI const* cell, ftr_FeatureList& list, int instanceId) {
  DropStale();
  if (mgr_MGNode* n = user_ ? user_->NodeOf(cell) : nullptr) n->ResetSweepPathFeature(list, instanceId);
}

// ---- queries

bool mgr_MGController::IsCompatible(gml_CellGI const* const* cells, int count, bool user) const {
  mgr_MeshabilityGraph const* g = Graph(user);
  return !g || g->IsCompatible(cells, count, true);
}

bool mgr_MGController::IsCompatible(bool user) const {
  mgr_MeshabilityGraph const* g = Graph(user);
  return !g || g->IsCompatible(true);
}

void mgr_MGController::GetIncompatibleInterfaces(gml_CellGI const* const* cells, int count, FaceList& faces,
                                                 bool user, bool ignoreShape) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->GetIncompatibleInterfaces(cells, count, faces, ignoreShape);
}

void mgr_MGController::GetIncompatibleInterfaces(FaceList& faces, bool user, bool ignoreShape) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->GetIncompatibleInterfaces(faces, ignoreShape);
}

bool mgr_MGController::CompatibleWithNgbrs(gml_CellGI const* const* cells, int count, gml_CellGI const* const* ngbrs,
                                           int ngbrCount, bool user, bool ignoreShape) const {
  if (!SystemGraph() || (user && !UserGraph())) return true;
  return Graph(user)->CompatibleWithNgbrs(cells, count, ngbrs, ngbrCount, ignoreShape);
}

bool mgr_MGController::HasShapeConflict(bool user) const {
  mgr_MeshabilityGraph const* g = Graph(user);
  return g && g->HasShapeConflict();
}

bool mgr_MGController::HasShapeConflict(gml_CellGI const* const* cells, int count, bool user) const {
  mgr_MeshabilityGraph const* g = Graph(user);
  return g && g->HasShapeConflict(cells, count);
}

void mgr_MGController::GetShapeConflictInterfaces(gml_CellGI const* const* cells, int count, FaceList& faces,
                                                  bool user) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->GetShapeConflictInterfaces(cells, count, faces);
}

void mgr_MGController::GetShapeConflictInterfaces(FaceList& faces, bool user) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->GetShapeConflictInterfaces(faces);
}

void mgr_MGController::OrderRegionsForMeshing(gml_CellGI const* const* cells, gml_CellGI const** out, int count,
                                              bool user) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->OrderRegionsForMeshing(cells, out, count);
}

void mgr_MGController::GetFacesToAutoPartition(gml_CellGI const* cell, gml_GeometricComponent const* const* components,
                                               int count, FaceList& faces, bool user) const {
  if (mgr_MeshabilityGraph const* g = Graph(user)) g->GetFacesToAutoPartition(cell, components, count, faces);
}

int mgr_MGController::GetActiveTechnique(gml_CellGI const* cell, bool user) const {
  mgr_MeshabilityGraph const* g = Graph(user);
  return g ? g->GetActiveTechnique(cell) : 0;
}

bool mgr_MGController::KeepsAuxiliaryGeometry(gml_GeometricComponent const* const* components, int count) const {
  mgr_MeshabilityGraph const* g = SystemGraph();
  return !g || g->KeepsAuxiliaryGeometry(components, count);
}

bool mgr_MGController::UserGraphHasFewerIncompatibleInterfaces(gml_CellGI const* const* cells, int count) const {
  mgr_MeshabilityGraph const* user = UserGraph();
  mgr_MeshabilityGraph const* system = SystemGraph();
  if (!user) return true;
  if (!system) return false;
  FaceList inUser, inSystem;
  user->GetIncompatibleInterfaces(cells, count, inUser, true);
  system->GetIncompatibleInterfaces(cells, count, inSystem, true);
  return inUser.size() < inSystem.size();
}
