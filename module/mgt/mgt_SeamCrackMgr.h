#pragma once
// mgt_SeamCrackMgr: the seam cracks among a model's faces and edges, and
// the opening of a mesh along them. A face marked as a seam crack
// (gml_GCIsSeamCrack) is meshed as one face; unzipping gives the elements
// of its back cell their own copies of the face's inner nodes, so that the
// mesh opens there while the crack's boundary stays joined.
#include <vector>

#include "gml_InstanceGC.h"
#include "mem_AllocationOperators.h"

class gml_GeometricModel;
class msh_Mesh;

class mgt_SeamCrackMgr : public mem_AllocationOperators {
public:
  mgt_SeamCrackMgr() = default;
  ~mgt_SeamCrackMgr() = default;

  // Some face or edge of the model is a seam crack.
  bool ContainSeamCrack(gml_GeometricModel const* model) const;
  // Some component is a seam crack or holds one (a cell its faces and
  // their edges, a face its edges).
  bool ContainSeamCrack(gml_GeometricComponent const* const* components, int count) const;
  // Appends, with the instance id, the seam-crack faces among or inside
  // the components (every one of the model for no components) that the
  // mesh holds as discrete faces.
  void GetGCsToUnzip(msh_Mesh const* mesh, unsigned instanceId, gml_GeometricComponent const* const* components,
                     int count, std::vector<gml_InstanceGC>& out) const;
  // Opens the mesh along the listed faces.
  void UnzipMesh(msh_Mesh* mesh, std::vector<gml_InstanceGC> const& faces) const;
};
