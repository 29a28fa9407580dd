#pragma once
// Turns the quadrilaterals of a face mesh into triangles, each quad cut
// along its diagonal from its first node (or along its shorter diagonal),
// with the discrete coedges and faces carried over to the new elements.
#include "msh_Mesh.h"

class msh_QuadTriMeshConvertor : public mem_AllocationOperators {
public:
  // `keepDiscrete`: carry the discrete entities over (otherwise they are
  // left as they are).
  explicit msh_QuadTriMeshConvertor(bool keepDiscrete = true) : keepDiscrete_(keepDiscrete) {}
  // Every quad of the mesh becomes two S3 triangles (triangles stay);
  // `shorter`: each cut along its shorter diagonal (the first on a tie).
  void SplitQuads(msh_Mesh2D& mesh, bool shorter = false) const;

private:
  bool keepDiscrete_;
};
