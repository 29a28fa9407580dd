#include "gml_BaseSketch.h"

#include <Bnd_Box2d.hxx>
#include <Standard_Failure.hxx>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "nex_Exception.h"
#include "skm_CurveOps.h"
#include "skm_Profile.h"

namespace {
unsigned& SketchCounter() {
  static unsigned next = 1;
  return next;
}
unsigned NextSketchId() { return SketchCounter()++; }

std::vector<unsigned> TakingCurves(skm_Sketch const& s) {
  std::vector<unsigned> ids;
  for (auto const& g : s.Geoms())
    if (skm_Profile::Takes(*g)) ids.push_back(g->GetID());
  return ids;
}

void Fail(gml_BaseSketch::Failure* f, int code) {
  if (f) f->code = code;
}

void AddPoint(gml_BaseSketch::Failure* f, gp_Pnt2d const& p) {
  if (f) f->points.push_back(skm_To3d(p));
}

unsigned long long NextIdentityKey() {
  static std::atomic<unsigned long long> next{1};
  return next++;
}
}  // namespace

gml_BaseSketch::gml_BaseSketch() : sketchId_(NextSketchId()) { identity_.key = NextIdentityKey(); }
gml_BaseSketch::gml_BaseSketch(gml_BaseSketch const& o)
    : skm_Sketch(o), sketchId_(o.sketchId_), transform_(o.transform_), vertexBackground_(o.vertexBackground_) {
  identity_.model = o.identity_.model;
  identity_.key = NextIdentityKey();
}
// An assignment changes what the sketch holds, not who it is.
gml_BaseSketch& gml_BaseSketch::operator=(gml_BaseSketch const& o) {
  if (this != &o) {
    skm_Sketch::operator=(o);
    sketchId_ = o.sketchId_;
    transform_ = o.transform_;
    vertexBackground_ = o.vertexBackground_;
  }
  return *this;
}
gml_BaseSketch::~gml_BaseSketch() = default;

bool gml_BaseSketch::MakeSection(Failure* failure) {
  if (failure) failure->Clear();
  std::vector<unsigned> ids = TakingCurves(*this);
  if (ids.empty()) return Fail(failure, Failure::NoGeometry), false;
  skm_ProfileSet set = skm_Profile::Find(*this);
  if (!set.openVertices.empty()) {
    Fail(failure, Failure::OpenProfile);
    for (unsigned v : set.openVertices) AddPoint(failure, VertexPoint(v));
    return false;
  }
  if (!set.branchVertices.empty()) {
    Fail(failure, Failure::Branching);
    for (unsigned v : set.branchVertices) AddPoint(failure, VertexPoint(v));
    return false;
  }
  auto crossings = skm_Profile::Crossings(*this, ids, 1);
  if (!crossings.empty()) {
    Fail(failure, Failure::Crossing);
    auto xs = skm_CurveOps::Intersections(*this, *FindGeom(crossings[0].first), *FindGeom(crossings[0].second));
    for (auto const& x : xs) AddPoint(failure, x);
    return false;
  }
  if (set.loops.empty()) return Fail(failure, Failure::NoGeometry), false;
  if (skm_Profile::Faces(*this, set).IsNull()) return Fail(failure, Failure::FaceFailed), false;
  return true;
}

bool gml_BaseSketch::SinglePath(std::vector<unsigned>& chain, bool& closed, Failure* failure) const {
  if (failure) failure->Clear();
  std::vector<unsigned> ids = TakingCurves(*this);
  if (ids.empty()) return Fail(failure, Failure::NoGeometry), false;
  skm_ProfileSet set = skm_Profile::Find(*this);
  if (!set.branchVertices.empty()) {
    Fail(failure, Failure::Branching);
    for (unsigned v : set.branchVertices) AddPoint(failure, VertexPoint(v));
    return false;
  }
  if (set.loops.size() + set.chains.size() != 1) return Fail(failure, Failure::SeveralPaths), false;
  if (!skm_Profile::Crossings(*this, ids, 1).empty()) return Fail(failure, Failure::Crossing), false;
  closed = !set.loops.empty();
  chain = closed ? set.loops[0] : set.chains[0];
  return true;
}

bool gml_BaseSketch::MakePath(Failure* failure) {
  std::vector<unsigned> chain;
  bool closed = false;
  return SinglePath(chain, closed, failure);
}

bool gml_BaseSketch::MakeSweepPath(Failure* failure) {
  std::vector<unsigned> chain;
  bool closed = false;
  if (!SinglePath(chain, closed, failure)) return false;
  bool c2;
  return !GetWire(0, c2).IsNull() || (Fail(failure, Failure::FaceFailed), false);
}

int gml_BaseSketch::MakePaths(Failure* failure) {
  if (failure) failure->Clear();
  std::vector<unsigned> ids = TakingCurves(*this);
  if (ids.empty()) return Fail(failure, Failure::NoGeometry), 0;
  skm_ProfileSet set = skm_Profile::Find(*this);
  if (!set.branchVertices.empty()) return Fail(failure, Failure::Branching), 0;
  if (!skm_Profile::Crossings(*this, ids, 1).empty()) return Fail(failure, Failure::Crossing), 0;
  return int(set.loops.size() + set.chains.size());
}

bool gml_BaseSketch::MakeCenterLine(gsl_Point& first, gsl_Point& second, bool& side, Failure* failure,
                                    bool needSection) {
  if (failure) failure->Clear();
  skm_Geom const* g = FindGeom(CenterLineGeom());
  if (!g) return Fail(failure, Failure::NoCenterLine), false;
  gp_Pnt2d a, b;
  if (g->Kind() == skm_GeomKind::Line) {
    a = VertexPoint(g->Vertex(0));
    b = VertexPoint(g->Vertex(1));
  } else if (g->Kind() == skm_GeomKind::ConstructionLine) {
    a = VertexPoint(g->Vertex(0));
    b = a.Translated(gp_Vec2d(std::cos(g->Angle()), std::sin(g->Angle())));
  } else {
    return Fail(failure, Failure::NoCenterLine), false;
  }
  if (a.Distance(b) <= kPointTol) return Fail(failure, Failure::NoCenterLine), false;
  gp_Vec2d d(a, b);
  d.Normalize();
  bool left = false, right = false;
  skm_ProfileSet set = skm_Profile::Find(*this);
  if (needSection && set.loops.empty() && set.chains.empty()) return Fail(failure, Failure::NoGeometry), false;
  for (auto const* group : {&set.loops, &set.chains})
    for (auto const& chain : *group)
      for (gp_Pnt2d const& p : skm_Profile::Polyline(*this, chain, 16)) {
        double c = d.Crossed(gp_Vec2d(a, p));
        if (c > 1e-6) left = true;
        if (c < -1e-6) right = true;
      }
  if (left && right) return Fail(failure, Failure::CenterLineCrosses), false;
  first = skm_ToGsl(a);
  second = skm_ToGsl(b);
  side = !right;
  return true;
}

bool gml_BaseSketch::MakeTwistCenter(gsl_Point& point, Failure* failure) {
  if (failure) failure->Clear();
  unsigned v = TwistCenterVertex();
  if (!v || !FindVertex(v)) return Fail(failure, Failure::NoTwistCenter), false;
  point = skm_ToGsl(VertexPoint(v));
  return true;
}

TopoDS_Shape gml_BaseSketch::ProfileFace() const {
  skm_ProfileSet set = skm_Profile::Find(*this);
  if (!set.openVertices.empty() || !set.branchVertices.empty() || set.loops.empty()) return TopoDS_Shape();
  return skm_Profile::Faces(*this, set);
}

TopoDS_Wire gml_BaseSketch::GetWire(int index, bool& closed) const {
  skm_ProfileSet set = skm_Profile::Find(*this);
  std::vector<std::vector<unsigned>> const* lists[2] = {&set.chains, &set.loops};
  std::size_t total = set.chains.size() + set.loops.size();
  closed = false;
  if (index < 0 || total == 0 || std::size_t(index) > total || (index == 0 && total != 1)) return TopoDS_Wire();
  std::size_t k = index == 0 ? 0 : std::size_t(index - 1);
  for (auto const* l : lists) {
    if (k < l->size()) {
      closed = (l == &set.loops);
      return skm_Profile::Wire(*this, (*l)[k]);
    }
    k -= l->size();
  }
  return TopoDS_Wire();
}

bool gml_BaseSketch::StartPoint(skm_Point& p) const {
  std::vector<unsigned> chain;
  bool closed;
  if (!SinglePath(chain, closed, nullptr)) return false;
  auto pts = skm_Profile::Polyline(*this, chain, 2);
  if (pts.empty()) return false;
  p = skm_To3d(pts[0]);
  return true;
}

bool gml_BaseSketch::StartTangent(skm_Vector& t) const {
  std::vector<unsigned> chain;
  bool closed;
  if (!SinglePath(chain, closed, nullptr)) return false;
  auto pts = skm_Profile::Polyline(*this, chain, 64);
  if (pts.size() < 2) return false;
  gp_Vec2d v;
  if (!skm_CurveOps::TangentAt(*this, *FindGeom(chain[0]), pts[0], v)) return false;
  if (v.Dot(gp_Vec2d(pts[0], pts[1])) < 0) v.Reverse();
  t = skm_Vector(v.X(), v.Y(), 0.0);
  return true;
}

bool gml_BaseSketch::ProfilePointForAxis(skm_Point const& a, skm_Point const& b, skm_Point& p) const {
  gp_Pnt2d a2 = skm_To2d(a), b2 = skm_To2d(b);
  if (a2.Distance(b2) <= kPointTol) return false;
  gp_Vec2d d(a2, b2);
  d.Normalize();
  skm_ProfileSet set = skm_Profile::Find(*this);
  double best = 0.0;
  bool found = false;
  for (auto const* group : {&set.loops, &set.chains})
    for (auto const& chain : *group)
      for (gp_Pnt2d const& q : skm_Profile::Polyline(*this, chain, 8)) {
        double dist = std::fabs(d.Crossed(gp_Vec2d(a2, q)));
        if (dist > best) best = dist, p = skm_To3d(q), found = true;
      }
  return found;
}

double gml_BaseSketch::Size() const {
  Bnd_Box2d b = Box();
  if (b.IsVoid()) return 0.0;
  double x0, y0, x1, y1;
  b.Get(x0, y0, x1, y1);
  return std::hypot(x1 - x0, y1 - y0);
}

bool gml_BaseSketch::VerifyAnalyticRigid(bool forRevolution, cow_String& message) const {
  std::vector<unsigned> ids = TakingCurves(*this);
  if (ids.empty()) return message = "The sketch has no geometry for an analytic rigid surface.", false;
  for (unsigned id : ids) {
    skm_GeomKind k = FindGeom(id)->Kind();
    if (k != skm_GeomKind::Line && k != skm_GeomKind::Arc && k != skm_GeomKind::Blend && k != skm_GeomKind::Circle)
      return message = "An analytic rigid surface can be made of lines, arcs and circles only.", false;
  }
  if (forRevolution) {
    bool left = false, right = false;
    for (unsigned id : ids) {
      Bnd_Box2d b = Box(*FindGeom(id));
      double x0, y0, x1, y1;
      b.Get(x0, y0, x1, y1);
      left = left || x0 < -kPointTol;
      right = right || x1 > kPointTol;
    }
    if (left && right)
      return message = "A revolved analytic rigid surface must lie on one side of its axis.", false;
  }
  return true;
}

unsigned gml_BaseSketch::LocateVertexOnGeom(unsigned geom, gsl_Point const& p) const {
  skm_Geom const* g = FindGeom(geom);
  if (!g || !skm_Finite(p)) return 0;
  unsigned best = 0;
  double bestDistance = kPointTol;
  for (unsigned v : g->Vertices()) {
    double d = VertexPoint(v).Distance(skm_To2d(p));
    if (d <= bestDistance) best = v, bestDistance = d;
  }
  return best;
}

bool gml_BaseSketch::AssociateCoedgeToBackground(unsigned geomId, cow_String const& descriptor) {
  skm_Geom* g = FindGeom(geomId);
  if (!g) return false;
  g->background = descriptor;
  return true;
}

void gml_BaseSketch::UnhookReferences() {
  for (auto const& g : Geoms()) g->background = cow_String();
  vertexBackground_.clear();
}

bool gml_BaseSketch::AssociateVertexToBackground(unsigned vertexId, cow_String const& descriptor) {
  if (!FindVertex(vertexId)) return false;
  vertexBackground_[vertexId] = descriptor;
  return true;
}

bool gml_BaseSketch::AssociateCoedgeToBackground(unsigned geomId, std::unique_ptr<geu_GeomDescriptor> descriptor) {
  return descriptor && AssociateCoedgeToBackground(geomId, geu_DescriptorText(*descriptor));
}

bool gml_BaseSketch::AssociateVertexToBackground(unsigned vertexId, std::unique_ptr<geu_GeomDescriptor> descriptor) {
  return descriptor && AssociateVertexToBackground(vertexId, geu_DescriptorText(*descriptor));
}

namespace {
constexpr char kDatumTag[] = "datum";
}  // namespace

bool gml_BaseSketch::AssociateVertexToBackground(unsigned vertexId, int datumFeature, int instance) {
  return AssociateVertexToBackground(vertexId, datumFeature, instance, 0);
}

bool gml_BaseSketch::AssociateVertexToBackground(unsigned vertexId, int axisFeature, int instance, int end) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d %d %d", kDatumTag, axisFeature, instance, end);
  return AssociateVertexToBackground(vertexId, cow_String(text));
}

cow_String gml_BaseSketch::VertexBackground(unsigned vertexId) const {
  auto it = vertexBackground_.find(vertexId);
  return it == vertexBackground_.end() ? cow_String() : it->second;
}

std::unique_ptr<geu_GeomDescriptor> gml_BaseSketch::GeomBackgroundDescriptor(unsigned geomId) const {
  skm_Geom const* g = FindGeom(geomId);
  if (!g) return nullptr;
  return geu_DescriptorFromText(g->background);
}

std::unique_ptr<geu_GeomDescriptor> gml_BaseSketch::VertexBackgroundDescriptor(unsigned vertexId) const {
  auto it = vertexBackground_.find(vertexId);
  if (it == vertexBackground_.end()) return nullptr;
  return geu_DescriptorFromText(it->second);
}

bool gml_BaseSketch::VertexDatumTie(unsigned vertexId, DatumTie& tie) const {
  auto it = vertexBackground_.find(vertexId);
  if (it == vertexBackground_.end()) return false;
  char tag[8] = {0};
  DatumTie t;
  std::string text = it->second.Std();
  if (std::sscanf(text.c_str(), "%7s %d %d %d", tag, &t.feature, &t.instance, &t.end) != 4 ||
      std::strcmp(tag, kDatumTag) != 0)
    return false;
  tie = t;
  return true;
}

std::vector<unsigned> gml_BaseSketch::TiedVertices() const {
  std::vector<unsigned> ids;
  ids.reserve(vertexBackground_.size());
  for (auto const& e : vertexBackground_)
    if (!e.second.IsEmpty() && FindVertex(e.first)) ids.push_back(e.first);
  return ids;
}

void gml_BaseSketch::ReserveId(unsigned id) {
  if (id >= SketchCounter()) SketchCounter() = id + 1;
}
