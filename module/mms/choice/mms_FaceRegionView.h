#pragma once
// What seed propagation reads on the mesh region of a face, in plain
// geometry types: its kind (the region types 6 to 12), the sides of a
// structured rectangle or a midpoint face, the mapped pattern of a free
// triangle or quad-morph region, the side curves of a face revolve or face
// sweep, and the auxiliary mappable faces of a medial-axis quad region.
#include <vector>

#include "mms_CellRegionView.h"

class mms_MRTopRect;
class mms_OrderedSides;
class mms_SideCurve;

class mms_FaceRegionView {
public:
  // Region types as seed propagation numbers them; 0 for any other.
  enum Kind { Other = 0, TopRect = 6, MidPtSub2D = 7, Revolve1D = 8, Sweep1D = 9, AutoQuadMA = 10, QuadMorph = 11, AutoTri = 12 };

  explicit mms_FaceRegionView(mms_MeshRegion* region);
  mms_MeshRegion* Region() const { return region_; }
  Kind GetKind() const { return kind_; }

  // Structured rectangle (its own, or a triangle region's mapped pattern
  // with `embedded`): the sides in order, and from the corners in loop order.
  std::vector<mms_CoedgeChain> Sides(bool embedded = false) const;
  std::vector<mms_CoedgeChain> OrderedSides(bool embedded = false) const;
  // The rectangle's own sides behind OrderedSides, `count` of them read;
  // null (and no count) for a region that is no structured rectangle.
  mms_OrderedSides const* OrderedSideCoedges(int& count, bool embedded = false) const;
  // How many sides Sides answers, without making them.
  int NumSides(bool embedded = false) const;
  // Free triangle and quad-morph regions found a mapped pattern.
  bool HasMappedPattern() const;
  // The structured rectangle of that pattern, or null.
  mms_MeshRegion* MappedPatternRegion() const;
  // Face revolve and face sweep: the side curves (a face sweep's source
  // and target are its end sides, its intermediate sides the path sides).
  mms_CoedgeChain SourceSide() const;
  mms_CoedgeChain TargetSide() const;
  std::vector<mms_CoedgeChain> InterSides() const;
  bool FullTurn() const;
  int NumInterSides() const;
  int BalanceHold() const;
  // Medial-axis quad region: the faces of the subdivided face.
  std::vector<gml_FaceGI const*> AuxMappableFaces() const;

private:
  mms_MRTopRect* Rect(bool embedded) const;
  mms_MeshRegion* region_;
  Kind kind_ = Other;
};
