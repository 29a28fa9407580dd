#pragma once
// Test support for meshing by the general sweep: a region taken through
// the mesh generator's steps with seeds that agree on every side
// rectangle (opposite sides and a ring's two loops carry equal counts, as
// seed propagation would leave them), and the checks every general-sweep
// mesh must pass.
#include <memory>
#include <string>

#include "mms_MRGenSweep2D.h"
#include "msh_Mesh.h"

// The steps up to meshing, the edges seeded at about `size` with `layers`
// element layers along the sweep (0: the region's estimate); empty when
// every step ran, else the step that failed. The cell's mesh controls ask
// for the advancing-front source unless `medialAxis` (whose source pieces
// this does not seed: it suits sources that need no pieces).
std::string mms_PrepareGeneralSweep(mms_MRGenSweep2D& region, double size = 0.25, int layers = 0,
                                    bool medialAxis = false);

// What GenerateMesh gave and how many milestones it reported.
struct mms_GeneralSweepResult {
  std::unique_ptr<msh_Mesh> mesh;
  int milestones = 0;
};
mms_GeneralSweepResult mms_MeshByGeneralSweep(mms_MRGenSweep2D& region);

// Empty when the mesh is a swept mesh of the region's L layers: n (L + 1)
// nodes and E L solids, no solid inverted or flat, layer 0 on the source
// faces and layer L on the target face, every node of a discrete vertex,
// coedge or face on its geometry with the kind it should have; otherwise
// what is wrong.
std::string mms_CheckGeneralSweepMesh(msh_Mesh const& mesh, mms_MRGenSweep2D const& region);
