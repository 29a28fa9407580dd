#include "skcK_ProjectGeometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <BRep_Tool.hxx>

#include <cmath>
#include <vector>
#include <memory>
#include <string>

#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_GeomDescriptor.h"
#include "gml_CreatorAttrib.h"
#include "gsl_Util.h"
#include "pnt_DebugPrint.h"
#include "skm_EdgeProjection.h"
#include "typ_DebugFlags.h"

namespace {
using Kind = skcK_ProjectGeometry::skcK_ProjectTypeEnm;

constexpr char kEdgesFailed[] =
    "%d edges failed to project. Projection of edges might fail if the projection plane is perpendicular to the "
    "edge.";
constexpr char kLines[] =
    "%d edges which lie on planes perpendicular to the projection plane were projected as lines. These lines "
    "cannot be associated with the generating edges.";
constexpr char kVerticesFailed[] = "%d vertices failed to project.";
constexpr char kCapped[] =
    "Due to the complexity of the given geometry, the automatic projection of coplanar edges has been restricted "
    "to a %d.";

double Tol() { return gsl_Util::DistanceResolution(); }

void Warn(char const* text, int count) {
  std::string t(text);
  t.replace(t.find("%d"), 2, std::to_string(count));
  cmdC_GetWIP()->Warning(atr_String(t.c_str()));
}

bool Banner() { return typ_DebugFlags::GetDebugFlags(9) > 2; }

// Raises the sketch's deferred-update flag for the projection and lowers it
// on every way out; the sketch is evaluated once, on the normal way out.
class tDeferredUpdate {
public:
  explicit tDeferredUpdate(skc_Sketch& s) : sketch_(s) { s.deferredUpdate = true; }
  ~tDeferredUpdate() { sketch_.deferredUpdate = false; }
  void Finish() {
    sketch_.deferredUpdate = false;
    sketch_.Evaluate(0);
  }
  tDeferredUpdate(tDeferredUpdate const&) = delete;
  tDeferredUpdate& operator=(tDeferredUpdate const&) = delete;

private:
  skc_Sketch& sketch_;
};


ftr_EvaluatedRep const* RepOf(ftr_FeatureList const* list) { return list ? &list->ConstEvaluatedRep() : nullptr; }

skm_EdgeProjection ProjectionFor(skc_Sketch const& sketch, ftr_FeatureList const* list, int instance) {
  skm_Matrix placement;
  if (list) {
    ftr_Transform m = list->ConstEvaluatedRep().GetTransform(instance);
    placement = skm_PlacementOf(m.data());
  }
  return skm_EdgeProjection(placement, sketch.InverseTransform(), Tol());
}

bool Newer(unsigned limit, gml_GeometricComponent const* gc) { return limit && gc && gml_CreatingFeature(gc) >= limit; }
bool Newer(unsigned limit, gml_CoedgeGI const* c) {
  return limit && (Newer(limit, static_cast<gml_GeometricComponent const*>(c)) || Newer(limit, c->Edge()) ||
                   Newer(limit, c->StartVertex()) || Newer(limit, c->EndVertex()));
}

// An edge of no length or one without a curve (a point or line the model
// keeps for attaching entities) makes no geometry.
bool IsAttachment(gml_CoedgeGI const* c) {
  TopoDS_Edge const edge = TopoDS::Edge(c->Shape());
  return edge.IsNull() || BRep_Tool::Degenerated(edge) || !c->StartVertex() || !c->EndVertex();
}

// Of an edge's coedges the one running with the edge (the first, for an
// edge whose coedges all run against it).
bool RunsAgainstItsEdge(gml_GeometricModel const& model, gml_CoedgeGI const* c) {
  if (c->Sense()) return false;
  for (gml_CoedgeGI const* o = c->Partner(); o && o != c; o = o->Partner())
    if (o->Sense()) return true;
  return model.EdgeToCoedge(c->Edge()) != c;
}

// Points along the edge (its ends and three inside), in sketch coordinates
// as placed, not flattened.
std::vector<gsl_Point> Samples(TopoDS_Edge const& edge, skm_EdgeProjection const& proj) {
  std::vector<gsl_Point> out;
  try {
    BRepAdaptor_Curve const ad(edge);
    double const u0 = ad.FirstParameter(), u1 = ad.LastParameter();
    for (int i = 0; i <= 4; ++i) {
      gp_Pnt const q = ad.Value(u0 + (u1 - u0) * i / 4.0);
      out.push_back(proj.Point(gsl_Point(q.X(), q.Y(), q.Z()), false));
    }
  } catch (Standard_Failure const&) {
    out.clear();
  }
  return out;
}

// The coedge lies in the sketch plane.
bool OnSketchPlane(gml_CoedgeGI const& c, skm_EdgeProjection const& proj) {
  std::vector<gsl_Point> const points = Samples(TopoDS::Edge(c.Shape()), proj);
  if (points.empty()) return false;
  for (gsl_Point const& p : points)
    if (std::fabs(p.z()) > Tol()) return false;
  return true;
}

// The edge runs straight within 1e-5.
bool IsStraight(TopoDS_Edge const& edge, skm_EdgeProjection const& proj) {
  std::vector<gsl_Point> const points = Samples(edge, proj);
  if (points.size() < 2) return false;
  gsl_Point const& a = points.front();
  gsl_Vector d = points.back() - a;
  double const length = d.Length();
  if (length <= Tol()) return false;
  d = d * (1.0 / length);
  for (gsl_Point const& p : points) {
    gsl_Vector const w = p - a;
    if ((w - d * w.Dot(d)).Length() > 1e-5) return false;
  }
  return true;
}

class tFixer {
public:
  tFixer(skc_Sketch& s, bool on) : sketch_(s), dims_(&s), on_(on) {}
  void Geom(int id, bool withVertices) {
    if (!on_ || id <= 0) return;
    skc_Geom const* g = sketch_.ConstGetGeom(id);
    if (!g) return;
    dims_.CreateConstraint(g, 5, true);
    if (!withVertices) return;
    for (unsigned v : g->Vertices()) Vertex(int(v));
  }
  void Vertex(int id) {
    if (skc_Vertex const* v = id > 0 ? sketch_.ConstGetVertex(id) : nullptr) dims_.CreateConstraint(v, 5, true);
  }

private:
  skc_Sketch& sketch_;
  skc_DimFactory dims_;
  bool on_;
};

int DrawKind(Kind kind) { return kind == Kind::PROJECT_REFERENCE ? 1 : 0; }
int SearchKind(Kind kind) { return kind == Kind::PROJECT_REFERENCE ? 2 : 0; }

std::unique_ptr<geu_GeomDescriptor> EdgeTie(gml_CoedgeGI const& c, int instance) {
  return std::make_unique<geu_EdgeDescriptor>(*c.Edge(), instance);
}
}  // namespace

void skcK_ProjectGeometry::ReportLines() {
  if (linesCount_ != 0) Warn(kLines, linesCount_);
  linesCount_ = 0;
}

int skcK_ProjectGeometry::ProjectCoedge(skc_Sketch* sketch, ftr_FeatureList const* featureList, int instance,
                                        gml_CoedgeGI const* coedge, Kind kind) {
  if (!sketch || !coedge || !coedge->Edge()) return -1;
  if (IsAttachment(coedge)) return 0;
  skc_Sketch& s = *sketch;
  bool const fixing = kind != Kind::PROJECT_UNCONSTRAINED;
  bool const tying = fixing && featureList;
  int const draw = DrawKind(kind);
  skc_GeomFactory factory(&s, SearchKind(kind));
  tFixer fix(s, fixing);
  skm_EdgeProjection const proj = ProjectionFor(s, featureList, instance);
  TopoDS_Edge const edge = TopoDS::Edge(coedge->Shape());
  gsl_Point p1, p2;
  proj.Ends(edge, p1, p2);

  int made = -1;
  bool endTies = true;
  using C = skm_EdgeProjection::Conic;
  C const conic = proj.ByKind(edge);
  switch (conic.kind) {
    case C::Line: made = factory.CreateLine(p1, p2, draw, true); break;
    case C::Circle: made = factory.CreateCircle(conic.c, p1, draw, true); break;
    case C::Arc: {
      gsl_Vector const radius = p1 - conic.c;
      bool const sense = radius.x() * conic.tangent.y() - radius.y() * conic.tangent.x() > 0;
      made = factory.CreateArcCSE(p1, p2, conic.c, sense, draw, true);
      break;
    }
    case C::Ellipse:
    case C::EllipticalArc:
      made = factory.CreateEllipticalArc(conic.c, p1, p2, conic.major, conic.minor / conic.major.Length(),
                                         conic.counterClockwise, draw, true);
      break;
    default: break;
  }
  if (made > 0) {
    fix.Geom(made, true);
    if (tying) {
      s.AssociateCoedgeToBackground(unsigned(made), EdgeTie(*coedge, instance));
      if (conic.kind != C::Line)
        if (unsigned centre = s.LocateVertexOnGeom(unsigned(made), conic.c))
          s.AssociateVertexToBackground(centre, EdgeTie(*coedge, instance));
    }
  } else {
    // The general road: a line for an edge seen edge-on, else NURBS.
    if (kind == Kind::PROJECT_UNCONSTRAINED && IsStraight(edge, proj)) made = factory.CreateLine(p1, p2, draw, false);
    if (made <= 0) {
      skm_EdgeProjection::General const general = proj.ByKernel(edge);
      if (general.kind == skm_EdgeProjection::General::EdgeOn) {
        made = factory.CreateLine(general.lo, general.hi, draw, true);
        endTies = false;
        if (made > 0 && fixing) {
          fix.Geom(made, false);
          ++linesCount_;
        }
      } else if (general.kind == skm_EdgeProjection::General::Nurbs) {
        made = factory.CreateNurbs(general.degree, general.poles, general.weights, general.knots,
                                   general.multiplicities, draw);
        if (made > 0) {
          fix.Geom(made, true);
          if (tying) s.AssociateCoedgeToBackground(unsigned(made), EdgeTie(*coedge, instance));
        }
      }
    }
  }
  if (made <= 0) return -1;
  if (tying && endTies) {
    gml_VertexGI const* ends[2] = {coedge->StartVertex(), coedge->EndVertex()};
    gsl_Point const at[2] = {p1, p2};
    for (int i = 0; i < 2; ++i) {
      unsigned v = s.LocateVertexOnGeom(unsigned(made), at[i]);
      skc_Vertex const* sv = v ? s.ConstGetVertex(int(v)) : nullptr;
      if (!sv || !ends[i] || sv->IsReferenceVertex()) continue;
      s.AssociateVertexToBackground(v, std::make_unique<geu_VtxDescriptor>(*ends[i], instance));
    }
  }
  return made;
}

int skcK_ProjectGeometry::ProjectVertex(skc_Sketch* sketch, ftr_FeatureList const* featureList, int instance,
                                        gml_VertexGI const* vertex) {
  if (!sketch || !vertex) return -1;
  skc_Sketch& s = *sketch;
  gsl_Point const p = ProjectionFor(s, featureList, instance).Point(vertex->Point());
  skc_GeomFactory factory(&s, 2);
  int const v = factory.CreateSpot(p, 0);
  if (v <= 0) return -1;
  tFixer(s, true).Vertex(v);
  if (featureList) s.AssociateVertexToBackground(unsigned(v), std::make_unique<geu_VtxDescriptor>(*vertex, instance));
  return v;
}

skcK_ProjectGeometry::skcK_ProjectGeometry(skc_Sketch* sketch, ftr_FeatureList const* featureList, Kind kind,
                                           skcK_ProjectionFilterEnm filter, unsigned upToFeature,
                                           int maxCoplanarEdges, int edgeCount, gml_BaseIGC<gml_CoedgeGI> const* edges,
                                           int vertexCount, gml_BaseIGC<gml_VertexGI> const* vertices) {
  skm_ProjectionTimer const timer;
  if (Banner()) pnt_debugPrint("skcK_ProjectGeometry()\n");
  if (!sketch) return;
  ftr_EvaluatedRep const* rep = RepOf(featureList);
  bool const given = edgeCount > 0 || vertexCount > 0;
  // Without a feature list only the given entities, untied.
  if ((rep && rep->Count() == 0) || (!rep && !given)) {
    if (Banner()) timer.Print(0);
    return;
  }
  skc_Sketch& s = *sketch;
  tDeferredUpdate deferred(s);
  cmdC_WIP* wip = cmdC_GetWIP();
  if (given) {
    int failed = 0;
    for (int i = 0; i < edgeCount && edges; ++i) {
      wip->CheckInterrupt();
      gml_CoedgeGI const* c = edges[i].Get();
      if (!c || Newer(upToFeature, c)) continue;
      if (ProjectCoedge(sketch, featureList, featureList ? int(edges[i].Owner()) : -1, c, kind) < 0) ++failed;
    }
    if (failed > 0) Warn(kEdgesFailed, failed);
    ReportLines();
    failed = 0;
    for (int i = 0; i < vertexCount && vertices; ++i) {
      wip->CheckInterrupt();
      gml_VertexGI const* v = vertices[i].Get();
      if (!v || Newer(upToFeature, v)) continue;
      if (ProjectVertex(sketch, featureList, featureList ? int(vertices[i].Owner()) : -1, v) < 0) ++failed;
    }
    if (failed > 0) Warn(kVerticesFailed, failed);
  } else {
    int skipped = 0;
    for (int id : rep->Ids()) {
      gml_GeometricModel const* model = brp_ConstGetGM(*rep, id);
      if (!model) continue;
      skm_EdgeProjection const proj = ProjectionFor(s, featureList, id);
      for (int k = 1;; ++k) {
        gml_CoedgeGI const* c = model->GetCoedge(k);
        if (!c) break;
        wip->CheckInterrupt();
        if (maxCoplanarEdges != 0 && filter == skcK_COPLANAR_EDGES && projected_ >= maxCoplanarEdges) {
          Warn(kCapped, maxCoplanarEdges);
          break;
        }
        if (Newer(upToFeature, c) || RunsAgainstItsEdge(*model, c)) continue;
        if (filter == skcK_COPLANAR_EDGES && !OnSketchPlane(*c, proj)) {
          ++skipped;
          continue;
        }
        ProjectCoedge(sketch, featureList, id, c, kind);
        ++projected_;
      }
      ReportLines();
      if (typ_DebugFlags::GetDebugFlags(850) > 1)
        pnt_debugPrint("%s(%d):\nnmr_projected edges = %d\nnmr_skipped edges = %d\n%s(%d)\n", __FILE__, __LINE__,
                       projected_, skipped, __FILE__, __LINE__);
      skc_GeomFactory factory(&s, SearchKind(kind));
      tFixer fix(s, true);
      // Datum points as construction spots, tied to their feature.
      if (auto const* table = rep->Get<ftr_RefPointTable>(id, "ref_PointTable")) {
        for (auto const& e : table->points) {
          if (upToFeature && unsigned(e.first) >= upToFeature) continue;
          gsl_Point const p = proj.Point(gsl_Point(e.second.xyz[0], e.second.xyz[1], e.second.xyz[2]));
          int const v = factory.CreateSpot(p, 2);
          if (v <= 0) continue;
          s.AssociateVertexToBackground(unsigned(v), e.first, id);
          fix.Vertex(v);
        }
      }
      // Datum axes as construction lines; one normal to the sketch is none.
      ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(id, *rep);
      if (!datums) continue;
      for (auto const& e : datums->All()) {
        auto const* axis = dynamic_cast<dtu_DatumAxis const*>(e.second.get());
        if (!axis || (upToFeature && unsigned(e.first) >= upToFeature)) continue;
        gsl_Point const a = proj.Point(axis->Point());
        gsl_Point const b = proj.Point(axis->Point() + axis->Direction());
        if (a.Distance(b) <= Tol()) continue;
        int const line = factory.CreateConstructionLine(a, b);
        if (line <= 0) continue;
        if (skc_Geom const* g = s.ConstGetGeom(line))
          if (!g->Vertices().empty()) s.AssociateVertexToBackground(g->Vertices().front(), e.first, id, 1);
        fix.Geom(line, false);
      }
    }
  }
  deferred.Finish();
  if (Banner()) timer.Print(projected_);
}

skcK_ProjectGeometry::skcK_ProjectGeometry(skc_Sketch* sketch, gml_GeometricModel const& model) {
  if (!sketch) return;
  skc_Sketch& s = *sketch;
  tDeferredUpdate deferred(s);
  int failed = 0;
  for (int k = 1; k <= model.NumberOfEdges(); ++k) {
    cmdC_GetWIP()->CheckInterrupt();
    gml_CoedgeGI const* c = model.EdgeToCoedge(model.GetEdge(k));
    if (c && ProjectCoedge(sketch, nullptr, -1, c, PROJECT_UNCONSTRAINED) == -1) ++failed;
  }
  if (failed > 0) Warn(kEdgesFailed, failed);
  ReportLines();
  deferred.Finish();
}
