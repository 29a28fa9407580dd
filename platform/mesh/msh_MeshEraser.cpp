#include "msh_MeshEraser.h"

#include <memory>

#include "gml_GeometricComponent.h"
#include "mut_MesException.h"

msh_Mesh* msh_MeshEraser::DeleteSubMesh(msh_Mesh const* mesh,
                                        std::vector<gml_GeometricComponent const*> const& components) {
  return Erase(mesh, components, {});
}

msh_Mesh* msh_MeshEraser::DeleteElements(msh_Mesh const* mesh,
                                         std::vector<gml_GeometricComponent const*> const& components,
                                         std::vector<int> const& elements) {
  return Erase(mesh, components, elements);
}

msh_Mesh* msh_MeshEraser::DeleteElements(msh_Mesh const* mesh, std::vector<int> const& elements) {
  return Erase(mesh, {}, elements);
}

msh_Mesh* msh_MeshEraser::Erase(msh_Mesh const* mesh, std::vector<gml_GeometricComponent const*> const& components,
                                std::vector<int> const& elements) {
  unchanged_ = true;
  deletedNodes_.clear();
  nodeMap_.clear();
  if (!mesh) return nullptr;
  int const ne = mesh->NumElements(), nn = mesh->NumNodes();
  bme_ElementData const& ed = mesh->ConstGetElementData();
  std::vector<char> erase(std::size_t(ne), 0);
  for (int e : elements) {
    if (e < 0 || e >= ne)
      NEX_THROW(mut_MesException(atr_String("msh_MeshEraser: no such element in the mesh"), false));
    erase[std::size_t(e)] = 1;
  }
  // The component's own elements: those of its dimension.
  auto eraseOwn = [&](std::vector<int> const& list, int dimension) {
    for (int e : list)
      if (e >= 0 && e < ne && (dimension < 0 || ed.Topology(e).Dimension() == dimension)) erase[std::size_t(e)] = 1;
  };
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    switch (gc->Kind()) {
    case gml_CellKind:
      if (msh_DCell const* d = mesh->FindDCell(static_cast<gml_CellGI const*>(gc))) eraseOwn(d->Elements(), -1);
      break;
    case gml_FaceKind:
      if (msh_DFace const* d = mesh->FindDFace(static_cast<gml_FaceGI const*>(gc))) eraseOwn(d->Elements(), 2);
      break;
    case gml_CoedgeKind:
      if (msh_DCoedge const* d = mesh->GetDiscreteCoedge(static_cast<gml_CoedgeGI const*>(gc)))
        eraseOwn(d->Elements(), 1);
      break;
    default:
      break;
    }
  }
  int kept = 0;
  std::vector<int> elemMap(std::size_t(ne), -1);
  for (int e = 0; e < ne; ++e)
    if (!erase[std::size_t(e)]) elemMap[std::size_t(e)] = kept++;
  if (kept == ne) {
    deletedNodes_.assign(std::size_t(nn), 0);
    nodeMap_.resize(std::size_t(nn));
    for (int i = 0; i < nn; ++i) nodeMap_[std::size_t(i)] = i;
    return nullptr;
  }

  // A node goes when erased elements used it and no kept element does.
  std::vector<char> usedByKept(std::size_t(nn), 0), usedByErased(std::size_t(nn), 0);
  for (int e = 0; e < ne; ++e) {
    int const* row = ed.Connectivity(e);
    int const k = ed.GetClass(e)->NumNodesPerElement();
    std::vector<char>& used = erase[std::size_t(e)] ? usedByErased : usedByKept;
    for (int i = 0; i < k; ++i) used[std::size_t(row[i])] = 1;
  }
  unchanged_ = false;
  deletedNodes_.assign(std::size_t(nn), 0);
  nodeMap_.assign(std::size_t(nn), -1);
  int nodes = 0;
  for (int i = 0; i < nn; ++i) {
    bool const goes = usedByErased[std::size_t(i)] && !usedByKept[std::size_t(i)];
    deletedNodes_[std::size_t(i)] = goes;
    if (!goes) nodeMap_[std::size_t(i)] = nodes++;
  }
  if (kept == 0) return nullptr;

  std::unique_ptr<msh_Mesh> out(static_cast<msh_Mesh*>(mesh->Copy()));
  out->RenumberDiscreteElements(elemMap);
  out->RenumberDiscreteNodes(nodeMap_);
  // Entities the erasing left with nothing go (renumbering keeps the
  // cells, faces and coedges in their places).
  if (msh_DCellArray* dcl = out->Dcl()) {
    auto* rest = new msh_DCellArray;
    for (int i = 0; i < dcl->NumDEntities(); ++i)
      if (!dcl->Get(i).Elements().empty() || mesh->Dcl()->Get(i).Elements().empty())
        rest->Append(new msh_DCell(dcl->Get(i)));
    out->SetDcl(rest);
  }
  if (msh_DFaceArray* dfl = out->Dfl()) {
    auto* rest = new msh_DFaceArray;
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      if (!dfl->Get(i).Elements().empty() || mesh->Dfl()->Get(i).Elements().empty())
        rest->Append(new msh_DFace(dfl->Get(i)));
    out->SetDfl(rest);
  }
  // A coedge goes with any of its nodes, and with the mesh of its face.
  if (msh_DCoedgeArray* dcel = out->Dcel()) {
    auto* rest = new msh_DCoedgeArray;
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge const& now = dcel->Get(i);
      gml_FaceGI const* face = now.GCoedge() ? now.GCoedge()->Face() : nullptr;
      bool const lostFace = face && mesh->FindDFace(face) && !out->FindDFace(face);
      if (now.Nodes().size() == mesh->Dcel()->Get(i).Nodes().size() && !lostFace) {
        msh_DCoedge* c = rest->Append(new msh_DCoedge(now));
        c->InitIsOrdered();
      }
    }
    out->SetDcel(rest);
  }
  out->InvalidateMeshData();
  return out.release();
}
