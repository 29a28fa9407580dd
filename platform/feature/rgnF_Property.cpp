#include "rgnF_Property.h"

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "typ_ArchCompTable.h"

unsigned rgnF_Property::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, rgnF_PropertyClassNumber)); }

namespace {
cls_FieldHandle const hFirst("_firstMigration", 0), hSecond("_secondMigration", 1), hKind("_kind", 2),
    hValue("_value", 3), hLast("_last", 4);

cax_MigrationType ReadMigration(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  int v = r.ReadInt(h, cax_MT_None);
  if (v != cax_MT_None && v != cax_MT_Keep && v != cax_MT_Split) {
    atr_String m("Corrupt database file: property migration type ");
    m << atr_String(cow_String(v));
    NEX_THROW(cls_FileException(m));
  }
  return cax_MigrationType(v);
}
}  // namespace

rgnF_Property::rgnF_Property(cls_ReadVisitor const& r)
    : rgnF_GeomSet(cls_ReadVisitor(r, rgnF_GeomSet::TypeId())),
      first_(ReadMigration(r, hFirst)),
      second_(ReadMigration(r, hSecond)),
      kind_(r.ReadInt(hKind)),
      value_(r.ReadUInt(hValue)),
      last_(r.ReadBool(hLast)) {}

void rgnF_Property::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), Uid())) return;
  rgnF_GeomSet::DBWrite(cls_WriteVisitor(w, rgnF_GeomSet::TypeId()));
  w.WriteInt(hFirst, first_);
  w.WriteInt(hSecond, second_);
  w.WriteInt(hKind, kind_);
  w.WriteUInt(hValue, value_);
  w.WriteBool(hLast, last_);
}

void rgnF_RegisterPropertyClass(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<rgnF_Property>>("rgnF_Property", 800, rgnF_GeomSet::TypeId()));
  reg.AddAttribute(hFirst, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hSecond, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hKind, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hValue, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hLast, cls_AttrBool, 1, cls_CollSingle);
}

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
