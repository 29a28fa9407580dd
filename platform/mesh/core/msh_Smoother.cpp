#include "msh_Smoother.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include "gme_MeshQuality.h"
#include "gml_GeometricComponent.h"
#include "msh_NodeProjection.h"

void msh_Smoother::Smooth(msh_Mesh* mesh, std::vector<gml_GeometricComponent const*> const& components) const {
  if (!mesh) return;
  std::size_t const nn = std::size_t(mesh->NumNodes());
  bme_ElementData const& ed = mesh->ConstGetElementData();
  auto mark = [](std::vector<int> const& nodes, std::vector<char>& flags) {
    for (int n : nodes)
      if (n >= 0 && std::size_t(n) < flags.size()) flags[std::size_t(n)] = 1;
  };
  auto markElement = [&ed](int e, std::vector<char>& flags) {
    if (e < 0 || e >= ed.NumElements()) return;
    int const* row = ed.Connectivity(e);
    for (int k = 0; k < ed.GetClass(e)->NumNodesPerElement(); ++k)
      if (row[k] >= 0 && std::size_t(row[k]) < flags.size()) flags[std::size_t(row[k])] = 1;
  };
  std::vector<char> within(nn, 0);
  bool orphans = false;
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    if (gc->Kind() == gml_FaceKind) {
      if (msh_DFace const* d = mesh->FindDFace(static_cast<gml_FaceGI const*>(gc)))
        mark(d->Nodes(), within);
      else
        orphans = true;
    } else if (gc->Kind() == gml_CellKind) {
      if (msh_DCell const* d = mesh->FindDCell(static_cast<gml_CellGI const*>(gc)))
        for (int e : d->Elements()) markElement(e, within);
    }
  }
  if (orphans) {
    // The elements of a face the mesh holds no discrete face of are those
    // that no discrete face or cell holds; nodes they share with one, and
    // nodes of discrete coedges and vertices, stay.
    std::vector<char> held(std::size_t(ed.NumElements()), 0);
    std::vector<char> kept(nn, 0), free(nn, 0);
    auto hold = [&held, &ed](std::vector<int> const& elements) {
      for (int e : elements)
        if (e >= 0 && e < ed.NumElements()) held[std::size_t(e)] = 1;
    };
    if (msh_DFaceArray const* dfl = mesh->Dfl())
      for (int i = 0; i < dfl->NumDEntities(); ++i) {
        hold(dfl->Get(i).Elements());
        mark(dfl->Get(i).Nodes(), kept);
      }
    if (msh_DCellArray const* dcl = mesh->Dcl())
      for (int i = 0; i < dcl->NumDEntities(); ++i) hold(dcl->Get(i).Elements());
    if (msh_DCoedgeArray const* dcel = mesh->Dcel())
      for (int i = 0; i < dcel->NumDEntities(); ++i) mark(dcel->Get(i).Nodes(), kept);
    if (msh_DVertexArray const* dvl = mesh->Dvl())
      for (int i = 0; i < dvl->NumDEntities(); ++i) mark({dvl->Get(i).NodeIndex()}, kept);
    for (int e = 0; e < ed.NumElements(); ++e) markElement(e, held[std::size_t(e)] ? kept : free);
    for (std::size_t n = 0; n < nn; ++n)
      if (free[n] && !kept[n]) within[n] = 1;
  }
  Smooth(mesh, &within);
}

namespace {

enum Move : char { Fixed = 0, Free = 1, Guarded = 2 };

// The elements around each guarded node and their worst-corner scores,
// kept up to date as nodes move.
class StepGuard {
public:
  StepGuard(bme_ElementData const& el, bme_NodeData const& nd, std::vector<char> const& moves)
      : el_(el), nd_(nd), score_(std::size_t(el.NumElements()), 0.0), stale_(std::size_t(el.NumElements()), 1) {
    int const nn = nd.NumNodes();
    start_.assign(std::size_t(nn) + 1, 0);
    auto eachMeasured = [&](auto&& f) {
      for (int e = 0; e < el.NumElements(); ++e) {
        gme_BasicElementShape const s = el.Topology(e).BasicShape();
        if (s == gme_Line || s == gme_PointShape || s == gme_NoShape) continue;
        int const* conn = el.Connectivity(e);
        for (int k = 0; k < el.Topology(e).NumCorners(); ++k)
          if (moves[std::size_t(conn[k])] != Fixed) f(conn[k], e);
      }
    };
    eachMeasured([&](int n, int) { ++start_[std::size_t(n) + 1]; });
    for (int i = 0; i < nn; ++i) start_[std::size_t(i) + 1] += start_[std::size_t(i)];
    around_.resize(std::size_t(start_.back()));
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    eachMeasured([&](int n, int e) { around_[std::size_t(fill[std::size_t(n)]++)] = e; });
    // Surface elements keep the side they face now.
    normal_.assign(std::size_t(el.NumElements()) * 3, 0.0);
    for (int e = 0; e < el.NumElements(); ++e)
      if (IsSurface(e)) Normal(e, &normal_[std::size_t(e) * 3]);
  }

  // Marks the elements around a node whose move was not guarded.
  void Moved(int node) {
    for (int j = start_[std::size_t(node)]; j < start_[std::size_t(node) + 1]; ++j) stale_[std::size_t(around_[std::size_t(j)])] = 1;
  }

  // Moves the node to q, then `place`s it (onto its surface), and keeps the
  // move when that leaves its worst element no worse.
  template <class Place>
  void TryStep(bme_NodeData& nd, int node, double const q[3], Place&& place) {
    int const b = start_[std::size_t(node)], e = start_[std::size_t(node) + 1];
    double before = 1e300;
    for (int j = b; j < e; ++j) before = std::min(before, Score(around_[std::size_t(j)]));
    double const* p = nd.Coords(node);
    double const old[3] = {p[0], p[1], p[2]};
    nd.SetCoords(node, q[0], q[1], q[2]);
    place(node);
    double after = 1e300;
    for (int j = b; j < e && after >= before; ++j) after = std::min(after, Measure(around_[std::size_t(j)]));
    if (after >= before) {
      for (int j = b; j < e; ++j) {
        int const k = around_[std::size_t(j)];
        score_[std::size_t(k)] = Measure(k);
        stale_[std::size_t(k)] = 0;
      }
    } else {
      nd.SetCoords(node, old[0], old[1], old[2]);
    }
  }

private:
  bool IsSurface(int e) const {
    gme_BasicElementShape const s = el_.Topology(e).BasicShape();
    return s == gme_Quad || s == gme_Tri;
  }
  void Normal(int e, double n[3]) const {
    int const* conn = el_.Connectivity(e);
    int const c = el_.Topology(e).NumCorners();
    n[0] = n[1] = n[2] = 0.0;
    for (int k = 0; k < c; ++k) {
      double const* a = nd_.Coords(conn[k]);
      double const* b = nd_.Coords(conn[(k + 1) % c]);
      n[0] += (a[1] - b[1]) * (a[2] + b[2]);
      n[1] += (a[2] - b[2]) * (a[0] + b[0]);
      n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
  }
  double Score(int e) {
    if (stale_[std::size_t(e)]) {
      score_[std::size_t(e)] = Measure(e);
      stale_[std::size_t(e)] = 0;
    }
    return score_[std::size_t(e)];
  }
  double Measure(int e) const {
    shp_Topology const& t = el_.Topology(e);
    int const* conn = el_.Connectivity(e);
    double const* xyz[27];
    int const n = std::min(t.NumNodes(), 27);
    for (int k = 0; k < n; ++k) xyz[k] = nd_.Coords(conn[k]);
    double const d = gme_ElementQuality(t, xyz, gme_MQM_Distortion);
    if (!IsSurface(e)) return d;
    double now[3];
    Normal(e, now);
    double const* was = &normal_[std::size_t(e) * 3];
    return now[0] * was[0] + now[1] * was[1] + now[2] * was[2] > 0.0 ? d : -1.0;
  }

  bme_ElementData const& el_;
  bme_NodeData const& nd_;
  std::vector<int> start_, around_;
  std::vector<double> score_, normal_;
  std::vector<char> stale_;
};

// A face's surface; a plane is kept as such.
struct Surface {
  explicit Surface(TopoDS_Face const& f) : face(f) {
    BRepAdaptor_Surface adaptor(f);
    planar = adaptor.GetType() == GeomAbs_Plane;
    if (planar) plane = adaptor.Plane();
  }
  TopoDS_Face face;
  bool planar = false;
  gp_Pln plane;
};

}  // namespace

void msh_Smoother::Smooth(msh_Mesh* mesh, std::vector<char> const* within) const {
  if (!mesh || iterations_ <= 0) return;
  int nn = mesh->NumNodes();
  std::vector<char> moves(std::size_t(nn), Fixed);
  bool any = false, anyGuarded = false;
  {
    bme_NodeData const& kinds = mesh->ConstGetNodeData();
    for (int i = 0; i < nn; ++i) {
      unsigned char k = kinds.Kind(i);
      if ((within && !(*within)[std::size_t(i)]) || k > 1) continue;
      bool const free = (k == 0 && options_[MoveInterior]) || (k == 1 && options_[MoveFaceNodes]);
      moves[std::size_t(i)] = free ? Free : options_[Relax] ? Guarded : Fixed;
      any = any || moves[std::size_t(i)] != Fixed;
      anyGuarded = anyGuarded || moves[std::size_t(i)] == Guarded;
    }
  }
  // Nothing may move: no neighbour table to build.
  if (!any) return;
  bme_ElementData const& el = mesh->ConstGetElementData();
  // Neighbours along element edges, as a compressed adjacency.
  std::vector<std::pair<int, int>> pairs;
  for (int e = 0; e < el.NumElements(); ++e) {
    shp_Topology const& t = el.Topology(e);
    int const* conn = el.Connectivity(e);
    for (int k = 0; k < t.NumEdges(); ++k) {
      unsigned char const* en = t.EdgeNodes(k);
      int a = conn[en[0]], b = conn[en[1]];
      pairs.emplace_back(a, b);
      pairs.emplace_back(b, a);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::vector<int> start(std::size_t(nn) + 1, 0);
  for (auto const& p : pairs) ++start[std::size_t(p.first) + 1];
  for (int i = 0; i < nn; ++i) start[std::size_t(i) + 1] += start[std::size_t(i)];

  bme_NodeData& nd = mesh->GetNodeData();
  std::unique_ptr<StepGuard> guard(anyGuarded ? new StepGuard(el, nd, moves) : nullptr);
  // Guarded nodes of discrete faces (the inner nodes of a face mesh too) are
  // put back on their surface at every step, so that the guard sees where
  // they end.
  std::vector<int> faceOf;
  std::vector<Surface> surfaces;
  if (guard && surfaceOf_ && mesh->Dfl()) {
    msh_DFaceArray const* dfl = mesh->Dfl();
    faceOf.assign(std::size_t(nn), -1);
    for (int f = 0; f < dfl->NumDEntities(); ++f) {
      msh_DFace const& d = dfl->Get(f);
      TopoDS_Face face;
      if (!d.GFace() || !surfaceOf_(d.GFace(), face) || face.IsNull()) continue;
      for (int n : d.Nodes())
        if (n >= 0 && n < nn && moves[std::size_t(n)] == Guarded && faceOf[std::size_t(n)] < 0)
          faceOf[std::size_t(n)] = int(surfaces.size());
      surfaces.emplace_back(face);
    }
  }
  std::vector<int> one(1);
  auto place = [&](int node) {
    if (faceOf.empty() || faceOf[std::size_t(node)] < 0) return;
    Surface const& s = surfaces[std::size_t(faceOf[std::size_t(node)])];
    if (s.planar) {
      // The foot of the perpendicular: no search on a plane.
      double const* c = nd.Coords(node);
      gp_Pnt const o = s.plane.Location();
      gp_Dir const n = s.plane.Axis().Direction();
      double const h = (c[0] - o.X()) * n.X() + (c[1] - o.Y()) * n.Y() + (c[2] - o.Z()) * n.Z();
      nd.SetCoords(node, c[0] - h * n.X(), c[1] - h * n.Y(), c[2] - h * n.Z());
      return;
    }
    one[0] = node;
    msh_ProjectNodesOntoSurface(nd, one, s.face);
  };
  double const f = options_[Relax] ? 0.5 : 1.0;
  for (int it = 0; it < iterations_; ++it) {
    for (int i = 0; i < nn; ++i) {
      int b = start[std::size_t(i)], e = start[std::size_t(i) + 1];
      if (moves[std::size_t(i)] == Fixed || b == e) continue;
      double m[3] = {0, 0, 0};
      for (int j = b; j < e; ++j) {
        double const* c = nd.Coords(pairs[std::size_t(j)].second);
        for (int d = 0; d < 3; ++d) m[d] += c[d];
      }
      double const* p = nd.Coords(i);
      double q[3];
      for (int d = 0; d < 3; ++d) q[d] = p[d] + f * (m[d] / (e - b) - p[d]);
      if (moves[std::size_t(i)] == Guarded) {
        // A step far below the node's edge lengths is not worth weighing.
        double const* near = nd.Coords(pairs[std::size_t(b)].second);
        double step = 0.0, edge = 0.0;
        for (int d = 0; d < 3; ++d) {
          step += (q[d] - p[d]) * (q[d] - p[d]);
          edge += (near[d] - p[d]) * (near[d] - p[d]);
        }
        if (step > 1e-18 * edge) guard->TryStep(nd, i, q, place);
      } else {
        nd.SetCoords(i, q[0], q[1], q[2]);
        if (guard) guard->Moved(i);
      }
    }
  }
  std::vector<char> movable(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) movable[i] = moves[i] != Fixed;
  ProjectFaceNodes(mesh, movable);
}

void msh_Smoother::ProjectFaceNodes(msh_Mesh* mesh, std::vector<char> const& movable) const {
  msh_DFaceArray const* dfl = mesh->Dfl();
  if (!surfaceOf_ || !dfl) return;
  bme_NodeData& nd = mesh->GetNodeData();
  std::vector<int> moved;
  for (int f = 0; f < dfl->NumDEntities(); ++f) {
    msh_DFace const& d = dfl->Get(f);
    moved.clear();
    for (int n : d.Nodes())
      if (n >= 0 && n < nd.NumNodes() && movable[std::size_t(n)] && nd.Kind(n) == 1) moved.push_back(n);
    TopoDS_Face face;
    if (!moved.empty() && d.GFace() && surfaceOf_(d.GFace(), face)) msh_ProjectNodesOntoSurface(nd, moved, face);
  }
}

