#pragma once
// vtcF_RestoreSftGeomFtr (feature type 98): makes soft vertices and edges
// that earlier features made soft hard again. Its regeneration tags the
// entities with the feature's id, which GetFeatureEntities reports.
#include "cls_Uid.h"
#include "vtcF_Feature.h"

class vtcF_RestoreSftGeomFtr : public vtcF_Feature {
public:
  static unsigned TypeId();  // 0x02070003
  unsigned DynTypeId() const override { return TypeId(); }

  // Named from "Restore ignored geometry"; each entity's feature becomes a
  // parent. A virtual edge stands for its joints, a virtual face for its
  // soft edges.
  vtcF_RestoreSftGeomFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, cax_MigrationType first,
                         cax_MigrationType second, int kind, unsigned value);
  vtcF_RestoreSftGeomFtr(vtcF_RestoreSftGeomFtr const& o);
  // Stored form: the property base only.
  explicit vtcF_RestoreSftGeomFtr(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;
  vtcF_RestoreSftGeomFtr& operator=(vtcF_RestoreSftGeomFtr const& o) {
    vtcF_Feature::operator=(o);
    return *this;
  }
  bool operator==(vtcF_RestoreSftGeomFtr const& o) const { return this == &o; }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<vtcF_RestoreSftGeomFtr>(*this); }

  // A failed allocation while it recovers its entities is out of memory
  // from Source, at RecoverLine.
  bool Regenerate(ftr_FeatureList& list) override;
  static constexpr char const* Source = "module/vtc/ftr/impl/vtcF_RestoreSftGeomFtr";
  static constexpr int RecoverLine = 269;
  cow_String GetDescription() const override;
  // The vertices, then coedges, tagged with the feature's id.
  void GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList& second) const override;

private:
  cls_Uid uid_;
};
