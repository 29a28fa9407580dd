#include "msh_MeshPersist.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_Types.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "mem_OwnedAs.h"
#include "ome_MeshPersist.h"

namespace {

char const* const kClass = "msh_Mesh";

cls_FieldHandle const hId("id", 0), hSpaceDimension("spaceDimension", 1), hMeshClass("meshClass", 12),
    hNodeParams("nodeParams", 13), hVertices("dVertices", 14), hCoedges("dCoedges", 15), hFaces("dFaces", 16),
    hCells("dCells", 17);

int Pid(gml_GeometricComponent const* gc) { return gc ? gc->PersistentId() : 0; }

void Put(std::vector<int>& out, std::vector<int> const& v) {
  out.push_back(int(v.size()));
  out.insert(out.end(), v.begin(), v.end());
}

template <class T>
void PutCodes(std::vector<int>& out, std::vector<T> const& v) {
  out.push_back(int(v.size()));
  for (T c : v) out.push_back(int(c));
}

// Reads an int blob entry by entry; running past its end, or a value out
// of its range, is a damaged record.
class Cursor {
public:
  Cursor(cls_ReadVisitor const& r, cls_FieldHandle const& h, char const* what)
      : data_(ome_ReadIntBlob(r, h, kClass, what)), what_(what) {}
  bool AtEnd() const { return at_ == data_.size(); }
  int Next() {
    if (at_ >= data_.size()) ome_StoredMeshDamaged(kClass, what_);
    return data_[at_++];
  }
  int Next(int lo, int hi) {
    int v = Next();
    if (v < lo || v > hi) ome_StoredMeshDamaged(kClass, what_);
    return v;
  }
  // A counted list of values in [lo, hi].
  std::vector<int> List(int lo, int hi) {
    int n = Next(0, int(data_.size() - at_));
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& x : v) x = Next(lo, hi);
    return v;
  }

private:
  std::vector<int> data_;
  std::size_t at_ = 0;
  char const* what_;
};

template <class T>
std::vector<T> As(std::vector<int> const& v) {
  return std::vector<T>(v.begin(), v.end());
}

std::unique_ptr<msh_Mesh> NewMesh(int cls, int id, std::unique_ptr<bme_NodeData> nodes,
                                  std::unique_ptr<bme_ElementData> elements, int space) {
  if (cls == msh_Mesh2D::ClassTypeId)
    return std::make_unique<msh_Mesh2D>(id, std::move(nodes), std::move(elements), nullptr, space);
  if (cls == msh_Mesh3D::ClassTypeId) return std::make_unique<msh_Mesh3D>(id, std::move(nodes), std::move(elements));
  return std::make_unique<msh_Mesh>(id, std::move(nodes), std::move(elements), nullptr, space);
}

// The one component of the kind with the persistent id into `gc`; false
// when there is none or more than one. Id 0 stands for no component.
template <class T>
bool Unique(gml_GeometricModel const& model, int kind, int pid, T const*& gc) {
  gc = nullptr;
  if (pid == 0) return true;
  std::vector<gml_GeometricComponent*> found = model.FindByPersistentId(kind, pid);
  if (found.size() != 1) return false;
  gc = static_cast<T const*>(found.front());
  return true;
}

gsl_Point NodePoint(bme_NodeData const& nodes, int node) {
  double const* p = nodes.Coords(node);
  return gsl_Point(p[0], p[1], p[2]);
}

// The pieces of a discrete coedge whose edge a change split (several edges
// of the model carry its persistent id): each piece's coedge on the same
// face, in the same sense, takes the run of nodes, elements and codes
// between the nodes at its two ends. `ends` gets each piece's end vertices
// with their nodes. False when the edge was not split, or a piece's end
// lies on no corner node of the chain (the mesh no longer matches).
bool SplitCoedge(gml_GeometricModel const& model, bme_NodeData const& nd, msh_DCoedge const& from,
                 std::array<int, 3> const& tie, msh_DCoedgeArray& out,
                 std::vector<std::pair<gml_VertexGI const*, int>>& ends) {
  if (tie[0] == 0) return false;
  std::vector<gml_GeometricComponent*> const pieces = model.FindByPersistentId(gml_EdgeKind, tie[0]);
  std::vector<int> const& nodes = from.Nodes();
  std::size_t const n = nodes.size(), ne = from.Elements().size();
  if (pieces.size() < 2 || n < 2) return false;
  if (!from.EdgeCodes().empty() && from.EdgeCodes().size() != ne) return false;
  // Nodes a segment: two along a chain of quadratic elements.
  std::size_t step = 1;
  if (ne > 0) {
    if ((n - 1) % ne != 0) return false;
    step = (n - 1) / ne;
  }
  double length = 0.0;
  for (std::size_t k = 0; k + 1 < n; ++k) length += NodePoint(nd, nodes[k]).Distance(NodePoint(nd, nodes[k + 1]));
  double const tol = std::max(1e-9, 1e-4 * length / double(n - 1));
  auto cornerAt = [&](gml_VertexGI const* v) -> std::ptrdiff_t {
    if (!v) return -1;
    gsl_Point const p = v->Point();
    for (std::size_t k = 0; k < n; k += step)
      if (NodePoint(nd, nodes[k]).Distance(p) < tol) return std::ptrdiff_t(k);
    return -1;
  };
  for (gml_GeometricComponent* piece : pieces) {
    gml_CoedgeGI const* coedge = nullptr;
    for (gml_CoedgeGI const* c : static_cast<gml_EdgeGI const*>(piece)->Coedges())
      if (Pid(c->Face()) == tie[1] && c->Sense() == (tie[2] == 1)) {
        if (coedge) return false;
        coedge = c;
      }
    if (!coedge) return false;
    std::ptrdiff_t const i = cornerAt(coedge->StartVertex()), j = cornerAt(coedge->EndVertex());
    if (i < 0 || j < 0 || i == j) return false;
    bool const forward = i < j;
    std::size_t const lo = std::size_t(std::min(i, j)), hi = std::size_t(std::max(i, j));
    msh_DCoedge* made = out.Append(std::make_unique<msh_DCoedge>(coedge));
    made->Nodes().assign(nodes.begin() + std::ptrdiff_t(lo), nodes.begin() + std::ptrdiff_t(hi) + 1);
    if (ne > 0) {
      auto const first = std::ptrdiff_t(lo / step), last = std::ptrdiff_t(hi / step);
      made->Elements().assign(from.Elements().begin() + first, from.Elements().begin() + last);
      if (!from.EdgeCodes().empty())
        made->EdgeCodes().assign(from.EdgeCodes().begin() + first, from.EdgeCodes().begin() + last);
    }
    if (!forward) {
      std::reverse(made->Nodes().begin(), made->Nodes().end());
      std::reverse(made->Elements().begin(), made->Elements().end());
      std::reverse(made->EdgeCodes().begin(), made->EdgeCodes().end());
      for (signed char& code : made->EdgeCodes()) code = static_cast<signed char>(-code);
    }
    made->SetManual(from.IsManual());
    made->SetBoundary(from.IsBoundary());
    ends.emplace_back(coedge->StartVertex(), nodes[std::size_t(i)]);
    ends.emplace_back(coedge->EndVertex(), nodes[std::size_t(j)]);
  }
  return true;
}

class msh_MeshMetadata : public cls_ClassMetadata {
public:
  msh_MeshMetadata() : cls_ClassMetadata(kClass, msh_MeshTypeId, DefaultVersion, true, cls_NoParent) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    msh_WriteMesh(*static_cast<msh_Mesh const*>(object), w);
  }
  void DeleteObject(void const* object) const override { delete static_cast<msh_Mesh const*>(object); }
  void* Ctor(cls_ReadVisitor const& r) const override {
    msh_StoredTies ties;
    return msh_ReadMesh(r, ties).release();
  }
};

}  // namespace

msh_StoredTies msh_TiesOf(msh_Mesh const& mesh) {
  msh_StoredTies ties;
  if (msh_DVertexArray const* a = mesh.Dvl())
    for (int i = 0; i < a->NumDEntities(); ++i) ties.vertices.push_back(Pid(a->Get(i).GVertex()));
  if (msh_DCoedgeArray const* a = mesh.Dcel())
    for (int i = 0; i < a->NumDEntities(); ++i) {
      gml_CoedgeGI const* g = a->Get(i).GCoedge();
      ties.coedges.push_back({g ? Pid(g->Edge()) : 0, g ? Pid(g->Face()) : 0, g && g->Sense() ? 1 : 0});
    }
  if (msh_DFaceArray const* a = mesh.Dfl())
    for (int i = 0; i < a->NumDEntities(); ++i) ties.faces.push_back({Pid(a->Get(i).GFace()), Pid(a->Get(i).GCell())});
  if (msh_DCellArray const* a = mesh.Dcl())
    for (int i = 0; i < a->NumDEntities(); ++i) ties.cells.push_back(Pid(a->Get(i).GCell()));
  return ties;
}

bool msh_IsOnModel(msh_Mesh const& mesh, gml_GeometricModel const& model) {
  std::unordered_set<void const*> own;
  for (int i = 1; i <= model.NumberOfVertices(); ++i) own.insert(model.GetVertex(i));
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    for (gml_CoedgeGI const* c : model.GetEdge(i)->Coedges()) own.insert(c);
  for (int i = 1; i <= model.NumberOfFaces(); ++i) own.insert(model.GetFace(i));
  for (int i = 1; i <= model.NumberOfCells(); ++i) own.insert(model.GetCell(i));
  auto on = [&own](void const* gc) { return !gc || own.count(gc) > 0; };
  if (msh_DVertexArray const* a = mesh.Dvl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (!on(a->Get(i).GVertex())) return false;
  if (msh_DCoedgeArray const* a = mesh.Dcel())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (!on(a->Get(i).GCoedge())) return false;
  if (msh_DFaceArray const* a = mesh.Dfl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (!on(a->Get(i).GFace()) || !on(a->Get(i).GCell())) return false;
  if (msh_DCellArray const* a = mesh.Dcl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (!on(a->Get(i).GCell())) return false;
  return true;
}

void msh_WriteMesh(msh_Mesh const& mesh, cls_WriteVisitor const& w, msh_StoredTies const* stored) {
  if (!w.StartWrite(msh_MeshTypeId, cls_Uid())) return;
  msh_StoredTies const own = stored ? msh_StoredTies() : msh_TiesOf(mesh);
  msh_StoredTies const& ties = stored ? *stored : own;
  w.WriteInt(hId, mesh.Id());
  w.WriteInt(hSpaceDimension, mesh.SpaceDimension());
  ome_WriteMeshData(mesh, w);
  w.WriteInt(hMeshClass, mesh.TypeId());
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  cow_List<double> params;
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (double const* p = nd.Parameters(i)) params << double(i) << p[0] << p[1] << p[2];
  if (!params.IsEmpty()) w.WriteDoubleList(hNodeParams, params);
  if (msh_DVertexArray const* a = mesh.Dvl()) {
    std::vector<int> out{a->NumDEntities()};
    for (int i = 0; i < a->NumDEntities(); ++i) {
      out.push_back(ties.vertices[std::size_t(i)]);
      out.push_back(a->Get(i).NodeIndex());
    }
    w.WriteBlob(hVertices, ome_IntBlob(out));
  }
  if (msh_DCoedgeArray const* a = mesh.Dcel()) {
    std::vector<int> out{a->NumDEntities()};
    for (int i = 0; i < a->NumDEntities(); ++i) {
      msh_DCoedge const& c = a->Get(i);
      out.insert(out.end(), ties.coedges[std::size_t(i)].begin(), ties.coedges[std::size_t(i)].end());
      out.push_back((c.IsManual() ? 1 : 0) | (c.IsBoundary() ? 2 : 0));
      Put(out, c.Nodes());
      Put(out, c.Elements());
      PutCodes(out, c.EdgeCodes());
    }
    w.WriteBlob(hCoedges, ome_IntBlob(out));
  }
  if (msh_DFaceArray const* a = mesh.Dfl()) {
    std::vector<int> out{a->NumDEntities()};
    for (int i = 0; i < a->NumDEntities(); ++i) {
      msh_DFace const& f = a->Get(i);
      out.push_back(ties.faces[std::size_t(i)][0]);
      out.push_back(ties.faces[std::size_t(i)][1]);
      out.push_back((f.IsPreview() ? 1 : 0) | (f.IsBoundary() ? 2 : 0) | (f.IsReversed() ? 4 : 0));
      out.push_back(f.DFType());
      for (int k = 0; k < 4; ++k) out.push_back(f.GetBndrSeeds()[k]);
      Put(out, f.Elements());
      PutCodes(out, f.FaceCodes());
      Put(out, f.Nodes());
    }
    w.WriteBlob(hFaces, ome_IntBlob(out));
  }
  if (msh_DCellArray const* a = mesh.Dcl()) {
    std::vector<int> out{a->NumDEntities()};
    for (int i = 0; i < a->NumDEntities(); ++i) {
      out.push_back(ties.cells[std::size_t(i)]);
      Put(out, a->Get(i).Elements());
      Put(out, a->Get(i).Nodes());
    }
    w.WriteBlob(hCells, ome_IntBlob(out));
  }
}

std::unique_ptr<msh_Mesh> msh_ReadMesh(cls_ReadVisitor const& r, msh_StoredTies& ties) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  ome_ReadMeshArrays(r, kClass, nodes, elements, true);
  int const nn = nodes->NumNodes(), ne = elements->NumElements();
  cow_List<double> params = r.ReadDoubleList(hNodeParams);
  if (params.Length() % 4 != 0) ome_StoredMeshDamaged(kClass, "node parameters");
  for (int i = 0; i < params.Length(); i += 4) {
    double n = params[i];
    if (!(n >= 0.0 && n < double(nn)) || double(int(n)) != n) ome_StoredMeshDamaged(kClass, "node parameters");
    nodes->SetParameters(int(n), params[i + 1], params[i + 2], params[i + 3]);
  }
  int const cls = r.ReadInt(hMeshClass, msh_Mesh::ClassTypeId);
  if (cls != msh_Mesh::ClassTypeId && cls != msh_Mesh2D::ClassTypeId && cls != msh_Mesh3D::ClassTypeId)
    ome_StoredMeshDamaged(kClass, "mesh class");
  std::unique_ptr<msh_Mesh> mesh =
      NewMesh(cls, r.ReadInt(hId, 0), std::move(nodes), std::move(elements), r.ReadInt(hSpaceDimension, 3));
  ome_ReadMeshFlags(r, *mesh);
  ties = msh_StoredTies();
  int const big = 0x7fffffff;
  if (r.Has(hVertices)) {
    Cursor in(r, hVertices, "discrete vertices");
    auto a = std::make_unique<msh_DVertexArray>();
    for (int i = 0, n = in.Next(0, big); i < n; ++i) {
      ties.vertices.push_back(in.Next(0, big));
      a->Append(std::make_unique<msh_DVertex>(in.Next(0, nn - 1), nullptr));
    }
    if (!in.AtEnd()) ome_StoredMeshDamaged(kClass, "discrete vertices");
    mesh->SetDvl(std::move(a));
  }
  if (r.Has(hCoedges)) {
    Cursor in(r, hCoedges, "discrete coedges");
    auto a = std::make_unique<msh_DCoedgeArray>();
    for (int i = 0, n = in.Next(0, big); i < n; ++i) {
      std::array<int, 3> tie{in.Next(0, big), in.Next(0, big), in.Next(0, 1)};
      ties.coedges.push_back(tie);
      int flags = in.Next(0, 3);
      msh_DCoedge* c = a->Append(std::make_unique<msh_DCoedge>(nullptr));
      c->SetManual(flags & 1);
      c->SetBoundary(flags & 2);
      c->Nodes() = in.List(0, nn - 1);
      c->Elements() = in.List(0, ne - 1);
      c->EdgeCodes() = As<signed char>(in.List(-127, 127));
    }
    if (!in.AtEnd()) ome_StoredMeshDamaged(kClass, "discrete coedges");
    mesh->SetDcel(std::move(a));
  }
  if (r.Has(hFaces)) {
    Cursor in(r, hFaces, "discrete faces");
    auto a = std::make_unique<msh_DFaceArray>();
    for (int i = 0, n = in.Next(0, big); i < n; ++i) {
      std::array<int, 2> tie{in.Next(0, big), in.Next(0, big)};
      ties.faces.push_back(tie);
      int flags = in.Next(0, 7);
      msh_DFace* f = a->Append(std::make_unique<msh_DFace>(nullptr));
      f->SetPreview(flags & 1);
      f->SetBoundary(flags & 2);
      f->SetReversed(flags & 4);
      f->SetDFType(in.Next());
      int seeds[4];
      for (int& s : seeds) s = in.Next(0, big);
      f->SetBndrSeeds(seeds);
      std::vector<int> elems = in.List(0, ne - 1);
      std::vector<int> codes = in.List(0, 255);
      if (codes.size() != elems.size()) ome_StoredMeshDamaged(kClass, "discrete faces");
      f->SetDataMembers(nullptr, in.List(0, nn - 1), std::move(elems), As<unsigned char>(codes));
    }
    if (!in.AtEnd()) ome_StoredMeshDamaged(kClass, "discrete faces");
    mesh->SetDfl(std::move(a));
  }
  if (r.Has(hCells)) {
    Cursor in(r, hCells, "discrete cells");
    auto a = std::make_unique<msh_DCellArray>();
    for (int i = 0, n = in.Next(0, big); i < n; ++i) {
      ties.cells.push_back(in.Next(0, big));
      msh_DCell* c = a->Append(std::make_unique<msh_DCell>(nullptr));
      c->Elements() = in.List(0, ne - 1);
      c->Nodes() = in.List(0, nn - 1);
    }
    if (!in.AtEnd()) ome_StoredMeshDamaged(kClass, "discrete cells");
    mesh->SetDcl(std::move(a));
  }
  return mesh;
}

std::unique_ptr<msh_Mesh> msh_TieStoredMesh(msh_StoredMeshData const& stored, gml_GeometricModel const& model) {
  return msh_TieMesh(stored.StoredMesh(), stored.Ties(), model);
}

std::unique_ptr<msh_Mesh> msh_TieMesh(msh_Mesh const& from, msh_StoredTies const& ties,
                                      gml_GeometricModel const& model) {
  auto count = [](auto const* a) { return a ? std::size_t(a->NumDEntities()) : std::size_t(0); };
  if (count(from.Dvl()) != ties.vertices.size() || count(from.Dcel()) != ties.coedges.size() ||
      count(from.Dfl()) != ties.faces.size() || count(from.Dcl()) != ties.cells.size())
    return nullptr;
  std::unique_ptr<msh_Mesh> mesh = mem_CopyOf(from);
  if (msh_DVertexArray const* a = from.Dvl()) {
    auto out = std::make_unique<msh_DVertexArray>();
    for (int i = 0; i < a->NumDEntities(); ++i) {
      gml_VertexGI const* v;
      if (!Unique(model, gml_VertexKind, ties.vertices[std::size_t(i)], v)) return nullptr;
      out->Append(std::make_unique<msh_DVertex>(a->Get(i).NodeIndex(), v));
    }
    mesh->SetDvl(std::move(out));
  }
  // End vertices of split edges, with their nodes.
  std::vector<std::pair<gml_VertexGI const*, int>> ends;
  if (msh_DCoedgeArray const* a = from.Dcel()) {
    auto out = std::make_unique<msh_DCoedgeArray>();
    for (int i = 0; i < a->NumDEntities(); ++i) {
      std::array<int, 3> const& tie = ties.coedges[std::size_t(i)];
      gml_EdgeGI const* edge;
      if (!Unique(model, gml_EdgeKind, tie[0], edge)) {
        if (!SplitCoedge(model, from.ConstGetNodeData(), a->Get(i), tie, *out, ends)) return nullptr;
        continue;
      }
      gml_CoedgeGI const* coedge = nullptr;
      if (edge) {
        for (gml_CoedgeGI const* c : edge->Coedges())
          if (Pid(c->Face()) == tie[1] && c->Sense() == (tie[2] == 1)) {
            if (coedge) return nullptr;
            coedge = c;
          }
        if (!coedge) return nullptr;
      }
      msh_DCoedge const& c = a->Get(i);
      msh_DCoedge* made = out->Append(std::make_unique<msh_DCoedge>(coedge));
      made->Nodes() = c.Nodes();
      made->Elements() = c.Elements();
      made->EdgeCodes() = c.EdgeCodes();
      made->SetManual(c.IsManual());
      made->SetBoundary(c.IsBoundary());
    }
    mesh->SetDcel(std::move(out));
  }
  // The vertices a split made, each on the node at its place.
  if (!ends.empty()) {
    if (!mesh->Dvl()) mesh->SetDvl(std::make_unique<msh_DVertexArray>());
    std::unordered_set<gml_VertexGI const*> held;
    for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i) held.insert(mesh->Dvl()->Get(i).GVertex());
    for (auto const& [vertex, node] : ends)
      if (held.insert(vertex).second) mesh->Dvl()->Append(std::make_unique<msh_DVertex>(node, vertex));
  }
  if (msh_DFaceArray const* a = from.Dfl()) {
    auto out = std::make_unique<msh_DFaceArray>();
    for (int i = 0; i < a->NumDEntities(); ++i) {
      std::array<int, 2> const& tie = ties.faces[std::size_t(i)];
      gml_FaceGI const* face;
      gml_CellGI const* cell;
      if (!Unique(model, gml_FaceKind, tie[0], face) || !Unique(model, gml_CellKind, tie[1], cell)) return nullptr;
      msh_DFace const& f = a->Get(i);
      msh_DFace* made = out->Append(std::make_unique<msh_DFace>(face));
      made->SetDataMembers(cell, f.Nodes(), f.Elements(), f.FaceCodes());
      made->SetPreview(f.IsPreview());
      made->SetBoundary(f.IsBoundary());
      made->SetBndrSeeds(f.GetBndrSeeds());
      made->SetDFType(f.DFType());
      made->SetReversed(f.IsReversed());
    }
    mesh->SetDfl(std::move(out));
  }
  if (msh_DCellArray const* a = from.Dcl()) {
    auto out = std::make_unique<msh_DCellArray>();
    for (int i = 0; i < a->NumDEntities(); ++i) {
      gml_CellGI const* cell;
      if (!Unique(model, gml_CellKind, ties.cells[std::size_t(i)], cell)) return nullptr;
      msh_DCell* made = out->Append(std::make_unique<msh_DCell>(cell));
      made->Elements() = a->Get(i).Elements();
      made->Nodes() = a->Get(i).Nodes();
    }
    mesh->SetDcl(std::move(out));
  }
  return mesh;
}

namespace {
// The model's component a live component of another model stands for: by
// persistent id, a coedge by its edge's, its face's and its sense.
bool Follower(gml_GeometricModel const& model, gml_GeometricComponent const* gc, gml_GeometricComponent const*& out) {
  out = nullptr;
  if (!gc) return true;
  if (gc->Kind() != gml_CoedgeKind) return Unique(model, gc->Kind(), Pid(gc), out) && out;
  auto const* coedge = static_cast<gml_CoedgeGI const*>(gc);
  gml_EdgeGI const* edge;
  if (!Unique(model, gml_EdgeKind, Pid(coedge->Edge()), edge) || !edge) return false;
  for (gml_CoedgeGI const* c : edge->Coedges())
    if (Pid(c->Face()) == Pid(coedge->Face()) && c->Sense() == coedge->Sense()) {
      if (out) return false;
      out = c;
    }
  return out != nullptr;
}
}  // namespace

std::vector<gml_GeometricComponent const*> msh_RegionsChangedIn(msh_Mesh const& mesh, gml_GeometricModel const& model,
                                                                bool splitEdges) {
  std::vector<gml_GeometricComponent const*> regions;
  std::unordered_set<gml_GeometricComponent const*> held;
  auto add = [&](gml_GeometricComponent const* gc) {
    if (gc && held.insert(gc).second) regions.push_back(gc);
  };
  // A face's regions: the cells it bounds, else the face itself.
  auto addFace = [&](gml_FaceGI const* face) {
    if (!face) return;
    if (!face->PtrFrontCell() && !face->PtrBackCell()) add(face);
    add(face->PtrFrontCell());
    add(face->PtrBackCell());
  };
  auto addEdge = [&](gml_EdgeGI const* edge) {
    if (edge)
      for (gml_CoedgeGI const* c : edge->Coedges()) addFace(c->Face());
  };
  auto pieces = [&](int kind, gml_GeometricComponent const* gc) {
    return gc ? model.FindByPersistentId(kind, Pid(gc)).size() : std::size_t(1);
  };
  if (msh_DCellArray const* a = mesh.Dcl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (pieces(gml_CellKind, a->Get(i).GCell()) != 1) add(a->Get(i).GCell());
  if (msh_DFaceArray const* a = mesh.Dfl())
    for (int i = 0; i < a->NumDEntities(); ++i) {
      msh_DFace const& f = a->Get(i);
      if (pieces(gml_FaceKind, f.GFace()) != 1) addFace(f.GFace());
      if (pieces(gml_CellKind, f.GCell()) != 1) add(f.GCell());
    }
  if (msh_DCoedgeArray const* a = mesh.Dcel())
    for (int i = 0; i < a->NumDEntities(); ++i) {
      gml_CoedgeGI const* c = a->Get(i).GCoedge();
      gml_EdgeGI const* edge = c ? c->Edge() : nullptr;
      std::size_t n = pieces(gml_EdgeKind, edge);
      if (n == 0 || (splitEdges && n > 1)) addEdge(edge);
      if (c && pieces(gml_FaceKind, c->Face()) != 1) addFace(c->Face());
    }
  if (msh_DVertexArray const* a = mesh.Dvl())
    for (int i = 0; i < a->NumDEntities(); ++i)
      if (gml_VertexGI const* v = a->Get(i).GVertex())
        if (pieces(gml_VertexKind, v) != 1)
          for (gml_EdgeGI const* e : v->Edges()) addEdge(e);
  return regions;
}

bool msh_FollowGeometry(ftr_FeatureList& list, int id) {
  auto const* data = dynamic_cast<mes_EvaluatedMesh const*>(list.ConstGetMesh(id));
  // A mesh just read is tied by its owner's regeneration.
  if (!data || dynamic_cast<msh_StoredMeshData const*>(data)) return true;
  auto const* mesh = dynamic_cast<msh_Mesh const*>(data->ConstMesh());
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), id);
  if (!mesh || (model && msh_IsOnModel(*mesh, *model))) return true;
  std::unique_ptr<msh_Mesh> tied = model ? msh_TieMesh(*mesh, msh_TiesOf(*mesh), *model) : nullptr;
  if (tied && tied->GetReinforcements())
    if (gme_ReinforcementData* records = tied->MutableReinforcements())
      for (int i = 0; tied && i < records->NumReinforcementRecords(); ++i)
        if (auto* r = dynamic_cast<msh_Reinforcement*>(&records->GetReinforcementNonConst(i))) {
          gml_GeometricComponent const* follower;
          if (Follower(*model, r->Component(), follower))
            r->SetComponent(follower);
          else
            tied.reset();
        }
  if (!tied) {
    list.DeleteMesh(id);
    return false;
  }
  list.SetMesh(id, std::make_shared<mes_EvaluatedMesh>(id, std::shared_ptr<gme_Mesh>(tied.release())));
  return true;
}

void msh_RegisterMeshClass(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<msh_MeshMetadata>());
  reg.AddAttribute(hId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hSpaceDimension, cls_AttrInt, 1, cls_CollSingle);
  ome_RegisterMeshData(reg);
  reg.AddAttribute(hMeshClass, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hNodeParams, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hVertices, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hCoedges, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hFaces, cls_AttrBlob, 1, cls_CollBlob);
  reg.AddAttribute(hCells, cls_AttrBlob, 1, cls_CollBlob);
}
