// Derived faces of a solid sweep: whether a source face takes its mesh
// from the meshed cell beside it, and which end of the sweep is already
// meshed.
#include "mms_FaceTests.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"

namespace {

// The face's other cell: its front cell, or its back cell when the front
// cell is `cell`.
gml_CellGI const* OtherCell(gml_FaceGI const* face, gml_CellGI const* cell) {
  return face->PtrFrontCell() == cell ? face->PtrBackCell() : face->PtrFrontCell();
}

// The same, where a front cell copied from `cell` counts as `cell`.
gml_CellGI const* OtherCellByOriginal(gml_FaceGI const* face, gml_CellGI const* cell) {
  gml_CellGI const* front = face->PtrFrontCell();
  if (front == cell || (front && front->PtrOriginalGC() == cell)) return face->PtrBackCell();
  return front;
}

bool IsBottomUp(mms_MeshRegion const* r) { return r->DynTypeId() == mms_TypeIdOf(mms_CN_MRBottomUp3D); }
bool IsAutoTet(mms_MeshRegion const* r) { return r->DynTypeId() == mms_TypeIdOf(mms_CN_MRAutoTet); }

// The region's own mesh, else the part mesh it belongs to.
msh_Mesh const* MeshOf(mms_MeshRegion const* r) { return r->Mesh() ? r->Mesh() : r->PartMesh(); }
bool HasCellList(msh_Mesh const* m) { return m && m->Dcl(); }

// Whether the discrete cell's elements are tetrahedra (its first element
// has 4 or 10 nodes).
bool IsTetCell(msh_Mesh const& mesh, msh_DCell const& cell) {
  if (cell.Elements().empty()) return false;
  int e = cell.Elements().front();
  if (e < 0 || e >= mesh.NumElements()) return false;
  int index = 0;
  bme_ElementClass const* cls = mesh.GetClassAndIndex(e, index);
  int n = cls ? cls->NumNodesPerElement() : 0;
  return n == 4 || n == 10;
}

}  // namespace

gml_GeometricComponent const* mms_MRBasicSweep2D::GetNeighbourCell(gml_FaceGI const* face) const {
  return face ? mms_GetFaceCellByOriginal(face, cell_) : nullptr;
}

bool mms_MRBasicSweep2D::IsFaceDerived(gml_FaceGI const* face, bool needMesh) const {
  if (!face) return false;
  gml_CellGI const* neighbour = OtherCell(face, cell_);
  mms_MeshRegion const* region = neighbour ? mms_GetMeshRegion(neighbour) : nullptr;
  if (!region) return false;
  int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
  gml_FaceGI const* target =
      targetFaces_ && targetFaces_->NumFaces() > 0 ? targetFaces_->Face(0) : nullptr;
  msh_Mesh const* mesh = MeshOf(region);
  if (IsBottomUp(region)) {
    if (!HasCellList(mesh) && needMesh) return false;
    if (mesh) return msh_IsFaceFullyAssociated(*mesh, face);
    if (sources > 1 || !target) return false;
    gml_CellGI const* beyond = OtherCell(target, cell_);
    mms_MeshRegion const* far = beyond ? mms_GetMeshRegion(beyond) : nullptr;
    msh_Mesh const* farMesh = far ? MeshOf(far) : nullptr;
    if (!HasCellList(farMesh)) return false;
    if (IsBottomUp(far)) return msh_IsFaceFullyAssociated(*farMesh, target);
    return farMesh->FindDCell(beyond) != nullptr;
  }
  bool const triangles = MeshSourceWithTri();
  if (IsAutoTet(region) && !triangles) return false;
  if (!HasCellList(mesh) && needMesh) return false;
  bool const listed = IsDeclaredDerived(face);
  if (!HasCellList(mesh)) return listed;
  if (msh_DCell const* d = mesh->FindDCell(neighbour)) return !IsTetCell(*mesh, *d) || triangles;
  // The neighbour is not in its mesh yet: the target side may answer.
  if (sources > 1 || !target) return listed;
  gml_CellGI const* beyond = OtherCellByOriginal(target, cell_);
  mms_MeshRegion const* far = beyond ? mms_GetMeshRegion(beyond) : nullptr;
  msh_Mesh const* farMesh = far ? MeshOf(far) : nullptr;
  msh_DCell const* farCell = HasCellList(farMesh) ? farMesh->FindDCell(beyond) : nullptr;
  if (!farCell) return listed;
  if (IsAutoTet(far) && !triangles) return false;
  if (!IsTetCell(*farMesh, *farCell)) return true;
  return triangles && listed;
}

bool mms_MRBasicSweep2D::IsTargetNeighbourMeshed() const {
  if (!targetFaces_ || targetFaces_->NumFaces() == 0) return false;
  gml_CellGI const* beyond = OtherCellByOriginal(targetFaces_->Face(0), cell_);
  mms_MeshRegion const* far = beyond ? mms_GetMeshRegion(beyond) : nullptr;
  if (!far || IsAutoTet(far)) return false;
  msh_Mesh const* mesh = MeshOf(far);
  msh_DCell const* d = HasCellList(mesh) ? mesh->FindDCell(beyond) : nullptr;
  return d && !IsTetCell(*mesh, *d);
}

bool mms_MRBasicSweep2D::ShouldSweepFromTarget() const {
  if (!sourceFaces_ || sourceFaces_->NumFaces() > 1) return false;
  if (sourceFaces_->NumFaces() == 1) {
    gml_CellGI const* beyond = OtherCellByOriginal(sourceFaces_->Face(0), cell_);
    mms_MeshRegion const* near = beyond ? mms_GetMeshRegion(beyond) : nullptr;
    if (near && !IsAutoTet(near)) {
      msh_Mesh const* mesh = MeshOf(near);
      msh_DCell const* d = HasCellList(mesh) ? mesh->FindDCell(beyond) : nullptr;
      if (d && !IsTetCell(*mesh, *d)) return false;  // the source side is meshed already
    }
  }
  return IsTargetNeighbourMeshed();
}
