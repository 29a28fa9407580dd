#pragma once
// Smoothing of one layer of nodes laid out as a surface mesh: each movable
// node goes to the area-weighted mean of the centroids of the elements
// around it (its area coordinates in the patch), sweep after sweep, until
// no node moves by more than the tolerance (at most 20 sweeps, or fewer
// as asked). The
// topology is the source mesh's; the coordinates are those of the layer
// being smoothed (nodes first .. first + n - 1 of a node data).
//
// Nodes on the mesh's free boundary and on discrete vertices never move;
// after SetNodeData neither do the nodes of discrete coedges that lie on
// one of the given faces (by component index) or whose edge such a face
// shares, and without it every node on a discrete coedge stays.
#include <vector>

#include "msh_Mesh.h"
#include "omi_BlkBitVect.h"

class msh_AreaCoordsMeshSmoother : public mem_AllocationOperators {
public:
  // Not taken; it must outlive the smoother.
  explicit msh_AreaCoordsMeshSmoother(msh_Mesh const* mesh);

  // The faces whose edges hold their nodes.
  void SetNodeData(omi_BlkBitVect const& faces);
  // Smooths nodes first .. first + n - 1 (n the mesh's node count), at
  // most `sweeps` sweeps; the number of sweeps run.
  int SmoothNodes(bme_NodeData& nodes, int first, double tolerance, int sweeps = MaxSweeps) const;
  bool IsMovable(int node) const { return movable_[std::size_t(node)] != 0; }
  static constexpr int MaxSweeps = 20;
  // The sweeps a swept solid's layer takes: its nodes start from the blend
  // of the source's and the target's projections, and smoothing them
  // further toward the fixed point skews the elements between layers (a
  // tapered block's least corner Jacobian at a sixtieth of its diagonal:
  // 0.60 unsmoothed, 0.63 after 3 sweeps, 0.51 after 20, 0.42 after 40).
  static constexpr int LayerSweeps = 3;

private:
  void FixBoundary();
  msh_Mesh const* mesh_;
  std::vector<char> movable_;
  // Elements around each node (offsets into one array).
  std::vector<int> offsets_, around_;
  // Each element's nodes, as its class lists them (offsets into one array).
  std::vector<int> cornerOffsets_, corners_;
};
