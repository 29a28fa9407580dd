#include "rgnK_RegionQueries.h"

#include <memory>
#include <vector>

#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gme_Mesh.h"
#include "gml_ColorAttrib.h"
#include "gml_CreatorAttrib.h"
#include "gml_GeometricModel.h"
#include "rgnF_Set.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionToSet.h"
#include "rgnK_Utils.h"

int rgnK_GetUniqueIds(cow_Map<int, cow_List<int>> const& ids, cow_Map<int, cow_List<int>>& out) {
  int total = 0;
  for (auto const& e : ids) {
    omi_BlkBitVect bits;
    for (int id : e.second)
      if (id >= 0) bits.SetBit(uint32_t(id));
    cow_List<int> sorted(int(bits.Count()));
    for (omi_BlkBitVectTrav t(bits); t.More(); t.Next()) sorted.Append(int(t.Current()));
    total += sorted.Length();
    out.Set(e.first, sorted);
  }
  return total;
}

rgnK_CoordTable rgnK_GetNodalCoords(rgnK_Region const& region, ftr_PrimaryObject const& object, bool) {
  rgnK_CoordTable table;
  rgnK_Region::IdMap ids, unique;
  region.GetNodeIds(ids, ftr_OWNER_ID, false, false);
  if (rgnK_GetUniqueIds(ids, unique) == 0) return table;
  ftr_FeatureList const* list = region.GetAccessorList() ? region.GetAccessorList() : &object.ConstGetFeatureList();
  for (auto const& e : unique) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, e.first);
    if (!mesh) continue;
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    cow_2DArray<double> rows(e.second.Length(), 3, 0.0);
    for (int i = 0; i < e.second.Length(); ++i) {
      int n = e.second[i];
      if (n < 0 || n >= nd.NumNodes()) continue;
      // Coordinates are kept in single precision.
      for (int k = 0; k < 3; ++k) rows.At(i, k) = double(float(nd.Coords(n)[k]));
    }
    table.Set(e.first, rows);
  }
  return table;
}

int rgnK_SideIndexFromName(cow_String const& name, bool edge) {
  std::string text = name.Std();
  char const* digits = edge ? "234" : "23456";
  for (int i = 0; digits[i]; ++i)
    if (text.find(digits[i]) != std::string::npos) return i + 1;
  return 0;
}

rgnK_CoordTable rgnK_GetElementCentroids(rgnK_Region const& region, ftr_PrimaryObject const& object, int entityClass,
                                         bool, bool) {
  rgnK_CoordTable table;
  rgnK_Region::IdMap ids;
  rgnK_Region::NameMap names;
  region.GetElementIds(ids, names, ftr_OWNER_ID, false);
  ftr_FeatureList const* list = region.GetAccessorList() ? region.GetAccessorList() : &object.ConstGetFeatureList();
  for (auto const& e : ids) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, e.first);
    if (!mesh) continue;
    cow_List<cow_String> const* sideNames = names.Find(e.first);
    bme_ElementData const& ed = mesh->ConstGetElementData();
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    cow_2DArray<double> rows(e.second.Length(), 3, 0.0);
    for (int i = 0; i < e.second.Length(); ++i) {
      int element = e.second[i];
      if (element < 0 || element >= ed.NumElements()) continue;
      shp_Topology const& t = ed.Topology(element);
      int const* row = ed.Connectivity(element);
      std::vector<int> nodes;
      bool flat = t.Dimension() != 3;
      cow_String side = sideNames && i < sideNames->Length() ? (*sideNames)[i] : cow_String();
      if (entityClass == 1003) {
        for (int k = 0; k < t.NumNodes(); ++k) nodes.push_back(row[k]);
        flat = false;
      } else if (entityClass == 1001 || (entityClass == 1002 && flat)) {
        int edge = rgnK_SideIndexFromName(side, entityClass == 1001);
        int out[3] = {0, 0, 0};
        int n = t.NumFaces() > 0 && edge < t.NumFaceEdges(0) ? t.EdgeConnectivity(row, 0, edge, out) : 0;
        nodes.assign(out, out + n);
      } else if (entityClass == 1002) {
        int face = rgnK_SideIndexFromName(side, false);
        if (face < t.NumFaces())
          for (int k = 0; k < t.NumFaceNodes(face); ++k) nodes.push_back(row[t.FaceNodes(face)[k]]);
      }
      if (nodes.empty()) continue;
      for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (int n : nodes) sum += nd.Coords(n)[k];
        rows.At(i, k) = k == 2 && flat ? 0.0 : sum / double(nodes.size());
      }
    }
    table.Set(e.first, rows);
  }
  return table;
}

int rgnK_GetRegionParentDim(ftr_FeatureList const* list, cow_List<int> const& instances, bool geometry) {
  int flags = 0;
  if (!list) return flags;
  for (int id : instances) {
    if (geometry) {
      gml_GeometricModel const* gm = brp_ConstGetGM(list->ConstEvaluatedRep(), id);
      if (!gm) continue;
      bool shell = false;
      for (int f = 1; f <= gm->NumberOfFaces() && !shell; ++f) {
        gml_FaceGI const* face = gm->GetFace(f);
        shell = face && !face->PtrFrontCell() && !face->PtrBackCell();
      }
      if (gm->NumberOfCells() > 0) flags |= rgnK_DIM_SOLID;
      if (shell) flags |= rgnK_DIM_SHELL;
      if (gm->NumberOfWireEdges() > 0) flags |= rgnK_DIM_WIRE;
      if (flags == 0 && gm->NumberOfVertices() > 0) flags = rgnK_DIM_POINTS;
      continue;
    }
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list, id);
    if (!mesh) continue;
    bme_ElementData const& ed = mesh->ConstGetElementData();
    for (int c = 0; c < ed.NumClasses(); ++c) {
      shp_Topology const& t = ed.Class(c).Topology();
      int dim = t.Family() == shp_Solid ? 3 : t.Family() == shp_LineFamily ? 1 : t.Shape() == shp_Point ? 0 : 2;
      if (dim == 3) flags |= rgnK_DIM_SOLID;
      if (dim == 2) flags |= rgnK_DIM_SHELL;
      if (dim == 1) flags |= rgnK_DIM_WIRE;
      if (dim == 0 && flags == 0) flags = rgnK_DIM_POINTS;
    }
  }
  return flags;
}

namespace {
cow_List<cow_String> WithPrefix(ftr_FeatureList const& list, cow_String const& prefix,
                                cow_List<cow_String> const& candidates, bool surfaces) {
  cow_List<cow_String> out;
  for (cow_String const& name : candidates) {
    if (name.Std().compare(0, prefix.Std().size(), prefix.Std()) != 0) continue;
    rgnF_Set const* set = surfaces ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
    if (set && set->IsInternal() && !out.Contains(name)) out.Append(name);
  }
  return out;
}
}  // namespace

cow_List<cow_String> rgnK_GetInternalSetNamesWithPrefix(ftr_FeatureList const& list, cow_String const& prefix,
                                                        cow_List<cow_String> const& candidates) {
  return WithPrefix(list, prefix, candidates, false);
}
cow_List<cow_String> rgnK_GetInternalSurfNamesWithPrefix(ftr_FeatureList const& list, cow_String const& prefix,
                                                         cow_List<cow_String> const& candidates) {
  return WithPrefix(list, prefix, candidates, true);
}

bool rgnK_SurfaceSetExists(ftr_FeatureList const& list, cow_List<cow_String> const& surfaces,
                           gml_InstanceGC const& entity, omu_Varray<int> const& record, cow_String& name) {
  bool hasEntity = entity.GC() != nullptr;
  if (!hasEntity && record.Length() < 4) return false;
  for (cow_String const& candidate : surfaces) {
    rgnF_Set const* surface = rgnK_FindSurface(list, candidate);
    if (!surface) continue;
    rgnK_Region region(list, cow_String(), surface);
    if (hasEntity) {
      for (gml_InstanceGC const& c : region.GetComponents())
        if (c.Owner() == entity.Owner() && c.GC() == entity.GC()) {
          name = candidate;
          return true;
        }
      continue;
    }
    gdy_CompositeHitSet hits;
    region.GetCompositeHits(hits, false, false, false, true);
    for (int h = 0; h < hits.NumCompositeHits(); ++h) {
      gdy_CompositeHit const* hit = hits.GetCompositeHit(h);
      if (hit->Kind() != gdy_ELEMFACE_HIT || hit->InstanceId() != record[1]) continue;
      if (hit->Contains(record[2]) && record[3] == 100 + (record[2] & 7)) {
        name = candidate;
        return true;
      }
    }
  }
  return false;
}

int rgnK_CreateColorSet(ftr_FeatureList* list, cow_String const& name, int const* rgb) {
  if (!list || !rgb || name.IsEmpty()) return 0;
  gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!model) return 0;
  std::vector<gml_GeometricComponent const*> faces = gml_GetEntitiesByColorAttribute(*model, rgb, true);
  if (faces.empty()) return 0;
  auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, rgnC_GEOMETRY, 0);
  for (gml_GeometricComponent const* f : faces) {
    rgnF_GeomEntry e;
    e.kind = f->Kind();
    e.index = f->GetGCIndex();
    e.sideCode = rgnK_MakeSideCode(gdy_NO_SIDE, false);
    set->AddEntity(ftr_OWNER_ID, e);
  }
  // A set the list refuses makes no id (and leaves a set of the name as it was).
  int id = rgnK_AppendReplacingSet(*list, std::move(set), name);
  return id > 0 ? id : 0;
}

namespace {
// The surface beside each named set whose geometry holds the vertex, the
// first found for each vertex; stops once both are found.
void AttachmentEndSurfaces(ftr_FeatureList const& list, gml_VertexGI const& start, gml_VertexGI const& end,
                           cow_List<cow_String> const& setNames, rgnF_Set const*& atStart, rgnF_Set const*& atEnd) {
  atStart = atEnd = nullptr;
  for (cow_String const& name : setNames) {
    auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(list.GetId(name, ftr_NAMES_SET)));
    auto const* surface = dynamic_cast<rgnF_Set const*>(list.ConstGet(list.GetId(name, ftr_NAMES_SURFACE)));
    if (!set || !surface) continue;
    omu_Varray<gml_GeometricComponent*> components;
    omu_Varray<int> sideCodes;
    rgnK_Region::SideNames sideNames;
    rgnK_Region(list, cow_String(), set).GetGeomComponents(ftr_OWNER_ID, components, sideCodes, sideNames);
    for (gml_GeometricComponent const* gc : components) {
      if (!atStart && gc == &start) atStart = surface;
      if (!atEnd && gc == &end) atEnd = surface;
    }
    if (atStart && atEnd) return;
  }
}
}  // namespace

void rgnK_GetAttStartAndEndSurfName(ftr_FeatureList const& list, gml_VertexGI const& start, gml_VertexGI const& end,
                                    cow_List<cow_String> const& setNames, cow_String const&, cow_String& startName,
                                    cow_String& endName) {
  rgnF_Set const *atStart = nullptr, *atEnd = nullptr;
  AttachmentEndSurfaces(list, start, end, setNames, atStart, atEnd);
  startName = atStart ? atStart->GetName() : cow_String();
  endName = atEnd ? atEnd->GetName() : cow_String();
}

void rgnK_GetAttStartAndEndSurfRegion(ftr_FeatureList const& list, gml_VertexGI const& start,
                                      gml_VertexGI const& end, cow_List<cow_String> const& setNames,
                                      cow_String const&, rgnC_Region& startRegion, rgnC_Region& endRegion) {
  rgnF_Set const *atStart = nullptr, *atEnd = nullptr;
  AttachmentEndSurfaces(list, start, end, setNames, atStart, atEnd);
  startRegion = atStart ? rgnK_Region(list, cow_String(), atStart).GetDescription() : rgnC_Region();
  endRegion = atEnd ? rgnK_Region(list, cow_String(), atEnd).GetDescription() : rgnC_Region();
}

bool rgnK_CreateSetOnAttachments(ftr_PrimaryObject& object, int featureId, cow_String const& name) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  ftr_Feature const* feature = list.ConstGet(featureId);
  int const type = feature ? feature->GetFeatureType() : 0;
  if ((type != 96 && type != 97) || name.IsEmpty() || list.GetId(name, ftr_NAMES_SET) != 0) return false;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  if (!model) return false;
  int const kind = type == 96 ? gml_AttachmentPoint : gml_AttachmentLine;
  auto set = std::make_unique<rgnF_GeomSet>(nullptr, name, rgnC_GEOMETRY, 0);
  int count = 0;
  for (gml_GeometricComponent const* gc : model->GetAttachments()) {
    if (model->AttachmentKind(gc) != kind || int(gml_CreatingFeature(gc)) != featureId) continue;
    rgnF_GeomEntry e;
    e.kind = gc->Kind();
    e.index = gc->GetGCIndex();
    e.sideCode = rgnK_MakeSideCode(gdy_NO_SIDE, false);
    set->AddEntity(ftr_OWNER_ID, e);
    ++count;
  }
  if (count == 0) return false;
  return rgnK_AppendReplacingSet(object.GetFeatureList(), std::move(set), name) > 0;
}

bool rgnK_SingleInstance(gdy_HitRecord const** records, int count) {
  if (count <= 0 || !records) return false;
  int first = records[0]->Context().instanceId;
  for (int i = 1; i < count; ++i)
    if (records[i]->Context().instanceId != first) return false;
  return true;
}
