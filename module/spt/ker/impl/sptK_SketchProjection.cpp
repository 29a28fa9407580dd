#include "sptK_SketchProjection.h"

#include <TopoDS.hxx>

#include <cmath>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gsl_Util.h"
#include "skc_Factories.h"
#include "ske_Sketch.h"
#include "skm_EdgeProjection.h"
#include "sktK_Toolset.h"

namespace {
double Tolerance() { return 1e-6; }

// A point of the edge (its ends and middle) off the sketch plane.
bool InPlane(gml_EdgeGI const& edge, skm_EdgeProjection const& proj) {
  gml_Range r = edge.ParamRange();
  for (double t : {r.low, 0.5 * (r.low + r.high), r.high})
    if (std::fabs(proj.Point(edge.PointAt(t), false).Z()) > Tolerance()) return false;
  return true;
}

// The reference curve of the conic; 0 for none.
int MakeReference(skc_GeomFactory& f, skm_EdgeProjection::Conic const& c) {
  using K = skm_EdgeProjection::Conic;
  int id = -1;
  switch (c.kind) {
    case K::Line: id = f.CreateLine(c.a, c.b, 1); break;
    case K::Circle: id = f.CreateCircle(c.c, c.a, 1); break;
    case K::Arc: id = f.CreateArcCSE(c.a, c.b, c.c, c.counterClockwise, 1); break;
    case K::Ellipse: {
      gsl_Vector minor = gsl_Vector(-c.major.y(), c.major.x(), 0.0).Normalized() * c.minor;
      id = f.CreateEllipse(c.c, c.c + c.major, c.c + minor, 1);
      break;
    }
    default: break;
  }
  return id > 0 ? id : 0;
}

// The reference NURBS curve of an edge of no other kind, as the kernel
// lays it into the sketch (an edge seen edge-on makes nothing); 0 for none.
int MakeNurbsReference(skc_GeomFactory& f, skm_EdgeProjection::General const& g) {
  if (g.kind != skm_EdgeProjection::General::Nurbs) return 0;
  int id = f.CreateNurbs(g.degree, g.poles, g.weights, g.knots, g.multiplicities, 1);
  return id > 0 ? id : 0;
}

int ProjectIntoConstrained(skc_Sketch& sketch, ftr_FeatureList const& list, bool coplanarOnly) {
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  skc_GeomFactory factory(&sketch);
  int made = 0;
  for (int id : rep.Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(rep, id);
    if (!model) continue;
    ftr_Transform m = rep.GetTransform(id);
    skm_EdgeProjection proj(skm_PlacementOf(m.data()), sketch.InverseTransform(), Tolerance());
    for (int k = 1; k <= model->NumberOfEdges(); ++k) {
      gml_EdgeGI const* edge = model->GetEdge(k);
      if (!edge || (coplanarOnly && !InPlane(*edge, proj))) continue;
      TopoDS_Edge shape = TopoDS::Edge(edge->Shape());
      skm_EdgeProjection::Conic conic = proj.ByKind(shape);
      int ref = conic.unusable ? 0 : MakeReference(factory, conic);
      if (!ref && (conic.kind == skm_EdgeProjection::Conic::None || conic.kind == skm_EdgeProjection::Conic::EllipticalArc))
        ref = MakeNurbsReference(factory, proj.ByKernel(shape));
      if (ref) {
        sketch.AssociateCoedgeToBackground(unsigned(ref), std::make_unique<geu_EdgeDescriptor>(*edge, id));
        ++made;
      }
    }
  }
  return made;
}
}  // namespace

int sptK_ProjectEdges(gml_BaseSketch& sketch, ftr_FeatureList const& list, bool coplanarOnly) {
  if (auto* constrained = dynamic_cast<skc_Sketch*>(&sketch)) return ProjectIntoConstrained(*constrained, list, coplanarOnly);
  auto* older = dynamic_cast<ske_Sketch*>(&sketch);
  if (!older) return -1;
  int before = older->Geoms().Count();
  sktK_GetToolset()->ProjectGeometry(older, &list, sktK_Toolset::PROJECT_REFERENCES,
                                     coplanarOnly ? sktK_COPLANAR_EDGES : sktK_ALL_EDGES, 0, 0, nullptr, 0, nullptr);
  return older->Geoms().Count() - before;
}
