#pragma once
// The working triangulation of a free triangle mesh of one face: the facets
// taken over as a bgm_TriMesh, then edited locally while the face is meshed
// (boundary nodes moved, inserted and deleted until they match the edge
// seeds, inner nodes removed, sides swapped toward a criterion, thin
// elements removed, element sizes given). Every edit touches the elements
// round the nodes involved only; every node stays on the face's surface.
// A node the refiner inserts on an edge comes out fixed.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bgm_TriMesh.h"

class gml_GeometricComponent;

// What a side swap improves: 0 Delaunay (the two angles opposite the side
// sum to at most pi), 1 the turn of the element normals across the side
// (curvature), 2 the sides that meet a given node (fans).
enum tri_swap_criterion { tri_SC_Delaunay = 0, tri_SC_Curvature = 1, tri_SC_Opposite = 2 };

class tri_MeshRefiner : public bgm_TriMesh {
public:
  tri_MeshRefiner() = default;
  ~tri_MeshRefiner() override = default;

  // Takes the facets (their nodes, triangles and surface) for the face.
  void Initialize(std::unique_ptr<btr_Mesh> facets, bool planar, gml_GeometricComponent const* face);
  bool HasMesh() const { return NumElems() > 0; }
  gml_GeometricComponent const* Face() const { return face_; }
  bool Planar() const { return planar_; }
  // The least fit to the surface (cosine between a triangle's normal and
  // its nodes') that a Delaunay swap may leave where the pair it replaces
  // fits better; 0.5 by default. Raised where the surface folds sharply
  // between its nodes (several faces meshed as one).
  void SetSwapFit(double fit) { swapFit_ = fit; }
  int Attempt() const { return attempt_; }
  void SetAttempt(int n) { attempt_ = n; }

  // A new node at p (projected onto the surface) splitting element e into
  // three, with the element size; -1 when p is not inside e.
  int InsertNodeInElement(int e, btr_Vec const& p, double size);
  // Moves a free boundary or inner-edge node to p when no element round it
  // turns over; false otherwise (nothing moved).
  virtual bool MoveEdgeNode(int n, btr_Vec const& p);
  // A new fixed node at p on the side between neighbouring nodes before
  // and after of an edge through the face (both elements split) or of the
  // face's boundary (one element split); -1 when they share no side or an
  // element would turn over. The new node's parent is not set.
  virtual int InsertInteriorEdgeNode(int before, int after, btr_Vec const& p);
  virtual int InsertExteriorEdgeNode(int before, int after, btr_Vec const& p);
  // Removes a free node of an edge through the face, joining prev and
  // next; false when it cannot be removed.
  virtual bool DeleteInteriorEdgeNode(int n, int prev, int next);
  // Removes a free boundary node, its two boundary neighbours joined.
  virtual bool DeleteExteriorEdgeNode(int n);
  // Removes a free node inside the face; false when it cannot go.
  bool DeleteInteriorFaceNode(int n);
  // Removes free inner face nodes that sit closer to a neighbour than half
  // the smaller of their sizes; returns how many went.
  int DeleteExcessInteriorFaceNodes();
  // Removes the free inner face nodes nearer a neighbour than a quarter of
  // the smaller of their sizes that are a corner of an element with a
  // corner under 10 degrees; returns how many went. Refinement splits the
  // faceter's rings near an apex into rows of nodes a quarter of a size
  // apart whose nodes only the Delaunay swaps after it join: RefineMesh's
  // own removal, on the sides it left, does not see them.
  int DeleteCrowdedNodesOfThinElements();
  // Where a triangle closes a corner under 10 degrees at a node on an edge
  // (a seam running to an apex) on two free face nodes (a row the
  // curvature crowded), the farther of the two collapses onto the nearer,
  // or the nearer onto the farther, where that raises the least angle
  // round both; returns how many went.
  int CollapseThinCornersOnEdges();
  // Removes every free inner face node that can go; returns how many went.
  int DeleteAllInteriorFaceNodes();
  // Removes the free inner face nodes next to node n that can go (so that
  // n's ring can close over a chord); returns how many went.
  int DeleteInteriorFaceNodesAround(int n);

  // Swaps sides toward the criterion until none improves; returns the
  // number of swaps. Boundary sides and segments never swap.
  int MakeAllNodesOptimal(tri_swap_criterion criterion);
  // Swaps the sides opposite the node toward the criterion; with
  // criterion 2 every swap that gives the node another side, and a free
  // inner node beyond such a side is removed first when it can be (the
  // node gathers a fan), and free inner neighbours collapse onto the node.
  // Returns the number of swaps and removals.
  int MakeNodeOptimalByOppSwaps(int n, tri_swap_criterion criterion);
  // Swaps one side when the quadrilateral round it is convex; false when
  // it cannot.
  bool SwapSide(int e, int side);
  // Whether swapping the side improves the criterion.
  bool SwapImproves(int e, int side, tri_swap_criterion criterion) const;
  // Removes elements lower than h across their longest side by swapping
  // that side where the sides round it stay Delaunay; returns the number
  // of such swaps.
  int DeleteThinElements(double h);

  // Inserts inner nodes, pass after pass, until every element's longest
  // side is within its nodes' sizes or `maxPasses` passes ran: a long
  // side inside the face is split at its middle, an element whose longest
  // side is on the boundary or a segment gets a node inside; the sides
  // round a new node are swapped to Delaunay. Boundary and fixed nodes
  // never move; at the end, inner nodes nearer a neighbour than a quarter
  // of their size go. A side is long above 1.4 sizes; on a curved face
  // sized by the seed (the normal turning less than 13.5 degrees over a
  // size) from 1.2 sizes where its chord stands off the surface by more
  // than 3 % of the size. An inner side whose ends' normals turn by more
  // than 60 degrees is split too where its chord stands off the surface by
  // more than a tenth of the size (a seed coarse against the radius),
  // except near a singular point. False without elements.
  bool RefineMesh(int maxPasses);
  // Whether a side of length l whose ends' normals turn by `turn` cuts a
  // curved face deeper than sides of size h would where the seed set h:
  // longer than 1.2 h, its arc more than 3 % of h off the chord, and the
  // element's sides turning less than 13.5 degrees over a size
  // (`turnPerSize`; more means curvature would have set the size).
  static bool DeepSeedSizedChord(double l, double turn, double h, double turnPerSize);
  // The distance from a point of the face along a unit direction, either
  // way, to the nearest wall of the solid facing it across a gap; more
  // than `reach` when none lies within it.
  using WallGap = std::function<double(btr_Vec const& point, btr_Vec const& direction, double reach)>;
  // With a gap given, RefineMesh also splits an inner side whose arc stands
  // off its chord by more than a fifth of the gap to the wall facing it
  // there (its chord would cut toward that wall, or the two walls' facets
  // would leave the wall thicker or thinner than it is), down to sides of
  // a tenth of the size.
  // The side a b's sag (its arc off its chord, from the surface normals
  // at its ends) where it stands off by more than the wall facing it allows
  // at size h; 0 where it does not.
  static double SagAgainstWall(btr_Vec const& a, btr_Vec const& b, btr_Vec const& na, btr_Vec const& nb, double h,
                               WallGap const& gap);
  void SetWallGap(WallGap gap) {
    wallGap_ = std::move(gap);
    gaps_.clear();
  }
  // Points of the surface without a normal (an apex, a pole): sides within
  // one and a half sizes of them are split for their length only.
  void SetSingularPoints(std::vector<btr_Vec> points) { singular_ = std::move(points); }
  // The number of passes the last RefineMesh ran.
  int RefinePasses() const { return passes_; }
  // The longest side, over its element's size, that RefineMesh leaves in an
  // element whose corners all lie inside the face (0: the 1.4 of every
  // element). A mesher that merges triangles in pairs raises it: the
  // refiner's halving leaves right triangles whose long sides are 1.41
  // sizes, and each pair would make a square of 0.7 sizes.
  void SetInnerSplitRatio(double ratio) { innerSplitRatio_ = ratio; }
  // The same for an element with a corner on the boundary or a segment (0:
  // the 1.4 of every element). An element with a corner over 160 degrees
  // keeps 1.4: its longest side faces that corner, and splitting it is
  // what opens the corner. So does one with a node on an arc (OnAnArc):
  // split from 1.5 sizes, the arc's nodes were left with two elements
  // each, merged into a quadrilateral taking both chords.
  void SetBoundarySplitRatio(double ratio) { boundarySplitRatio_ = ratio; }
  // Moves every free inner face node toward the middle of its ring, on
  // the surface, where no element round it turns over or gets flatter
  // than before; a few sweeps. Returns the number of moves.
  int SmoothAllInteriorNodes();
  // Evens the fan round each singular point that still has a corner under
  // 8 degrees there (where no node could be removed: the point has three
  // neighbours, or a fill of a neighbour's ring crosses it), or that has
  // four or five triangles on which no fill reaches a least shape of 0.2
  // (FanReach; the lower fill where a neighbour on an edge stands over
  // twice as far as the nearest free one), or three on which neither a
  // fill nor the tip does (TipShape; by the moves round the point below
  // alone, undone where the tip does not reach 0.2 after them), sweep
  // after sweep; a fan of six
  // or more under 0.2 first loses the nodes whose going raises its reach
  // (DropFanNodes). A free neighbour with three elements goes where the
  // triangle left raises the least angle round the point; else a side
  // facing the point whose far triangle has a corner under 8 degrees is
  // swapped where its far node, then moved as below, raises it; else each
  // free neighbour moves round the point toward the middle of its two
  // neighbours there (about the fan's mean direction from the point),
  // where the three (but one on an edge) stand within twice each other's
  // distance from it and that raises the least angle round the point and
  // the node with no triangle turned over. A fan of three evened for a
  // corner under 8 degrees whose tip stays under 0.1 then has its ring and
  // the two rows beyond smoothed and swapped again (SmoothRowsRound); one
  // whose tip is under 0.1 that no move reached, with a corner under 16
  // degrees, has them smoothed alone. Returns the number of changes kept.
  int EvenSingularFans();

  // Sizes: every node without one gets `mean` when uniform, else the size
  // of the nearest sized nodes, blending toward the mean inward.
  void AssignSizesToInteriorNodes(double mean, bool uniform);
  // Caps sizes where the surface turns: an element may turn the normal by
  // about 15 degrees, yet a size drops no further than keeping its chords
  // within 1 % of the size from the surface needs, and never below a fifth
  // of it (at an apex or a pole the curvature grows without bound); where
  // that cap would keep 0.9 of the size or more, from 12.8 degrees a size,
  // by 12.8 degrees (so RefineMesh splits the deep sides there as where the
  // seed sized), and no cap beyond exceeds the least such one; a
  // seeded boundary node takes a cap of at least 0.7 of its size only (a
  // sharper turn means its edge's seeds do not follow the surface, and the
  // seeds win). The inner caps are graded: sizes rise by at most twice the
  // length between nodes away from a capped node, and fall by at most half
  // of it away from a seeded node of the face's boundary (twice away from
  // one inside the face, a seam's), so a size never drops sharply beside a
  // coarser edge and a narrow face keeps about its boundary's sizes.
  void AdjustSizesByCurvature();

  // Topology, orientation, and the fixed and typed nodes; writes the fault
  // to the debug printer and to `fault`.
  bool CheckMesh(std::string* fault = nullptr) const;
  // Writes every node and element to the debug printer.
  void Debug() const;
  // Writes counts and quality figures to the debug printer.
  void PrintStatistics() const;
  // The smallest angle of the live elements, in degrees.
  double MinAngle() const;
  // True when a live element has a side over `ratio` times its mean node
  // size: a stretch of the face that refinement left unsplit.
  bool LeftUnsplit(double ratio) const;

protected:
  // A live, free node inside the face, elements all round it: smoothing
  // may move it.
  bool MovableFaceNode(int n) const {
    return NodeLive(n) && !IsFixedNode(n) && Node(n).ParentType() == btr_PT_Face && NodeType(n) == bgm_NT_Face &&
           FullySurroundedByElems(n);
  }
  // MovableFaceNode, the elements round the node walked once: `fan` holds
  // them when it answers true.
  bool MovableFaceNode(int n, std::vector<int>& fan) const {
    return NodeLive(n) && !IsFixedNode(n) && Node(n).ParentType() == btr_PT_Face && NodeType(n) == bgm_NT_Face &&
           ElementsAroundNode(n, fan);
  }
  // Each boundary node on an arc (OnAnArc) between two elements only
  // gets a third: the longer inner side opposite it is split at its
  // middle. Two triangles merged there take both chords. Returns the
  // number of splits.
  int SplitBesideArcNodes();
  // The triangle turns counter-clockwise about its nodes' normals and is
  // not flat (its sine of angle at a above 1e-6).
  bool TurnsRight(int a, int b, int c) const;
  // The triangle's normal is within 60 degrees of the surface normal at
  // each of its nodes (it does not cut through a curved face).
  bool FollowsSurface(int a, int b, int c) const;
  // TurnsRight and FollowsSurface both, the nodes and the triangle's
  // normal read once: the smoothers ask it for every trial.
  bool TurnsRightOnSurface(int a, int b, int c) const;
  // The same for the triangle whose corners and their normals are these:
  // the smoothers keep their nodes' addresses, which no move changes.
  static bool TurnsRightOnSurface(btr_Vec const* const x[3], btr_Vec const* const normal[3]);
  // The normal shared by every node (bgm_TriMesh::UniformNormal) with the
  // sum of three of it and that sum's squared length, formed once.
  struct SharedNormal {
    explicit SharedNormal(btr_Vec const& n);
    btr_Vec normal, sum;
    double sum2;
  };
  // TurnsRightOnSurface where each node's normal is the shared one: the
  // same answer, the normal's sums not formed again.
  static bool TurnsRightOnSurface(btr_Vec const* const x[3], SharedNormal const& shared);
  // A plane's frame with a shared normal, for measuring in the frame's own
  // two dimensions: a place's lengths along the frame's directions, and
  // the shared normal and its sum along the frame's normal (uDir x vDir),
  // which a triangle's normal lies along.
  struct PlaneMeasure {
    PlaneMeasure() = default;
    PlaneMeasure(btr_PlaneFrame const& frame, SharedNormal const& shared);
    // The place's lengths along uDir and vDir from the world's origin, not
    // the frame's: on a plane along the world's axes they are the place's
    // own components, and differences of them those of the places.
    void Along(btr_Vec const& p, double uv[2]) const {
      uv[0] = btr_Dot(p, frame.uDir);
      uv[1] = btr_Dot(p, frame.vDir);
    }
    btr_PlaneFrame frame;
    double normalAlong = 0.0, sumAlong = 0.0, sum2 = 0.0;
    bool hasNormal = false;
  };
  // TurnsRightOnSurface of the triangle with these corners in the plane's
  // frame: the same test, the triangle's normal along the frame's.
  static bool TurnsRightInPlane(double const* a, double const* b, double const* c, PlaneMeasure const& plane) {
    double const abx = b[0] - a[0], aby = b[1] - a[1], acx = c[0] - a[0], acy = c[1] - a[1];
    double const w = abx * acy - aby * acx;
    double const d = w * plane.sumAlong;
    double const scale = (abx * abx + aby * aby) * (acx * acx + acy * acy);
    if (!(scale > 0.0 && plane.sum2 > 0.0 && d > 0.0 && d * d > 1e-12 * scale * plane.sum2)) return false;
    if (!plane.hasNormal) return true;
    double const f = w * plane.normalAlong, w2 = w * w;
    return f >= 0.0 && f * f >= 0.25 * w2 && w2 > 0.0;
  }
  // The least cosine between the triangle's normal and its nodes' surface
  // normals (1 where the surface has none).
  double SurfaceFit(int a, int b, int c) const;

private:
  bool RetriangulatePolygon(std::vector<int> const& polygon, btr_Vec const& normal,
                            std::vector<std::array<int, 3>>& out) const;
  // Removes n, filling its ring; with keepA and keepB (an edge through n)
  // the two halves are filled apart; `towards`, when a ring node, is tried
  // first as the node n collapses onto.
  // A new fixed node at p on the side x-y, the old elements replaced by
  // the triangles (-1 standing for the new node).
  int SplitSide(int x, int y, btr_Vec const& p, std::vector<int> const& old, std::vector<std::array<int, 3>> triangles,
                bool boundary, bgm_NodeType type);
  bool RemoveNodeByRing(int n, int keepA, int keepB, int towards);
  // Grades per-node sizes along the sides, nearest first: `down` lowers
  // each toward its neighbours' plus `grade` times the side's length,
  // else raises each toward theirs minus it. Non-positive and unbounded
  // sizes are no source.
  void GradeSizes(std::vector<double>& size, bool down, double grade) const;
  // Removes the free inner face nodes nearer a neighbour than the fraction
  // of the smaller of their sizes (with `thinCorner`, only those with an
  // element round them whose least corner is under it); returns how many
  // went.
  int RemoveCrowdedNodes(double fraction, double thinCorner = 0.0);
  // Sides to test for a swap: element and side, then the `below` sides
  // under it in turn (an element a swap made is queued once, its sides 2,
  // 1 and 0 tested in that order). `settled` is the swap (its stamp) that
  // made side `made` on a plane, Delaunay as made: its test is skipped
  // while neither triangle on it changed since; -1 otherwise.
  struct SwapEntry {
    int elem, side;
    int below = 0, made = -1;
    long long settled = -1;
  };
  // Swaps the queued sides that the criterion improves, queueing the
  // triangles each swap makes, until none is left.
  void SwapQueue(std::vector<SwapEntry>& queue, tri_swap_criterion criterion, int apex, int& swaps);

  // The mean of the element's nodes' sizes (0 when none has one).
  double MeanSize(int e) const;
  // How much longer than its size element e's longest side may be.
  double SplitRatio(int e) const;
  // Whether boundary node n's corner is over 160 degrees and under 175:
  // the boundary turns there as it does along an arc of 20 to 72 chords a
  // turn.
  bool OnAnArc(int n) const;
  // The side to split and whether the element needs it: its longest side
  // longer than its nodes' sizes allow, an inner side turning too far, or
  // one standing off deeper than the wall facing it allows.
  bool TooLong(int e, int& side) const;
  // Whether the side of element e, of size h, cuts a curved face deeper
  // than sides of the size would, where the seed and not the curvature
  // gave the sizes (see kCurvedSplitRatio).
  bool DeepSeedSizedSide(int e, int side, double h) const;
  // Whether an inner side of element e, of size h, stands off its arc by
  // more than the wall facing it allows (see SetWallGap); sets the
  // deepest such side.
  bool DeepAgainstWall(int e, int& side, double h) const;
  // SagAgainstWall of the side a b at size h, kept while refining.
  double SideSagAgainstWall(int a, int b, double h) const;
  // Whether a fill of inner node n's ring could join two of its nodes by a
  // side standing off deeper than the wall facing it allows (the node
  // came of a split the wall needed).
  bool WallHoldsNode(int n, std::vector<int> const& ring) const;
  // Splits element e for refinement; the new node or -1.
  int SplitForSize(int e, int side);
  // Splits the inner side of element e at its middle, both elements on it
  // in two, where the four follow the surface; no side swapped round the
  // new node, which is returned (-1: nothing changed).
  int SplitInnerSide(int e, int side);
  void SwapRound(int n);
  // The least angle of element e, and of the elements round nodes a and b.
  double ElemMinAngle(int e) const;
  double LeastAngleRound(int a, int b) const;
  // Whether every element round singular node s turns one way about the
  // direction `axis` from it.
  bool FanTurnsOneWay(int s, btr_Vec const& axis) const;
  // Moves node x, between a and b round singular node s, toward their
  // middle about `axis` (the whole way, else a half or a quarter of it)
  // where the least angle round s and x then exceeds `floor`; false, x
  // left in place, otherwise.
  bool EvenFanNode(int s, int x, int a, int b, btr_Vec const& axis, double floor);
  // The most the least shape of the tetrahedra on singular node s can be
  // by its fan alone: the best of the fills of the ring's polygon by
  // tetrahedra on the node and of one inner node joined to every triangle
  // of the fan (1 where the fan does not close); with `eitherFill` the
  // lower of the two.
  double FanReach(int s, bool eitherFill = false) const;
  // The same for the ring of points round p, in the order the fan runs.
  static double FanReachOf(btr_Vec const& p, std::vector<btr_Vec> const& ring, bool eitherFill = false);
  // The ring round singular node s in the order its triangles run; false
  // where the fan does not close.
  bool FanRing(int s, std::vector<int>& ring) const;
  // The least shape of the tetrahedra at the tip of singular node s's fan
  // of three (`ring`, in order).
  double TipShape(int s, std::vector<int> const& ring) const;
  // Collapses free node x onto its neighbour a where the triangles made
  // turn right, double no side and keep the least angle round the two (or
  // 20 degrees; where `raise`, raise it); false, nothing changed,
  // otherwise.
  bool CollapseFanNode(int x, int a, bool raise = false);
  // Takes free nodes out of singular node s's fan of six or more: of the
  // nodes that, taken one after another down to a fan of four, each leave
  // the best FanReach, the run that leaves the best of all where that
  // beats the fan's own, each collapsed onto a ring neighbour. Returns how
  // many went.
  int DropFanNodes(int s);
  // Moves each free node of singular node s's ring and of the `rows` rows
  // beyond it toward the middle of its own ring, on the surface, where no
  // element round it turns over and its least angle rises (a few sweeps),
  // then, with `swap`, swaps the sides round those nodes toward the
  // curvature criterion. Returns the number of moves and swaps.
  int SmoothRowsRound(int s, int rows, bool swap);

  gml_GeometricComponent const* face_ = nullptr;
  bool planar_ = false;
  double swapFit_ = 0.5;
  int attempt_ = 1;
  int passes_ = 0;
  double innerSplitRatio_ = 0.0;
  double boundarySplitRatio_ = 0.0;
  std::vector<btr_Vec> singular_;
  WallGap wallGap_;
  // SagAgainstWall for each side (by its ends' coordinates) while refining.
  struct SideKey {
    std::array<double, 6> ends;
    bool operator==(SideKey const& o) const { return ends == o.ends; }
  };
  struct SideHash {
    std::size_t operator()(SideKey const& k) const {
      std::size_t h = 0;
      for (double d : k.ends) h = h * 1000003u ^ std::hash<double>()(d);
      return h;
    }
  };
  mutable std::unordered_map<SideKey, double, SideHash> gaps_;
  // The elements a split replaces, their triangles and the result, kept
  // between splits.
  std::vector<int> splitOld_, splitMade_;
  std::vector<std::array<int, 3>> splitTriangles_;
  // SwapRound's fan and queue, kept between rounds.
  std::vector<int> roundFan_;
  std::vector<SwapEntry> roundQueue_;
  // The stamp of the swap that last made each slot's triangle (SwapQueue's
  // clock, which only grows).
  std::vector<long long> remadeAt_;
  long long swapClock_ = 0;
};
