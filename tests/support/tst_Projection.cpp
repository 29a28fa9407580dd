#include "tst_Projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include "bme_FEMList.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricComponent.h"

namespace {
using Vec = std::array<double, 3>;

Vec Sub(Vec const& a, Vec const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(Vec const& a, Vec const& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Mul(Vec const& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(Vec const& a, Vec const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(Vec const& a, Vec const& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec V(gsl_Point const& p) { return {p.x(), p.y(), p.z()}; }

// The closest point of triangle abc to p.
Vec ClosestOnTriangle(Vec const& p, Vec const& a, Vec const& b, Vec const& c) {
  Vec ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
  double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec bp = Sub(p, b);
  double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Mul(ab, d1 / (d1 - d3)));
  Vec cp = Sub(p, c);
  double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Mul(ac, d2 / (d2 - d6)));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return Add(b, Mul(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  double denom = 1.0 / (va + vb + vc);
  return Add(a, Add(Mul(ab, vb * denom), Mul(ac, vc * denom)));
}

// Ray parameter of the crossing with triangle abc (Moller-Trumbore), or -1.
double RayTriangle(Vec const& o, Vec const& d, Vec const& a, Vec const& b, Vec const& c) {
  Vec e1 = Sub(b, a), e2 = Sub(c, a), p = Cross(d, e2);
  double det = Dot(e1, p);
  if (std::fabs(det) < 1e-14) return -1;
  double inv = 1.0 / det;
  Vec s = Sub(o, a);
  double u = Dot(s, p) * inv;
  if (u < -1e-12 || u > 1 + 1e-12) return -1;
  Vec q = Cross(s, e1);
  double v = Dot(d, q) * inv;
  if (v < -1e-12 || u + v > 1 + 1e-12) return -1;
  return Dot(e2, q) * inv;
}

struct Triangle {
  Vec a, b, c;
  int mesh;
  unsigned word;
};

// A bounding-volume tree over triangles, split at the median of the widest
// axis; leaves of up to four triangles.
class TriangleTree {
public:
  explicit TriangleTree(std::vector<Triangle> tris) : tris_(std::move(tris)) {
    if (!tris_.empty()) Build(0, int(tris_.size()));
  }
  bool Empty() const { return tris_.empty(); }

  // Every crossing at a parameter of -tol or more, nearest first.
  void Ray(Vec const& o, Vec const& d, std::vector<std::pair<double, int>>& hits) const {
    hits.clear();
    if (tris_.empty()) return;
    std::vector<int> stack{0};
    while (!stack.empty()) {
      Node const& n = nodes_[std::size_t(stack.back())];
      stack.pop_back();
      if (!Slab(n, o, d)) continue;
      if (n.left < 0) {
        for (int i = n.first; i < n.first + n.count; ++i) {
          Triangle const& t = tris_[std::size_t(i)];
          double s = RayTriangle(o, d, t.a, t.b, t.c);
          if (s >= -1e-9) hits.emplace_back(s, i);
        }
        continue;
      }
      stack.push_back(n.left);
      stack.push_back(n.right);
    }
    std::sort(hits.begin(), hits.end());
  }

  // The closest triangle point within `limit`; -1 when none is.
  int Closest(Vec const& p, double limit, Vec& best) const {
    int found = -1;
    double bestSq = limit * limit;
    if (tris_.empty()) return found;
    std::vector<int> stack{0};
    while (!stack.empty()) {
      Node const& n = nodes_[std::size_t(stack.back())];
      stack.pop_back();
      if (BoxSq(n, p) > bestSq) continue;
      if (n.left < 0) {
        for (int i = n.first; i < n.first + n.count; ++i) {
          Triangle const& t = tris_[std::size_t(i)];
          Vec q = ClosestOnTriangle(p, t.a, t.b, t.c);
          Vec e = Sub(q, p);
          if (Dot(e, e) < bestSq) {
            bestSq = Dot(e, e);
            best = q;
            found = i;
          }
        }
        continue;
      }
      // The nearer child last, so that it is searched first.
      Node const& l = nodes_[std::size_t(n.left)];
      Node const& r = nodes_[std::size_t(n.right)];
      bool leftFirst = BoxSq(l, p) <= BoxSq(r, p);
      stack.push_back(leftFirst ? n.right : n.left);
      stack.push_back(leftFirst ? n.left : n.right);
    }
    return found;
  }
  Triangle const& At(int i) const { return tris_[std::size_t(i)]; }

private:
  struct Node {
    Vec lo, hi;
    int left = -1, right = -1, first = 0, count = 0;
  };
  static double BoxSq(Node const& n, Vec const& p) {
    double s = 0;
    for (int k = 0; k < 3; ++k) {
      double e = std::max({n.lo[std::size_t(k)] - p[std::size_t(k)], 0.0, p[std::size_t(k)] - n.hi[std::size_t(k)]});
      s += e * e;
    }
    return s;
  }
  static bool Slab(Node const& n, Vec const& o, Vec const& d) {
    double t0 = -1e-9, t1 = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < 3; ++k) {
      double lo = n.lo[k] - 1e-9, hi = n.hi[k] + 1e-9;
      if (std::fabs(d[k]) < 1e-300) {
        if (o[k] < lo || o[k] > hi) return false;
        continue;
      }
      double a = (lo - o[k]) / d[k], b = (hi - o[k]) / d[k];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    return true;
  }
  int Build(int first, int count) {
    int index = int(nodes_.size());
    nodes_.emplace_back();
    Node n;
    n.lo = {1e300, 1e300, 1e300};
    n.hi = {-1e300, -1e300, -1e300};
    for (int i = first; i < first + count; ++i)
      for (Vec const& v : {tris_[std::size_t(i)].a, tris_[std::size_t(i)].b, tris_[std::size_t(i)].c})
        for (std::size_t k = 0; k < 3; ++k) {
          n.lo[k] = std::min(n.lo[k], v[k]);
          n.hi[k] = std::max(n.hi[k], v[k]);
        }
    n.first = first;
    n.count = count;
    if (count > 4) {
      std::size_t axis = 0;
      for (std::size_t k = 1; k < 3; ++k)
        if (n.hi[k] - n.lo[k] > n.hi[axis] - n.lo[axis]) axis = k;
      auto centre = [axis](Triangle const& t) { return t.a[axis] + t.b[axis] + t.c[axis]; };
      int half = count / 2;
      std::nth_element(tris_.begin() + first, tris_.begin() + first + half, tris_.begin() + first + count,
                       [&](Triangle const& x, Triangle const& y) { return centre(x) < centre(y); });
      n.left = Build(first, half);
      n.right = Build(first + half, count - half);
    }
    nodes_[std::size_t(index)] = n;
    return index;
  }

  std::vector<Triangle> tris_;
  std::vector<Node> nodes_;
};

struct Host {
  std::vector<std::unique_ptr<prtF_ProjectionHitRec>> records;
  std::vector<std::unique_ptr<prtF_ElementFaceInfo>> faces;
  int rayCalls = 0;
  int closestCalls = 0;
};
Host& TheHost() {
  static Host host;
  return host;
}

// The triangles of the element faces of the table.
TriangleTree MeshTree(prtF_MeshFaceTable const& table) {
  std::vector<Triangle> tris;
  std::vector<gsl_Point> corners;
  for (omi_IntTableIterator<std::shared_ptr<bme_FEMFaceList>> it(table); it.More(); it.Next()) {
    bme_FEMFaceList const& list = *it.Value();
    bme_FEMFaceListTrav trav(list);
    ElementFaceEdge f;
    for (bool more = trav.First(f); more; more = trav.Next(f)) {
      unsigned word = prtF_ElementFaceWord(f.Element(), f.Face());
      if (!prtF_ElementFaceCorners(*list.Mesh(), word, corners)) continue;
      for (std::size_t k = 1; k + 1 < corners.size(); ++k)
        tris.push_back({V(corners[0]), V(corners[k]), V(corners[k + 1]), it.Key(), word});
    }
  }
  return TriangleTree(std::move(tris));
}

// A target face carried into the model's frame.
struct Target {
  gml_InstanceGC face;
  TopoDS_Shape shape;
};

std::vector<Target> Targets(ftr_FeatureList const* list, cow_List<gml_InstanceGC> const& faces) {
  std::vector<Target> out;
  for (gml_InstanceGC const& f : faces) {
    if (!f.GC()) continue;
    TopoDS_Shape s = f.GC()->Shape();
    ftr_Transform t = list->ConstEvaluatedRep().GetTransform(f.Owner());
    gp_Trsf trsf;
    trsf.SetValues(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]);
    if (trsf.Form() != gp_Identity) s = s.Moved(TopLoc_Location(trsf));
    out.push_back({f, s});
  }
  return out;
}

struct Hit {
  double at;
  gsl_Point point;
  gml_InstanceGC face;  // instance 0: on a mesh
  int mesh = 0;
  unsigned word = 0;
};

prtF_ProjectionHitRec const* Record(gsl_Point const& query, std::vector<Hit> const& hits) {
  if (hits.empty()) return nullptr;
  Host& host = TheHost();
  auto rec = std::make_unique<prtF_ProjectionHitRec>();
  rec->point = query;
  for (Hit const& h : hits) {
    rec->hitPoints.Append(h.point);
    rec->hitFaces.Append(h.face);
    if (h.face.Owner() != 0) continue;
    host.faces.push_back(std::make_unique<prtF_ElementFaceInfo>(prtF_ElementFaceInfo{h.mesh, h.word}));
    rec->hitElementFaces.Add(host.faces.back().get());
  }
  host.records.push_back(std::move(rec));
  return host.records.back().get();
}

bool Rays(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> const& points,
          cow_List<gsl_Vector> const& directions, cow_List<gml_InstanceGC> const& faces,
          prtF_MeshFaceTable const& meshFaces, prtF_HitRecords& results, prtF_ProjectionLayers layers, int layerCount,
          double distance) {
  ++TheHost().rayCalls;
  if (!list || directions.Length() != points.Length()) return false;
  std::vector<Target> targets = Targets(list, faces);
  std::vector<std::unique_ptr<IntCurvesFace_ShapeIntersector>> cutters;
  for (Target const& t : targets) {
    cutters.push_back(std::make_unique<IntCurvesFace_ShapeIntersector>());
    cutters.back()->Load(t.shape, 1e-7);
  }
  TriangleTree tree = MeshTree(meshFaces);
  std::vector<std::pair<double, int>> tri;
  for (int i = 0; i < points.Length(); ++i) {
    gsl_Point const& p = points.Items()[i];
    gsl_Vector d = directions[i].Normalized();
    std::vector<Hit> hits;
    if (!d.IsZero()) {
      gp_Lin ray(gp_Pnt(p.x(), p.y(), p.z()), gp_Dir(d.x(), d.y(), d.z()));
      for (std::size_t k = 0; k < cutters.size(); ++k) {
        cutters[k]->Perform(ray, -1e-7, 1e100);
        if (!cutters[k]->IsDone()) continue;
        for (int j = 1; j <= cutters[k]->NbPnt(); ++j) {
          gp_Pnt q = cutters[k]->Pnt(j);
          hits.push_back({cutters[k]->WParameter(j), gsl_Point(q.X(), q.Y(), q.Z()), targets[k].face});
        }
      }
      Vec o = V(p), dv{d.x(), d.y(), d.z()};
      tree.Ray(o, dv, tri);
      for (auto const& h : tri) {
        Triangle const& t = tree.At(h.second);
        Vec q = Add(o, Mul(dv, h.first));
        hits.push_back({h.first, gsl_Point(q[0], q[1], q[2]), gml_InstanceGC(0, nullptr), t.mesh, t.word});
      }
    }
    std::sort(hits.begin(), hits.end(), [](Hit const& a, Hit const& b) { return a.at < b.at; });
    // A ray through an edge or corner shared by faces (or through the
    // diagonal of a split quadrilateral) crosses the surface once: one hit.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](Hit const& a, Hit const& b) { return a.point.IsEqual(b.point); }),
               hits.end());
    if (layers == ONE_LAYER && hits.size() > 1) hits.resize(1);
    if (layers == NUM_LAYERS && int(hits.size()) > std::max(layerCount, 0)) hits.resize(std::size_t(std::max(layerCount, 0)));
    if (layers == DISTANCE_LAYERS)
      hits.erase(std::remove_if(hits.begin(), hits.end(), [&](Hit const& h) { return h.at > distance; }), hits.end());
    results.Add(Record(p, hits));
  }
  return true;
}

bool Closest(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> const& points,
             cow_List<gml_InstanceGC> const& faces, prtF_MeshFaceTable const& meshFaces, prtF_HitRecords& results) {
  ++TheHost().closestCalls;
  if (!list) return false;
  std::vector<Target> targets = Targets(list, faces);
  TriangleTree tree = MeshTree(meshFaces);
  for (int i = 0; i < points.Length(); ++i) {
    gsl_Point const& p = points.Items()[i];
    std::vector<Hit> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(gp_Pnt(p.x(), p.y(), p.z())).Vertex();
    for (Target const& t : targets) {
      BRepExtrema_DistShapeShape d(v, t.shape);
      if (!d.IsDone() || d.NbSolution() == 0 || d.Value() >= bestDistance) continue;
      bestDistance = d.Value();
      gp_Pnt q = d.PointOnShape2(1);
      best.assign(1, Hit{bestDistance, gsl_Point(q.X(), q.Y(), q.Z()), t.face});
    }
    Vec q;
    int k = tree.Closest(V(p), bestDistance, q);
    if (k >= 0) {
      Triangle const& t = tree.At(k);
      best.assign(1, Hit{0, gsl_Point(q[0], q[1], q[2]), gml_InstanceGC(0, nullptr), t.mesh, t.word});
    }
    results.Add(Record(p, best));
  }
  return true;
}
}  // namespace

void tst_RegisterProjections() {
  prtF_RegisterComputeRayIntersectionsCB(&Rays);
  prtF_RegisterClosestPointsCB(&Closest);
}

void tst_UnregisterProjections() {
  prtF_RegisterComputeRayIntersectionsCB(nullptr);
  prtF_RegisterClosestPointsCB(nullptr);
}

void tst_ReleaseProjections() {
  Host& host = TheHost();
  host.records.clear();
  host.faces.clear();
  host.rayCalls = host.closestCalls = 0;
}

int tst_RayCalls() { return TheHost().rayCalls; }
int tst_ClosestCalls() { return TheHost().closestCalls; }
