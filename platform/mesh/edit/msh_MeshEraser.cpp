#include "msh_MeshEraser.h"

#include <memory>
#include <unordered_set>

#include "gml_GeometricComponent.h"
#include "mem_OwnedAs.h"
#include "mut_MesException.h"

namespace {
// A new array of the renumbered entities that `keep` keeps (given each
// with the input's entity in its place); null without an array.
template <class T, class Keep>
std::unique_ptr<msh_DEntityArray<T>> Kept(msh_DEntityArray<T> const* now, msh_DEntityArray<T> const* was, Keep keep) {
  if (!now) return nullptr;
  auto rest = std::make_unique<msh_DEntityArray<T>>();
  for (int i = 0; i < now->NumDEntities(); ++i)
    if (keep(now->Get(i), was->Get(i))) rest->Append(std::make_unique<T>(now->Get(i)));
  return rest;
}
}  // namespace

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

  std::unique_ptr<msh_Mesh> out = mem_CopyOf(*mesh);
  out->RenumberDiscreteElements(elemMap);
  out->RenumberDiscreteNodes(nodeMap_);
  // Entities the erasing left with nothing go (renumbering keeps the
  // cells, faces and coedges in their places).
  out->SetDcl(Kept(out->Dcl(), mesh->Dcl(), [](msh_DCell const& now, msh_DCell const& was) {
    return !now.Elements().empty() || was.Elements().empty();
  }));
  out->SetDfl(Kept(out->Dfl(), mesh->Dfl(), [](msh_DFace const& now, msh_DFace const& was) {
    return !now.Elements().empty() || was.Elements().empty();
  }));
  // A coedge goes with any of its nodes, and with the mesh of its face.
  out->SetDcel(Kept(out->Dcel(), mesh->Dcel(), [&](msh_DCoedge const& now, msh_DCoedge const& was) {
    gml_FaceGI const* face = now.GCoedge() ? now.GCoedge()->Face() : nullptr;
    bool const lostFace = face && mesh->FindDFace(face) && !out->FindDFace(face);
    return now.Nodes().size() == was.Nodes().size() && (keepFaceCoedges_ || !lostFace);
  }));
  if (out->Dcel())
    for (int i = 0; i < out->Dcel()->NumDEntities(); ++i) out->Dcel()->Get(i).InitIsOrdered();
  out->InvalidateMeshData();
  return out.release();
}

std::unique_ptr<msh_Mesh> msh_MeshEraser::DeleteRegions(msh_Mesh const* mesh,
                                                        std::vector<gml_GeometricComponent const*> const& regions) {
  // Coedges on faces that lost their mesh are judged below, by their edges.
  keepFaceCoedges_ = true;
  std::unique_ptr<msh_Mesh> out;
  try {
    out.reset(Erase(mesh, regions, {}));
  } catch (...) {
    keepFaceCoedges_ = false;
    throw;
  }
  keepFaceCoedges_ = false;
  if (!out) return nullptr;
  std::unordered_set<gml_GeometricComponent const*> const gone(regions.begin(), regions.end());
  // A face lies on the regions alone when it is one, or every cell it bounds is.
  auto alone = [&gone](gml_FaceGI const* f) {
    if (!f) return false;
    if (gone.count(f)) return true;
    gml_CellGI const* front = f->PtrFrontCell();
    gml_CellGI const* back = f->PtrBackCell();
    return (front || back) && (!front || gone.count(front)) && (!back || gone.count(back));
  };
  out->SetDcl(Kept(out->Dcl(), out->Dcl(), [&gone](msh_DCell const& c, msh_DCell const&) { return !gone.count(c.GCell()); }));
  out->SetDfl(Kept(out->Dfl(), out->Dfl(), [&](msh_DFace const& f, msh_DFace const&) {
    return !gone.count(f.GCell()) && !alone(f.GFace());
  }));
  // A coedge on such a face goes with it unless the kept regions use its
  // edge: then another coedge of the edge holds the chain, or it moves onto
  // one of the same sense on a kept face (or stays where it is).
  if (msh_DCoedgeArray const* coedges = out->Dcel()) {
    std::unordered_set<gml_EdgeGI const*> held;
    for (int i = 0; i < coedges->NumDEntities(); ++i)
      if (gml_CoedgeGI const* c = coedges->Get(i).GCoedge())
        if (!alone(c->Face())) held.insert(c->Edge());
    auto rest = std::make_unique<msh_DCoedgeArray>();
    for (int i = 0; i < coedges->NumDEntities(); ++i) {
      msh_DCoedge const& d = coedges->Get(i);
      gml_CoedgeGI const* c = d.GCoedge();
      if (!c || !alone(c->Face())) {
        rest->Append(std::make_unique<msh_DCoedge>(d));
        continue;
      }
      gml_EdgeGI const* edge = c->Edge();
      if (!edge || held.count(edge)) continue;
      bool used = false;
      gml_CoedgeGI const* onto = nullptr;
      for (gml_CoedgeGI const* other : edge->Coedges())
        if (!alone(other->Face())) {
          used = true;
          if (!onto && other->Sense() == c->Sense()) onto = other;
        }
      if (!used) continue;
      msh_DCoedge* made = rest->Append(std::make_unique<msh_DCoedge>(onto ? onto : c));
      made->Nodes() = d.Nodes();
      made->Elements() = d.Elements();
      made->EdgeCodes() = d.EdgeCodes();
      made->SetManual(d.IsManual());
      made->SetBoundary(d.IsBoundary());
      held.insert(edge);
    }
    out->SetDcel(std::move(rest));
  }
  if (out->Dcel())
    for (int i = 0; i < out->Dcel()->NumDEntities(); ++i) out->Dcel()->Get(i).InitIsOrdered();
  out->InvalidateMeshData();
  return out;
}
