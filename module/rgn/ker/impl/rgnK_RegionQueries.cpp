#include "rgnK_RegionQueries.h"

#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "rgnF_Set.h"
#include "rgnK_Owner.h"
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
  region.GetNodeIds(ids, 1000, false, false);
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

int rgnK_CreateColorSet(ftr_FeatureList* list, cow_String const&, int const*) {
  // No entity of this platform's geometry carries a colour attribute.
  (void)list;
  return 0;
}

bool rgnK_SingleInstance(gdy_HitRecord const** records, int count) {
  if (count <= 0 || !records) return false;
  int first = records[0]->Context().instanceId;
  for (int i = 1; i < count; ++i)
    if (records[i]->Context().instanceId != first) return false;
  return true;
}
