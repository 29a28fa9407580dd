#include "rgnF_Property.h"

#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "typ_ArchCompTable.h"

unsigned rgnF_Property::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, rgnF_PropertyClassNumber)); }

rgnF_Property::rgnF_Property(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, cax_MigrationType first,
                             cax_MigrationType second, int kind, unsigned value, bool last)
    : rgnF_GeomSet(list, cow_String(), rgnC_GEOMETRY, 0),
      first_(first),
      second_(second),
      kind_(kind),
      value_(value),
      last_(last) {
  for (int i = 0; i < entities.Length(); ++i) Record(entities[i]);
}

void rgnF_Property::Record(gml_InstanceGC const& e) {
  gml_GeometricComponent const* gc = e.GC();
  if (!gc || gc->GetGCIndex() <= 0) return;
  rgnF_GeomEntry entry;
  entry.kind = gc->Kind();
  entry.index = gc->GetGCIndex();
  if (auto const* edge = gml_Cast<gml_EdgeGI>(gc)) {
    if (gml_CoedgeGI const* c = gc->Model() ? gc->Model()->EdgeToCoedge(edge) : nullptr) {
      entry.kind = gml_CoedgeKind;
      entry.index = c->GetGCIndex();
    }
  }
  AddEntity(e.Owner(), entry);
}

void rgnF_Property::RecoverInput(Recovered& out, bool allInstances, int instance) const {
  ftr_EvaluatedRep const* rep = ConstEvaluatedRep();
  if (!rep) return;
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) {
    int id = ids[k];
    if (!allInstances && id != instance) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(*rep, id);
    if (!model) continue;
    cow_List<rgnF_GeomEntry> entries = rgnF_GeomSet::RecoverInput(id);
    for (int i = 0; i < entries.Length(); ++i) {
      rgnF_GeomEntry const& entry = entries[i];
      gml_GeometricComponent const* gc = model->GetComponent(entry.kind, entry.index);
      if (!gc) continue;
      out.components.push_back(gc);
      out.instanceIds.push_back(id);
      out.sides.push_back(entry.sideCode);
      out.kept.push_back(entry.keptMark);
      std::vector<std::string> names;
      for (int n = 0; n < entry.sideNames.Length(); ++n) names.push_back(entry.sideNames[n].Std());
      out.names.push_back(std::move(names));
    }
  }
}

void rgnF_Property::RegeneratePostRecover(ftr_FeatureList&, std::vector<gml_GeometricComponent const*> const& components,
                                          std::vector<int> const& instanceIds) {
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) ReplaceEntities(ids[k], cow_List<rgnF_GeomEntry>());
  for (std::size_t i = 0; i < components.size() && i < instanceIds.size(); ++i)
    Record(gml_InstanceGC(instanceIds[i], const_cast<gml_GeometricComponent*>(components[i])));
}

bool rgnF_Property::HasVertexRecords() const {
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) {
    cow_List<rgnF_GeomEntry> entries = rgnF_GeomSet::RecoverInput(ids[k]);
    for (int i = 0; i < entries.Length(); ++i)
      if (entries[i].kind == gml_VertexKind) return true;
  }
  return false;
}

bool rgnF_Property::HasEdgeRecords() const {
  cow_List<int> ids = InstanceIds();
  for (int k = 0; k < ids.Length(); ++k) {
    cow_List<rgnF_GeomEntry> entries = rgnF_GeomSet::RecoverInput(ids[k]);
    for (int i = 0; i < entries.Length(); ++i)
      if (entries[i].kind == gml_CoedgeKind || entries[i].kind == gml_EdgeKind) return true;
  }
  return false;
}
