#pragma once
// vtcK_AutoVirtualTopoMgr: one request for automatic virtual topology over
// whole parts or instances (mesh parts) or over picked faces. It keeps one
// builder per part or instance, searches, hands the results back, and
// makes the automatic feature with the meshes prepared and followed.
// vtcK_AutoVirtualTopoCache holds the manager of a preview.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "mgt_MeshPartArray.h"
#include "omi_Singleton.h"
#include "vtp_AutoVirtualTopoBuilder.h"

class ftr_PrimaryObject;

class vtcK_AutoVirtualTopoMgr {
public:
  // Part forms: one builder per mesh part, in array order (repeats kept).
  // Without an object the manager can search but builds nothing.
  vtcK_AutoVirtualTopoMgr(ftr_PrimaryObject* object, mgt_MeshPartArray const& parts,
                          vtp_AutoVirtualTopoOptions const& options);
  vtcK_AutoVirtualTopoMgr(mgt_MeshPartArray const& parts, vtp_AutoVirtualTopoOptions const& options)
      : vtcK_AutoVirtualTopoMgr(nullptr, parts, options) {}
  // Region forms: the faces of the list (other components dropped), one
  // builder per instance id in order of first appearance, each over its
  // own faces in list order.
  vtcK_AutoVirtualTopoMgr(ftr_PrimaryObject* object, cow_List<gml_InstanceGC> const& components,
                          vtp_AutoVirtualTopoOptions const& options);
  vtcK_AutoVirtualTopoMgr(cow_List<gml_InstanceGC> const& components, vtp_AutoVirtualTopoOptions const& options)
      : vtcK_AutoVirtualTopoMgr(nullptr, components, options) {}
  vtcK_AutoVirtualTopoMgr(vtcK_AutoVirtualTopoMgr const&) = delete;
  vtcK_AutoVirtualTopoMgr& operator=(vtcK_AutoVirtualTopoMgr const&) = delete;

  void IdentifyEntitiesToSoften();
  // Searches and appends the results.
  void IdentifyEntitiesToSoften(cow_List<gml_InstanceGC>& out);
  // Appends the last search's results: per builder its vertices, then its
  // edges, with the builder's instance id. Never clears `out`.
  void GetEntitiesToSoften(cow_List<gml_InstanceGC>& out) const;
  // Makes and regenerates the automatic feature; throws the module's texts
  // when it fails (with or without entities found).
  void BuildAutoVirtualTopoFeature();
  // Deletes the meshes around every edge of each part or instance.
  void PreGenerate() const;
  // The mesh service's follow-up per part or instance.
  void PostGenerate() const;

  std::vector<int> const& InstanceIds() const { return instanceIds_; }
  int NumBuilders() const { return int(builders_.size()); }
  vtp_AutoVirtualTopoBuilder const& Builder(int i) const { return *builders_[std::size_t(i)]; }
  bool PartBased() const { return partBased_; }

private:
  vtp_AutoVirtualTopoOptions options_;
  ftr_PrimaryObject* object_;
  std::vector<int> instanceIds_;
  std::vector<std::unique_ptr<vtp_AutoVirtualTopoBuilder>> builders_;
  cow_List<gml_InstanceGC> faces_;
  bool partBased_;
  bool builderSwitch_ = false;
};

// The manager of a preview, owned.
class vtcK_AutoVirtualTopoCache {
public:
  ~vtcK_AutoVirtualTopoCache() { ClearData(); }
  // Deletes the manager held and takes the given one.
  void SetAutoVirtualTopoMgr(std::unique_ptr<vtcK_AutoVirtualTopoMgr> manager) { manager_ = std::move(manager); }
  vtcK_AutoVirtualTopoMgr* Manager() const { return manager_.get(); }
  void ClearData() { manager_.reset(); }
  bool previewFailed = false;

private:
  std::unique_ptr<vtcK_AutoVirtualTopoMgr> manager_;
};
