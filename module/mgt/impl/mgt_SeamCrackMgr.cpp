#include "mgt_SeamCrackMgr.h"

#include <unordered_map>
#include <unordered_set>

#include "gml_GeometricModel.h"
#include "gml_SeamCrack.h"
#include "msh_Mesh.h"

namespace {

// The seam-crack faces among or inside the component, each once.
void CrackFaces(gml_GeometricComponent const* gc, std::unordered_set<gml_FaceGI const*>& seen,
                std::vector<gml_FaceGI const*>& out) {
  auto add = [&](gml_FaceGI const* f) {
    if (gml_GCIsSeamCrack(f) && seen.insert(f).second) out.push_back(f);
  };
  if (!gc) return;
  if (gc->Kind() == gml_CellKind)
    for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces()) add(f);
  else if (gc->Kind() == gml_FaceKind)
    add(static_cast<gml_FaceGI const*>(gc));
}

bool HoldsCrack(gml_FaceGI const* f) {
  if (gml_GCIsSeamCrack(f)) return true;
  for (gml_EdgeGI const* e : f->Edges())
    if (gml_GCIsSeamCrack(e)) return true;
  return false;
}

}  // namespace

bool mgt_SeamCrackMgr::ContainSeamCrack(gml_GeometricModel const* model) const {
  if (!model) return false;
  for (int i = 1; i <= model->NumberOfFaces(); ++i)
    if (gml_GCIsSeamCrack(model->GetFace(i))) return true;
  for (int i = 1; i <= model->NumberOfEdges(); ++i)
    if (gml_GCIsSeamCrack(model->GetEdge(i))) return true;
  return false;
}

bool mgt_SeamCrackMgr::ContainSeamCrack(gml_GeometricComponent const* const* components, int count) const {
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    if (!gc) continue;
    if (gml_GCIsSeamCrack(gc)) return true;
    if (gc->Kind() == gml_CellKind) {
      for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces())
        if (HoldsCrack(f)) return true;
    } else if (gc->Kind() == gml_FaceKind && HoldsCrack(static_cast<gml_FaceGI const*>(gc))) {
      return true;
    }
  }
  return false;
}

void mgt_SeamCrackMgr::GetGCsToUnzip(msh_Mesh const* mesh, unsigned instanceId,
                                     gml_GeometricComponent const* const* components, int count,
                                     std::vector<gml_InstanceGC>& out) const {
  if (!mesh || !mesh->Dfl()) return;
  std::unordered_set<gml_FaceGI const*> seen;
  std::vector<gml_FaceGI const*> faces;
  if (count > 0) {
    for (int i = 0; i < count; ++i) CrackFaces(components[i], seen, faces);
  } else if (gml_GeometricModel const* model = mesh->Dfl()->NumDEntities() > 0 && mesh->Dfl()->Get(0).GFace()
                                                     ? mesh->Dfl()->Get(0).GFace()->Model()
                                                     : nullptr) {
    for (int i = 1; i <= model->NumberOfFaces(); ++i) CrackFaces(model->GetFace(i), seen, faces);
  }
  for (gml_FaceGI const* f : faces)
    if (mesh->FindDFace(f)) out.emplace_back(int(instanceId), const_cast<gml_FaceGI*>(f));
}

void mgt_SeamCrackMgr::UnzipMesh(msh_Mesh* mesh, std::vector<gml_InstanceGC> const& faces) const {
  if (!mesh) return;
  bme_NodeData& nodes = mesh->GetNodeData();
  bme_ElementData& elements = mesh->GetElementData();
  for (gml_InstanceGC const& igc : faces) {
    if (!igc.GC() || igc.GC()->Kind() != gml_FaceKind) continue;
    auto const* face = static_cast<gml_FaceGI const*>(igc.GC());
    msh_DFace const* d = mesh->FindDFace(face);
    msh_DCell const* back = face->PtrBackCell() ? mesh->FindDCell(face->PtrBackCell()) : nullptr;
    if (!d || !back || !face->PtrFrontCell()) continue;
    // The crack's boundary stays joined: nodes on discrete coedges keep
    // their place in both sides.
    std::unordered_set<int> onEdges;
    if (mesh->Dcel())
      for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i)
        for (int n : mesh->Dcel()->Get(i).Nodes()) onEdges.insert(n);
    std::unordered_map<int, int> copy;
    for (int n : d->Nodes())
      if (!onEdges.count(n) && !copy.count(n)) {
        double const* p = nodes.Coords(n);
        copy[n] = nodes.Append(p[0], p[1], p[2], 0, nodes.Kind(n));
      }
    if (copy.empty()) continue;
    for (int e : back->Elements()) {
      int const k = elements.GetClass(e)->NumNodesPerElement();
      int cls = 0, index = 0;
      elements.GetClassAndElemIndex(e, cls, index);
      int* row = elements.MutableClass(cls).MutableConnectivity(index);
      for (int i = 0; i < k; ++i) {
        auto it = copy.find(row[i]);
        if (it != copy.end()) row[i] = it->second;
      }
    }
  }
}
