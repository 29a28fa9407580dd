#include "sktK_Toolset.h"

#include <TopoDS.hxx>

#include <memory>
#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_CreatorAttrib.h"
#include "gsl_Util.h"
#include "pnt_DebugPrint.h"
#include "skm_EdgeProjection.h"
#include "typ_DebugFlags.h"

namespace {
using Kind = sktK_Toolset::sktK_ProjectTypeEnm;

constexpr char kEdgesFailed[] =
    "%d edges failed to project. Projection of edges might fail if the\nprojection plane is perpendicular to the "
    "edge or if the projection creates\nduplicate or invalid entities.";
constexpr char kVerticesFailed[] =
    "%d vertices failed to project. Projection of vertices\nmight fail if the projection creates duplicate entities.";
constexpr char kAddFailed[] =
    "%d edges failed to project.\nProjection of edges might fail if the\nprojection plane is perpendicular to the "
    "edge\nor if the projection creates duplicate or invalid entities.";

double Tol() { return gsl_Util::DistanceResolution(); }

// The message of a key with the count in place of its %d.
atr_String CountMessage(char const* key, int count) {
  std::string text = atr_Translate(key).Std();
  std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return atr_String(text.c_str());
}


bool Verbose() { return typ_DebugFlags::GetDebugFlags(9) > 2; }

// Puts the sketch's interesting-point switch back as it was, also when an
// exception (an interruption, a refusal of the engine) passes through.
class IPSwitchRestore {
public:
  explicit IPSwitchRestore(ske_Sketch& s) : sketch_(s), on_(s.GetIPCalculationsOn()) { s.SetIPCalculationsOn(false); }
  ~IPSwitchRestore() { Restore(); }
  void Restore() {
    if (done_) return;
    done_ = true;
    sketch_.SetIPCalculationsOn(on_);
  }
  IPSwitchRestore(IPSwitchRestore const&) = delete;
  IPSwitchRestore& operator=(IPSwitchRestore const&) = delete;

private:
  ske_Sketch& sketch_;
  bool on_;
  bool done_ = false;
};

skm_EdgeProjection ProjectionFor(ske_Sketch const& sketch, ftr_EvaluatedRep const& rep, unsigned instance) {
  ftr_Transform m = rep.GetTransform(int(instance));
  return skm_EdgeProjection(skm_PlacementOf(m.data()), sketch.InverseTransform(), Tol());
}

bool Newer(unsigned limit, gml_GeometricComponent const* gc) {
  return limit && gc && gml_CreatingFeature(gc) >= limit;
}
bool Newer(unsigned limit, gml_CoedgeGI const* c) {
  return limit && (Newer(limit, static_cast<gml_GeometricComponent const*>(c)) ||
                   Newer(limit, c->Edge()) || Newer(limit, c->StartVertex()) || Newer(limit, c->EndVertex()));
}

// A copy of the creation for a kind's regular geometry: draw type 0 or 7,
// nothing for references only.
int CopyDrawType(Kind kind) { return kind == Kind::PROJECT_CONSTRAINED ? 0 : 7; }

unsigned MakeConic(ske_Sketch& s, skm_EdgeProjection::Conic const& c, int drawType) {
  using K = skm_EdgeProjection::Conic;
  switch (c.kind) {
    case K::Line: return s.CreateLine(c.a, c.b, drawType, 0);
    case K::Circle: return s.CreateCircle(c.c, c.a, drawType);
    case K::Arc: return s.CreateArcSE(c.a, c.b, c.tangent, drawType);
    case K::Ellipse: {
      gsl_Vector minorDir = gsl_Vector(-c.major.y(), c.major.x(), 0.0).Normalized();
      return s.CreateEllipse(c.c, c.c + c.major, c.c + minorDir * c.minor, drawType);
    }
    case K::EllipticalArc:
      return s.CreateEllipticalArc(c.c, c.major, c.minor, c.a, c.b, c.counterClockwise, drawType);
    default: return 0;
  }
}

unsigned MakeNurbs(ske_Sketch& s, skm_EdgeProjection::General const& g, int drawType) {
  return s.CreateNurbs(g.degree, g.poles, g.weights, g.knots, g.multiplicities, drawType);
}

std::unique_ptr<geu_GeomDescriptor> EdgeTie(gml_CoedgeGI const& c, unsigned instance) {
  return std::make_unique<geu_EdgeDescriptor>(*c.Edge(), int(instance));
}

void TieEnd(ske_Sketch& s, unsigned geom, gsl_Point const& p, gml_VertexGI const* v, unsigned instance) {
  if (!v) return;
  if (unsigned sv = s.LocateVertexOnGeom(geom, p))
    s.AssociateVertexToBackground(sv, std::make_unique<geu_VtxDescriptor>(*v, int(instance)));
}
}  // namespace

int sktK_ProjectCoedge(ske_Sketch* sketch, ftr_EvaluatedRep const& rep, unsigned instance,
                       gml_CoedgeGI const* coedge, Kind kind) {
  if (!sketch || !coedge || !coedge->Edge()) return 0;
  ske_Sketch& s = *sketch;
  skm_EdgeProjection proj = ProjectionFor(s, rep, instance);
  TopoDS_Edge edge = TopoDS::Edge(coedge->Shape());
  gsl_Point a, b;
  proj.Ends(edge, a, b);
  s.creationRefused = 0;
  unsigned result = 0;
  bool endTies = true;
  // The edge by its own kind: a reference tied to the edge, then the copy.
  skm_EdgeProjection::Conic conic = proj.ByKind(edge);
  if (conic.kind != skm_EdgeProjection::Conic::None) {
    if (unsigned ref = MakeConic(s, conic, 1)) {
      s.AssociateCoedgeToBackground(ref, EdgeTie(*coedge, instance));
      if (conic.kind != skm_EdgeProjection::Conic::Line)
        if (unsigned centre = s.LocateVertexOnGeom(ref, conic.c))
          s.AssociateVertexToBackground(centre, EdgeTie(*coedge, instance));
      result = kind == Kind::PROJECT_REFERENCES ? ref : MakeConic(s, conic, CopyDrawType(kind));
    }
  }
  if (!result && !s.creationRefused) {
    // The kernel's form: a line for an edge seen edge-on, else a NURBS curve.
    skm_EdgeProjection::General general = proj.ByKernel(edge);
    if (general.kind == skm_EdgeProjection::General::EdgeOn) {
      endTies = false;
      if (kind != Kind::PROJECT_REFERENCES) result = s.CreateLine(general.lo, general.hi, CopyDrawType(kind), 0);
    } else if (general.kind == skm_EdgeProjection::General::Nurbs) {
      if (unsigned ref = MakeNurbs(s, general, 1)) {
        s.AssociateCoedgeToBackground(ref, EdgeTie(*coedge, instance));
        result = kind == Kind::PROJECT_REFERENCES ? ref : MakeNurbs(s, general, CopyDrawType(kind));
      }
    }
  }
  if (result && endTies) {
    TieEnd(s, result, a, coedge->StartVertex(), instance);
    TieEnd(s, result, b, coedge->EndVertex(), instance);
  }
  return int(result);
}

int sktK_Toolset::ProjectVertex(ske_Sketch* sketch, ftr_EvaluatedRep const& rep, unsigned instance,
                                gml_VertexGI const* vertex) {
  if (!sketch || !vertex) return 0;
  gsl_Point p = ProjectionFor(*sketch, rep, instance).Point(vertex->Point());
  unsigned spot = sketch->CreateSpot(p, 1);
  if (!spot) return 0;
  unsigned v = sketch->LocateVertexOnGeom(spot, p);
  if (!v) return 0;
  sketch->AssociateVertexToBackground(v, std::make_unique<geu_VtxDescriptor>(*vertex, int(instance)));
  return int(v);
}

void sktK_Toolset::ProjectGeometry(ske_Sketch* sketch, ftr_FeatureList const* featureList, sktK_ProjectTypeEnm kind,
                                   sktK_ProjectionFilterEnm filter, unsigned limit, int edgeCount,
                                   gml_BaseIGC<gml_CoedgeGI> const* edges, int vertexCount,
                                   gml_BaseIGC<gml_VertexGI> const* vertices) {
  skm_ProjectionTimer timer;
  if (Verbose()) pnt_debugPrint("sktK_Toolset::ProjectGeometry()\n");
  if (!sketch || !featureList) return;
  ftr_EvaluatedRep const& rep = featureList->ConstEvaluatedRep();
  if (rep.Count() == 0) {
    if (Verbose()) timer.Print(0);
    return;
  }
  ske_Sketch& s = *sketch;
  skm_Matrix const& placement = s.GetTransform();
  gp_Pnt origin = gp_Pnt(0, 0, 0).Transformed(placement);
  gp_Dir normal = gp_Dir(0, 0, 1).Transformed(placement);
  int projected = 0;
  IPSwitchRestore ipSwitch(s);
  cmdC_WIP* wip = cmdC_GetWIP();
  if (edgeCount > 0 || vertexCount > 0) {
    s.SetUndoMark();
    bool skipped = false;
    int failedEdges = 0, failedVertices = 0;
    for (int i = 0; i < edgeCount && edges; ++i) {
      wip->CheckInterrupt();
      gml_CoedgeGI const* c = edges[i].Get();
      if (!c) continue;
      if (Newer(limit, c)) {
        skipped = true;
        continue;
      }
      if (!sktK_ProjectCoedge(sketch, rep, edges[i].Owner(), c, kind) && kind == PROJECT_CONSTRAINED) ++failedEdges;
    }
    if (failedEdges > 0) cmdC_GetWIP()->Warning(CountMessage(kEdgesFailed, failedEdges));
    for (int i = 0; i < vertexCount && vertices; ++i) {
      wip->CheckInterrupt();
      gml_VertexGI const* v = vertices[i].Get();
      if (!v) continue;
      if (Newer(limit, v)) {
        skipped = true;
        continue;
      }
      if (!ProjectVertex(sketch, rep, vertices[i].Owner(), v)) ++failedVertices;
    }
    if (failedVertices > 0) cmdC_GetWIP()->Warning(CountMessage(kVerticesFailed, failedVertices));
    lastResult = skipped ? 42 : 0;
  } else {
    int skippedEdges = 0;
    double lo[3], hi[3];
    bool haveBox = skm_GeometryBox(*featureList, lo, hi);
    for (int id : rep.Ids()) {
      unsigned instance = unsigned(id);
      gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
      if (!model) continue;
      ftr_Transform m = rep.GetTransform(id);
      skm_Matrix toPart = skm_PlacementOf(m.data());
      skm_EdgeProjection proj(toPart, s.InverseTransform(), Tol());
      for (int k = 1;; ++k) {
        gml_CoedgeGI const* c = model->GetCoedge(k);
        if (!c) break;
        wip->CheckInterrupt();
        // Each edge once: through its first coedge.
        if (Newer(limit, c) || model->EdgeToCoedge(c->Edge()) != c) continue;
        if (filter == sktK_COPLANAR_EDGES) {
          bool on = true;
          for (gml_VertexGI const* v : {c->StartVertex(), c->EndVertex()}) {
            if (!v) continue;
            gsl_Point p = v->Point();
            gp_Pnt q = gp_Pnt(p.x(), p.y(), p.z()).Transformed(toPart);
            on = on && std::fabs(gp_Vec(origin, q).Dot(gp_Vec(normal))) <= Tol();
          }
          if (!on) {
            ++skippedEdges;
            continue;
          }
        }
        sktK_ProjectCoedge(sketch, rep, instance, c, kind);
        ++projected;
      }
      if (typ_DebugFlags::GetDebugFlags(717) >= 2)
        pnt_debugPrint("module/skt/ker/impl/sktK_Toolset(1681):\nnmr_projected edges = %d\nnmr_skipped edges = %d\n",
                       projected, skippedEdges);
      // Datum points, tied to their feature in the instance.
      if (auto const* table = rep.Get<ftr_RefPointTable>(id, "ref_PointTable")) {
        for (auto const& e : table->points) {
          if (limit && unsigned(e.first) >= limit) continue;
          gsl_Point p = proj.Point(gsl_Point(e.second.xyz[0], e.second.xyz[1], e.second.xyz[2]), false);
          if (unsigned spot = s.CreateSpot(p, 1))
            if (unsigned v = s.LocateVertexOnGeom(spot, p)) s.AssociateVertexToBackground(v, e.first, id);
        }
      }
      // Datum axes, clipped to the box of the list's geometry.
      ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(id, rep);
      if (!datums || !haveBox) continue;
      for (auto const& e : datums->All()) {
        auto const* axis = dynamic_cast<dtu_DatumAxis const*>(e.second.get());
        if (!axis || (limit && unsigned(e.first) >= limit)) continue;
        gsl_Point first, second;
        if (!proj.AxisEnds(axis->Point(), axis->Direction(), lo, hi, first, second)) continue;
        unsigned line = s.CreateLine(first, second, 1, 0);
        if (!line) continue;
        if (unsigned v = s.LocateVertexOnGeom(line, first)) s.AssociateVertexToBackground(v, e.first, id, 1);
        if (unsigned v = s.LocateVertexOnGeom(line, second)) s.AssociateVertexToBackground(v, e.first, id, 2);
      }
    }
  }
  ipSwitch.Restore();
  s.RecalculateIPsDims();
  if (Verbose()) timer.Print(projected);
}

void sktK_Toolset::AddGeometry(ske_Sketch* sketch, gml_GeometricModel const& model) {
  if (!sketch) return;
  ske_Sketch& s = *sketch;
  IPSwitchRestore ipSwitch(s);
  // The model is in sketch coordinates already.
  skm_EdgeProjection proj(skm_Matrix(), skm_Matrix(), Tol());
  int failed = 0;
  for (int k = 1; k <= model.NumberOfEdges(); ++k) {
    cmdC_GetWIP()->CheckInterrupt();
    gml_EdgeGI const* e = model.GetEdge(k);
    TopoDS_Edge edge = TopoDS::Edge(e->Shape());
    unsigned made = MakeConic(s, proj.ByKind(edge), 0);
    if (made || s.creationRefused) continue;
    skm_EdgeProjection::General general = proj.ByKernel(edge);
    if (general.kind == skm_EdgeProjection::General::EdgeOn)
      made = s.CreateLine(general.lo, general.hi, 0, 0);
    else if (general.kind == skm_EdgeProjection::General::Nurbs)
      made = MakeNurbs(s, general, 0);
    if (!made) ++failed;
  }
  if (failed >= 1) cmdC_GetWIP()->Warning(CountMessage(kAddFailed, failed));
  ipSwitch.Restore();
  s.RecalculateIPsDims();
}
