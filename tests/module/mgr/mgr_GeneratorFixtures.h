#pragma once
// Helpers of the mesh generator tests: the generator's private steps as the
// meshing flow runs them, regions set on real cells (structured hexahedra,
// free tetrahedra) with their seeds, a scripted region whose run fails,
// throws or hands out a given mesh, and checks of merged meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mem_OwnedAs.h"
#include "mgr_CheckedMesh.h"
#include "mgr_MeshGenerator.h"
#include "mms_MRAutoTet.h"
#include "mms_MRTopHex.h"
#include "mms_MeshRegion.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"

// The generator's private steps.
struct mgr_MeshGeneratorAccess {
  static std::unique_ptr<msh_Mesh> MeshComponents(mgr_MeshGenerator& g,
                                                  std::vector<gml_GeometricComponent const*> const& ordered,
                                                  mgr_MGController* controller = nullptr, bool useUserGraph = false) {
    std::vector<gml_CellGI const*> cells;
    for (auto const* c : ordered)
      if (c && c->Kind() == gml_CellKind) cells.push_back(static_cast<gml_CellGI const*>(c));
    return Checked(g.MeshComponents(controller, useUserGraph, ordered.data(), int(ordered.size()), cells.data(),
                                    int(cells.size())));
  }
  static std::unique_ptr<msh_Mesh> MeshComponent(mgr_MeshGenerator& g, gml_GeometricComponent const* c) {
    return Checked(g.MeshComponent(c));
  }
  static std::unique_ptr<msh_Mesh> Checked(msh_Mesh* made) { return std::unique_ptr<msh_Mesh>(mgr_Checked(made)); }
  static std::unique_ptr<msh_Mesh> MergeWithExistingMesh(mgr_MeshGenerator& g, msh_Mesh* mesh) {
    msh_Mesh* merged = g.MergeWithExistingMesh(mesh, false);
    if (merged == mesh) return nullptr;  // the caller still owns it
    return std::unique_ptr<msh_Mesh>(merged);
  }
  static msh_Mesh* MergeKeepingInput(mgr_MeshGenerator& g, msh_Mesh* mesh) { return g.MergeWithExistingMesh(mesh, false); }
  // The target's interface seeds fixed from the part's mesh, and every
  // seed given back.
  static void FixInterfaceSeeds(mgr_MeshGenerator& g) { g.FixInterfaceSeeds(); }
  static void RestoreSeeds(mgr_MeshGenerator& g) { g.RestoreSeeds(); }
  static void ReportMeshedTargetCells(mgr_MeshGenerator const& g, msh_Mesh const* mesh) { g.ReportMeshedTargetCells(mesh); }
  static std::vector<gml_CellGI const*> MeshedTargetCells(mgr_MeshGenerator const& g, msh_Mesh const* mesh) {
    int count = 0;
    return g.GetMeshedTargetCells(mesh, count);
  }
  static void ErasePreviewFaces(mgr_MeshGenerator& g) { g.ErasePreviewFaces(); }
  // The part's existing mesh without the targets (null: unchanged or empty).
  static std::unique_ptr<msh_Mesh> EraseTargets(mgr_MeshGenerator const& g) {
    bool unchanged = false;
    return g.EraseTargetsFromMesh(g.meshPart.ConstGetNativeMesh(), omi_BlkBitVect(), unchanged);
  }
  static void UnzipSeamCracks(mgr_MeshGenerator const& g, msh_Mesh* mesh) { g.UnzipSeamCracks(mesh); }

  // Technique application and the meshing order, on the target cells.
  static std::vector<gml_CellGI const*> TargetCells(mgr_MeshGenerator const& g) {
    int k = 0;
    return g.GetTargetCells(g.targets.data(), int(g.targets.size()), k);
  }
  static void SetRegenerateAll(mgr_MeshGenerator& g, bool on) { g.regenerateAll = on; }
  static void PrepareRegionsForExistingMesh(mgr_MeshGenerator& g) {
    auto cells = TargetCells(g);
    g.PrepareRegionsForExistingMesh(cells.data(), int(cells.size()));
  }
  static void MarkTargetRegions(mgr_MeshGenerator& g) {
    auto cells = TargetCells(g);
    g.MarkTargetRegions(cells.data(), int(cells.size()));
  }
  static std::vector<gml_GeometricComponent const*> OrderForMeshing(mgr_MeshGenerator& g, mgr_MGController* c) {
    auto cells = TargetCells(g);
    return g.OrderForMeshing(c, false, g.targets.data(), int(g.targets.size()), cells.data(), int(cells.size()));
  }
  static void ApplySystemChoices(mgr_MeshGenerator& g, mgr_MGController* c) {
    auto cells = TargetCells(g);
    g.ApplySystemChoices(c, cells.data(), int(cells.size()));
  }
  static void AutoPartitionFaces(mgr_MeshGenerator& g) {
    g.AutoPartitionFaces(g.targets.data(), int(g.targets.size()));
  }
  static void AddNeighbourDerivedFaces(mgr_MeshGenerator& g) {
    auto cells = TargetCells(g);
    g.AddNeighbourDerivedFaces(cells.data(), int(cells.size()));
  }
};

// A block of nx x ny x nz unit cubes, each a cell.
std::unique_ptr<gml_GeometricModel> mgr_BoxBlock(int nx, int ny, int nz);

class ptoK_Part;
// Gives every cell of the part's model (the handle's) the structured
// hexahedron region, meshes the cells one by one and makes the merged mesh
// the part's mesh.
void mgr_MeshCellsAsPartMesh(ptoK_Part& part, mgt_MeshPart const& handle);

// Every edge of the model with n elements.
inline void mgr_SeedAll(gml_GeometricModel const& model, int n) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) dns_SetDensity(model.GetEdge(i))->SetNumElements(n);
}

// The structured hexahedron region (attached, active) of the cell, or the
// free tetrahedral one; the cell's chain owns it.
inline void mgr_UseHex(gml_CellGI const* cell) { att_MakeOnChain<mms_MRTopHex>(cell, false); }
inline void mgr_UseTet(gml_CellGI const* cell) { att_MakeOnChain<mms_MRAutoTet>(cell); }

// A region of a chosen class (its type identifier) whose run does what the
// test asks: hands out a copy of a mesh, returns null, throws, or sets
// outcome flags first.
class mgr_ScriptedRegion : public mms_MeshRegion {
public:
  mgr_ScriptedRegion(gml_GeometricComponent const* gc, int classNumber, bool previewable = false)
      : mms_MeshRegion(gc, true, true, true), classNumber_(classNumber), previewable_(previewable) {}
  void CopyToComponent(gml_GeometricComponent const*) override {}
  unsigned DynTypeId() const override { return mms_TypeIdOf(classNumber_); }
  bool IsPreviewable() const override { return previewable_; }
  bool SupportsAdaptivity() override { return true; }
  std::unique_ptr<msh_Mesh> GenerateMesh() override {
    ++runs;
    sawAdaptivity = AdaptivityData() != nullptr;
    for (auto f : flags) Outcome().SetFailure(f);
    if (run) run();
    if (!mesh) return nullptr;
    std::unique_ptr<msh_Mesh> copy = mem_OwnedAs<msh_Mesh>(mesh->Copy());
    SetMesh(copy.get());
    return copy;
  }
  std::shared_ptr<msh_Mesh const> mesh;        // handed out as a copy; none: the run fails
  std::function<void()> run;                    // runs first (may throw)
  std::vector<mms_RegionMeshOutcome::Flag> flags;
  int runs = 0;
  bool sawAdaptivity = false;

private:
  int classNumber_;
  bool previewable_;
};

// A mesh of one element of the type over the points (one node each), with
// a discrete face on `face` (or a discrete coedge on `coedge`) holding it.
std::shared_ptr<msh_Mesh const> mgr_OneElementMesh(int typeId, char const* elementType,
                                                   std::vector<std::array<double, 3>> const& points,
                                                   gml_FaceGI const* face = nullptr,
                                                   gml_CoedgeGI const* coedge = nullptr);

// Nodes closer than the tolerance to another node (pairs counted once).
int mgr_CloseNodePairs(bme_Mesh const& mesh, double tolerance);
// The centroids of the element faces that belong to one element only.
std::vector<std::array<double, 3>> mgr_FreeFaceCentroids(bme_Mesh const& mesh);
// Number of elements of the mesh with the type name.
int mgr_CountElements(bme_Mesh const& mesh, char const* type);
// The smallest signed volume of the corner tetrahedra at the first node of
// the mesh's solid elements (six times the volume).
double mgr_MinSolidVolume(bme_Mesh const& mesh);

// The meshing outcome and the work-in-progress records cleared for each test.
class mgr_GeneratorTest : public ::testing::Test {
protected:
  void SetUp() override {
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->ClearInterrupt();
  }
  void TearDown() override {
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearInterrupt();
  }
  static std::vector<cow_String> Milestones() { return cmdC_GetWIP()->Texts(wip_Record::MILESTONE); }
  static bool Shown(char const* text) {
    for (cow_String const& t : Milestones())
      if (t == cow_String(text)) return true;
    return false;
  }
};
