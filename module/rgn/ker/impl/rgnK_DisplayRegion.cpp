#include "rgnK_DisplayRegion.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "brp_HitRecord.h"
#include "dgbK_DisplayGroupInstance.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_DisplayRep.h"
#include "gme_Mesh.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gru_Arrow.h"
#include "omi_Singleton.h"
#include "rgnK_SideDisplay.h"
#include "sesC_PickOptions.h"

namespace {

g3d_Point ToG3d(gsl_Point const& p) { return {float(p.x()), float(p.y()), float(p.z())}; }
g3d_Vector ToG3d(gsl_Vector const& v) { return g3d_Vector(float(v.x()), float(v.y()), float(v.z())); }

bool IsGeomKind(int kind) {
  return kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT ||
         kind == gdy_SKIN_HIT || kind == gdy_STRINGER_HIT;
}
bool IsMeshKind(int kind) {
  return kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT || kind == gdy_ELEMFACE_HIT || kind == gdy_ELEMEDGE_HIT;
}

// The hit of `set` for the same entities' group as `ctx`, or null.
gdy_CompositeHit const* FindCompositeHit(gdy_CompositeHitSet const& set, gdy_CompositeHitCTX const& ctx) {
  for (int i = 0; i < set.NumCompositeHits(); ++i)
    if (set.GetCompositeHit(i)->Context().SameGroup(ctx)) return set.GetCompositeHit(i);
  return nullptr;
}

// Symbols on one geometric entity: points spaced `size` apart along an
// edge (at most `count` when positive, at least one), one on any other
// entity, each with its normal, its tangent or nothing.
void GeomSymbols(ftr_FeatureList const& list, gdy_CompositeHitCTX const& ctx, int number, double size, int count,
                 rgnK_Region::rgnK_Vector kind, cow_List<g3d_Point>& points, cls_xo1DArrayList<g3d_Vector>& vectors) {
  int type = ctx.kind == gdy_SKIN_HIT ? brp_HitRecord::brp_FACE
             : ctx.kind == gdy_STRINGER_HIT ? brp_HitRecord::brp_EDGE
                                            : brp_HitRecord::TypeOf(ctx.kind);
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ctx.instanceId);
  if (!model) return;
  auto add = [&](gsl_Point const& p, gsl_Vector const& v) {
    points.Append(ToG3d(p));
    if (kind != rgnK_Region::NO_VECTORS) vectors.Append(ToG3d(v));
  };
  if (type == brp_HitRecord::brp_EDGE) {
    gml_EdgeGI const* e = model->GetEdge(number);
    if (!e) return;
    double length = e->Length();
    int n = size > 0 ? int(length / size) : 1;
    if (count > 0 && n > count) n = count;
    if (n < 1) n = 1;
    // A free edge's tangent follows the face it bounds.
    bool reversed = e->Coedges().size() == 1 && !e->Coedges().front()->Sense();
    for (int i = 0; i < n; ++i) {
      double t = e->ParamAtLength(length * (i + 0.5) / n);
      gsl_Vector tangent = e->TangentAt(t);
      if (reversed) tangent = -tangent;
      gsl_Vector v = tangent;
      if (kind == rgnK_Region::NORMALS) {
        std::vector<gml_FaceGI*> faces = e->Faces();
        v = faces.empty() ? gsl_Vector(0, 0, 0) : faces.front()->NormalAtPoint(e->PointAt(t));
      }
      add(e->PointAt(t), v);
    }
    return;
  }
  if (type == brp_HitRecord::brp_FACE) {
    gml_FaceGI const* f = model->GetFace(number);
    if (!f) return;
    gsl_Point p = f->InteriorPoint();
    gsl_Vector v = f->NormalAtPoint(p);
    if (kind == rgnK_Region::TANGENTS) {
      std::vector<gml_EdgeGI*> edges = f->Edges();
      v = gsl_Vector(0, 0, 0);
      if (!edges.empty()) {
        double t = 0;
        edges.front()->ClosestPoint(p, &t);
        v = edges.front()->TangentAt(t);
      }
    }
    add(p, v);
    return;
  }
  gru_Arrow arrow;
  if (!rgnK_GeomArrow(list.ConstEvaluatedRep(), brp_HitRecord(ctx, number), true, 0.5, arrow)) return;
  add(gsl_Point(arrow.Point()[0], arrow.Point()[1], arrow.Point()[2]), gsl_Vector(0, 0, 0));
}

}  // namespace

// ---------------------------------------------------------------- region

rgnK_DisplayRegion::rgnK_DisplayRegion(ftr_FeatureList const& list, cow_String const& ownerName, rgnF_Set const* set,
                                       dgbK_DisplayGroupInstance const* group)
    : rgnK_Region(list, ownerName, set), group_(group) {}

rgnK_DisplayRegion::rgnK_DisplayRegion(ftr_PrimaryObject const& object, cow_String const& name,
                                       rgnC_Region const& description, dgbK_DisplayGroupInstance const* group)
    : rgnK_Region(object, name, description), group_(group) {}

rgnK_DisplayRegion::~rgnK_DisplayRegion() = default;

void rgnK_DisplayRegion::GetDisplayPointsAndVectors(gdy_DisplayRep const& rep, double size, int count,
                                                    cow_List<g3d_Point>& points, cls_xo1DArrayList<g3d_Vector>& vectors,
                                                    rgnK_Vector kind, rgnK_DisplayFilter filter) const {
  if (!GetAccessorList()) return;
  gdy_CompositeHitSet hits;
  GetCompositeHits(hits, true, false, false, true);
  rgnK_GetDisplayPointsAndVectors(hits, *GetAccessorList(), GetHiddenInstances(), group_, rep, size, count, points,
                                  vectors, kind, filter);
}

void rgnK_DisplayRegion::GetDisplayPointsAndNormals(gdy_DisplayRep const& rep, double size, int count,
                                                    cow_List<g3d_Point>& points, cls_xo1DArrayList<g3d_Vector>& vectors,
                                                    rgnK_DisplayFilter filter) const {
  GetDisplayPointsAndVectors(rep, size, count, points, vectors, NORMALS, filter);
}

void rgnK_DisplayRegion::GetDisplayPointsAndTangents(gdy_DisplayRep const& rep, double size, int count,
                                                     cow_List<g3d_Point>& points,
                                                     cls_xo1DArrayList<g3d_Vector>& vectors,
                                                     rgnK_DisplayFilter filter) const {
  GetDisplayPointsAndVectors(rep, size, count, points, vectors, TANGENTS, filter);
}

void rgnK_DisplayRegion::GetDisplayPoints(gdy_DisplayRep const& rep, double size, int count, rgnK_DisplayFilter filter,
                                          cow_List<g3d_Point>& points) const {
  cls_xo1DArrayList<g3d_Vector> scratch;
  GetDisplayPointsAndVectors(rep, size, count, points, scratch, NO_VECTORS, filter);
}

void rgnK_DisplayRegion::GetVisibleHits(gdy_CompositeHitSet& out) const {
  GetCompositeHits(out, true, false, false, true);
  if (group_ && group_->GetCompositeHitSet()) rgnK_IntersectHitSets(out, *group_->GetCompositeHitSet());
}

// ---------------------------------------------------------------- spacing

double getSymbolSpacing(gcu_Scene const& scene) {
  double r = scene.ComputeExtent().radius;
  double d = scene.GetDisplayOptions().EdgeSymbolDensity();
  return d > 0 ? r / d : r * 0.25;
}

double getSymbolSpacing(gcu_Scene const& scene, rgnK_Region& region) {
  double r = scene.ComputeExtent().radius;
  if (region.IsMeshRegion() || !region.IsGeomRegion()) return r * 0.25;
  sesC_DisplayOptions const& o = scene.GetDisplayOptions();
  double d = region.IsSurfaceRegion() ? o.FaceSymbolDensity() : o.EdgeSymbolDensity();
  return d > 0 ? r / d : r * 0.25;
}

// ---------------------------------------------------------------- points

int rgnK_MeshSymbolStep(double density, int total) {
  int step = density > 0 ? int(1.0 / density) : 1;
  if (step < 1) step = 1;
  if (total < 5) return 1;
  if (total / step < 5) step = int(total / 5.0);
  return step < 1 ? 1 : step;
}

void rgnK_GetDisplayPointsAndVectors(gdy_CompositeHitSet const& hits, ftr_FeatureList const& list,
                                     cow_List<int> const& skipInstances, dgbK_DisplayGroupInstance const* group,
                                     gdy_DisplayRep const& rep, double size, int count, cow_List<g3d_Point>& points,
                                     cls_xo1DArrayList<g3d_Vector>& vectors, rgnK_Region::rgnK_Vector kind,
                                     rgnK_Region::rgnK_DisplayFilter filter) {
  gdy_CompositeHitSet work(hits);
  if (group && group->GetCompositeHitSet()) rgnK_IntersectHitSets(work, *group->GetCompositeHitSet());
  int total = 0;
  for (int i = 0; i < work.NumCompositeHits(); ++i)
    if (IsMeshKind(work.GetCompositeHit(i)->Kind())) total += work.GetCompositeHit(i)->HitCount();
  int step = rgnK_MeshSymbolStep(rep.SymbolDensity(), total);
  int meshCounter = 0;
  for (int i = 0; i < work.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = work.GetCompositeHit(i);
    if (skipInstances.Contains(h->InstanceId())) continue;
    if (IsGeomKind(h->Kind())) {
      for (int n : h->Numbers()) GeomSymbols(list, h->Context(), n, size, count, kind, points, vectors);
    } else if (h->Kind() == gdy_REFPOINT_HIT) {
      auto const* table = list.ConstEvaluatedRep().Get<ftr_RefPointTable>(h->InstanceId(), "ref_PointTable");
      for (int n : h->Numbers()) {
        ftr_RefPointTable::Point const* p = table ? table->points.Find(n) : nullptr;
        if (!p) continue;
        points.Append(g3d_Point{float(p->xyz[0]), float(p->xyz[1]), float(p->xyz[2])});
        if (kind != rgnK_Region::NO_VECTORS) vectors.Append(g3d_Vector());
      }
    } else if (IsMeshKind(h->Kind())) {
      if (filter == rgnK_Region::NODES_ONLY && h->Kind() != gdy_NODE_HIT) continue;
      if (filter == rgnK_Region::ELEMENTS_ONLY && h->Kind() != gdy_ELEMENT_HIT) continue;
      gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, h->InstanceId());
      bool space3D = rgnK_InstanceIn3D(list, h->InstanceId());
      for (int n : h->Numbers()) {
        if (meshCounter++ % step != 0 || !mesh) continue;
        gru_Arrow arrow;
        if (!rgnK_MeshArrow(*mesh, space3D, h->Kind(), n, h->SurfType() == gdy_SIDE2, 0.5,
                            kind == rgnK_Region::TANGENTS, arrow))
          continue;
        points.Append(g3d_Point{float(arrow.Point()[0]), float(arrow.Point()[1]), float(arrow.Point()[2])});
        if (kind != rgnK_Region::NO_VECTORS)
          vectors.Append(g3d_Vector(float(arrow.Vector()[0]), float(arrow.Vector()[1]), float(arrow.Vector()[2])));
      }
    }
  }
}

// ---------------------------------------------------------------- highlight

g3d_Color rgnK_HighlightFrontColor() { return g3d_Color(0.875f, 0.23f, 0.254f, 1.f); }

void rgnK_HighlightSurfaceEntities(gdy_CompositeHitSet const& hits, bool, bool on, bool keepColors) {
  if (hits.NumCompositeHits() == 0) return;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  gdy_GeomEditor* geom = scene->GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  gdy_GeomEditor* meshEditor = scene->GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor");
  ftr_PrimaryObject const* object = scene->PrimaryObject();
  ftr_FeatureList const* list = object ? &object->ConstGetFeatureList() : nullptr;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (h->Kind() == gdy_FACE_HIT && geom) {
      gdy_DisplayObject* pdo = geom->GetPDO(h->InstanceId());
      std::vector<int> faces = h->Numbers();
      if (list && list->GetTheory(h->InstanceId()).type == ftr_Theory::ANALYTIC_RIGID) {
        // A rigid body's surface is all of its faces.
        faces.clear();
        if (gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), h->InstanceId()))
          for (int f = 1; f <= m->NumberOfFaces(); ++f) faces.push_back(f);
      }
      // Unmarked from the last face, each mark then dropped from the end.
      if (!on) std::reverse(faces.begin(), faces.end());
      for (int f : faces) {
        pdo->SetSidedFace(f, on);
        if (h->SurfType() == gdy_SIDE2) pdo->FlipSidedFace(f, on);
        else if (h->SurfType() == gdy_BOTHSIDES) pdo->SetDoubleSidedFace(f, on);
      }
      if (on) {
        options.SetFrontColor(rgnK_HighlightFrontColor());
        options.SetBackColor(keepColors ? g3d_Color(1.f, 1.f, 1.f, 1.f) : geom->BodyColor());
      }
    } else if (h->Kind() == gdy_ELEMFACE_HIT && meshEditor) {
      gdy_DisplayObject* pdo = meshEditor->GetPDO(h->InstanceId());
      std::vector<int> faces = h->Numbers();
      if (!on) std::reverse(faces.begin(), faces.end());
      for (int f : faces) {
        pdo->SetSidedFace(f, on);
        if (keepColors) continue;
        if (h->SurfType() == gdy_SIDE2) pdo->FlipSidedFace(f, on);
        else if (h->SurfType() == gdy_BOTHSIDES) pdo->SetDoubleSidedFace(f, on);
      }
      if (on) {
        bool orphan = object && object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND;
        options.SetFrontColor(rgnK_HighlightFrontColor());
        options.SetBackColor(keepColors ? g3d_Color(1.f, 1.f, 1.f, 1.f) : meshEditor->DraftColor(orphan ? 0 : 2));
      }
    }
  }
  if (on) {
    options.SetDistinguishBackFace(true);
  } else if (!(geom && geom->HasSidedFaceData()) && !(meshEditor && meshEditor->HasSidedFaceData())) {
    options.SetDistinguishBackFace(false);
  }
  scene->SetDisplayOptions(options);
}

void rgnK_ApplyPickTranslucency(bool on) {
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  gc->SetTranslucency(on);
  gc->SetHighlightTranslucency(on);
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  scene->SetPickDisplayTranslucent(on);
  scene->Refresh();
  scene->ExposeVP();
}

bool rgnK_GetTangentToBeamSurface(rgnK_DisplayRegion const& region, ftr_FeatureList const&, gsl_Point& point,
                                  gsl_Vector& tangent) {
  cow_List<g3d_Point> points;
  cls_xo1DArrayList<g3d_Vector> tangents;
  gdy_DisplayRep rep;
  region.GetDisplayPointsAndTangents(rep, 0.0, 1, points, tangents, rgnK_Region::ALL_ENTITIES);
  if (points.Length() == 0) return false;
  double p[3] = {0, 0, 0}, t[3] = {0, 0, 0};
  for (g3d_Point const& q : points) {
    p[0] += q.x;
    p[1] += q.y;
    p[2] += q.z;
  }
  for (g3d_Vector const& v : tangents.Items())
    for (int k = 0; k < 3; ++k) t[k] += v[k];
  double f = 1.0 / points.Length();
  point = gsl_Point(p[0] * f, p[1] * f, p[2] * f);
  tangent = gsl_Vector(t[0] * f, t[1] * f, t[2] * f);
  return true;
}

// ---------------------------------------------------------------- hit sets

void rgnK_IntersectHitSets(gdy_CompositeHitSet& hits, gdy_CompositeHitSet const& limit) {
  for (int i = hits.NumCompositeHits() - 1; i >= 0; --i) {
    gdy_CompositeHit* h = hits.GetCompositeHit(i);
    gdy_CompositeHit const* other = FindCompositeHit(limit, h->Context());
    if (!other) {
      hits.RemoveCompositeHit(i);
      continue;
    }
    if (h->Representation() != gdy_BIT_VECTOR) continue;
    auto* bits = dynamic_cast<gdy_BitVecCompHit*>(h);
    if (!bits) continue;
    bits->BitVector() &= other->Bits();
    if (bits->BitVector().IsEmpty()) hits.RemoveCompositeHit(i);
  }
}

namespace {
// Orientation flags of faces that should face one way: faces that meet at
// an edge face the same way when their coedges on it run in opposite
// senses. Each connected group takes the sense of its first face. One flag
// a face, 1 for a face to turn over; empty when some face is unknown.
std::vector<int> FacesAligned(gml_GeometricModel const& model, std::vector<int> const& faces) {
  std::map<int, std::size_t> position;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!model.GetFace(faces[i])) return {};
    position.emplace(faces[i], i);
  }
  std::vector<int> flags(faces.size(), -1);
  for (std::size_t start = 0; start < faces.size(); ++start) {
    if (flags[start] >= 0) continue;
    flags[start] = 0;
    std::deque<std::size_t> queue{start};
    while (!queue.empty()) {
      std::size_t i = queue.front();
      queue.pop_front();
      gml_FaceGI const* f = model.GetFace(faces[i]);
      for (gml_CoedgeGI const* c : f->Coedges()) {
        for (gml_CoedgeGI const* o : c->Edge()->Coedges()) {
          if (o == c || !o->Face()) continue;
          auto it = position.find(o->Face()->GetGCIndex());
          if (it == position.end() || flags[it->second] >= 0) continue;
          bool same = c->Sense() != o->Sense();
          flags[it->second] = same ? flags[i] : 1 - flags[i];
          queue.push_back(it->second);
        }
      }
    }
  }
  return flags;
}
}  // namespace

bool rgnK_AlignPickedFaceSides(gdy_CompositeHitSet& hits, ftr_PrimaryObject const& object) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  std::vector<gdy_CompositeHitCTX> contexts;
  std::vector<int> numbers;
  int n = hits.HitCount();
  for (int i = 0; i < n; ++i) {
    gdy_CompositeHitCTX ctx;
    int number;
    gdy_PickPoint point;
    if (!hits.GetNthHit(i, ctx, number, point) || ctx.kind != gdy_FACE_HIT) return false;
    contexts.push_back(ctx);
    numbers.push_back(number);
  }
  if (contexts.empty()) return false;
  // Faces of one instance are aligned together.
  std::vector<int> flags(numbers.size(), 0);
  std::map<int, std::vector<std::size_t>> byInstance;
  for (std::size_t i = 0; i < contexts.size(); ++i) byInstance[contexts[i].instanceId].push_back(i);
  for (auto const& entry : byInstance) {
    gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), entry.first);
    if (!model) return false;
    std::vector<int> faces;
    for (std::size_t i : entry.second) faces.push_back(numbers[i]);
    std::vector<int> f = FacesAligned(*model, faces);
    if (f.size() != faces.size()) return false;
    for (std::size_t k = 0; k < f.size(); ++k) flags[entry.second[k]] = f[k];
  }
  gdy_CompositeHitSet aligned;
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    gdy_CompositeHitCTX ctx = contexts[i];
    ctx.representation = gdy_BIT_VECTOR;
    if (flags[i] == 1) ctx.surfType = ctx.surfType == gdy_SIDE1 ? gdy_SIDE2 : gdy_SIDE1;
    aligned.AddHit(ctx, numbers[i]);
  }
  hits = std::move(aligned);
  return true;
}
