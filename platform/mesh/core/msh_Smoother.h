#pragma once
// Laplacian smoothing of a generated mesh: each movable node moves to the
// mean of its neighbours along element edges, a number of sweeps. Nodes on
// edges and vertices (kinds 2 and 3) never move. Three options, all on at
// the start (the smoother switches 1 to 3 of the mesh regions):
//   MoveInterior  - interior nodes (kind 0) move freely;
//   MoveFaceNodes - nodes on faces (kind 1) move freely;
//   Relax         - steps go half way, and the interior and face nodes
//                   whose free move is off still move, each step guarded:
//                   it is taken only when the worst element around the node
//                   (corner distortion; a surface element turned over counts
//                   as inverted) is no worse after it than before, so the
//                   worst element of the mesh never gets worse.
// With all three off nothing moves. Given the surfaces of the faces, the
// nodes on faces are put back on their face's surface after smoothing, and
// guarded nodes of a discrete face at every step.
#include <functional>
#include <vector>

#include "msh_Mesh.h"

class TopoDS_Face;
class gml_GeometricComponent;

class msh_Smoother : public mem_AllocationOperators {
public:
  enum Option { MoveInterior = 0, MoveFaceNodes = 1, Relax = 2 };
  msh_Smoother(int iterations, int method) : iterations_(iterations), method_(method) {}

  // The surface of a discrete face's face; false when it has none.
  using SurfaceOf = std::function<bool(gml_FaceGI const*, TopoDS_Face&)>;
  void SetSurfaces(SurfaceOf surfaceOf) { surfaceOf_ = std::move(surfaceOf); }
  void SetOption(Option o, bool on) { options_[o] = on; }
  bool GetOption(Option o) const { return options_[o]; }
  int Iterations() const { return iterations_; }
  int Method() const { return method_; }

  void Smooth2D(msh_Mesh2D* mesh) const { Smooth(mesh); }
  void Smooth3D(msh_Mesh3D* mesh) const { Smooth(mesh); }
  // Smooths over the listed faces and cells only: the nodes of their
  // discrete faces and cells move (by the options above), no other node.
  // A listed face that the mesh holds no discrete face of (a merge rebuilt
  // it without one) is smoothed over the elements that no discrete face or
  // cell holds, but for the nodes those share with discrete entities.
  void Smooth(msh_Mesh* mesh, std::vector<gml_GeometricComponent const*> const& components) const;

private:
  void Smooth(msh_Mesh* mesh, std::vector<char> const* within = nullptr) const;
  void ProjectFaceNodes(msh_Mesh* mesh, std::vector<char> const& movable) const;
  int iterations_;
  int method_;
  bool options_[3] = {true, true, true};
  SurfaceOf surfaceOf_;
};
