#pragma once
// The planar section of the hexahedra of a mesh: the crossings of the
// element edges with a plane, one point per cut edge (or per node when a
// crossing snaps onto it), found through an open-addressing table of
// edges, and the quadrilaterals that close the crossings of each cut
// element, face by face. Points are in the plane's frame: origin a, z along
// the normal b - a, x towards the projection of c.
#include <cstdint>
#include <vector>

#include "bme_Mesh.h"
#include "cow_List.h"
#include "gsl_Geometry.h"
#include "prtF_OrphanMesh.h"

class prtF_MeshSection {
public:
  // The section of `mesh`; the caller's lists (either may be null) are made
  // one null entry a node and one an element, then given a list where the
  // section puts something.
  prtF_MeshSection(bme_Mesh const& mesh, gsl_Point const& a, gsl_Point const& b, gsl_Point const& c,
                   prtF_SectionLists* nodePoints, prtF_SectionLists* elementSections);

  // Section points in the plane's frame (x, y; z is 0 in the frame).
  std::vector<double> const& Points() const { return points_; }
  int NumPoints() const { return int(points_.size() / 2); }
  // Four point numbers an element.
  std::vector<int> const& Quads() const { return quads_; }
  int NumCutElements() const { return cutElements_; }
  unsigned TableSize() const { return unsigned(table_.size()); }

private:
  struct Edge {
    int lo = -1, hi = -1;
    int point = -1;
    int snapped = -1;
    bool used = false;
    bool cut = false;
  };
  // The table entry of an edge, inserted when new (`inserted` tells).
  int Find(int lo, int hi, bool& inserted);
  // A section point at a point of model space; its number.
  int NewPoint(double const* p);
  // Appends the point to the node's list (made when first needed).
  void Note(prtF_SectionLists* lists, int index, int value);
  // The loops of the crossings of one cut element (its nodes, the table
  // slots of its twelve edges), each closed by its start.
  void Loops(int const* row, int const (&slots)[12], std::vector<std::vector<int>>& loops) const;
  // The quadrilaterals of one cut element's loops; `kept` receives their
  // numbers.
  void Close(std::vector<std::vector<int>> const& loops, std::vector<int>& kept);
  // A new point at the loop's centroid (its number).
  int Centroid(std::vector<int> const& loop);
  // Turns a quadrilateral whose orientation in the plane is negative.
  void Orient(int* quad) const;

  bme_NodeData const& nodes_;
  gsl_Point origin_;
  gsl_Vector x_, y_, z_;
  std::vector<double> distance_;
  std::vector<char> side_;
  std::vector<Edge> table_;
  std::vector<int> nodePoint_;
  std::vector<double> points_;
  std::vector<int> quads_;
  int cutElements_ = 0;
  prtF_SectionLists* nodePoints_;
};
