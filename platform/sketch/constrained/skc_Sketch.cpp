#include "skc_Sketch.h"

#include "skc_GeomIndex.h"

#include <Geom2dAPI_ExtremaCurveCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <algorithm>

#include <cmath>

#include "skm_CurveOps.h"
#include "skm_EntityTable.h"
#include "skm_Expression.h"
#include "skm_Profile.h"
#include "skm_Solver.h"
#include "skm_SolverLink.h"

namespace {
constexpr double kDeg = M_PI / 180.0;
}

cow_List<int> skc_Vertex::GetOwnerIds() const {
  cow_List<int> out;
  for (unsigned o : Owners()) out.Append(int(o));
  return out;
}

skm_Point skc_Geom::RepresentativePoint() const {
  gp_Pnt2d p;
  if (Owner() && skm_CurveOps::PointFromParam(*Owner(), *this, 0.5, p)) return skm_To3d(p);
  return Owner() ? skm_To3d(Owner()->VertexPoint(Vertex(0))) : skm_Point();
}

bool skc_Geom::IsPointOn(skm_Point const& p, double tolerance) const {
  skm_Point on;
  double d;
  return FindClosestDistance(p, on, d) && d <= tolerance;
}

bool skc_Geom::GetPointFromParam(double param, skm_Point& p) const {
  gp_Pnt2d q;
  if (!Owner() || !skm_CurveOps::PointFromParam(*Owner(), *this, param, q)) return false;
  p = skm_To3d(q);
  return true;
}

bool skc_Geom::FindInterestingLines(skm_Point const& p, gp_Vec2d& tangent, gp_Vec2d& normal) const {
  skm_Point on;
  double distance = 0.0;
  gp_Vec2d t;
  if (!Owner() || !FindClosestDistance(p, on, distance) || !skm_CurveOps::TangentAt(*Owner(), *this, skm_To2d(on), t))
    return false;
  if (!(t.Magnitude() > 0.0)) return false;
  tangent = t.Normalized();
  normal = gp_Vec2d(-tangent.Y(), tangent.X());
  return true;
}

double skc_Geom::GetParamFromPoint(skm_Point const& p) const {
  return Owner() ? skm_CurveOps::ParamFromPoint(*Owner(), *this, skm_To2d(p)) : 0.0;
}

bool skc_Geom::FindClosestDistance(skm_Point const& p, skm_Point& on, double& distance) const {
  gp_Pnt2d q;
  double u;
  if (!Owner() || !skm_CurveOps::Closest(*Owner(), *this, skm_To2d(p), q, u, distance)) return false;
  on = skm_To3d(q);
  return true;
}

bool skc_Geom::FindClosestDistance(skc_Geom const& other, skm_Point& on, skm_Point& onOther, double& distance) const {
  skm_Sketch const* s = Owner();
  if (!s || other.Owner() != s) return false;
  Handle(Geom2d_Curve) const a = s->Curve(*this), b = s->Curve(other);
  if (a.IsNull() || b.IsNull()) return false;
  double best = HUGE_VAL;
  gp_Pnt2d pa, pb;
  auto take = [&](gp_Pnt2d const& p, gp_Pnt2d const& q) {
    double const d = p.Distance(q);
    if (d < best) best = d, pa = p, pb = q;
  };
  for (gp_Pnt2d const& x : skm_CurveOps::Intersections(*s, *this, other)) take(x, x);
  try {
    Geom2dAPI_ExtremaCurveCurve ex(a, b, a->FirstParameter(), a->LastParameter(), b->FirstParameter(),
                                   b->LastParameter());
    for (int i = 1; i <= ex.NbExtrema(); ++i) {
      gp_Pnt2d p, q;
      ex.Points(i, p, q);
      take(p, q);
    }
  } catch (Standard_Failure const&) {
  }
  // The ends against the other curve: minima the extrema leave out.
  auto ends = [&](skc_Geom const& from, skc_Geom const& to, bool swapped) {
    Handle(Geom2d_Curve) const c = s->Curve(from);
    for (double u : {c->FirstParameter(), c->LastParameter()}) {
      if (Precision::IsInfinite(u)) continue;
      gp_Pnt2d const p = c->Value(u);
      gp_Pnt2d q;
      double param = 0.0, d = 0.0;
      if (!skm_CurveOps::Closest(*s, to, p, q, param, d)) continue;
      if (swapped)
        take(q, p);
      else
        take(p, q);
    }
  };
  ends(*this, other, false);
  ends(other, *this, true);
  if (!(best < HUGE_VAL)) return false;
  on = skm_To3d(pa);
  onOther = skm_To3d(pb);
  distance = best;
  return true;
}

bool skc_IsVertexConnectedToSingleGeom(skc_Vertex const& vertex, skc_Sketch const&) { return vertex.NmrOwners() == 1; }

cow_List<skm_Point> skc_Geom::FindIntersections(skc_Geom const& other) const {
  cow_List<skm_Point> out;
  if (!Owner()) return out;
  for (gp_Pnt2d const& x : skm_CurveOps::Intersections(*Owner(), *this, other)) out.Append(skm_To3d(x));
  return out;
}

double skc_Arc::Radius() const { return Owner() ? Owner()->Radius(*this) : 0.0; }
double skc_Circle::Radius() const { return Owner() ? Owner()->Radius(*this) : 0.0; }
double skc_Ellipse::MajorRadius() const {
  if (Kind() == skm_GeomKind::EllipticalArc || !Owner()) return skm_Geom::MajorRadius();
  return Owner()->VertexPoint(Vertex(0)).Distance(Owner()->VertexPoint(Vertex(1)));
}

bool skc_Dim::UpdateIfRefChanged() {
  if (!IsReference() || !Owner()) return false;
  double m = Owner()->Measure(*this);
  if (std::fabs(m - GetValue()) <= 1e-12) return false;
  TakeMeasure(m);
  return true;
}

// ---- the sketch ---------------------------------------------------------------

std::unique_ptr<skm_Geom> skc_Sketch::NewGeom(skm_GeomKind kind) const {
  return skm_GeomTable<skc_Line, skc_Arc, skc_Arc, skc_Circle, skc_ConstructionCircle, skc_Ellipse, skc_Spline, skc_Nurb,
                       skc_ConstructionLine, skc_Geom, skc_Geom>::New(kind);
}

std::unique_ptr<skm_Dim> skc_Sketch::NewDim(skm_DimKind kind) const {
  return skm_DimTable<skc_DimHor, skc_DimVer, skc_DimObl, skc_DimRad, skc_DimAng, skc_DimDist, skc_Dim>::New(kind);
}

skc_Entity* skc_Sketch::GetEntity(int id) {
  unsigned u = unsigned(id);
  if (skm_Entity* e = FindGeom(u)) return e;
  if (skm_Entity* e = skm_Sketch::FindVertex(u)) return e;
  if (skm_Entity* e = FindDim(u)) return e;
  return FindConstraint(u);
}

int skc_Sketch::NmrGeoms(bool regularOnly) const {
  if (!regularOnly) return Geoms().Count();
  int n = 0;
  for (auto const& g : Geoms()) n += g->GetDrawType() != 2 && g->GetDrawType() != 5;
  return n;
}

cow_List<int> skc_Sketch::GetGeomIds(bool regularOnly) const {
  cow_List<int> out;
  for (auto const& g : Geoms())
    if (!regularOnly || (g->GetDrawType() != 2 && g->GetDrawType() != 5)) out.Append(int(g->GetID()));
  return out;
}

cow_List<int> skc_Sketch::GetVertexIds() const {
  cow_List<int> out;
  for (auto const& v : Vertices()) out.Append(int(v->GetID()));
  return out;
}

cow_List<int> skc_Sketch::GetDimensionIds() const {
  cow_List<int> out;
  for (auto const& d : Dims()) out.Append(int(d->GetID()));
  return out;
}

cow_List<int> skc_Sketch::GetConstraintIds() const {
  cow_List<int> out;
  for (auto const& c : Constraints()) out.Append(int(c->GetID()));
  return out;
}

cow_String skc_Sketch::GetParameterName(int i) const {
  return i >= 0 && i < NmrParameters() ? Parameters()[std::size_t(i)].name : cow_String();
}

cow_List<cow_String> skc_Sketch::GetParameterNames() const {
  cow_List<cow_String> out;
  for (auto const& p : Parameters()) out.Append(p.name);
  return out;
}

bool skc_Sketch::DeleteParameter(cow_String const& name) { return RemoveParameter(name); }

bool skc_Sketch::UpdateParameters(atr_String* message) {
  // Parameters are evaluated in order: each sees the ones before it. Every
  // value is checked before any is applied, so a bad one changes nothing.
  std::vector<std::pair<std::string, double>> known;
  known.reserve(Parameters().size());
  auto fail = [&](std::string const& text) {
    if (message) *message = atr_String(text.c_str());
    return false;
  };
  for (auto const& p : Parameters()) {
    double v = 0.0;
    std::string error;
    auto lookup = [&](std::string const& name, double& out) {
      for (auto const& k : known)
        if (k.first == name) return out = k.second, true;
      return false;
    };
    if (!skm_EvaluateExpression(p.expression.Std(), lookup, v, error)) return fail(error);
    if (skm_Dim const* d = FindDim(p.dimension); d && !d->IsReference())
      if (char const* why = d->RefusalOf(v)) return fail(p.name.Std() + ": " + why);
    known.emplace_back(p.name.Std(), v);
  }
  for (std::size_t i = 0; i < known.size(); ++i) {
    skm_Parameter const& p = Parameters()[i];
    FindParameter(p.name)->value = known[i].second;
    if (skm_Dim* d = FindDim(p.dimension); d && !d->IsReference() && d->GetValue() != known[i].second)
      d->SetValue(known[i].second);
  }
  return true;
}

bool skc_Geom::Fix(skm_SolverLink* context) { return context && Owner() && context->Hold(*Owner(), GetID()); }

void skc_Geom::Unfix(skm_SolverLink* context) {
  if (context && Owner()) context->Release(*Owner(), GetID());
}

bool skc_Sketch::Evaluate(int mode) {
  if (!UpdateParameters()) return false;
  return skm_Evaluate(*this, mode) == 0;
}

bool skc_Sketch::Evaluate(int mode, int solutionType, omi_BlkBitVect const* geoms, omi_BlkBitVect const* vertices) {
  if (!UpdateParameters()) return false;
  std::vector<unsigned> keep;
  for (omi_BlkBitVect const* set : {geoms, vertices})
    if (set)
      for (omi_BlkBitVect::Trav t(*set); t.More(); t.Next()) keep.push_back(t.Current());
  return SolverLink().Evaluate(*this, mode, solutionType, keep);
}

bool skc_Sketch::DynamicEvaluate(int entity, double dx, double dy) {
  return SolverLink().Drag(*this, unsigned(entity), dx, dy);
}

int skc_Sketch::DegreesOfFreedom() const { return SolverLink().DegreesOfFreedom(*this); }
int skc_Sketch::DegreesOfFreedom(int entity) const { return SolverLink().DegreesOfFreedom(*this, unsigned(entity)); }

skc_Entity const* skc_Sketch::X_AXIS() const {
  axes_[0].SetID(skm_SolverLink::kXAxis);
  axes_[0].SetOwner(const_cast<skc_Sketch*>(this));
  return &axes_[0];
}

skc_Entity const* skc_Sketch::Y_AXIS() const {
  axes_[1].SetID(skm_SolverLink::kYAxis);
  axes_[1].SetOwner(const_cast<skc_Sketch*>(this));
  return &axes_[1];
}

std::vector<unsigned> skc_Sketch::Marked(omi_BlkBitVect const& geoms) const {
  std::vector<unsigned> out;
  for (omi_BlkBitVect::Trav t(geoms); t.More(); t.Next())
    if (FindGeom(t.Current())) out.push_back(t.Current());
  return out;
}

std::vector<unsigned> skc_Sketch::VerticesOf(std::vector<unsigned> const& geoms) const {
  std::vector<unsigned> out;
  for (unsigned g : geoms)
    for (unsigned v : FindGeom(g)->Vertices())
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  return out;
}

int skc_Sketch::Delete(omi_BlkBitVect const& geoms, omi_BlkBitVect const& spots, omi_BlkBitVect const& dims,
                       omi_BlkBitVect const& constraints) {
  int gone = 0;
  for (omi_BlkBitVect::Trav t(constraints); t.More(); t.Next())
    if (FindConstraint(t.Current())) gone += Remove(t.Current());
  for (omi_BlkBitVect::Trav t(dims); t.More(); t.Next())
    if (FindDim(t.Current())) gone += Remove(t.Current());
  for (omi_BlkBitVect::Trav t(geoms); t.More(); t.Next())
    if (FindGeom(t.Current())) gone += Remove(t.Current());
  for (omi_BlkBitVect::Trav t(spots); t.More(); t.Next()) {
    skm_Vertex* v = skm_Sketch::FindVertex(t.Current());
    if (!v || !v->IsSpot()) continue;
    std::vector<unsigned> owners = v->Owners();  // the spot geometry that holds it
    for (unsigned o : owners) gone += Remove(o);
  }
  return gone;
}

cow_List<int> skc_Sketch::CopyTransform(omi_BlkBitVect const& geoms, gp_Trsf2d const& t, int op) {
  cow_List<int> out;
  if (!skm_Finite(t)) return out;
  std::vector<unsigned> ids = Marked(geoms);
  if (op == 0) {
    TransformVertices(VerticesOf(ids), t);
    for (unsigned id : ids) out.Append(int(id));
  } else {
    for (unsigned id : skm_CurveOps::CopyTransformed(*this, ids, t)) out.Append(int(id));
  }
  return out;
}

void skc_Sketch::Translate(omi_BlkBitVect const& geoms, gsl_Vector const& v) {
  gp_Trsf2d t;
  t.SetTranslation(skm_To2d(v));
  CopyTransform(geoms, t, 0);
}

void skc_Sketch::Rotate(omi_BlkBitVect const& geoms, gsl_Point const& centre, double angleDeg) {
  gp_Trsf2d t;
  t.SetRotation(skm_To2d(centre), angleDeg * kDeg);
  CopyTransform(geoms, t, 0);
}

void skc_Sketch::Scale(omi_BlkBitVect const& geoms, gsl_Point const& centre, double factor) {
  if (!skm_AllFinite(centre, factor) || std::fabs(factor) <= kPointTol) return;
  gp_Trsf2d t;
  t.SetScale(skm_To2d(centre), factor);
  CopyTransform(geoms, t, 0);
}

void skc_Sketch::Mirror(omi_BlkBitVect const& geoms, gsl_Point const& a, gsl_Point const& b) {
  gp_Vec2d d(skm_To2d(a), skm_To2d(b));
  if (!skm_AllFinite(a, b) || d.Magnitude() <= kPointTol) return;
  gp_Trsf2d t;
  t.SetMirror(gp_Ax2d(skm_To2d(a), gp_Dir2d(d)));
  std::vector<unsigned> ids = Marked(geoms);
  TransformVertices(VerticesOf(ids), t);
  for (unsigned id : ids) {  // a mirror turns the sense of arcs
    skm_Geom* g = FindGeom(id);
    if (g->Kind() == skm_GeomKind::Arc || g->Kind() == skm_GeomKind::Blend || g->Kind() == skm_GeomKind::EllipticalArc)
      g->SetCounterClockwise(!g->CounterClockwise());
  }
}

std::vector<unsigned> skc_Sketch::GeomsWithSpots(omi_BlkBitVect const& geoms, omi_BlkBitVect const& spots) const {
  std::vector<unsigned> ids = Marked(geoms);
  for (omi_BlkBitVect::Trav t(spots); t.More(); t.Next()) {
    skm_Vertex const* v = skm_Sketch::FindVertex(t.Current());
    if (!v || !v->IsSpot()) continue;
    for (unsigned o : v->Owners())  // the spot geometry, its one owner
      if (!geoms.Test(o)) ids.push_back(o);
  }
  return ids;
}

cow_List<int> skc_Sketch::Transformed(std::vector<unsigned> const& ids, gp_Trsf2d const& t, bool copy) {
  cow_List<int> out;
  if (!skm_Finite(t)) return out;
  if (copy) {
    for (unsigned id : skm_CurveOps::CopyTransformed(*this, ids, t)) out.Append(int(id));
    return out;
  }
  TransformVertices(VerticesOf(ids), t);
  if (t.IsNegative())  // a mirror turns the sense of arcs
    for (unsigned id : ids) {
      skm_Geom* g = FindGeom(id);
      if (g->Kind() == skm_GeomKind::Arc || g->Kind() == skm_GeomKind::Blend ||
          g->Kind() == skm_GeomKind::EllipticalArc)
        g->SetCounterClockwise(!g->CounterClockwise());
    }
  for (unsigned id : ids) out.Append(int(id));
  return out;
}

cow_List<int> skc_Sketch::Translate(omi_BlkBitVect const& geoms, gsl_Vector const& v, bool copy,
                                    omi_BlkBitVect const& spots) {
  gp_Trsf2d t;
  t.SetTranslation(skm_To2d(v));
  return Transformed(GeomsWithSpots(geoms, spots), t, copy);
}

cow_List<int> skc_Sketch::Rotate(omi_BlkBitVect const& geoms, gsl_Point const& centre, double angleDeg, bool copy,
                                 omi_BlkBitVect const& spots) {
  if (!skm_AllFinite(centre, angleDeg)) return cow_List<int>();
  gp_Trsf2d t;
  t.SetRotation(skm_To2d(centre), angleDeg * kDeg);
  return Transformed(GeomsWithSpots(geoms, spots), t, copy);
}

cow_List<int> skc_Sketch::Scale(omi_BlkBitVect const& geoms, gsl_Point const& centre, double factor, bool copy,
                                omi_BlkBitVect const& spots) {
  // A factor of (nearly) nothing would fold every point onto the centre.
  if (!skm_AllFinite(centre, factor) || std::fabs(factor) <= kPointTol) return cow_List<int>();
  gp_Trsf2d t;
  t.SetScale(skm_To2d(centre), factor);
  return Transformed(GeomsWithSpots(geoms, spots), t, copy);
}

bool skc_Sketch::Mirror(omi_BlkBitVect const& geoms, int mirrorLine, bool copy, omi_BlkBitVect const& spots,
                        cow_List<int>* changed) {
  skm_Geom const* line = FindGeom(unsigned(mirrorLine));
  gp_Pnt2d a, b;
  if (!line || !skm_CurveOps::StraightLine(*this, *line, a, b)) return false;
  gp_Trsf2d t;
  t.SetMirror(gp_Ax2d(a, gp_Dir2d(gp_Vec2d(a, b))));
  std::vector<unsigned> ids = GeomsWithSpots(geoms, spots);
  ids.erase(std::remove(ids.begin(), ids.end(), unsigned(mirrorLine)), ids.end());  // the line stays
  cow_List<int> const out = Transformed(ids, t, copy);
  if (changed) *changed = out;
  return true;
}

cow_List<int> skc_Sketch::CopyTransform(skc_Sketch const& from, cow_List<int> const& ids, gp_Trsf2d const& t) {
  std::vector<unsigned> wanted;
  for (int id : ids) wanted.push_back(unsigned(id));
  cow_List<int> out;
  if (!skm_Finite(t)) return out;
  for (unsigned id : skm_CurveOps::Paste(*this, from, wanted, t)) out.Append(int(id));
  return out;
}

bool skc_Sketch::DynamicEvaluate(cow_List<int> const& entities, int, cow_List<gsl_Vector> const& displacements) {
  if (entities.Length() != displacements.Length()) return false;
  bool all = true;
  for (int i = 0; i < entities.Length(); ++i) {
    gsl_Vector const& d = displacements.ConstGet(i);
    all = DynamicEvaluate(entities.ConstGet(i), d.x(), d.y()) && all;
  }
  return all;
}

bool skc_Sketch::TangentAtPoint(int geomId, gsl_Point const& p, gsl_Vector& tangent) const {
  skm_Geom const* g = FindGeom(unsigned(geomId));
  gp_Vec2d t;
  if (!g || !skm_CurveOps::TangentAt(*this, *g, skm_To2d(p), t)) return false;
  tangent = gsl_Vector(t.X(), t.Y(), 0.0);
  return true;
}

int skc_Sketch::FindVertex(gsl_Point const& p, int, double tolerance) const {
  return int(FindVertexAt(skm_To2d(p), tolerance));
}

int skc_Sketch::FindConstraint(int type, cow_List<int> const& refs) const {
  std::vector<unsigned> want;
  for (int r : refs) want.push_back(unsigned(r));
  return int(skm_Sketch::FindConstraint(type, want));
}

bool skc_Sketch::FindGeomsInProfile(std::map<int, cow_List<int>>& profiles, cow_List<int> const* only,
                                    omi_BlkBitVect* closed) const {
  profiles.clear();
  std::vector<unsigned> ids;
  if (only)
    for (int id : *only) ids.push_back(unsigned(id));
  skm_ProfileSet set = skm_Profile::Find(*this, only ? &ids : nullptr);
  int n = 0;
  for (auto const& loop : set.loops) {
    cow_List<int>& l = profiles[n];
    for (unsigned g : loop) l.Append(int(g));
    if (closed) closed->SetBit(uint32_t(n));
    ++n;
  }
  for (auto const& chain : set.chains) {
    cow_List<int>& l = profiles[n++];
    for (unsigned g : chain) l.Append(int(g));
  }
  return n > 0;
}

int skc_Sketch::FindOpenProfilePoints(cow_List<skm_Point>& points) const {
  skm_ProfileSet set = skm_Profile::Find(*this);
  for (unsigned v : set.openVertices) points.Append(skm_To3d(VertexPoint(v)));
  return int(set.openVertices.size());
}

int skc_Sketch::FindProfileIntersections(cow_List<skm_Point>& points) const {
  std::vector<unsigned> ids;
  for (auto const& g : Geoms())
    if (skm_Profile::Takes(*g)) ids.push_back(g->GetID());
  int n = 0;
  for (auto const& [a, b] : skm_Profile::Crossings(*this, ids, 1024))
    for (gp_Pnt2d const& x : skm_CurveOps::Intersections(*this, *FindGeom(a), *FindGeom(b))) {
      points.Append(skm_To3d(x));
      ++n;
    }
  return n;
}

unsigned skc_Sketch::CenterLineGeom() const {
  for (auto const& g : Geoms())
    if (g->centerLine) return g->GetID();
  return 0;
}

unsigned skc_Sketch::TwistCenterVertex() const {
  for (auto const& v : Vertices())
    if (v->IsTwistCenter()) return v->GetID();
  return 0;
}

bool skc_Sketch::SetCenterLine(int geomId) {
  skm_Geom* g = FindGeom(unsigned(geomId));
  if (!g || !(g->Kind() == skm_GeomKind::Line || g->Kind() == skm_GeomKind::ConstructionLine)) return false;
  for (auto const& o : Geoms()) o->centerLine = false;
  g->centerLine = true;
  Touch();
  return true;
}


int skc_Sketch::DeleteAllBackgroundEntities() {
  std::vector<unsigned> items, vertices;
  for (auto const& c : Constraints())
    if (c->GetID() > kReferenceBase) items.push_back(c->GetID());
  for (auto const& d : Dims())
    if (d->GetID() > kReferenceBase) items.push_back(d->GetID());
  for (auto const& g : Geoms())
    if (g->GetID() > kReferenceBase) items.push_back(g->GetID());
  for (auto const& v : Vertices())
    if (v->GetID() > kReferenceBase) vertices.push_back(v->GetID());
  int gone = 0;
  // Removing an item takes what refers to it along: look each up again.
  for (unsigned id : items)
    if ((FindConstraint(id) || FindDim(id) || FindGeom(id)) && Remove(id)) ++gone;
  for (unsigned id : vertices)
    if (skm_Sketch::FindVertex(id) && RemoveVertex(id)) ++gone;
  return gone;
}

std::unique_ptr<skc_Sketch> skc_CreateSketchWithXYAxis(gp_Trsf const* placement) {
  auto sketch = std::make_unique<skc_Sketch>();
  if (placement) sketch->SetTransform(*placement);
  return sketch;
}

std::vector<skc_Geom const*> skc_Sketch::GeomsNear(skm_Point const& p) const {
  // An edit makes the index again.
  std::shared_ptr<skc_GeomIndex const>& index = geomIndex_.index;
  if (!index || !index->IsFor(*this)) index = std::make_shared<skc_GeomIndex const>(*this, 2e-6);
  return index->Candidates(gp_Pnt2d(p.X(), p.Y()));
}

void skc_DisplayOptions::SetGridSize(double g) {
  if (g > 0.0 && std::isfinite(g)) {
    gridSize = g;
    return;
  }
  gridAuto = true;
  double const wanted = sheetSize > 0.0 && std::isfinite(sheetSize) ? sheetSize / 40.0 : 5.0;
  double const unit = std::pow(10.0, std::floor(std::log10(wanted)));
  double const steps[] = {5.0, 2.0, 1.0};
  gridSize = unit;
  for (double step : steps)
    if (step * unit <= wanted * (1.0 + 1e-12)) {
      gridSize = step * unit;
      break;
    }
}
