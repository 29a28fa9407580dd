#pragma once
// The planning half of the automatic face partition: a face's boundary laid
// out in its parameter plane (scaled so that lengths and angles there are
// close to those on the face), cut along straight segments until every
// piece has one loop and three to five corners and no reflex corner. A
// piece whose loops have no corners at all (a disc, or one round hole in
// it) is cut into four-sided pieces at once; a cut in the plan may then
// run between two points inside the face.
//
// A loop is a closed polyline; the points flagged as vertices are where the
// face's edges meet (and where cuts end): only they can be corners. A vertex
// is a corner when the boundary turns there by more than the corner angle,
// reflex when it turns the other way by more than that angle; a vertex
// flagged as a fixed corner is a corner whatever its angle.
#include <vector>

struct as2_Point {
  double x = 0.0;
  double y = 0.0;
};

struct as2_Loop {
  std::vector<as2_Point> points;
  // Per point: 0 a point along an edge, 1 a vertex, 2 a fixed corner.
  std::vector<char> vertex;
  // Per point: whether the segment from it to the next point lies on the
  // boundary exactly (a straight edge), so that a cut may end inside it.
  std::vector<char> straight;
  // Per point (or empty): how much the boundary turns there, from the
  // tangents of the face's edges; NaN where the polyline's own turn holds.
  std::vector<double> turn;
};

struct as2_Cut {
  as2_Point a;
  as2_Point b;
};

class as2_PlaneRegion {
public:
  // The loops of a face in any order and sense; the loop of largest area
  // is the outer one.
  explicit as2_PlaneRegion(std::vector<as2_Loop> loops);

  // Turning angle (radians) above which a vertex is a corner: 30 degrees,
  // the corner angle of mapped faces.
  static double CornerAngle();

  // Plans the cuts. False when some piece cannot be brought to one loop and
  // three to `maxCorners` (4 or 5) corners; the cuts planned so far are
  // then still listed. With `ringRoundHole`, a four-cornered region with
  // one round hole is cut into a square ring round the hole and a frame of
  // four corner pieces and four strips (pieces whose opposite sides are
  // of like length) where the ring fits.
  bool Plan(int maxCorners = 5, bool ringRoundHole = false);
  std::vector<as2_Cut> const& Cuts() const { return cuts_; }
  // Corner counts of the pieces of the last plan, in no particular order.
  std::vector<int> const& PieceCorners() const { return pieceCorners_; }
  // The corners of the face before any cut (its outer loop and holes).
  int NumberOfCorners() const;
  int NumberOfLoops() const { return int(loops_.size()); }

  // One piece: an outer loop (counter-clockwise) and its holes (clockwise).
  struct Piece {
    std::vector<as2_Loop> loops;
  };

private:
  std::vector<as2_Loop> loops_;
  std::vector<as2_Cut> cuts_;
  std::vector<int> pieceCorners_;
};
