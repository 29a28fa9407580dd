#pragma once
// Steps shared by the sweeps that carry a source mesh layer by layer (the
// translational and the revolved cell): the face meshes of the source
// taken from their regions and the finished solid mesh smoothed.
#include <memory>
#include <vector>

class mms_MeshRegion;
class msh_Mesh2D;
class msh_Mesh3D;
class msh_PolyFace;

// The mesh the region generates, taken over from it: null when it makes
// none or makes no face mesh.
std::unique_ptr<msh_Mesh2D> mms_TakeFaceMesh(mms_MeshRegion* region);

// Smooths the solid mesh with the region's iteration count and method 0:
// its first switch always off, the others as the region has them, nodes
// on the faces of the lists kept on their surfaces. A failure of the
// smoother leaves the mesh as it is; an interruption passes on.
void mms_SmoothLayeredMesh(mms_MeshRegion const& region, msh_Mesh3D* mesh,
                           std::vector<msh_PolyFace const*> const& faceLists);
