// The mesh generator and the part's existing mesh: what the new mesh
// replaces is erased from it (or, for a bottom-up cell, trimmed), the rest
// is merged with the new mesh, the components that stayed unchanged are
// remembered; seam cracks are unzipped; the newly meshed target cells are
// reported to the controller; the queries on targets and meshed
// neighbours.
#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

#include "gml_Lists.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgr_RegionKinds.h"
#include "mgt_SeamCrackMgr.h"
#include "mms_MRBottomUp3D.h"
#include "msh_Mesh.h"
#include "msh_MeshEraser.h"
#include "msh_MeshMerger.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

mms_MRBottomUp3D* BottomUpRegion(gml_GeometricComponent const* gc) {
  mms_MeshRegion* r = gc ? mms_GetMeshRegion(gc) : nullptr;
  return mgr_IsRegion(r, mms_MRBottomUp3D::TypeId()) ? static_cast<mms_MRBottomUp3D*>(r) : nullptr;
}

// A face meshed on its own: not only the boundary of a cell mesh, or a
// preview.
bool OwnFace(msh_DFace const& f) { return !f.IsBoundary() || f.IsPreview(); }

// Index sets of cells and faces by GC index.
class GCSet {
public:
  bool Has(gml_GeometricComponent const* gc) const { return set(gc).Test(uint32_t(gc->GetGCIndex())); }
  void Add(gml_GeometricComponent const* gc) { set(gc).SetBit(uint32_t(gc->GetGCIndex())); }

private:
  omi_BlkBitVect& set(gml_GeometricComponent const* gc) const { return gc->Kind() == gml_CellKind ? cells_ : faces_; }
  mutable omi_BlkBitVect cells_, faces_;
};

}  // namespace

// ---- meshed components of the existing mesh

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetMeshedGCs(int& count, bool withCoedges) const {
  count = 0;
  msh_Mesh const* existing = meshPart.ConstGetNativeMesh();
  if (!existing || !existing->Dcel()) return nullptr;
  GCList meshed;
  if (msh_DCellArray const* dcl = existing->Dcl())
    for (int i = 0; i < dcl->NumDEntities(); ++i)
      if (dcl->Get(i).GCell()) meshed.push_back(dcl->Get(i).GCell());
  if (msh_DFaceArray const* dfl = existing->Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      if (dfl->Get(i).GFace() && OwnFace(dfl->Get(i))) meshed.push_back(dfl->Get(i).GFace());
  if (withCoedges)
    for (int i = 0; i < existing->Dcel()->NumDEntities(); ++i) {
      msh_DCoedge const& c = existing->Dcel()->Get(i);
      if (c.GCoedge() && !c.IsBoundary()) meshed.push_back(c.GCoedge());
    }
  if (meshed.empty()) return nullptr;
  count = int(meshed.size());
  GCArray out = std::make_unique<gml_GeometricComponent const*[]>(meshed.size());
  std::copy(meshed.begin(), meshed.end(), out.get());
  return out;
}

mgr_MeshGenerator::CellList mgr_MeshGenerator::GetMeshedCells() const {
  CellList cells;
  msh_Mesh const* existing = meshPart.ConstGetNativeMesh();
  if (existing && existing->Dcl())
    for (int i = 0; i < existing->Dcl()->NumDEntities(); ++i)
      if (existing->Dcl()->Get(i).GCell()) cells.push_back(existing->Dcl()->Get(i).GCell());
  return cells;
}

// ---- erasing and trimming

void mgr_MeshGenerator::ErasePreviewFaces() {
  msh_Mesh const* existing = meshPart.ConstGetNativeMesh();
  if (!existing || !existing->Dfl()) return;
  GCList faces;
  for (int i = 0; i < existing->Dfl()->NumDEntities(); ++i)
    if (existing->Dfl()->Get(i).IsPreview() && existing->Dfl()->Get(i).GFace())
      faces.push_back(existing->Dfl()->Get(i).GFace());
  if (faces.empty()) return;
  msh_MeshEraser eraser;
  std::shared_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(existing, faces));
  if (!rest && eraser.Unchanged()) return;
  meshPart.SetMesh(rest);
}

std::unique_ptr<msh_Mesh> mgr_MeshGenerator::EraseTargetsFromMesh(msh_Mesh const* mesh,
                                                                  omi_BlkBitVect const& bottomUpFaces,
                                                                  bool& unchanged) const {
  unchanged = true;
  if (targets.empty()) return nullptr;
  bool const contains = mesh->ContainsPreviewElems();
  GCList erase;
  std::unordered_set<gml_GeometricComponent const*> taken;
  auto take = [&](gml_GeometricComponent const* gc) {
    if (gc && taken.insert(gc).second) erase.push_back(gc);
  };
  for (gml_GeometricComponent const* t : targets) {
    switch (mgr_GeomType(t)) {
      case 1: {
        mms_MeshRegion* region = mms_GetMeshRegion(t);
        if (mgr_IsRegion(region, mms_MRBottomUp3D::TypeId())) break;
        if (mesh->IsMeshed(t, false)) {
          take(t);
        } else if (contains && region && region->IsPreviewable() &&
                   (boundaryMeshMode || region->Outcome().IsSuccess())) {
          for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(t)->Faces()) take(f);
        }
        break;
      }
      case 2: {
        take(t);
        auto const* f = static_cast<gml_FaceGI const*>(t);
        if (boundaryMeshMode && !bottomUpFaces.Test(uint32_t(f->GetGCIndex())))
          for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()})
            if (c && mesh->IsMeshed(c, false)) take(c);
        break;
      }
      default:
        take(t);
    }
  }
  if (erase.empty()) return nullptr;
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(mesh, erase));
  unchanged = !rest && eraser.Unchanged();
  return rest;
}

std::unique_ptr<msh_Mesh> mgr_MeshGenerator::TrimBottomUpMesh(msh_Mesh const* existing, msh_Mesh const* mesh,
                                                              bool& unchanged) const {
  unchanged = true;
  mms_MRBottomUp3D* region = targets.empty() ? nullptr : BottomUpRegion(targets.front());
  if (!region) return nullptr;
  cow_List<int> picked;
  region->GetBndr2DElem(picked);
  std::vector<int> elements;
  for (int e : picked) elements.push_back(e);
  GCList faces;
  if (gml_FaceList const* bndr = region->GetMeshedBndrFaces())
    if (existing->ContainsPreviewElems() && existing->Dfl())
      for (int i = 0; i < existing->Dfl()->NumDEntities(); ++i) {
        msh_DFace const& d = existing->Dfl()->Get(i);
        if (d.IsPreview() && d.GFace() && bndr->Member(d.GFace())) faces.push_back(d.GFace());
      }
  if (faces.empty() && elements.empty()) return nullptr;
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(faces.empty()      ? eraser.DeleteElements(existing, elements)
                                 : elements.empty() ? eraser.DeleteSubMesh(existing, faces)
                                                    : eraser.DeleteElements(existing, faces, elements));
  unchanged = false;
  if (!eraser.HasNodeRenumbering()) return nullptr;  // no result
  // The region takes a kept flag an old part node; the eraser flags the
  // nodes that went.
  std::vector<char> const& gone = eraser.DeletedNodes();
  std::vector<int> const& map = eraser.NodeRenumbering();
  std::size_t const partNodes = std::max(gone.size(), map.size());
  auto kept = std::make_unique<bool[]>(partNodes + 1);
  auto renumbered = std::make_unique<unsigned[]>(partNodes + 1);
  for (std::size_t i = 0; i < partNodes; ++i) {
    int const to = i < map.size() ? map[i] : int(i);
    kept[i] = (i >= gone.size() || gone[i] == 0) && to >= 0;
    renumbered[i] = kept[i] ? unsigned(to) : 0u;
  }
  region->ResetMappingNewNodesToPartNodes(unsigned(mesh->NumNodes()), kept.get(), renumbered.get());
  if (!rest) unchanged = eraser.Unchanged();
  return rest;
}

void mgr_MeshGenerator::RecordUnchangedGCs(msh_Mesh const* trimmed) {
  unchangedMeshedGCs.Clear();
  if (!trimmed) return;
  if (msh_DCoedgeArray const* dcel = trimmed->Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i)
      if (dcel->Get(i).GCoedge() && !dcel->Get(i).IsBoundary()) unchangedMeshedGCs.Add(dcel->Get(i).GCoedge());
  if (msh_DFaceArray const* dfl = trimmed->Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      if (dfl->Get(i).GFace() && OwnFace(dfl->Get(i))) unchangedMeshedGCs.Add(dfl->Get(i).GFace());
  if (msh_DCellArray const* dcl = trimmed->Dcl())
    for (int i = 0; i < dcl->NumDEntities(); ++i)
      if (dcl->Get(i).GCell()) unchangedMeshedGCs.Add(dcl->Get(i).GCell());
}

void mgr_MeshGenerator::MarkBottomUpCellFaces(gml_CellGI const* cell, omi_BlkBitVect& faces) const {
  for (gml_FaceGI const* f : cell->Faces()) faces.SetBit(uint32_t(f->GetGCIndex()));
}

void mgr_MeshGenerator::MarkBottomUpFaces(msh_Mesh const* existing, omi_BlkBitVect& faces) const {
  if (!existing->Dcl() || !existing->Dfl()) return;
  for (int i = 0; i < existing->Dcl()->NumDEntities(); ++i) {
    gml_CellGI const* cell = existing->Dcl()->Get(i).GCell();
    if (cell && BottomUpRegion(cell)) MarkBottomUpCellFaces(cell, faces);
  }
}

void mgr_MeshGenerator::MarkBottomUpTargetEntities(omi_BlkBitVect& faces, omi_BlkBitVect& entities) const {
  if (targets.empty() || mgr_GeomType(targets.front()) != 1) return;
  auto const* cell = static_cast<gml_CellGI const*>(targets.front());
  MarkBottomUpCellFaces(cell, faces);
  if (mms_MRBottomUp3D* region = BottomUpRegion(cell))
    for (gml_GeometricComponent const* gc : region->GetGCsForIntPro())
      if (gc) entities.SetBit(uint32_t(gc->GetGCIndex()));
}

void mgr_MeshGenerator::GetIncompatibleMeshInterfaces(msh_Mesh const* mesh, msh_Mesh const* trimmed,
                                                      bool useUserGraph, FaceList& list) const {
  CellList cells;
  for (msh_Mesh const* m : {mesh, trimmed})
    if (m && m->Dcl())
      for (int i = 0; i < m->Dcl()->NumDEntities(); ++i)
        if (m->Dcl()->Get(i).GCell()) cells.push_back(m->Dcl()->Get(i).GCell());
  if (cells.empty()) return;
  mgr_IncompatibleInterfaces(mgr_ControllerOf(cells.front()->Model()), cells.data(), int(cells.size()), useUserGraph,
                             list);
}

// ---- the final merge

msh_Mesh* mgr_MeshGenerator::MergeWithExistingMesh(msh_Mesh* mesh, bool useUserGraph) {
  msh_Mesh const* existing = meshPart.ConstGetNativeMesh();
  if (!existing || !mesh) return mesh;

  omi_BlkBitVect bottomUpFaces, targetEntities;
  MarkBottomUpFaces(existing, bottomUpFaces);
  std::unique_ptr<msh_Mesh> trimmedOwned;
  msh_Mesh const* trimmed = nullptr;
  bool unchanged = false;
  if (bottomUpMode) {
    trimmedOwned = TrimBottomUpMesh(existing, mesh, unchanged);
    trimmed = trimmedOwned ? trimmedOwned.get() : unchanged ? existing : nullptr;
    if (!trimmed) return mesh;
    MarkBottomUpTargetEntities(bottomUpFaces, targetEntities);
    unchangedMeshedGCs.Clear();
  } else {
    trimmedOwned = EraseTargetsFromMesh(existing, bottomUpFaces, unchanged);
    trimmed = trimmedOwned ? trimmedOwned.get() : unchanged ? existing : nullptr;
    if (!trimmed) return mesh;
    RecordUnchangedGCs(trimmed);
  }

  FaceList incompatible;
  if (!bottomUpMode) GetIncompatibleMeshInterfaces(mesh, trimmed, useUserGraph, incompatible);

  std::unique_ptr<msh_Mesh> merged;
  try {
    msh_MeshMerger merger(1e-5);
    if (bottomUpFaces.IsEmpty()) {
      merged = merger.MergeMeshes(mesh, trimmed, incompatible, false);
    } else if (mms_MRBottomUp3D* region = bottomUpMode && !targets.empty() ? BottomUpRegion(targets.front()) : nullptr) {
      std::vector<int> newToPart;
      // The map covers the nodes the region made; an unzipped seam crack
      // adds more, which join as any other.
      if (int const* map = region->GetMappingNewNodesToPartNodes())
        newToPart.assign(map, map + std::min(mesh->NumNodes(), region->NumMappedNewNodes()));
      merged = merger.MergeBottomUpMesh(mesh, trimmed, incompatible, bottomUpFaces, targetEntities, newToPart);
    } else {
      merged = merger.MergeMeshes(mesh, trimmed, incompatible, bottomUpFaces, targetEntities);
    }
  } catch (uti_InterruptedException const&) {
    interrupted = true;
    merged.reset();
  } catch (nex_OutOfMemoryException const&) {
    ClearRegionMeshLinks(targets.data(), int(targets.size()));
    throw;
  } catch (std::bad_alloc const&) {
    ClearRegionMeshLinks(targets.data(), int(targets.size()));
    trimmedOwned.reset();
    nex_OutOfMemoryException(0).Throw(mgr_GeneratorSource, mgr_GeneratorLine::ExistingMergeOutOfMemory);
  } catch (...) {
    merged.reset();
  }

  ClearRegionMeshLinks(targets.data(), int(targets.size()));
  if (!merged) mut_GetMeshOutcome()->SetMeshMergeFailure(nullptr);
  return merged.release();
}

void mgr_MeshGenerator::UnzipSeamCracks(msh_Mesh* mesh) const {
  if (!mesh) return;
  mgt_SeamCrackMgr cracks;
  cow_List<gml_InstanceGC> unzip;
  cracks.GetGCsToUnzip(mesh, instanceId, targets.data(), unsigned(targets.size()), unzip);
  cracks.UnzipMesh(mesh, unzip);
}

// ---- the report to the controller

mgr_MeshGenerator::CellList mgr_MeshGenerator::GetMeshedTargetCells(msh_Mesh const* mesh, int& count) const {
  CellList cells;
  count = 0;
  if (!mesh || !mesh->Dcl()) return cells;
  std::unordered_set<gml_GeometricComponent const*> isTarget(targets.begin(), targets.end());
  for (int i = 0; i < mesh->Dcl()->NumDEntities(); ++i) {
    gml_CellGI const* c = mesh->Dcl()->Get(i).GCell();
    if (c && isTarget.count(c)) cells.push_back(c);
  }
  count = int(cells.size());
  return cells;
}

void mgr_MeshGenerator::ReportMeshedTargetCells(msh_Mesh const* mesh) const {
  int count = 0;
  CellList cells = GetMeshedTargetCells(mesh, count);
  if (cells.empty()) return;
  mgr_ReportMeshedCells(mgr_ControllerOf(cells.front()->Model()), cells.data(), count);
}

// ---- queries

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetTargetAndMeshedGCs(int& count) {
  int m = 0;
  GCArray meshed = GetMeshedGCs(m, true);
  std::unordered_set<gml_GeometricComponent const*> isTarget(targets.begin(), targets.end());
  GCArray out = std::make_unique<gml_GeometricComponent const*[]>(targets.size() + std::size_t(m) + 1);
  count = 0;
  for (gml_GeometricComponent const* t : targets) out[std::size_t(count++)] = t;
  for (int i = 0; i < m; ++i)
    if (!isTarget.count(meshed[std::size_t(i)])) out[std::size_t(count++)] = meshed[std::size_t(i)];
  return out;
}

mgr_MeshGenerator::GCArray mgr_MeshGenerator::GetTargetAndNgbrMeshedGCs(int& count) const {
  int m = 0;
  GCArray meshed = GetMeshedGCs(m, true);
  std::size_t const room = std::size_t(m) + targets.size();
  GCArray out = std::make_unique<gml_GeometricComponent const*[]>(room + 1);
  std::size_t n = 0;
  GCSet isMeshed, collected;
  for (int i = 0; i < m; ++i) {
    int const type = mgr_GeomType(meshed[std::size_t(i)]);
    if (type == 1 || type == 2) isMeshed.Add(meshed[std::size_t(i)]);
  }
  for (gml_GeometricComponent const* t : targets) {
    int const type = mgr_GeomType(t);
    if ((type != 1 && type != 2) || collected.Has(t) || n == room) continue;
    out[n++] = t;
    collected.Add(t);
  }
  for (std::size_t i = 0; i < n && n < room; ++i) {
    for (gml_GeometricComponent const* ngbr : mgr_NeighboursSharingEdge(out[i])) {
      if (n == room) break;
      if (collected.Has(ngbr)) continue;
      if (isMeshed.Has(ngbr)) {
        out[n++] = ngbr;
        collected.Add(ngbr);
      }
      // The faces of a bottom-up cell come along as they are, even when
      // collected before; they stop, as every step does, at the array's end.
      if (mgr_GeomType(ngbr) == 1 && BottomUpRegion(ngbr))
        for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(ngbr)->Faces()) {
          if (n == room) break;
          if (!isMeshed.Has(f)) continue;
          out[n++] = f;
          collected.Add(f);
        }
    }
  }
  count = int(n);
  return out;
}

void mgr_MeshGenerator::GetUnchangedMeshedGCs(omu_Varray<gml_GeometricComponent const*>& out) const {
  for (gml_GeometricComponent const* gc : unchangedMeshedGCs) out.Add(gc);
}
