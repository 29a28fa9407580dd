#pragma once
// vtcK_RestoreIgnoredGCsMgr: one request to make ignored vertices and edges
// ordinary again. It sorts the entities by instance, one builder per
// instance in order of first appearance, deletes the meshes around their
// hosts, makes the restore feature and lets the mesh service follow.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gdy_HitRecordList.h"
#include "gml_InstanceGC.h"
#include "vtp_Builders.h"

class brp_HitRecord;
class ftr_PrimaryObject;

class vtcK_RestoreIgnoredGCsMgr {
public:
  // Hit-record forms: geometric records (kind 1000) of vertices and edges
  // whose ignored flag is set; faces, cells and unflagged records are
  // passed over.
  vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object, gdy_HitRecordList const& hits);
  vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object, brp_HitRecord const* const* records, unsigned count);
  vtcK_RestoreIgnoredGCsMgr(ftr_PrimaryObject* object, cow_List<gml_InstanceGC> const& entities);
  vtcK_RestoreIgnoredGCsMgr(vtcK_RestoreIgnoredGCsMgr const&) = delete;
  vtcK_RestoreIgnoredGCsMgr& operator=(vtcK_RestoreIgnoredGCsMgr const&) = delete;

  // Deletes the meshes, and what ties them, around the ignored entities'
  // hosts (through the toolset's service when it holds one).
  void PreGenerate() const;
  // Makes and regenerates the restore feature; throws "Failed to restore
  // ignored entities." (from Source, at RestoreFailedLine) when it does not
  // regenerate. Nothing without an object.
  void CreateRestoreFeature();
  static constexpr char const* Source = "module/vtc/ker/impl/vtcK_RestoreIgnoredGCsMgr";
  static constexpr int RestoreFailedLine = 363;
  // The mesh service's follow-up per instance.
  void PostGenerate() const;

  cow_List<gml_InstanceGC> const& Entities() const { return entities_; }
  std::vector<int> const& InstanceIds() const { return instanceIds_; }
  int NumBuilders() const { return int(builders_.size()); }
  vtp_RestoreIgnoredGCsBuilder const& Builder(int i) const { return *builders_[std::size_t(i)]; }

private:
  void Take(brp_HitRecord const& record);
  void Sort();

  cow_List<gml_InstanceGC> entities_;
  ftr_PrimaryObject* object_;
  std::vector<int> instanceIds_;
  std::vector<std::unique_ptr<vtp_RestoreIgnoredGCsBuilder>> builders_;
};
