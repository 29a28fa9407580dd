// The mesh generator's preparation of the target cells' regions: the
// controller's choices made active, the existing mesh handed to the
// regions, the target flags, the faces swept cells take from a neighbour,
// and the meshing order.
#include <unordered_set>

#include "ftr_FeatureList.h"
#include "gml_Lists.h"
#include "mgr_MGController.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgr_RegionKinds.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"
#include "msh_PolyFace.h"
#include "omi_BlkBitVect.h"

namespace {

mms_MRAutoTet* TetRegion(mms_MeshRegion* r) { return dynamic_cast<mms_MRAutoTet*>(r); }

}  // namespace

mgr_MeshGenerator::CellList mgr_MeshGenerator::GetTargetCells(gml_GeometricComponent const* const* components,
                                                              int count, int& k) const {
  CellList cells;
  for (int i = 0; i < count; ++i)
    if (mgr_GeomType(components[i]) == 1) cells.push_back(static_cast<gml_CellGI const*>(components[i]));
  k = int(cells.size());
  return cells;
}

void mgr_MeshGenerator::ApplySystemChoices(mgr_MGController* controller, gml_CellGI const* const* cells, int k) {
  if (!controller) return;
  regionChangedCells.clear();
  switchedCells.clear();
  regionChangedCells.reserve(std::size_t(k));
  switchedCells.reserve(std::size_t(k));
  for (int i = 0; i < k; ++i) {
    bool regionChanged = false;
    bool switched = false;
    controller->ActivateChoice(cells[i], false, regionChanged, switched);
    if (switched) switchedCells.push_back(cells[i]);
    if (regionChanged) {
      regionChangedCells.push_back(cells[i]);
      controller->ReassessInterfaces(cells[i]);
    }
  }
}

void mgr_MeshGenerator::PrepareRegionsForExistingMesh(gml_CellGI const* const* cells, int k) {
  if (k == 0 || bottomUpMode) return;
  gml_GeometricModel const* model = cells[0]->Model();
  mgr_MGController* controller = mgr_ControllerOf(model);
  // The regions keep a reference to the part's mesh; they never change it.
  msh_Mesh* existing = const_cast<msh_Mesh*>(meshPart.ConstGetNativeMesh());
  ftr_FeatureList const* features = meshPart.ConstFeatureList();
  double const stamp = features ? features->GetTimeStamp(0) : 0.0;
  if (controller) {
    if (regenerateAll)
      controller->SetIsMeshed(false);
    else
      controller->SetIsMeshed(cells, k, false);
  }
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    mms_MeshRegion* r = mms_GetMeshRegion(model->GetCell(i));
    if (!r) continue;
    mms_MRAutoTet* tet = TetRegion(r);
    if (tet) tet->SetGeometryTimeStamp(stamp);
    r->SetPartMesh(tet || !regenerateAll ? existing : nullptr);
  }
  if (regenerateAll) return;
  for (int i = 0; i < k; ++i) {
    mms_MeshRegion* r = mms_GetMeshRegion(cells[i]);
    if (r && !TetRegion(r)) r->SetPartMesh(nullptr);
  }
}

void mgr_MeshGenerator::MarkTargetRegions(gml_CellGI const* const* cells, int k) {
  if (k == 0 || bottomUpMode) return;
  omi_BlkBitVect isTarget;
  for (int i = 0; i < k; ++i) isTarget.SetBit(uint32_t(cells[i]->GetGCIndex()));
  gml_GeometricModel const* model = cells[0]->Model();
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    gml_CellGI const* cell = model->GetCell(i);
    if (mms_MeshRegion* r = mms_GetMeshRegion(cell)) r->SetSelectedForMeshing(isTarget.Test(uint32_t(cell->GetGCIndex())));
  }
}

void mgr_MeshGenerator::SetSweepDerivedFaces(mgr_MGController* controller, bool useUserGraph,
                                             gml_CellGI const* const* cells, int k) {
  if (!controller || bottomUpMode) return;
  std::vector<gml_GeometricComponent const*> targetCells(cells, cells + k);
  for (int i = 0; i < k; ++i) {
    mms_MRBasicSweep2D* sweep = mgr_SweptRegion(mms_GetMeshRegion(cells[i]));
    if (!sweep) continue;
    mgr_MGController::FaceList faces;
    controller->GetFacesToAutoPartition(cells[i], targetCells.data(), k, faces, useUserGraph);
    sweep->ClearDerivedFaces();
    for (gml_FaceGI const* f : faces) sweep->AddDerivedFace(f);
  }
}

mgr_MeshGenerator::GCList mgr_MeshGenerator::OrderForMeshing(mgr_MGController* controller, bool useUserGraph,
                                                             gml_GeometricComponent const* const* components,
                                                             int count, gml_CellGI const* const* cells, int k) {
  GCList ordered;
  if (count <= 0) return ordered;
  ordered.reserve(std::size_t(count));
  if (count == 1) {
    ordered.push_back(components[0]);
    return ordered;
  }
  std::vector<gml_CellGI const*> cellOrder(cells, cells + k);
  if (controller && k > 0) controller->OrderRegionsForMeshing(cells, cellOrder.data(), k, useUserGraph);
  ordered.assign(cellOrder.begin(), cellOrder.end());
  for (int i = 0; i < count; ++i)
    if (mgr_GeomType(components[i]) != 1) ordered.push_back(components[i]);
  return ordered;
}

void mgr_MeshGenerator::AddNeighbourDerivedFaces(gml_CellGI const* const* cells, int k) {
  if (bottomUpMode) return;
  CellList meshed = GetMeshedCells();
  if (meshed.empty()) return;
  std::unordered_set<gml_CellGI const*> targetSet(cells, cells + k);
  std::unordered_set<gml_CellGI const*> neighbours;
  for (gml_CellGI const* c : meshed)
    if (!targetSet.count(c)) neighbours.insert(c);
  for (int i = 0; i < k; ++i) {
    mms_MRBasicSweep2D* sweep = mgr_SweptRegion(mms_GetMeshRegion(cells[i]));
    msh_PolyFace const* sources = sweep ? sweep->SourceFaces() : nullptr;
    if (!sources) continue;
    for (int j = 0; j < sources->NumFaces(); ++j) {
      gml_FaceGI const* face = sources->Face(j);
      gml_CellGI const* other = face->PtrFrontCell();
      if (other == cells[i]) other = face->PtrBackCell();
      if (!other || other == cells[i] || !neighbours.count(other)) continue;
      if (sweep->MeshSourceWithTri()) {
        mms_MRBasicSweep2D const* nb = mgr_SweptRegion(mms_GetMeshRegion(other));
        if (!nb || !nb->MeshSourceWithTri() || !nb->IsSourceOrTargetFace(face)) continue;
      }
      sweep->AddDerivedFace(face);
    }
  }
}
