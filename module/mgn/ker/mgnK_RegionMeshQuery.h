#pragma once
// The mesh service the repair procedures ask, registered with the repair
// toolset when the library starts: it answers from the discrete cells and
// faces of a part's or instance's generated mesh, and deletes the mesh of
// the regions a repair touched as deleteMesh(regions=...) does (the
// meshability graphs and the dependent instances follow), so the mesh of
// the other regions stays.
#include <vector>

#include "brp_MeshQueryDelete.h"

class mgnK_RegionMeshQuery : public brp_MeshQueryDelete {
public:
  // True when a region round the coedges (a cell of their faces, or a face
  // bounding no cell) carries elements of the instance's mesh.
  bool CoedgesBoundMeshedRegions(ftr_PrimaryObject const& object, int instance, gml_CoedgeGI* const* coedges,
                                 int n) const override;
  // Deletes the mesh of those regions only.
  bool DeleteMeshesAroundEdges(ftr_PrimaryObject& object, int instance, gml_CoedgeGI* const* coedges,
                               int n) const override;
  using brp_MeshQueryDelete::DeleteMeshesAroundEdges;
  bool DeleteMeshOfRegions(ftr_PrimaryObject& object, int instance,
                           std::vector<gml_GeometricComponent const*> const& regions) const override;
  bool DeleteInstanceNativeMesh(ftr_PrimaryObject& object, int instance) const override;

  // The regions of the list that carry elements of the instance's native
  // mesh, in order, as the mesh's own components (found by kind and
  // persistent id).
  static std::vector<gml_GeometricComponent const*> MeshedRegions(
      ftr_PrimaryObject const& object, int instance, std::vector<gml_GeometricComponent const*> const& regions);
};
