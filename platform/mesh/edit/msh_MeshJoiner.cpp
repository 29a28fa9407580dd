#include "msh_MeshJoiner.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "bme_NodeMerger.h"
#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"
#include "msh_Mesh1D.h"
#include "mut_MesException.h"
#include "omi_BlkBitVect.h"
#include "utl_Threads.h"

namespace {
void Shift(std::vector<int>& v, int by) {
  for (int& x : v) x += by;
}

int Root(std::vector<int>& rep, int i) {
  while (rep[std::size_t(i)] != i) {
    rep[std::size_t(i)] = rep[std::size_t(rep[std::size_t(i)])];
    i = rep[std::size_t(i)];
  }
  return i;
}
}  // namespace

std::unique_ptr<msh_Mesh> msh_NewMeshFor(std::vector<msh_Mesh const*> const& meshes) {
  msh_Mesh const* first = nullptr;
  int kind = 0;  // 3 solid, 2 face, 1 line, 0 plain
  for (msh_Mesh const* m : meshes) {
    if (!m) continue;
    if (!first) first = m;
    if (m->TypeId() == msh_Mesh3D::ClassTypeId)
      kind = 3;
    else if (m->TypeId() == msh_Mesh2D::ClassTypeId)
      kind = std::max(kind, 2);
    else if (m->TypeId() == msh_Mesh1D::ClassTypeId)
      kind = std::max(kind, 1);
  }
  if (!first) return nullptr;
  int const id = first->Id(), dim = first->SpaceDimension();
  gsl_Matrix const* placement = first->Placement();
  switch (kind) {
  case 3:
    return std::make_unique<msh_Mesh3D>(id, new msh_NodeData, new bme_ElementData, placement);
  case 2:
    return std::make_unique<msh_Mesh2D>(id, new msh_NodeData, new bme_ElementData, placement, dim);
  case 1:
    return std::make_unique<msh_Mesh1D>(id, new msh_NodeData, new bme_ElementData, placement, dim);
  default:
    return std::make_unique<msh_Mesh>(id, new msh_NodeData, new bme_ElementData, placement, dim);
  }
}

msh_MeshJoiner::msh_MeshJoiner(msh_Mesh& out) : out_(out) {
  out_.SetDvl(new msh_DVertexArray);
  out_.SetDcel(new msh_DCoedgeArray);
  out_.SetDfl(new msh_DFaceArray);
}

int msh_MeshJoiner::Append(msh_Mesh const& m) {
  int const elemOffset = out_.NumElements();
  int const nodeOffset = out_.AppendMesh(m);
  return AppendDiscrete(m, nodeOffset, elemOffset);
}

void msh_MeshJoiner::AppendAll(std::vector<msh_Mesh const*> const& meshes,
                               std::function<void(std::size_t, int)> const& after) {
  std::vector<bme_Mesh const*> present;
  std::vector<std::size_t> index;
  std::vector<int> elemOffsets;
  int first = out_.NumElements();
  for (std::size_t k = 0; k < meshes.size(); ++k) {
    if (!meshes[k]) continue;
    present.push_back(meshes[k]);
    index.push_back(k);
    elemOffsets.push_back(first);
    first += meshes[k]->NumElements();
  }
  std::vector<int> const nodeOffsets = out_.AppendMeshes(present);
  for (std::size_t j = 0; j < present.size(); ++j)
    after(index[j], AppendDiscrete(*meshes[index[j]], nodeOffsets[j], elemOffsets[j]));
}

int msh_MeshJoiner::AppendDiscrete(msh_Mesh const& m, int nodeOffset, int elemOffset) {
  int const input = int(inputs_.size());
  int const nn = m.NumNodes(), ne = m.NumElements();
  auto checkNodes = [nn](std::vector<int> const& v) {
    for (int x : v)
      if (x < 0 || x >= nn)
        NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: a discrete entity refers to a missing node"), false));
  };
  auto checkElements = [ne](std::vector<int> const& v) {
    for (int x : v)
      if (x < 0 || x >= ne)
        NEX_THROW(
            mut_MesException(atr_String("msh_MeshMerger: a discrete entity refers to a missing element"), false));
  };
  if (m.Dvl())
    for (int i = 0; i < m.Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = m.Dvl()->Get(i);
      checkNodes({v.NodeIndex()});
      out_.Dvl()->Append(new msh_DVertex(v.NodeIndex() + nodeOffset, v.GVertex()));
    }
  if (m.Dcel())
    for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
      msh_DCoedge const& from = m.Dcel()->Get(i);
      checkNodes(from.Nodes());
      checkElements(from.Elements());
      auto* c = out_.Dcel()->Append(new msh_DCoedge(from));
      Shift(c->Nodes(), nodeOffset);
      Shift(c->Elements(), elemOffset);
      c->InitIsOrdered();
    }
  if (m.Dfl())
    for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) {
      msh_DFace const& from = m.Dfl()->Get(i);
      checkNodes(from.Nodes());
      checkElements(from.Elements());
      auto* f = out_.Dfl()->Append(new msh_DFace(from));
      Shift(f->Nodes(), nodeOffset);
      Shift(f->Elements(), elemOffset);
      faceInputs_.push_back(input);
    }
  if (m.Dcl()) {
    if (!out_.Dcl()) out_.SetDcl(new msh_DCellArray);
    for (int i = 0; i < m.Dcl()->NumDEntities(); ++i) {
      msh_DCell const& from = m.Dcl()->Get(i);
      checkElements(from.Elements());
      auto* c = out_.Dcl()->Append(new msh_DCell(from));
      Shift(c->Elements(), elemOffset);
    }
  }
  inputs_.push_back(&m);
  nodeOffsets_.push_back(nodeOffset);
  elemOffsets_.push_back(elemOffset);
  return input;
}

void msh_MeshJoiner::Reserve(std::vector<msh_Mesh const*> const& meshes) {
  std::size_t nodes = std::size_t(out_.NumNodes());
  std::vector<bme_ElementData const*> elements;
  for (msh_Mesh const* m : meshes) {
    if (!m || m == &out_) continue;
    nodes += std::size_t(m->NumNodes());
    if (m->NumElements() > 0) elements.push_back(&m->ConstGetElementData());
  }
  if (nodes > std::size_t(out_.NumNodes())) out_.GetNodeData().Reserve(int(nodes));
  if (!elements.empty()) out_.GetElementData().ReserveFor(elements);
}

void msh_MeshJoiner::BoundaryNodesOnly(int input) {
  if (input < 0 || input >= NumInputs()) return;
  closed_.resize(inputs_.size(), 0);
  closed_[std::size_t(input)] = 1;
}

void msh_MeshJoiner::ExcludeFaces(std::vector<gml_FaceGI const*> const& faces) {
  excludedFaces_.insert(excludedFaces_.end(), faces.begin(), faces.end());
}

template <class T>
void msh_MeshJoiner::Mark(std::vector<T>& marks, std::vector<int> const& nodes, int offset, T value) const {
  marks.resize(std::size_t(out_.NumNodes()), 0);
  for (int n : nodes) marks[std::size_t(n + offset)] = value;
}

template <class F>
void msh_MeshJoiner::ForFaceSet(int input, omi_BlkBitVect const& faceIndices, F f) const {
  msh_Mesh const& m = *inputs_[std::size_t(input)];
  if (!m.Dfl()) return;
  for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) {
    msh_DFace const& d = m.Dfl()->Get(i);
    if (d.GFace() && faceIndices.Test(uint32_t(d.GFace()->GetGCIndex()))) f(d);
  }
}

void msh_MeshJoiner::ExcludeFaceSet(int input, omi_BlkBitVect const& faceIndices) {
  int const offset = nodeOffsets_[std::size_t(input)];
  ForFaceSet(input, faceIndices, [&](msh_DFace const& d) { Mark(excluded_, d.Nodes(), offset, char(1)); });
}

void msh_MeshJoiner::ProtectFaceSet(int input, omi_BlkBitVect const& faceIndices, int group) {
  int const offset = nodeOffsets_[std::size_t(input)];
  ForFaceSet(input, faceIndices, [&](msh_DFace const& d) { Mark(group_, d.Nodes(), offset, group); });
}

void msh_MeshJoiner::ProtectInput(int input, int group) {
  group_.resize(std::size_t(out_.NumNodes()), 0);
  int const first = nodeOffsets_[std::size_t(input)];
  int const count = inputs_[std::size_t(input)]->NumNodes();
  std::fill_n(group_.begin() + first, count, group);
}

void msh_MeshJoiner::Force(int input, int node, int target) {
  int const n = out_.NumNodes();
  int const from = nodeOffsets_[std::size_t(input)] + node;
  if (node < 0 || from >= n || target < 0 || target >= n)
    NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: a node map refers to a missing node"), false));
  forced_.emplace_back(from, target);
}

void msh_MeshJoiner::JoinBySides(double tolerance, omi_BlkBitVect const& sided,
                                 std::unordered_map<int, std::vector<gml_FaceGI const*>> const& sides,
                                 std::vector<int>& rep) const {
  // Coincident nodes of incompatible faces join in parts: a node joins the
  // first part that holds none of its faces (and no node of its group), so
  // the cells on one side of such a face share their nodes on it and the
  // cell across it keeps its own.
  std::vector<int> const near = bme_NodeMerger(tolerance).FindCoincident(out_.ConstGetNodeData(), &sided);
  struct Part {
    int root;
    std::vector<gml_FaceGI const*> faces;
    std::vector<int> groups;
  };
  std::unordered_map<int, std::vector<Part>> parts;  // by the distance's representative
  for (int i = 0; i < int(near.size()); ++i) {
    if (!sided.Test(uint32_t(i))) continue;
    std::vector<gml_FaceGI const*> const& faces = sides.at(i);
    int const group = group_[std::size_t(i)];
    std::vector<Part>& list = parts[near[std::size_t(i)]];
    Part* into = nullptr;
    for (Part& part : list) {
      bool apart = group != 0 && std::find(part.groups.begin(), part.groups.end(), group) != part.groups.end();
      for (std::size_t k = 0; k < faces.size() && !apart; ++k)
        apart = std::find(part.faces.begin(), part.faces.end(), faces[k]) != part.faces.end();
      if (!apart) {
        into = &part;
        break;
      }
    }
    if (!into) {
      list.push_back({i, {}, {}});
      into = &list.back();
    }
    rep[std::size_t(i)] = into->root;
    into->faces.insert(into->faces.end(), faces.begin(), faces.end());
    if (group != 0) into->groups.push_back(group);
  }
}

int msh_MeshJoiner::Join(double tolerance) {
  int const n = out_.NumNodes();
  excluded_.resize(std::size_t(n), 0);
  group_.resize(std::size_t(n), 0);
  msh_DFaceArray const& dfl = *out_.Dfl();
  // The incompatible faces each node lies on in its own input.
  std::unordered_map<int, std::vector<gml_FaceGI const*>> sides;
  if (!excludedFaces_.empty()) {
    std::unordered_set<gml_FaceGI const*> faces(excludedFaces_.begin(), excludedFaces_.end());
    for (int i = 0; i < dfl.NumDEntities(); ++i)
      if (gml_FaceGI const* f = dfl.Get(i).GFace(); f && faces.count(f))
        for (int x : dfl.Get(i).Nodes()) {
          std::vector<gml_FaceGI const*>& on = sides[x];
          if (std::find(on.begin(), on.end(), f) == on.end()) on.push_back(f);
        }
  }

  // The nodes that take part; those of incompatible faces apart.
  omi_BlkBitVect candidates, sided;
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    int const first = nodeOffsets_[k];
    int const last = k + 1 < inputs_.size() ? nodeOffsets_[k + 1] : n;
    std::vector<char> on;
    if (boundaryOnly_ || (k < closed_.size() && closed_[k])) {
      msh_Mesh const& m = *inputs_[k];
      bool any = false;
      on.assign(std::size_t(last - first), 0);
      auto mark = [&](std::vector<int> const& nodes) {
        for (int x : nodes) on[std::size_t(x)] = 1;
        any = any || !nodes.empty();
      };
      if (m.Dvl())
        for (int i = 0; i < m.Dvl()->NumDEntities(); ++i) mark({m.Dvl()->Get(i).NodeIndex()});
      if (m.Dcel() && !vertexOnly_)
        for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) mark(m.Dcel()->Get(i).Nodes());
      if (m.Dfl() && !vertexOnly_)
        for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) mark(m.Dfl()->Get(i).Nodes());
      if (!any) on.clear();
    }
    for (int i = first; i < last; ++i)
      if ((on.empty() || on[std::size_t(i - first)]) && !excluded_[std::size_t(i)])
        (sides.count(i) ? sided : candidates).SetBit(uint32_t(i));
  }

  // Large joins on the library's threads; one while a test counts
  // allocations (threads allocate).
  int const threads = n < (1 << 16) || mem_FailAfterArmed() ? 1 : utl_Threads();
  std::vector<int> rep = bme_NodeMerger(tolerance).FindCoincident(out_.ConstGetNodeData(), &candidates, threads);
  // Two nodes of one group stay apart (a node that joined another is no
  // representative, so undoing its join strands nobody).
  for (int i = 0; i < n; ++i) {
    int r = rep[std::size_t(i)];
    if (r != i && group_[std::size_t(i)] != 0 && group_[std::size_t(i)] == group_[std::size_t(r)])
      rep[std::size_t(i)] = i;
  }
  if (!sides.empty()) JoinBySides(tolerance, sided, sides, rep);
  // Forced joins, keeping the smallest node of each group as its root.
  for (auto const& [from, to] : forced_) {
    int a = Root(rep, from), b = Root(rep, to);
    if (a == b) continue;
    if (a < b) std::swap(a, b);
    rep[std::size_t(a)] = b;
  }
  for (int i = 0; i < n; ++i) rep[std::size_t(i)] = Root(rep, i);

  int removed = 0;
  map_ = bme_NodeMerger::RenumberingMap(rep, removed);

  // Faces met in two inputs: the same nodes on both sides?
  facesMatch_ = true;
  std::unordered_map<gml_FaceGI const*, std::pair<int, std::vector<int>>> seen;
  std::unordered_set<gml_FaceGI const*> excluded(excludedFaces_.begin(), excludedFaces_.end());
  for (int i = 0; i < dfl.NumDEntities() && facesMatch_; ++i) {
    msh_DFace const& f = dfl.Get(i);
    if (!f.GFace() || excluded.count(f.GFace())) continue;
    std::vector<int> nodes;
    for (int x : f.Nodes()) nodes.push_back(map_[std::size_t(x)]);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    auto it = seen.find(f.GFace());
    if (it == seen.end())
      seen.emplace(f.GFace(), std::make_pair(faceInputs_[std::size_t(i)], std::move(nodes)));
    else if (it->second.first != faceInputs_[std::size_t(i)] && it->second.second != nodes)
      facesMatch_ = false;
  }

  if (removed > 0) out_.RenumberDiscreteNodes(map_);
  return removed;
}

void msh_MeshJoiner::RequireSharedFacesMatch() const {
  if (!facesMatch_)
    NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: the meshes do not match on a shared face"), false));
}

void msh_MeshJoiner::CoalesceDiscreteEntities(bool faces) {
  if (msh_DVertexArray* dvl = out_.Dvl()) {
    std::unique_ptr<msh_DVertexArray> kept(new msh_DVertexArray);
    std::unordered_set<std::pair<void const*, int>, PairHash> seen;
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex const& v = dvl->Get(i);
      if (v.GVertex() && !seen.insert({v.GVertex(), v.NodeIndex()}).second) continue;
      kept->Append(new msh_DVertex(v));
    }
    out_.SetDvl(kept.release());
  }
  if (msh_DCoedgeArray* dcel = out_.Dcel()) {
    std::unique_ptr<msh_DCoedgeArray> kept(new msh_DCoedgeArray);
    // The kept coedges of each component, to look for one with the same nodes.
    std::unordered_map<void const*, std::vector<msh_DCoedge*>> byCoedge;
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge const& c = dcel->Get(i);
      msh_DCoedge* same = nullptr;
      if (c.GCoedge())
        for (msh_DCoedge* k : byCoedge[c.GCoedge()])
          if (k->Nodes() == c.Nodes()) same = k;
      if (!same) {
        msh_DCoedge* k = kept->Append(new msh_DCoedge(c));
        if (c.GCoedge()) byCoedge[c.GCoedge()].push_back(k);
        continue;
      }
      bool const codes = same->EdgeCodes().size() == same->Elements().size() &&
                         c.EdgeCodes().size() == c.Elements().size();
      std::unordered_set<int> held(same->Elements().begin(), same->Elements().end());
      for (std::size_t e = 0; e < c.Elements().size(); ++e) {
        if (!held.insert(c.Elements()[e]).second) continue;
        same->Elements().push_back(c.Elements()[e]);
        if (codes) same->EdgeCodes().push_back(c.EdgeCodes()[e]);
      }
      if (!codes) same->EdgeCodes().clear();
      same->SetManual(same->IsManual() || c.IsManual());
    }
    out_.SetDcel(kept.release());
  }
  if (!faces) return;
  if (msh_DFaceArray* dfl = out_.Dfl()) {
    std::unique_ptr<msh_DFaceArray> kept(new msh_DFaceArray);
    // The first discrete face of each face, and the later ones that join it.
    std::unordered_map<void const*, std::size_t> byFace;
    std::vector<msh_DFace*> firsts;
    std::vector<std::vector<int>> joining;
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      msh_DFace const& f = dfl->Get(i);
      auto it = f.GFace() ? byFace.find(f.GFace()) : byFace.end();
      if (it != byFace.end()) {
        joining[it->second].push_back(i);
        continue;
      }
      msh_DFace* k = kept->Append(new msh_DFace(f));
      if (f.GFace()) {
        byFace.emplace(f.GFace(), firsts.size());
        firsts.push_back(k);
        joining.emplace_back();
      }
    }
    // Face by face, the nodes it holds marked with its number, so each
    // joining face adds the ones it lacks in their order.
    std::vector<int> mark;
    for (std::size_t j = 0; j < firsts.size(); ++j) {
      if (joining[j].empty()) continue;
      msh_DFace* k = firsts[j];
      auto held = [&](int x) {
        if (x < 0) return std::find(k->Nodes().begin(), k->Nodes().end(), x) != k->Nodes().end();
        if (std::size_t(x) >= mark.size())
          mark.resize(std::max(std::size_t(x) + 1, std::size_t(out_.NumNodes())), -1);
        if (mark[std::size_t(x)] == int(j)) return true;
        mark[std::size_t(x)] = int(j);
        return false;
      };
      for (int x : k->Nodes()) held(x);
      for (int i : joining[j]) {
        msh_DFace const& f = dfl->Get(i);
        for (std::size_t e = 0; e < f.Elements().size(); ++e) k->Append(f.Elements()[e], f.FaceCodes()[e]);
        for (int x : f.Nodes())
          if (!held(x)) k->Nodes().push_back(x);
      }
    }
    out_.SetDfl(kept.release());
  }
  if (msh_DCellArray* dcl = out_.Dcl()) {
    std::unique_ptr<msh_DCellArray> kept(new msh_DCellArray);
    std::unordered_map<void const*, msh_DCell*> byCell;
    for (int i = 0; i < dcl->NumDEntities(); ++i) {
      msh_DCell const& c = dcl->Get(i);
      auto it = c.GCell() ? byCell.find(c.GCell()) : byCell.end();
      if (it == byCell.end()) {
        msh_DCell* k = kept->Append(new msh_DCell(c));
        if (c.GCell()) byCell.emplace(c.GCell(), k);
        continue;
      }
      it->second->Elements().insert(it->second->Elements().end(), c.Elements().begin(), c.Elements().end());
    }
    out_.SetDcl(kept.release());
  }
}

void msh_MergerBase::Finish(msh_MeshJoiner& joiner, bool strict, bool coalesceFaces) {
  int const merged = joiner.Join(tolerance_);
  if (strict) joiner.RequireSharedFacesMatch();
  joiner.CoalesceDiscreteEntities(coalesceFaces);
  merged_ = merged;
  nodeMap_ = joiner.NodeMap();
}
