// Mesh generation of the structured hexahedron region: the seeded test, the
// pattern of the block's face regions, the six face meshes on their grids
// and the block mesh made from them.
#include <memory>
#include <new>
#include <vector>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_RegionGuards.h"
#include "msh_MakeMesh.h"
#include "msh_MeshMerger2D.h"
#include "msh_SideMeshUniform.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
char const* const kNotSeeded = "mms_MRTopHex:Error: Region is not seeded";
char const* const kTransition = "mms_MRTopHex:Error: Transition msh_Mesh not supported";
char const* const kInconsistent = "mms_MRTopHex:Error: Inconsistent boundary mesh detected";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// First corner and side-0 edge side of each logical face.
constexpr int kFirstCorner[6] = {0, 4, 0, 1, 0, 3};
constexpr int kFirstEdge[6] = {0, 4, 3, 1, 0, 2};
}  // namespace

std::unique_ptr<msh_Mesh> mms_MRTopHex::GenerateMesh() {
  Outcome().Reset();
  if (!valid_) return nullptr;
  for (msh_PolyFace const& group : faceGroups_)
    for (gml_FaceGI const* face : group.Faces())
      for (gml_LoopGI const* loop : face->Loops())
        for (gml_CoedgeGI const* c : loop->Coedges())
          if (!dns_GetDensity(c)) Fail(kNotSeeded);
  ClassifyPattern();
  if (meshPattern_ != 2 && meshPattern_ != 3) Fail(kTransition);
  RealignSingleFaceRegions();
  std::unique_ptr<msh_Mesh> mesh;
  if (meshPattern_ == 2) mesh.reset(BuildUniformMesh());
  if (mesh && SmoothingEnabled()) mms_SmoothingGuard([&] { SmoothMesh(mesh.get()); });
  SetMesh(mesh.get());
  return mesh;
}

void mms_MRTopHex::ClassifyPattern() {
  int transitions[6];
  int count = 0;
  for (int k = 0; k < 6; ++k) {
    transitions[k] = 0;
    mms_MRTopRectList const& list = faceRegions_[std::size_t(k)];
    for (int i = 0; i < list.NumRegions(); ++i) {
      int p = RegionOf(k, i)->NodeCountPattern();
      if (p == 1) continue;
      if (p >= 2 && p <= 4 && faceGroups_[std::size_t(k)].NumFaces() == 1) {
        transitions[k] = 1;
        continue;
      }
      meshPattern_ = 1;
      return;
    }
    count += transitions[k];
  }
  if (count == 0) {
    meshPattern_ = 2;
    return;
  }
  meshPattern_ = 1;
  if (count != 2) return;
  static constexpr int kCorners23[8] = {0, 4, 7, 3, 1, 5, 6, 2};
  static constexpr int kEdges23[12] = {11, 7, 10, 3, 8, 5, 9, 1, 4, 6, 2, 0};
  static constexpr int kCorners45[8] = {0, 1, 5, 4, 3, 2, 6, 7};
  static constexpr int kEdges45[12] = {0, 8, 4, 11, 2, 9, 6, 10, 1, 5, 7, 3};
  if (transitions[2] && transitions[3]) {
    SwapFaces(0, 2);
    SwapFaces(1, 3);
    Relabel(kCorners23, kEdges23);
  } else if (transitions[4] && transitions[5]) {
    SwapFaces(0, 4);
    SwapFaces(1, 5);
    Relabel(kCorners45, kEdges45);
  } else if (!(transitions[0] && transitions[1]))
    return;
  for (mms_SideCurve& e : edgeSides_)
    if (!e.DistributeNodes()) return;
  for (int e = 0; e < 4; ++e)
    if (edgeSides_[e + 4].NumNodes() != edgeSides_[e].NumNodes()) return;
  meshPattern_ = 3;
}

void mms_MRTopHex::Relabel(int const corners[8], int const edges[12]) {
  std::array<gml_VertexGI const*, 8> v = vertices_;
  for (int c = 0; c < 8; ++c) vertices_[std::size_t(c)] = v[std::size_t(corners[c])];
  mms_SideCurve e[12];
  for (int i = 0; i < 12; ++i) e[i] = edgeSides_[i];
  for (int i = 0; i < 12; ++i) edgeSides_[i] = e[edges[i]];
}

void mms_MRTopHex::RealignSingleFaceRegions() {
  for (int k = 1; k < 6; ++k)
    if (faceGroups_[std::size_t(k)].NumFaces() == 1 && faceRegions_[std::size_t(k)].NumRegions() == 1)
      RegionOf(k, 0)->RotateSides(*vertices_[std::size_t(kFirstCorner[k])],
                                  *edgeSides_[kFirstEdge[k]].GetCoedge(0));
}

std::unique_ptr<msh_SideMeshUniform> mms_MRTopHex::MakeFaceMesh(int k) {
  mms_MRTopRectList const& list = faceRegions_[std::size_t(k)];
  int const n = list.NumRegions();
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<msh_Mesh2D> m(RegionOf(k, i)->GenerateMappedMesh(true, false));
    if (!m) Fail(kInconsistent);
    meshes.push_back(std::move(m));
  }
  std::unique_ptr<msh_Mesh2D> mesh;
  if (n == 1) {
    mesh = std::move(meshes.front());
    if (!mesh->Dfl() || mesh->Dfl()->NumDEntities() != 1) Fail(kInconsistent);
  } else {
    std::vector<msh_Mesh const*> parts;
    for (auto const& m : meshes) parts.push_back(m.get());
    mesh = msh_MeshMerger2D(1e-6).MergeMeshes(parts);
    meshes.clear();
    if (!mesh || !mesh->Dfl() || mesh->Dfl()->NumDEntities() != n) Fail(kInconsistent);
  }
  for (int i = 0; i < n; ++i) {
    msh_DFace& f = mesh->Dfl()->Get(i);
    mms_MRTopRect* r = RegionOf(k, i);
    if (f.GFace() != r->Face()) Fail(kInconsistent);
    int seeds[4];
    for (unsigned char s = 0; s < 4; ++s) seeds[s] = r->Side(s).NumNodes() - 1;
    f.SetBndrSeeds(seeds);
  }
  return std::make_unique<msh_SideMeshUniform>(std::move(mesh));
}

namespace {
// Puts the face mesh on its grid from the corner along the edge side: the
// corner's node is that of the corner's discrete vertex, its neighbour the
// next node of the discrete coedge on the edge side's first edge.
bool PutOnGrid(msh_SideMeshUniform& face, gml_VertexGI const* corner, mms_SideCurve const& edge) {
  msh_Mesh2D const& m = face.Mesh();
  if (!m.Dvl() || !m.Dcel() || edge.IsEmpty()) return false;
  int node = -1;
  for (int i = 0; i < m.Dvl()->NumDEntities() && node < 0; ++i)
    if (m.Dvl()->Get(i).GVertex() == corner) node = m.Dvl()->Get(i).NodeIndex();
  gml_EdgeGI const* first = edge.GetCoedge(0)->Edge();
  for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = m.Dcel()->Get(i);
    if (c.GCoedge()->Edge() != first || c.Nodes().size() < 2) continue;
    std::vector<int> const& nodes = c.Nodes();
    if (nodes.front() == node) return face.SetToGrid(node, nodes[1]);
    if (nodes.back() == node) return face.SetToGrid(node, nodes[nodes.size() - 2]);
  }
  return false;
}
}  // namespace

std::array<std::unique_ptr<msh_SideMeshUniform>, 6> mms_MRTopHex::BuildFaceMeshes() {
  for (mms_SideCurve& e : edgeSides_)
    if (!e.DistributeNodes()) Fail(kNotSeeded);
  int const a = edgeSides_[0].NumNodes() - 1, b = edgeSides_[1].NumNodes() - 1, c = edgeSides_[8].NumNodes() - 1;
  std::array<std::unique_ptr<msh_SideMeshUniform>, 6> faces;
  for (int k = 0; k < 6; ++k) {
    if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
    faces[std::size_t(k)] = MakeFaceMesh(k);
  }
  int const rows[6] = {a, a, b, b, a, a}, cols[6] = {b, b, c, c, c, c};
  for (int k = 0; k < 6; ++k) {
    msh_SideMeshUniform& face = *faces[std::size_t(k)];
    face.SetNumElemInRow(rows[k]);
    face.SetNumElemInCol(cols[k]);
    if (!PutOnGrid(face, vertices_[std::size_t(kFirstCorner[k])], edgeSides_[kFirstEdge[k]])) Fail(kInconsistent);
  }
  return faces;
}

msh_Mesh3D* mms_MRTopHex::BuildUniformMesh() {
  std::array<std::unique_ptr<msh_SideMeshUniform>, 6> faces = BuildFaceMeshes();
  msh_SideMeshUniform* const raw[6] = {faces[0].get(), faces[1].get(), faces[2].get(),
                                       faces[3].get(), faces[4].get(), faces[5].get()};
  std::unique_ptr<msh_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  BuildNodesAndElements(raw, nodes, elements);
  std::unique_ptr<msh_Mesh3D> mesh = msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
  BuildTopologyRecords(*mesh, raw);
  mesh->SetNodesTypesFromDGCs();
  return mesh.release();
}
