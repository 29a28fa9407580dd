#pragma once
// mgt_Triangle: a plane triangle cut from an element face (a quadrilateral
// face gives two), with its edge vectors, unit normal and box worked out
// once, and the predicates of the proximity searches: signed distance to
// the plane, projection, inside test, segment crossing, segment and point
// distances and box overlap. Its corners are node numbers into a node
// store that it does not own: every operation that needs coordinates takes
// that store. Everything is computed in double precision.
//
// Tolerances: a normal shorter than 1e-14 makes the triangle degenerate
// (invalid, its box not computed); the inside test accepts area
// coordinates above -1e-14; a segment is parallel to the plane for
// |direction . normal| below 1e-4 (IntersectSegment) or 1e-5
// (IsCrossedBySegment), and crosses it for parameters in [-1e-5, 1.00001];
// a crossing within 1e-5 of a side counts as on the edge.
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "mem_ObjectArray.h"

class bme_NodeData;

class mgt_Triangle : public mem_AllocationOperators {
public:
  // Default vectors and points, valid, element word 0.
  mgt_Triangle() = default;
  mgt_Triangle(bme_NodeData const& nodes, unsigned n1, unsigned n2, unsigned n3, unsigned element);
  virtual ~mgt_Triangle() = default;

  // New corners, marked valid and computed again; the element word stays.
  void Set(bme_NodeData const& nodes, unsigned n1, unsigned n2, unsigned n3);
  void ComputeGeometry(bme_NodeData const& nodes);

  // Bits 0-25 of the element word (the setter keeps bits 26-31).
  unsigned GetElement() const { return word_ & ElementMask; }
  void SetElement(unsigned element) { word_ = (word_ & ~ElementMask) | (element & ElementMask); }
  unsigned GetElementWord() const { return word_; }
  void SetElementWord(unsigned word) { word_ = word; }
  bool IsValid() const { return valid_; }
  unsigned Node(int corner) const { return nodes_[corner]; }
  gsl_Vector const& Edge1() const { return edge1_; }
  gsl_Vector const& Edge2() const { return edge2_; }
  gsl_Vector const& Normal() const { return normal_; }
  gsl_Point const& GetBoxMin() const { return boxMin_; }
  gsl_Point const& GetBoxMax() const { return boxMax_; }

  static void MinMax(double a, double b, double c, double& minimum, double& maximum);

  // (point - P0) . normal.
  double GetSignedDistance(bme_NodeData const& nodes, gsl_Point const& point) const;
  // out = point - d * normal.
  void ProjectOnPlane(gsl_Point const& point, gsl_Point& out, double d) const;
  void ProjectPoint(bme_NodeData const& nodes, gsl_Point const& point, gsl_Point& out) const;
  // The point's orthogonal projection lies in the triangle.
  bool ContainsProjection(bme_NodeData const& nodes, gsl_Point const& point) const;
  // The segment against the triangle; raises only the flags it finds (the
  // caller clears them): coplanar for a parallel segment in the plane,
  // on-edge for a crossing on a side (then no hit).
  void IntersectSegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2, gsl_Point& crossing,
                        bool& coplanar, bool& hit, bool& onEdge) const;
  // The segment pierces the triangle; the crossing with the plane is
  // written when asked for, inside or not.
  bool IsCrossedBySegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2,
                          gsl_Point* crossing) const;
  // Distance between the segment and the triangle, stopping as soon as it
  // is below the tolerance (at least 2e-14). Planar: the triangle's first
  // corner is taken at z = 0 and the ends are tested for lying inside.
  double GetDistanceToSegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2, bool planar,
                              double tolerance, bool testCrossing, gsl_Point* onSegment, gsl_Point* onTriangle) const;
  double GetDistanceToPoint(bme_NodeData const& nodes, gsl_Point const& point, gsl_Point& closest) const;
  // The closed boxes overlap.
  bool BoxOverlaps(gsl_Point const& low, gsl_Point const& high) const {
    // Closed intervals (the queries' low and high are ordered).
    return low.x() <= boxMax_.x() && boxMin_.x() <= high.x() && low.y() <= boxMax_.y() &&
           boxMin_.y() <= high.y() && low.z() <= boxMax_.z() && boxMin_.z() <= high.z();
  }
  // The box spanned by A and B overlaps the triangle's box grown by the
  // margin on every side.
  bool BoxOverlapsWithMargin(gsl_Point const& a, gsl_Point const& b, double margin) const;

private:
  static constexpr unsigned ElementMask = (1u << 26) - 1;
  gsl_Point Corner0(bme_NodeData const& nodes) const;
  unsigned nodes_[3] = {0, 0, 0};
  gsl_Vector edge1_;
  gsl_Vector edge2_;
  gsl_Vector normal_;
  gsl_Point boxMin_;
  gsl_Point boxMax_;
  bool valid_ = true;
  unsigned word_ = 0;
};

// The triangles of a mesh.
using mgt_TriangleArray = mem_ObjectArray<mgt_Triangle>;

// Distance between two segments, each the straight line from its first end
// whose direction is the segment's whole extent; the closest points are
// written to the outputs given.
double mgt_GetSegmentDistance(gsl_StLine const& a, gsl_StLine const& b, gsl_Point* onA, gsl_Point* onB);
