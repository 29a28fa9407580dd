#include "mgr_MeshGeneratorSteps.h"

#include <cstring>
#include <memory>
#include <unordered_set>

#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mms_LabelMap.h"
#include "msh_LabelMap.h"
#include "msh_Mesh.h"
#include "msh_Mesh1D.h"
#include "msh_MeshMerger.h"
#include "msh_MeshMerger1D.h"
#include "msh_MeshMerger2D.h"
#include "msh_MeshMerger3D.h"
#include "msh_Smoother.h"

int mgr_GeomType(gml_GeometricComponent const* gc) {
  if (!gc) return 0;
  switch (gc->Kind()) {
    case gml_CellKind:
      return 1;
    case gml_FaceKind:
      return 2;
    case gml_EdgeKind:
    case gml_CoedgeKind:
      return 3;
    case gml_VertexKind:
      return 4;
    default:
      return 0;
  }
}

gml_EdgeGI const* mgr_EdgeOf(gml_GeometricComponent const* gc) {
  if (!gc) return nullptr;
  if (gc->Kind() == gml_EdgeKind) return static_cast<gml_EdgeGI const*>(gc);
  if (gc->Kind() == gml_CoedgeKind) return static_cast<gml_CoedgeGI const*>(gc)->Edge();
  return nullptr;
}

atr_String mgr_MeshLabel(char const* key) {
  if (key && std::strncmp(key, "mms_", 4) == 0) return mms_LabelMap::LabelString(key);
  return msh_LabelMap::LabelString(key);
}

std::unique_ptr<msh_Mesh> mgr_MergePieces(mgr_PieceKind kind, std::vector<msh_Mesh const*> const& pieces,
                                          std::vector<gml_CellGI const*> const& cells,
                                          std::vector<gml_FaceGI const*> const& incompatible,
                                          std::vector<char> const& closed) {
  switch (kind) {
    case mgr_PieceKind::Solid:
      if (incompatible.empty()) {
        msh_MeshMerger3D merger(1e-5);
        merger.SetClosedMeshes(closed);
        return merger.MergeMeshes(pieces, cells, true, false, mut_MergeByDistance, false);
      }
      break;
    case mgr_PieceKind::Surface:
      return msh_MeshMerger2D(1e-6).MergeMeshes(pieces, false, false, mut_MergeByDistance, false);
    case mgr_PieceKind::Line:
      return msh_MeshMerger1D(1e-5).MergeMeshes(pieces, false, mut_MergeByDistance);
    case mgr_PieceKind::Mixed:
      break;
  }
  return msh_MeshMerger(1e-5).MergeMeshes(pieces, incompatible, false);
}

void mgr_SmoothFaces(msh_Mesh* mesh, std::vector<gml_FaceGI const*> const& faces) {
  if (!mesh || faces.empty()) return;
  msh_Smoother(20, 1).Smooth(mesh, std::vector<gml_GeometricComponent const*>(faces.begin(), faces.end()));
}

void mgr_IncompatibleInterfaces(mgr_MGController* controller, gml_CellGI const* const* cells, int k,
                                bool useUserGraph, std::vector<gml_FaceGI const*>& faces) {
  if (controller && k > 0) controller->GetIncompatibleInterfaces(cells, k, faces, useUserGraph, false);
}

std::vector<gml_GeometricComponent const*> mgr_NeighboursSharingEdge(gml_GeometricComponent const* gc) {
  std::vector<gml_GeometricComponent const*> out;
  std::vector<gml_EdgeGI*> edges;
  if (mgr_GeomType(gc) == 1) {
    std::unordered_set<gml_EdgeGI const*> seen;
    for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces())
      for (gml_EdgeGI* e : f->Edges())
        if (seen.insert(e).second) edges.push_back(e);
  } else if (mgr_GeomType(gc) == 2) {
    edges = static_cast<gml_FaceGI const*>(gc)->Edges();
  } else {
    return out;
  }
  std::unordered_set<gml_GeometricComponent const*> seen{gc};
  std::vector<gml_CellGI const*> cells;
  for (gml_EdgeGI const* e : edges)
    for (gml_FaceGI const* f : e->Faces()) {
      if (seen.insert(f).second) out.push_back(f);
      for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()})
        if (c && seen.insert(c).second) cells.push_back(c);
    }
  out.insert(out.end(), cells.begin(), cells.end());
  return out;
}

mgr_MGController* mgr_ControllerOf(gml_GeometricModel const* model) {
  // The proxy is an attribute of the model's chain, made on first request.
  return model ? &mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller() : nullptr;
}

void mgr_ReportMeshedCells(mgr_MGController* controller, gml_CellGI const* const* cells, int count) {
  if (!controller || count <= 0) return;
  mgr_MeshabilityGraph const* user = controller->UserGraph();
  if (!user || user->AllMeshed()) return;
  controller->UpdateGraphsAfterMeshing(cells, count);
}
