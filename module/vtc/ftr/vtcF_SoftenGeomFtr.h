#pragma once
// vtcF_SoftenGeomFtr (feature type 86): makes picked edges and vertices
// soft, so that meshing combines the faces across each edge and the edges
// at each vertex. Its regeneration keeps the entities valid as soft, fails
// on faces of inconsistent normals, and builds the virtual faces and edges
// of each part or instance, in the order their entities came.
#include "cls_Uid.h"
#include "vtcF_Feature.h"

class vtcF_SoftenGeomFtr : public vtcF_Feature {
public:
  static unsigned TypeId();  // 0x02070001
  unsigned DynTypeId() const override { return TypeId(); }

  // Named from "Combine/ignore geometry"; the entities' features (a virtual
  // edge's: its children's) become parents.
  vtcF_SoftenGeomFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, cax_MigrationType first,
                     cax_MigrationType second, int kind, unsigned value);
  vtcF_SoftenGeomFtr(vtcF_SoftenGeomFtr const& o);
  // Stored form: the property base only.
  explicit vtcF_SoftenGeomFtr(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;
  vtcF_SoftenGeomFtr& operator=(vtcF_SoftenGeomFtr const& o) {
    vtcF_Feature::operator=(o);
    return *this;
  }
  bool operator==(vtcF_SoftenGeomFtr const& o) const { return this == &o; }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<vtcF_SoftenGeomFtr>(*this); }

  // A failed allocation while it recovers its entities is out of memory
  // from Source, at RecoverLine.
  bool Regenerate(ftr_FeatureList& list) override;
  static constexpr char const* Source = "module/vtc/ftr/impl/vtcF_SoftenGeomFtr";
  static constexpr int RecoverLine = 364;
  cow_String GetDescription() const override;
  // The virtual faces and edges it made, flagged.
  void GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList& second) const override;

  // Cleared by the creator just before the first regeneration, set after.
  bool CreationFlag() const { return created_; }
  void SetCreationFlag(bool on) { created_ = on; }

private:
  bool created_ = false;
  cls_Uid uid_;
};
