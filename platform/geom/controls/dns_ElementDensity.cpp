// Element-density services of the mesh generator: default and curvature
// seeds of the edges of its components, the clearing of its own seeds and of
// conflict marks, and the minimum counts of edges of triangle meshes.
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <unordered_set>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Ax1.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_FaceQueries.h"
#include "gml_FacingWalls.h"
#include "gml_EdgeArcLengths.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "mem_AllocationOperators.h"
#include "utl_Threads.h"

namespace {

// The edges of the components, each once, in the order met: a cell's faces'
// edges, a face's edges, an edge or a coedge's edge.
std::vector<gml_EdgeGI*> EdgesOf(dns_ElementDensity::Components const& components) {
  std::vector<gml_EdgeGI*> out;
  // Edges of the first model met are marked by index, any others in a set.
  gml_GeometricModel const* model = nullptr;
  std::vector<bool> marked;
  std::unordered_set<gml_EdgeGI const*> seen;
  auto add = [&](gml_EdgeGI* e) {
    if (!e) return;
    if (!model && e->Model()) {
      model = e->Model();
      marked.assign(std::size_t(std::max(0, model->NumberOfEdges())) + 1, false);
    }
    int const i = e->GetGCIndex();
    bool fresh = false;
    if (e->Model() == model && i >= 1 && std::size_t(i) < marked.size()) {
      fresh = !marked[std::size_t(i)];
      marked[std::size_t(i)] = true;
    } else {
      fresh = seen.insert(e).second;
    }
    if (fresh) out.push_back(e);
  };
  auto addFace = [&](gml_FaceGI const* f) {
    for (gml_LoopGI const* loop : f->Loops())
      for (gml_CoedgeGI const* c : loop->Coedges()) add(c->Edge());
  };
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    switch (gc->Kind()) {
      case gml_CellKind:
        for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces()) addFace(f);
        break;
      case gml_FaceKind:
        addFace(static_cast<gml_FaceGI const*>(gc));
        break;
      case gml_CoedgeKind:
        add(static_cast<gml_CoedgeGI const*>(gc)->Edge());
        break;
      case gml_EdgeKind:
        add(const_cast<gml_EdgeGI*>(static_cast<gml_EdgeGI const*>(gc)));
        break;
      default:
        break;
    }
  }
  return out;
}

std::vector<gml_EdgeGI*> EdgesOf(gml_GeometricModel const& model) {
  std::vector<gml_EdgeGI*> out;
  out.reserve(std::size_t(model.NumberOfEdges()));
  for (int i = 1; i <= model.NumberOfEdges(); ++i) out.push_back(model.GetEdge(i));
  return out;
}

bool AllSet(std::vector<gml_EdgeGI*> const& edges) {
  if (edges.empty()) return false;
  for (gml_EdgeGI const* e : edges)
    if (!dns_GetDensity(e)) return false;
  return true;
}

void ResetConflicts(std::vector<gml_EdgeGI*> const& edges) {
  for (gml_EdgeGI const* e : edges)
    if (dns_EdgeDensity* d = dns_GetDensity(e)) {
      d->SetInConflict(false);
      d->SetConflictMarker(0);
    }
}

dns_PartSeeds const* PartSeedsOf(gml_GeometricModel const& model) {
  return static_cast<dns_PartSeeds const*>(model.FindAttrib(dns_PartSeeds::Type));
}

// The size new default seeds take on the model's edges.
double DefaultSize(gml_GeometricModel const& model) {
  if (dns_PartSeeds const* seeds = PartSeedsOf(model))
    if (seeds->Size() > 0.0) return seeds->Size();
  double sum = 0.0;
  int n = 0;
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model.GetEdge(i);
    dns_EdgeDensity const* d = dns_GetDensity(e);
    if (!d || d->IntproNumElem() < 1) continue;
    double const length = e->Length();
    if (!(length > 0.0)) continue;
    sum += length / d->IntproNumElem();
    ++n;
  }
  if (n > 0) return sum / n;
  double size = dns_DefaultSeedSize(model);
  if (size > 0.0) return size;
  double const diagonal = model.BBox().Size();
  return diagonal > 0.0 ? diagonal / 10.0 : 1.0;
}


// Total turning of the edge's tangent, in radians.
double Turning(gml_EdgeGI const* e) {
  constexpr int samples = 32;
  if (!e->IsDegenerate() && e->CurveKind() == gml_LineCurve) return 0.0;
  gml_Range const r = e->ParamRange();
  double total = 0.0;
  // One adaptor for every sample (the edge's TangentAt makes one a call).
  std::optional<BRepAdaptor_Curve> curve;
  if (!e->IsDegenerate()) curve.emplace(TopoDS::Edge(e->Shape()));
  auto tangent = [&](double t) {
    if (!curve) return e->TangentAt(t);
    gp_Pnt p;
    gp_Vec d;
    curve->D1(t, p, d);
    return gsl_Vector(d.X(), d.Y(), d.Z()).Normalized();
  };
  gsl_Vector previous = tangent(r.low);
  for (int i = 1; i <= samples; ++i) {
    gsl_Vector const t = tangent(r.low + r.Length() * i / samples);
    double const c = std::clamp(previous.Dot(t), -1.0, 1.0);
    total += std::acos(c);
    previous = t;
  }
  return total;
}

// The count of an edge without seeds of its own at that size: the size
// rule, raised by a floor by turning. Under part seeds at least
// PartSeedTurnElements per full turn; under default seeds at most
// DefaultMaxTurnPerElement of turning per element. No floor makes elements
// shorter than PartSeedShortest or DefaultShortest times the size (small
// fillets and holes would crowd the mesh with close nodes).
constexpr double PartSeedTurnElements = 7.0;
constexpr double PartSeedShortest = 0.2;
constexpr double DefaultMaxTurnPerElement = M_PI / 20.0;
constexpr double DefaultShortest = 0.1;

// Parameters at equal arc length along the edge, both ends included.
std::vector<double> EqualPieces(gml_EdgeGI const* e, int n) {
  std::vector<double> out;
  gml_EdgeArcLengths const along(*e);
  double const length = along.Length();
  out.reserve(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) out.push_back(along.ParamAt(length * i / n));
  return out;
}

double SegmentDistance(gsl_Point const& a, gsl_Point const& b, gsl_Point const& p) {
  gsl_Vector const ab = b - a, ap = p - a;
  double const l2 = ab.Dot(ab);
  double const t = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
  return (ap - ab * t).Length();
}

// How far the edge strays from the chords of n equal pieces (three points
// inside each piece, evenly in its parameter).
double ChordDepth(gml_EdgeGI const* e, int n) {
  constexpr int inside = 4;
  std::vector<double> const t = EqualPieces(e, n);
  double depth = 0.0;
  gsl_Point a = e->PointAt(t[0]);
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    gsl_Point const b = e->PointAt(t[i + 1]);
    for (int k = 1; k < inside; ++k)
      depth = std::max(depth, SegmentDistance(a, b, e->PointAt(t[i] + (t[i + 1] - t[i]) * k / inside)));
    a = b;
  }
  return depth;
}

bool ShareVertex(gml_EdgeGI const* a, gml_EdgeGI const* b) {
  for (gml_VertexGI const* v : {a->StartVertex(), a->EndVertex()})
    if (v && (v == b->StartVertex() || v == b->EndVertex())) return true;
  return false;
}

// How far the point lies outside the box (0 inside it).
double BoxDistance(gsl_BBox const& box, gsl_Point const& p) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    double const d = std::max({box.Low()[k] - p[k], 0.0, p[k] - box.High()[k]});
    sum += d * d;
  }
  return std::sqrt(sum);
}

// The points of an edge at equal arc length that the gap searches read
// (kSamples pieces, both ends included), each placed when first read and
// kept for the edge's later searches; the arc lengths are the caller's
// where it has them.
class EdgeSamples {
public:
  static constexpr int kSamples = 32;
  explicit EdgeSamples(gml_EdgeGI const* e, gml_EdgeArcLengths const* along = nullptr) : e_(e), along_(along) {}
  EdgeSamples(EdgeSamples const&) = delete;
  EdgeSamples& operator=(EdgeSamples const&) = delete;
  gml_EdgeGI const* Edge() const { return e_; }
  gsl_Point const& Point(int i) {
    if (!along_) along_ = &own_.emplace(*e_);
    while (int(points_.size()) <= i)
      points_.push_back(e_->PointAt(along_->ParamAt(along_->Length() * int(points_.size()) / kSamples)));
    return points_[std::size_t(i)];
  }

private:
  gml_EdgeGI const* e_;
  gml_EdgeArcLengths const* along_;
  std::optional<gml_EdgeArcLengths> own_;
  std::vector<gsl_Point> points_;
};

// The least distance from the edge to another side of one of its faces (of
// its plane faces, with planesOnly), an edge that shares no vertex with it,
// when within reach (else reach). With `within`, the search stops at the
// first distance under reach: the answer is then below reach exactly where
// the whole search's is.
double NarrowGap(EdgeSamples& samples, double reach, bool planesOnly = false, bool within = false) {
  gml_EdgeGI const* e = samples.Edge();
  gsl_BBox box = e->BBox();
  box.Enlarge(reach);
  double gap = reach;
  for (gml_FaceGI const* f : e->Faces()) {
    if (planesOnly && !f->IsPlanar()) continue;
    for (gml_EdgeGI const* o : f->Edges()) {
      if (o == e || o->IsDegenerate() || ShareVertex(e, o)) continue;
      gsl_BBox const other = o->BBox();
      if (!box.Intersects(other)) continue;
      // The edge lies in its box: a point no nearer the box than the gap
      // is no nearer the edge.
      double const slack = 1e-9 * other.Size();
      for (int i = 0; i <= EdgeSamples::kSamples; ++i)
        if (gsl_Point const& p = samples.Point(i); BoxDistance(other, p) < gap + slack) {
          gap = std::min(gap, o->DistanceTo(p));
          if (within && gap < reach) return gap;
        }
    }
  }
  return gap;
}

// The count raised so that the chords of the edge keep within a share of
// the gap beside it (`gapWithin` answers it, or its reach when none lies
// within the reach it is given).
template <class GapWithin>
int CountWithinGap(gml_EdgeGI const* e, int count, double share, GapWithin const& gapWithin) {
  if (e->IsDegenerate() || count < 1 || e->CurveKind() == gml_LineCurve) return count;
  double depth = ChordDepth(e, count);
  // Rounding leaves a straight chord this far off.
  if (!(depth > 1e-6 * e->Length())) return count;
  double const reach = depth / share;
  double const gap = gapWithin(reach);
  if (!(gap > 0.0) || gap >= reach) return count;
  // No piece shorter than the gap.
  int const most = dns_ClampCount(std::floor(e->Length() / gap));
  int n = count;
  while (n < most && depth > share * gap) {
    n = std::min(most, std::max(n + 1, int(std::ceil(n * std::sqrt(depth / (share * gap))))));
    depth = ChordDepth(e, n);
  }
  return std::max(count, n);
}

// The count raised so that the chords of the edge keep within a share of
// the width of a narrow face it bounds: past it the chords of the face's
// two sides cross (the rim of a thin wall, a narrow strip).
int NarrowFaceCount(gml_EdgeGI const* e, int count) {
  EdgeSamples samples(e);
  return CountWithinGap(e, count, 0.4, [&samples](double reach) { return NarrowGap(samples, reach); });
}

// Whether the edge bounds cells and every one of them is meshed with free
// tetrahedra.
bool BoundsTetCellsOnly(gml_EdgeGI const* e) {
  bool any = false;
  // Each face through its coedges (a face met twice answers alike).
  for (gml_CoedgeGI const* coedge : e->Coedges()) {
    gml_FaceGI const* f = coedge->Face();
    if (!f) continue;
    for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()}) {
      if (!c) continue;
      if (gml_GetMeshControlData(c).Topology() != 5) return false;
      any = true;
    }
  }
  return any;
}

// The fewest elements of a curved edge of tetrahedral cells (0: no
// floor): no piece longer than the size, whose chord would stand further
// off the curve than a chord of the size does where the curve bends most,
// and the tetrahedra's facets would cut that much more of the solid away.
// Straight edges and edges that other cells bound have none.
int TetChordFloor(gml_EdgeGI const* e, double size) {
  double const length = e->Length();
  if (e->IsDegenerate() || e->CurveKind() == gml_LineCurve || !(length > 0.0) || !(size > 0.0)) return 0;
  if (!BoundsTetCellsOnly(e)) return 0;
  int const pieces = dns_ClampCount(std::ceil(length / size - 1e-9));
  return ChordDepth(e, pieces) > 1e-6 * length ? pieces : 0;
}

// A face narrower than this share of the size is narrow to the size.
constexpr double NarrowFaceShare = 0.25;

int FloorByTurn(gml_EdgeGI const* e, double size, double maxTurn);

// A convex curved edge of a boss round a bore turns by at most this per
// element, as the bore's free triangles do.
constexpr double TetConvexMaxTurn = M_PI / 12.0;

// Which way the edge bends against the one cell of each face it bounds:
// 1 toward the solid on every face (the rim of a boss), -1 away from it
// (the rim of a bore), else 0.
int Bend(gml_EdgeGI const* e) {
  if (e->IsDegenerate() || e->CurveKind() == gml_LineCurve) return 0;
  gml_Range const r = e->ParamRange();
  double const t = 0.5 * (r.low + r.high), d = 0.05 * r.Length();
  gsl_Point const p = e->PointAt(t);
  gsl_Vector const k = (e->PointAt(t - d) - p) + (e->PointAt(t + d) - p);
  double const kl = k.Length();
  if (!(kl > 0.0)) return 0;
  int bend = 0;
  for (gml_FaceGI const* f : e->Faces()) {
    if (f->PtrBackCell()) return 0;
    double const c = gml_FaceNormalOnEdge(f, e, t).Dot(k) / kl;
    int const own = c < -0.3 ? 1 : c > 0.3 ? -1 : 0;
    if (own && bend && own != bend) return 0;
    if (own) bend = own;
  }
  return bend;
}

// The least gap from a face of the edge to a wall facing it across the
// solid, a step into the face from the edge's middle (more than reach when
// none lies within it): a boss's wall round its bore.
double WallBeside(gml_EdgeGI const* e, double step, double reach) {
  gml_Range const r = e->ParamRange();
  double const t = 0.5 * (r.low + r.high);
  gsl_Point const p = e->PointAt(t);
  gsl_Vector const along = e->TangentAt(t);
  double gap = 2.0 * reach;
  for (gml_FaceGI const* f : e->Faces()) {
    gsl_Vector const across = gml_FaceNormalOnEdge(f, e, t).Cross(along);
    if (!(across.Length() > 0.0)) continue;
    gml_FacingWalls const walls(f);
    for (double side : {-1.0, 1.0}) {
      gsl_Point const target = p + across.Normalized() * (side * step);
      gsl_Point q;
      gsl_Vector normal;
      double u = 0.0, v = 0.0;
      if (gml_SurfaceFootNearEdge(f, e, t, target, q, normal, u, v)) {
        // Where the foot lies is asked only of a wall nearer than the gap.
        double const wall = walls.Gap(q, normal, reach);
        if (wall < gap && gml_ParamsOnFace(f, u, v, 1e-3 * step)) gap = wall;
      } else if (gml_RangeFootNearEdge(f, e, t, target, q, normal, u, v)) {
        // A step beyond the end of a spline face that spans its surface:
        // the foot on that end, with no search of the whole surface.
        double const wall = walls.Gap(q, normal, reach);
        if (wall < gap && f->DistanceTo(q) <= 1e-3 * step) gap = wall;
      } else {
        // As above: whether the foot lies on the face is asked last.
        q = f->ClosestPoint(target, &u, &v);
        double const wall = walls.Gap(q, f->NormalAt(u, v), reach);
        if (wall < gap && f->DistanceTo(q) <= 1e-3 * step) gap = wall;
      }
    }
  }
  return gap;
}

// A wall thinner than a narrow face holds one layer of tetrahedra across
// it, whose shapes go as the wall over their sides: the edges of a face
// facing one take pieces no longer than this many walls ...
constexpr double ThinWallPieces = 4.0;
// ... where a face of the edge reaches this many sizes across (a sheet,
// not a small feature's strip, whose few tetrahedra the edges' own counts
// already shape).
constexpr double ThinWallFaceSizes = 2.5;

// The count raised so that no piece of an edge of tetrahedral cells is
// longer than ThinWallPieces walls, where a wall thinner than a narrow
// face faces one of its faces across the solid (`wallWithin` answers the
// wall, or more than the reach it is given when none lies within it).
template <class WallWithin>
int ThinWallCount(gml_EdgeGI const* e, int count, double size, WallWithin const& wallWithin) {
  if (e->IsDegenerate() || !(size > 0.0) || !BoundsTetCellsOnly(e)) return count;
  std::vector<gml_FaceGI*> const faces = e->Faces();
  if (std::none_of(faces.begin(), faces.end(),
                   [size](gml_FaceGI const* f) { return f->BBox().Size() >= ThinWallFaceSizes * size; }))
    return count;
  // Only a wall within a quarter of the size counts, and only one nearer
  // than a piece over ThinWallPieces can raise the count: the search goes
  // no further, and not at all where no wall can lie so near (the walls
  // are met to the kernel's confusion).
  double const quarter = NarrowFaceShare * size;
  double const reach = std::min(quarter, e->Length() / (ThinWallPieces * count));
  if (!(reach > Precision::Confusion())) return count;
  double const wall = wallWithin(reach);
  if (!(wall > 0.0) || wall > reach) return count;
  return std::max(count, dns_ClampCount(std::ceil(e->Length() / (ThinWallPieces * wall) - 1e-9)));
}

int ThinWallCount(gml_EdgeGI const* e, int count, double size) {
  return ThinWallCount(e, count, size,
                       [e, size](double reach) { return WallBeside(e, NarrowFaceShare * size, reach); });
}

// What an edge's counts at one size read beside it, each measured once
// when first asked: whether a face of the edge is narrower than a quarter
// of the size, the width of a narrow plane face (a quarter of the size
// when none is narrower), and the wall that faces one of its faces across
// the solid, a quarter of the size into the face (more than the size when
// none lies within it).
class GapsBeside {
public:
  // `along`, where given, is the edge's own arc lengths.
  GapsBeside(gml_EdgeGI const* e, double size, gml_EdgeArcLengths const* along = nullptr)
      : e_(e), quarter_(NarrowFaceShare * size), size_(size), samples_(e, along) {}
  double Quarter() const { return quarter_; }
  double Size() const { return size_; }
  bool NarrowFace() {
    if (!narrowFace_) narrowFace_ = NarrowGap(samples_, quarter_, false, true) < quarter_;
    return *narrowFace_;
  }
  double NarrowPlane() {
    if (narrowPlane_ < 0.0) narrowPlane_ = NarrowGap(samples_, quarter_, true);
    return narrowPlane_;
  }
  double Wall() {
    if (wall_ < 0.0) wall_ = WallBeside(e_, quarter_, size_);
    return wall_;
  }
  // The wall as Wall() where it is measured already, else searched within
  // the reach alone (no more than the size): more than reach when none
  // lies within it.
  double WallWithin(double reach) {
    if (wall_ >= 0.0) return wall_;
    return WallBeside(e_, quarter_, std::min(reach, size_));
  }

private:
  gml_EdgeGI const* e_;
  double quarter_, size_;
  EdgeSamples samples_;
  std::optional<bool> narrowFace_;
  double narrowPlane_ = -1.0, wall_ = -1.0;
};

// The count of part seeds by size raised as ThinWallCount raises it, beside
// a sheet: no face of the edge is narrow to the size. Beside a narrow face
// the wall is that face's width (the rim of a thin tube, the side of a
// bar) or the gap to a feature beside the edge (a hole near it, the wall
// thin over a short stretch of the edge only), and the narrow faces'
// counts hold.
int SheetWallCount(gml_EdgeGI const* e, int count, GapsBeside& gaps) {
  return ThinWallCount(e, count, gaps.Size(), [&gaps](double reach) {
    return gaps.NarrowFace() ? 2.0 * reach : gaps.WallWithin(reach);
  });
}

// The chord floor of part seeds by size: none on an edge of a narrow face
// or of a wall thinner than a narrow face, whose count stays near the
// facing edge's own (both sides sag alike there, what one loses the other
// gives back, and rounding each up by its own length would part the
// counts that keep their chords from crossing).
int SizeChordFloor(gml_EdgeGI const* e, double size, GapsBeside& gaps) {
  int const floor = TetChordFloor(e, size);
  if (floor == 0) return 0;
  return gaps.NarrowFace() || gaps.Wall() <= gaps.Quarter() ? 0 : floor;
}

// The count of part seeds by size raised so that the chords of the edge
// keep within a share of the gap beside it: the width of a plane face of
// the edge narrow to the size (the rim of a thin wall: past it the seeded
// loops of its two sides cross), or, off narrow faces, a wall across the
// solid that faces a face of the edge thinner than a narrow face (past it
// the triangles on the chords reach through the wall). A narrow curved
// face (a fillet strip) keeps its count.
int ThinGapCount(gml_EdgeGI const* e, int count, GapsBeside& gaps) {
  return CountWithinGap(e, count, 0.4, [&gaps](double reach) {
    double const within = std::min(reach, gaps.Quarter());
    double const gap = gaps.NarrowFace() ? gaps.NarrowPlane() : gaps.Wall();
    return gap < within ? gap : reach;
  });
}

// The count raised for a straight edge of the outline of a plane face of
// a cell, a hole of which (an inner loop of curved edges) lies nearer the
// edge than the size, its centre facing the edge between the edge's ends:
// the elements there span the gap, and where no seed of the edge faces
// the hole within half the gap they squeeze between a long piece and the
// hole's short chords. The edge then takes pieces no longer than the gap
// and the hole's width together, so that the sizes grade from the hole
// outward.
int HoleBesideCount(gml_EdgeGI const* e, int curveKind, double size, int count) {
  if (curveKind != gml_LineCurve || count < 1) return count;
  // The edge is measured at the first face with a hole.
  bool measured = false;
  double length = 0.0, piece = 0.0;
  gml_Range range{};
  gsl_BBox box;
  // Edges of a face's outline only, each hole of the face once: the scan
  // grows with the outline times the holes, not with the holes squared.
  for (gml_CoedgeGI const* side : e->Coedges()) {
    gml_FaceGI const* f = side->Face();
    if (!f || !side->Loop() || !side->Loop()->IsOuter()) continue;
    auto const& loops = f->Loops();
    if (std::none_of(loops.begin(), loops.end(), [](gml_LoopGI const* l) { return !l->IsOuter(); })) continue;
    if (!f->IsPlanar() || !(f->PtrFrontCell() || f->PtrBackCell())) continue;
    if (!measured) {
      measured = true;
      length = e->Length();
      range = e->ParamRange();
      box = e->BBox();
      box.Enlarge(size);
      piece = length / count;
    }
    for (gml_LoopGI const* loop : loops) {
      if (loop->IsOuter()) continue;
      gsl_BBox hole;
      bool curved = true;
      for (gml_CoedgeGI const* c : loop->Coedges()) {
        gml_EdgeGI const* o = c->Edge();
        if (!o || o->CurveKind() == gml_LineCurve) {
          curved = false;
          break;
        }
        hole.Add(o->BBox());
      }
      if (!curved || !box.Intersects(hole)) continue;
      double t = range.low;
      gsl_Point const foot = e->ClosestPoint(hole.Center(), &t);
      double const along = e->ArcLength(range.low, t);
      if (!(along > 1e-6 * length && along < (1.0 - 1e-6) * length)) continue;
      double gap = size, perimeter = 0.0;
      for (gml_CoedgeGI const* c : loop->Coedges()) {
        gap = std::min(gap, c->Edge()->DistanceTo(foot));
        perimeter += c->Edge()->Length();
      }
      if (!(gap < size) || !(perimeter > 0.0)) continue;
      double const seed = std::round(along / piece) * piece;
      if (std::fabs(seed - along) <= 0.5 * gap) continue;
      piece = std::min(piece, gap + perimeter / M_PI);
    }
  }
  if (!measured) return count;
  return std::max(count, dns_ClampCount(std::ceil(length / piece - 1e-9)));
}

}  // namespace

// A face narrower than this share of the size splits an edge of it that
// would stay one piece longer than the size; a convex curved edge of no
// narrow face, whose face a wall across the solid faces within the size
// (beyond a quarter of it: a boss round a bore, not a thin wall), takes
// the turning floor of TetConvexMaxTurn. An edge of other cells takes
// HoleBesideCount.
namespace {
// What the count rules read of an edge more than once: whether it is
// degenerate and, if not, its curve's kind.
struct EdgeShape {
  explicit EdgeShape(gml_EdgeGI const* e)
      : degenerate(e->IsDegenerate()), curveKind(degenerate ? -1 : e->CurveKind()) {}
  bool Straight() const { return !degenerate && curveKind == gml_LineCurve; }
  bool degenerate;
  int curveKind;
};

// The count for the size of an edge of the given length (its own).
int EdgeCountForSizeOfLength(gml_EdgeGI const* e, EdgeShape const& shape, double length, double size,
                             GapsBeside& gaps) {
  int const count = dns_CountForSize(length, size);
  if (shape.degenerate || !(length > 0.0) || !(size > 0.0)) return count;
  if (!BoundsTetCellsOnly(e)) return HoleBesideCount(e, shape.curveKind, size, count);
  double const reach = gaps.Quarter();
  bool const convex = Bend(e) == 1, onePiece = count == 1 && length > size;
  if (!convex && !onePiece) return count;
  bool const narrowFace = gaps.NarrowFace();
  if (convex && !narrowFace) {
    double const wall = gaps.Wall();
    int const floor = wall > reach && wall <= size ? FloorByTurn(e, size, TetConvexMaxTurn) : 0;
    if (floor > count) return floor;
  }
  return onePiece && narrowFace ? 2 : count;
}
}  // namespace

int dns_EdgeCountForSize(gml_EdgeGI const* e, double size) {
  if (!e) return dns_CountForSize(0.0, size);
  GapsBeside gaps(e, size);
  return EdgeCountForSizeOfLength(e, EdgeShape(e), e->Length(), size, gaps);
}

namespace {

enum class TurnFloor { None, PartSeeds, Default };

// The floor by turning alone (0: none), for an edge of the given length
// (its own).
int FloorFor(gml_EdgeGI const* e, double size, TurnFloor kind, double length) {
  if (kind == TurnFloor::None || e->IsDegenerate() || !(length > 0.0) || !(size > 0.0)) return 0;
  double const turning = Turning(e);
  if (!(turning > 1e-6)) return 0;
  double floor = 0.0;
  bool const part = kind == TurnFloor::PartSeeds;
  if (part)
    floor = std::ceil(PartSeedTurnElements * turning / (2.0 * M_PI) - 1e-9);
  else
    floor = std::ceil(turning / DefaultMaxTurnPerElement - 1e-9);
  floor = std::min(floor, std::floor(length / ((part ? PartSeedShortest : DefaultShortest) * size) + 1e-9));
  return floor >= 1.0 ? dns_ClampCount(floor) : 0;
}

int FloorFor(gml_EdgeGI const* e, double size, TurnFloor kind) { return FloorFor(e, size, kind, e->Length()); }

// The floor of an arc at that size by its turning: one element per
// maxTurn of it, none shorter than a fifth of the size. A revolution's
// floor takes dns_RevolveMaxTurn.
int FloorByTurn(gml_EdgeGI const* e, double size, double maxTurn) {
  double const turning = Turning(e);
  if (!(turning > 1e-6) || !(size > 0.0)) return 0;
  double const floor = std::min(std::ceil(turning / maxTurn - 1e-9),
                                std::floor(e->Length() / (PartSeedShortest * size) + 1e-9));
  return floor >= 1.0 ? dns_ClampCount(floor) : 0;
}
int RevolveFloorFor(gml_EdgeGI const* e, double size) { return FloorByTurn(e, size, dns_RevolveMaxTurn); }

// The floor of a section circle of a turned cell at that size: one element
// per SectionMaxTurn of its turning (a whole circle's polygon keeps 99.36 %
// of its area), none shorter than a fifth of the size.
constexpr double SectionMaxTurn = M_PI / 16.0;
int SectionFloorFor(gml_EdgeGI const* e, double size) { return FloorByTurn(e, size, SectionMaxTurn); }

// The axis of a circular edge (false for any other edge).
bool CircleAxis(gml_EdgeGI const* e, gp_Ax1& axis) {
  if (e->IsDegenerate() || e->CurveKind() != gml_CircleCurve) return false;
  TopoDS_Shape const shape = e->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_EDGE) return false;
  BRepAdaptor_Curve const curve(TopoDS::Edge(shape));
  if (curve.GetType() != GeomAbs_Circle) return false;
  axis = curve.Circle().Axis();
  return true;
}

// Takes the first axis found, and answers whether each later one is the
// same line.
bool JoinAxis(bool& found, gp_Ax1& axis, gp_Ax1 const& own, double tolerance) {
  if (!found) {
    axis = own;
    found = true;
    return true;
  }
  return axis.IsParallel(own, 1e-9) && gp_Lin(axis).Distance(own.Location()) <= tolerance;
}

// Whether every edge of the cell is an arc about one axis or a straight
// edge in a plane through it (a body turned about the axis); its arcs.
bool TurnedArcs(gml_CellGI const* cell, std::vector<gml_EdgeGI const*>& arcs) {
  double const tolerance = 1e-7 * std::max(1.0, cell->BBox().Size());
  bool found = false;
  gp_Ax1 axis;
  std::vector<gml_EdgeGI const*> lines;
  std::unordered_set<gml_EdgeGI const*> seen;
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI const* e : f->Edges()) {
      if (!seen.insert(e).second || e->IsDegenerate()) continue;
      gp_Ax1 own;
      if (CircleAxis(e, own)) {
        if (!JoinAxis(found, axis, own, tolerance)) return false;
        arcs.push_back(e);
      } else if (e->CurveKind() == gml_LineCurve) {
        lines.push_back(e);
      } else {
        return false;
      }
    }
  if (!found) return false;
  gsl_Vector const d(axis.Direction().X(), axis.Direction().Y(), axis.Direction().Z());
  gsl_Point const o(axis.Location().X(), axis.Location().Y(), axis.Location().Z());
  for (gml_EdgeGI const* e : lines) {
    gml_Range const r = e->ParamRange();
    gsl_Vector const a = e->PointAt(r.low) - o, b = e->PointAt(r.high) - o;
    if (std::fabs(a.Cross(b).Dot(d)) > tolerance * std::max(1.0, a.Length() + b.Length())) return false;
  }
  return true;
}

// Whether the size leaves the arc fewer elements than its turning asks.
bool UnderTurnFloor(gml_EdgeGI const* e, double size) {
  return FloorFor(e, size, TurnFloor::PartSeeds) > dns_CountForSize(e->Length(), size);
}

// The arcs of the turned cells among the components, one arc of which the
// size leaves under its turning floor, that bound no other cell of them.
std::unordered_set<gml_EdgeGI const*> ArcsOfTurnedCells(dns_ElementDensity::Components const& components,
                                                        double size) {
  std::unordered_set<gml_EdgeGI const*> out, elsewhere;
  for (gml_GeometricComponent const* gc : components) {
    if (!gc || gc->Kind() != gml_CellKind) continue;
    auto const* cell = static_cast<gml_CellGI const*>(gc);
    std::vector<gml_EdgeGI const*> arcs;
    bool const turned = TurnedArcs(cell, arcs);
    if (turned && std::any_of(arcs.begin(), arcs.end(), [&](gml_EdgeGI const* e) { return UnderTurnFloor(e, size); })) {
      out.insert(arcs.begin(), arcs.end());
    } else {
      for (gml_FaceGI const* f : cell->Faces())
        for (gml_EdgeGI const* e : f->Edges()) elsewhere.insert(e);
    }
  }
  for (gml_EdgeGI const* e : elsewhere) out.erase(e);
  return out;
}

// The axis a face is turned about (a torus, cylinder, cone or surface of
// revolution); false for any other face.
bool FaceAxis(gml_FaceGI const* f, gp_Ax1& axis) {
  TopoDS_Shape const shape = f->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) return false;
  BRepAdaptor_Surface const s(TopoDS::Face(shape), false);
  switch (s.GetType()) {
    case GeomAbs_Torus: axis = s.Torus().Axis(); return true;
    case GeomAbs_Cylinder: axis = s.Cylinder().Axis(); return true;
    case GeomAbs_Cone: axis = s.Cone().Axis(); return true;
    case GeomAbs_SurfaceOfRevolution: axis = s.AxeOfRevolution(); return true;
    default: return false;
  }
}

// Whether the plane holds the axis or stands square to it.
bool PlaneFitsAxis(gp_Pln const& plane, gp_Ax1 const& axis, double tolerance) {
  gp_Dir const n = plane.Axis().Direction();
  if (n.IsParallel(axis.Direction(), 1e-9)) return true;
  return n.IsNormal(axis.Direction(), 1e-9) && plane.Distance(axis.Location()) <= tolerance;
}

// The circles of a cell turned about one axis that lie in planes through
// it (its sections: a torus's, a turned fillet's), empty unless every face
// is turned about that axis or a plane holding it or square to it. Cells
// meshed with tetrahedra are left out.
std::vector<gml_EdgeGI const*> SectionCircles(gml_CellGI const* cell) {
  std::vector<gml_EdgeGI const*> out;
  if (gml_GetMeshControlData(cell).Topology() == 5) return out;
  double const tolerance = 1e-7 * std::max(1.0, cell->BBox().Size());
  bool found = false;
  gp_Ax1 axis;
  std::vector<gml_FaceGI const*> planes;
  for (gml_FaceGI const* f : cell->Faces()) {
    gp_Ax1 own;
    if (FaceAxis(f, own)) {
      if (!JoinAxis(found, axis, own, tolerance)) return out;
      continue;
    }
    TopoDS_Shape const shape = f->Shape();
    if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) return out;
    if (BRepAdaptor_Surface(TopoDS::Face(shape), false).GetType() != GeomAbs_Plane) return out;
    planes.push_back(f);
  }
  if (!found) return out;
  for (gml_FaceGI const* f : planes)
    if (!PlaneFitsAxis(BRepAdaptor_Surface(TopoDS::Face(f->Shape()), false).Plane(), axis, tolerance)) return out;
  std::unordered_set<gml_EdgeGI const*> seen;
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI const* e : f->Edges()) {
      gp_Ax1 own;
      if (!seen.insert(e).second || !CircleAxis(e, own)) continue;
      if (PlaneFitsAxis(gp_Pln(own.Location(), own.Direction()), axis, tolerance) &&
          !own.Direction().IsParallel(axis.Direction(), 1e-9))
        out.push_back(e);
    }
  return out;
}

// The section circles of the turned cells among the components that bound
// no other cell of them.
std::unordered_set<gml_EdgeGI const*> SectionsOfTurnedCells(dns_ElementDensity::Components const& components) {
  std::unordered_set<gml_EdgeGI const*> out, elsewhere;
  for (gml_GeometricComponent const* gc : components) {
    if (!gc || gc->Kind() != gml_CellKind) continue;
    auto const* cell = static_cast<gml_CellGI const*>(gc);
    std::vector<gml_EdgeGI const*> const circles = SectionCircles(cell);
    std::unordered_set<gml_EdgeGI const*> const mine(circles.begin(), circles.end());
    out.insert(circles.begin(), circles.end());
    for (gml_FaceGI const* f : cell->Faces())
      for (gml_EdgeGI const* e : f->Edges())
        if (!mine.count(e)) elsewhere.insert(e);
  }
  for (gml_EdgeGI const* e : elsewhere) out.erase(e);
  return out;
}

// The kind of floor the model's seeds give edges without seeds of their own.
TurnFloor FloorKindOf(gml_GeometricModel const& model) {
  dns_PartSeeds const* seeds = PartSeedsOf(model);
  if (seeds && seeds->Size() > 0.0)
    return seeds->GetMethod() == dns_PartSeeds::ByCurvature ? TurnFloor::None : TurnFloor::PartSeeds;
  return TurnFloor::Default;
}

double RoundTwoDigits(double v) {
  if (!(v > 0.0)) return 0.0;
  double const scale = std::pow(10.0, std::floor(std::log10(v)) - 1.0);
  return std::round(v / scale) * scale;
}

}  // namespace

dns_PartSeeds const* dns_GetPartSeedsAttrib(gml_GeometricComponent const* gc) {
  return gc && gc->Model() ? PartSeedsOf(*gc->Model()) : nullptr;
}

double dns_DefaultSeedSize(gml_GeometricModel const& model) {
  double const whole = std::pow(model.BBox().Size(), 2);
  double smallest = 0.0, largest = 0.0;
  int n = 0;
  // A coedge's box is its edge's: each edge's is measured once, and kept
  // by the model for the next run.
  std::vector<double> ofEdge(std::size_t(std::max(0, model.NumberOfEdges())) + 1, -1.0);
  auto squared = [&](gml_CoedgeGI const* c) {
    gml_EdgeGI const* e = c->Edge();
    if (!e || e->Model() != &model || e->GetGCIndex() < 1 || std::size_t(e->GetGCIndex()) >= ofEdge.size())
      return std::pow(c->BBox().Size(), 2);
    double& g = ofEdge[std::size_t(e->GetGCIndex())];
    if (g < 0.0) g = std::pow(model.IndexedBox(gml_EdgeKind, e->GetGCIndex()).Size(), 2);
    return g;
  };
  for (int i = 1; i <= model.NumberOfCoedges(); ++i) {
    double const g = squared(model.GetCoedge(i));
    if (whole > 0.0 && g > 1.001 * whole) continue;
    smallest = n == 0 ? g : std::min(smallest, g);
    largest = std::max(largest, g);
    ++n;
  }
  if (n == 0 && whole > 0.0) smallest = largest = whole;
  if (largest <= 0.0) return 0.0;
  double const lo = std::sqrt(smallest), hi = std::sqrt(largest);
  double const size = lo >= 0.1 * hi ? 0.1 * hi : lo >= 0.05 * hi ? lo : 0.05 * hi;
  return RoundTwoDigits(size);
}

bool dns_ElementDensity::AllDensitiesSet(Components const& components) const { return AllSet(EdgesOf(components)); }

bool dns_ElementDensity::AllDensitiesSet(gml_GeometricModel const& model) const { return AllSet(EdgesOf(model)); }

int dns_RevolveTurnFloor(gml_EdgeGI const* edge) {
  if (!edge || edge->IsDegenerate()) return 0;
  dns_EdgeDensity const* own = dns_GetDensity(edge);
  if (own && own->SeedCreator() == dns_SC_User) return 0;
  dns_PartSeeds const* seeds = dns_GetPartSeedsAttrib(edge);
  if (!seeds || !(seeds->Size() > 0.0) || seeds->GetMethod() == dns_PartSeeds::ByCurvature) return 0;
  return RevolveFloorFor(edge, seeds->Size());
}

int dns_TurnFloor(gml_EdgeGI const* edge) {
  dns_EdgeDensity const* own = edge ? dns_GetDensity(edge) : nullptr;
  return own ? own->TurnFloor() : 0;
}

namespace {
// What an edge's default seeds take: its count and the floors kept with it.
struct EdgeCount {
  int count = 0, minimum = 0, turnFloor = 0;
  std::exception_ptr error;
  // Measured on the thread, and the seeds placed along it.
  std::optional<gml_EdgeArcLengths> along;
};
}  // namespace

void dns_ElementDensity::Propagate(Components const& components) const {
  std::vector<gml_EdgeGI*> open;
  for (gml_EdgeGI* e : EdgesOf(components))
    if (!dns_GetDensity(e)) open.push_back(e);
  if (open.empty()) return;
  gml_GeometricModel const& model = *open.front()->Model();
  double const size = DefaultSize(model);
  // Curvature part seeds take their own floor afterwards.
  TurnFloor const floor = FloorKindOf(model);
  std::unordered_set<gml_EdgeGI const*> turned, sections;
  if (floor == TurnFloor::PartSeeds &&
      std::any_of(open.begin(), open.end(), [](gml_EdgeGI const* e) { return e->CurveKind() == gml_CircleCurve; })) {
    turned = ArcsOfTurnedCells(components, size);
    sections = SectionsOfTurnedCells(components);
  }
  // Each edge's count reads the geometry alone: the edges are measured on
  // the library's threads (one on virtual topology, whose edges are not
  // read at once, and while a test arms an allocation failure) and their
  // seeds set in order, what one throws going up where it would have.
  std::vector<EdgeCount> counts(open.size());
  int const threads = model.HasVirtualComps() || mem_FailAfterArmed() ? 1 : utl_Threads();
  utl_ParallelFor(int(open.size()), threads, [&](int i) {
    gml_EdgeGI const* e = open[std::size_t(i)];
    EdgeCount& c = counts[std::size_t(i)];
    try {
      double const length = c.along.emplace(*e).Length();  // measured once for the counts and seeds
      EdgeShape const shape(e);
      GapsBeside gaps(e, size, &*c.along);
      // A straight edge does not turn.
      c.turnFloor = shape.Straight() ? 0 : FloorFor(e, size, floor, length);
      c.count = std::max(EdgeCountForSizeOfLength(e, shape, length, size, gaps), c.turnFloor);
      int sectionFloor = 0;
      // A curved edge of tetrahedral cells takes the rounded-up count, as
      // under curvature seeds (off narrow faces and thin walls): a minimum
      // that balancing keeps, or a face matched to a coarser side would sag
      // off the solid again.
      int const chordFloor = floor == TurnFloor::PartSeeds && !shape.Straight() ? SizeChordFloor(e, size, gaps) : 0;
      c.count = std::max(c.count, chordFloor);
      // The arcs of a turned body one of whose arcs the size leaves under the
      // turning floor take the revolutions' floor: swept or revolved, the
      // cell holds alike.
      if (floor == TurnFloor::PartSeeds && e->CurveKind() == gml_CircleCurve) {
        if (turned.count(e)) c.count = std::max(c.count, RevolveFloorFor(e, size));
        // A turned cell's section circles hold its volume at every size: their
        // floor is a minimum that balancing keeps.
        if (sections.count(e)) {
          sectionFloor = SectionFloorFor(e, size);
          c.count = std::max(c.count, sectionFloor);
        }
      }
      c.minimum = std::max(sectionFloor, chordFloor);
      // A curved edge of tetrahedral cells beside a plane face narrow to
      // the size or a wall thinner than one, nearer than its chords sag,
      // takes the count that keeps them within a share of the gap, as a
      // narrow face's under curvature seeds, a minimum that balancing keeps.
      if (floor == TurnFloor::PartSeeds && !shape.Straight() && BoundsTetCellsOnly(e)) {
        int const thin = ThinGapCount(e, c.count, gaps);
        if (thin > c.count) c.count = c.minimum = thin;
      }
      // Beside a sheet's thin wall, as under curvature seeds: a minimum that
      // balancing keeps, or the tetrahedra across the wall flatten.
      if (floor == TurnFloor::PartSeeds) {
        int const sheet = SheetWallCount(e, c.count, gaps);
        if (sheet > c.count) c.count = c.minimum = sheet;
      }
    } catch (...) {
      c.error = std::current_exception();
    }
  });
  for (std::size_t i = 0; i < open.size(); ++i) {
    EdgeCount const& c = counts[i];
    if (c.error) std::rethrow_exception(c.error);
    auto d = std::make_unique<dns_EdgeDensity>(open[i], dns_SC_System);
    d->SetNumElements(c.count, *c.along);
    if (c.minimum > 0) d->SetTurnFloor(c.minimum);
    // Under default seeds the floor holds through balancing; a part seed
    // size's is a target like the size's count.
    if (floor == TurnFloor::Default) d->SetTurnFloor(c.turnFloor);
    dns_ApplyToEdge(std::move(d));
  }
}

void dns_ElementDensity::ClearSystemSeeds(Components const& components) const {
  for (gml_EdgeGI* e : EdgesOf(components)) {
    dns_EdgeDensity* d = dns_GetDensity(e);
    if (!d) continue;
    if (d->SeedCreator() == dns_SC_System && !d->IsMeshFixed())
      e->RemoveAttrib(d);
    else
      d->ClearIntProSeeds();
  }
}

void dns_ElementDensity::ResetSeedConflictFlag(Components const& components) const {
  ResetConflicts(EdgesOf(components));
}

void dns_ElementDensity::ResetSeedConflictFlag(gml_GeometricModel const& model) const {
  ResetConflicts(EdgesOf(model));
}

void dns_ElementDensity::SetMinDensityForTriDependentMeshes(gml_GeometricModel const& model,
                                                            std::vector<bool> const& marks) const {
  int const n = std::min(model.NumberOfCoedges(), int(marks.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    if (!marks[std::size_t(i)]) continue;
    gml_CoedgeGI const* c = model.GetCoedge(i);
    dns_EdgeDensity* d = dns_GetDensity(c);
    if (!d || !c->Loop() || d->EDStatus() == cax_SS_Exact || d->IsMeshFixed()) continue;
    std::size_t const inLoop = c->Loop()->Coedges().size();
    int const minimum = inLoop == 1 ? 3 : inLoop == 2 ? 2 : 1;
    if (d->IntproNumElem() >= minimum) continue;
    if (d->SeedCreator() == dns_SC_User)
      d->SetIntproNumElem(minimum);
    else
      d->SetNumElements(minimum);
  }
}

void dns_ElementDensity::PropCurvSeedsToEdges(gml_GeometricModel const& model, std::vector<bool> const& marks,
                                              double shortest) const {
  dns_PartSeeds const* seeds = PartSeedsOf(model);
  if (!seeds || seeds->GetMethod() != dns_PartSeeds::ByCurvature || !(seeds->Size() > 0.0)) return;
  std::unordered_set<gml_EdgeGI const*> done;
  int const n = std::min(model.NumberOfCoedges(), int(marks.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    if (!marks[std::size_t(i)]) continue;
    gml_EdgeGI* e = model.GetCoedge(i)->Edge();
    if (!e || !done.insert(e).second || e->IsDegenerate()) continue;
    dns_EdgeDensity* d = dns_GetDensity(e);
    if (d && (d->SeedCreator() == dns_SC_User || d->IsMeshFixed())) continue;
    int count = dns_CountForSize(e->Length(), seeds->Size());
    int turn = dns_ClampCount(std::ceil(Turning(e) / dns_PartSeeds::MaxTurnPerElement - 1e-9));
    if (shortest > 0.0) turn = std::min(turn, int(std::floor(e->Length() / (shortest * seeds->Size()) + 1e-9)));
    count = std::max(count, turn);
    int const chordFloor = TetChordFloor(e, seeds->Size());
    count = std::max(count, chordFloor);
    // A count raised for a narrow face or a thin wall is a minimum that
    // propagation keeps: matched down to a coarser side across a mapped
    // face, the chords of the narrow face's two sides cross or sag off its
    // walls again, and the tetrahedra across the wall flatten.
    int const raised = ThinWallCount(e, NarrowFaceCount(e, count), seeds->Size());
    int const kept = raised > count ? raised : chordFloor;
    count = raised;
    if (!d) d = dns_ApplyToEdge(std::make_unique<dns_EdgeDensity>(e, dns_SC_System));
    d->SetNumElements(count);
    if (kept > 0) d->SetTurnFloor(kept);
  }
}

void dns_ElementDensity::BalanceSeedsInFaces(std::vector<gml_FaceGI const*> const& faces) const {
  for (gml_FaceGI const* f : faces) {
    if (!f) continue;
    std::vector<gml_EdgeGI*> const edges = f->Edges();
    double shortest = 0.0;
    for (gml_EdgeGI const* e : edges)
      if (dns_EdgeDensity const* d = dns_GetDensity(e)) {
        double const h = e->Length() / std::max(1, d->IntproNumElem());
        if (h > 0.0 && (shortest == 0.0 || h < shortest)) shortest = h;
      }
    if (shortest <= 0.0) continue;
    for (gml_EdgeGI const* e : edges) {
      dns_EdgeDensity* d = dns_GetDensity(e);
      if (!d || d->SeedCreator() != dns_SC_System || d->IsMeshFixed()) continue;
      double const length = e->Length();
      if (length / std::max(1, d->IntproNumElem()) > 2.0 * shortest * (1.0 + 1e-9))
        d->SetNumElements(dns_ClampCount(std::ceil(length / (2.0 * shortest) - 1e-9)));
    }
  }
}
