#pragma once
// Reinforcement elements of one mesh for given faces (skins) and edges
// (stringers): the discrete face or coedge carrying the host elements is
// found (a face's side by the gasket rules), the kernel builds the elements
// on it, they are recorded as an msh_Reinforcement under the
// reinforcement's scope and turned to follow the geometry.
//
//   mms_ReinforcementBuilder builder(mesh);
//   builder.BuildReinforcements(face, scope, true);
//
// The preview faces are read once, at construction.
#include <memory>
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"
#include "omi_BlkBitVect.h"

class mms_ReinforcementBuilder {
public:
  explicit mms_ReinforcementBuilder(msh_Mesh* mesh);
  ~mms_ReinforcementBuilder();
  mms_ReinforcementBuilder(mms_ReinforcementBuilder const&) = delete;
  mms_ReinforcementBuilder& operator=(mms_ReinforcementBuilder const&) = delete;

  // A face gets a skin, an edge or coedge a stringer; true when a
  // reinforcement was made. False without a mesh, for another kind of
  // component and for every refusal (no discrete entity, a preview host,
  // no usable partner). The option is handed to the kernel builder.
  bool BuildReinforcements(gml_GeometricComponent const* component, unsigned scope, bool option) const;
  // Each component in order; the results are not collected.
  void BuildReinforcements(std::vector<gml_GeometricComponent const*> const& components, unsigned scope,
                           bool option) const;

private:
  bool BuildReinforcementsOnFace(unsigned scope, gml_FaceGI const* face, bool option) const;
  bool BuildReinforcementsOnEdge(unsigned scope, gml_CoedgeGI const* coedge, bool option) const;
  bool OnPreviewFace(msh_DCoedge const* coedge) const;
  // The host element faces of the face on the side the rules choose, as a
  // discrete face of its own, or null.
  std::unique_ptr<msh_DFace> HostFace(gml_FaceGI const* face, unsigned scope) const;

  msh_Mesh* mesh_;
  omi_BlkBitVect previewElements_;
};

// Records the elements first, ..., first + count - 1 as a reinforcement of
// the component under the scope (and as elements of the set `scope`);
// returns the new record.
msh_Reinforcement* mms_AppendReinforcement(gme_ReinforcementData& data, unsigned scope,
                                           gml_GeometricComponent const* component, int first, int count);
