// Discrete entities of a mesh made on the pieces of a subdivided face or
// cell, mapped back to the original components.
#include "mms_MidPtDiscrete.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include <TopoDS.hxx>

#include "gml_GeometricComponent.h"
#include "msh_NodeProjection.h"

namespace {
// The nodes of the mesh's discrete coedges, each once, in increasing order.
std::vector<int> EdgesNodes(msh_Mesh const& mesh) {
  std::vector<int> out;
  for (int i = 0; mesh.Dcel() && i < mesh.Dcel()->NumDEntities(); ++i)
    for (int n : mesh.Dcel()->Get(i).Nodes()) out.push_back(n);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The discrete coedges of the original coedges: the pieces of each, joined
// in order along it (each piece runs as its original does).
std::unique_ptr<msh_DCoedgeArray> JoinCoedges(msh_DCoedgeArray const* pieces,
                                              std::vector<gml_CoedgeGI*> const& originals) {
  auto out = std::make_unique<msh_DCoedgeArray>();
  std::map<gml_CoedgeGI const*, std::vector<msh_DCoedge const*>> byOriginal;
  for (int i = 0; pieces && i < pieces->NumDEntities(); ++i) {
    msh_DCoedge const& dc = pieces->Get(i);
    auto const* orig = dc.GCoedge() ? gml_Cast<gml_CoedgeGI>(dc.GCoedge()->PtrOriginalGC()) : nullptr;
    if (orig && !dc.Nodes().empty()) byOriginal[orig].push_back(&dc);
  }
  for (gml_CoedgeGI const* c : originals) {
    auto it = byOriginal.find(c);
    if (it == byOriginal.end()) continue;
    std::vector<msh_DCoedge const*> left = it->second;
    // The first piece starts at the coedge's start vertex; each next one
    // starts at the node where the last ended.
    auto first = std::find_if(left.begin(), left.end(), [c](msh_DCoedge const* d) {
      return d->GCoedge()->StartVertex()->PtrOriginalGC() == c->StartVertex();
    });
    if (first == left.end()) first = left.begin();
    std::vector<int> nodes, elements;
    std::vector<signed char> codes;
    msh_DCoedge const* piece = *first;
    left.erase(first);
    while (piece) {
      nodes.insert(nodes.end(), piece->Nodes().begin() + (nodes.empty() ? 0 : 1), piece->Nodes().end());
      elements.insert(elements.end(), piece->Elements().begin(), piece->Elements().end());
      codes.insert(codes.end(), piece->EdgeCodes().begin(), piece->EdgeCodes().end());
      auto next = std::find_if(left.begin(), left.end(),
                               [&](msh_DCoedge const* d) { return d->Nodes().front() == nodes.back(); });
      piece = next == left.end() ? nullptr : *next;
      if (piece) left.erase(next);
    }
    auto* dc = out->Append(std::make_unique<msh_DCoedge>(c));
    dc->SetDataMembers(c, int(nodes.size()), int(elements.size()), nodes.data(), elements.data(),
                       codes.size() == elements.size() ? codes.data() : nullptr);
  }
  return out;
}

std::unique_ptr<msh_DVertexArray> OriginalVertices(msh_DVertexArray const* pieces) {
  auto out = std::make_unique<msh_DVertexArray>();
  for (int i = 0; pieces && i < pieces->NumDEntities(); ++i) {
    msh_DVertex const& dv = pieces->Get(i);
    auto const* orig = dv.GVertex() ? gml_Cast<gml_VertexGI>(dv.GVertex()->PtrOriginalGC()) : nullptr;
    if (orig && !out->Find(orig)) out->Append(std::make_unique<msh_DVertex>(dv.NodeIndex(), orig));
  }
  return out;
}

std::vector<int> Iota(int n) {
  std::vector<int> v(std::size_t(std::max(n, 0)));
  std::iota(v.begin(), v.end(), 0);
  return v;
}
}  // namespace

void mms_SetOrgDiscreteEntMPS(msh_Mesh2D& mesh, gml_FaceGI const* face) {
  if (!face) return;
  mesh.SetDcel(JoinCoedges(mesh.Dcel(), face->Coedges()));
  mesh.SetDvl(OriginalVertices(mesh.Dvl()));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* f = dfl->Append(std::make_unique<msh_DFace>(face));
  f->SetDataMembers(nullptr, Iota(mesh.NumNodes()), Iota(mesh.NumElements()),
                    std::vector<unsigned char>(std::size_t(mesh.NumElements()), 0));
  mesh.SetDfl(std::move(dfl));
  mesh.SetNodesTypesFromDGCs();
}

void mms_SetOrgDiscreteEntMPS(msh_Mesh3D& mesh, gml_CellGI const* cell) {
  if (!cell) return;
  std::vector<gml_CoedgeGI*> coedges;
  std::vector<gml_FaceGI*> const faces = cell->Faces();
  for (gml_FaceGI const* f : faces)
    for (gml_CoedgeGI* c : f->Coedges()) coedges.push_back(c);
  mesh.SetDcel(JoinCoedges(mesh.Dcel(), coedges));
  mesh.SetDvl(OriginalVertices(mesh.Dvl()));
  auto dfl = std::make_unique<msh_DFaceArray>();
  std::map<gml_FaceGI const*, msh_DFace*> byFace;
  for (gml_FaceGI const* f : faces) byFace[f] = dfl->Append(std::make_unique<msh_DFace>(f));
  for (int i = 0; mesh.Dfl() && i < mesh.Dfl()->NumDEntities(); ++i) {
    msh_DFace const& piece = mesh.Dfl()->Get(i);
    auto const* orig = piece.GFace() ? gml_Cast<gml_FaceGI>(piece.GFace()->PtrOriginalGC()) : nullptr;
    auto it = byFace.find(orig);
    if (it == byFace.end()) continue;
    msh_DFace* f = it->second;
    f->SetGCell(cell);
    f->SetBoundary(piece.IsBoundary());
    f->Elements().insert(f->Elements().end(), piece.Elements().begin(), piece.Elements().end());
    f->FaceCodes().insert(f->FaceCodes().end(), piece.FaceCodes().begin(), piece.FaceCodes().end());
    f->Nodes().insert(f->Nodes().end(), piece.Nodes().begin(), piece.Nodes().end());
  }
  for (auto& [face, f] : byFace) {
    std::sort(f->Nodes().begin(), f->Nodes().end());
    f->Nodes().erase(std::unique(f->Nodes().begin(), f->Nodes().end()), f->Nodes().end());
  }
  mesh.SetDfl(std::move(dfl));
  auto dcl = std::make_unique<msh_DCellArray>();
  msh_DCell* c = dcl->Append(std::make_unique<msh_DCell>(cell));
  c->Elements() = Iota(mesh.NumElements());
  mesh.SetDcl(std::move(dcl));
  mesh.SetNodesTypesFromDGCs();
}

void mms_AssociateMergedWithFace(msh_Mesh2D& mesh, gml_FaceGI const* face) {
  std::vector<int> const before = EdgesNodes(mesh);
  mms_SetOrgDiscreteEntMPS(mesh, face);
  std::vector<int> const after = EdgesNodes(mesh);
  std::vector<int> inside;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(inside));
  msh_ProjectNodesOntoSurface(mesh.GetNodeData(), inside, TopoDS::Face(face->Shape()));
}
