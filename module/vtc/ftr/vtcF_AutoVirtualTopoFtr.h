#pragma once
// vtcF_AutoVirtualTopoFtr (feature type 95): finds the entities to make
// soft by the six switches and seven thresholds (vtp_AutoVirtualTopoBuilder)
// on whole parts or instances, or on picked faces, and makes them soft.
#include <memory>
#include <vector>

#include "cls_Uid.h"
#include "dbc_OldClassVersion.h"
#include "vtcF_Feature.h"
#include "vtp_AutoVirtualTopoBuilder.h"

class vtcF_AutoVirtualTopoFtr : public vtcF_Feature {
public:
  static unsigned TypeId();  // 0x02070002
  unsigned DynTypeId() const override { return TypeId(); }

  // Whole parts or instances (1000 the part itself): the faces of their
  // models' features become parents.
  vtcF_AutoVirtualTopoFtr(ftr_FeatureList* list, std::vector<int> const& ids, vtp_AutoVirtualTopoOptions const& options,
                          cax_MigrationType first, cax_MigrationType second, int kind, unsigned value);
  // Picked faces (other components are left out).
  vtcF_AutoVirtualTopoFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& faces,
                          vtp_AutoVirtualTopoOptions const& options, cax_MigrationType first, cax_MigrationType second,
                          int kind, unsigned value);
  vtcF_AutoVirtualTopoFtr(vtcF_AutoVirtualTopoFtr const& o);
  // Stored form: the property base, the part-based flag, the six switches,
  // the seven thresholds, then the ids as a list of unsigned ids.
  explicit vtcF_AutoVirtualTopoFtr(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;
  static constexpr int Version = 1115;
  // Assigns all but the ids and the identifiers.
  vtcF_AutoVirtualTopoFtr& operator=(vtcF_AutoVirtualTopoFtr const& o);
  bool operator==(vtcF_AutoVirtualTopoFtr const& o) const { return this == &o; }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<vtcF_AutoVirtualTopoFtr>(*this); }

  // A failed allocation while it recovers its entities is out of memory
  // from Source, at RecoverLine.
  bool Regenerate(ftr_FeatureList& list) override;
  static constexpr char const* Source = "module/vtc/ftr/impl/vtcF_AutoVirtualTopoFtr";
  static constexpr int RecoverLine = 574;
  cow_String GetDescription() const override;
  // The virtual faces and edges it made, over `Pids` when part based, else
  // over the set's instances.
  void GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList& second) const override;
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;

  bool PartBased() const { return partBased_; }
  std::vector<int> const& Pids() const { return pids_; }
  vtp_AutoVirtualTopoOptions const& Options() const { return options_; }
  // Cleared when the last regeneration found nothing to make soft.
  bool FoundEntities() const { return found_; }
  // Each regeneration also writes the flag there (copies share it), so
  // that a caller can read it after a failed regeneration deleted the
  // feature.
  void ReportFoundTo(std::shared_ptr<bool> sink) { foundSink_ = std::move(sink); }
  bool CreationFlag() const { return created_; }
  void SetCreationFlag(bool on) { created_ = on; }

private:
  // Searches one instance and builds what it found; false when it failed.
  bool BuildFor(vtp_AutoVirtualTopoBuilder& builder, bool& found);
  bool created_ = false;
  bool partBased_ = false;
  std::vector<int> pids_;
  bool found_ = true;
  std::shared_ptr<bool> foundSink_;
  vtp_AutoVirtualTopoOptions options_;
  cls_Uid uid_;
  cls_Uid pidsUid_;
};

// The stored layout of version 1109 (four switches where 1115 has the
// redundant-entities switch, and a dihedral tolerance instead of the blend
// controls). Its records are upgraded with the redundant-entities and blend
// switches on, blend angle 60 and blend radius 1.
class vtcF_AutoVirtualTopoFtr_1109 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
