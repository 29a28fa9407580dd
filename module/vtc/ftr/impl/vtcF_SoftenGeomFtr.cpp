#include "vtcF_SoftenGeomFtr.h"

#include <unordered_map>

#include "atr_Translate.h"
#include "gml_CreatorAttrib.h"
#include "typ_ArchCompTable.h"
#include "vtcF_Shared.h"
#include "vtp_SoftTopology.h"

unsigned vtcF_SoftenGeomFtr::TypeId() { return unsigned(typ_ArchCompTable::TypeId(519, 1)); }

vtcF_SoftenGeomFtr::vtcF_SoftenGeomFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities,
                                       cax_MigrationType first, cax_MigrationType second, int kind, unsigned value)
    : vtcF_Feature(list, vtcF_Expand(entities, false), first, second, kind, value, false) {
  SetGeometricFeature();
  SetInternalMark(0);
  SetFeatureType(86);
  if (list) SetName(list->CreateFeatureName(*this, cow_String("Combine/ignore geometry"), cow_String()));
  for (int i = 0; i < entities.Length(); ++i) {
    gml_GeometricComponent const* gc = entities[i].GC();
    if (auto const* ve = gml_Cast<vtp_Edge>(gc)) {
      std::vector<gml_GeometricComponent const*> children;
      for (int k = 0; k < ve->NumChildren(); ++k) children.push_back(ve->Child(k));
      std::vector<int> ids;
      gml_GetChildFeatIds(children, ids);
      for (int id : ids) AppendParentID(id, true);
    } else {
      AppendParentID(int(gml_CreatingFeature(gc)), true);
    }
  }
}

vtcF_SoftenGeomFtr::vtcF_SoftenGeomFtr(vtcF_SoftenGeomFtr const& o)
    : vtcF_Feature(o), created_(true), uid_(o.uid_) {}

cow_String vtcF_SoftenGeomFtr::GetDescription() const {
  return atr_Translate("Virtual topology: Combine or ignore entities");
}

bool vtcF_SoftenGeomFtr::Regenerate(ftr_FeatureList& list) {
  SetOk(false);
  Recovered r;
  vtcF_Recover(*this, r, true, Source, RecoverLine);
  std::size_t n = r.components.size();
  std::vector<char> valid(n, 0);
  std::vector<gml_CoedgeGI const*> softEdges;
  bool any = false;
  double angle = 0.0;
  bool measured = false;
  if (HasEdgeRecords())
    for (std::size_t i = 0; i < n; ++i) {
      auto const* c = gml_Cast<gml_CoedgeGI>(r.components[i]);
      if (!c) continue;
      valid[i] = vtp_IsCoedgeValidAsSoft(c, false, angle, measured) ? 1 : 0;
      if (valid[i]) {
        softEdges.push_back(c);
        any = true;
      }
    }
  // The faces of a soft edge must agree on their normals: their coedges
  // run the edge in opposite senses.
  for (gml_CoedgeGI const* c : softEdges) {
    gml_CoedgeGI const* p = c->Partner();
    if (p && p->Face() != c->Face() && p->Sense() == c->Sense()) {
      omi_Singleton<vtp_Outcome>::Instance()->SetInconsistentNormalFailure();
      return false;
    }
  }
  // Each vertex is tested against the soft edges that meet it.
  std::unordered_map<gml_VertexGI const*, std::vector<gml_CoedgeGI const*>> at;
  for (gml_CoedgeGI const* c : softEdges)
    for (gml_VertexGI const* v : {c->Edge()->StartVertex(), c->Edge()->EndVertex()})
      if (v) at[v].push_back(c);
  if (HasVertexRecords())
    for (std::size_t i = 0; i < n; ++i) {
      auto const* v = gml_Cast<gml_VertexGI>(r.components[i]);
      if (!v) continue;
      auto it = at.find(v);
      valid[i] = vtp_IsVertexValidAsSoft(it == at.end() ? std::vector<gml_CoedgeGI const*>() : it->second, v, false,
                                         angle, measured)
                     ? 1
                     : 0;
      any = any || valid[i];
    }
  if (!any) return false;
  RegeneratePostRecover(list, r.components, r.instanceIds);
  vtcF_Domains domains;
  auto pass = [&](auto const& take) {
    for (std::size_t i = 0; i < n; ++i)
      if (valid[i]) take(domains.Of(r.instanceIds[i]), r.components[i]);
  };
  pass([](vtp_VirtualDomain& d, gml_GeometricComponent const* gc) {
    if (gml_Cast<gml_VertexGI>(gc)) d.AppendComponent(gc, cax_VTS_Soft);
  });
  pass([](vtp_VirtualDomain& d, gml_GeometricComponent const* gc) {
    if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) d.AppendSoftCoedgeAndPartner(c);
  });
  pass([](vtp_VirtualDomain& d, gml_GeometricComponent const* gc) {
    if (auto const* v = gml_Cast<gml_VertexGI>(gc)) d.AppendChildSuppSoftVtx(v);
  });
  pass([](vtp_VirtualDomain& d, gml_GeometricComponent const* gc) {
    if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) d.AppendChildSuppSoftEdge(c);
  });
  SetOk(vtcF_BuildDomains(*this, domains));
  return IsOk();
}


void vtcF_SoftenGeomFtr::GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList&) const {
  if (IsSuppressed()) return;
  cow_List<int> ids = InstanceIds();
  std::vector<int> instances;
  for (int i = 0; i < ids.Length(); ++i) instances.push_back(ids[i]);
  vtcF_ReportVirtualComps(*this, instances, first);
}
