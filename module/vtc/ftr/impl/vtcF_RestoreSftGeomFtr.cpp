#include "vtcF_RestoreSftGeomFtr.h"

#include <algorithm>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gml_CreatorAttrib.h"
#include "typ_ArchCompTable.h"
#include "vtcF_Shared.h"

unsigned vtcF_RestoreSftGeomFtr::TypeId() { return unsigned(typ_ArchCompTable::TypeId(519, 3)); }

vtcF_RestoreSftGeomFtr::vtcF_RestoreSftGeomFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities,
                                               cax_MigrationType first, cax_MigrationType second, int kind,
                                               unsigned value)
    : vtcF_Feature(list, vtcF_Expand(entities, true), first, second, kind, value, true) {
  SetGeometricFeature();
  SetInternalMark(0);
  SetFeatureType(98);
  if (list) SetName(list->CreateFeatureName(*this, cow_String("Restore ignored geometry"), cow_String()));
  cow_List<gml_InstanceGC> hosts = vtcF_Expand(entities, true);
  for (int i = 0; i < hosts.Length(); ++i) AppendParentID(int(gml_CreatingFeature(hosts[i].GC())), true);
}

vtcF_RestoreSftGeomFtr::vtcF_RestoreSftGeomFtr(vtcF_RestoreSftGeomFtr const& o)
    : vtcF_Feature(o), uid_(o.uid_) {}

cow_String vtcF_RestoreSftGeomFtr::GetDescription() const {
  return atr_Translate("Virtual topology: Restored ignored entities");
}

bool vtcF_RestoreSftGeomFtr::Regenerate(ftr_FeatureList&) {
  SetOk(false);
  cmdC_GetWIP()->Milestone(atr_Translate("Restoring ignored entities..."));
  Recovered r;
  vtcF_Recover(*this, r, true, Source, RecoverLine);
  bool restored = false;
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) {
    int id = ids[k];
    std::vector<gml_GeometricComponent const*> mine;
    std::vector<int> sides;
    gml_SideNameMap names;
    for (std::size_t i = 0; i < r.components.size(); ++i)
      if (r.instanceIds[i] == id) {
        mine.push_back(r.components[i]);
        sides.push_back(r.sides[i]);
        names.push_back(r.names[i]);
      }
    if (mine.empty()) continue;
    vtp_RestoreIgnoredGCsBuilder builder(mine.front()->Model(), mine, id);
    if (!builder.Model()) continue;
    // The entities carry the feature's id in the model the restore makes.
    std::vector<gml_GeometricComponent*> tagged;
    for (gml_GeometricComponent const* gc : mine) tagged.push_back(vtp_Counterpart(*builder.Model(), gc));
    gml_InstallSidedSet(tagged, GetId(), sides, FirstMigration(), SecondMigration(), names);
    if (!builder.RestoreIgnoredGCs()) continue;
    builder.Model()->SetRestoredIgnored(true);
    vtcF_Install(*this, id, builder.TakeModel());
    restored = true;
  }
  if (!restored) {
    cmdC_GetWIP()->Verbose(atr_Translate("No entity can be restored by the virtual topology operation."));
    return false;
  }
  SetOk(true);
  return true;
}


void vtcF_RestoreSftGeomFtr::GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList&) const {
  if (IsSuppressed()) return;
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) {
    gml_GeometricModel const* model = vtcF_Model(*this, ids[k]);
    if (!model) continue;
    auto report = [&](gml_GeometricComponent const* gc) {
      std::vector<int> sets = gml_GetSetIds(gc);
      if (std::find(sets.begin(), sets.end(), GetId()) == sets.end()) return;
      if (auto record = brp_CreateHitRecord(ids[k], gc, false)) first.Add(std::move(record));
    };
    for (int i = 1; i <= model->NumberOfVertices(); ++i) report(model->GetVertex(i));
    for (int i = 1; i <= model->NumberOfCoedges(); ++i) report(model->GetCoedge(i));
  }
}
