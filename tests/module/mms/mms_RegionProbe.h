#pragma once
// Tests reach the private steps of the structured rectangle region's mapped
// build through this class, which the region befriends.
#include <memory>
#include <vector>

#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "msh_Mesh.h"

// The private steps of the mapped build, as the region runs them.
class mms_MRTopRectProbe {
public:
  // A new mappable region over the region's sides.
  static mms_MappableRg2D& Mappable(mms_MRTopRect& r) {
    r.DistributeSideNodes();
    r.MakeMappableRegion();
    return *r.mappable_;
  }
  static void ApplyOppositeSidesSmoothing(mms_MRTopRect& r) { r.ApplyOppositeSidesSmoothing(); }
  // Marks the region valid or not, as a failed build would.
  static void SetValid(mms_MRTopRect& r, bool valid) { r.valid_ = valid; }
  // The mesh built between the sides in the face's parameters (null when
  // they do not line up there).
  static std::unique_ptr<msh_Mesh2D> MeshInParameters(mms_MRTopRect& r) {
    r.DistributeSideNodes();
    return std::unique_ptr<msh_Mesh2D>(r.BuildMappedMeshInParameters(true, r.orientFlag_));
  }
  // The mappable region's mesh as it makes it.
  static std::unique_ptr<msh_Mesh2D> MappedMesh(mms_MRTopRect& r) {
    return r.mappable_->GenerateMesh(false);
  }
  // The grid-row placement on the mappable region's mesh when it applies.
  static bool GridRowPlacement(mms_MRTopRect& r, msh_Mesh2D& mesh) {
    std::vector<int> const& grid = r.mappable_->GridNodes();
    if (!r.GridRowPlacementApplies(mesh, grid)) return false;
    r.ApplyGridRowPlacement(mesh, grid);
    return true;
  }
  // The seam-row placement on the mappable region's mesh when it applies.
  static bool SeamRowPlacement(mms_MRTopRect& r, msh_Mesh2D& mesh) {
    if (!r.SeamRowPlacementApplies()) return false;
    r.ApplySeamRowPlacement(mesh, r.mappable_->GridNodes());
    return true;
  }
  static std::vector<int> const& GridNodes(mms_MRTopRect& r) { return r.mappable_->GridNodes(); }
  // Whether the sampled interior grid nodes of the mesh lie on the face.
  static bool NodesLieOnFace(mms_MRTopRect& r, msh_Mesh2D const& mesh) {
    return r.NodesLieOnFace(mesh, r.mappable_->GridNodes());
  }
  // The mappable region's mesh, oriented, associated with the face and
  // projected onto it.
  static std::unique_ptr<msh_Mesh2D> Mesh(mms_MRTopRect& r) {
    std::unique_ptr<msh_Mesh2D> mesh(r.mappable_->GenerateMesh(false));
    r.Orient(*mesh, r.orientFlag_);
    r.Associate(*mesh);
    r.ProjectInteriorNodes(*mesh);
    return mesh;
  }
};
