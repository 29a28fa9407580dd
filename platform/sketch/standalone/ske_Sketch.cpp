#include "ske_Sketch.h"

#include <ElCLib.hxx>
#include <GCE2d_MakeArcOfCircle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "skm_CurveOps.h"
#include "skm_EntityTable.h"
#include "skm_Profile.h"
#include "skm_SolverLink.h"

namespace {
constexpr double kDeg = M_PI / 180.0;
constexpr int kMaxMarks = 100;
constexpr double kIndicativeTol = 1.0e-5;

gp_Pnt2d P2(gsl_Point const& p) { return skm_To2d(p); }
gp_Vec2d V2(gsl_Vector const& v) { return skm_To2d(v); }
}  // namespace

ske_Sketch::ske_Sketch() = default;
ske_Sketch::ske_Sketch(ske_Sketch const& o)
    : gml_BaseSketch(o),
      creationRefused(0),
      ConstrainByDim(o.ConstrainByDim),
      marks_(),  // a copy starts without undo marks of its own
      group_(),
      ipOn_(o.ipOn_),
      sheetSize_(o.sheetSize_),
      gridSize_(o.gridSize_),
      textHeight_(o.textHeight_),
      sheetAuto_(o.sheetAuto_),
      gridAuto_(o.gridAuto_),
      gridOn_(o.gridOn_),
      constructionsOn_(o.constructionsOn_),
      dimensionsOn_(o.dimensionsOn_),
      gridFrequency_(o.gridFrequency_),
      precision_(o.precision_),
      toGrid_(o.toGrid_),
      baseBox_(o.baseBox_) {
  view = o.view;
}

ske_Sketch& ske_Sketch::operator=(ske_Sketch const& o) {
  if (this != &o) {
    ske_Sketch copy(o);
    gml_BaseSketch::operator=(copy);
    indicative_.reset();
    view = copy.view;
    ConstrainByDim = copy.ConstrainByDim;
    ipOn_ = copy.ipOn_;
    sheetSize_ = copy.sheetSize_, gridSize_ = copy.gridSize_, textHeight_ = copy.textHeight_;
    sheetAuto_ = copy.sheetAuto_, gridAuto_ = copy.gridAuto_, gridOn_ = copy.gridOn_;
    constructionsOn_ = copy.constructionsOn_, dimensionsOn_ = copy.dimensionsOn_;
    gridFrequency_ = copy.gridFrequency_, precision_ = copy.precision_;
    toGrid_ = copy.toGrid_;
    baseBox_ = copy.baseBox_;
    marks_.clear();
    GroupClear();
    Changed();
  }
  return *this;
}

ske_Sketch::~ske_Sketch() = default;

std::unique_ptr<skm_Geom> ske_Sketch::NewGeom(skm_GeomKind kind) const {
  return skm_GeomTable<ske_Line, ske_Arc, ske_Blend, ske_Circle, ske_Circle, ske_Ellipse, ske_Spline, ske_Spline,
                       ske_ConstructionLine, ske_Spot, ske_Geom>::New(kind);
}

std::unique_ptr<skm_Dim> ske_Sketch::NewDim(skm_DimKind kind) const {
  return skm_DimTable<ske_DimHor, ske_DimVer, ske_DimObl, ske_DimRad, ske_DimAng, ske_DimObl, ske_Dim>::New(kind);
}

void ske_Sketch::Changed() {
  ipDirty_ = true;
  indicative_.reset();
}

unsigned ske_Sketch::Made(skm_Geom* g) {
  Changed();
  return g->GetID();
}

int ske_Sketch::NmrVisibleGeoms() const {
  int n = 0;
  for (auto const& g : Geoms())
    if (constructionsOn_ || (g->GetDrawType() != 2 && g->GetDrawType() != 5)) ++n;
  return n;
}

int ske_Sketch::NmrVisibleVertices() const {
  int n = 0;
  for (auto const& v : Vertices()) {
    bool visible = constructionsOn_;
    for (unsigned o : v->Owners())
      if (skm_Geom const* g = FindGeom(o); g && g->GetDrawType() != 2 && g->GetDrawType() != 5) visible = true;
    n += visible;
  }
  return n;
}

bool ske_Sketch::IsBlendGeom(unsigned id) const {
  skm_Geom const* g = FindGeom(id);
  return g && g->Kind() == skm_GeomKind::Blend;
}

// ---- creation ---------------------------------------------------------------

unsigned ske_Sketch::CreateLine(gsl_Point const& a, gsl_Point const& b, int drawType, int) {
  if (!skm_AllFinite(a, b)) return Refuse();
  if (P2(a).Distance(P2(b)) <= kPointTol) return Refuse();
  return Made(AddGeom(skm_GeomKind::Line, {P2(a), P2(b)}, drawType, true, drawType == 1));
}

unsigned ske_Sketch::CreateCircle(gsl_Point const& centre, gsl_Point const& onCircle, int drawType) {
  if (!skm_AllFinite(centre, onCircle)) return Refuse();
  if (P2(centre).Distance(P2(onCircle)) <= kPointTol) return Refuse();
  return Made(AddGeom(skm_GeomKind::Circle, {P2(centre), P2(onCircle)}, drawType, true, drawType == 1));
}

unsigned ske_Sketch::CreateEllipse(gsl_Point const& centre, gsl_Point const& axis1, gsl_Point const& axis2,
                                   int drawType) {
  gp_Pnt2d c = P2(centre), a = P2(axis1), b = P2(axis2);
  if (!skm_AllFinite(centre, axis1, axis2)) return Refuse();
  double major = c.Distance(a);
  if (major <= kPointTol) return Refuse();
  gp_Vec2d d(c, a);
  d.Normalize();
  double minor = std::fabs(d.Crossed(gp_Vec2d(c, b)));
  if (minor <= kPointTol) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::Ellipse, {c, a}, drawType, true, drawType == 1);
  g->SetMinorRadius(minor);
  return Made(g);
}

unsigned ske_Sketch::CreateRectangle(gsl_Point const& a, gsl_Point const& b, double angle, int drawType) {
  if (!skm_AllFinite(a, b, angle)) return Refuse();
  gp_Pnt2d p = P2(a), q = P2(b);
  // Corners in the frame turned by `angle` (degrees) about the first point.
  gp_Vec2d u(std::cos(angle * kDeg), std::sin(angle * kDeg)), w(-u.Y(), u.X());
  gp_Vec2d d(p, q);
  double du = d.Dot(u), dw = d.Dot(w);
  if (std::fabs(du) <= kPointTol || std::fabs(dw) <= kPointTol) return Refuse();
  gp_Pnt2d c1 = p, c2 = p.Translated(u * du), c3 = q, c4 = p.Translated(w * dw);
  unsigned first = AddGeom(skm_GeomKind::Line, {c1, c2}, drawType, true, drawType == 1)->GetID();
  AddGeom(skm_GeomKind::Line, {c2, c3}, drawType, true, drawType == 1);
  AddGeom(skm_GeomKind::Line, {c3, c4}, drawType, true, drawType == 1);
  AddGeom(skm_GeomKind::Line, {c4, c1}, drawType, true, drawType == 1);
  Changed();
  return first;
}

unsigned ske_Sketch::CreateArcSE(gsl_Point const& start, gsl_Point const& end, gsl_Vector const& tangent,
                                 int drawType) {
  gp_Pnt2d s = P2(start), e = P2(end);
  if (!skm_AllFinite(start, end, tangent)) return Refuse();
  gp_Vec2d t = V2(tangent);
  if (s.Distance(e) <= kPointTol || t.Magnitude() <= kVectorTol) return Refuse();
  t.Normalize();
  // The centre lies on the normal at the start, equally far from both ends.
  gp_Vec2d n(-t.Y(), t.X());
  gp_Vec2d se(s, e);
  double den = 2 * n.Dot(se);
  if (std::fabs(den) <= kPointTol) return Refuse();  // the end lies on the tangent
  double r = se.SquareMagnitude() / den;
  gp_Pnt2d c = s.Translated(n * r);
  skm_Geom* g = AddGeom(skm_GeomKind::Arc, {s, e, c}, drawType, true, drawType == 1);
  g->SetCounterClockwise(r > 0);
  return Made(g);
}

unsigned ske_Sketch::CreateArcCSE(gsl_Point const& centre, gsl_Point const& start, gsl_Point const& end,
                                  gsl_Vector const& tangent, int drawType) {
  if (!skm_AllFinite(centre, start, end, tangent)) return Refuse();
  gp_Pnt2d c = P2(centre), s = P2(start), e = P2(end);
  double r = c.Distance(s);
  if (r <= kPointTol || c.Distance(e) <= kPointTol || s.Distance(e) <= kPointTol) return Refuse();
  gp_Vec2d radius(c, s);
  double sense = radius.Crossed(V2(tangent));
  if (std::fabs(sense) <= kVectorTol) return Refuse();
  // The end is brought onto the circle of the start.
  gp_Pnt2d e2 = c.Translated(gp_Vec2d(c, e).Normalized() * r);
  skm_Geom* g = AddGeom(skm_GeomKind::Arc, {s, e2, c}, drawType, true, drawType == 1);
  g->SetCounterClockwise(sense > 0);
  return Made(g);
}

unsigned ske_Sketch::CreateArc3Points(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c, int drawType) {
  if (!skm_AllFinite(a, b, c)) return Refuse();
  gp_Pnt2d p = P2(a), q = P2(b), r = P2(c);
  gp_Pnt2d centre;
  if (!skm_CurveOps::Circumcentre(p, q, r, centre) || p.Distance(r) <= kPointTol) return Refuse();
  // Counterclockwise when the middle point lies left of start -> end.
  bool ccw = gp_Vec2d(p, q).Crossed(gp_Vec2d(p, r)) > 0;
  skm_Geom* g = AddGeom(skm_GeomKind::Arc, {p, r, centre}, drawType, true, drawType == 1);
  g->SetCounterClockwise(ccw);
  return Made(g);
}

unsigned ske_Sketch::CreateEllipticalArc(gsl_Point const& centre, gsl_Vector const& majorAxis, double minorRadius,
                                         gsl_Point const& start, gsl_Point const& end, bool counterClockwise,
                                         int drawType) {
  gp_Vec2d m = V2(majorAxis);
  if (!skm_AllFinite(centre, majorAxis, minorRadius, start, end)) return Refuse();
  if (m.Magnitude() <= kPointTol || minorRadius <= kPointTol) return Refuse();
  gp_Pnt2d c = P2(centre);
  skm_Geom* g = AddGeom(skm_GeomKind::EllipticalArc, {c, P2(start), P2(end)}, drawType, true, drawType == 1);
  g->SetMajorDirection(gp_Dir2d(m));
  g->SetMajorRadius(m.Magnitude());
  g->SetMinorRadius(minorRadius);
  g->SetCounterClockwise(counterClockwise);
  if (Curve(*g).IsNull()) {
    Remove(g->GetID());
    return Refuse();
  }
  return Made(g);
}

unsigned ske_Sketch::CreateSpline(int n, gsl_Point const* points, int drawType) {
  if (n < 2 || !points) return Refuse();
  for (int i = 0; i < n; ++i)
    if (!skm_Finite(points[i])) return Refuse();
  std::vector<gp_Pnt2d> pts;
  for (int i = 0; i < n; ++i) {
    gp_Pnt2d p = P2(points[i]);
    if (!pts.empty() && pts.back().Distance(p) <= kPointTol) continue;
    pts.push_back(p);
  }
  if (pts.size() < 2) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::Spline, pts, drawType, true, drawType == 1);
  if (Curve(*g).IsNull()) {
    Remove(g->GetID());
    return Refuse();
  }
  return Made(g);
}

unsigned ske_Sketch::CreateNurbs(int degree, std::vector<gsl_Point> const& poles, std::vector<double> const& weights,
                                 std::vector<double> const& knots, std::vector<int> const& multiplicities,
                                 int drawType) {
  if (poles.size() < 2 || knots.size() != multiplicities.size() || degree < 1) return Refuse();
  for (auto const& p : poles)
    if (!skm_Finite(p)) return Refuse();
  for (double w : weights)
    if (!skm_Finite(w)) return Refuse();
  for (double k : knots)
    if (!skm_Finite(k)) return Refuse();
  if (P2(poles.front()).Distance(P2(poles.back())) <= kPointTol) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::Nurbs, {P2(poles.front()), P2(poles.back())}, drawType, true, drawType == 1);
  g->degree = degree;
  for (auto const& p : poles) g->poles.push_back(P2(p));
  g->weights = weights;
  g->knots = knots;
  g->multiplicities = multiplicities;
  if (Curve(*g).IsNull()) {
    Remove(g->GetID());
    return Refuse();
  }
  return Made(g);
}

unsigned ske_Sketch::CreateSpot(gsl_Point const& p, int drawType) {
  if (!skm_Finite(p)) return Refuse();
  return Made(AddGeom(skm_GeomKind::Spot, {P2(p)}, drawType, false, drawType == 1));
}

unsigned ske_Sketch::Create2ptConstructionLine(gsl_Point const& a, gsl_Point const& b) {
  if (!skm_AllFinite(a, b)) return Refuse();
  gp_Vec2d d(P2(a), P2(b));
  if (d.Magnitude() <= kPointTol) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::ConstructionLine, {P2(a)}, 2, false);
  g->SetAngle(std::atan2(d.Y(), d.X()));
  return Made(g);
}

unsigned ske_Sketch::CreateHorConstructionLine(gsl_Point const& p, double angle) {
  if (!skm_AllFinite(p, angle)) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::ConstructionLine, {P2(p)}, 2, false);
  g->SetAngle(angle * kDeg);
  return Made(g);
}

unsigned ske_Sketch::CreateVerConstructionLine(gsl_Point const& p, double angle) {
  if (!skm_AllFinite(p, angle)) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::ConstructionLine, {P2(p)}, 2, false);
  g->SetAngle(M_PI / 2 + angle * kDeg);
  return Made(g);
}

unsigned ske_Sketch::CreateAngConstructionLine(gsl_Point const& p, double angle) {
  if (!skm_AllFinite(p, angle)) return Refuse();
  skm_Geom* g = AddGeom(skm_GeomKind::ConstructionLine, {P2(p)}, 2, false);
  g->SetAngle(angle * kDeg);
  return Made(g);
}

unsigned ske_Sketch::CreateBlendArc(unsigned g1, unsigned g2, gsl_Point const& near1, gsl_Point const& near2,
                                    double radius, int drawType) {
  if (!skm_AllFinite(near1, near2, radius)) return Refuse();
  unsigned id = skm_CurveOps::Fillet(*this, g1, g2, P2(near1), P2(near2), radius, drawType);
  return id ? (Changed(), id) : Refuse();
}

unsigned ske_Sketch::CreateDimHor(unsigned v1, unsigned v2, gsl_Point const& text) {
  if (!skm_Finite(text)) return Refuse();
  if (!FindVertex(v1) || !FindVertex(v2) || v1 == v2) return Refuse();
  double value = std::fabs(VertexPoint(v2).X() - VertexPoint(v1).X());
  if (value <= kPointTol) return Refuse();
  Changed();
  return AddDim(skm_DimKind::Horizontal, {v1, v2}, value, P2(text), false)->GetID();
}

unsigned ske_Sketch::CreateDimVer(unsigned v1, unsigned v2, gsl_Point const& text) {
  if (!skm_Finite(text)) return Refuse();
  if (!FindVertex(v1) || !FindVertex(v2) || v1 == v2) return Refuse();
  double value = std::fabs(VertexPoint(v2).Y() - VertexPoint(v1).Y());
  if (value <= kPointTol) return Refuse();
  Changed();
  return AddDim(skm_DimKind::Vertical, {v1, v2}, value, P2(text), false)->GetID();
}

unsigned ske_Sketch::CreateDimObl(unsigned v1, unsigned v2, gsl_Point const& text) {
  if (!skm_Finite(text)) return Refuse();
  if (!FindVertex(v1) || !FindVertex(v2) || v1 == v2) return Refuse();
  double value = VertexPoint(v1).Distance(VertexPoint(v2));
  if (value <= kPointTol) return Refuse();
  Changed();
  return AddDim(skm_DimKind::Oblique, {v1, v2}, value, P2(text), false)->GetID();
}

unsigned ske_Sketch::CreateDimRad(unsigned geom, gsl_Point const& text) {
  if (!skm_Finite(text)) return Refuse();
  skm_Geom const* g = FindGeom(geom);
  if (g && g->Kind() == skm_GeomKind::Ellipse) {
    // The radii of an ellipse: one dimension with its major and minor radius.
    skm_Dim probe;
    probe.SetKind(skm_DimKind::MajorRadius);
    probe.SetReferences({geom});
    double major = Measure(probe);
    if (major <= kPointTol) return Refuse();
    Changed();
    return AddDim(skm_DimKind::MajorRadius, {geom}, major, P2(text), false)->GetID();
  }
  if (!g || Radius(*g) <= kPointTol) return Refuse();
  Changed();
  return AddDim(skm_DimKind::Radial, {geom}, Radius(*g), P2(text), false)->GetID();
}

unsigned ske_Sketch::CreateDimAng(unsigned g1, unsigned g2, gsl_Point const& text) {
  if (!skm_Finite(text)) return Refuse();
  skm_Geom const* a = FindGeom(g1);
  skm_Geom const* b = FindGeom(g2);
  if (!a || !b || g1 == g2 || a->Kind() != skm_GeomKind::Line || b->Kind() != skm_GeomKind::Line) return Refuse();
  skm_Dim probe;
  probe.SetKind(skm_DimKind::Angular);
  probe.SetReferences({g1, g2});
  double value = Measure(probe);
  if (value <= 1e-9 || std::fabs(value - 180.0) <= 1e-9) return Refuse();  // parallel lines
  Changed();
  return AddDim(skm_DimKind::Angular, {g1, g2}, value, P2(text), false)->GetID();
}

// ---- edits ------------------------------------------------------------------

unsigned ske_Sketch::TrimCurve(unsigned geom, gsl_Point const& pick) {
  unsigned r = skm_CurveOps::Trim(*this, geom, P2(pick));
  Changed();
  return r;
}

unsigned ske_Sketch::ExtendCurve(unsigned g1, unsigned g2, gsl_Point const& p1, gsl_Point const& p2) {
  unsigned r = skm_CurveOps::Extend(*this, g1, g2, P2(p1), P2(p2));
  Changed();
  return r;
}

unsigned ske_Sketch::BreakCurve(unsigned g1, unsigned g2, gsl_Point const& p1, gsl_Point const& p2) {
  unsigned r = skm_CurveOps::Break(*this, g1, g2, P2(p1), P2(p2));
  Changed();
  return r;
}

bool ske_Sketch::SetBlendRadius(unsigned blend, double radius) {
  bool ok = skm_CurveOps::SetBlendRadius(*this, blend, radius);
  Changed();
  return ok;
}

int ske_Sketch::Delete(int n, unsigned const* ids) {
  int gone = 0;
  for (int i = 0; i < n && ids; ++i)
    if (FindGeom(ids[i]) || FindDim(ids[i])) gone += Remove(ids[i]);
  Changed();
  return gone;
}

void ske_Sketch::DeleteReferences() {
  std::vector<unsigned> refs;
  for (auto const& g : Geoms())
    if (IsReferenceId(g->GetID())) refs.push_back(g->GetID());
  for (auto const& d : Dims())
    if (IsReferenceId(d->GetID())) refs.push_back(d->GetID());
  Delete(int(refs.size()), refs.data());
}

int ske_Sketch::Paste(ske_Sketch const* other, bool, std::vector<unsigned>* made) {
  if (!other || other == this) return 0;
  std::vector<unsigned> ids = skm_CurveOps::Paste(*this, *other);
  if (made) *made = ids;
  Changed();
  return int(ids.size());
}

std::vector<unsigned> ske_Sketch::Selection(int n, unsigned const* ids) const {
  std::vector<unsigned> out;
  for (int i = 0; i < n && ids; ++i)
    if (FindGeom(ids[i])) out.push_back(ids[i]);
  return out;
}

bool ske_Sketch::IsCopyable(int n, unsigned const* ids) const {
  std::vector<unsigned> sel = Selection(n, ids);
  if (sel.empty()) return false;
  for (unsigned id : sel) {
    skm_Geom const* g = FindGeom(id);
    if (g->Kind() != skm_GeomKind::Blend) continue;
    // A fillet arc is copied only with both curves it joins.
    for (int e = 0; e < 2; ++e) {
      skm_Vertex const* v = FindVertex(g->Vertex(e));
      bool partner = false;
      for (unsigned o : v->Owners())
        if (o != id && std::find(sel.begin(), sel.end(), o) != sel.end()) partner = true;
      if (!partner) return false;
    }
  }
  return true;
}

std::vector<unsigned> ske_Sketch::CopyMove(int n, unsigned const* ids, gsl_Vector const& v) {
  gp_Trsf2d t;
  t.SetTranslation(V2(v));
  auto made = skm_CurveOps::CopyTransformed(*this, Selection(n, ids), t);
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::CopyRotate(int n, unsigned const* ids, gsl_Point const& centre, double angleDeg) {
  gp_Trsf2d t;
  t.SetRotation(P2(centre), angleDeg * kDeg);
  auto made = skm_CurveOps::CopyTransformed(*this, Selection(n, ids), t);
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::CopyMirror(int n, unsigned const* ids, gsl_Point const& a, gsl_Point const& b) {
  gp_Vec2d d(P2(a), P2(b));
  if (d.Magnitude() <= kPointTol) return {};
  gp_Trsf2d t;
  t.SetMirror(gp_Ax2d(P2(a), gp_Dir2d(d)));
  auto made = skm_CurveOps::CopyTransformed(*this, Selection(n, ids), t);
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::CopyScale(int n, unsigned const* ids, gsl_Point const& centre, double factor) {
  if (std::fabs(factor) <= kPointTol) return {};  // a zero factor collapses the copy
  gp_Trsf2d t;
  t.SetScale(P2(centre), factor);
  auto made = skm_CurveOps::CopyTransformed(*this, Selection(n, ids), t);
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::Offset(int n, unsigned const* ids, double distance, bool left) {
  auto made = skm_CurveOps::Offset(*this, Selection(n, ids), distance, left, 0);
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::LinearPattern(int n, unsigned const* ids, int n1, int n2, gsl_Vector const& step1,
                                                gsl_Vector const& step2) {
  auto made = skm_CurveOps::LinearPattern(*this, Selection(n, ids), n1, n2, V2(step1), V2(step2));
  Changed();
  return made;
}

std::vector<unsigned> ske_Sketch::RadialPattern(int n, unsigned const* ids, int number, double totalAngleDeg,
                                                gsl_Point const& centre) {
  auto made = skm_CurveOps::RadialPattern(*this, Selection(n, ids), number, totalAngleDeg * kDeg, P2(centre));
  Changed();
  return made;
}

void ske_Sketch::Tidy(ske_TidyOptions const& options) {
  if (options.dropDegenerate) {
    std::vector<unsigned> bad;
    for (auto const& g : Geoms())
      if (g->IsCurve() && Curve(*g).IsNull()) bad.push_back(g->GetID());
    for (unsigned id : bad) Remove(id);
  }
  if (options.fuse) {
    // Each vertex fuses into the lowest-numbered vertex at its place.
    std::vector<unsigned> ids = Vertices().Ids();
    for (unsigned id : ids) {
      skm_Vertex* v = FindVertex(id);
      if (!v) continue;
      unsigned keep = FindVertexAt(v->Point());
      if (!keep || keep == id) continue;
      skm_Vertex* k = FindVertex(keep);
      if (k->IsReferenceVertex() != v->IsReferenceVertex()) continue;
      std::vector<unsigned> owners = v->Owners();
      bool degenerate = false;
      for (unsigned o : owners)
        if (FindGeom(o)->HasVertex(keep)) degenerate = true;
      if (degenerate) continue;
      for (unsigned o : owners) ReplaceVertex(o, id, keep);
      RemoveVertex(id);
    }
  }
  Changed();
}

void ske_Sketch::Color(unsigned id, int colour) {
  if (skm_Geom* g = FindGeom(id)) {
    g->color = colour;
    Touch(id);
  }
}

void ske_Sketch::BeginLine(gsl_Point const& start, int snapId) {
  lineStart_ = start;
  lineSnap_ = snapId;
}

void ske_Sketch::ResetConstraintReferences(unsigned v1, unsigned v2) {
  for (unsigned v : {v1, v2})
    if (v) AssociateVertexToBackground(v, cow_String());
}

unsigned ske_Sketch::SearchForConstrainingCoincidence(bool) const {
  for (auto const& v : Vertices()) {
    if (!v->IsReferenceVertex()) continue;
    unsigned found = 0;
    for (auto const& w : Vertices())
      if (!w->IsReferenceVertex() && w->Point().Distance(v->Point()) <= kPointTol) {
        found = w->GetID();
        break;
      }
    if (found) return found;
  }
  return 0;
}

unsigned ske_Sketch::SearchForConstrainingDimension(int which, bool) const {
  for (auto const& d : Dims()) {
    auto const& r = d->References();
    if (r.size() < 2) continue;
    skm_Vertex const* a = FindVertex(r[0]);
    skm_Vertex const* b = FindVertex(r[1]);
    if (!a || !b) continue;
    if (a->IsReferenceVertex() != b->IsReferenceVertex()) {
      skm_Vertex const* regular = a->IsReferenceVertex() ? b : a;
      if ((which == 0 && d->Kind() == skm_DimKind::Horizontal) || (which == 1 && d->Kind() == skm_DimKind::Vertical))
        return regular->GetID();
    }
  }
  return 0;
}

bool ske_Sketch::PointTangent(unsigned geom, gsl_Point const& p, gsl_Vector& t) const {
  skm_Geom const* g = FindGeom(geom);
  gp_Vec2d v;
  if (!g || !skm_CurveOps::TangentAt(*this, *g, P2(p), v)) return false;
  t = gsl_Vector(v.X(), v.Y(), 0.0);
  return true;
}

// ---- working vertex group -----------------------------------------------------

void ske_Sketch::GroupClear() {
  group_.clear();
  groupPreview_.clear();
}

void ske_Sketch::GroupAddVertex(unsigned id) {
  if (!FindVertex(id) || std::find(group_.begin(), group_.end(), id) != group_.end()) return;
  group_.push_back(id);
  groupPreview_.push_back(VertexPoint(id));
}

skm_Point ske_Sketch::GroupPosition(unsigned id) const {
  for (std::size_t i = 0; i < group_.size(); ++i)
    if (group_[i] == id) return skm_To3d(groupPreview_[i]);
  return skm_To3d(VertexPoint(id));
}

std::vector<unsigned> ske_Sketch::MeasureDimensions(unsigned except) {
  std::vector<unsigned> flipped;
  if (ConstrainByDim) return flipped;
  for (auto const& d : Dims())
    if (d->GetID() != except && !d->IsReference()) {
      d->SetReference(true);
      flipped.push_back(d->GetID());
    }
  return flipped;
}

void ske_Sketch::DriveDimensions(std::vector<unsigned> const& ids) {
  for (unsigned id : ids)
    if (skm_Dim* d = FindDim(id)) d->SetReference(false);
}

bool ske_Sketch::Evaluate(int mode) {
  bool ok = SolverLink().Evaluate(*this, mode);
  if (ok) Changed();
  return ok;
}

bool ske_Sketch::DynamicEvaluate(unsigned id, gsl_Vector const& d) {
  bool ok = SolverLink().Drag(*this, id, d.x(), d.y());
  if (ok) Changed();
  return ok;
}

int ske_Sketch::DegreesOfFreedom() const { return SolverLink().DegreesOfFreedom(*this); }

bool ske_Sketch::GroupApply(gp_Trsf2d const& t, bool commit) {
  if (!skm_Finite(t)) return false;
  if (!commit) {
    for (auto& p : groupPreview_) p.Transform(t);
    return true;
  }
  if (group_.empty()) return true;
  std::vector<gp_Pnt2d> targets;
  for (unsigned id : group_) targets.push_back(VertexPoint(id).Transformed(t));
  std::vector<unsigned> measured = MeasureDimensions(0);
  bool ok = SolverLink().MoveVertices(*this, group_, targets);
  DriveDimensions(measured);
  if (!ok) return false;
  // A mirrored curve whose vertices all moved runs the other way.
  if (t.IsNegative())
    for (auto const& g : Geoms()) {
      bool all = !g->Vertices().empty();
      for (unsigned v : g->Vertices()) all = all && std::find(group_.begin(), group_.end(), v) != group_.end();
      if (all && (g->Kind() == skm_GeomKind::Arc || g->Kind() == skm_GeomKind::Blend ||
                  g->Kind() == skm_GeomKind::EllipticalArc))
        g->SetCounterClockwise(!g->CounterClockwise()), Touch();
    }
  for (std::size_t i = 0; i < group_.size(); ++i) groupPreview_[i] = VertexPoint(group_[i]);
  Changed();
  return true;
}

bool ske_Sketch::GroupMove(gsl_Vector const& v, bool commit) {
  gp_Trsf2d t;
  t.SetTranslation(V2(v));
  return GroupApply(t, commit);
}

bool ske_Sketch::GroupRotate(gsl_Point const& centre, double angleDeg, bool commit) {
  gp_Trsf2d t;
  t.SetRotation(P2(centre), angleDeg * kDeg);
  return GroupApply(t, commit);
}

bool ske_Sketch::GroupMirror(gsl_Point const& a, gsl_Point const& b, bool commit) {
  gp_Vec2d d(P2(a), P2(b));
  if (!skm_AllFinite(a, b) || d.Magnitude() <= kPointTol) return false;
  gp_Trsf2d t;
  t.SetMirror(gp_Ax2d(P2(a), gp_Dir2d(d)));
  return GroupApply(t, commit);
}

bool ske_Sketch::GroupMirror(unsigned line, bool commit) {
  skm_Geom const* g = FindGeom(line);
  if (!g || (g->Kind() != skm_GeomKind::Line && g->Kind() != skm_GeomKind::ConstructionLine)) return false;
  gp_Pnt2d a = VertexPoint(g->Vertex(0));
  gp_Pnt2d b = g->Kind() == skm_GeomKind::Line ? VertexPoint(g->Vertex(1))
                                                : a.Translated(gp_Vec2d(std::cos(g->Angle()), std::sin(g->Angle())));
  return GroupMirror(skm_ToGsl(a), skm_ToGsl(b), commit);
}

bool ske_Sketch::GroupScale(gsl_Point const& centre, double factor, bool commit) {
  if (!skm_Finite(factor) || std::fabs(factor) <= kPointTol) return false;
  gp_Trsf2d t;
  t.SetScale(P2(centre), factor);
  return GroupApply(t, commit);
}

int ske_Sketch::GroupMerge(double tolerance, bool commit) {
  if (!(tolerance >= 0) || !std::isfinite(tolerance)) return 0;
  // A merge the sketch cannot follow is taken back whole.
  std::unique_ptr<skm_Sketch> before(commit ? new skm_Sketch(static_cast<skm_Sketch const&>(*this)) : nullptr);
  int merged = 0;
  std::vector<unsigned> ids = group_;  // a snapshot: merging removes vertices
  for (std::size_t i = 0; i < ids.size(); ++i) {
    skm_Vertex* keep = FindVertex(ids[i]);
    if (!keep) continue;
    for (std::size_t j = i + 1; j < ids.size(); ++j) {
      skm_Vertex* v = FindVertex(ids[j]);
      if (!v || v->Point().Distance(keep->Point()) > tolerance) continue;
      std::vector<unsigned> owners = v->Owners();
      bool degenerate = false;
      for (unsigned o : owners)
        if (FindGeom(o)->HasVertex(keep->GetID())) degenerate = true;
      if (degenerate) continue;
      ++merged;
      if (!commit) continue;
      for (unsigned o : owners) ReplaceVertex(o, v->GetID(), keep->GetID());
      // Dimensions on the merged vertex now measure from the one kept.
      for (unsigned u : UsersOf(ids[j]))
        if (skm_Dim* d = skm_Sketch::FindDim(u)) {
          std::vector<unsigned> refs = d->References();
          std::replace(refs.begin(), refs.end(), ids[j], keep->GetID());
          ChangeReferences(*d, refs);
        }
      RemoveVertex(ids[j]);
    }
  }
  if (commit) {
    if (merged) {
      std::vector<unsigned> measured = MeasureDimensions(0);
      bool ok = SolverLink().Evaluate(*this, 1);
      DriveDimensions(measured);
      if (!ok) {
        skm_Sketch::operator=(*before);
        indicative_.reset();
        merged = 0;
      }
    }
    std::vector<unsigned> left;
    for (unsigned id : group_)
      if (FindVertex(id)) left.push_back(id);
    GroupClear();
    for (unsigned id : left) GroupAddVertex(id);
    Changed();
  }
  return merged;
}

bool ske_Sketch::GroupMerge(double tolerance, bool, bool commit) {
  if (!(tolerance >= 0) || !std::isfinite(tolerance)) return false;
  int candidates = GroupMerge(tolerance, false);
  return !commit || GroupMerge(tolerance, true) == candidates;
}

bool ske_Sketch::GroupValidateDimension(unsigned dim, double& current, double& second, bool& isAngle,
                                        bool& hasSecond) const {
  current = second = -1.0;
  isAngle = hasSecond = false;
  skm_Dim const* d = FindDim(dim);
  if (!d) return false;
  bool canMove = false;
  if (!SolverLink().ValidateDimension(*this, dim, group_, current, second, canMove, isAngle)) return false;
  hasSecond = second != -1.0;
  if (group_.empty()) return true;
  // The group must move some but not all of the dimensioned vertices.
  std::vector<unsigned> verts;
  for (unsigned r : d->References()) {
    if (FindVertex(r)) verts.push_back(r);
    else if (skm_Geom const* g = FindGeom(r))
      verts.insert(verts.end(), g->Vertices().begin(), g->Vertices().end());
  }
  int moved = 0;
  for (unsigned v : verts) moved += std::find(group_.begin(), group_.end(), v) != group_.end();
  if (d->Kind() == skm_DimKind::Radial || d->Kind() == skm_DimKind::Diameter || hasSecond) return moved > 0;
  return moved > 0 && moved < int(verts.size());
}

bool ske_Sketch::GroupMoveToDimension(unsigned dim, double value, double value2, bool commit) {
  double cur, second;
  bool isAngle, hasSecond;
  if (!GroupValidateDimension(dim, cur, second, isAngle, hasSecond)) return false;
  // Lengths and radii are sizes: a negative value asks for its size.
  double v = isAngle ? value : std::fabs(value);
  std::vector<unsigned> measured = MeasureDimensions(dim);
  bool ok = SolverLink().MoveToDimension(*this, dim, v, std::fabs(value2), group_, commit);
  DriveDimensions(measured);
  if (!ok) return false;
  for (std::size_t i = 0; i < group_.size(); ++i)
    groupPreview_[i] = commit ? VertexPoint(group_[i]) : SolverLink().SolverPoint(group_[i]);
  if (commit) Changed();
  return true;
}

// ---- undo marks -----------------------------------------------------------------

void ske_Sketch::SetUndoMark() {
  marks_.push_back({Revision(), std::shared_ptr<skm_Sketch>(SavedState())});
  if (int(marks_.size()) > kMaxMarks) marks_.erase(marks_.begin());
}

bool ske_Sketch::Undo() {
  if (marks_.empty()) return false;
  Mark const& m = marks_.back();
  if (m.revision == Revision()) return false;
  skm_Sketch::operator=(*m.state);
  indicative_.reset();
  GroupClear();
  Changed();
  return true;
}

void ske_Sketch::DeleteUndoMark() {
  if (!marks_.empty()) marks_.pop_back();
}

// ---- interesting points --------------------------------------------------------------

void ske_Sketch::SetIPCalculationsOn(bool on) {
  ipOn_ = on;
  if (on) ipDirty_ = true;
}

void ske_Sketch::RecalculateIPs() {
  ipDirty_ = false;
  ips_.clear();
  for (auto const& v : Vertices()) ips_.push_back(skm_To3d(v->Point()));
  std::vector<unsigned> curves;
  for (auto const& g : Geoms()) {
    if (!g->IsCurve()) continue;
    curves.push_back(g->GetID());
    gp_Pnt2d mid;
    if (g->Kind() == skm_GeomKind::Line && skm_CurveOps::PointFromParam(*this, *g, 0.5, mid))
      ips_.push_back(skm_To3d(mid));
  }
  // Crossings of curves that do not share the point.
  for (auto const& [a, b] : skm_Profile::Crossings(*this, curves, 1u << 20))
    for (gp_Pnt2d const& x : skm_CurveOps::Intersections(*this, *FindGeom(a), *FindGeom(b)))
      if (!FindVertexAt(x)) ips_.push_back(skm_To3d(x));
}

int ske_Sketch::NmrInterestingPoints() const { return int(InterestingPoints().size()); }

std::vector<skm_Point> const& ske_Sketch::InterestingPoints() const {
  if (ipOn_ && ipDirty_) const_cast<ske_Sketch*>(this)->RecalculateIPs();
  return ips_;
}

// ---- indicative points ----------------------------------------------------------------

bool ske_Sketch::IndicativePoint(skm_Geom const& g, gp_Pnt2d& p) const {
  if (g.Kind() == skm_GeomKind::Spot || g.Kind() == skm_GeomKind::ConstructionLine) {
    p = VertexPoint(g.Vertex(0));
    return true;
  }
  return skm_CurveOps::PointFromParam(*this, g, 0.5, p);
}

// Items of each class by the cell of their point (cells of the tolerance's
// size): a point's neighbours within the tolerance lie in the 3 x 3 cells
// about its own.
struct ske_Sketch::IndicativeIndex {
  struct Item {
    unsigned id;
    gp_Pnt2d p;
  };
  struct Cells {
    std::unordered_map<unsigned long long, std::vector<Item>> byCell;  // each list in id order
    std::unordered_map<unsigned, gp_Pnt2d> byId;
    static unsigned long long Key(long long i, long long j) {
      return (static_cast<unsigned long long>(i) << 32) ^ (static_cast<unsigned long long>(j) & 0xFFFFFFFFull);
    }
    // Cells beyond 1e15 (and non-finite coordinates) share the last cell.
    static long long Coord(double v) {
      double c = std::floor(v / kIndicativeTol);
      if (!(c > -1e15)) c = -1e15;
      if (!(c < 1e15)) c = 1e15;
      return static_cast<long long>(c);
    }
    void Add(unsigned id, gp_Pnt2d const& p) {
      byCell[Key(Coord(p.X()), Coord(p.Y()))].push_back({id, p});
      byId.emplace(id, p);
    }
    // The items within the tolerance of q, in id order.
    std::vector<unsigned> Near(gp_Pnt2d const& q) const {
      std::vector<unsigned> out;
      long long ci = Coord(q.X()), cj = Coord(q.Y());
      for (long long i = ci - 1; i <= ci + 1; ++i)
        for (long long j = cj - 1; j <= cj + 1; ++j) {
          auto it = byCell.find(Key(i, j));
          if (it == byCell.end()) continue;
          for (Item const& item : it->second)
            if (item.p.Distance(q) <= kIndicativeTol) out.push_back(item.id);
        }
      std::sort(out.begin(), out.end());
      return out;
    }
  };
  long revision = -1;
  ske_Sketch const* owner = nullptr;
  Cells geoms, vertices;
};

ske_Sketch::IndicativeIndex const& ske_Sketch::Indicative() const {
  if (indicative_ && indicative_->owner == this && indicative_->revision == Revision()) return *indicative_;
  auto index = std::make_shared<IndicativeIndex>();
  index->owner = this;
  index->revision = Revision();
  for (auto const& g : Geoms()) {
    gp_Pnt2d q;
    if (IndicativePoint(*g, q)) index->geoms.Add(g->GetID(), q);
  }
  for (auto const& v : Vertices()) index->vertices.Add(v->GetID(), v->Point());
  indicative_ = index;
  return *indicative_;
}

bool ske_Sketch::ConvertIdToIndicativePoint(unsigned id, gsl_Point& p, int& occurrence) const {
  occurrence = 0;
  IndicativeIndex const& index = Indicative();
  IndicativeIndex::Cells const* cells = nullptr;
  if (FindGeom(id)) cells = &index.geoms;
  else if (FindVertex(id)) cells = &index.vertices;
  if (!cells) return false;
  auto found = cells->byId.find(id);
  if (found == cells->byId.end()) return false;
  gp_Pnt2d q = found->second;
  for (unsigned other : cells->Near(q))
    if (other < id) ++occurrence;
  p = skm_ToGsl(q);
  return true;
}

unsigned ske_Sketch::FindGeomAtIndicativePoint(gsl_Point const& p, int occurrence) const {
  std::vector<unsigned> near = Indicative().geoms.Near(P2(p));
  return occurrence >= 0 && occurrence < int(near.size()) ? near[std::size_t(occurrence)] : 0;
}

unsigned ske_Sketch::FindVertexAtIndicativePoint(gsl_Point const& p, int occurrence) const {
  std::vector<unsigned> near = Indicative().vertices.Near(P2(p));
  return occurrence >= 0 && occurrence < int(near.size()) ? near[std::size_t(occurrence)] : 0;
}

unsigned ske_Sketch::CenterLineGeom() const {
  for (auto const& g : Geoms())
    if (g->GetDrawType() == 5) return g->GetID();
  return 0;
}

unsigned ske_Sketch::TwistCenterVertex() const {
  for (auto const& g : Geoms())
    if (g->GetDrawType() == 6 && g->Kind() == skm_GeomKind::Spot) return g->Vertex(0);
  return 0;
}

// ---- settings in the text form ----------------------------------------------------------

