// Comparison, disjointness, highlighting and checks of the region value.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "rgnK_Connectivity.h"
#include "rgnK_DisplayRegion.h"
#include "rgnK_Entities.h"
#include "rgnK_Region.h"
#include "rgnK_Utils.h"

namespace {
// class, type, instance, number, side, reinforcement kind and name
using RecordKey = std::tuple<int, int, int, int, int, int, std::string>;

bool IsExcluded(gdy_HitRecord const* r) {
  auto const* b = dynamic_cast<brp_HitRecord const*>(r);
  return b && b->Ignored();
}

RecordKey KeyOf(gdy_HitRecord const* r) {
  if (auto const* b = dynamic_cast<brp_HitRecord const*>(r)) {
    gdy_CompositeHitCTX const& c = b->Context();
    // Records of two reinforcements on one component are different records.
    return RecordKey(0, b->EntityType(), b->InstanceId(), b->EntityNumber(), c.surfType,
                     c.reinforcement ? c.reinforcementKind : 0, c.reinforcement ? c.reinforcementName.Std() : "");
  }
  if (auto const* rp = dynamic_cast<rgnK_RefHitRecord const*>(r))
    return RecordKey(1, 0, rp->InstanceId(), rp->FeatureId(), 0, 0, "");
  return RecordKey(2, 0, 0, 0, 0, 0, "");
}

// Edges or vertices (by instance and index) that the records' components
// touch; those of excluded records are left out.
using Touch = std::set<std::pair<int, int>>;

void Collect(gml_GeometricComponent const* gc, bool vertices, std::set<int>& out) {
  if (!gc) return;
  auto addEdge = [&](gml_EdgeGI const* e) {
    if (!e) return;
    if (!vertices) {
      out.insert(e->GetGCIndex());
      return;
    }
    if (e->StartVertex()) out.insert(e->StartVertex()->GetGCIndex());
    if (e->EndVertex()) out.insert(e->EndVertex()->GetGCIndex());
  };
  if (auto const* v = gml_Cast<gml_VertexGI>(gc)) {
    if (vertices) out.insert(v->GetGCIndex());
  } else if (auto const* e = gml_Cast<gml_EdgeGI>(gc)) {
    addEdge(e);
  } else if (auto const* ce = gml_Cast<gml_CoedgeGI>(gc)) {
    addEdge(ce->Edge());
  } else if (auto const* f = gml_Cast<gml_FaceGI>(gc)) {
    for (gml_EdgeGI const* fe : f->Edges()) addEdge(fe);
    if (vertices)
      for (gml_VertexGI const* v : f->Vertices()) out.insert(v->GetGCIndex());
  } else if (auto const* c = gml_Cast<gml_CellGI>(gc)) {
    for (gml_FaceGI const* cf : c->Faces()) Collect(cf, vertices, out);
  }
}

gml_GeometricComponent const* ComponentOf(ftr_FeatureList const* list, brp_HitRecord const& r) {
  if (!list) return nullptr;
  gml_GeometricModel const* gm = brp_ConstGetGM(list->ConstEvaluatedRep(), r.InstanceId());
  if (!gm) return nullptr;
  switch (r.EntityType()) {
    case brp_HitRecord::brp_VERTEX: return gm->GetVertex(r.EntityNumber());
    case brp_HitRecord::brp_EDGE: return gm->GetEdge(r.EntityNumber());
    case brp_HitRecord::brp_FACE: return gm->GetFace(r.EntityNumber());
    case brp_HitRecord::brp_CELL: return gm->GetCell(r.EntityNumber());
    default: return nullptr;
  }
}

Touch Touched(ftr_FeatureList const* list, gdy_HitRecordList const& records, bool vertices) {
  std::map<int, std::set<int>> kept, excluded;
  for (gdy_HitRecord const& r : records) {
    auto const* b = dynamic_cast<brp_HitRecord const*>(&r);
    if (!b) continue;
    Collect(ComponentOf(list, *b), vertices, (b->Ignored() ? excluded : kept)[b->InstanceId()]);
  }
  Touch out;
  for (auto const& e : kept)
    for (int index : e.second)
      if (!excluded[e.first].count(index)) out.insert(std::make_pair(e.first, index));
  return out;
}

// Mesh entities as (kind, instance, side) groups of entity numbers.
using Groups = std::map<std::tuple<int, int, int>, omi_BlkBitVect>;

Groups GroupsOf(gdy_CompositeHitSet const& hits) {
  Groups g;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
    g[std::make_tuple(hit->Kind(), hit->InstanceId(), hit->SurfType())] |= hit->Bits();
  }
  return g;
}

int Count(Groups const& g) {
  int n = 0;
  for (auto const& e : g) n += int(e.second.Count());
  return n;
}

// The nodes of mesh hits per instance.
std::map<int, omi_BlkBitVect> NodesOf(ftr_FeatureList const* list, gdy_CompositeHitSet const& hits) {
  std::map<int, omi_BlkBitVect> nodes;
  for (int h = 0; h < hits.NumCompositeHits(); ++h) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
    omi_BlkBitVect& out = nodes[hit->InstanceId()];
    if (hit->Kind() == gdy_NODE_HIT) {
      out |= hit->Bits();
      continue;
    }
    gme_Mesh const* mesh = list ? ftr_ConstGetGmeMesh(*list, hit->InstanceId()) : nullptr;
    if (!mesh) continue;
    bme_ElementData const& ed = mesh->ConstGetElementData();
    for (int number : hit->Numbers()) {
      int kind = hit->Kind();
      int element = kind == gdy_ELEMENT_HIT ? number : kind == gdy_ELEMFACE_HIT ? number / 8 : number / 32;
      if (element < 0 || element >= ed.NumElements()) continue;
      shp_Topology const& t = ed.Topology(element);
      int const* row = ed.Connectivity(element);
      if (kind == gdy_ELEMENT_HIT) {
        for (int k = 0; k < t.NumNodes(); ++k) out.SetBit(uint32_t(row[k]));
      } else if (kind == gdy_ELEMFACE_HIT) {
        int face = number % 8;
        if (face < t.NumFaces())
          for (int k = 0; k < t.NumFaceNodes(face); ++k) out.SetBit(uint32_t(row[t.FaceNodes(face)[k]]));
      } else if (kind == gdy_ELEMEDGE_HIT) {
        int face = (number / 4) % 8, edge = number % 4;
        int buf[3] = {0, 0, 0};
        int n = face < t.NumFaces() && edge < t.NumFaceEdges(face) ? t.EdgeConnectivity(row, face, edge, buf) : 0;
        for (int k = 0; k < n; ++k) out.SetBit(uint32_t(buf[k]));
      }
    }
  }
  return nodes;
}
}  // namespace

rgnK_Region::rgnK_ClashType rgnK_Region::Clash(rgnK_Region const& other, gdy_HitRecordList& common) const {
  if (!IsValid() || !other.IsValid()) return DISJOINT;
  if (IsMeshRegion() && other.IsMeshRegion()) return MeshClash(other, common);
  if (IsGeomRegion() && other.IsGeomRegion() && !IsMeshRegion() && !other.IsMeshRegion())
    return GeomClash(other, common);
  return DISJOINT;
}

// Excluded entity records count neither as matches nor in the sizes, so a
// set with excluded entities is the same as itself.
rgnK_Region::rgnK_ClashType rgnK_Region::GeomClash(rgnK_Region const& other, gdy_HitRecordList& common) const {
  gdy_HitRecordList a, b;
  GetHitRecords(a, true);
  other.GetHitRecords(b, true);
  std::set<RecordKey> inB;
  int sizeA = 0, sizeB = 0;
  for (gdy_HitRecord const& r : b)
    if (!IsExcluded(&r)) {
      inB.insert(KeyOf(&r));
      ++sizeB;
    }
  int n = 0;
  std::set<RecordKey> matched;
  for (gdy_HitRecord const& r : a) {
    if (IsExcluded(&r)) continue;
    ++sizeA;
    RecordKey key = KeyOf(&r);
    if (inB.count(key) && matched.insert(key).second) {
      ++n;
      common.AddCopy(r);
    }
  }
  rgnK_ClashType verdict = DISJOINT;
  if (n == sizeA && n == sizeB)
    verdict = SAME;
  else if (n == sizeA)
    verdict = SUBSET;
  else if (n == sizeB)
    verdict = SUPERSET;
  else if (n > 0)
    verdict = SHARES;
  if (verdict == DISJOINT) {
    for (bool vertices : {false, true}) {
      Touch ta = Touched(accessor_, a, vertices), tb = Touched(other.accessor_, b, vertices);
      for (auto const& e : ta)
        if (tb.count(e)) {
          common.Emplace<brp_HitRecord>(vertices ? brp_HitRecord::brp_VERTEX : brp_HitRecord::brp_EDGE, e.first,
                                        e.second);
          verdict = TOUCHES;
        }
      if (verdict == TOUCHES) break;
    }
  }
  return verdict;
}

rgnK_Region::rgnK_ClashType rgnK_Region::MeshClash(rgnK_Region const& other, gdy_HitRecordList& common) const {
  gdy_CompositeHitSet sa, sb;
  GetCompositeHits(sa, false, false, false, true);
  other.GetCompositeHits(sb, false, false, false, true);
  Groups ga = GroupsOf(sa), gb = GroupsOf(sb);
  gdy_CompositeHitSet shared;
  int n = 0;
  for (auto const& e : ga) {
    auto it = gb.find(e.first);
    if (it == gb.end()) continue;
    omi_BlkBitVect both = e.second;
    both &= it->second;
    if (both.IsEmpty()) continue;
    n += int(both.Count());
    shared.AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, std::get<0>(e.first),
                                            std::get<2>(e.first), std::get<1>(e.first)),
                        both);
  }
  int countA = Count(ga), countB = Count(gb);
  rgnK_ClashType verdict = DISJOINT;
  if (n >= countA && n >= countB)
    verdict = SAME;
  else if (n >= countA)
    verdict = SUBSET;
  else if (n >= countB)
    verdict = SUPERSET;
  else if (n > 0)
    verdict = SHARES;
  if (n > 0) {
    common.AddCompositeHits(std::move(shared));
    return verdict;
  }
  shared.ClearAll();
  std::map<int, omi_BlkBitVect> na = NodesOf(accessor_, sa), nb = NodesOf(other.accessor_, sb);
  for (auto const& e : na) {
    auto it = nb.find(e.first);
    if (it == nb.end()) continue;
    omi_BlkBitVect both = e.second;
    both &= it->second;
    if (!both.IsEmpty())
      shared.AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, e.first),
                          both);
  }
  if (shared.NumCompositeHits() > 0) {
    common.AddCompositeHits(std::move(shared));
    return TOUCHES;
  }
  return DISJOINT;
}

bool rgnK_Region::IsDisjoint() const {
  cow_List<int> ids = InstanceIds(true);
  if (ids.IsEmpty()) return false;
  if (ids.Length() >= 2) return true;
  int id = ids[0];
  rgnK_Entities entities;
  if (IsGeomRegion() && !IsMeshRegion()) {
    omu_Varray<gml_GeometricComponent*> gcs;
    omu_Varray<int> codes;
    SideNames names;
    GetGeomComponents(id, gcs, codes, names);
    entities.SetData(accessor_ ? brp_ConstGetGM(accessor_->ConstEvaluatedRep(), id) : nullptr, gcs);
  } else if (IsMeshRegion()) {
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, !IsSurfaceRegion(), false, false, true);
    entities.SetData(accessor_ ? ftr_ConstGetGmeMesh(*accessor_, id) : nullptr, hits);
  }
  return entities.IsDisjoint();
}

namespace {
// The scene of the editor: the headless viewer shows one scene at a time,
// the current one.
gdy_Scene* SceneOf(gdy_Editor*) { return gcu_GetCurrentScene(false); }
}  // namespace

void rgnK_Region::Highlight(gdy_Editor* editor, bool on, int style, rgnK_DoRefreshEnm refresh, bool surface) const {
  if (!IsValid() || !editor) return;
  gdy_HitRecordList records;
  GetHitRecords(records, true);
  if (IsMeshRegion()) {
    gdy_GeomEditor* meshEditor = editor->GetGeomEditorByType("bmg_MeshEditor");
    if (!meshEditor) return;
    meshEditor->Highlight(records.CompositeHits(), on, style);
  } else {
    gdy_GeomEditor* geom = editor->GetGeomEditorByType("brp_DisplayEditor");
    gdy_GeomEditor* refs = editor->GetGeomEditorByType("ref_RefPointEditor");
    if (!geom || !refs) return;
    gdy_CompositeHitSet kept, excluded, points;
    for (gdy_HitRecord const& record : records) {
      auto const* r = &record;
      if (auto const* b = dynamic_cast<brp_HitRecord const*>(r)) {
        gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_GEOM_HITREC, brp_HitRecord::KindOf(b->EntityType()),
                                b->Context().surfType, b->InstanceId());
        (b->Ignored() ? excluded : kept).AddHit(ctx, b->EntityNumber());
      } else if (auto const* rp = dynamic_cast<rgnK_RefHitRecord const*>(r)) {
        points.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, gdy_REFPOINT_HIT, gdy_NO_SIDE,
                                          rp->InstanceId()),
                      rp->FeatureId());
      }
    }
    // Excluded entities one level up.
    if (!kept.IsEmpty()) geom->Highlight(kept, on, style);
    if (!excluded.IsEmpty()) geom->Highlight(excluded, on, style + 1);
    if (!points.IsEmpty()) refs->Highlight(points, on, style);
  }
  gdy_Scene* scene = SceneOf(editor);
  if (IsSurfaceRegion()) {
    // The sides of a surface are drawn on its faces.
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, false, false, false, true);
    rgnK_HighlightSurfaceEntities(hits, style != 0, on, surface);
    if (scene) {
      if (owner_ != accessor_) scene->UpdateTimestamp();
      // The display is redrawn; the scene manager's refresh is the caller's.
      scene->Redraw();
    }
  }
  if (refresh == REFRESH && scene) scene->ExposeVP();
}

rgnK_Region::rgnK_Visibility rgnK_Region::SetDisplayVisibility(sesC_DisplayOptions const& options) {
  hidden_.Clear();
  if (options.hiddenInstances.IsEmpty() || !accessor_) return NONE_HIDDEN;
  for (cow_String const& name : options.hiddenInstances) {
    int id = accessor_->GetId(name);
    if (id) hidden_.Append(id);
  }
  cow_List<int> ids = InstanceIds(true);
  int hidden = 0;
  for (int id : ids)
    if (hidden_.Contains(id)) ++hidden;
  if (hidden == 0) return NONE_HIDDEN;
  return hidden == ids.Length() ? ALL_HIDDEN : SOME_HIDDEN;
}

bool rgnK_Region::Is3DShellEdge(int instance, gml_GeometricComponent const* gc) const {
  if (!gc || !accessor_ || !(gml_Cast<gml_CoedgeGI>(gc) || gml_Cast<gml_EdgeGI>(gc))) return false;
  ftr_Theory theory = accessor_->GetTheory(instance);
  return theory.space == ftr_Theory::THREE_D && theory.type != ftr_Theory::ANALYTIC_RIGID;
}

namespace {
gml_EdgeGI const* EdgeOf(gml_GeometricComponent const* gc) {
  if (auto const* ce = gml_Cast<gml_CoedgeGI>(gc)) return ce->Edge();
  return gml_Cast<gml_EdgeGI>(gc);
}

// Whether an element edge hit of a mesh lies on a shell element.
bool ShellEdges(gme_Mesh const* mesh, gdy_CompositeHit const& hit) {
  if (!mesh) return false;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int number : hit.Numbers()) {
    int element = number / 32;
    if (element < 0 || element >= ed.NumElements() || ed.Topology(element).Family() != shp_Shell) return false;
  }
  return true;
}
}  // namespace

bool rgnK_Region::ContainsOnlyFreeEdges() const {
  if (!IsValid()) return false;
  if (IsMeshRegion()) {
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, false, false, false, true);
    for (int h = 0; h < hits.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
      if (hit->Kind() != gdy_ELEMEDGE_HIT) continue;
      if (hit->Context().interior) return false;
      return ShellEdges(accessor_ ? ftr_ConstGetGmeMesh(*accessor_, hit->InstanceId()) : nullptr, *hit);
    }
    return false;
  }
  for (gml_InstanceGC const& c : components_) {
    gml_EdgeGI const* e = EdgeOf(c.GC());
    if (!e) continue;
    if (e->Faces().size() > 1 || !Is3DShellEdge(c.Owner(), c.GC())) return false;
  }
  return true;
}

bool rgnK_Region::Is3DShellEdgeSurface() const {
  if (!IsValid() || !IsSurfaceRegion()) return false;
  if (IsMeshRegion()) {
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, false, false, false, true);
    for (int h = 0; h < hits.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
      if (hit->Kind() == gdy_ELEMEDGE_HIT &&
          ShellEdges(accessor_ ? ftr_ConstGetGmeMesh(*accessor_, hit->InstanceId()) : nullptr, *hit))
        return true;
    }
    return false;
  }
  for (gml_InstanceGC const& c : components_)
    if (Is3DShellEdge(c.Owner(), c.GC())) return true;
  return false;
}

bool rgnK_Region::IsDoubleSided() const {
  if (!IsValid() || !IsSurfaceRegion()) return false;
  if (IsMeshRegion()) {
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, false, false, false, true);
    for (int h = 0; h < hits.NumCompositeHits(); ++h)
      if (hits.GetCompositeHit(h)->SurfType() == gdy_BOTHSIDES) return true;
    return false;
  }
  for (int code : sideCodes_)
    if (rgnK_GetSurfType(code) == gdy_BOTHSIDES) return true;
  return false;
}

bool rgnK_Region::OriginalPartInstancesStillExist() const {
  if (!IsValid()) return false;
  if (TwoNamePath()) {
    if (!accessor_) return true;
    ftr_Feature const* f = accessor_->ConstGet(description_.GetInstanceName());
    return !(f && f->IsSuppressed());
  }
  cow_List<int> ids = set_->InstanceIds();
  if (ids.IsEmpty()) return false;
  std::set<int> present;
  if (IsMeshRegion()) {
    gdy_CompositeHitSet hits;
    GetCompositeHits(hits, false, false, false, true);
    for (int id : hits.InstanceIds()) present.insert(id);
  } else {
    gdy_HitRecordList records;
    GetHitRecords(records, true);
    for (gdy_HitRecord const& r : records) present.insert(r.Context().instanceId);
  }
  for (int id : ids)
    if (!present.count(id)) return false;
  return true;
}
