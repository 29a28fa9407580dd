// Following a sketch's ties to the model: reference geometry projected
// anew from the entities it is tied to.
#include <TopoDS.hxx>

#include <functional>
#include <map>
#include <memory>

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "skm_EdgeProjection.h"
#include "skm_SolverLink.h"
#include "sktF_Transform.h"

namespace {
gp_Pnt2d P2(gsl_Point const& p) { return gp_Pnt2d(p.x(), p.y()); }

// Where the tied items are to go: vertex targets and the shape data of
// the curves.
class tBackgroundFollower {
public:
  tBackgroundFollower(gml_BaseSketch& sketch, ftr_FeatureList const& list)
      : sketch_(sketch), list_(list), rep_(list.ConstEvaluatedRep()), inverse_(sketch.GetInverseTransform()) {}

  void Curve(skm_Geom& g) {
    std::unique_ptr<geu_GeomDescriptor> d = geu_DescriptorFromText(g.background);
    if (!d) return;
    gml_GeometricModel const* model = brp_ConstGetGM(rep_, d->Owner());
    gml_EdgeGI const* edge = model ? d->FindEdgeUnique(model) : nullptr;
    if (!edge) return;  // gone: the curve keeps its place
    skm_EdgeProjection proj = Projection(d->Owner());
    TopoDS_Edge e = TopoDS::Edge(edge->Shape());
    // The edge's sense: the one whose start lies nearer the curve's start.
    gsl_Point a, b;
    proj.Ends(e, a, b);
    unsigned startVertex = g.Vertex(g.Kind() == skm_GeomKind::Circle || g.Kind() == skm_GeomKind::EllipticalArc ? 1 : 0);
    gp_Pnt2d start = sketch_.VertexPoint(startVertex);
    if (start.Distance(P2(b)) < start.Distance(P2(a))) e.Reverse();
    skm_EdgeProjection::Conic c = proj.ByKind(e);
    using K = skm_EdgeProjection::Conic;
    switch (g.Kind()) {
      case skm_GeomKind::Line:
        if (c.kind == K::Line) Targets(g, {c.a, c.b});
        return;
      case skm_GeomKind::Arc:
      case skm_GeomKind::Blend:
        if (c.kind != K::Arc) return;
        Targets(g, {c.a, c.b, c.c});
        shapes_.push_back([&g, c] {
          gsl_Vector r = c.a - c.c;
          g.SetCounterClockwise(r.x() * c.tangent.y() - r.y() * c.tangent.x() > 0);
        });
        return;
      case skm_GeomKind::Circle:
        if (c.kind == K::Circle) Targets(g, {c.c, c.a});
        return;
      case skm_GeomKind::Ellipse:
        if (c.kind != K::Ellipse) return;
        Targets(g, {c.c, c.c + c.major});
        shapes_.push_back([&g, c] { g.SetMinorRadius(c.minor); });
        return;
      case skm_GeomKind::EllipticalArc:
        if (c.kind != K::EllipticalArc) return;
        Targets(g, {c.c, c.a, c.b});
        shapes_.push_back([&g, c] {
          g.SetMajorDirection(gp_Dir2d(c.major.x(), c.major.y()));
          g.SetMajorRadius(c.major.Length());
          g.SetMinorRadius(c.minor);
          g.SetCounterClockwise(c.counterClockwise);
        });
        return;
      case skm_GeomKind::Nurbs: {
        if (c.kind != K::None && !c.unusable) return;
        skm_EdgeProjection::General n = proj.ByKernel(e);
        if (n.kind != skm_EdgeProjection::General::Nurbs) return;
        Targets(g, {n.poles.front(), n.poles.back()});
        shapes_.push_back([&g, n] {
          g.degree = n.degree;
          g.poles.clear();
          for (gsl_Point const& p : n.poles) g.poles.push_back(P2(p));
          g.weights = n.weights;
          g.knots = n.knots;
          g.multiplicities = n.multiplicities;
          g.Changed();
        });
        return;
      }
      default: return;
    }
  }

  void Vertex(unsigned v) {
    gml_BaseSketch::DatumTie tie;
    if (sketch_.VertexDatumTie(v, tie)) return Datum(v, tie);
    std::unique_ptr<geu_GeomDescriptor> d = sketch_.VertexBackgroundDescriptor(v);
    if (!d || d->EntityKind() != gml_VertexKind) return;  // a centre on an edge moves with its curve
    gml_GeometricModel const* model = brp_ConstGetGM(rep_, d->Owner());
    gml_VertexGI const* vertex = model ? d->FindVertexUnique(model) : nullptr;
    if (vertex) Target(v, Projection(d->Owner()).Point(vertex->Point()));
  }

  // Moves what is to move and solves the sketch with it held.
  bool Apply() {
    std::vector<unsigned> moved;
    for (auto const& t : targets_)
      if (sketch_.VertexPoint(t.first).Distance(t.second) > 1e-12) moved.push_back(t.first);
    if (moved.empty() && shapes_.empty()) return true;
    std::unique_ptr<gml_BaseSketch> before(sketch_.DeepCopy());
    for (auto const& shape : shapes_) shape();
    for (unsigned v : moved) sketch_.MoveVertex(v, targets_[v]);
    for (auto const& g : curves_) g->Changed();
    skm_SolverLink& link = sketch_.SolverLink();
    std::vector<unsigned> held;
    for (auto const& t : targets_)
      if (link.Hold(sketch_, t.first)) held.push_back(t.first);
    bool ok = link.Evaluate(sketch_, 1);
    for (unsigned v : held) link.Release(sketch_, v);
    if (!ok) sketch_ = *before;
    return ok;
  }

private:
  skm_EdgeProjection Projection(int instance) const {
    ftr_Transform m = rep_.GetTransform(instance);
    return skm_EdgeProjection(skm_PlacementOf(m.data()), inverse_, skm_Sketch::kPointTol);
  }

  void Target(unsigned v, gsl_Point const& p) {
    if (v && sketch_.FindVertex(v)) targets_[v] = P2(p);
  }
  void Targets(skm_Geom const& g, std::initializer_list<gsl_Point> ps) {
    if (int(g.Vertices().size()) < int(ps.size())) return;
    curves_.push_back(&g);
    int i = 0;
    for (gsl_Point const& p : ps) Target(g.Vertex(i++), p);
  }

  void Datum(unsigned v, gml_BaseSketch::DatumTie const& tie) {
    skm_EdgeProjection proj = Projection(tie.instance);
    if (tie.end == 0) {
      auto const* table = rep_.Get<ftr_RefPointTable>(tie.instance, "ref_PointTable");
      ftr_RefPointTable::Point const* p = table ? table->points.Find(tie.feature) : nullptr;
      if (p) Target(v, proj.Point(gsl_Point(p->xyz[0], p->xyz[1], p->xyz[2])));
      return;
    }
    ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(tie.instance, rep_);
    auto const* axis = datums ? dynamic_cast<dtu_DatumAxis const*>(datums->Find(tie.feature)) : nullptr;
    double lo[3], hi[3];
    gsl_Point first, second;
    if (!axis || !skm_GeometryBox(list_, lo, hi) || !proj.AxisEnds(axis->Point(), axis->Direction(), lo, hi, first, second))
      return;
    Target(v, tie.end == 1 ? first : second);
  }

  gml_BaseSketch& sketch_;
  ftr_FeatureList const& list_;
  ftr_EvaluatedRep const& rep_;
  skm_Matrix inverse_;
  std::map<unsigned, gp_Pnt2d> targets_;
  std::vector<std::function<void()>> shapes_;
  std::vector<skm_Geom const*> curves_;
};
}  // namespace

bool sktF_RecalculateBackground(ftr_Feature const*, ftr_FeatureList const* list, gml_BaseSketch& sketch) {
  if (!list) return true;
  tBackgroundFollower follow(sketch, *list);
  for (auto const& g : sketch.Geoms())
    if (!g->background.IsEmpty()) follow.Curve(*g);
  for (unsigned v : sketch.TiedVertices()) follow.Vertex(v);
  return follow.Apply();
}
