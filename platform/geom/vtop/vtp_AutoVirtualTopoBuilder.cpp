#include "vtp_AutoVirtualTopoBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

#include "vtp_SoftTopology.h"

namespace {

constexpr double kDegree = M_PI / 180.0;
// Geometry runs on smoothly across an entity turning less than this.
constexpr double kSmoothTurn = 0.5 * kDegree;
// A blend meets its neighbours within this.
constexpr double kTangentTurn = 5.0 * kDegree;

// The vector scaled to length 1 (any nonzero one: tangents may be tiny).
gsl_Vector Unit(gsl_Vector const& v) {
  double n = v.Length();
  return n > 0.0 ? gsl_Vector(v.x() / n, v.y() / n, v.z() / n) : v;
}

// The coedge's direction where it leaves its start (atEnd: where it
// arrives at its end), along the loop.
gsl_Vector CoedgeTangent(gml_CoedgeGI const* c, bool atEnd) {
  gml_EdgeGI const* e = c->Edge();
  gml_Range r = e->ParamRange();
  bool sense = c->Sense();
  double t = (atEnd == sense) ? r.high : r.low;
  gsl_Vector d = Unit(e->TangentAt(t));
  return sense ? d : gsl_Vector(-d.x(), -d.y(), -d.z());
}

// The angle between the normals of an edge's two faces at its midpoint.
double EdgeTurn(gml_EdgeGI const* e) {
  double angle = 0.0;
  bool measured = false;
  if (e->Coedges().empty() || !vtp_IsCoedgeValidAsSoft(e->Coedges().front(), true, angle, measured) || !measured)
    return M_PI;
  return angle;
}

}  // namespace

double vtp_FaceAspectRatio(gml_FaceGI const* face) {
  double area = face->Area(), perimeter = 0.0;
  for (gml_CoedgeGI const* c : face->Coedges()) perimeter += c->Edge()->Length();
  if (area <= 0.0) return 1e300;
  double half = perimeter / 4.0;
  double longSide = half + std::sqrt(std::max(half * half - area, 0.0));
  return std::max(1.0, longSide * longSide / area);
}

double vtp_SmallestCornerAngle(gml_FaceGI const* face) {
  double smallest = 180.0;
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges()) {
      gml_CoedgeGI const* n = c->Next();
      if (!n || n == c || c->Edge()->IsDegenerate() || n->Edge()->IsDegenerate()) continue;
      gml_VertexGI const* v = c->EndVertex();
      if (!v) continue;
      gsl_Vector in = CoedgeTangent(c, true), out = CoedgeTangent(n, false);
      gsl_Vector back(-in.x(), -in.y(), -in.z());
      double theta = std::acos(std::min(1.0, std::max(-1.0, back.Dot(out))));
      gsl_Vector normal = face->NormalAtPoint(v->Point());
      double interior = in.Cross(out).Dot(normal) >= 0.0 ? theta : 2.0 * M_PI - theta;
      smallest = std::min(smallest, interior / kDegree);
    }
  return smallest;
}

bool vtp_BlendMeasures(gml_FaceGI const* face, double& radius, double& subtended) {
  int kind = face->SurfaceKind();
  if (kind != gml_CylinderSurface && kind != gml_TorusSurface) return false;
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()));
  gml_Range u, v;
  face->ParamRange(u, v);
  if (kind == gml_CylinderSurface) {
    radius = s.Cylinder().Radius();
    subtended = u.Length() / kDegree;
  } else {
    radius = s.Torus().MinorRadius();
    subtended = v.Length() / kDegree;
  }
  return true;
}

vtp_AutoVirtualTopoBuilder::vtp_AutoVirtualTopoBuilder(gml_GeometricModel const* model, int instanceId,
                                                       vtp_AutoVirtualTopoOptions const& options)
    : model_(model), instanceId_(instanceId), options_(options) {
  if (model_)
    for (int i = 1; i <= model_->NumberOfFaces(); ++i) faces_.push_back(model_->GetFace(i));
}

vtp_AutoVirtualTopoBuilder::vtp_AutoVirtualTopoBuilder(gml_GeometricModel const* model,
                                                       std::vector<gml_GeometricComponent const*> const& faces,
                                                       int instanceId, vtp_AutoVirtualTopoOptions const& options)
    : model_(model), instanceId_(instanceId), options_(options) {
  for (gml_GeometricComponent const* gc : faces)
    if (auto const* f = gml_Cast<gml_FaceGI>(gc))
      if (f->Model() == model_) faces_.push_back(f);
}

namespace {

// One search: what is made soft so far, and a trial topology to measure the
// virtual faces and edges it makes.
class Search {
public:
  Search(gml_GeometricModel const& model, std::vector<gml_FaceGI const*> const& faces) : model_(model), faces_(faces) {
    for (gml_FaceGI const* f : faces_) inScope_[f->GetGCIndex()] = 1;
    Rebuild();
  }

  void Rebuild() {
    vtp_SoftTopology const* old = vtp_SoftTopologyOf(&model_);
    trial_ = old ? old->CopyFor(model_) : std::make_unique<vtp_SoftTopology>(model_);
    for (gml_GeometricComponent const* v : vertices_) trial_->Soften(v, -1);
    for (gml_CoedgeGI const* c : edges_) trial_->Soften(c, -1);
    trial_->BuildVirtualComps();
  }

  bool Pending(gml_GeometricComponent const* gc) const {
    int id = 0;
    return trial_->IsSoft(gc, id);
  }

  bool TrySoftenVertex(gml_VertexGI const* v) {
    if (!v || Pending(v)) return false;
    double angle = 0.0;
    bool measured = false;
    if (!vtp_IsVertexValidAsSoft(EdgesAt(v), v, false, angle, measured)) return false;
    vertices_.push_back(v);
    trial_->Soften(v, -1);
    return true;
  }

  // An edge between two different faces of the scope that are not one
  // virtual face yet.
  bool TrySoftenEdge(gml_EdgeGI const* e) {
    if (!e || e->Coedges().size() != 2 || Pending(e)) return false;
    double angle = 0.0;
    bool measured = false;
    if (!vtp_IsCoedgeValidAsSoft(e->Coedges().front(), false, angle, measured)) return false;
    gml_FaceGI const* a = e->Coedges()[0]->Face();
    gml_FaceGI const* b = e->Coedges()[1]->Face();
    if (!a || !b || a == b || !InScope(a) || !InScope(b)) return false;
    vtp_Face const* va = trial_->FaceOf(a);
    if (va && va == trial_->FaceOf(b)) return false;
    edges_.push_back(e->Coedges().front());
    for (gml_VertexGI const* v : {e->StartVertex(), e->EndVertex()})
      if (v) at_[v].push_back(e->Coedges().front());
    trial_->Soften(e, -1);
    return true;
  }

  // The pending soft edges at the vertex.
  std::vector<gml_CoedgeGI const*> EdgesAt(gml_VertexGI const* v) const {
    auto it = at_.find(v);
    return it == at_.end() ? std::vector<gml_CoedgeGI const*>() : it->second;
  }

  bool InScope(gml_FaceGI const* f) const { return inScope_.count(f->GetGCIndex()) > 0; }

  // Merges the face (or its virtual face) with a neighbour across its
  // longest shared edge.
  bool MergeFace(gml_FaceGI const* f) {
    std::vector<gml_EdgeGI const*> candidates;
    vtp_Face const* vf = trial_->FaceOf(f);
    std::vector<gml_FaceGI const*> members = vf ? vf->Children() : std::vector<gml_FaceGI const*>{f};
    for (gml_FaceGI const* m : members)
      for (gml_EdgeGI const* e : m->Edges()) candidates.push_back(e);
    std::sort(candidates.begin(), candidates.end(),
              [](gml_EdgeGI const* x, gml_EdgeGI const* y) { return x->Length() > y->Length(); });
    for (gml_EdgeGI const* e : candidates)
      if (TrySoftenEdge(e)) return true;
    return false;
  }

  // Measures of a face, each taken once.
  double OwnArea(gml_FaceGI const* f) { return Cached(area_, f, [f] { return f->Area(); }); }
  double Aspect(gml_FaceGI const* f) { return Cached(aspect_, f, [f] { return vtp_FaceAspectRatio(f); }); }
  double Corner(gml_FaceGI const* f) { return Cached(corner_, f, [f] { return vtp_SmallestCornerAngle(f); }); }

  double Area(gml_FaceGI const* f) {
    vtp_Face const* vf = trial_->FaceOf(f);
    if (!vf) return OwnArea(f);
    double a = 0.0;
    for (gml_FaceGI const* c : vf->Children()) a += OwnArea(c);
    return a;
  }
  bool Merged(gml_FaceGI const* f) const { return trial_->FaceOf(f) != nullptr; }

  double Length(gml_EdgeGI const* e) {
    vtp_Edge const* ve = trial_->EdgeOf(e);
    if (ve) return ve->Length();
    auto it = length_.find(e);
    return it != length_.end() ? it->second : (length_[e] = e->Length());
  }

  // The end vertices of the edge or of its virtual edge.
  std::vector<gml_VertexGI const*> Ends(gml_EdgeGI const* e) const {
    if (vtp_Edge const* ve = trial_->EdgeOf(e)) return {ve->StartVertex(), ve->EndVertex()};
    return {e->StartVertex(), e->EndVertex()};
  }

  // Drops the vertices that edges made soft after them leave with one
  // staying edge or more than two.
  void KeepJoints() {
    std::vector<gml_GeometricComponent const*> kept;
    for (gml_GeometricComponent const* gc : vertices_) {
      auto const* v = static_cast<gml_VertexGI const*>(gc);
      std::set<gml_EdgeGI const*> staying;
      int id = 0;
      for (gml_EdgeGI const* e : v->Edges())
        if (!e->IsDegenerate() && !trial_->IsSoft(e, id)) staying.insert(e);
      if (staying.empty() || staying.size() == 2) kept.push_back(gc);
    }
    if (kept.size() == vertices_.size()) return;
    vertices_ = std::move(kept);
    Rebuild();
  }

  // Drops the last edges found while a virtual face would close on itself.
  void KeepBoundaries() {
    while (!edges_.empty()) {
      Rebuild();
      if (trial_->BuildVirtualComps()) return;
      gml_CoedgeGI const* last = edges_.back();
      edges_.pop_back();
      for (gml_VertexGI const* v : {last->StartVertex(), last->EndVertex()})
        if (v) {
          auto& list = at_[v];
          list.erase(std::remove(list.begin(), list.end(), last), list.end());
        }
    }
    Rebuild();
  }

  std::vector<gml_GeometricComponent const*> vertices_;
  std::vector<gml_CoedgeGI const*> edges_;

private:
  gml_GeometricModel const& model_;
  std::vector<gml_FaceGI const*> const& faces_;
  std::map<int, char> inScope_;
  template <class Measure>
  static double Cached(std::map<gml_FaceGI const*, double>& cache, gml_FaceGI const* f, Measure const& measure) {
    auto it = cache.find(f);
    if (it != cache.end()) return it->second;
    return cache[f] = measure();
  }
  std::map<gml_FaceGI const*, double> area_, aspect_, corner_;
  std::map<gml_EdgeGI const*, double> length_;
  std::map<gml_VertexGI const*, std::vector<gml_CoedgeGI const*>> at_;
  std::unique_ptr<vtp_SoftTopology> trial_;
};

}  // namespace

void vtp_AutoVirtualTopoBuilder::IdentifyEntitiesToSoften() {
  vertices_.clear();
  edges_.clear();
  if (!model_ || faces_.empty()) return;
  Search s(*model_, faces_);
  vtp_AutoVirtualTopoOptions const& o = options_;
  std::vector<gml_EdgeGI const*> edges;
  {
    std::map<int, char> seen;
    for (gml_FaceGI const* f : faces_)
      for (gml_EdgeGI const* e : f->Edges())
        if (!seen[e->GetGCIndex()]++) edges.push_back(e);
  }
  if (o.removeRedundantEnts) {
    // Edges between faces that run on smoothly on the same kind of surface,
    // vertices between edges that run on straight.
    for (gml_EdgeGI const* e : edges) {
      if (e->Coedges().size() != 2) continue;
      gml_FaceGI const* a = e->Coedges()[0]->Face();
      gml_FaceGI const* b = e->Coedges()[1]->Face();
      if (a && b && a != b && a->SurfaceKind() == b->SurfaceKind() && EdgeTurn(e) < kSmoothTurn) s.TrySoftenEdge(e);
    }
    s.Rebuild();
    std::map<int, char> seen;
    for (gml_EdgeGI const* e : edges)
      for (gml_VertexGI const* v : {e->StartVertex(), e->EndVertex()}) {
        if (!v || seen[v->GetGCIndex()]++) continue;
        double angle = 0.0;
        bool measured = false;
        if (vtp_IsVertexValidAsSoft(s.EdgesAt(v), v, true, angle, measured) && measured && angle < kSmoothTurn)
          s.TrySoftenVertex(v);
      }
    s.Rebuild();
  }
  if (o.applyBlendControls) {
    for (gml_FaceGI const* f : faces_) {
      double radius = 0.0, subtended = 0.0;
      if (!vtp_BlendMeasures(f, radius, subtended)) continue;
      if (!(subtended > o.blendAngleTol || radius < o.blendRadiusTol)) continue;
      for (gml_EdgeGI const* e : f->Edges())
        if (EdgeTurn(e) < kTangentTurn) s.TrySoftenEdge(e);
    }
    s.Rebuild();
  }
  constexpr int kPasses = 8;
  if (o.removeShortEdges && o.shortEdgeThreshold > 0.0)
    for (int pass = 0; pass < kPasses; ++pass) {
      bool changed = false;
      for (gml_EdgeGI const* e : edges) {
        if (s.Pending(e) || e->IsDegenerate() || s.Length(e) >= o.shortEdgeThreshold) continue;
        bool done = false;
        for (gml_VertexGI const* v : s.Ends(e)) done = done || s.TrySoftenVertex(v);
        if (!done) done = s.TrySoftenEdge(e);
        changed = changed || done;
      }
      // Virtual edges are measured again once a pass.
      s.Rebuild();
      if (!changed) break;
    }
  auto mergeFaces = [&](auto const& qualifies) {
    for (int pass = 0; pass < kPasses; ++pass) {
      bool changed = false;
      for (gml_FaceGI const* f : faces_)
        if (qualifies(f) && s.MergeFace(f)) changed = true;
      s.Rebuild();
      if (!changed) break;
    }
  };
  if (o.removeSmallFaces && o.smallFaceThreshold > 0.0)
    mergeFaces([&](gml_FaceGI const* f) { return s.Area(f) < o.smallFaceThreshold; });
  // Slivers and faces of small corner angles that are not merged yet.
  if (o.removeSliverFaces && o.sliverFaceThreshold > 0.0)
    mergeFaces([&](gml_FaceGI const* f) { return !s.Merged(f) && s.Aspect(f) > o.sliverFaceThreshold; });
  if (o.removeSmallAngleFaces && o.smallFaceAngleThreshold > 0.0)
    mergeFaces([&](gml_FaceGI const* f) { return !s.Merged(f) && s.Corner(f) < o.smallFaceAngleThreshold; });
  s.KeepBoundaries();
  s.KeepJoints();
  vertices_ = s.vertices_;
  for (gml_CoedgeGI const* c : s.edges_) edges_.push_back(c);
}

void vtp_AutoVirtualTopoBuilder::GetSoftVertices(std::vector<gml_GeometricComponent const*>& out) const {
  out.insert(out.end(), vertices_.begin(), vertices_.end());
}

void vtp_AutoVirtualTopoBuilder::GetSoftEdges(std::vector<gml_GeometricComponent const*>& out) const {
  out.insert(out.end(), edges_.begin(), edges_.end());
}
