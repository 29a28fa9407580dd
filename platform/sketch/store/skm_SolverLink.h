#pragma once
// The store's mirror in the constraint solver. Every vertex, geometry,
// dimension and constraint of a sketch has its items in one solver system,
// kept next to the store's ids; Sync brings the mirror up to the store by
// difference (new items added, gone ones removed, moved vertices and changed
// values set), so an edit of a large sketch touches only what it changed and
// the solver solves only the clusters it reaches. Successful solves write
// the moved values back into the store; a failed one leaves the store as it
// was. The link is a value: a copy of the sketch copies it.
//
// How the store's shapes are mirrored:
//   line, arc (centre, start, end counter-clockwise), spline, NURBS (its
//   inner poles are solver points of the link's own); a circle is a centre
//   and a radius with its start vertex held on it; an ellipse is a centre,
//   radii and angle, its major-axis vertex tied to the axis end; an
//   elliptical arc holds its two end vertices on the ellipse; a construction
//   line is its point and a second point of the link's own at unit distance;
//   a spot stands for its vertex. Symmetry children listed by a symmetry
//   constraint are carried by it and not mirrored again.
#include <gp_Pnt2d.hxx>

#include <vector>

#include "cow_BlockVector.h"
#include "skc_SolverSystem.h"

class skm_Dim;
class skm_Sketch;

class skm_SolverLink {
public:
  // Reserved ids naming the sketch's axes in constraint references.
  static constexpr unsigned kXAxis = 0xFFFFFF00u;
  static constexpr unsigned kYAxis = 0xFFFFFF01u;

  // Brings the mirror up to the store. Items the solver refuses are left
  // out (listed in `refused` when given); they neither solve nor move. The
  // solving calls do it themselves: for the items the store names as
  // edited since the last look (skm_Sketch::Touch with an id), and in full
  // after an edit of unknown reach.
  void Sync(skm_Sketch const& s, std::vector<unsigned>* refused = nullptr);
  // Mirrors one item (and what it is made of) at once; false when the
  // solver refuses it.
  bool Accepts(skm_Sketch const& s, unsigned id);

  // Solving. mode 0 solves every cluster, 1 those the edits touched;
  // solution types 0 standard, 1 weighted, 2 minimum move, 3 relaxation,
  // with `keep` the ids whose values move reluctantly. True: the store holds
  // the solution. False: the store is as it was; over-defined items tell.
  bool Evaluate(skm_Sketch& s, int mode, int solutionType = 0, std::vector<unsigned> const& keep = {});
  // The solves every link of the process has run (for measurements).
  static long SolveCount() { return solves_; }
  // Dragging an entity by (dx, dy) from where the drag began.
  bool Drag(skm_Sketch& s, unsigned id, double dx, double dy);
  // Moves vertices to targets, holds them for one solve and solves.
  bool MoveVertices(skm_Sketch& s, std::vector<unsigned> const& ids, std::vector<gp_Pnt2d> const& targets);
  // Whether a dimension can be driven when only `group` may move (all it
  // reaches when empty); see skc_SolverSystem::ValidateDimension.
  bool ValidateDimension(skm_Sketch const& s, unsigned dim, std::vector<unsigned> const& group, double& current,
                         double& second, bool& canMove, bool& angular);
  // Drives a dimension (value2: the minor radius of an ellipse's radius
  // dimension) with only `group` moving; the store's dimension takes the value.
  bool MoveToDimension(skm_Sketch& s, unsigned dim, double value, double value2, std::vector<unsigned> const& group,
                       bool commit = true);
  // Positions the solver reached for vertices in the last uncommitted move.
  gp_Pnt2d SolverPoint(unsigned vertexId) const;

  // Holds an entity still until released (for one solve); false when it
  // was already held or fixed.
  bool Hold(skm_Sketch const& s, unsigned id);
  void Release(skm_Sketch const& s, unsigned id);
  // Whether every value of the entity is fixed (fixed constraint or hold).
  bool IsFixed(skm_Sketch const& s, unsigned id);

  // Results: 0 under-defined, 1 over-defined, 2 well-defined.
  int Status(skm_Sketch const& s, unsigned id);
  int DegreesOfFreedom(skm_Sketch const& s);
  int DegreesOfFreedom(skm_Sketch const& s, unsigned id);

  // The sketch (by its serial) whose store the mirror follows; another
  // holder copies it before use (skm_Sketch::SolverLink).
  unsigned long long Claimant() const { return claimant_; }
  void Claim(unsigned long long sketch) { claimant_ = sketch; }
  // The next use brings the whole mirror up to the store by difference.
  void Outdate() { syncedRevision_ = -1; }
  // Saved states of sketches that hold the mirror as it stands: while any
  // does, a sketch copies it before changing it.
  void Keep() const { ++kept_.n; }
  void Unkeep() const { --kept_.n; }
  bool Kept() const { return kept_.n > 0; }

  skc_SolverSystem& System() { return system_; }
  skc_SolverSystem const& System() const { return system_; }
  skc_SolverHandle HandleOf(unsigned id) const;

private:
  static inline long solves_ = 0;
  enum Kind : char { VERTEX, GEOM, DIM, CONSTRAINT };
  struct Entry {
    unsigned id = 0;
    Kind kind = VERTEX;
    bool alive = false;
    bool alias = false;    // the handle belongs to another entry (a spot's vertex)
    long seen = 0;
    skc_SolverHandle h = 0;  // 0: not mirrored (refused, or carried by a parent)
    std::vector<skc_SolverHandle> before;  // own items removed before h
    std::vector<skc_SolverHandle> after;   // own points removed after h
    // What it was made of, to see a change.
    std::vector<unsigned> refs;
    int type = 0;
    bool ccw = true, reference = false, flag = false;
    int holds = 0;           // holds asked through Hold and the fixed flag
    bool solverHeld = false; // the solver took the hold
    bool flagFixed = false;
  };

  Entry* Find(unsigned id);
  Entry const* Find(unsigned id) const;
  Entry& Make(unsigned id, Kind kind);
  void Drop(Entry& e);
  void Own(skc_SolverHandle h, unsigned id);
  skc_SolverHandle Point(skm_Sketch const& s, unsigned id, bool create);
  skc_SolverHandle Ref(skm_Sketch const& s, unsigned id, bool create);
  bool Mirrored(skm_Sketch const& s, unsigned id, bool create, std::vector<unsigned>* refused);
  void SyncVertex(skm_Sketch const& s, unsigned id);
  bool SyncGeom(skm_Sketch const& s, unsigned id, bool create);
  bool SyncDim(skm_Sketch const& s, unsigned id, bool create);
  bool SyncDim(skm_Sketch const& s, skm_Dim const& d, bool create);
  bool SyncConstraint(skm_Sketch const& s, unsigned id, bool create);
  void SyncFlag(skm_Sketch const& s, Entry& e);
  void HoldHandle(Entry& e, int delta);
  // Drops the mirrored dimensions and constraints on a geometry or vertex
  // (they are made again against its new form).
  void DropUsers(skm_Sketch const& s, unsigned geomOrVertex);
  void WriteBack(skm_Sketch& s, std::vector<skc_SolverHandle> const& extra);
  void UpdateGeom(skm_Sketch& s, unsigned id);
  void SyncIfStale(skm_Sketch const& s) { Refresh(s); }
  void Refresh(skm_Sketch const& s);
  void SyncItems(skm_Sketch const& s, std::vector<unsigned> const& ids);
  void Resync(skm_Sketch const& s);
  void Forget(skm_Sketch const& s);
  std::vector<skc_SolverHandle> Handles(skm_Sketch const& s, std::vector<unsigned> const& ids);

  skc_SolverSystem system_;
  // Copies of the link share unchanged blocks of the entries and indexes.
  using EntryIndex = cow_BlockVector<int, 1024>;
  cow_BlockVector<Entry> entries_;
  EntryIndex regular_, reference_;                 // store id -> entry index (-1: none)
  cow_BlockVector<unsigned, 1024> ownerOfHandle_;  // solver handle -> store id of its entry
  std::vector<unsigned> covered_;         // symmetry children carried by their parent (sorted)
  std::vector<std::pair<unsigned, gp_Pnt2d>> preview_;  // vertex positions of the last uncommitted move
  std::vector<unsigned> resync_;          // users dropped with a changed geometry, to mirror again
  // The items of the edit being mirrored (SyncItems), null outside one.
  std::vector<unsigned> const* batch_ = nullptr;
  std::vector<unsigned> unapplied_;       // dimensions whose value the solver refused (sorted)
  std::vector<unsigned> referenceDims_;   // reference dimensions, which take their measure (sorted)
  long generation_ = 0;
  long syncedRevision_ = -1;
  int dead_ = 0;
  unsigned long long claimant_ = 0;
  // A copy of the mirror is kept by none.
  struct KeptCount {
    int n = 0;
    KeptCount() = default;
    KeptCount(KeptCount const&) {}
    KeptCount& operator=(KeptCount const&) { return *this; }
  };
  mutable KeptCount kept_;
};
