#include "ptoK_SketchConverter.h"

#include <gp_Dir2d.hxx>
#include <gp_Trsf2d.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "dtmK_Datum.h"
#include "dtu_Datum.h"
#include "ftr_FeatureList.h"
#include "geu_GeomDescriptor.h"
#include "gml_BasePlacement.h"
#include "gsl_Util.h"
#include "prtF_AnalyticRigidSurf.h"
#include "prtF_ModLoft.h"
#include "prtF_SketchOps.h"
#include "ptoK_Part.h"
#include "skc_Factories.h"

char const* const ptoK_SketchConverter::kNotConverted =
    "The sketch in the analytic rigid part \"%PART_NAME%\" in \"%MODEL_NAME%\" has not been converted.\n"
    "You must unlock the part to edit or display the sketch.";
char const* const ptoK_SketchConverter::kOrientationChanged =
    "The orientation of surfaces defined on the analytic rigid part \"%PART_NAME%\" in \"%MODEL_NAME%\" or on an "
    "instance of the part have changed.\nYou must edit the surface definitions to restore their original "
    "orientation.";

namespace {
constexpr unsigned kRenumberBase = skm_Sketch::kReferenceBase;  // 10,000,000
// The loft cut or protrusion: its sketches are left as they are.
unsigned const kLoftTypeId = prtF_ModLoft::TypeId();
// Constraint types of the constrained sketch.
constexpr int kCoincident = 0, kConcentric = 1, kTangent = 2, kFixed = 5;
// Old views.
constexpr int kViewRegular = 100, kViewAxisymmetric = 101;
constexpr double kNurbsNear = 0.0001;

gsl_Point G3(gp_Pnt2d const& p) { return gsl_Point(p.X(), p.Y(), 0.0); }

bool IsOldSketch(gml_BaseSketch const* s) { return s && s->IsA(ske_Sketch::TypeId); }

// The sketches of a sketch-based feature that the conversion looks at: not
// those of lofts.
prtF_SketchHolder const* ConvertibleSketches(ftr_Feature const* f) {
  auto const* feature = dynamic_cast<gmu_Feature const*>(f);
  if (!feature || feature->IsA(kLoftTypeId)) return nullptr;
  return dynamic_cast<prtF_SketchHolder const*>(feature);
}

// The old geometry's vertices in the order the conversion names them:
// ends first (start, end), then the centre; a closed ellipse has its one
// point on the curve as both ends.
std::vector<unsigned> OldOrder(skm_Geom const& g) {
  std::vector<unsigned> const& v = g.Vertices();
  switch (g.Kind()) {
    case skm_GeomKind::Ellipse: return {g.Vertex(1), g.Vertex(1), g.Vertex(0)};
    case skm_GeomKind::EllipticalArc: return {g.Vertex(1), g.Vertex(2), g.Vertex(0)};
    default: return v;
  }
}

// Draw types of the constrained sketch from the old ones; -1 keeps the
// entity's own.
int NewDrawType(int old) {
  switch (old) {
    case 1: return 1;
    case 2:
    case 5: return 2;
    case 3:
    case 4: return -1;
    default: return 0;
  }
}

bool SamePoint(gp_Pnt2d const& a, gp_Pnt2d const& b, double tolerance) { return a.Distance(b) <= tolerance; }

// A vertex or geometry held by the model: tied to a model entity or a
// datum, or a reference item.
bool IsReferenceEntity(skc_Sketch const& n, unsigned id) {
  if (skm_Vertex const* v = n.skm_Sketch::FindVertex(id))
    return v->IsReferenceVertex() || !n.VertexBackground(id).IsEmpty();
  if (skm_Geom const* g = n.FindGeom(id)) return g->GetDrawType() == 1 || !g->background.IsEmpty();
  return false;
}

// The text a curve keeps when it stands for a datum axis.
cow_String DatumAxisText(int feature, int instance) {
  char text[64];
  std::snprintf(text, sizeof text, "datum %d %d 0", feature, instance);
  return cow_String(text);
}
}  // namespace

unsigned ptoK_SketchConverter::NewId(unsigned oldId, int offset) const {
  if (oldId < kRenumberBase) return oldId;
  if (oldId == kRenumberBase) return oldId;
  unsigned id = oldId - kRenumberBase;
  return offset == -1 ? id : id + unsigned(offset);
}

unsigned ptoK_SketchConverter::Mapped(unsigned oldVertex) const {
  auto it = vertices_.find(oldVertex);
  return it == vertices_.end() ? 0 : it->second;
}

void ptoK_SketchConverter::ConvertSketch(ske_Sketch const& o, skc_Sketch& n) {
  vertices_.clear();
  geoms_.clear();
  n.SetID(o.GetID());
  n.SetTransform(o.GetTransform());
  if (o.view == kViewRegular || o.view == kViewAxisymmetric) n.DisplayOptions().viewKind = o.view - kViewRegular;

  // Vertices: the ordinary ones that some geometry uses, then the others
  // renumbered after them. Vertices and geometries share one id space, so
  // the renumbered vertices also start past the ordinary geometries.
  for (auto const& v : o.Vertices())
    if (v->GetID() < kRenumberBase && v->NmrOwners() > 0) ConvertVertex(o, *v, v->GetID(), n);
  unsigned next = n.NextItemId();
  for (auto const& g : o.Geoms())
    if (g->GetID() < kRenumberBase) next = std::max(next, g->GetID() + 1);
  vertexOffset_ = int(next) - 1;
  for (auto const& v : o.Vertices())
    if (v->GetID() >= kRenumberBase) ConvertVertex(o, *v, NewId(v->GetID(), vertexOffset_), n);

  // Geometry: the ordinary ones under their ids, then the others.
  for (auto const& g : o.Geoms())
    if (g->GetID() < kRenumberBase) ConvertGeom(o, *g, g->GetID(), n);
  geometryOffset_ = int(n.NextItemId()) - 1;
  for (auto const& g : o.Geoms())
    if (g->GetID() >= kRenumberBase) ConvertGeom(o, *g, NewId(g->GetID(), geometryOffset_), n);

  ConvertDimensions(o, n);
  n.Touch();

  // The axis lines.
  skc_GeomFactory geoms(&n, 2);
  skc_DimFactory dims(&n);
  int horizontal = geoms.CreateConstructionLine(gsl_Point(0, 0, 0), gsl_Point(20, 0, 0));
  int vertical = geoms.CreateConstructionLine(gsl_Point(0, 0, 0), gsl_Point(0, 20, 0));
  n.SetAxisLines(std::max(horizontal, 0), std::max(vertical, 0));
  for (int line : {horizontal, vertical})
    if (line > 0) dims.CreateConstraint(n.GetGeom(line), kFixed, false);

  if (!n.Evaluate(0)) {
    bool overdefined = false;
    for (auto const& g : n.Geoms()) overdefined = overdefined || g->SolveStatus() == 1;
    for (auto const& v : n.Vertices()) overdefined = overdefined || v->SolveStatus() == 1;
    for (auto const& d : n.Dims()) overdefined = overdefined || d->SolveStatus() == 1;
    for (auto const& c : n.Constraints()) overdefined = overdefined || c->SolveStatus() == 1;
    if (overdefined) {
      for (int id : n.GetDimensionIds()) {
        skc_Dim* d = n.GetDimension(id);
        d->SetReference(true);
        d->UpdateIfRefChanged();
      }
      n.Evaluate(0);
    }
  }

  skc_DisplayOptions& d = n.DisplayOptions();
  d.grid = o.GetGridDisplayOn();
  d.sheetSize = o.GetSheetSize();
  d.SetGridSize(o.GetGridSize());
  d.sheetAuto = o.GetSheetAuto();
  d.gridAuto = o.GetGridAuto();
  d.gridFrequency = o.GetGridFrequency();
  d.dimensionTextHeight = o.GetDimensionTextHeight();
  d.decimalPlaces = o.GetDimensionPrecision();
}

void ptoK_SketchConverter::ConvertVertex(ske_Sketch const& o, skm_Vertex const& v, unsigned k, skc_Sketch& n) {
  int drawType = v.GetID() > kRenumberBase ? 1 : 0;
  skm_Vertex* made = n.AddVertexWithId(k, v.Point(), drawType);
  if (!made) return;
  vertices_[v.GetID()] = k;
  if (!part_) return;
  bool referenced = false;
  skm_Geom const* firstOwner = v.NmrOwners() > 0 ? o.FindGeom(v.Owners()[0]) : nullptr;
  bool ownerIsReference = firstOwner && firstOwner->GetDrawType() == 1;
  gml_BaseSketch::DatumTie tie;
  if (o.VertexDatumTie(v.GetID(), tie)) {
    if (tie.end == 0 && tie.feature != 0) {
      dtmK_Datum reference(*part_, modelName_, dtf_HitRecord(dtf_HitRecord::dtf_POINT, tie.feature, tie.instance));
      std::unique_ptr<dtu_Datum> datum = reference.MakeDatum();
      if (auto const* point = dynamic_cast<dtu_DatumPoint const*>(datum.get())) {
        gp_Pnt p(point->Point().x(), point->Point().y(), point->Point().z());
        p.Transform(n.GetInverseTransform());
        if (SamePoint(gp_Pnt2d(p.X(), p.Y()), v.Point(), gsl_Util::DistanceResolution()))
          referenced = n.AssociateVertexToBackground(k, tie.feature, tie.instance);
      }
    }
  } else if (ownerIsReference) {
    std::unique_ptr<geu_GeomDescriptor> d = o.VertexBackgroundDescriptor(v.GetID());
    if (d && (d->EntityKind() == gml_VertexKind || d->EntityKind() == gml_EdgeKind))
      referenced = n.AssociateVertexToBackground(k, o.VertexBackground(v.GetID()));
  }
  if (referenced) skc_DimFactory(&n).CreateConstraint(n.GetVertex(int(k)), kFixed, true);
}

void ptoK_SketchConverter::ConvertGeom(ske_Sketch const& o, skm_Geom const& g, unsigned k, skc_Sketch& n) {
  std::vector<unsigned> old = OldOrder(g);
  std::vector<unsigned> m;
  m.reserve(old.size());
  for (unsigned v : old) {
    unsigned mapped = Mapped(v);
    if (!mapped) return;  // no counterpart
    m.push_back(mapped);
  }
  if (m.empty()) return;
  skc_DimFactory dims(&n);
  auto vertex = [&](int i) -> skc_Entity const* { return n.GetVertex(int(m[std::size_t(i)])); };
  int oldDraw = g.GetDrawType();
  skm_Geom* made = nullptr;
  auto constrain = [&](skc_Entity const* a, skc_Entity const* b, int type, bool flag) {
    if (a && b && a != b) dims.CreateConstraint(a, b, type, flag);
  };

  switch (g.Kind()) {
    case skm_GeomKind::ConstructionLine:
    case skm_GeomKind::Line: {
      bool construction = g.Kind() == skm_GeomKind::ConstructionLine || oldDraw == 2 || oldDraw == 5;
      if (construction) {
        double angle = g.Angle();
        if (g.Kind() == skm_GeomKind::Line && m.size() >= 2) {
          gp_Vec2d d(n.VertexPoint(m[0]), n.VertexPoint(m[1]));
          if (d.Magnitude() <= skm_Sketch::kPointTol) return;
          angle = std::atan2(d.Y(), d.X());
        }
        made = n.AddGeomWithId(k, skm_GeomKind::ConstructionLine, {m[0]}, 2);
        if (!made) return;
        made->SetAngle(angle);
        if (oldDraw == 5) made->centerLine = true;
        break;
      }
      if (m.size() < 2 || !(made = n.AddGeomWithId(k, skm_GeomKind::Line, {m[0], m[1]}, 0))) return;
      constrain(made, vertex(0), kCoincident, true);
      constrain(made, vertex(1), kCoincident, true);
      break;
    }
    case skm_GeomKind::ConstructionCircle:
    case skm_GeomKind::Circle: {
      if (m.size() < 2) return;
      bool construction = g.Kind() == skm_GeomKind::ConstructionCircle || oldDraw == 2;
      made = n.AddGeomWithId(k, construction ? skm_GeomKind::ConstructionCircle : skm_GeomKind::Circle, {m[0], m[1]},
                             0);
      if (!made) return;
      if (construction)
        for (unsigned v : {m[0], m[1]}) n.skm_Sketch::FindVertex(v)->SetSpot(true);
      constrain(made, vertex(0), kConcentric, !construction);
      constrain(made, vertex(1), kCoincident, !construction);
      break;
    }
    case skm_GeomKind::Arc:
    case skm_GeomKind::Blend: {
      if (m.size() < 3) return;
      bool clockwise = !g.CounterClockwise();
      std::vector<unsigned> on = clockwise ? std::vector<unsigned>{m[0], m[1], m[2]}
                                           : std::vector<unsigned>{m[1], m[0], m[2]};
      if (!(made = n.AddGeomWithId(k, skm_GeomKind::Arc, on, 0))) return;
      made->SetCounterClockwise(false);
      constrain(made, vertex(0), kCoincident, true);
      constrain(made, vertex(1), kCoincident, true);
      constrain(made, vertex(2), kConcentric, true);
      if (g.Kind() == skm_GeomKind::Blend) {
        // The trimmed curves: the other geometries at the blend's two ends.
        std::vector<skc_Geom const*> trimmed;
        for (int end = 0; end < 2 && trimmed.size() < 2; ++end)
          for (unsigned owner : o.FindVertex(old[std::size_t(end)])->Owners())
            if (owner != g.GetID()) {
              auto it = geoms_.find(owner);
              skc_Geom const* t = it == geoms_.end() ? nullptr : n.GetGeom(int(it->second));
              if (t && std::find(trimmed.begin(), trimmed.end(), t) == trimmed.end()) trimmed.push_back(t);
              break;
            }
        for (skc_Geom const* t : trimmed) constrain(made, t, kTangent, false);
        if (trimmed.size() == 2) {
          for (int end = 0; end < 2; ++end) {
            unsigned at = m[std::size_t(end)];
            gp_Pnt2d p = n.VertexPoint(at);
            unsigned best = 0;
            double bestDistance = 0;
            for (skc_Geom const* t : trimmed) {
              unsigned found = 0;
              for (unsigned tv : t->Vertices())
                if (SamePoint(n.VertexPoint(tv), p, skm_Sketch::kPointTol)) found = tv;
              if (!found) {
                best = 0;
                break;
              }
              double dist = n.VertexPoint(found).Distance(p);
              if (!best || dist <= bestDistance) best = found, bestDistance = dist;
            }
            if (best && best != at) constrain(n.GetVertex(int(at)), n.GetVertex(int(best)), kCoincident, false);
          }
        }
      }
      break;
    }
    case skm_GeomKind::Ellipse:
    case skm_GeomKind::EllipticalArc: {
      if (m.size() < 3) return;
      bool closed = g.Kind() == skm_GeomKind::Ellipse;
      made = closed ? n.AddGeomWithId(k, skm_GeomKind::Ellipse, {m[2], m[0]}, 0)
                    : n.AddGeomWithId(k, skm_GeomKind::EllipticalArc, {m[2], m[0], m[1]}, 0);
      if (!made) return;
      made->SetMinorRadius(g.MinorRadius());
      if (!closed) {
        made->SetMajorDirection(g.MajorDirection());
        made->SetMajorRadius(g.MajorRadius());
        made->SetCounterClockwise(g.CounterClockwise());
      }
      constrain(vertex(0), made, kCoincident, false);
      constrain(vertex(1), made, kCoincident, false);
      constrain(vertex(2), made, kConcentric, false);
      if (SamePoint(n.VertexPoint(m[0]), n.VertexPoint(m[1]), gsl_Util::DistanceResolution()))
        constrain(vertex(0), vertex(1), kCoincident, false);
      break;
    }
    case skm_GeomKind::Spline: {
      if (!(made = n.AddGeomWithId(k, skm_GeomKind::Spline, m, 0))) return;
      for (std::size_t i = 0; i < m.size(); ++i) constrain(vertex(int(i)), made, kCoincident, true);
      break;
    }
    case skm_GeomKind::Nurbs: {
      if (m.size() < 2) return;
      // The curve as its poles run (the store puts its vertices at its ends).
      if (g.poles.size() < 2) return;
      gp_Pnt2d start = g.poles.front(), end = g.poles.back();
      gp_Pnt2d s = n.VertexPoint(m[0]), e = n.VertexPoint(m[1]);
      bool reversed = false;
      if (SamePoint(start, e, skm_Sketch::kPointTol)) {
        reversed = true;
      } else {
        bool endsSwapped = SamePoint(start, e, kNurbsNear) && SamePoint(end, s, kNurbsNear);
        bool endsKept = SamePoint(start, s, kNurbsNear) && SamePoint(end, e, kNurbsNear);
        if (endsSwapped || endsKept) {
          for (auto const& w : n.Vertices()) {
            unsigned id = w->GetID();
            if (id != m[0] && SamePoint(w->Point(), s, kNurbsNear)) constrain(w.get(), vertex(0), kCoincident, false);
            else if (id != m[1] && SamePoint(w->Point(), e, kNurbsNear))
              constrain(w.get(), vertex(1), kCoincident, false);
          }
          reversed = endsSwapped;
        }
      }
      // The curve keeps its sense; its first vertex is the one it starts at.
      std::vector<unsigned> ends = reversed ? std::vector<unsigned>{m[1], m[0]} : std::vector<unsigned>{m[0], m[1]};
      made = n.AddGeomWithId(k, skm_GeomKind::Nurbs, ends, 0);
      if (!made) return;
      made->degree = g.degree;
      made->poles = g.poles;
      made->weights = g.weights;
      made->knots = g.knots;
      made->multiplicities = g.multiplicities;
      made->Changed();
      for (int i = 0; i < 2; ++i) constrain(vertex(i), made, kCoincident, true);
      break;
    }
    case skm_GeomKind::Spot: {
      // A spot stays a spot on its vertex; it takes no draw type, tie or id
      // count of a geometry.
      skm_Vertex* v = n.skm_Sketch::FindVertex(m[0]);
      made = n.AddGeomWithId(k, skm_GeomKind::Spot, {m[0]}, 2);
      v->SetDrawType(2);
      v->SetSpot(true);
      if (oldDraw == 6) v->SetTwistCenter(true);
      if (made) geoms_[g.GetID()] = k;
      return;
    }
  }
  if (!made) return;
  geoms_[g.GetID()] = k;
  int drawType = NewDrawType(oldDraw);
  if (drawType >= 0) made->SetDrawType(drawType);
  if (part_) ReferenceGeometry(o, g, n, *static_cast<skc_Geom*>(made));
}

void ptoK_SketchConverter::ReferenceGeometry(ske_Sketch const& o, skm_Geom const& g, skc_Sketch& n, skc_Geom& made) {
  skc_DimFactory dims(&n);
  std::unique_ptr<geu_GeomDescriptor> edge = o.GeomBackgroundDescriptor(g.GetID());
  if (edge && edge->EntityKind() == gml_EdgeKind) {
    if (n.AssociateCoedgeToBackground(made.GetID(), g.background)) dims.CreateConstraint(&made, kFixed, true);
    return;
  }
  if (g.Kind() != skm_GeomKind::Line || g.Vertices().size() < 2) return;
  gml_BaseSketch::DatumTie a, b;
  if (!o.VertexDatumTie(g.Vertex(0), a) || !o.VertexDatumTie(g.Vertex(1), b)) return;
  if (a.end == 0 || b.end == 0 || a.feature != b.feature || a.instance != b.instance || a.end == b.end) return;
  dtmK_Datum reference(*part_, modelName_, dtf_HitRecord(dtf_HitRecord::dtf_AXIS, a.feature, a.instance));
  if (!reference.MakeDatum()) return;
  // The line follows the datum axis through its two ends.
  n.AssociateVertexToBackground(made.Vertex(0), a.feature, a.instance, a.end);
  n.AssociateVertexToBackground(made.Vertex(1), b.feature, b.instance, b.end);
  if (n.AssociateCoedgeToBackground(made.GetID(), DatumAxisText(a.feature, a.instance)))
    dims.CreateConstraint(&made, kFixed, true);
}

void ptoK_SketchConverter::ConvertDimensions(ske_Sketch const& o, skc_Sketch& n) {
  skc_DimFactory dims(&n);
  auto geom = [&](unsigned oldId) -> skc_Geom const* {
    auto it = geoms_.find(oldId);
    return it == geoms_.end() ? nullptr : n.GetGeom(int(it->second));
  };
  auto vertex = [&](unsigned oldId) -> skc_Vertex const* {
    unsigned id = Mapped(oldId);
    return id ? n.GetVertex(int(id)) : nullptr;
  };
  auto allReference = [&](std::initializer_list<skc_Entity const*> refs) {
    for (skc_Entity const* e : refs)
      if (!IsReferenceEntity(n, e->GetID())) return false;
    return true;
  };
  for (auto const& d : o.Dims()) {
    std::vector<unsigned> const& refs = d->References();
    gsl_Point at = G3(d->TextPoint());
    if (d->IsA(ske_DimObl::TypeId) || d->IsA(ske_DimHor::TypeId) || d->IsA(ske_DimVer::TypeId)) {
      if (refs.size() < 2) continue;
      skc_Vertex const* a = vertex(refs[0]);
      skc_Vertex const* b = vertex(refs[1]);
      if (!a || !b) continue;
      bool reference = allReference({a, b});
      if (d->IsA(ske_DimHor::TypeId)) dims.CreateHorizontalDimension(a, b, at, reference);
      else if (d->IsA(ske_DimVer::TypeId)) dims.CreateVerticalDimension(a, b, at, reference);
      else dims.CreateObliqueDimension(a, b, at, reference);
    } else if (d->IsA(ske_DimRad::TypeId)) {
      skc_Geom const* g = refs.empty() ? nullptr : geom(refs[0]);
      if (!g) continue;
      bool reference = allReference({g});
      if (g->IsA(skc_Ellipse::TypeId)) {
        dims.CreateRadialDimension(g, at, 2, reference);
        dims.CreateRadialDimension(g, at, 3, reference);
      } else {
        dims.CreateRadialDimension(g, at, 0, reference);
      }
    } else if (d->IsA(ske_DimAng::TypeId)) {
      if (refs.size() < 2) continue;
      skc_Geom const* a = geom(refs[0]);
      skc_Geom const* b = geom(refs[1]);
      if (!a || !b) continue;
      dims.CreateAngularDimension(a, b, at, allReference({a, b}));
    }
    // Other kinds have no counterpart and are left out.
  }
}

bool ptoK_SketchConverter::CheckAnalyticRigidSurfOrientation(ske_Sketch* oldSketch, skc_Sketch* newSketch) {
  if (!oldSketch || !newSketch) return true;
  oldSketch->MakeSection();
  newSketch->MakeSection();
  skm_Point p0, p1;
  skm_Vector t0, t1;
  bool had = oldSketch->StartPoint(p0) && oldSketch->StartTangent(t0);
  bool has = newSketch->StartPoint(p1) && newSketch->StartTangent(t1);
  if (had != has) return false;
  if (!had) return true;
  if (p0.Distance(p1) > gsl_Util::DistanceResolution()) return false;
  if (t0.Magnitude() <= gsl_Util::ZeroTolerance() || t1.Magnitude() <= gsl_Util::ZeroTolerance())
    return t0.Magnitude() <= gsl_Util::ZeroTolerance() && t1.Magnitude() <= gsl_Util::ZeroTolerance();
  return t0.Angle(t1) <= gsl_Util::AngleResolution();
}

bool ptoK_SketchConverter::ConvertFeature(ftr_PrimaryObject* part, cow_String const& modelName, gmu_Feature& feature,
                                          atr_String& messages, bool partIsAnalyticRigid) {
  part_ = part;
  modelName_ = modelName;
  bool result = false;
  bool analyticRigidSurface = feature.IsA(prtF_AnalyticRigidSurf::TypeId());
  if (auto* holder = dynamic_cast<prtF_SketchHolder*>(&feature)) {
    for (int i = 0; i < holder->NmrSketches(); ++i) {
      auto* old = holder->GetSketch(i);
      if (!IsOldSketch(old)) continue;
      auto* oldSketch = static_cast<ske_Sketch*>(old);
      auto made = std::make_unique<skc_Sketch>();
      made->SetTransform(oldSketch->GetTransform());
      ConvertSketch(*oldSketch, *made);
      result = true;
      if (analyticRigidSurface && !CheckAnalyticRigidSurfOrientation(oldSketch, made.get())) {
        if (!partIsAnalyticRigid) {
          messages << kNotConverted;
          continue;
        }
        messages << kOrientationChanged;
      }
      holder->SetSketch(std::move(made), i);
      feature.Backup();
    }
  }
  if (auto* placed = dynamic_cast<gml_PlacementHolder*>(&feature)) {
    auto const* old = dynamic_cast<sktF_Placement const*>(&placed->GetPlacement());
    if (old) {
      gsl_Vector shift = old->GetTranslation();
      unsigned sketchId = old->GetSketchId();
      auto fresh = std::make_unique<skc_NewPlacement>(sketchId);
      fresh->SetStored(old->GetTransform(), old->IsConstrained());
      placed->ReplacePlacement(std::move(fresh));
      result = true;
      auto* holder = dynamic_cast<prtF_SketchHolder*>(&feature);
      if (holder && (shift.x() != 0.0 || shift.y() != 0.0 || shift.z() != 0.0)) {
        for (int i = 0; i < holder->NmrSketches(); ++i) {
          gml_BaseSketch* s = holder->GetSketch(i);
          if (!s || s->GetID() != sketchId) continue;
          gp_Trsf2d move;
          move.SetTranslation(gp_Vec2d(shift.x(), shift.y()));
          s->Transform(move);
          s->Touch();
        }
      }
    }
  }
  return result;
}

bool ptoK_SketchConverter::CheckAnalyticRigidSurfOrientation(ftr_PrimaryObject const* part) {
  if (!part) return true;
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  for (int id : list.Ids()) {
    prtF_SketchHolder const* holder = ConvertibleSketches(list.ConstGet(id));
    if (!holder || holder->NmrSketches() == 0) continue;
    bool analyticRigidSurface = list.ConstGet(id)->IsA(prtF_AnalyticRigidSurf::TypeId());
    for (int i = 0; i < holder->NmrSketches(); ++i) {
      gml_BaseSketch const* s = holder->ConstGetSketch(i);
      // A sketch that is not an old one ends this feature's sketches; the
      // walk goes on with the next feature.
      if (!IsOldSketch(s)) break;
      std::unique_ptr<ske_Sketch> old(static_cast<ske_Sketch*>(s->DeepCopy().release()));
      skc_Sketch scratch;
      scratch.SetTransform(old->GetTransform());
      ConvertSketch(*old, scratch);
      if (analyticRigidSurface && !CheckAnalyticRigidSurfOrientation(old.get(), &scratch)) return false;
    }
  }
  return true;
}

unsigned ptoK_SketchConverter::LoftTypeId() { return kLoftTypeId; }

bool ptoK_SketchConverter::HasOldSketches(ptoK_Part* part) {
  if (!part) return false;
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  for (int id : list.Ids()) {
    prtF_SketchHolder const* holder = ConvertibleSketches(list.ConstGet(id));
    if (!holder) continue;
    for (int i = 0; i < holder->NmrSketches(); ++i)
      if (IsOldSketch(holder->ConstGetSketch(i))) return true;
  }
  return false;
}
