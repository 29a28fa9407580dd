#pragma once
// Tetrahedra filling a closed boundary triangle mesh, behind one interface
// for the meshers beneath. The boundary's nodes come first in the result,
// in their order and at their exact places, and every boundary triangle is
// a face of a tetrahedron (no node is added on the boundary); a run that
// cannot keep that answers false. The boundary is checked before any
// mesher sees it, and again when a run fails: flat triangles, triangles
// that cut other triangles or lie on a free or non-manifold side are
// reported, with their nodes.
//
// Faces of a tetrahedron, by local node 1 to 4: face 1 = nodes 1, 2, 3;
// 2 = 1, 2, 4; 3 = 2, 3, 4; 4 = 3, 1, 4. Every tetrahedron has a positive
// volume: node 4 lies on the side of face 1 its corners turn toward.
#include <array>
#include <string>
#include <vector>

#include "tet_BoundaryCheck.h"

class msh_Mesh;

class tet_Mesher {
public:
  virtual ~tet_Mesher() = default;

  // Fills the volume bounded by the triangles of `boundary` (its elements
  // must all be three-node); `optimize` lets the mesher improve the inner
  // tetrahedra's shapes. The triangles of its discrete faces on faces with
  // the same cell on both sides lie inside the volume: they are kept as
  // faces between tetrahedra.
  bool MeshFromBoundary(msh_Mesh const& boundary, bool optimize);
  // The same from coordinates (x, y, z per node) and triangles; those
  // marked in `inside` (one mark per triangle, or none) lie inside.
  bool MeshFromBoundary(std::vector<double> xyz, std::vector<std::array<int, 3>> triangles, bool optimize,
                        std::vector<char> const& inside = {});

  int TetNodeCount() const { return int(nodes_.size() / 3); }
  int TetCount() const { return int(tets_.size()); }
  // One coordinate per node into arrays of TetNodeCount(); false without a
  // result.
  bool GetNodeCoords(float* x, float* y, float* z) const;
  // Four node indices per tetrahedron into arrays of four, TetCount() of
  // them; false without a result.
  bool GetTetNodes(int** nodes) const;
  // For each of the `count` boundary triangles, the tetrahedron with a face
  // on it and that face's number (1 to 4); entries without one stay -1 and
  // 0. False when the count is not the boundary's or a triangle has no face.
  bool GetBoundaryFaceMap(int count, int* tet, signed char* face) const;
  // After a failed run: the boundary nodes and triangles found faulty.
  std::vector<int> const& GetFailedNodes() const { return failedNodes_; }
  std::vector<int> const& GetFailedTris() const { return failedTris_; }
  // After a failed run: the pairs of those triangles that cut each other,
  // each with a point both hold.
  std::vector<tet_Crossing> const& GetFailedCrossings() const { return failedCrossings_; }

  std::vector<double> const& NodeCoords() const { return nodes_; }
  std::vector<std::array<int, 4>> const& Tets() const { return tets_; }
  // What the mesher beneath wrote during the last run.
  std::string const& Log() const { return log_; }
  // Why the last run failed, in one line for the user (empty after a run
  // that succeeded).
  std::string const& Reason() const { return reason_; }
  // Seconds of the last run spent in the mesher beneath and in our own
  // conversion (orientation, boundary check and face map).
  double MesherSeconds() const { return mesherSeconds_; }
  double ConversionSeconds() const { return conversionSeconds_; }

  static int const kFaceNodes[4][3];

protected:
  // The triangles of the run that lie inside the volume.
  std::vector<std::array<int, 3>> const& Inside() const { return inside_; }
  // Fills `nodes` (x, y, z per node, the boundary's first, unmoved) and
  // `tets` (node indices), keeping the triangles of Inside() as faces of
  // tetrahedra; false when the volume could not be meshed.
  virtual bool Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                        bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                        std::string& log) = 0;

  // Fills one slab of a large cell filled in slabs (see tet_SlabSplit),
  // as Generate by default; the fill answered must keep the slab's
  // boundary (see Keeps), which the joined fill is not checked for again.
  // A mesher may answer false where its first fill holds slivers: the
  // block the slab was cut from then fills whole by this fill (the cell
  // whole once where its own halves fail), rather than each slab running
  // every mesher.
  virtual bool GenerateSlab(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                            bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                            std::string& log) {
    return Generate(xyz, triangles, optimize, nodes, tets, log) && Keeps(xyz, triangles, nodes, tets);
  }

  // True when the result keeps the boundary: its nodes first and unmoved,
  // every triangle a face of one tetrahedron, every one of Inside() and
  // every other face of two.
  bool Keeps(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                    std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets) const;
  // The least shape measure of the tetrahedra: the scaled Jacobian of
  // their corners, 1 for the regular tetrahedron, 0 for a flat one; with
  // `below`, how many measure under `bar` too.
  static double LeastShape(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets,
                           double bar = 0.0, std::size_t* below = nullptr);
  // Turns every tetrahedron positively and raises the least shape: the
  // worst are flipped (never across a triangle of `kept`, see
  // tet_SliverFlipper), those with every node fixed split by a node inside
  // (see tet_SliverSplitter), their inner nodes (those from `fixed` on) moved
  // (with `search`, to where their tetrahedra balance: see
  // tet_ShapeRaiser), and flipped again; with `split` (the kept fill), an
  // inner edge of each still below a higher bound is then split at a new
  // node where that raises it (nodes appended), and the fill is moved and
  // flipped up to that bound once more.
  static void Raise(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                    std::vector<std::array<int, 3>> const& kept, bool search = true, bool split = false);
  // Wall time a mesher beneath is given for a boundary of this many
  // triangles before it is stopped.
  static double TimeLimit(std::size_t triangles);
  // The lines of a mesher's log that say why it failed, joined in one
  // line of bounded length; "no reason given" when none does.
  static std::string Errors(std::string const& log);
  // Set by Generate when it fails, to say why.
  std::string reason_;
  // Set by Generate where the fill it answers was raised as the kept fill
  // is (Raise with `split`): it is not raised again.
  bool raisedAsKept_ = false;

private:
  // Builds the face map; false when a boundary triangle has no
  // tetrahedron face or a boundary node moved.
  bool MapBoundary(std::vector<double> const& xyz);
  void Fail(std::vector<double> const& xyz);
  void Fail(tet_BoundaryFaults faults);

  std::vector<std::array<int, 3>> triangles_, inside_;
  // One mark per triangle of triangles_ that lies inside (or none).
  std::vector<char> insideMarks_;
  std::vector<double> nodes_;
  std::vector<std::array<int, 4>> tets_;
  std::vector<int> mapTet_;
  std::vector<signed char> mapFace_;
  std::vector<int> failedNodes_, failedTris_;
  std::vector<tet_Crossing> failedCrossings_;
  std::string log_;
  double mesherSeconds_ = 0.0, conversionSeconds_ = 0.0;
};
