#include "gme_MeshQuality.h"

#include <algorithm>
#include <cmath>

#include "bme_FEMList.h"
#include "gme_Mesh.h"

namespace {

constexpr double kHuge = 1e30;
constexpr double kRadToDeg = 57.29577951308232;
double const kSqrt3 = std::sqrt(3.0);

struct V3 {
  double x, y, z;
};
inline V3 Sub(double const* a, double const* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len2(V3 a) { return Dot(a, a); }

// The three corners next to each corner of a solid, right-handed for a
// well-formed element.
int const hexCorners[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                              {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
int const wedgeCorners[6][3] = {{1, 2, 3}, {2, 0, 4}, {0, 1, 5}, {5, 4, 0}, {3, 5, 1}, {4, 3, 2}};
int const tetCorners[4][3] = {{1, 2, 3}, {2, 0, 3}, {0, 1, 3}, {0, 2, 1}};

double SolidDistortion(double const* const* p, int const (*corners)[3], int n, double scale) {
  double worst = kHuge;
  for (int i = 0; i < n; ++i) {
    V3 a = Sub(p[corners[i][0]], p[i]), b = Sub(p[corners[i][1]], p[i]), c = Sub(p[corners[i][2]], p[i]);
    double l = std::sqrt(Len2(a) * Len2(b) * Len2(c));
    double j = l > 0 ? Dot(a, Cross(b, c)) / l : 0.0;
    worst = std::min(worst, j);
  }
  return worst * scale;
}

double FaceDistortion(double const* const* p, int n, double scale) {
  V3 normal{0, 0, 0};
  for (int i = 0; i < n; ++i) {
    double const* a = p[i];
    double const* b = p[(i + 1) % n];
    normal.x += (a[1] - b[1]) * (a[2] + b[2]);
    normal.y += (a[2] - b[2]) * (a[0] + b[0]);
    normal.z += (a[0] - b[0]) * (a[1] + b[1]);
  }
  double nl = std::sqrt(Len2(normal));
  if (!(nl > 0)) return 0.0;
  double worst = kHuge;
  for (int i = 0; i < n; ++i) {
    V3 a = Sub(p[(i + 1) % n], p[i]), b = Sub(p[(i + n - 1) % n], p[i]);
    double l = std::sqrt(Len2(a) * Len2(b));
    double s = l > 0 ? Dot(Cross(a, b), normal) / (l * nl) : 0.0;
    worst = std::min(worst, s);
  }
  return worst * scale;
}

double Distortion(shp_Topology const& t, double const* const* p) {
  switch (t.BasicShape()) {
    case gme_Hex: return SolidDistortion(p, hexCorners, 8, 1.0);
    case gme_Wedge: return SolidDistortion(p, wedgeCorners, 6, 2.0 / kSqrt3);
    case gme_Tet: return SolidDistortion(p, tetCorners, 4, std::sqrt(2.0));
    case gme_Quad: return FaceDistortion(p, 4, 1.0);
    case gme_Tri: return FaceDistortion(p, 3, 2.0 / kSqrt3);
    default: return 1.0;
  }
}

// Largest and smallest cosine of the face corner angles.
void CornerCosines(shp_Topology const& t, double const* const* p, double& minCos, double& maxCos) {
  minCos = 1.0;
  maxCos = -1.0;
  for (int f = 0; f < t.NumFaces(); ++f) {
    int c = t.NumFaceCorners(f);
    if (c < 3) continue;
    unsigned char const* fn = t.FaceNodes(f);
    for (int k = 0; k < c; ++k) {
      double const* o = p[fn[k]];
      V3 a = Sub(p[fn[(k + 1) % c]], o), b = Sub(p[fn[(k + c - 1) % c]], o);
      double l = std::sqrt(Len2(a) * Len2(b));
      double cs = l > 0 ? Dot(a, b) / l : 1.0;
      minCos = std::min(minCos, cs);
      maxCos = std::max(maxCos, cs);
    }
  }
}

double Angle(double cosine) { return std::acos(std::max(-1.0, std::min(1.0, cosine))) * kRadToDeg; }

// Shortest and longest squared corner edge, and the sum of squares.
void Edges(shp_Topology const& t, double const* const* p, double& min2, double& max2, double& sum2) {
  min2 = kHuge;
  max2 = 0.0;
  sum2 = 0.0;
  int n = t.NumEdges();
  for (int e = 0; e < n; ++e) {
    unsigned char const* en = t.EdgeNodes(e);
    double l = Len2(Sub(p[en[1]], p[en[0]]));
    min2 = std::min(min2, l);
    max2 = std::max(max2, l);
    sum2 += l;
  }
  if (n == 0) min2 = 0.0;
}

double TetVolume(double const* const* p) {
  return Dot(Sub(p[1], p[0]), Cross(Sub(p[2], p[0]), Sub(p[3], p[0]))) / 6.0;
}
double TriArea(double const* a, double const* b, double const* c) {
  return 0.5 * std::sqrt(Len2(Cross(Sub(b, a), Sub(c, a))));
}

double AspectRatio(shp_Topology const& t, double const* const* p) {
  double min2, max2, sum2;
  switch (t.BasicShape()) {
    case gme_Tri: {
      Edges(t, p, min2, max2, sum2);
      double a = TriArea(p[0], p[1], p[2]);
      return a > 0 ? kSqrt3 * max2 / (4.0 * a) : kHuge;
    }
    case gme_Tet: {
      Edges(t, p, min2, max2, sum2);
      double v = std::fabs(TetVolume(p));
      double face = 0.0;
      for (int f = 0; f < 4; ++f) {
        unsigned char const* fn = t.FaceNodes(f);
        face = std::max(face, TriArea(p[fn[0]], p[fn[1]], p[fn[2]]));
      }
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
      Edges(t, p, min2, max2, sum2);
      return min2 > 0 ? std::sqrt(max2 / min2) : kHuge;
  }
}

double ShapeFactor(shp_Topology const& t, double const* const* p) {
  double min2, max2, sum2;
  switch (t.BasicShape()) {
    case gme_Tri:
      Edges(t, p, min2, max2, sum2);
      return sum2 > 0 ? 4.0 * kSqrt3 * TriArea(p[0], p[1], p[2]) / sum2 : 0.0;
    case gme_Tet: {
      Edges(t, p, min2, max2, sum2);
      double v = TetVolume(p);
      double f = sum2 > 0 ? 12.0 * std::pow(3.0 * std::fabs(v), 2.0 / 3.0) / sum2 : 0.0;
      return v < 0 ? -f : f;
    }
    default: return 0.0;
  }
}

}  // namespace

double gme_ElementQuality(shp_Topology const& t, double const* const* p, gme_MQMType criterion) {
  double a, b, c;
  switch (criterion) {
    case gme_MQM_Distortion: return Distortion(t, p);
    case gme_MQM_MinAngle:
      CornerCosines(t, p, a, b);
      return b < a ? 0.0 : Angle(b);
    case gme_MQM_MaxAngle:
      CornerCosines(t, p, a, b);
      return b < a ? 0.0 : Angle(a);
    case gme_MQM_AspectRatio: return AspectRatio(t, p);
    case gme_MQM_ShapeFactor: return ShapeFactor(t, p);
    case gme_MQM_ShortestEdge: Edges(t, p, a, b, c); return std::sqrt(a);
    case gme_MQM_LongestEdge: Edges(t, p, a, b, c); return std::sqrt(b);
    default: return 0.0;
  }
}

void gme_ElementQualityMetrics(shp_Topology const& t, double const* const* p, double metrics[6]) {
  double minCos, maxCos, min2, max2, sum2;
  CornerCosines(t, p, minCos, maxCos);
  bool angles = maxCos >= minCos;
  metrics[0] = angles ? Angle(maxCos) : 0.0;
  metrics[1] = angles ? Angle(minCos) : 0.0;
  metrics[2] = AspectRatio(t, p);
  metrics[3] = ShapeFactor(t, p);
  Edges(t, p, min2, max2, sum2);
  metrics[4] = std::sqrt(min2);
  metrics[5] = std::sqrt(max2);
}

gme_SolverQualityType gme_ElementSolverCheck(shp_Topology const& t, double const* const* p, bool aspectCheck,
                                             bool angleCheck) {
  gme_BasicElementShape shape = t.BasicShape();
  if (shape == gme_PointShape || shape == gme_NoShape) return gme_SQ_None;
  if (shape == gme_Line) return Len2(Sub(p[1], p[0])) > 0 ? gme_SQ_Pass : gme_SQ_Error;
  double d = Distortion(t, p);
  if (!(d > gme_CHECK_ERROR_DISTORTION)) return gme_SQ_Error;
  if (d < gme_CHECK_WARNING_DISTORTION) return gme_SQ_Warning;
  if (aspectCheck && AspectRatio(t, p) > gme_CHECK_WARNING_ASPECT) return gme_SQ_Warning;
  if (angleCheck) {
    double minCos, maxCos;
    CornerCosines(t, p, minCos, maxCos);
    if (maxCos >= minCos && (Angle(maxCos) < gme_CHECK_WARNING_MIN_ANGLE || Angle(minCos) > gme_CHECK_WARNING_MAX_ANGLE))
      return gme_SQ_Warning;
  }
  return gme_SQ_Pass;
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
  ForEachBit(elements.Bits(), [&](uint32_t e) {
    if (int(e) >= total) return;
    int cls, index;
    ed.GetClassAndElemIndex(int(e), cls, index);
    bme_ElementClass const& c = ed.Class(cls);
    nodes.Load(c, index, xyz);
    values.push_back(float(gme_ElementQuality(c.Topology(), nodes.p, criterion)));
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
  for (int i = 0; i < c.NumElements(); ++i) {
    nodes.Load(c, i, xyz);
    gme_SolverQualityType q = gme_ElementSolverCheck(c.Topology(), nodes.p, aspectCheck, angleCheck);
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
  for (int e = 0; e < ed.NumElements(); ++e) {
    int cls, index;
    ed.GetClassAndElemIndex(e, cls, index);
    if (!supported[std::size_t(cls)]) continue;
    bme_ElementClass const& c = ed.Class(cls);
    nodes.Load(c, index, xyz);
    gme_SolverQualityType q = gme_ElementSolverCheck(c.Topology(), nodes.p, aspectCheck, angleCheck);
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
