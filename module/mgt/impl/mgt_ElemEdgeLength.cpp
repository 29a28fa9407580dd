#include "mgt_ElemEdgeLength.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "gml_QualityMeasures.h"
#include "gsl_Util.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "omi_BlkBitVect.h"
#include "shp_Topology.h"

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Squared length of the diagonal of a component's box.
double BoxSize(gsl_BBox const& box) {
  if (box.IsEmpty()) return 0.0;
  gsl_Vector const d = box.Diagonal();
  return d.x() * d.x() + d.y() * d.y() + d.z() * d.z();
}

// Squared distance between two nodes.
double Squared(bme_NodeData const& nodes, int a, int b) {
  double const* p = nodes.Coords(a);
  double const* q = nodes.Coords(b);
  double const dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz;
}

// The corner pairs (local nodes) of a topology's edges.
std::vector<std::pair<int, int>> CornerPairs(shp_Topology const& t) {
  std::vector<std::pair<int, int>> pairs;
  for (int e = 0; e < t.NumEdges(); ++e) pairs.emplace_back(t.EdgeNodes(e)[0], t.EdgeNodes(e)[1]);
  return pairs;
}

// The least squared edge length over every element of the classes whose
// dimension `take` accepts; `any` tells whether some edge was met.
template <class Take>
double SweepClasses(bme_Mesh const& mesh, Take take, bool& any) {
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bme_ElementData const& el = mesh.ConstGetElementData();
  double best = kLargest;
  for (int k = 0; k < el.NumClasses(); ++k) {
    bme_ElementClass const& cls = el.Class(k);
    if (cls.NumElements() == 0 || !take(cls.Topology().Dimension())) continue;
    std::vector<std::pair<int, int>> const pairs = CornerPairs(cls.Topology());
    if (pairs.empty()) continue;
    any = true;
    int const width = cls.NumNodesPerElement();
    int const* row = cls.Rows().data();
    for (int i = 0; i < cls.NumElements(); ++i, row += width)
      for (auto const& p : pairs) best = std::min(best, Squared(nodes, row[p.first], row[p.second]));
  }
  return best;
}

// Walks an edge set keeping the least (or the largest) squared length.
double WalkEdges(bme_Mesh const& mesh, bme_FEMEdgeList const& edges, bool longest) {
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  double best = longest ? 0.0 : kLargest;
  bme_FEMEdgeListTrav trav(edges);
  ElementFaceEdge e;
  unsigned index = 0;
  bme_ElementClass const* cls = nullptr;
  for (bool more = trav.First(e, index, cls); more; more = trav.Next(e, index, cls)) {
    shp_Topology const& t = cls->Topology();
    unsigned char const* local = t.EdgeNodes(t.FaceEdgeToElementEdge(int(e.Face()), int(e.Edge())));
    int const* row = cls->Connectivity(int(index));
    double const d = Squared(nodes, row[local[0]], row[local[1]]);
    best = longest ? std::max(best, d) : std::min(best, d);
  }
  return best;
}

double Root(double squared) { return std::sqrt(squared); }

// Count, extremes and sum of measured values.
struct Stats {
  int count = 0;
  double min = 0, max = 0, sum = 0;
  void Add(double v) {
    if (count == 0) {
      min = max = sum = v;
    } else {
      sum += v;
      if (v < min)
        min = v;
      else if (v > max)
        max = v;
    }
    ++count;
  }
  void Put(int& n, double& lo, double& hi, double& mean) const {
    n = count;
    lo = min;
    hi = max;
    if (count > 0) mean = sum / count;
  }
};

// Extremes and count-weighted mean over the entries of an array.
template <class One>
void OverArray(mgt_MeshPartArray const& parts, int& count, double& min, double& max, double& mean, One one) {
  count = 0;
  min = max = mean = 0.0;
  double weighted = 0.0;
  for (int i = 0; i < parts.Count(); ++i) {
    int n = 0;
    double lo = 0, hi = 0, m = 0;
    one(parts.ConstGet(i), n, lo, hi, m);
    if (n < 1) continue;
    min = count == 0 ? lo : std::min(min, lo);
    max = count == 0 ? hi : std::max(max, hi);
    count += n;
    weighted += n * m;
  }
  if (count > 0) mean = weighted / count;
}

gml_CoedgeGI const* AsCoedge(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c;
  if (auto const* e = gml_Cast<gml_EdgeGI>(gc)) return e->Coedges().empty() ? nullptr : e->Coedges().front();
  return nullptr;
}

double EdgeLength(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge()->Length();
  if (auto const* e = gml_Cast<gml_EdgeGI>(gc)) return e->Length();
  return 0.0;
}

bool IsEdge(gml_GeometricComponent const* gc) {
  return gml_Cast<gml_CoedgeGI>(gc) || gml_Cast<gml_EdgeGI>(gc);
}

}  // namespace

double mgt_GetDefaultPartSeedSize(mgt_MeshPart const& part) {
  if ((!part.IsPartInstance() && !part.IsPart()) || !part.HasGeometry()) return 0.0;
  gml_GeometricModel const* gm = part.ConstGetGM();
  if (!gm) return 0.0;
  double const D = BoxSize(gm->BBox());
  double smallest = kLargest, largest = 0.0;
  int n = 0;
  auto measure = [&](gml_GeometricComponent const* gc) {
    double const g = BoxSize(gc->BBox());
    if (g > 1.001 * D && D > 0.0) return;
    ++n;
    smallest = std::min(smallest, g);
    largest = std::max(largest, g);
  };
  for (int i = 1; i <= gm->NumberOfCoedges(); ++i) {
    gml_CoedgeGI const* c = gm->GetCoedge(i);
    std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(c);
    if (members.empty()) members = gml_VirtualMembers(c->Edge());
    if (members.empty())
      measure(c);
    else
      for (gml_GeometricComponent const* m : members) measure(m);
  }
  if (n == 0 && D > 0.0) smallest = largest = D;
  if (largest == 0.0) return 0.0;
  double const lo = std::sqrt(smallest), hi = std::sqrt(largest);
  double const size = lo >= 0.1 * hi ? 0.1 * hi : lo >= 0.05 * hi ? lo : 0.05 * hi;
  return gsl_RoundFloat(size, 2);
}

double mgt_GetDefaultPartSeedSize(mgt_MeshPartArray const& parts, double& smallest, bool sameOrder) {
  int n = 0;
  double sum = 0.0, lo = 0.0, hi = 0.0;
  for (int i = 0; i < parts.Count(); ++i) {
    double const s = mgt_GetDefaultPartSeedSize(parts.ConstGet(i));
    if (!(s > 0.0)) continue;
    lo = n ? std::min(lo, s) : s;
    hi = n ? std::max(hi, s) : s;
    sum += s;
    ++n;
  }
  smallest = n > 0 ? 0.001 * lo : 1e-6;
  if (n <= 1) return sum;
  double const mean = sum / n;
  if (!sameOrder) return mean > 1e-6 ? mean : 1e-6;
  return std::fabs(std::log10(hi) - std::log10(lo)) < 0.5 ? mean : 0.0;
}

double mgt_GetShortestElemEdge(bme_Mesh const* mesh, bme_FEMEdgeList& edges) {
  if (!mesh || edges.IsEmpty()) return 0.0;
  return Root(WalkEdges(*mesh, edges, false));
}

double mgt_GetLongestElemEdge(bme_Mesh const* mesh, bme_FEMEdgeList& edges) {
  if (!mesh || edges.IsEmpty()) return 0.0;
  return Root(WalkEdges(*mesh, edges, true));
}

double mgt_GetShortestElemEdge(bme_Mesh const* mesh, bool& found) {
  found = false;
  if (!mesh) return 0.0;
  double const best = SweepClasses(*mesh, [](int) { return true; }, found);
  return found ? Root(best) : 0.0;
}

double mgt_GetShortestBoundaryElemEdge(bme_Mesh const* mesh, bool& found) {
  found = false;
  if (!mesh) return 0.0;
  // Every edge of the line and surface elements.
  double best = SweepClasses(*mesh, [](int dim) { return dim == 1 || dim == 2; }, found);
  // The edges of the free faces of the solid elements.
  bme_ElementData const& el = mesh->ConstGetElementData();
  bool solids = false;
  for (int k = 0; k < el.NumClasses() && !solids; ++k)
    solids = el.Class(k).NumElements() > 0 && el.Class(k).Topology().Dimension() == 3;
  if (solids) {
    bme_NodeData const& nodes = mesh->ConstGetNodeData();
    omi_BlkBitVect free;
    mesh->GetFreeFaces(free);
    for (omi_BlkBitVect::Trav t(free); t.More(); t.Next()) {
      int const element = int(t.Current() >> 3), face = int(t.Current() & 7u);
      if (element >= el.NumElements()) continue;
      shp_Topology const& top = el.Topology(element);
      if (top.Dimension() != 3) continue;
      int const* row = el.Connectivity(element);
      for (int k = 0; k < top.NumFaceEdges(face); ++k) {
        unsigned char const* local = top.EdgeNodes(top.FaceEdgeToElementEdge(face, k));
        best = std::min(best, Squared(nodes, row[local[0]], row[local[1]]));
        found = true;
      }
    }
  }
  return found ? Root(best) : 0.0;
}

double mgt_GetShortestElemEdge(mgt_MeshPartArray const& parts, bool boundary) {
  double best = kLargest;
  for (int i = 0; i < parts.Count(); ++i) {
    gme_Mesh const* mesh = parts.ConstGet(i).ConstGetMesh();
    if (!mesh || mesh->NumElements() < 1) continue;
    bool found = false;
    double const d = boundary ? mgt_GetShortestBoundaryElemEdge(mesh, found) : mgt_GetShortestElemEdge(mesh, found);
    if (found) best = std::min(best, d);
  }
  return best;
}

double mgt_GetShortestElemEdge(bme_Mesh const* mesh, cow_List<int>& nodes) {
  if (!mesh) return 0.0;
  bme_FEMNodeList list(mesh);
  int const n = mesh->ConstGetNodeData().NumNodes();
  for (int node : nodes)
    if (node >= 0 && node < n) list.AddNode(unsigned(node));
  bme_FEMEdgeList edges(mesh);
  edges.SetFromNodeList(list);
  return mgt_GetShortestElemEdge(mesh, edges);
}

void mgt_GetEdgesLength(mgt_MeshPart const& part, int& count, double& min, double& max, double& mean) {
  count = 0;
  min = max = mean = 0.0;
  gml_GeometricModel const* gm = part.ConstGetGM();
  if (!gm) return;
  Stats s;
  omi_BlkBitVect seen;
  for (int i = 1; i <= gm->NumberOfCoedges(); ++i) {
    if (seen.Test(uint32_t(i))) continue;
    gml_CoedgeGI const* c = gm->GetCoedge(i);
    for (gml_CoedgeGI const* p : c->Edge()->Coedges()) seen.SetBit(uint32_t(p->GetGCIndex()));
    s.Add(c->Edge()->Length());
  }
  s.Put(count, min, max, mean);
}

void mgt_GetEdgesLength(mgt_MeshPartArray const& parts, int& count, double& min, double& max, double& mean) {
  OverArray(parts, count, min, max, mean,
            [](mgt_MeshPart const& p, int& n, double& lo, double& hi, double& m) { mgt_GetEdgesLength(p, n, lo, hi, m); });
}

void mgt_GetEdgesLength(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, int& count, double& min,
                        double& max, double& mean) {
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(po, hits, gcs);
  if (gcs.IsEmpty()) return;
  count = 0;
  min = max = mean = 0.0;
  Stats s;
  for (gml_InstanceGC const& g : gcs)
    if (IsEdge(g.GC())) s.Add(EdgeLength(g.GC()));
  s.Put(count, min, max, mean);
}

void mgt_GetFacesArea(mgt_MeshPart const& part, int& count, double& min, double& max, double& mean) {
  count = 0;
  min = max = mean = 0.0;
  gml_GeometricModel const* gm = part.ConstGetGM();
  if (!gm) return;
  Stats s;
  for (int i = 1; i <= gm->NumberOfFaces(); ++i) s.Add(gml_FaceArea(gm->GetFace(i), 1e-6));
  s.Put(count, min, max, mean);
}

void mgt_GetFacesArea(mgt_MeshPartArray const& parts, int& count, double& min, double& max, double& mean) {
  OverArray(parts, count, min, max, mean,
            [](mgt_MeshPart const& p, int& n, double& lo, double& hi, double& m) { mgt_GetFacesArea(p, n, lo, hi, m); });
}

void mgt_GetFacesArea(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, int& count, double& min,
                      double& max, double& mean) {
  cow_List<gml_InstanceGC> gcs;
  mgt_GetGCs(po, hits, gcs);
  if (gcs.IsEmpty()) return;
  if (gcs.Length() == 1 && gml_Cast<gml_FaceGI>(gcs[0].GC())) {
    count = 1;
    min = max = mean = gml_Cast<gml_FaceGI>(gcs[0].GC())->Area();
    return;
  }
  count = 0;
  Stats s;
  for (gml_InstanceGC const& g : gcs)
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC())) s.Add(f->Area());
  if (s.count > 0) s.Put(count, min, max, mean);
}

namespace {
// Vertices, edges (a coedge with all its partners) and faces, by index.
struct Touch {
  omi_BlkBitVect v, e, f;
  static uint32_t Bit(gml_GeometricComponent const* gc) { return uint32_t(gc->GetGCIndex()); }
  void AddEdge(gml_CoedgeGI const* c) {
    e.SetBit(Bit(c));
    for (gml_CoedgeGI const* p : c->Edge()->Coedges()) e.SetBit(Bit(p));
  }
  // Each loop's corner: the start of its first coedge.
  template <class F>
  static bool Loops(gml_FaceGI const* face, F f) {
    for (gml_LoopGI const* loop : face->Loops()) {
      if (loop->Coedges().empty()) continue;
      gml_CoedgeGI const* c0 = loop->Coedges().front();
      if (f(c0->StartVertex(), nullptr)) return true;
      gml_CoedgeGI const* c = c0;
      do {
        if (f(nullptr, c)) return true;
        c = c->Next();
      } while (c && c != c0);
    }
    return false;
  }
  void Collect(gml_GeometricComponent const* gc) {
    if (auto const* face = gml_Cast<gml_FaceGI>(gc)) {
      f.SetBit(Bit(face));
      Loops(face, [this](gml_VertexGI const* vx, gml_CoedgeGI const* c) {
        if (vx) v.SetBit(Bit(vx));
        if (c) AddEdge(c);
        return false;
      });
    } else if (auto const* vx = gml_Cast<gml_VertexGI>(gc)) {
      v.SetBit(Bit(vx));
    } else if (IsEdge(gc)) {
      if (gml_CoedgeGI const* c = AsCoedge(gc)) {
        v.SetBit(Bit(c->StartVertex()));
        v.SetBit(Bit(c->EndVertex()));
        AddEdge(c);
      } else if (auto const* w = gml_Cast<gml_EdgeGI>(gc)) {
        v.SetBit(Bit(w->StartVertex()));
        v.SetBit(Bit(w->EndVertex()));
      }
    }
  }
  bool Meets(gml_GeometricComponent const* gc) const {
    if (auto const* face = gml_Cast<gml_FaceGI>(gc)) {
      if (f.Test(Bit(face))) return true;
      return Loops(face, [this](gml_VertexGI const* vx, gml_CoedgeGI const* c) {
        return (vx && v.Test(Bit(vx))) || (c && e.Test(Bit(c)));
      });
    }
    if (auto const* vx = gml_Cast<gml_VertexGI>(gc)) return v.Test(Bit(vx));
    if (gml_CoedgeGI const* c = AsCoedge(gc))
      return v.Test(Bit(c->StartVertex())) || v.Test(Bit(c->EndVertex())) || e.Test(Bit(c));
    if (auto const* w = gml_Cast<gml_EdgeGI>(gc)) return v.Test(Bit(w->StartVertex())) || v.Test(Bit(w->EndVertex()));
    return false;
  }
};
}  // namespace

bool mgt_GCsIntersect(mgt_GCArray const& a, mgt_GCArray const& b) {
  Touch touch;
  for (gml_GeometricComponent const* gc : a)
    if (gc) touch.Collect(gc);
  for (gml_GeometricComponent const* gc : b)
    if (gc && touch.Meets(gc)) return true;
  return false;
}
