#include "vtp_SoftTopology.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "gml_CreatorAttrib.h"
#include "gml_GeometricModel.h"

namespace {

TopoDS_Shape CompoundOf(std::vector<TopoDS_Shape> const& shapes) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Shape const& s : shapes) b.Add(c, s);
  return c;
}

// Union-find over 1-based indices.
class Groups {
public:
  explicit Groups(int n) : parent_(std::size_t(n) + 1) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Find(int i) {
    while (parent_[std::size_t(i)] != i) i = parent_[std::size_t(i)] = parent_[std::size_t(parent_[std::size_t(i)])];
    return i;
  }
  void Join(int a, int b) { parent_[std::size_t(Find(a))] = Find(b); }

private:
  std::vector<int> parent_;
};

}  // namespace

vtp_Face::vtp_Face(std::vector<gml_FaceGI const*> children, std::vector<std::vector<gml_CoedgeGI const*>> loops)
    : gml_GeometricComponent(children.empty() ? nullptr : children.front()->Model(), 0),
      children_(std::move(children)),
      loops_(std::move(loops)) {}

TopoDS_Shape vtp_Face::Shape() const {
  std::vector<TopoDS_Shape> shapes;
  for (gml_FaceGI const* f : children_) shapes.push_back(f->Shape());
  return CompoundOf(shapes);
}

bool vtp_Face::IsChild(gml_FaceGI const* f) const {
  return std::find(children_.begin(), children_.end(), f) != children_.end();
}

double vtp_Face::Area() const {
  double a = 0.0;
  for (gml_FaceGI const* f : children_) a += f->Area();
  return a;
}

bool vtp_Face::Facets(std::vector<gsl_Point>& nodes, std::vector<int>& triangles, std::vector<char>& faceNode) const {
  nodes.clear();
  triangles.clear();
  faceNode.clear();
  double tol = Model() ? std::max(Model()->Tolerance(), 1e-9) : 1e-7;
  double cell = 4.0 * tol;
  struct KeyHash {
    std::size_t operator()(std::array<long long, 3> const& k) const {
      return std::size_t(k[0] * 73856093LL ^ k[1] * 19349663LL ^ k[2] * 83492791LL);
    }
  };
  std::unordered_map<std::array<long long, 3>, std::vector<int>, KeyHash> grid;
  auto keyOf = [cell](gsl_Point const& p, int dx, int dy, int dz) {
    return std::array<long long, 3>{(long long)std::floor(p.x() / cell) + dx, (long long)std::floor(p.y() / cell) + dy,
                                    (long long)std::floor(p.z() / cell) + dz};
  };
  // Welds a node to one within the tolerance, or adds it.
  auto weld = [&](gsl_Point const& p) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          auto it = grid.find(keyOf(p, dx, dy, dz));
          if (it == grid.end()) continue;
          for (int n : it->second)
            if (nodes[std::size_t(n)].Distance(p) <= tol) return n;
        }
    int n = int(nodes.size());
    nodes.push_back(p);
    grid[keyOf(p, 0, 0, 0)].push_back(n);
    return n;
  };
  std::vector<gsl_Point> childNodes;
  std::vector<int> childTriangles;
  for (gml_FaceGI const* f : children_) {
    if (!f->Facets(childNodes, childTriangles)) return false;
    std::vector<int> map(childNodes.size());
    for (std::size_t i = 0; i < childNodes.size(); ++i) map[i] = weld(childNodes[i]);
    for (int t : childTriangles) triangles.push_back(map[std::size_t(t)]);
  }
  // Nodes on an element edge that only one triangle uses lie on the
  // boundary; every other node lies inside.
  std::unordered_map<long long, int> uses;
  uses.reserve(triangles.size());
  long long n = (long long)nodes.size();
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      long long a = triangles[t + std::size_t(k)], b = triangles[t + std::size_t((k + 1) % 3)];
      ++uses[std::min(a, b) * n + std::max(a, b)];
    }
  faceNode.assign(nodes.size(), 1);
  for (auto const& [edge, count] : uses)
    if (count == 1) {
      faceNode[std::size_t(edge / n)] = 0;
      faceNode[std::size_t(edge % n)] = 0;
    }
  return true;
}

vtp_Edge::vtp_Edge(std::vector<gml_EdgeGI const*> children, std::vector<bool> forward)
    : gml_GeometricComponent(children.empty() ? nullptr : children.front()->Model(), 0),
      chain_(children, forward) {
  if (children.empty()) return;
  start_ = forward.front() ? children.front()->StartVertex() : children.front()->EndVertex();
  end_ = forward.back() ? children.back()->EndVertex() : children.back()->StartVertex();
}

TopoDS_Shape vtp_Edge::Shape() const {
  std::vector<TopoDS_Shape> shapes;
  for (int i = 0; i < chain_.Size(); ++i) shapes.push_back(chain_.Member(i)->Shape());
  return CompoundOf(shapes);
}

int vtp_Edge::ChildIndex(gml_EdgeGI const* e) const {
  for (int i = 0; i < chain_.Size(); ++i)
    if (chain_.Member(i) == e) return i;
  return -1;
}

std::vector<gml_VertexGI const*> vtp_Edge::Joints() const {
  std::vector<gml_VertexGI const*> out;
  for (int i = 0; i + 1 < chain_.Size(); ++i) {
    gml_EdgeGI const* e = chain_.Member(i);
    out.push_back(chain_.Forward(i) ? e->EndVertex() : e->StartVertex());
  }
  return out;
}

bool vtp_Edge::EvaluateParameter(gml_EdgeGI const* child, double t, double& u) const {
  int i = ChildIndex(child);
  if (i < 0) return false;
  u = chain_.PositionOf(i, t);
  return true;
}

gsl_Point vtp_Edge::PointAt(double u) const { return chain_.PointAt(u); }

std::pair<int, int> vtp_SoftTopology::Key(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) gc = c->Edge();
  if (!gc) return {0, 0};
  if (gc->IsA(gml_EdgeGI::TypeId()) || gc->IsA(gml_VertexGI::TypeId())) return {gc->Kind(), gc->GetGCIndex()};
  return {0, 0};
}

std::unique_ptr<vtp_SoftTopology> vtp_SoftTopology::CopyFor(gml_GeometricModel const& copy) const {
  auto out = std::make_unique<vtp_SoftTopology>(copy);
  out->soft_ = soft_;
  out->BuildVirtualComps();
  return out;
}

bool vtp_SoftTopology::IsSoft(gml_GeometricComponent const* gc, int& featureId) const {
  featureId = 0;
  if (!gc || gc->Model() != model_) return false;
  if (gml_Cast<vtp_Face>(gc) || gml_Cast<vtp_Edge>(gc)) {
    std::vector<int> ids = FeaturesOf(gc);
    if (ids.empty()) return false;
    featureId = ids.front();
    return true;
  }
  auto it = soft_.find(Key(gc));
  if (it == soft_.end()) return false;
  featureId = it->second;
  return true;
}

std::vector<int> vtp_SoftTopology::FeaturesOf(gml_GeometricComponent const* gc) const {
  std::vector<int> out;
  auto add = [&](gml_GeometricComponent const* soft) {
    auto it = soft_.find(Key(soft));
    if (it != soft_.end() && std::find(out.begin(), out.end(), it->second) == out.end()) out.push_back(it->second);
  };
  if (!gc || gc->Model() != model_) return out;
  if (auto const* f = gml_Cast<vtp_Face>(gc)) {
    for (gml_FaceGI const* child : f->Children())
      for (gml_EdgeGI const* e : child->Edges()) add(e);
  } else if (auto const* e = gml_Cast<vtp_Edge>(gc)) {
    for (gml_VertexGI const* v : e->Joints()) add(v);
  } else {
    add(gc);
  }
  return out;
}

std::vector<gml_GeometricComponent*> vtp_SoftTopology::VirtualMembers(gml_GeometricComponent const* gc) const {
  std::vector<gml_GeometricComponent*> out;
  if (auto const* f = gml_Cast<vtp_Face>(gc)) {
    for (gml_FaceGI const* c : f->Children()) out.push_back(const_cast<gml_FaceGI*>(c));
  } else if (auto const* e = gml_Cast<vtp_Edge>(gc)) {
    for (int i = 0; i < e->NumChildren(); ++i) out.push_back(const_cast<gml_EdgeGI*>(e->Child(i)));
  }
  return out;
}

bool vtp_SoftTopology::Soften(gml_GeometricComponent const* gc, int featureId) {
  if (!gc) return false;
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) gc = c->Edge();
  if (!gc || gc->Model() != model_) return false;
  std::pair<int, int> k = Key(gc);
  if (k.first == 0) return false;
  soft_[k] = featureId;
  return true;
}

bool vtp_SoftTopology::Harden(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) gc = c->Edge();
  if (!gc || gc->Model() != model_) return false;
  return soft_.erase(Key(gc)) > 0;
}

bool vtp_SoftTopology::BuildVirtualComps() {
  faces_.clear();
  edges_.clear();
  faceOf_.clear();
  edgeOf_.clear();
  gml_GeometricModel const& m = *model_;
  auto softEdge = [this](gml_EdgeGI const* e) { return soft_.count({gml_EdgeKind, e->GetGCIndex()}) > 0; };
  auto softVertex = [this](gml_VertexGI const* v) { return soft_.count({gml_VertexKind, v->GetGCIndex()}) > 0; };

  // Faces joined across soft edges.
  int nf = m.NumberOfFaces();
  Groups faceGroups(nf);
  std::vector<char> touched(std::size_t(nf) + 1, 0);
  for (auto const& [key, feature] : soft_) {
    if (key.first != gml_EdgeKind) continue;
    gml_EdgeGI const* e = m.GetEdge(key.second);
    if (!e) continue;
    std::vector<gml_FaceGI*> fs = e->Faces();
    for (std::size_t i = 0; i < fs.size(); ++i) {
      touched[std::size_t(fs[i]->GetGCIndex())] = 1;
      if (i > 0) faceGroups.Join(fs[0]->GetGCIndex(), fs[i]->GetGCIndex());
    }
  }
  std::map<int, std::vector<gml_FaceGI const*>> byRoot;
  for (int i = 1; i <= nf; ++i)
    if (touched[std::size_t(i)]) byRoot[faceGroups.Find(i)].push_back(m.GetFace(i));
  for (auto& [root, children] : byRoot) {
    if (children.size() < 2) continue;
    std::vector<gml_CoedgeGI const*> boundary;
    for (gml_FaceGI const* f : children)
      for (gml_CoedgeGI const* c : f->Coedges())
        if (!softEdge(c->Edge())) boundary.push_back(c);
    if (boundary.empty()) {
      faces_.clear();
      faceOf_.clear();
      return false;
    }
    // Loops: from each boundary coedge to the next one, stepping across
    // soft edges onto the neighbouring child.
    std::map<gml_CoedgeGI const*, char> seen;
    std::vector<std::vector<gml_CoedgeGI const*>> loops;
    std::size_t limit = 4 * boundary.size() + 16;
    auto partner = [](gml_CoedgeGI const* c) -> gml_CoedgeGI const* {
      if (c->Partner()) return c->Partner();
      for (gml_CoedgeGI const* o : c->Edge()->Coedges())
        if (o != c) return o;
      return nullptr;
    };
    for (gml_CoedgeGI const* start : boundary) {
      if (seen[start]) continue;
      std::vector<gml_CoedgeGI const*> loop;
      gml_CoedgeGI const* c = start;
      std::size_t steps = 0;
      while (c && !seen[c] && steps++ < limit) {
        seen[c] = 1;
        loop.push_back(c);
        gml_CoedgeGI const* next = c->Next();
        std::size_t hops = 0;
        while (next && softEdge(next->Edge()) && hops++ < limit) {
          gml_CoedgeGI const* p = partner(next);
          next = p ? p->Next() : nullptr;
        }
        c = next;
      }
      loops.push_back(std::move(loop));
    }
    std::size_t at = faces_.size();
    faces_.push_back(std::make_unique<vtp_Face>(children, std::move(loops)));
    for (gml_FaceGI const* f : children) faceOf_[f->GetGCIndex()] = int(at);
  }

  // Edges joined at soft vertices that exactly two staying edges meet.
  auto staying = [&](gml_VertexGI const* v) {
    std::vector<gml_EdgeGI const*> out;
    for (gml_EdgeGI const* e : v->Edges())
      if (!softEdge(e) && !e->IsDegenerate() && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return out;
  };
  auto isJoint = [&](gml_VertexGI const* v) {
    if (!v || !softVertex(v)) return false;
    std::vector<gml_EdgeGI const*> s = staying(v);
    return s.size() == 2;
  };
  std::map<int, char> done;
  int ne = m.NumberOfEdges();
  for (auto const& [key, feature] : soft_) {
    if (key.first != gml_VertexKind) continue;
    gml_VertexGI const* v = m.GetVertex(key.second);
    if (!isJoint(v)) continue;
    gml_EdgeGI const* seed = staying(v).front();
    if (done[seed->GetGCIndex()]) continue;
    // Walk back to the start of the chain (round a closed one to the seed).
    gml_EdgeGI const* first = seed;
    gml_VertexGI const* tail = seed->StartVertex();
    for (int guard = 0; guard <= ne && isJoint(tail); ++guard) {
      std::vector<gml_EdgeGI const*> s = staying(tail);
      gml_EdgeGI const* prev = s[0] == first ? s[1] : s[0];
      if (prev == seed) {
        first = seed;
        tail = seed->StartVertex();
        break;
      }
      tail = prev->StartVertex() == tail ? prev->EndVertex() : prev->StartVertex();
      first = prev;
    }
    std::vector<gml_EdgeGI const*> chain;
    std::vector<bool> forward;
    gml_EdgeGI const* e = first;
    gml_VertexGI const* from = tail;
    for (int guard = 0; guard <= ne && e; ++guard) {
      bool fw = e->StartVertex() == from;
      chain.push_back(e);
      forward.push_back(fw);
      done[e->GetGCIndex()] = 1;
      gml_VertexGI const* to = fw ? e->EndVertex() : e->StartVertex();
      if (!isJoint(to)) break;
      std::vector<gml_EdgeGI const*> s = staying(to);
      gml_EdgeGI const* next = s[0] == e ? s[1] : s[0];
      if (next == first) break;
      from = to;
      e = next;
    }
    if (chain.size() < 2) continue;
    std::size_t at = edges_.size();
    edges_.push_back(std::make_unique<vtp_Edge>(chain, forward));
    for (gml_EdgeGI const* c : chain) edgeOf_[c->GetGCIndex()] = int(at);
  }
  return true;
}

std::vector<gml_GeometricComponent const*> vtp_SoftTopology::VirtualFaces() const {
  std::vector<gml_GeometricComponent const*> out;
  for (auto const& f : faces_) out.push_back(f.get());
  return out;
}

std::vector<gml_GeometricComponent const*> vtp_SoftTopology::VirtualEdges() const {
  std::vector<gml_GeometricComponent const*> out;
  for (auto const& e : edges_) out.push_back(e.get());
  return out;
}

vtp_Face const* vtp_SoftTopology::FaceOf(gml_FaceGI const* child) const {
  if (!child || child->Model() != model_) return nullptr;
  auto it = faceOf_.find(child->GetGCIndex());
  return it == faceOf_.end() ? nullptr : faces_[std::size_t(it->second)].get();
}

vtp_Edge const* vtp_SoftTopology::EdgeOf(gml_EdgeGI const* child) const {
  if (!child || child->Model() != model_) return nullptr;
  auto it = edgeOf_.find(child->GetGCIndex());
  return it == edgeOf_.end() ? nullptr : edges_[std::size_t(it->second)].get();
}

void gml_DeleteVirtualTopology(gml_GeometricModel& model) { model.SetVirtualCompIntegrator(nullptr); }

vtp_SoftTopology const* vtp_SoftTopologyOf(gml_GeometricModel const* model) {
  return model ? dynamic_cast<vtp_SoftTopology const*>(model->VirtualCompIntegrator()) : nullptr;
}

void gml_GetChildFeatIds(std::vector<gml_GeometricComponent const*> const& children, std::vector<int>& ids) {
  for (gml_GeometricComponent const* c : children) {
    int id = int(gml_CreatingFeature(c));
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
}
