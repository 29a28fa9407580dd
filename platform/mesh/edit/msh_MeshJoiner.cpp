#include "msh_MeshJoiner.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "bme_NodeMerger.h"
#include "bme_VectorRoom.h"
#include "mem_NoFillAllocator.h"
#include "gml_GeometricComponent.h"
#include "msh_DiscreteRewire.h"
#include "msh_Mesh1D.h"
#include "mut_MesException.h"
#include "omi_BlkBitVect.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

namespace {
void Shift(std::vector<int>& v, int by) {
  for (int& x : v) x += by;
}

int Root(mem_NoFillVector<int>& rep, int i) {
  while (rep[std::size_t(i)] != i) {
    rep[std::size_t(i)] = rep[std::size_t(rep[std::size_t(i)])];
    i = rep[std::size_t(i)];
  }
  return i;
}

// The nodes inside the faces that two inputs share, each joined to the node
// at its place in the other input's list of the face: node -> the earlier
// node it joins, -1 for the others. A face is paired so only when its two
// lists are as long, hold coedge and vertex nodes at the same places, and
// every inner pair lies within the tolerance (the one test of the distance
// join); any other face is left to the distance join. `free(node)` says
// whether a node may be paired at all. Such pairs are the distance join's
// answer: inside a face two cells share, no third cell's node comes near.
template <class Free, class Coords>
mem_NoFillVector<int> PairSharedFaceNodes(msh_Mesh const& out, int const n, std::vector<int> const& faceInputs,
                                          double tolerance, Free const& free, Coords const& coords, int threads) {
  // The pairs, and the nodes on coedges and vertices (which may be shared
  // by more inputs), a mark a node set in blocks on the threads.
  mem_NoFillVector<int> pair(static_cast<std::size_t>(n));
  mem_NoFillVector<char> onEdge(static_cast<std::size_t>(n));
  constexpr int kBlock = 1 << 15;
  utl_ParallelFor((n + kBlock - 1) / kBlock, threads, [&](int b) {
    std::size_t const from = std::size_t(b) * kBlock, to = std::min(std::size_t(n), from + kBlock);
    std::fill(pair.begin() + std::ptrdiff_t(from), pair.begin() + std::ptrdiff_t(to), -1);
    std::fill(onEdge.begin() + std::ptrdiff_t(from), onEdge.begin() + std::ptrdiff_t(to), char(0));
  });
  msh_DFaceArray const* dfl = out.Dfl();
  if (!dfl || tolerance < 0) return pair;
  auto markEdge = [&](int x) {
    if (x >= 0 && x < n) onEdge[std::size_t(x)] = 1;
  };
  if (out.Dvl())
    for (int i = 0; i < out.Dvl()->NumDEntities(); ++i) markEdge(out.Dvl()->Get(i).NodeIndex());
  if (out.Dcel())
    for (int i = 0; i < out.Dcel()->NumDEntities(); ++i)
      for (int x : out.Dcel()->Get(i).Nodes()) markEdge(x);
  // Faces met exactly twice, in two inputs.
  std::unordered_map<gml_FaceGI const*, std::pair<int, int>> met;
  for (int i = 0; i < dfl->NumDEntities(); ++i) {
    gml_FaceGI const* f = dfl->Get(i).GFace();
    if (!f) continue;
    auto [it, first] = met.emplace(f, std::make_pair(i, -1));
    if (!first) it->second.second = it->second.second < 0 ? i : -2;
  }
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < dfl->NumDEntities(); ++i) {
    gml_FaceGI const* f = dfl->Get(i).GFace();
    if (!f) continue;
    auto const& [a, b] = met.at(f);
    if (a == i && b >= 0 && faceInputs[std::size_t(a)] != faceInputs[std::size_t(b)]) pairs.emplace_back(a, b);
  }
  double const tol2 = tolerance * tolerance;
  // Whether the node at each place j of `a` (a face of input ia) pairs with
  // the one at place at(j) of `b` (of input ib).
  auto matching = [&](std::vector<int> const& a, int ia, std::vector<int> const& b, int ib, auto const& at) {
    for (std::size_t j = 0; j < a.size(); ++j) {
      int const x = a[j], y = b[at(j)];
      if (x < 0 || x >= n || y < 0 || y >= n || x == y) return false;
      if (onEdge[std::size_t(x)] != onEdge[std::size_t(y)]) return false;
      if (onEdge[std::size_t(x)]) continue;
      if (!free(x) || !free(y)) return false;
      double const* p = coords(ia, x);
      double const* q = coords(ib, y);
      double const dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
      if (!(dx * dx + dy * dy + dz * dz <= tol2)) return false;
    }
    return true;
  };
  // For each pair of faces, the place in the second list of each place in
  // the first, or nothing: the same order, or, for lists that run row by
  // row over a grid (the first inner node opens the second row), the grid
  // turned or mirrored.
  std::vector<std::vector<std::size_t>> places(pairs.size());
  utl_ParallelFor(int(pairs.size()), threads, [&](int k) {
    std::vector<int> const& a = dfl->Get(pairs[std::size_t(k)].first).Nodes();
    std::vector<int> const& b = dfl->Get(pairs[std::size_t(k)].second).Nodes();
    int const ia = faceInputs[std::size_t(pairs[std::size_t(k)].first)];
    int const ib = faceInputs[std::size_t(pairs[std::size_t(k)].second)];
    std::size_t const size = a.size();
    if (b.size() != size || size == 0) return;
    std::vector<std::size_t>& place = places[std::size_t(k)];
    if (matching(a, ia, b, ib, [](std::size_t j) { return j; })) {
      place.resize(size);
      std::iota(place.begin(), place.end(), std::size_t(0));
      return;
    }
    std::size_t inner = 0;
    while (inner < size && (a[inner] < 0 || a[inner] >= n || onEdge[std::size_t(a[inner])])) ++inner;
    if (inner < 2 || inner >= size) return;
    std::size_t const c = inner - 1, r = size / c;  // columns and rows
    if (r * c != size || r < 3 || c < 3) return;
    for (int turn = 1; turn < 8; ++turn) {
      bool const swap = turn & 4, flipRows = turn & 2, flipColumns = turn & 1;
      auto at = [&](std::size_t j) {
        std::size_t i = j / c, l = j % c;
        if (flipRows) i = r - 1 - i;
        if (flipColumns) l = c - 1 - l;
        return swap ? l * r + i : i * c + l;
      };
      if (matching(a, ia, b, ib, at)) {
        place.resize(size);
        for (std::size_t j = 0; j < size; ++j) place[j] = at(j);
        return;
      }
    }
  });
  // Face by face in order; a face whose inner node another face (or its
  // own list twice) took already is left to the distance join.
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    std::vector<std::size_t> const& place = places[k];
    if (place.empty()) continue;
    std::vector<int> const& a = dfl->Get(pairs[k].first).Nodes();
    std::vector<int> const& b = dfl->Get(pairs[k].second).Nodes();
    std::size_t j = 0;
    for (; j < a.size(); ++j) {
      if (onEdge[std::size_t(a[j])]) continue;
      int& x = pair[std::size_t(a[j])];
      int& y = pair[std::size_t(b[place[j]])];
      if (x != -1 || y != -1) break;
      x = y = -2;
    }
    bool const clear = j == a.size();
    for (std::size_t i = 0; i < j; ++i) {
      if (onEdge[std::size_t(a[i])]) continue;
      int const x = std::min(a[i], b[place[i]]), y = std::max(a[i], b[place[i]]);
      pair[std::size_t(y)] = clear ? x : -1;
      pair[std::size_t(x)] = clear ? x : -1;
    }
  }
  return pair;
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
    return std::make_unique<msh_Mesh3D>(id, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>(),
                                        placement);
  case 2:
    return std::make_unique<msh_Mesh2D>(id, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>(),
                                        placement, dim);
  case 1:
    return std::make_unique<msh_Mesh1D>(id, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>(),
                                        placement, dim);
  default:
    return std::make_unique<msh_Mesh>(id, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>(),
                                      placement, dim);
  }
}

msh_MeshJoiner::msh_MeshJoiner(msh_Mesh& out) : out_(out) {
  out_.SetDvl(std::make_unique<msh_DVertexArray>());
  out_.SetDcel(std::make_unique<msh_DCoedgeArray>());
  out_.SetDfl(std::make_unique<msh_DFaceArray>());
}

void msh_MeshJoiner::AppendPendingNodes() {
  if (!nodesPending_) return;
  out_.AppendNodesOf(pending_);
  nodesPending_ = false;
}

void msh_MeshJoiner::AppendPending() {
  AppendPendingNodes();
  if (pending_.empty()) return;
  out_.AppendElementsOf(pending_, pendingOffsets_);
  pending_.clear();
}

int msh_MeshJoiner::Append(msh_Mesh const& m) {
  AppendPending();
  int const elemOffset = out_.NumElements();
  int const nodeOffset = out_.AppendMesh(m);
  return AppendDiscrete(m, CopyDiscrete(m, nodeOffset, elemOffset), nodeOffset, elemOffset);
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
  AppendPending();
  utl_TraceSpan nodesSpan("append nodes");
  bool const later = present.size() >= 2 && std::find(present.begin(), present.end(), &out_) == present.end();
  // Into a mesh still empty the nodes wait too: the join writes them once.
  bool const nodesLater = later && out_.NumNodes() == 0 && out_.NumElements() == 0;
  std::vector<int> nodeOffsets;
  if (nodesLater) {
    int at = 0;
    for (bme_Mesh const* m : present) {
      nodeOffsets.push_back(at);
      at += m->NumNodes();
    }
    nodesPending_ = true;
    pendingNodes_ = at;
  } else {
    nodeOffsets = later ? out_.AppendNodesOf(present) : out_.AppendMeshes(present);
  }
  if (later) {
    pending_ = present;
    pendingOffsets_ = nodeOffsets;
  }
  nodesSpan.End();
  utl_TraceSpan copiesSpan("copy discrete");
  // The copies on threads, each mesh's (or its refusal) kept; appended in
  // order, so a refusal stops at the same mesh as one by one.
  std::size_t entries = 0;
  for (bme_Mesh const* m : present) entries += std::size_t(m->NumNodes()) + std::size_t(m->NumElements());
  std::vector<DiscreteCopies> copies(present.size());
  std::vector<std::exception_ptr> refused(present.size());
  utl_ParallelFor(int(present.size()), utl_ThreadsFor(entries), [&](int k) {
    std::size_t const j = std::size_t(k);
    try {
      copies[j] = CopyDiscrete(*meshes[index[j]], nodeOffsets[j], elemOffsets[j]);
    } catch (...) {
      refused[j] = std::current_exception();
    }
  });
  for (std::size_t j = 0; j < present.size(); ++j) {
    if (refused[j]) std::rethrow_exception(refused[j]);
    after(index[j], AppendDiscrete(*meshes[index[j]], std::move(copies[j]), nodeOffsets[j], elemOffsets[j]));
  }
}

msh_MeshJoiner::DiscreteCopies msh_MeshJoiner::CopyDiscrete(msh_Mesh const& m, int nodeOffset, int elemOffset) {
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
  DiscreteCopies out;
  if (m.Dvl())
    for (int i = 0; i < m.Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = m.Dvl()->Get(i);
      checkNodes({v.NodeIndex()});
      out.vertices.push_back(std::make_unique<msh_DVertex>(v.NodeIndex() + nodeOffset, v.GVertex()));
    }
  if (m.Dcel())
    for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
      msh_DCoedge const& from = m.Dcel()->Get(i);
      checkNodes(from.Nodes());
      checkElements(from.Elements());
      auto c = std::make_unique<msh_DCoedge>(from);
      Shift(c->Nodes(), nodeOffset);
      Shift(c->Elements(), elemOffset);
      c->InitIsOrdered();
      out.coedges.push_back(std::move(c));
    }
  if (m.Dfl())
    for (int i = 0; i < m.Dfl()->NumDEntities(); ++i) {
      msh_DFace const& from = m.Dfl()->Get(i);
      checkNodes(from.Nodes());
      checkElements(from.Elements());
      auto f = std::make_unique<msh_DFace>(from);
      Shift(f->Nodes(), nodeOffset);
      Shift(f->Elements(), elemOffset);
      out.faces.push_back(std::move(f));
    }
  if (m.Dcl())
    for (int i = 0; i < m.Dcl()->NumDEntities(); ++i) {
      msh_DCell const& from = m.Dcl()->Get(i);
      checkElements(from.Elements());
      auto c = std::make_unique<msh_DCell>(from);
      Shift(c->Elements(), elemOffset);
      out.cells.push_back(std::move(c));
    }
  return out;
}

int msh_MeshJoiner::AppendDiscrete(msh_Mesh const& m, DiscreteCopies copies, int nodeOffset, int elemOffset) {
  int const input = int(inputs_.size());
  for (auto& v : copies.vertices) out_.Dvl()->Append(std::move(v));
  for (auto& c : copies.coedges) out_.Dcel()->Append(std::move(c));
  for (auto& f : copies.faces) {
    out_.Dfl()->Append(std::move(f));
    faceInputs_.push_back(input);
  }
  if (m.Dcl()) {
    if (!out_.Dcl()) out_.SetDcl(std::make_unique<msh_DCellArray>());
    for (auto& c : copies.cells) out_.Dcl()->Append(std::move(c));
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
  marks.resize(std::size_t(NumNodesSoFar()), 0);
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
  group_.resize(std::size_t(NumNodesSoFar()), 0);
  int const first = nodeOffsets_[std::size_t(input)];
  int const count = inputs_[std::size_t(input)]->NumNodes();
  std::fill_n(group_.begin() + first, count, group);
}

void msh_MeshJoiner::Force(int input, int node, int target) {
  int const n = NumNodesSoFar();
  int const from = nodeOffsets_[std::size_t(input)] + node;
  if (node < 0 || from >= n || target < 0 || target >= n)
    NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: a node map refers to a missing node"), false));
  forced_.emplace_back(from, target);
}

void msh_MeshJoiner::JoinBySides(double tolerance, omi_BlkBitVect const& sided,
                                 std::unordered_map<int, std::vector<gml_FaceGI const*>> const& sides,
                                 mem_NoFillVector<int>& rep) const {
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
    int const group = GroupOf(i);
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
  int const n = NumNodesSoFar();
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
  // Waiting nodes stay in their inputs until they go to their joined
  // places; the join by sides reads them appended.
  if (!sides.empty()) AppendPendingNodes();
  bool const fromInputs = nodesPending_;
  bme_NodeData const& appended = out_.ConstGetNodeData();
  // Appended node x of input k.
  auto coords = [&](int k, int x) {
    return fromInputs ? inputs_[std::size_t(k)]->ConstGetNodeData().Coords(x - nodeOffsets_[std::size_t(k)])
                      : appended.Coords(x);
  };

  // Large joins on the library's threads.
  int const threads = utl_ThreadsFor(std::size_t(n));
  // Inputs whose boundaries hold all their joinable nodes: the inner nodes
  // of the faces two of them share join by their places in the faces.
  bool closed = !inputs_.empty() && !vertexOnly_ && sides.empty() &&
                (boundaryOnly_ || (closed_.size() == inputs_.size() &&
                                   std::all_of(closed_.begin(), closed_.end(), [](char c) { return c != 0; })));
  for (msh_Mesh const* m : inputs_) closed = closed && m->Dfl() && m->Dfl()->NumDEntities() > 0;
  utl_TraceSpan pairSpan("pair shared faces");
  mem_NoFillVector<int> paired;
  if (closed)
    paired = PairSharedFaceNodes(
        out_, n, faceInputs_, tolerance, [&](int x) { return !Excluded(x) && GroupOf(x) == 0; }, coords, threads);

  // The nodes that take part, input by input on threads; those of
  // incompatible faces apart.
  pairSpan.End();
  utl_TraceSpan takingSpan("taking part");
  std::vector<std::vector<int>> taking(inputs_.size()), takingSided(inputs_.size());
  utl_ParallelFor(int(inputs_.size()), threads, [&](int j) {
    std::size_t const k = std::size_t(j);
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
      if ((on.empty() || on[std::size_t(i - first)]) && !Excluded(i) &&
          (paired.empty() || paired[std::size_t(i)] < 0))
        (!sides.empty() && sides.count(i) ? takingSided : taking)[k].push_back(i);
  });
  omi_BlkBitVect sided;
  for (std::vector<int> const& list : takingSided)
    for (int i : list) sided.SetBit(uint32_t(i));
  takingSided = std::vector<std::vector<int>>();
  // The candidates in increasing order and their points side by side,
  // gathered input by input on threads: the distance join reads them alone.
  std::vector<std::size_t> at(inputs_.size() + 1, 0);
  for (std::size_t k = 0; k < inputs_.size(); ++k) at[k + 1] = at[k] + taking[k].size();
  mem_NoFillVector<int> candidates(at.back());
  mem_NoFillVector<double> points(at.back() * 3);
  utl_ParallelFor(int(inputs_.size()), threads, [&](int j) {
    std::size_t const k = std::size_t(j);
    std::size_t to = at[k];
    for (int i : taking[k]) {
      candidates[to] = i;
      std::copy_n(coords(j, i), 3, &points[to * 3]);
      ++to;
    }
    taking[k] = std::vector<int>();
  });

  takingSpan.End();
  utl_TraceSpan coincidentSpan("coincident");
  // The search's threads by its own candidates, not by the join's nodes:
  // below about half a million candidates its threads cost more than they
  // win (74 k, the edges of a block of 64 cells of 15,625 bricks: 2.6 ms on
  // one thread, 4.5 ms on eight).
  constexpr std::size_t kSearchOnThreads = std::size_t(1) << 19;
  int const searchThreads = candidates.size() >= kSearchOnThreads ? threads : 1;
  mem_NoFillVector<int> near;
  bme_NodeMerger(tolerance).FindCoincident(points.data(), int(candidates.size()), searchThreads, near);
  points = mem_NoFillVector<double>();
  coincidentSpan.End();
  utl_TraceSpan representativesSpan("representatives");
  // In a block of the store: a run after a run finds its pages resident.
  mem_NoFillVector<int> rep;
  bme_GrowLarge(rep, std::size_t(n), threads);
  // Every node its own representative or its pair's; then each candidate
  // takes its representative's, but two nodes of one group stay apart (a
  // node that joined another is no representative, so undoing its join
  // strands nobody). Each entry reads only its own, so blocks go on threads.
  constexpr int kBlock = 1 << 15;
  utl_ParallelFor((n + kBlock - 1) / kBlock, threads, [&](int b) {
    int const end = std::min(n, (b + 1) * kBlock);
    for (int i = b * kBlock; i < end; ++i) {
      std::size_t const k = std::size_t(i);
      rep[k] = k < paired.size() && paired[k] >= 0 ? paired[k] : i;
    }
  });
  int const m = int(candidates.size());
  utl_ParallelFor((m + kBlock - 1) / kBlock, threads, [&](int b) {
    int const end = std::min(m, (b + 1) * kBlock);
    for (int j = b * kBlock; j < end; ++j) {
      int const i = candidates[std::size_t(j)], r = candidates[std::size_t(near[std::size_t(j)])];
      if (r != i && !(GroupOf(i) != 0 && GroupOf(i) == GroupOf(r))) rep[std::size_t(i)] = r;
    }
  });
  if (!sides.empty()) JoinBySides(tolerance, sided, sides, rep);
  // Forced joins, keeping the smallest node of each group as its root.
  for (auto const& [from, to] : forced_) {
    int a = Root(rep, from), b = Root(rep, to);
    if (a == b) continue;
    if (a < b) std::swap(a, b);
    rep[std::size_t(a)] = b;
  }
  representativesSpan.End();
  utl_TraceSpan rootsSpan("roots and map");
  bme_NodeMerger::ResolveRoots(rep, threads);

  int removed = 0;
  map_ = bme_NodeMerger::RenumberingMap(rep, removed, threads);
  rootsSpan.End();
  utl_TraceSpan matchSpan("shared faces match");

  // Faces met in two inputs: the same nodes on both sides?
  facesMatch_ = true;
  std::unordered_set<gml_FaceGI const*> excluded(excludedFaces_.begin(), excludedFaces_.end());
  // Each face's joined nodes, sorted, face by face on threads.
  std::vector<std::vector<int>> joined(std::size_t(dfl.NumDEntities()));
  utl_ParallelFor(dfl.NumDEntities(), threads, [&](int i) {
    msh_DFace const& f = dfl.Get(i);
    if (!f.GFace() || excluded.count(f.GFace())) return;
    std::vector<int>& nodes = joined[std::size_t(i)];
    nodes.reserve(f.Nodes().size());
    for (int x : f.Nodes()) nodes.push_back(map_[std::size_t(x)]);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  });
  std::unordered_map<gml_FaceGI const*, std::pair<int, std::size_t>> seen;  // input and face
  for (int i = 0; i < dfl.NumDEntities() && facesMatch_; ++i) {
    msh_DFace const& f = dfl.Get(i);
    if (!f.GFace() || excluded.count(f.GFace())) continue;
    auto it = seen.find(f.GFace());
    if (it == seen.end())
      seen.emplace(f.GFace(), std::make_pair(faceInputs_[std::size_t(i)], std::size_t(i)));
    else if (it->second.first != faceInputs_[std::size_t(i)] && joined[it->second.second] != joined[std::size_t(i)])
      facesMatch_ = false;
  }

  matchSpan.End();
  utl_TraceSpan renumberSpan("renumber discrete");
  if (nodesPending_) {
    // The waiting nodes written once, each kept one in its joined place.
    nodesPending_ = false;
    if (removed > 0) {
      out_.AppendNodesOf(pending_, map_);
      msh_RewireDiscreteNodes(out_, map_);
    } else {
      out_.AppendNodesOf(pending_);
    }
  } else if (removed > 0) {
    out_.RenumberDiscreteNodes(map_);
  }
  renumberSpan.End();
  utl_TraceSpan elementsSpan("append elements");
  if (!pending_.empty()) {
    out_.AppendElementsOf(pending_, pendingOffsets_, removed > 0 ? &map_ : nullptr);
    pending_.clear();
  }
  return removed;
}

void msh_MeshJoiner::RequireSharedFacesMatch() const {
  if (!facesMatch_)
    NEX_THROW(mut_MesException(atr_String("msh_MeshMerger: the meshes do not match on a shared face"), false));
}

void msh_MeshJoiner::CoalesceDiscreteEntities(bool faces) {
  utl_TraceSpan span("coalesce");
  if (msh_DVertexArray* dvl = out_.Dvl()) {
    auto kept = std::make_unique<msh_DVertexArray>();
    std::unordered_set<std::pair<void const*, int>, PairHash> seen;
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex const& v = dvl->Get(i);
      if (v.GVertex() && !seen.insert({v.GVertex(), v.NodeIndex()}).second) continue;
      kept->Append(std::make_unique<msh_DVertex>(v));
    }
    out_.SetDvl(std::move(kept));
  }
  if (msh_DCoedgeArray* dcel = out_.Dcel()) {
    auto kept = std::make_unique<msh_DCoedgeArray>();
    // The kept coedges of each component, to look for one with the same
    // nodes, and the later ones that join each kept one.
    std::unordered_map<void const*, std::vector<std::size_t>> byCoedge;
    std::vector<msh_DCoedge*> keptOnes;
    std::vector<std::vector<int>> joining;
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& c = dcel->Get(i);
      std::size_t same = keptOnes.size();
      if (c.GCoedge())
        for (std::size_t k : byCoedge[c.GCoedge()])
          if (keptOnes[k]->Nodes() == c.Nodes()) same = k;
      if (same < keptOnes.size()) {
        joining[same].push_back(i);
        continue;
      }
      // The old array goes: what it keeps moves over.
      msh_DCoedge* k = kept->Append(std::make_unique<msh_DCoedge>(std::move(c)));
      if (k->GCoedge()) byCoedge[k->GCoedge()].push_back(keptOnes.size());
      keptOnes.push_back(k);
      joining.emplace_back();
    }
    // Each joining coedge adds the elements its kept one lacks, in turn;
    // the kept ones are apart, so they go on the threads.
    std::size_t entries = 0;
    for (std::vector<int> const& list : joining)
      for (int i : list) entries += dcel->Get(i).Elements().size();
    utl_ParallelFor(int(keptOnes.size()), utl_ThreadsFor(entries), [&](int j) {
      std::vector<int> const& list = joining[std::size_t(j)];
      if (list.empty()) return;
      msh_DCoedge* same = keptOnes[std::size_t(j)];
      // The elements held so far, sorted: a coedge holds a few dozen, and
      // a hash set of them cost an allocation each.
      std::vector<int> held(same->Elements());
      std::sort(held.begin(), held.end());
      std::vector<std::pair<int, std::size_t>> fresh;  // element, place in c
      std::vector<int> grown;
      for (int i : list) {
        msh_DCoedge const& c = dcel->Get(i);
        bool const codes = same->EdgeCodes().size() == same->Elements().size() &&
                           c.EdgeCodes().size() == c.Elements().size();
        // The first of each element not held yet, in c's order.
        fresh.clear();
        for (std::size_t e = 0; e < c.Elements().size(); ++e)
          if (!std::binary_search(held.begin(), held.end(), c.Elements()[e])) fresh.emplace_back(c.Elements()[e], e);
        std::sort(fresh.begin(), fresh.end());
        auto sameElement = [](auto const& a, auto const& b) { return a.first == b.first; };
        fresh.erase(std::unique(fresh.begin(), fresh.end(), sameElement), fresh.end());
        // Held from now on, merged in.
        grown.clear();
        std::size_t h = 0;
        for (auto const& f : fresh) {
          for (; h < held.size() && held[h] < f.first; ++h) grown.push_back(held[h]);
          grown.push_back(f.first);
        }
        grown.insert(grown.end(), held.begin() + std::ptrdiff_t(h), held.end());
        held.swap(grown);
        std::sort(fresh.begin(), fresh.end(), [](auto const& a, auto const& b) { return a.second < b.second; });
        for (auto const& [element, e] : fresh) {
          same->Elements().push_back(element);
          if (codes) same->EdgeCodes().push_back(c.EdgeCodes()[e]);
        }
        if (!codes) same->EdgeCodes().clear();
        same->SetManual(same->IsManual() || c.IsManual());
      }
    });
    out_.SetDcel(std::move(kept));
  }
  if (!faces) return;
  if (msh_DFaceArray* dfl = out_.Dfl()) {
    auto kept = std::make_unique<msh_DFaceArray>();
    // The first discrete face of each face, and the later ones that join it.
    std::unordered_map<void const*, std::size_t> byFace;
    std::vector<msh_DFace*> firsts;
    std::vector<std::vector<int>> joining;
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      msh_DFace& f = dfl->Get(i);
      auto it = f.GFace() ? byFace.find(f.GFace()) : byFace.end();
      if (it != byFace.end()) {
        joining[it->second].push_back(i);
        continue;
      }
      msh_DFace* k = kept->Append(std::make_unique<msh_DFace>(std::move(f)));
      if (k->GFace()) {
        byFace.emplace(k->GFace(), firsts.size());
        firsts.push_back(k);
        joining.emplace_back();
      }
    }
    // Each joining face adds the elements and the nodes its first lacks,
    // in their order; the firsts are apart, so they go on the threads.
    std::size_t entries = 0;
    for (std::size_t j = 0; j < firsts.size(); ++j)
      for (int i : joining[j]) entries += dfl->Get(i).Nodes().size() + dfl->Get(i).Elements().size();
    utl_ParallelFor(int(firsts.size()), utl_ThreadsFor(entries), [&](int j) {
      if (joining[std::size_t(j)].empty()) return;
      msh_DFace* k = firsts[std::size_t(j)];
      std::vector<int> held(k->Nodes());
      std::sort(held.begin(), held.end());
      std::unordered_set<int> added;
      for (int i : joining[std::size_t(j)]) {
        msh_DFace const& f = dfl->Get(i);
        for (std::size_t e = 0; e < f.Elements().size(); ++e) k->Append(f.Elements()[e], f.FaceCodes()[e]);
        for (int x : f.Nodes())
          if (!std::binary_search(held.begin(), held.end(), x) && added.insert(x).second) k->Nodes().push_back(x);
      }
    });
    out_.SetDfl(std::move(kept));
  }
  if (msh_DCellArray* dcl = out_.Dcl()) {
    auto kept = std::make_unique<msh_DCellArray>();
    std::unordered_map<void const*, msh_DCell*> byCell;
    for (int i = 0; i < dcl->NumDEntities(); ++i) {
      msh_DCell& c = dcl->Get(i);
      auto it = c.GCell() ? byCell.find(c.GCell()) : byCell.end();
      if (it == byCell.end()) {
        msh_DCell* k = kept->Append(std::make_unique<msh_DCell>(std::move(c)));
        if (k->GCell()) byCell.emplace(k->GCell(), k);
        continue;
      }
      it->second->Elements().insert(it->second->Elements().end(), c.Elements().begin(), c.Elements().end());
    }
    out_.SetDcl(std::move(kept));
  }
}

void msh_MergerBase::Finish(msh_MeshJoiner& joiner, bool strict, bool coalesceFaces) {
  utl_TraceSpan join("join");
  int const merged = joiner.Join(tolerance_);
  join.End();
  if (strict) joiner.RequireSharedFacesMatch();
  joiner.CoalesceDiscreteEntities(coalesceFaces);
  merged_ = merged;
  utl_TraceSpan map("take node map");
  nodeMap_ = joiner.TakeNodeMap();
}
