#pragma once
// Building and restoring virtual topology. A domain gathers the soft
// entities of one part or instance; the component builder makes them soft
// on a copy of the instance's model and builds its virtual faces and edges;
// the restore builder makes soft entities hard again on a copy. The copies
// carry the virtual topology already there; nothing is changed on a model
// that failed to build. vtp_Outcome records why the last attempt failed.
#include <memory>
#include <unordered_set>
#include <vector>

#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "vtp_SoftTopology.h"

// How a component enters a domain (1: made soft).
enum cax_VirtTopoStatus { cax_VTS_None = 0, cax_VTS_Soft = 1 };

// Held as omi_Singleton<vtp_Outcome>.
class vtp_Outcome {
public:
  void SetInconsistentNormalFailure() { inconsistentNormals_ = true; }
  bool InconsistentNormalFailure() const { return inconsistentNormals_; }
  void ClearOutcomeFlags() { inconsistentNormals_ = false; }

private:
  bool inconsistentNormals_ = false;
};

class vtp_VirtualDomain {
public:
  explicit vtp_VirtualDomain(int instanceId) : instanceId_(instanceId) {}
  int InstanceId() const { return instanceId_; }
  // The model of the components appended (null while none is).
  gml_GeometricModel const* Model() const { return model_; }

  // A vertex (or edge) made soft.
  void AppendComponent(gml_GeometricComponent const* gc, cax_VirtTopoStatus status);
  // An edge made soft, given by one of its coedges (the partner goes with it).
  void AppendSoftCoedgeAndPartner(gml_CoedgeGI const* coedge);
  // A soft vertex or edge whose virtual parents are to be rebuilt.
  void AppendChildSuppSoftVtx(gml_VertexGI const* vertex);
  void AppendChildSuppSoftEdge(gml_CoedgeGI const* coedge);

  std::vector<gml_GeometricComponent const*> const& SoftComponents() const { return soft_; }
  std::vector<gml_GeometricComponent const*> const& SupportedChildren() const { return supported_; }
  // Appended components of another model than the domain's.
  bool Mixed() const { return mixed_; }

private:
  void Take(gml_GeometricComponent const* gc);
  int instanceId_;
  gml_GeometricModel const* model_ = nullptr;
  bool mixed_ = false;
  std::vector<gml_GeometricComponent const*> soft_;
  std::vector<gml_GeometricComponent const*> supported_;
  std::unordered_set<gml_GeometricComponent const*> softSeen_, supportedSeen_;
};

// A shallow copy of the model (indices and persistent ids kept) that carries
// the model's soft topology, ready to be changed.
std::unique_ptr<gml_GeometricModel> vtp_CopyWithSoftTopology(gml_GeometricModel const& model);
// The copy's component of the same kind and index as gc (a coedge stays a
// coedge), or null.
gml_GeometricComponent* vtp_Counterpart(gml_GeometricModel const& copy, gml_GeometricComponent const* gc);

class vtp_ComponentBuilder {
public:
  // Makes the domain's entities soft on behalf of the feature on a copy of
  // `model` and builds its virtual components; false when the domain or the
  // model is missing, its entities lie in another model, or a virtual face
  // would close on itself.
  bool BuildVirtualComps(vtp_VirtualDomain const* domain, gml_GeometricModel const* model, int featureId);
  // The model built (null before a successful build).
  std::unique_ptr<gml_GeometricModel> TakeModel() { return std::move(built_); }

private:
  std::unique_ptr<gml_GeometricModel> built_;
};

class vtp_RestoreIgnoredGCsBuilder {
public:
  // Soft vertices and edges (virtual edges and faces stand for the soft
  // entities inside them) of one instance, whose model is `model`.
  vtp_RestoreIgnoredGCsBuilder(gml_GeometricModel const* model, std::vector<gml_GeometricComponent const*> components,
                               int instanceId);
  int InstanceId() const { return instanceId_; }
  // The copy the restore works on (null without a model).
  gml_GeometricModel* Model() const { return copy_.get(); }
  // The soft vertices and edges that the components are or hold.
  std::vector<gml_GeometricComponent const*> GetHostGCs() const;
  // Makes them hard on the copy; true when some was soft.
  bool RestoreIgnoredGCs();
  std::unique_ptr<gml_GeometricModel> TakeModel() { return std::move(copy_); }

private:
  gml_GeometricModel const* model_;
  std::vector<gml_GeometricComponent const*> components_;
  int instanceId_;
  std::unique_ptr<gml_GeometricModel> copy_;
};
