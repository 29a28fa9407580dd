#pragma once
// What the three virtual-topology features share: recovering their
// entities, the virtual domains of a regeneration, building and installing
// the models, the dependency graph and the hit records of what they made.
#include <memory>
#include <vector>

#include "brp_HitRecord.h"
#include "dep_Graph.h"
#include "gml_GeometricModel.h"
#include "rgnF_Property.h"
#include "vtp_Builders.h"

// The geometric model of an instance of the feature's list, or null.
gml_GeometricModel const* vtcF_Model(ftr_Feature const& f, int instance);
// Puts the model under the instance in the feature's list.
void vtcF_Install(ftr_Feature& f, int instance, std::unique_ptr<gml_GeometricModel> model);

// Recovers the property's entities (every instance); with `flag` the
// recovery flag is raised meanwhile. A failed allocation becomes
// nex_OutOfMemoryException at the given place; any other failure leaves
// what was recovered.
void vtcF_Recover(rgnF_Property& p, rgnF_Property::Recovered& out, bool flag, char const* file, int line);

// The virtual domains of one regeneration, one per instance id, in the
// order they were first asked for.
class vtcF_Domains {
public:
  vtp_VirtualDomain& Of(int instanceId);
  std::vector<std::unique_ptr<vtp_VirtualDomain>> const& All() const { return domains_; }
  bool IsEmpty() const { return domains_.empty(); }

private:
  std::vector<std::unique_ptr<vtp_VirtualDomain>> domains_;
};

// Builds the domains in order on behalf of the feature; the first failure
// ends the build and nothing is installed. On success every built model
// is installed.
bool vtcF_BuildDomains(ftr_Feature& f, vtcF_Domains const& domains);

// The feature's node: its parents, the owner when the feature edits the
// part itself; in the assembly's list, the instances it edits as owners.
void vtcF_AddToGraph(ftr_Feature const& f, dep_Graph& graph);

// The hit record of a component of an instance (a virtual one by its first
// child), with its ignored flag as given; null for components without one.
std::unique_ptr<brp_HitRecord> brp_CreateHitRecord(int instanceId, gml_GeometricComponent const* gc, bool flag = false);
// The virtual faces, then edges, of each instance's model that the feature
// made, as flagged hit records.
void vtcF_ReportVirtualComps(ftr_Feature const& f, std::vector<int> const& instances, gdy_HitRecordList& out);

// The entities given, virtual ones replaced by what they stand for: a
// virtual edge by its children's coedges (`restore`: by its joints), a
// virtual face by its children (`restore`: by its soft edges).
cow_List<gml_InstanceGC> vtcF_Expand(cow_List<gml_InstanceGC> const& entities, bool restore);
