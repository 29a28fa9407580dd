#include "rgnK_SideDisplay.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gme_Mesh.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gru_Arrow.h"
#include "modC_Step.h"
#include "shp_Topology.h"

namespace {

// One picked entity of a step: its context and number, in pick order.
struct Pick {
  gdy_CompositeHitCTX ctx;
  int number;
};

std::vector<Pick> PicksOf(gdy_CompositeHitSet const& hits) {
  std::vector<Pick> out;
  out.reserve(std::size_t(hits.HitCount()));
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    for (int n : h->Numbers()) out.push_back({h->Context(), n});
  }
  return out;
}

// Rebuilds the hit set from the picks (bit-vector hits, in pick order).
void Rebuild(gdy_CompositeHitSet& hits, std::vector<Pick> const& picks) {
  gdy_CompositeHitSet fresh;
  for (Pick const& p : picks) {
    gdy_CompositeHitCTX ctx = p.ctx;
    ctx.representation = gdy_BIT_VECTOR;
    fresh.AddHit(ctx, p.number);
  }
  hits = std::move(fresh);
}

bool IsGeomKind(int kind) {
  return kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT;
}

brp_HitRecord RecordOf(Pick const& p) { return brp_HitRecord(p.ctx, p.number); }

gdy_GeomEditor* Editor(gdy_Scene& scene, char const* type) { return scene.GetGdyEditor()->GetGeomEditorByType(type); }

// Whether `set` holds the entity (any side).
bool InSet(gdy_CompositeHitSet const& set, int kind, int instance, int number) {
  return set.Contains(kind, instance, number);
}

// Toggles an entity in a set (any side code of the set is kept).
void Toggle(gdy_CompositeHitSet& set, gdy_CompositeHitCTX const& ctx, int number) {
  for (int i = 0; i < set.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = set.GetCompositeHit(i);
    if (h->Kind() == ctx.kind && h->InstanceId() == ctx.instanceId && h->Contains(number)) {
      gdy_CompositeHitSet one;
      one.AddHit(h->Context(), number);
      set.SubtractCompositeHitSet(one);
      return;
    }
  }
  gdy_CompositeHitCTX c = ctx;
  c.representation = gdy_BIT_VECTOR;
  set.AddHit(c, number);
}

gsl_Point MeshPoint(bme_Mesh const& mesh, int node) {
  double const* p = mesh.ConstGetNodeData().Coords(node);
  return gsl_Point(p[0], p[1], p[2]);
}

void SetArrow(gru_Arrow& arrow, gsl_Point const& p, gsl_Vector const& v) {
  double pt[3] = {p.x(), p.y(), p.z()}, vc[3] = {v.x(), v.y(), v.z()};
  arrow = gru_Arrow(pt, vc);
}

// The unit normal of the polygon through the points (Newell's method).
gsl_Vector PolygonNormal(std::vector<gsl_Point> const& pts) {
  double nx = 0, ny = 0, nz = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    gsl_Point const& a = pts[i];
    gsl_Point const& b = pts[(i + 1) % pts.size()];
    nx += (a.y() - b.y()) * (a.z() + b.z());
    ny += (a.z() - b.z()) * (a.x() + b.x());
    nz += (a.x() - b.x()) * (a.y() + b.y());
  }
  gsl_Vector n(nx, ny, nz);
  return n.IsZero() ? gsl_Vector(0, 0, 1) : n.Normalized();
}

// The element and face of an element face code, or of the face through
// which an element edge code names the edge.
bool Decode(bme_Mesh const& mesh, int kind, int entity, int& element, int& face, int& edge) {
  edge = -1;
  if (kind == gdy_ELEMFACE_HIT) {
    element = entity / 8;
    face = entity % 8;
  } else if (kind == gdy_ELEMEDGE_HIT) {
    element = entity / 32;
    face = (entity / 4) % 8;
    edge = entity % 4;
  } else {
    return false;
  }
  if (entity < 0 || element >= mesh.NumElements()) return false;
  shp_Topology const& t = mesh.ConstGetElementData().Topology(element);
  if (face >= t.NumFaces()) return false;
  return edge < 0 || edge < t.NumFaceEdges(face);
}

// The two end nodes of an element edge code.
bool EdgeEnds(bme_Mesh const& mesh, int entity, int& a, int& b) {
  int element, face, edge;
  if (!Decode(mesh, gdy_ELEMEDGE_HIT, entity, element, face, edge)) return false;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int nodes[3];
  int n = ed.Topology(element).EdgeConnectivity(ed.Connectivity(element), face, edge, nodes);
  if (n < 2) return false;
  a = nodes[0];
  b = nodes[1];
  return true;
}

void SetSideColours(gdy_Scene& scene) {
  sesC_DisplayOptions o = scene.GetDisplayOptions();
  o.SetDistinguishBackFace(true);
  o.SetFrontColor(rgnK_Side1Color());
  o.SetBackColor(rgnK_Side2Color());
  scene.SetDisplayOptions(o);
  scene.ExposeVP();
}

}  // namespace

g3d_Color rgnK_Side1Color() { return g3d_Color(0.96f, 0.64f, 0.38f, 1.f); }
g3d_Color rgnK_Side2Color() { return g3d_Color(0.625f, 0.125f, 0.9375f, 1.f); }
g3d_Color rgnK_End1Color() { return g3d_Color(1.f, 0.f, 1.f, 1.f); }
g3d_Color rgnK_End2Color() { return g3d_Color(1.f, 1.f, 0.f, 1.f); }

// ---------------------------------------------------------------- shapes

gme_Mesh const* rgnK_InstanceMeshIfAny(ftr_FeatureList const& list, int instance) {
  if (!list.MeshExists(instance)) return nullptr;
  return ftr_ConstGetGmeMesh(list, instance);
}

bool rgnK_InstanceIn3D(ftr_FeatureList const& list, int instance) {
  int space = list.GetTheory(instance).space;
  return space != ftr_Theory::TWO_D_PLANAR && space != ftr_Theory::AXISYMMETRIC;
}

bool rgnK_MeshArrow(bme_Mesh const& mesh, bool space3D, int kind, int entity, bool flipped, double position,
                    bool tangent, gru_Arrow& arrow) {
  gsl_Point p;
  gsl_Vector v(0, 0, 0);
  bme_ElementData const& ed = mesh.ConstGetElementData();
  if (kind == gdy_NODE_HIT) {
    if (entity < 0 || entity >= mesh.NumNodes()) return false;
    p = MeshPoint(mesh, entity);
  } else if (kind == gdy_ELEMENT_HIT) {
    if (entity < 0 || entity >= mesh.NumElements()) return false;
    shp_Topology const& t = ed.Topology(entity);
    double s[3] = {0, 0, 0};
    for (int c = 0; c < t.NumCorners(); ++c) {
      double const* x = mesh.ConstGetNodeData().Coords(ed.Connectivity(entity)[c]);
      for (int k = 0; k < 3; ++k) s[k] += x[k] / t.NumCorners();
    }
    p = gsl_Point(s[0], s[1], s[2]);
  } else if (kind == gdy_ELEMFACE_HIT) {
    int element, face, edge;
    if (!Decode(mesh, kind, entity, element, face, edge)) return false;
    shp_Topology const& t = ed.Topology(element);
    std::vector<gsl_Point> corners;
    double s[3] = {0, 0, 0};
    for (int c = 0; c < t.NumFaceCorners(face); ++c) {
      corners.push_back(MeshPoint(mesh, ed.Connectivity(element)[t.FaceNodes(face)[c]]));
      s[0] += corners.back().x();
      s[1] += corners.back().y();
      s[2] += corners.back().z();
    }
    double n = double(corners.size());
    p = gsl_Point(s[0] / n, s[1] / n, s[2] / n);
    if (tangent && corners.size() >= 2) v = (corners[1] - corners[0]).Normalized();
    else if (corners.size() >= 3) v = PolygonNormal(corners);
  } else if (kind == gdy_ELEMEDGE_HIT) {
    int a, b;
    if (!EdgeEnds(mesh, entity, a, b)) return false;
    gsl_Point pa = MeshPoint(mesh, a), pb = MeshPoint(mesh, b);
    gsl_Vector d = pb - pa;
    p = pa + d * position;
    gsl_Vector along = d.IsZero() ? gsl_Vector(1, 0, 0) : d.Normalized();
    // The side of an edge in a plane points across it, in the plane.
    v = tangent || space3D ? along : gsl_Vector(-along.y(), along.x(), 0.0);
  } else {
    return false;
  }
  if (flipped) v = -v;
  SetArrow(arrow, p, v);
  return true;
}

bool rgnK_GeomArrow(ftr_EvaluatedRep const& rep, brp_HitRecord const& record, bool forward, double position,
                    gru_Arrow& arrow) {
  gml_GeometricModel const* model = brp_ConstGetGM(rep, record.InstanceId());
  if (!model) return false;
  gsl_Point p;
  gsl_Vector v(0, 0, 0);
  switch (record.EntityType()) {
    case brp_HitRecord::brp_EDGE: {
      gml_EdgeGI const* e = model->GetEdge(record.EntityNumber());
      if (!e) return false;
      double t = e->ParamAtLength(e->Length() * position);
      p = e->PointAt(t);
      v = e->TangentAt(t);
      break;
    }
    case brp_HitRecord::brp_FACE: {
      gml_FaceGI const* f = model->GetFace(record.EntityNumber());
      if (!f) return false;
      p = f->InteriorPoint();
      v = f->NormalAtPoint(p);
      break;
    }
    case brp_HitRecord::brp_VERTEX: {
      gml_VertexGI const* x = model->GetVertex(record.EntityNumber());
      if (!x) return false;
      p = x->Point();
      break;
    }
    case brp_HitRecord::brp_CELL: {
      gml_CellGI const* c = model->GetCell(record.EntityNumber());
      if (!c) return false;
      p = c->Centroid();
      break;
    }
    default:
      return false;
  }
  if (!forward) v = -v;
  SetArrow(arrow, p, v);
  return true;
}

int rgnK_MeshEdgeSurfaceCount(bme_Mesh const& mesh, bool space3D, int edge) {
  int element, face, e;
  if (!Decode(mesh, gdy_ELEMEDGE_HIT, edge, element, face, e)) return 0;
  if (mesh.ConstGetElementData().Topology(element).Family() == shp_LineFamily) return space3D ? 3 : 2;
  return 1;
}

bool rgnK_IsShellFaceInSpace(bme_Mesh const& mesh, bool space3D, int face) {
  int element, f, e;
  if (!space3D || !Decode(mesh, gdy_ELEMFACE_HIT, face, element, f, e)) return false;
  shp_Topology const& t = mesh.ConstGetElementData().Topology(element);
  return t.Family() == shp_Shell && t.Dimension() == 2;
}

bool rgnK_IsInteriorMeshEntity(bme_Mesh const& mesh, int kind, int entity) {
  int element, face, edge;
  if (!Decode(mesh, kind, entity, element, face, edge)) return false;
  if (mesh.ConstGetElementData().Topology(element).Dimension() != 3) return false;
  return !mesh.GetFaceKeys().IsFree(element, face);
}

bool rgnK_NeedsSideInfo(ftr_FeatureList const& list, brp_HitRecord const& record) {
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), record.InstanceId());
  if (!model) return false;
  if (record.EntityType() == brp_HitRecord::brp_FACE) {
    gml_FaceGI const* f = model->GetFace(record.EntityNumber());
    // A face with no cell behind it is a shell face: it has two sides.
    return f && !f->PtrFrontCell() && !f->PtrBackCell();
  }
  if (record.EntityType() == brp_HitRecord::brp_EDGE) return !rgnK_InstanceIn3D(list, record.InstanceId());
  return false;
}

bool rgnK_NeedsEndInfo(ftr_FeatureList const& list, brp_HitRecord const& record) {
  return record.EntityType() == brp_HitRecord::brp_EDGE && rgnK_InstanceIn3D(list, record.InstanceId());
}

bool rgnK_PicksOnAnalyticRigid(ftr_FeatureList const& list, gdy_CompositeHitSet const& hits) {
  for (int id : hits.InstanceIds())
    if (list.GetTheory(id).type == ftr_Theory::ANALYTIC_RIGID) return true;
  return false;
}

// ---------------------------------------------------------------- geometry

bool rgnK_ClassifyGeomSidesAndEnds(modC_PickStep& step, ftr_FeatureList const& list, cow_List<int>& flips,
                                   omu_Varray<int>& sides, omu_Varray<int>& ends) {
  flips.Clear();
  sides.Clear();
  ends.Clear();
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  bool any = false, changed = false;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    Pick& p = picks[i];
    flips.Append(0);
    if (!IsGeomKind(p.ctx.kind)) continue;
    brp_HitRecord r = RecordOf(p);
    bool side = rgnK_NeedsSideInfo(list, r);
    any = any || side;
    if (p.ctx.kind == gdy_FACE_HIT || side) sides.Add(int(i));
    if (rgnK_NeedsEndInfo(list, r)) {
      ends.Add(int(i));
      // An end entity starts at its first end.
      if (p.ctx.surfType == gdy_NO_SIDE) {
        p.ctx.surfType = gdy_END1;
        changed = true;
      }
    } else if (p.ctx.kind == gdy_FACE_HIT && !side && p.ctx.surfType == gdy_NO_SIDE) {
      // A face of a solid faces out of it.
      p.ctx.surfType = gdy_SIDE1;
      changed = true;
    }
  }
  if (changed) Rebuild(*step.PickHitSet(), picks);
  return any;
}

void rgnK_ToggleFlipFlag(cow_List<int>& flips, int index) {
  if (index < 0 || index >= flips.Length()) return;
  flips.Get(index) = flips[index] == 1 ? 0 : 1;
}

void rgnK_StepRecords(modC_PickStep const& step, gdy_HitRecordList& records) {
  for (Pick const& p : PicksOf(*step.ConstPickHitSet()))
    if (IsGeomKind(p.ctx.kind)) records.Emplace<brp_HitRecord>(RecordOf(p));
}

namespace {
bool SameEntity(brp_HitRecord const& a, Pick const& p) {
  return brp_HitRecord::KindOf(a.EntityType()) == p.ctx.kind && a.InstanceId() == p.ctx.instanceId &&
         a.EntityNumber() == p.number;
}
}  // namespace

bool rgnK_FindMatchingBrpHit(brp_HitRecord const& record, modC_PickStep const& step, int& index) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  for (std::size_t i = 0; i < picks.size(); ++i) {
    index = int(i);
    if (SameEntity(record, picks[i])) return true;
  }
  return false;
}

bool rgnK_HitInCandidates(brp_HitRecord const& record, modC_PickStep const& step, omu_Varray<int> const& candidates) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  for (int i : candidates)
    if (i >= 0 && std::size_t(i) < picks.size() && SameEntity(record, picks[std::size_t(i)])) return true;
  return false;
}

void rgnK_ToggleGeomFlipsFromPicks(modC_PickStep const& flipStep, modC_PickStep const& step, gdy_Editor* editor,
                                   omu_Varray<int> const& candidates, cow_List<int>& flips, bool sidesOnly,
                                   ftr_FeatureList const& list) {
  if (!editor || !editor->GetGeomEditorByType("brp_DisplayEditor")) return;
  // The first index of each picked entity, and which indices are candidates.
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  std::map<std::tuple<int, int, int>, int> index;
  for (std::size_t i = 0; i < picks.size(); ++i)
    index.emplace(std::make_tuple(picks[i].ctx.kind, picks[i].ctx.instanceId, picks[i].number), int(i));
  std::set<std::tuple<int, int, int>> candidate;
  for (int i : candidates)
    if (i >= 0 && std::size_t(i) < picks.size())
      candidate.insert(std::make_tuple(picks[std::size_t(i)].ctx.kind, picks[std::size_t(i)].ctx.instanceId,
                                       picks[std::size_t(i)].number));
  for (Pick const& p : PicksOf(*flipStep.ConstPickHitSet())) {
    if (!IsGeomKind(p.ctx.kind)) continue;
    if (sidesOnly && !rgnK_NeedsSideInfo(list, RecordOf(p))) continue;
    auto key = std::make_tuple(p.ctx.kind, p.ctx.instanceId, p.number);
    auto it = index.find(key);
    if (it != index.end() && candidate.count(key)) rgnK_ToggleFlipFlag(flips, it->second);
  }
}

void rgnK_ApplyGeomSideChoice(modC_PickStep& step, ftr_FeatureList const& list, omu_Varray<int> const& sides,
                              cow_List<int> const& flips, int choice) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  bool changed = false;
  for (int i : sides) {
    if (i < 0 || std::size_t(i) >= picks.size()) continue;
    Pick& p = picks[std::size_t(i)];
    if (!rgnK_NeedsSideInfo(list, RecordOf(p))) continue;
    bool flipped = i < flips.Length() && flips[i] == 1;
    bool sideTwo = flipped != (p.ctx.surfType == gdy_SIDE2);
    int code = choice == 0   ? (sideTwo ? gdy_SIDE2 : gdy_SIDE1)
               : choice == 1 ? (sideTwo ? gdy_SIDE1 : gdy_SIDE2)
                             : gdy_BOTHSIDES;
    if (code != p.ctx.surfType) {
      p.ctx.surfType = code;
      changed = true;
    }
  }
  if (changed) Rebuild(*step.PickHitSet(), picks);
}

void rgnK_ApplyGeomEndChoice(modC_PickStep& step, omu_Varray<int> const& ends, cow_List<int> const& flips,
                             int choice) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  bool changed = false;
  for (int i : ends) {
    if (i < 0 || std::size_t(i) >= picks.size()) continue;
    Pick& p = picks[std::size_t(i)];
    bool flipped = i < flips.Length() && flips[i] == 1;
    int code = choice == 3 ? gdy_CIRCUM : p.ctx.surfType == gdy_NO_SIDE ? gdy_END1 : p.ctx.surfType;
    if ((choice == 2) != flipped) {
      if (code == gdy_END1) code = gdy_END2;
      else if (code == gdy_END2) code = gdy_END1;
    }
    if (code != p.ctx.surfType) {
      p.ctx.surfType = code;
      changed = true;
    }
  }
  if (changed) Rebuild(*step.PickHitSet(), picks);
}

void rgnK_ShowGeomSideMarker(brp_HitRecord const& record, bool flipped, ftr_EvaluatedRep const& rep, gdy_Scene& scene,
                             bool refresh) {
  gdy_GeomEditor* geom = Editor(scene, "brp_DisplayEditor");
  if (!geom) return;
  if (record.EntityType() == brp_HitRecord::brp_EDGE) {
    gru_Arrow arrow;
    if (rgnK_GeomArrow(rep, record, !flipped, 0.5, arrow)) {
      arrow.SetHeadRadiusPercent(0.3);
      arrow.SetStemLengthPercent(0.5);
      gdy_TransientEditor* t = scene.GetGdyEditor()->GetTransientEditor();
      t->AddArrow(arrow, gdy_PresetColor(6), 6);
      arrow.Scale(-1.0);
      t->AddArrow(arrow, gdy_PresetColor(5), 5);
    }
  } else if (record.EntityType() == brp_HitRecord::brp_FACE) {
    gdy_DisplayObject* pdo = geom->GetPDO(record.InstanceId());
    pdo->SetSidedFace(record.EntityNumber(), true);
    bool code2 = record.Context().surfType == gdy_SIDE2;
    if (code2 != flipped) pdo->FlipSidedFace(record.EntityNumber(), true);
  }
  if (refresh) scene.ExposeVP();
}

void rgnK_ShowGeomSides(modC_PickStep const& step, omu_Varray<int> const& sides, cow_List<int> const& flips,
                        ftr_FeatureList const& list, gdy_Scene& scene) {
  if (sides.Length() == 0) return;
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  auto flipOf = [&](int i) { return i < flips.Length() && flips[i] == 1; };
  gdy_CompositeHitSet const& hits = *step.ConstPickHitSet();
  if (rgnK_PicksOnAnalyticRigid(list, hits)) {
    // One rigid instance only: every face (or edge) of its body is shown
    // with the first pick's side.
    if (hits.InstanceIds().size() != 1) return;
    int first = sides[0];
    if (first < 0 || std::size_t(first) >= picks.size()) return;
    Pick const& p = picks[std::size_t(first)];
    gml_GeometricModel const* model = brp_ConstGetGM(rep, p.ctx.instanceId);
    if (!model) return;
    rgnK_ClearGeomSidedFaceData();
    bool face = p.ctx.kind == gdy_FACE_HIT;
    int count = face ? model->NumberOfFaces() : model->NumberOfEdges();
    for (int n = 1; n <= count; ++n) {
      gdy_CompositeHitCTX ctx = p.ctx;
      brp_HitRecord r(ctx, n);
      rgnK_ShowGeomSideMarker(r, flipOf(first), rep, scene, false);
    }
  } else {
    rgnK_ClearGeomSidedFaceData();
    if (gdy_GeomEditor* geom = Editor(scene, "brp_DisplayEditor")) geom->ClearSidedFaceData();
    for (int i : sides) {
      if (i < 0 || std::size_t(i) >= picks.size()) continue;
      // Every sided record is shown, a solid's face on the side it faces.
      rgnK_ShowGeomSideMarker(RecordOf(picks[std::size_t(i)]), flipOf(i), rep, scene, false);
    }
  }
  SetSideColours(scene);
}

void rgnK_ShowGeomEndMarkers(modC_PickStep const& step, int index, cow_List<int> const& flips,
                             ftr_EvaluatedRep const& rep, gdy_Scene& scene, bool refresh) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  if (index < 0 || std::size_t(index) >= picks.size()) return;
  Pick const& p = picks[std::size_t(index)];
  brp_HitRecord r = RecordOf(p);
  if (gdy_GeomEditor* geom = Editor(scene, "brp_DisplayEditor")) {
    gdy_CompositeHitSet one;
    one.AddHit(p.ctx, p.number);
    geom->Highlight(one, true, 1);
  }
  gru_Arrow start, end;
  if (!rgnK_GeomArrow(rep, r, true, 0.0, start) || !rgnK_GeomArrow(rep, r, true, 1.0, end)) return;
  bool flipped = index < flips.Length() && flips[index] == 1;
  bool swap = flipped != (p.ctx.surfType == gdy_END2);
  gdy_TransientEditor* t = scene.GetGdyEditor()->GetTransientEditor();
  t->AddArrow(start, swap ? rgnK_End2Color() : rgnK_End1Color());
  t->AddArrow(end, swap ? rgnK_End1Color() : rgnK_End2Color());
  if (refresh) scene.Refresh();
}

void rgnK_ShowGeomEnds(modC_PickStep const& step, omu_Varray<int> const& markers, cow_List<int> const& flips,
                       ftr_EvaluatedRep const& rep, gdy_Scene& scene, bool show) {
  if (show) {
    for (int i : markers) rgnK_ShowGeomEndMarkers(step, i, flips, rep, scene, false);
  } else {
    scene.GetGdyEditor()->GetTransientEditor()->ClearArrows();
  }
  scene.Refresh();
}

void rgnK_ClearGeomSidedFaceData() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  if (gdy_GeomEditor* geom = Editor(*scene, "brp_DisplayEditor")) geom->ClearSidedFaceData();
}

// ---------------------------------------------------------------- mesh

bool rgnK_ClassifyMeshSidePicks(modC_PickStep const& step, ftr_FeatureList const& list,
                                gdy_CompositeHitSet& flipped, gdy_CompositeHitSet& sided, gdy_CompositeHitSet& ends,
                                bool interiorSelectable) {
  flipped.ClearAll();
  sided.ClearAll();
  ends.ClearAll();
  bool needed = false;
  gdy_CompositeHitSet const& hits = *step.ConstPickHitSet();
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, h->InstanceId());
    if (!mesh) continue;
    bool space3D = rgnK_InstanceIn3D(list, h->InstanceId());
    gdy_CompositeHitCTX ctx = h->Context();
    ctx.representation = gdy_BIT_VECTOR;
    if (h->Kind() == gdy_ELEMFACE_HIT) {
      for (int n : h->Numbers()) {
        sided.AddHit(ctx, n);
        if (rgnK_IsShellFaceInSpace(*mesh, space3D, n) ||
            (interiorSelectable && rgnK_IsInteriorMeshEntity(*mesh, gdy_ELEMFACE_HIT, n)))
          needed = true;
      }
    } else if (h->Kind() == gdy_ELEMEDGE_HIT) {
      for (int n : h->Numbers()) {
        int surfaces = rgnK_MeshEdgeSurfaceCount(*mesh, space3D, n);
        bool interior = interiorSelectable && rgnK_IsInteriorMeshEntity(*mesh, gdy_ELEMEDGE_HIT, n);
        if (surfaces == 2 || interior) {
          sided.AddHit(ctx, n);
          needed = true;
        } else if (surfaces == 3) {
          ends.AddHit(ctx, n);
        }
      }
    }
  }
  return needed;
}

namespace {
// Whether a mesh pick takes a side: a shell face in space, an edge of a
// line element in a plane, or an interior face or edge.
bool MeshNeedsSide(ftr_FeatureList const& list, gdy_CompositeHitCTX const& ctx, int n, bool interiorSelectable,
                   bool* interior = nullptr) {
  gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, ctx.instanceId);
  if (!mesh) return false;
  bool space3D = rgnK_InstanceIn3D(list, ctx.instanceId);
  bool in = interiorSelectable && rgnK_IsInteriorMeshEntity(*mesh, ctx.kind, n);
  if (interior) *interior = in;
  if (in) return true;
  if (ctx.kind == gdy_ELEMFACE_HIT) return rgnK_IsShellFaceInSpace(*mesh, space3D, n);
  if (ctx.kind == gdy_ELEMEDGE_HIT) return rgnK_MeshEdgeSurfaceCount(*mesh, space3D, n) == 2;
  return false;
}
}  // namespace

void rgnK_ToggleMeshFlipMarks(modC_PickStep const& flipStep, gdy_Scene& scene, ftr_FeatureList const& list,
                              gdy_CompositeHitSet const& candidates, gdy_CompositeHitSet& flipped, bool sidesOnly,
                              bool interiorSelectable) {
  if (!Editor(scene, "bmg_MeshEditor")) return;
  gdy_CompositeHitSet bits;
  gdy_ConvertToBitVecHits(*flipStep.ConstPickHitSet(), bits);
  for (Pick const& p : PicksOf(bits)) {
    if (!InSet(candidates, p.ctx.kind, p.ctx.instanceId, p.number)) continue;
    if (sidesOnly && !MeshNeedsSide(list, p.ctx, p.number, interiorSelectable)) continue;
    Toggle(flipped, p.ctx, p.number);
  }
}

void rgnK_ApplyMeshSideChoice(modC_PickStep& step, ftr_FeatureList const& list, gdy_CompositeHitSet const& sided,
                              gdy_CompositeHitSet const& flipped, int choice, bool interiorSelectable) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  bool changed = false;
  for (Pick& p : picks) {
    if (p.ctx.kind != gdy_ELEMFACE_HIT && p.ctx.kind != gdy_ELEMEDGE_HIT) continue;
    if (!InSet(sided, p.ctx.kind, p.ctx.instanceId, p.number)) continue;
    bool interior = false;
    if (!MeshNeedsSide(list, p.ctx, p.number, interiorSelectable, &interior)) continue;
    bool marked = InSet(flipped, p.ctx.kind, p.ctx.instanceId, p.number);
    bool flip = p.ctx.surfType == gdy_SIDE2 ? marked : !marked;
    int code = choice == 0   ? (flip ? gdy_SIDE1 : gdy_SIDE2)
               : choice == 1 ? (flip ? gdy_SIDE2 : gdy_SIDE1)
               : choice == 2 ? gdy_BOTHSIDES
                             : gdy_SIDE1;
    int current = interior ? gdy_SIDE1 : p.ctx.surfType;
    if (code == current) continue;
    changed = true;
    gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, p.ctx.instanceId);
    int element, face, edge;
    if (interior && mesh && Decode(*mesh, p.ctx.kind, p.number, element, face, edge)) {
      // The other side of an interior face is the facing face of the
      // neighbouring element.
      int other, otherFace;
      if (mesh->GetFaceKeys().Neighbour(element, face, other, otherFace)) {
        p.number = p.ctx.kind == gdy_ELEMFACE_HIT ? other * 8 + otherFace : (other * 8 + otherFace) * 4 + edge;
        continue;
      }
    }
    p.ctx.surfType = code;
  }
  if (changed) Rebuild(*step.PickHitSet(), picks);
}

void rgnK_ApplyMeshEndChoice(modC_PickStep& step, gdy_CompositeHitSet const& ends, gdy_CompositeHitSet const& flipped,
                             int choice) {
  std::vector<Pick> picks = PicksOf(*step.ConstPickHitSet());
  bool changed = false;
  for (Pick& p : picks) {
    if (!InSet(ends, p.ctx.kind, p.ctx.instanceId, p.number)) continue;
    int code;
    if (choice == 3) {
      code = gdy_CIRCUM;
    } else {
      code = p.ctx.surfType == gdy_NO_SIDE ? gdy_END1 : p.ctx.surfType;
      bool marked = InSet(flipped, p.ctx.kind, p.ctx.instanceId, p.number);
      if ((!marked && choice == 2) || (marked && choice != 2)) {
        if (code == gdy_END1) code = gdy_END2;
        else if (code == gdy_END2) code = gdy_END1;
      }
    }
    if (code != p.ctx.surfType) {
      p.ctx.surfType = code;
      changed = true;
    }
  }
  if (changed) Rebuild(*step.PickHitSet(), picks);
}

void rgnK_ShowMeshSides(gdy_CompositeHitSet const& sided, gdy_CompositeHitSet const& flipped,
                        ftr_FeatureList const& list, gdy_Scene& scene) {
  for (Pick const& p : PicksOf(sided))
    rgnK_ShowMeshSide(p.ctx, p.number, InSet(flipped, p.ctx.kind, p.ctx.instanceId, p.number), list, scene, false);
  SetSideColours(scene);
}

void rgnK_ShowMeshSide(gdy_CompositeHitCTX const& ctx, int entity, bool flipped, ftr_FeatureList const& list,
                       gdy_Scene& scene, bool expose) {
  gdy_GeomEditor* meshEditor = Editor(scene, "bmg_MeshEditor");
  gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, ctx.instanceId);
  if (!meshEditor || !mesh) return;
  if (ctx.kind == gdy_ELEMEDGE_HIT) {
    gru_Arrow first, second;
    bool space3D = rgnK_InstanceIn3D(list, ctx.instanceId);
    if (rgnK_MeshArrow(*mesh, space3D, ctx.kind, entity, flipped, 0.5, false, first) &&
        rgnK_MeshArrow(*mesh, space3D, ctx.kind, entity, !flipped, 0.5, false, second)) {
      for (gru_Arrow* a : {&first, &second}) {
        a->SetHeadRadiusPercent(0.3);
        a->SetStemLengthPercent(0.5);
      }
      gdy_TransientEditor* t = scene.GetGdyEditor()->GetTransientEditor();
      t->AddArrow(first, rgnK_End1Color());
      t->AddArrow(second, rgnK_End2Color());
    }
  } else if (ctx.kind == gdy_ELEMFACE_HIT) {
    gdy_DisplayObject* pdo = meshEditor->GetPDO(ctx.instanceId);
    pdo->SetSidedFace(entity, true);
    bool code2 = ctx.surfType == gdy_SIDE2;
    if (code2 != flipped) pdo->FlipSidedFace(entity, true);
  }
  if (expose) scene.ExposeVP();
}

void rgnK_ShowMeshEndArrows(gdy_CompositeHitSet const& ends, gdy_CompositeHitSet const& flipped,
                            ftr_FeatureList const& list, gdy_Scene& scene, bool on) {
  gdy_TransientEditor* t = scene.GetGdyEditor()->GetTransientEditor();
  if (!on) {
    t->ClearArrows();
    scene.Refresh();
    return;
  }
  if (!Editor(scene, "bmg_MeshEditor")) return;
  for (Pick const& p : PicksOf(ends)) {
    gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, p.ctx.instanceId);
    if (!mesh) continue;
    gru_Arrow start, end;
    if (!rgnK_MeshArrow(*mesh, true, p.ctx.kind, p.number, false, 0.0, true, start) ||
        !rgnK_MeshArrow(*mesh, true, p.ctx.kind, p.number, false, 1.0, true, end))
      continue;
    bool swap = (p.ctx.surfType == gdy_END2) != InSet(flipped, p.ctx.kind, p.ctx.instanceId, p.number);
    t->AddArrow(start, swap ? rgnK_End2Color() : rgnK_End1Color());
    t->AddArrow(end, swap ? rgnK_End1Color() : rgnK_End2Color());
  }
  scene.Refresh();
}

void rgnK_ClearMeshSides() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  if (gdy_GeomEditor* mesh = Editor(*scene, "bmg_MeshEditor")) mesh->ClearSidedFaceData();
}

