#include "msh_MeshMerger2D.h"

#include <memory>

#include "bme_NodeMerger.h"

namespace {
void Shift(std::vector<int>& v, int by) {
  for (int& x : v) x += by;
}
}  // namespace

int msh_JoinMeshes(msh_Mesh& out, std::vector<msh_Mesh const*> const& meshes, double tolerance,
                   std::vector<int>* nodeMap) {
  auto* dvl = new msh_DVertexArray;
  out.SetDvl(dvl);
  auto* dcel = new msh_DCoedgeArray;
  out.SetDcel(dcel);
  auto* dfl = new msh_DFaceArray;
  out.SetDfl(dfl);
  msh_DCellArray* dcl = nullptr;
  for (msh_Mesh const* m : meshes)
    if (m && m->Dcl() && !dcl) {
      dcl = new msh_DCellArray;
      out.SetDcl(dcl);
    }
  for (msh_Mesh const* m : meshes) {
    if (!m) continue;
    int elemOffset = out.NumElements();
    int nodeOffset = out.AppendMesh(*m);
    if (m->Dvl())
      for (int i = 0; i < m->Dvl()->NumDEntities(); ++i) {
        msh_DVertex const& v = m->Dvl()->Get(i);
        dvl->Append(new msh_DVertex(v.NodeIndex() + nodeOffset, v.GVertex()));
      }
    if (m->Dcel())
      for (int i = 0; i < m->Dcel()->NumDEntities(); ++i) {
        auto* c = dcel->Append(new msh_DCoedge(m->Dcel()->Get(i)));
        Shift(c->Nodes(), nodeOffset);
        Shift(c->Elements(), elemOffset);
      }
    if (m->Dfl())
      for (int i = 0; i < m->Dfl()->NumDEntities(); ++i) {
        auto* f = dfl->Append(new msh_DFace(m->Dfl()->Get(i)));
        Shift(f->Nodes(), nodeOffset);
        Shift(f->Elements(), elemOffset);
      }
    if (m->Dcl())
      for (int i = 0; i < m->Dcl()->NumDEntities(); ++i) {
        auto* c = dcl->Append(new msh_DCell(m->Dcl()->Get(i)));
        Shift(c->Elements(), elemOffset);
      }
  }
  int merged = 0;
  std::vector<int> rep = bme_NodeMerger(tolerance).FindCoincident(out.ConstGetNodeData());
  std::vector<int> map = bme_NodeMerger::RenumberingMap(rep, merged);
  if (merged > 0) out.RenumberDiscreteNodes(map);
  if (nodeMap) *nodeMap = std::move(map);
  return merged;
}

msh_Mesh2D* msh_MeshMerger2D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes) {
  merged_ = 0;
  nodeMap_.clear();
  if (meshes.empty()) return nullptr;
  int dim = meshes.front() ? meshes.front()->SpaceDimension() : 3;
  std::unique_ptr<msh_Mesh2D> out(new msh_Mesh2D(0, new msh_NodeData, new bme_ElementData, nullptr, dim));
  merged_ = msh_JoinMeshes(*out, meshes, tolerance_, &nodeMap_);
  return out.release();
}

msh_Mesh2D* msh_MeshMerger2D::MergeMeshesNoNewDF(std::vector<msh_Mesh const*> const& meshes, bool dropFaces) {
  msh_Mesh2D* out = MergeMeshes(meshes);
  if (out && dropFaces) out->SetDfl(nullptr);
  return out;
}
