#pragma once
// Carries a mesh over to slightly changed geometry: a copy of the mesh is
// tied to the feature list's current geometry, its vertex nodes move onto
// their vertices, the interior nodes of each edge to the matching parameter
// of the new edge, and its faces and cells are smoothed when anything moved.
//
//   std::unique_ptr<msh_Mesh> adapted = mms_MeshAdapter().AdaptMesh(mesh, features, id);
//
// Failures throw nex_TextException with the kernel's "msh_MeshAssociation"
// text; the given mesh is never changed.
#include <memory>

#include "ftr_FeatureList.h"
#include "msh_Mesh.h"

class mms_MeshAdapter {
public:
  // The adapted copy (null when the copy could not be made).
  std::unique_ptr<msh_Mesh> AdaptMesh(msh_Mesh const* mesh, ftr_FeatureList* features, unsigned identifier) const;

private:
  bool AdaptMeshAtVertices(msh_Mesh* copy, bool& changed) const;
  bool AdaptMeshAtCoedges(msh_Mesh const* mesh, msh_Mesh* copy, bool& changed) const;
};

// The components the adapted mesh is smoothed over: the faces of its
// discrete faces that are not boundary faces, then the cells of its
// discrete cells (each once).
std::vector<gml_GeometricComponent const*> mms_AdaptedSmoothComponents(msh_Mesh const& mesh);
