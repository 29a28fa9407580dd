#include "gml_FreeEdgeSewing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <ElSLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

namespace {

// Integer cells of a uniform grid, hashed.
struct Cell {
  std::int64_t x, y, z;
  bool operator==(Cell const& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellHash {
  std::size_t operator()(Cell const& c) const {
    return std::size_t(c.x * 73856093) ^ std::size_t(c.y * 19349663) ^ std::size_t(c.z * 83492791);
  }
};

class PointGrid {
public:
  explicit PointGrid(double size) : size_(size) {}
  Cell CellOf(gp_Pnt const& p) const {
    return {std::int64_t(std::floor(p.X() / size_)), std::int64_t(std::floor(p.Y() / size_)),
            std::int64_t(std::floor(p.Z() / size_))};
  }
  void Add(gp_Pnt const& p, int id) { cells_[CellOf(p)].push_back(id); }
  // The ids in the cell of p and the 26 around it.
  template <class Visit>
  void Around(gp_Pnt const& p, Visit const& visit) const {
    Cell const c = CellOf(p);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          auto it = cells_.find({c.x + dx, c.y + dy, c.z + dz});
          if (it == cells_.end()) continue;
          for (int id : it->second) visit(id);
        }
  }

private:
  double size_;
  std::unordered_map<Cell, std::vector<int>, CellHash> cells_;
};

struct UnionFind {
  explicit UnionFind(int n) : parent(std::size_t(n)) { std::iota(parent.begin(), parent.end(), 0); }
  int Find(int i) {
    while (parent[std::size_t(i)] != i) i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
  }
  void Join(int a, int b) { parent[std::size_t(Find(a))] = Find(b); }
  std::vector<int> parent;
};

// One use of an edge by a face: the edge, its orientation in the face as
// the face runs forward, its wire.
struct EdgeUse {
  int edge;
  TopAbs_Orientation orientation;
};
struct WireUses {
  TopAbs_Orientation orientation;
  std::vector<EdgeUse> edges;
};
struct FaceData {
  TopoDS_Face face;  // as the body holds it
  gp_Pln plane;
  std::vector<WireUses> wires;
};

// A piece of the sewn boundary between two vertex groups (low id first).
struct Segment {
  int low, high;
  TopoDS_Edge edge;
  std::vector<std::pair<int, bool>> uses;  // face, runs low to high in it
};
std::uint64_t SegmentKey(int a, int b) {
  return (std::uint64_t(std::uint32_t(std::min(a, b))) << 32) | std::uint32_t(std::max(a, b));
}

// The curve on the plane of the segment from p0 to p1, in the segment's
// own parameter (0 to its length): the points' projections joined at the
// same pace, so that curve and segment stay within the points' distances
// from the plane at every parameter.
Handle(Geom2d_Curve) OnPlane(gp_Pln const& plane, gp_Pnt const& p0, gp_Pnt const& p1) {
  TColgp_Array1OfPnt2d poles(1, 2);
  double u = 0.0, v = 0.0;
  ElSLib::Parameters(plane, p0, u, v);
  poles(1) = gp_Pnt2d(u, v);
  ElSLib::Parameters(plane, p1, u, v);
  poles(2) = gp_Pnt2d(u, v);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = p0.Distance(p1);
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities.Init(2);
  return new Geom2d_BSplineCurve(poles, knots, multiplicities, 1);
}

}  // namespace

bool gml_FreeEdgeSewing::Perform(TopoDS_Shape const& body) {
  result_.Nullify();
  history_.Nullify();
  if (body.IsNull() || tolerance_ <= 0.0) return false;
  if (TopExp_Explorer(body, TopAbs_SOLID).More()) return false;
  if (TopExp_Explorer(body, TopAbs_EDGE, TopAbs_FACE).More()) return false;
  if (TopExp_Explorer(body, TopAbs_VERTEX, TopAbs_EDGE).More()) return false;

  // Faces, edges and vertices, each once; every face a plane, every edge a
  // segment between two vertices.
  TopTools_IndexedMapOfShape faceMap, edgeMap, vertexMap;
  TopExp::MapShapes(body, TopAbs_FACE, faceMap);
  TopExp::MapShapes(body, TopAbs_EDGE, edgeMap);
  TopExp::MapShapes(body, TopAbs_VERTEX, vertexMap);
  if (faceMap.Extent() == 0) return false;
  std::vector<FaceData> faces;
  faces.reserve(std::size_t(faceMap.Extent()));
  std::vector<int> faceUses(std::size_t(edgeMap.Extent()) + 1, 0);
  for (TopExp_Explorer e(body, TopAbs_FACE); e.More(); e.Next()) {
    TopoDS_Face const face = TopoDS::Face(e.Current());
    if (faceMap.FindIndex(face) != int(faces.size()) + 1) continue;  // a face met again
    TopLoc_Location loc;
    Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face, loc));
    if (plane.IsNull()) return false;
    FaceData data{face, plane->Pln().Transformed(loc.Transformation()), {}};
    for (TopoDS_Iterator w(face.Oriented(TopAbs_FORWARD)); w.More(); w.Next()) {
      if (w.Value().ShapeType() != TopAbs_WIRE) return false;
      WireUses wire{w.Value().Orientation(), {}};
      for (TopoDS_Iterator it(w.Value().Oriented(TopAbs_FORWARD)); it.More(); it.Next()) {
        TopAbs_Orientation const o = it.Value().Orientation();
        if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) return false;
        int const index = edgeMap.FindIndex(it.Value());
        wire.edges.push_back({index, o});
        ++faceUses[std::size_t(index)];
      }
      data.wires.push_back(std::move(wire));
    }
    faces.push_back(std::move(data));
  }
  int const nv = vertexMap.Extent();
  std::vector<gp_Pnt> points(std::size_t(nv) + 1);
  std::vector<double> tolerances(std::size_t(nv) + 1, 0.0);
  for (int i = 1; i <= nv; ++i) {
    TopoDS_Vertex const v = TopoDS::Vertex(vertexMap(i));
    points[std::size_t(i)] = BRep_Tool::Pnt(v);
    tolerances[std::size_t(i)] = BRep_Tool::Tolerance(v);
  }
  std::vector<std::pair<int, int>> ends(std::size_t(edgeMap.Extent()) + 1);
  for (int i = 1; i <= edgeMap.Extent(); ++i) {
    TopoDS_Edge const edge = TopoDS::Edge(edgeMap(i));
    if (BRep_Tool::Degenerated(edge) || BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line) return false;
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    if (first.IsNull() || last.IsNull() || first.IsSame(last)) return false;
    if (faceUses[std::size_t(i)] > 2) return false;
    ends[std::size_t(i)] = {vertexMap.FindIndex(first), vertexMap.FindIndex(last)};
  }

  // Vertices closer than the tolerance: one group each, found through a
  // grid of cells of that size.
  UnionFind groups(nv + 1);
  {
    PointGrid grid(tolerance_);
    for (int i = 1; i <= nv; ++i) {
      grid.Around(points[std::size_t(i)], [&](int j) {
        if (points[std::size_t(i)].Distance(points[std::size_t(j)]) <= tolerance_) groups.Join(i, j);
      });
      grid.Add(points[std::size_t(i)], i);
    }
  }
  // Each group's vertex: at its members' mean, its tolerance covering them.
  std::vector<int> groupOf(std::size_t(nv) + 1);
  std::vector<int> rootGroup(std::size_t(nv) + 1, -1);
  std::vector<gp_XYZ> sums;
  std::vector<int> counts;
  for (int i = 1; i <= nv; ++i) {
    int const root = groups.Find(i);
    if (rootGroup[std::size_t(root)] < 0) {
      rootGroup[std::size_t(root)] = int(sums.size());
      sums.emplace_back(0, 0, 0);
      counts.push_back(0);
    }
    int const g = rootGroup[std::size_t(root)];
    groupOf[std::size_t(i)] = g;
    sums[std::size_t(g)] += points[std::size_t(i)].XYZ();
    ++counts[std::size_t(g)];
  }
  int const ng = int(sums.size());
  std::vector<gp_Pnt> groupPoints(static_cast<std::size_t>(ng));
  std::vector<double> groupTolerances(std::size_t(ng), Precision::Confusion());
  for (int g = 0; g < ng; ++g) groupPoints[std::size_t(g)] = gp_Pnt(sums[std::size_t(g)] / counts[std::size_t(g)]);
  for (int i = 1; i <= nv; ++i) {
    int const g = groupOf[std::size_t(i)];
    double const reach = groupPoints[std::size_t(g)].Distance(points[std::size_t(i)]) + tolerances[std::size_t(i)];
    groupTolerances[std::size_t(g)] = std::max(groupTolerances[std::size_t(g)], reach);
  }

  // Each edge as the chain of groups along it: a free edge is cut at the
  // groups lying within the tolerance of its inside, found by walking a
  // grid of cells about an edge long.
  double freeLength = 0.0;
  int freeCount = 0;
  for (int i = 1; i <= edgeMap.Extent(); ++i)
    if (faceUses[std::size_t(i)] == 1) {
      freeLength += points[std::size_t(ends[std::size_t(i)].first)].Distance(points[std::size_t(ends[std::size_t(i)].second)]);
      ++freeCount;
    }
  double const cell = std::max(4.0 * tolerance_, freeCount ? freeLength / freeCount : tolerance_);
  PointGrid groupGrid(cell);
  for (int g = 0; g < ng; ++g) groupGrid.Add(groupPoints[std::size_t(g)], g);
  std::vector<std::vector<int>> chains(std::size_t(edgeMap.Extent()) + 1);
  std::unordered_set<int> seen;
  for (int i = 1; i <= edgeMap.Extent(); ++i) {
    int const a = groupOf[std::size_t(ends[std::size_t(i)].first)];
    int const b = groupOf[std::size_t(ends[std::size_t(i)].second)];
    if (a == b) return false;  // the edge would shrink to a point
    std::vector<int>& chain = chains[std::size_t(i)];
    chain = {a};
    if (faceUses[std::size_t(i)] == 1) {
      gp_Pnt const p0 = groupPoints[std::size_t(a)], p1 = groupPoints[std::size_t(b)];
      gp_Vec const d(p0, p1);
      double const length = d.Magnitude();
      std::vector<std::pair<double, int>> cuts;
      seen.clear();
      int const steps = int(std::ceil(length / cell));
      for (int s = 0; s <= steps; ++s) {
        gp_Pnt const at = p0.Translated(d * (double(s) / std::max(steps, 1)));
        groupGrid.Around(at, [&](int g) {
          if (g == a || g == b || !seen.insert(g).second) return;
          gp_Vec const q(p0, groupPoints[std::size_t(g)]);
          double const t = q.Dot(d) / (length * length);
          if (t * length <= tolerance_ || (1.0 - t) * length <= tolerance_) return;
          if (q.Subtracted(d * t).Magnitude() <= tolerance_) cuts.emplace_back(t, g);
        });
      }
      std::sort(cuts.begin(), cuts.end());
      for (auto const& c : cuts) chain.push_back(c.second);
    }
    chain.push_back(b);
  }

  // The pieces, each shared by the faces that run along it.
  std::unordered_map<std::uint64_t, int> segmentOf;
  std::vector<Segment> segments;
  std::vector<std::vector<std::vector<std::pair<int, TopAbs_Orientation>>>> faceWires(faces.size());
  std::vector<std::vector<std::pair<int, int>>> edgePieces(std::size_t(edgeMap.Extent()) + 1);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    bool const reversed = faces[f].face.Orientation() == TopAbs_REVERSED;
    for (WireUses const& wire : faces[f].wires) {
      std::vector<std::pair<int, TopAbs_Orientation>> pieces;
      for (EdgeUse const& use : wire.edges) {
        std::vector<int> chain = chains[std::size_t(use.edge)];
        if (use.orientation == TopAbs_REVERSED) std::reverse(chain.begin(), chain.end());
        for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
          int const u = chain[k], v = chain[k + 1];
          if (u == v) continue;
          auto [slot, added] = segmentOf.emplace(SegmentKey(u, v), int(segments.size()));
          if (added) segments.push_back({std::min(u, v), std::max(u, v), TopoDS_Edge(), {}});
          Segment& segment = segments[std::size_t(slot->second)];
          segment.uses.emplace_back(int(f), (u < v) != reversed);
          if (segment.uses.size() > 2) return false;
          pieces.emplace_back(slot->second, u < v ? TopAbs_FORWARD : TopAbs_REVERSED);
          edgePieces[std::size_t(use.edge)].emplace_back(slot->second, 0);
        }
      }
      faceWires[f].push_back(std::move(pieces));
    }
  }

  // Faces turned so that a shared piece runs both ways; joined faces make
  // one shell.
  int const nf = int(faces.size());
  std::vector<std::vector<std::pair<int, bool>>> neighbours(faces.size());
  UnionFind shells(nf);
  for (Segment const& s : segments) {
    if (s.uses.size() != 2) continue;
    auto const& [f1, sense1] = s.uses[0];
    auto const& [f2, sense2] = s.uses[1];
    if (f1 == f2) return false;
    // Turn one of the two when both run the same way.
    bool const differ = sense1 == sense2;
    neighbours[std::size_t(f1)].emplace_back(f2, differ);
    neighbours[std::size_t(f2)].emplace_back(f1, differ);
    shells.Join(f1, f2);
  }
  std::vector<int> turned(faces.size(), -1);
  std::vector<int> stack;
  for (int root = 0; root < nf; ++root) {
    if (turned[std::size_t(root)] >= 0) continue;
    turned[std::size_t(root)] = 0;
    stack.assign(1, root);
    while (!stack.empty()) {
      int const f = stack.back();
      stack.pop_back();
      for (auto const& [g, differ] : neighbours[std::size_t(f)]) {
        int const want = turned[std::size_t(f)] ^ int(differ);
        if (turned[std::size_t(g)] < 0) {
          turned[std::size_t(g)] = want;
          stack.push_back(g);
        } else if (turned[std::size_t(g)] != want) {
          return false;
        }
      }
    }
  }

  // The new vertices and pieces: a piece's tolerance covers its ends'
  // distances from the planes of its faces, a vertex's its pieces'.
  BRep_Builder b;
  std::vector<TopoDS_Vertex> groupVertices(static_cast<std::size_t>(ng));
  for (int g = 0; g < ng; ++g)
    b.MakeVertex(groupVertices[std::size_t(g)], groupPoints[std::size_t(g)], groupTolerances[std::size_t(g)]);
  std::vector<double> vertexReach(groupTolerances);
  for (Segment& s : segments) {
    gp_Pnt const p0 = groupPoints[std::size_t(s.low)], p1 = groupPoints[std::size_t(s.high)];
    double reach = Precision::Confusion();
    for (auto const& use : s.uses) {
      gp_Pln const& plane = faces[std::size_t(use.first)].plane;
      reach = std::max({reach, plane.Distance(p0), plane.Distance(p1)});
    }
    BRepBuilderAPI_MakeEdge make(groupVertices[std::size_t(s.low)], groupVertices[std::size_t(s.high)]);
    if (!make.IsDone()) return false;
    s.edge = make.Edge();
    b.UpdateEdge(s.edge, reach);
    for (int g : {s.low, s.high}) vertexReach[std::size_t(g)] = std::max(vertexReach[std::size_t(g)], reach);
  }
  for (int g = 0; g < ng; ++g) b.UpdateVertex(groupVertices[std::size_t(g)], vertexReach[std::size_t(g)]);

  // The faces on their planes, bounded by the pieces, and their shells.
  Handle(BRepTools_History) history = new BRepTools_History();
  std::vector<TopoDS_Face> made(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    TopoDS_Face const& old = faces[f].face;
    TopLoc_Location loc;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(old, loc);
    TopoDS_Face face;
    b.MakeFace(face, surface, loc, BRep_Tool::Tolerance(old));
    for (std::size_t w = 0; w < faces[f].wires.size(); ++w) {
      TopoDS_Wire wire;
      b.MakeWire(wire);
      for (auto const& [segment, orientation] : faceWires[f][w])
        b.Add(wire, segments[std::size_t(segment)].edge.Oriented(orientation));
      wire.Closed(BRep_Tool::IsClosed(wire));
      b.Add(face, wire.Oriented(faces[f].wires[w].orientation));
    }
    for (auto const& pieces : faceWires[f])
      for (auto const& piece : pieces) {
        Segment const& segment = segments[std::size_t(piece.first)];
        b.UpdateEdge(segment.edge, OnPlane(faces[f].plane, groupPoints[std::size_t(segment.low)],
                                           groupPoints[std::size_t(segment.high)]),
                     face, BRep_Tool::Tolerance(segment.edge));
      }
    TopAbs_Orientation o = old.Orientation();
    if (turned[f]) o = TopAbs::Reverse(o);
    made[f] = TopoDS::Face(face.Oriented(o));
    history->AddModified(old, made[f]);
  }
  for (int i = 1; i <= edgeMap.Extent(); ++i) {
    std::unordered_set<int> added;
    for (auto const& piece : edgePieces[std::size_t(i)])
      if (added.insert(piece.first).second) history->AddModified(edgeMap(i), segments[std::size_t(piece.first)].edge);
  }
  for (int i = 1; i <= nv; ++i) history->AddModified(vertexMap(i), groupVertices[std::size_t(groupOf[std::size_t(i)])]);

  std::unordered_map<int, std::vector<int>> members;
  std::vector<int> order;
  for (int f = 0; f < nf; ++f) {
    auto [it, added] = members.emplace(shells.Find(f), std::vector<int>());
    if (added) order.push_back(it->first);
    it->second.push_back(f);
  }
  std::vector<bool> open(faces.size(), false);
  for (Segment const& s : segments)
    if (s.uses.size() == 1) open[std::size_t(s.uses[0].first)] = true;
  std::vector<TopoDS_Shape> parts;
  for (int root : order) {
    std::vector<int> const& list = members[root];
    if (list.size() == 1) {
      parts.push_back(made[std::size_t(list[0])]);
      continue;
    }
    TopoDS_Shell shell;
    b.MakeShell(shell);
    bool closed = true;
    for (int f : list) {
      b.Add(shell, made[std::size_t(f)]);
      closed = closed && !open[std::size_t(f)];
    }
    shell.Closed(closed);
    parts.push_back(shell);
  }
  if (parts.size() == 1) {
    result_ = parts[0];
  } else {
    TopoDS_Compound compound;
    b.MakeCompound(compound);
    for (TopoDS_Shape const& s : parts) b.Add(compound, s);
    result_ = compound;
  }
  history_ = history;
  return true;
}
