#include "edtK_NodeProjection.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "atr_Translate.h"
#include "bme_NodeData.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gme_ElemFacePlane.h"
#include "gml_GeometricComponent.h"
#include "mgt_Utils.h"
#include "msh_NodeProjection.h"

namespace {
using Point = edtK_MeshEditWork::Point;

// The target of a node given its global position; false keeps the node.
using Projection = std::function<bool(Point const& global, Point& target, int done, int total)>;

// The instance of the first node hit, or -1.
int EditedInstance(gdy_CompositeHitSet const& hits) {
  for (int h = 0; h < hits.NumCompositeHits(); ++h)
    if (hits.GetCompositeHit(h)->Kind() == gdy_NODE_HIT) return hits.GetCompositeHit(h)->InstanceId();
  return -1;
}

// Gathers the nodes of the first node hit's instance, projects each in
// global coordinates and moves those with a target, as one step.
int ProjectEach(gdy_CompositeHitSet const& hits, ftr_PrimaryObject* object, Projection const& project) {
  if (!object) return 0;
  ftr_FeatureList& list = object->GetFeatureList();
  gdy_CompositeHit const* first = nullptr;
  for (int h = 0; h < hits.NumCompositeHits() && !first; ++h)
    if (hits.GetCompositeHit(h)->Kind() == gdy_NODE_HIT) first = hits.GetCompositeHit(h);
  if (!first) return 0;
  int const edited = first->InstanceId();
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, edited);
  if (!mesh) return 0;
  std::vector<int> picked;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const& hit = *hits.GetCompositeHit(h);
    if (hit.Kind() != gdy_NODE_HIT || hit.InstanceId() != edited) continue;
    for (int n : hit.Numbers())
      if (n >= 0 && n < mesh->NumNodes()) picked.push_back(n);
  }
  ftr_Transform const placement = list.ConstEvaluatedRep().GetTransform(edited);
  std::vector<int> moved;
  std::vector<Point> targets;
  moved.reserve(picked.size());
  targets.reserve(picked.size());
  int const total = int(picked.size());
  for (int i = 0; i < total; ++i) {
    double const* c = mesh->ConstGetNodeData().Coords(picked[std::size_t(i)]);
    Point target{};
    if (!project(edtK_MeshEditWork::ToGlobal(&placement, Point{c[0], c[1], c[2]}), target, i, total)) {
      if (target[0] != target[0]) break;  // a NaN target: stop here
      continue;
    }
    moved.push_back(picked[std::size_t(i)]);
    targets.push_back(edtK_MeshEditWork::ToLocal(&placement, target));
  }
  if (moved.empty()) return 0;
  edtK_MeshEditWork work(&list);
  return work.SetNodeCoordinates(edited, moved, targets, false) ? int(moved.size()) : 0;
}

Point FromGsl(gsl_Point const& p) { return {p.x(), p.y(), p.z()}; }

// The foot of a point on the line (axis) or plane through `at` with the
// direction or normal `d`.
Point OntoLine(Point const& p, gsl_Point const& at, gsl_Vector const& d) {
  double const dd = d.x() * d.x() + d.y() * d.y() + d.z() * d.z();
  double const t = dd > 0 ? ((p[0] - at.x()) * d.x() + (p[1] - at.y()) * d.y() + (p[2] - at.z()) * d.z()) / dd : 0;
  return {at.x() + t * d.x(), at.y() + t * d.y(), at.z() + t * d.z()};
}
Point OntoPlane(Point const& p, gsl_Point const& at, gsl_Vector const& n) {
  Point const foot = OntoLine(p, at, n);
  return {p[0] - (foot[0] - at.x()), p[1] - (foot[1] - at.y()), p[2] - (foot[2] - at.z())};
}
}  // namespace

int edtK_ProjectNodesOntoMeshNode(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key, int node) {
  if (!object) return 0;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  gme_Mesh const* reference = ftr_ConstGetGmeMesh(list, key);
  if (!reference || node < 0 || node >= reference->NumNodes()) return 0;
  ftr_Transform const from = list.ConstEvaluatedRep().GetTransform(key);
  double const* r = reference->ConstGetNodeData().Coords(node);
  Point const at = edtK_MeshEditWork::ToGlobal(&from, Point{r[0], r[1], r[2]});
  return ProjectEach(nodes, object, [&](Point const&, Point& target, int, int) {
    target = at;
    return true;
  });
}

int edtK_ProjectNodesOntoMeshEntity(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key,
                                    edtK_MeshEntityKind kind, int code) {
  if (!object) return 0;
  if (kind == edtK_MESH_NODE) return edtK_ProjectNodesOntoMeshNode(nodes, object, key, code);
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  gme_Mesh const* reference = ftr_ConstGetGmeMesh(list, key);
  if (!reference || code < 0) return 0;
  ftr_Transform const from = list.ConstEvaluatedRep().GetTransform(key);
  auto global = [&](double const* c) { return edtK_MeshEditWork::ToGlobal(&from, Point{c[0], c[1], c[2]}); };
  bme_ElementData const& data = reference->ConstGetElementData();
  if (kind == edtK_MESH_EDGE) {
    int a = 0, b = 0;
    if (!edtK_MeshEditWork::GetEdgeEndNodes(*reference, code, a, b)) return 0;
    Point const p = global(reference->ConstGetNodeData().Coords(a));
    Point const q = global(reference->ConstGetNodeData().Coords(b));
    gsl_Vector const d(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
    if (d.x() == 0 && d.y() == 0 && d.z() == 0) return 0;
    gsl_Point const at(p[0], p[1], p[2]);
    return ProjectEach(nodes, object, [&](Point const& n, Point& target, int, int) {
      target = OntoLine(n, at, d);
      return true;
    });
  }
  int const element = code / 8, face = code % 8;
  if (kind != edtK_MESH_FACE || element >= data.NumElements()) return 0;
  shp_Topology const& topology = data.Topology(element);
  std::vector<Point> corners;
  if (topology.NumFaces() == 0 && face == 0) {
    int const* conn = data.Connectivity(element);
    for (int k = 0; k < std::min(topology.NumCorners(), 4); ++k)
      corners.push_back(global(reference->ConstGetNodeData().Coords(conn[k])));
  } else {
    double const* c[4];
    int const m = gme_ElementFaceCorners(*reference, unsigned(element), unsigned(face), c);
    for (int k = 0; k < m; ++k) corners.push_back(global(c[k]));
  }
  if (corners.size() < 3) return 0;
  double const* ends[4];
  for (std::size_t k = 0; k < corners.size(); ++k) ends[k] = corners[k].data();
  double n[3], g[3];
  if (!(gme_PolygonPlane(ends, int(corners.size()), n, g) > 0.0)) return 0;
  gsl_Point const at(g[0], g[1], g[2]);
  gsl_Vector const normal(n[0], n[1], n[2]);
  return ProjectEach(nodes, object, [&](Point const& p, Point& target, int, int) {
    target = OntoPlane(p, at, normal);
    return true;
  });
}

int edtK_ProjectNodesOntoDatum(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, dtu_Datum const& datum) {
  if (auto const* point = dynamic_cast<dtu_DatumPoint const*>(&datum)) {
    Point const at = FromGsl(point->Point());
    return ProjectEach(nodes, object, [&](Point const&, Point& target, int, int) {
      target = at;
      return true;
    });
  }
  if (auto const* axis = dynamic_cast<dtu_DatumAxis const*>(&datum))
    return ProjectEach(nodes, object, [&](Point const& p, Point& target, int, int) {
      target = OntoLine(p, axis->Point(), axis->Direction());
      return true;
    });
  if (auto const* plane = dynamic_cast<dtu_DatumPlane const*>(&datum))
    return ProjectEach(nodes, object, [&](Point const& p, Point& target, int, int) {
      target = OntoPlane(p, plane->Point(), plane->Normal());
      return true;
    });
  return 0;
}

int edtK_ProjectNodesOntoGeometry(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object,
                                  gml_GeometricComponent const& reference, int referenceKey) {
  int const kind = reference.Kind();
  if (!object || (kind != gml_FaceKind && kind != gml_EdgeKind && kind != gml_VertexKind)) return 0;
  ftr_Transform const from = object->ConstGetFeatureList().ConstEvaluatedRep().GetTransform(referenceKey);
  msh_ShapeProjector projector(reference.Shape());
  if (!projector.IsUsable()) return 0;
  cmdC_WIP* wip = omi_Singleton<cmdC_WIP>::Instance();
  bool const face = kind == gml_FaceKind;
  int sinceMilestone = 0;
  int const moved = ProjectEach(nodes, object, [&](Point const& p, Point& target, int done, int total) {
    bool const report = face && total > 1000;
    if (face && done > 0 && wip->Interrupted()) {
      target[0] = std::numeric_limits<double>::quiet_NaN();
      return false;
    }
    if (report && done == 0) wip->Milestone(atr_Translate("Projecting nodes..."));
    if (report && ++sinceMilestone > total / 100) {
      wip->Milestone(atr_Translate("Projecting nodes...") << " " << cow_String(done * 100 / total) << "%");
      sinceMilestone = 0;
    }
    Point const local = edtK_MeshEditWork::ToLocal(&from, p);
    double const in[3] = {local[0], local[1], local[2]};
    double out[3] = {0, 0, 0};
    if (!projector.Project(in, out)) return false;
    target = edtK_MeshEditWork::ToGlobal(&from, Point{out[0], out[1], out[2]});
    return true;
  });
  // Nodes moved in the reference's own instance: the flagged discrete
  // coedges at the vertex or on the edge order their nodes again.
  if (moved > 0 && EditedInstance(nodes) == referenceKey) {
    if (kind == gml_VertexKind)
      mgt_UpdateManualDiscreteCoedgesAtVertex(object, unsigned(referenceKey),
                                              static_cast<gml_VertexGI const*>(&reference));
    if (kind == gml_EdgeKind)
      for (gml_CoedgeGI const* coedge : static_cast<gml_EdgeGI const&>(reference).Coedges()) {
        mgt_UpdateManualDiscreteCoedgesAtCoedge(object, unsigned(referenceKey), coedge);
        break;
      }
  }
  return moved;
}
