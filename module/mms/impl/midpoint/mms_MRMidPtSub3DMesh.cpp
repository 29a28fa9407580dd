// Mesh generation of the cell region: the subdivided cell, the blocks'
// seeds, one uniform structured hexahedron per block and their merge.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dns_Density.h"
#include "gml_SubdividedFace.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MidPtDiscrete.h"
#include "mms_RegionGuards.h"
#include "msh_MeshMerger3D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace {
char const* const kFailed = "mms_MRMidPtSub3D:Error: aci_MPS failed";
char const* const kLumps = "mms_MRMidPtSub3d:Error: Solid has more than one lump ";
char const* const kNullMesh = "mms_MRMidPtSub3d:Error:: cannot merge meshes; NULL mesh found";
char const* const kNoBlock = "mms_MRMidPtSub3d:ERROR: Failed to generate mesh in Cell";
char const* const kTransition = "mms_MRMidPtSub3d:ERROR: Transition detected in MPS hex";
char const* const kNoFaceRegion = "mms_MRMidPtSub3d:ERROR: Failed assign region to face";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// The dump files are numbered over the process's life, apart from the
// face region's.
int hexRegionsWritten = 0;
}  // namespace

std::unique_ptr<msh_Mesh> mms_MRMidPtSub3D::GenerateMesh() {
  Outcome().Reset();
  if (!valid_) return nullptr;
  PrepareMidpointRecords();
  gml_SubdividedCell model(cell_, corners_, records_);
  if (!model.OK()) Fail(kFailed);
  if (typ_DebugFlags::GetDebugFlags(mms_Component) > 1)
    gml_WriteAcis(model, "HexRegions" + std::to_string(++hexRegionsWritten) + ".sat");
  records_.clear();
  if (model.NumberOfLumps() > 1) Fail(kLumps);
  if (!dns_ElementDensity(4).PropagateInMPSSolid(model)) Fail(kFailed);
  std::vector<std::unique_ptr<msh_Mesh>> blocks;
  for (int i = 1; i <= model.NumberOfCellsInLump(1); ++i) {
    blocks.emplace_back(MeshSubCell(model, model.GetCell(i)));
    if (!blocks.back()) Fail(kNullMesh);
  }
  std::vector<msh_Mesh const*> parts;
  for (auto const& m : blocks) parts.push_back(m.get());
  std::unique_ptr<msh_Mesh3D> mesh(msh_MeshMerger3D(1e-5).MergeMeshes(parts));
  if (!mesh) Fail(kNullMesh);
  mms_SetOrgDiscreteEntMPS(*mesh, cell_);
  blocks.clear();
  if (SmoothingEnabled()) mms_SmoothingGuard([&] { SmoothMesh(mesh.get()); });
  SetMesh(mesh.get());
  return mesh;
}

msh_Mesh* mms_MRMidPtSub3D::MeshSubCell(gml_SubdividedCell const& model, gml_CellGI const* subCell) const {
  mms_MeshRegion* old = mms_GetMeshRegionByType(subCell, mms_MRT_TopHex);
  auto* hex = dynamic_cast<mms_MRTopHex*>(old);
  if (old && !hex) delete old;
  std::unique_ptr<mms_MRTopHex> made;
  if (!hex) {
    AssignSubCellFaceRegions(model, subCell);
    made = std::make_unique<mms_MRTopHex>(subCell, true);
    made->SetSmoothing(false);
    for (int i = 0; i < 3; ++i) made->SetSmootherSwitch(i, false);
    made->SetProjectNodes(false);
    if (!made->IsValid()) Fail(kNoBlock);
    hex = made.get();
  }
  std::unique_ptr<msh_Mesh> mesh(hex->GenerateMesh());
  if (hex->MeshPattern() != 2) Fail(kTransition);
  return mesh.release();
}

void mms_MRMidPtSub3D::AssignSubCellFaceRegions(gml_SubdividedCell const& model, gml_CellGI const* subCell) const {
  std::vector<std::unique_ptr<mms_MRTopRect>> made;
  for (gml_FaceGI const* face : gml_GetCellFaces(subCell)) {
    delete mms_GetMeshRegion(face, mms_MRT_TopRect, subCell);
    gml_VertexGI const* c[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!model.QuadVertices(face, c)) Fail(kNoFaceRegion);
    auto rect = std::make_unique<mms_MRTopRect>(face, c[0], c[1], c[2], c[3], gml_FrontCell(face, subCell));
    if (face->PtrFrontCell() && face->PtrBackCell()) {
      rect->SetSmoothing(false);
      rect->SetProjectNodes(false);
    }
    // The regions made so far go with the failure.
    if (!rect->IsValid()) Fail(kNoFaceRegion);
    made.push_back(std::move(rect));
  }
  // The face regions stay on their faces.
  for (auto& r : made) r.release();
}
