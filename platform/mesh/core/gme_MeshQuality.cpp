#include "gme_MeshQuality.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "gme_Mesh.h"
#include "gsl_Geometry.h"

namespace {

constexpr double kHuge = 1e30;
constexpr double kRadToDeg = 57.29577951308232;
double const kSqrt3 = std::sqrt(3.0);

// The vector from the point at b to the point at a.
inline gsl_Vector Sub(double const* a, double const* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double Dot(gsl_Vector const& a, gsl_Vector const& b) { return a.Dot(b); }
inline gsl_Vector Cross(gsl_Vector const& a, gsl_Vector const& b) { return a.Cross(b); }
inline double Len2(gsl_Vector const& a) { return a.Dot(a); }

// The three corners next to each corner of a solid, right-handed for a
// well-formed element.
int const hexCorners[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                              {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
int const wedgeCorners[6][3] = {{1, 2, 3}, {2, 0, 4}, {0, 1, 5}, {5, 4, 0}, {3, 5, 1}, {4, 3, 2}};
int const tetCorners[4][3] = {{1, 2, 3}, {2, 0, 3}, {0, 1, 3}, {0, 2, 1}};

// Which corner-to-corner vectors the measures of one element type read.
// Vector k runs from corner from[k] to corner to[k] (from < to); a measure
// that needs the reverse direction flips the sign, which is exact, so each
// measure computes with the same numbers as when it subtracts coordinates
// itself, and every vector and squared length is formed once an element.
constexpr int kMaxPairs = 28;
constexpr int kMaxAngles = shp_Topology::MaxFaces * 4;

struct Plan {
  gme_BasicElementShape shape = gme_NoShape;
  int pairs = 0;
  unsigned char from[kMaxPairs] = {}, to[kMaxPairs] = {};
  // Element edges (corner pairs).
  int edges = 0;
  unsigned char edge[shp_Topology::MaxEdges] = {};
  // Face corners in face order: the vectors to the next and to the
  // previous corner of the face, and the product of their signs.
  int angles = 0;
  unsigned char angleA[kMaxAngles] = {}, angleB[kMaxAngles] = {};
  double angleSign[kMaxAngles] = {};
  // Solid corners: the vectors to the three neighbours and the product of
  // their signs; the scale that makes the ideal element 1.
  int solid = 0;
  unsigned char solidA[8] = {}, solidB[8] = {}, solidC[8] = {};
  double solidSign[8] = {};
  double solidScale = 1.0;
  // A hexahedron, wedge or tetrahedron whose face corners are exactly the
  // angles between each pair of the three edges at each solid corner: its
  // measures are worked corner by corner (CornerFrame).
  int const (*corners)[3] = nullptr;
  bool byCorners = false;

  explicit Plan(shp_Topology const& t);

private:
  // The vector from corner i to corner j, with its sign.
  int Pair(int i, int j, double& sign);
  signed char index_[8][8];
};

Plan::Plan(shp_Topology const& t) : shape(t.BasicShape()) {
  for (auto& row : index_)
    for (signed char& k : row) k = -1;
  double sign;
  for (int e = 0; e < t.NumEdges() && edges < shp_Topology::MaxEdges; ++e) {
    unsigned char const* en = t.EdgeNodes(e);
    edge[edges++] = (unsigned char)Pair(en[0], en[1], sign);
  }
  for (int f = 0; f < t.NumFaces(); ++f) {
    int c = t.NumFaceCorners(f);
    if (c < 3) continue;
    unsigned char const* fn = t.FaceNodes(f);
    for (int k = 0; k < c && angles < kMaxAngles; ++k) {
      double sa, sb;
      angleA[angles] = (unsigned char)Pair(fn[k], fn[(k + 1) % c], sa);
      angleB[angles] = (unsigned char)Pair(fn[k], fn[(k + c - 1) % c], sb);
      angleSign[angles++] = sa * sb;
    }
  }
  switch (shape) {
    case gme_Hex: corners = hexCorners, solid = 8, solidScale = 1.0; break;
    case gme_Wedge: corners = wedgeCorners, solid = 6, solidScale = 2.0 / kSqrt3; break;
    case gme_Tet: corners = tetCorners, solid = 4, solidScale = std::sqrt(2.0); break;
    default: break;
  }
  for (int i = 0; i < solid; ++i) {
    double sa, sb, sc;
    solidA[i] = (unsigned char)Pair(i, corners[i][0], sa);
    solidB[i] = (unsigned char)Pair(i, corners[i][1], sb);
    solidC[i] = (unsigned char)Pair(i, corners[i][2], sc);
    solidSign[i] = sa * sb * sc;
  }
  // The face corners, each as (corner, the two neighbours) sorted, against
  // the three neighbour pairs of every solid corner.
  if (solid > 0 && angles == 3 * solid) {
    std::vector<std::array<int, 3>> faceCorners, solidPairs;
    for (int f = 0; f < t.NumFaces(); ++f) {
      int c = t.NumFaceCorners(f);
      if (c < 3) continue;
      unsigned char const* fn = t.FaceNodes(f);
      for (int k = 0; k < c; ++k) {
        int u = fn[(k + 1) % c], w = fn[(k + c - 1) % c];
        faceCorners.push_back({int(fn[k]), std::min(u, w), std::max(u, w)});
      }
    }
    for (int i = 0; i < solid; ++i)
      for (int j = 0; j < 3; ++j) {
        int u = corners[i][j], w = corners[i][(j + 1) % 3];
        solidPairs.push_back({i, std::min(u, w), std::max(u, w)});
      }
    std::sort(faceCorners.begin(), faceCorners.end());
    std::sort(solidPairs.begin(), solidPairs.end());
    byCorners = faceCorners == solidPairs;
  }
}

int Plan::Pair(int i, int j, double& sign) {
  sign = i < j ? 1.0 : -1.0;
  int const a = std::min(i, j), b = std::max(i, j);
  if (a < 0 || b >= 8) return 0;
  signed char& k = index_[a][b];
  if (k < 0 && pairs < kMaxPairs) {
    from[pairs] = (unsigned char)a;
    to[pairs] = (unsigned char)b;
    k = (signed char)pairs++;
  }
  return std::max(int(k), 0);
}

// The plan of a type of the catalogue, made once; another type's in `own`.
Plan const& PlanOf(shp_Topology const& t, std::unique_ptr<Plan>& own) {
  static std::vector<Plan> const plans = [] {
    int count = 0;
    shp_Topology const* all = shp_Topology::All(count);
    std::vector<Plan> made;
    made.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) made.emplace_back(all[i]);
    return made;
  }();
  int count = 0;
  shp_Topology const* all = shp_Topology::All(count);
  std::less<shp_Topology const*> const before;
  if (!before(&t, all) && before(&t, all + count)) return plans[std::size_t(&t - all)];
  own = std::make_unique<Plan>(t);
  return *own;
}

// The vectors of one element and their squared lengths: a scratch the
// batch roads reuse from element to element.
struct Vectors {
  gsl_Vector v[kMaxPairs];
  double l2[kMaxPairs];
  void Load(Plan const& plan, double const* const* p) {
    for (int k = 0; k < plan.pairs; ++k) {
      v[k] = Sub(p[plan.to[k]], p[plan.from[k]]);
      l2[k] = Len2(v[k]);
    }
  }
};

// The extremes of corner values of the form d / sqrt(q) (the cosines, the
// normalized Jacobians), as the formulas give them, with a root and a
// division only for the few corners that can be the extreme.
//
// A corner's key d |d| / q orders the corners as their values do. The keys
// are formed from the reciprocal squared lengths of the element's vectors
// (one division a vector instead of a root and a division a corner), each
// within a few units of rounding of the exact key; every corner whose key
// lies within 1e-12 of the extreme key (or whose key is tiny) is a
// candidate, and the extreme is taken over the candidates' values computed
// exactly as the formula states, in corner order. A corner that the
// rounding of the formula could make the extreme is always a candidate, so
// the result is the formula's, bit for bit. With a squared length outside
// [1e-60, 1e60] (or not a number) every corner is computed.
class CornerExtremes {
public:
  // False when the element's lengths are out of that range.
  bool Prepare(Plan const& plan, Vectors const& w) {
    bool ok = true;
    for (int k = 0; k < plan.pairs; ++k) {
      double const l = w.l2[k];
      ok &= (l >= 1e-60) & (l <= 1e60);
      r_[k] = 1.0 / l;
    }
    return ok;
  }
  double R(int pair) const { return r_[pair]; }

  static constexpr double kTie = 1e-12;
  static constexpr double kTiny = 1e-120;
  static bool Near(double key, double edge) { return key <= edge || std::fabs(key) < kTiny; }
  static double LowEdge(double lowest) { return lowest + kTie * std::fabs(lowest); }
  static double HighEdge(double highest) { return highest - kTie * std::fabs(highest); }
  // d / sqrt(q) for q > 0, as the formula computes it; a repeated corner
  // is not computed again.
  double Value(double d, double q) {
    if (d == 0) return d;
    if (d != lastD_ || q != lastQ_) {
      lastD_ = d;
      lastQ_ = q;
      last_ = d / std::sqrt(q);
    }
    return last_;
  }

private:
  double r_[kMaxPairs];
  double lastD_ = 0, lastQ_ = 0, last_ = 0;
};

// The corner measures of hexahedra, wedges and tetrahedra, worked in
// vectors of doubles: two lanes with SSE2, four where the processor has
// AVX2 (chosen at the first use). Every lane is rounded as the scalar
// formula rounds (no fused multiply-add is enabled), so both widths give
// the formulas' values bit for bit.
#if defined(__GNUC__) && defined(__x86_64__)
namespace sse2 {
typedef double V __attribute__((vector_size(16)));
inline V Sqrt(V v) { return __builtin_ia32_sqrtpd(v); }
#include "gme_MeshQualityCorners.inc"
}  // namespace sse2
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
typedef double V __attribute__((vector_size(32)));
inline V Sqrt(V v) { return __builtin_ia32_sqrtpd256(v); }
#include "gme_MeshQualityCorners.inc"
}  // namespace avx2
#pragma GCC pop_options
// "TREVLIN_MESH_QUALITY_SSE2" set to 1 keeps the two-lane form on any
// processor (so that both forms can be checked on one machine).
bool UseAvx2() {
  char const* sse2 = std::getenv("TREVLIN_MESH_QUALITY_SSE2");
  return __builtin_cpu_supports("avx2") && !(sse2 && std::strcmp(sse2, "1") == 0);
}
bool HasAvx2() {
  static bool const avx2 = UseAvx2();
  return avx2;
}
#else
namespace sse2 {
typedef double V __attribute__((vector_size(16)));
inline V Sqrt(V v) { return V{std::sqrt(v[0]), std::sqrt(v[1])}; }
#include "gme_MeshQualityCorners.inc"
}  // namespace sse2
namespace avx2 = sse2;
bool HasAvx2() { return false; }
#endif

// The smallest and largest face corner cosine, or the distortion, of a
// solid measured by its corners.
void SolidCornerCosines(Plan const& plan, double const* const* p, double& minCos, double& maxCos) {
  if (HasAvx2()) return avx2::CornerCosines(plan.solid, p, minCos, maxCos);
  sse2::CornerCosines(plan.solid, p, minCos, maxCos);
}
double SolidCornerDistortion(Plan const& plan, double const* const* p) {
  return (HasAvx2() ? avx2::CornerDistortion : sse2::CornerDistortion)(plan.solid, p) * plan.solidScale;
}

double SolidDistortion(Plan const& plan, Vectors const& w) {
  int const n = plan.solid;
  double d[8], q[8];
  for (int i = 0; i < n; ++i) {
    d[i] = plan.solidSign[i] * Dot(w.v[plan.solidA[i]], Cross(w.v[plan.solidB[i]], w.v[plan.solidC[i]]));
    q[i] = w.l2[plan.solidA[i]] * w.l2[plan.solidB[i]] * w.l2[plan.solidC[i]];
  }
  double worst = kHuge;
  CornerExtremes x;
  if (n > 0 && x.Prepare(plan, w)) {
    double key[8], lowest = kHuge;
    for (int i = 0; i < n; ++i) {
      key[i] = d[i] * std::fabs(d[i]) * x.R(plan.solidA[i]) * x.R(plan.solidB[i]) * x.R(plan.solidC[i]);
      lowest = std::min(lowest, key[i]);
    }
    double const edge = CornerExtremes::LowEdge(lowest);
    for (int i = 0; i < n; ++i)
      if (CornerExtremes::Near(key[i], edge)) worst = std::min(worst, x.Value(d[i], q[i]));
    return worst * plan.solidScale;
  }
  for (int i = 0; i < n; ++i) {
    double l = std::sqrt(q[i]);
    double j = l > 0 ? d[i] / l : 0.0;
    worst = std::min(worst, j);
  }
  return worst * plan.solidScale;
}

double FaceDistortion(double const* const* p, int n, double scale) {
  double nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < n; ++i) {
    double const* a = p[i];
    double const* b = p[(i + 1) % n];
    nx += (a[1] - b[1]) * (a[2] + b[2]);
    ny += (a[2] - b[2]) * (a[0] + b[0]);
    nz += (a[0] - b[0]) * (a[1] + b[1]);
  }
  gsl_Vector const normal(nx, ny, nz);
  double nl = std::sqrt(Len2(normal));
  if (!(nl > 0)) return 0.0;
  double worst = kHuge;
  for (int i = 0; i < n; ++i) {
    gsl_Vector a = Sub(p[(i + 1) % n], p[i]), b = Sub(p[(i + n - 1) % n], p[i]);
    double l = std::sqrt(Len2(a) * Len2(b));
    double s = l > 0 ? Dot(Cross(a, b), normal) / (l * nl) : 0.0;
    worst = std::min(worst, s);
  }
  return worst * scale;
}

double Distortion(Plan const& plan, Vectors const& w, double const* const* p) {
  switch (plan.shape) {
    case gme_Hex:
    case gme_Wedge:
    case gme_Tet: return SolidDistortion(plan, w);
    case gme_Quad: return FaceDistortion(p, 4, 1.0);
    case gme_Tri: return FaceDistortion(p, 3, 2.0 / kSqrt3);
    default: return 1.0;
  }
}

// Largest and smallest cosine of the face corner angles (1 and -1 when the
// element has no face of three corners).
void CornerCosines(Plan const& plan, Vectors const& w, double& minCos, double& maxCos) {
  minCos = 1.0;
  maxCos = -1.0;
  int const n = plan.angles;
  if (n == 0) return;
  double d[kMaxAngles], q[kMaxAngles];
  for (int k = 0; k < n; ++k) {
    d[k] = plan.angleSign[k] * Dot(w.v[plan.angleA[k]], w.v[plan.angleB[k]]);
    q[k] = w.l2[plan.angleA[k]] * w.l2[plan.angleB[k]];
  }
  CornerExtremes x;
  if (x.Prepare(plan, w)) {
    double key[kMaxAngles], lowest = kHuge, highest = -kHuge;
    for (int k = 0; k < n; ++k) {
      key[k] = d[k] * std::fabs(d[k]) * x.R(plan.angleA[k]) * x.R(plan.angleB[k]);
      lowest = std::min(lowest, key[k]);
      highest = std::max(highest, key[k]);
    }
    double const low = CornerExtremes::LowEdge(lowest), high = CornerExtremes::HighEdge(highest);
    double lo = 1.0, hi = -1.0;
    for (int k = 0; k < n; ++k) {
      if (CornerExtremes::Near(key[k], low)) lo = std::min(lo, x.Value(d[k], q[k]));
      if (CornerExtremes::Near(-key[k], -high)) hi = std::max(hi, x.Value(d[k], q[k]));
    }
    minCos = lo;
    maxCos = hi;
    return;
  }
  double lo = 1.0, hi = -1.0;
  for (int k = 0; k < n; ++k) {
    double l = std::sqrt(q[k]);
    double cs = l > 0 ? d[k] / l : 1.0;
    lo = std::min(lo, cs);
    hi = std::max(hi, cs);
  }
  minCos = lo;
  maxCos = hi;
}

double Angle(double cosine) { return std::acos(std::max(-1.0, std::min(1.0, cosine))) * kRadToDeg; }

// Shortest and longest squared corner edge.
void Edges(Plan const& plan, Vectors const& w, double& min2, double& max2) {
  // Squared lengths pass 1e30 once edges pass 1e15: no finite start.
  min2 = std::numeric_limits<double>::infinity();
  max2 = 0.0;
  for (int e = 0; e < plan.edges; ++e) {
    double l = w.l2[plan.edge[e]];
    min2 = std::min(min2, l);
    max2 = std::max(max2, l);
  }
  if (plan.edges == 0) min2 = 0.0;
}

// The sum of the squared corner edges, in edge order.
double EdgeSquares(Plan const& plan, Vectors const& w) {
  double sum2 = 0.0;
  for (int e = 0; e < plan.edges; ++e) sum2 += w.l2[plan.edge[e]];
  return sum2;
}

double TetVolume(double const* const* p) {
  return Dot(Sub(p[1], p[0]), Cross(Sub(p[2], p[0]), Sub(p[3], p[0]))) / 6.0;
}
double TriArea2(double const* a, double const* b, double const* c) { return Len2(Cross(Sub(b, a), Sub(c, a))); }
double TriArea(double const* a, double const* b, double const* c) { return 0.5 * std::sqrt(TriArea2(a, b, c)); }

double AspectRatio(shp_Topology const& t, Plan const& plan, Vectors const& w, double const* const* p) {
  double min2, max2;
  switch (plan.shape) {
    case gme_Tri: {
      Edges(plan, w, min2, max2);
      double a = TriArea(p[0], p[1], p[2]);
      return a > 0 ? kSqrt3 * max2 / (4.0 * a) : kHuge;
    }
    case gme_Tet: {
      Edges(plan, w, min2, max2);
      double v = std::fabs(TetVolume(p));
      // The largest face: the root is monotone, so one root of the largest
      // square gives the largest of the four areas.
      double face2 = 0.0;
      for (int f = 0; f < 4; ++f) {
        unsigned char const* fn = t.FaceNodes(f);
        face2 = std::max(face2, TriArea2(p[fn[0]], p[fn[1]], p[fn[2]]));
      }
      double face = 0.5 * std::sqrt(face2);
      double h = face > 0 ? 3.0 * v / face : 0.0;
      return h > 0 ? std::sqrt(2.0 / 3.0) * std::sqrt(max2) / h : kHuge;
    }
    case gme_Line: {
      int n = t.NumNodes();
      if (n < 3) return 1.0;
      // Segments from end to mid node to end.
      double a = std::sqrt(Len2(Sub(p[2], p[0]))), b = std::sqrt(Len2(Sub(p[1], p[2])));
      double lo = std::min(a, b), hi = std::max(a, b);
      return lo > 0 ? hi / lo : kHuge;
    }
    case gme_PointShape:
    case gme_NoShape: return 1.0;
    default:
      Edges(plan, w, min2, max2);
      return min2 > 0 ? std::sqrt(max2 / min2) : kHuge;
  }
}

double ShapeFactor(Plan const& plan, Vectors const& w, double const* const* p) {
  switch (plan.shape) {
    case gme_Tri: {
      double const sum2 = EdgeSquares(plan, w);
      return sum2 > 0 ? 4.0 * kSqrt3 * TriArea(p[0], p[1], p[2]) / sum2 : 0.0;
    }
    case gme_Tet: {
      double const sum2 = EdgeSquares(plan, w);
      double v = TetVolume(p);
      double f = sum2 > 0 ? 12.0 * std::pow(3.0 * std::fabs(v), 2.0 / 3.0) / sum2 : 0.0;
      return v < 0 ? -f : f;
    }
    default: return 0.0;
  }
}

// One element's measures: its type's plan and, when a measure needs them,
// its vectors.
struct Measurer {
  shp_Topology const& t;
  Plan const& plan;
  double const* const* p;
  Measurer(shp_Topology const& type, Plan const& pl, double const* const* xyz, Vectors& scratch)
      : t(type), plan(pl), p(xyz), w_(scratch) {}
  double Quality(gme_MQMType criterion) const;
  void Metrics(double metrics[6]) const;
  gme_SolverQualityType Check(bool aspectCheck, bool angleCheck) const;

private:
  Vectors const& W() const {
    if (!loaded_) w_.Load(plan, p), loaded_ = true;
    return w_;
  }
  double ElementDistortion() const {
    return plan.byCorners ? SolidCornerDistortion(plan, p) : Distortion(plan, W(), p);
  }
  void Cosines(double& minCos, double& maxCos) const {
    if (plan.byCorners) return SolidCornerCosines(plan, p, minCos, maxCos);
    CornerCosines(plan, W(), minCos, maxCos);
  }
  Vectors& w_;
  mutable bool loaded_ = false;
};

double Measurer::Quality(gme_MQMType criterion) const {
  double a, b;
  switch (criterion) {
    case gme_MQM_Distortion: return ElementDistortion();
    case gme_MQM_MinAngle:
      Cosines(a, b);
      return b < a ? 0.0 : Angle(b);
    case gme_MQM_MaxAngle:
      Cosines(a, b);
      return b < a ? 0.0 : Angle(a);
    case gme_MQM_AspectRatio: return AspectRatio(t, plan, W(), p);
    case gme_MQM_ShapeFactor: return ShapeFactor(plan, W(), p);
    case gme_MQM_ShortestEdge: Edges(plan, W(), a, b); return std::sqrt(a);
    case gme_MQM_LongestEdge: Edges(plan, W(), a, b); return std::sqrt(b);
    default: return 0.0;
  }
}

void Measurer::Metrics(double metrics[6]) const {
  double minCos, maxCos, min2, max2;
  Cosines(minCos, maxCos);
  bool angles = maxCos >= minCos;
  metrics[0] = angles ? Angle(maxCos) : 0.0;
  metrics[1] = angles ? Angle(minCos) : 0.0;
  metrics[2] = AspectRatio(t, plan, W(), p);
  metrics[3] = ShapeFactor(plan, W(), p);
  Edges(plan, W(), min2, max2);
  metrics[4] = std::sqrt(min2);
  metrics[5] = std::sqrt(max2);
}

gme_SolverQualityType Measurer::Check(bool aspectCheck, bool angleCheck) const {
  gme_BasicElementShape shape = plan.shape;
  if (shape == gme_PointShape || shape == gme_NoShape) return gme_SQ_None;
  if (shape == gme_Line) return Len2(Sub(p[1], p[0])) > 0 ? gme_SQ_Pass : gme_SQ_Error;
  double d = ElementDistortion();
  if (!(d > gme_CHECK_ERROR_DISTORTION)) return gme_SQ_Error;
  if (d < gme_CHECK_WARNING_DISTORTION) return gme_SQ_Warning;
  if (aspectCheck && AspectRatio(t, plan, W(), p) > gme_CHECK_WARNING_ASPECT) return gme_SQ_Warning;
  if (angleCheck) {
    double minCos, maxCos;
    Cosines(minCos, maxCos);
    if (maxCos >= minCos && (Angle(maxCos) < gme_CHECK_WARNING_MIN_ANGLE || Angle(minCos) > gme_CHECK_WARNING_MAX_ANGLE))
      return gme_SQ_Warning;
  }
  return gme_SQ_Pass;
}

}  // namespace

double gme_ElementQuality(shp_Topology const& t, double const* const* p, gme_MQMType criterion) {
  std::unique_ptr<Plan> own;
  Vectors w;
  return Measurer(t, PlanOf(t, own), p, w).Quality(criterion);
}

void gme_ElementQualityMetrics(shp_Topology const& t, double const* const* p, double metrics[6]) {
  std::unique_ptr<Plan> own;
  Vectors w;
  Measurer(t, PlanOf(t, own), p, w).Metrics(metrics);
}

gme_SolverQualityType gme_ElementSolverCheck(shp_Topology const& t, double const* const* p, bool aspectCheck,
                                             bool angleCheck) {
  std::unique_ptr<Plan> own;
  Vectors w;
  return Measurer(t, PlanOf(t, own), p, w).Check(aspectCheck, angleCheck);
}

namespace {

// The coordinates of one element's nodes.
struct ElementNodes {
  double const* p[27];
  void Load(bme_ElementClass const& cls, int index, double const* xyz) {
    int const* c = cls.Connectivity(index);
    int n = cls.NumNodesPerElement();
    for (int i = 0; i < n && i < 27; ++i) p[i] = xyz + std::size_t(c[i]) * 3;
  }
};

// The plan of each element's type, looked up once per run of elements of
// one type.
class PlanCache {
public:
  Plan const& Of(shp_Topology const& t) {
    if (&t != last_) {
      plan_ = &PlanOf(t, own_);
      last_ = &t;
    }
    return *plan_;
  }

private:
  shp_Topology const* last_ = nullptr;
  Plan const* plan_ = nullptr;
  std::unique_ptr<Plan> own_;
};

// Calls f(element) for every set bit, word by word.
template <class F>
void ForEachBit(omi_BlkBitVect const& bits, F&& f) {
  uint64_t words = bits.Capacity() >> 5;
  for (uint64_t w = 0; w < words; ++w) {
    uint32_t const* word = bits.Word(uint32_t(w));
    if (!word || !*word) continue;
    uint32_t v = *word;
    while (v) {
      int b = __builtin_ctz(v);
      f(uint32_t(w << 5) + uint32_t(b));
      v &= v - 1;
    }
  }
}

}  // namespace

void gme_Mesh::GetQuality(gme_MQMType criterion, bme_FEMElemList const& elements, std::vector<float>& values) const {
  values.clear();
  values.reserve(elements.Count());
  bme_ElementData const& ed = ConstGetElementData();
  double const* xyz = ConstGetNodeData().CoordArray();
  int const total = ed.NumElements();
  ElementNodes nodes;
  Vectors w;
  PlanCache plans;
  ForEachBit(elements.Bits(), [&](uint32_t e) {
    if (int(e) >= total) return;
    int cls, index;
    ed.GetClassAndElemIndex(int(e), cls, index);
    bme_ElementClass const& c = ed.Class(cls);
    nodes.Load(c, index, xyz);
    values.push_back(float(Measurer(c.Topology(), plans.Of(c.Topology()), nodes.p, w).Quality(criterion)));
  });
}

bool gme_Mesh::GetQualityMetrics(int element, double metrics[6]) const {
  for (int i = 0; i < 6; ++i) metrics[i] = 0.0;
  bme_ElementData const& ed = ConstGetElementData();
  if (element < 0 || element >= ed.NumElements()) return false;
  int cls, index;
  ed.GetClassAndElemIndex(element, cls, index);
  ElementNodes nodes;
  nodes.Load(ed.Class(cls), index, ConstGetNodeData().CoordArray());
  gme_ElementQualityMetrics(ed.Class(cls).Topology(), nodes.p, metrics);
  return true;
}

gme_SolverQualityType gme_Mesh::GetSolverQualityChecks(int element, bool& unsupported, bool aspectCheck,
                                                       bool angleCheck) const {
  unsupported = true;
  bme_ElementData const& ed = ConstGetElementData();
  if (element < 0 || element >= ed.NumElements()) return gme_SQ_None;
  int cls, index;
  ed.GetClassAndElemIndex(element, cls, index);
  if (!ElemClassSolverChecksSupported(cls)) return gme_SQ_None;
  unsupported = false;
  ElementNodes nodes;
  nodes.Load(ed.Class(cls), index, ConstGetNodeData().CoordArray());
  return gme_ElementSolverCheck(ed.Class(cls).Topology(), nodes.p, aspectCheck, angleCheck);
}

void gme_Mesh::GetSolverQualityChecks(int cls, std::vector<int>& errors, std::vector<int>& warnings,
                                      bool& unsupported, bool aspectCheck, bool angleCheck) const {
  unsupported = !ElemClassSolverChecksSupported(cls);
  if (unsupported) return;
  bme_ElementData const& ed = ConstGetElementData();
  bme_ElementClass const& c = ed.Class(cls);
  double const* xyz = ConstGetNodeData().CoordArray();
  ElementNodes nodes;
  Vectors w;
  PlanCache plans;
  Plan const& plan = plans.Of(c.Topology());
  for (int i = 0; i < c.NumElements(); ++i) {
    nodes.Load(c, i, xyz);
    gme_SolverQualityType q = Measurer(c.Topology(), plan, nodes.p, w).Check(aspectCheck, angleCheck);
    if (q == gme_SQ_Error)
      errors.push_back(ed.GlobalIndex(cls, i));
    else if (q == gme_SQ_Warning)
      warnings.push_back(ed.GlobalIndex(cls, i));
  }
}

void gme_Mesh::GetSolverQualityChecks(std::vector<int>& errors, std::vector<int>& warnings, bool& unsupported,
                                      bool aspectCheck, bool angleCheck) const {
  unsupported = false;
  bme_ElementData const& ed = ConstGetElementData();
  std::vector<char> supported(std::size_t(ed.NumClasses()));
  for (int c = 0; c < ed.NumClasses(); ++c) {
    supported[std::size_t(c)] = ElemClassSolverChecksSupported(c);
    if (!supported[std::size_t(c)] && ed.Class(c).NumElements() > 0) unsupported = true;
  }
  double const* xyz = ConstGetNodeData().CoordArray();
  ElementNodes nodes;
  Vectors w;
  PlanCache plans;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int cls, index;
    ed.GetClassAndElemIndex(e, cls, index);
    if (!supported[std::size_t(cls)]) continue;
    bme_ElementClass const& c = ed.Class(cls);
    nodes.Load(c, index, xyz);
    gme_SolverQualityType q = Measurer(c.Topology(), plans.Of(c.Topology()), nodes.p, w).Check(aspectCheck, angleCheck);
    if (q == gme_SQ_Error)
      errors.push_back(e);
    else if (q == gme_SQ_Warning)
      warnings.push_back(e);
  }
}

bool gme_Mesh::ElemClassSolverChecksSupported(int cls) const {
  if (cls < 0 || cls >= NumElementClasses()) return false;
  gme_BasicElementShape s = GetElementClass(cls).Topology().BasicShape();
  return s != gme_PointShape && s != gme_NoShape;
}

bool gme_Mesh::IsMeshAcceptable(bool allowWarnings) const {
  std::vector<int> errors, warnings;
  bool unsupported = false;
  GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  return errors.empty() && (allowWarnings || warnings.empty());
}
