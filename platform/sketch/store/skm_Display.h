#pragma once
// What a sketch display object shows and holds, kept as plain data: the
// drawing records of the sketch (one per curve, vertex and dimension), the
// selection, the pick filter, the anchored points and the highlighting.
// Both faces' display objects (ske_SketchPDO, skc_PDO) build on it.
#include <Bnd_Box2d.hxx>

#include <cstdint>
#include <vector>

#include "gml_BaseSketch.h"
#include "omi_KeyedVector.h"
#include "skm_PickIndex.h"

// One drawn item: its class (1 vertex, 2 curve, 4 dimension, 8 point,
// 16 constraint), id, points of its polyline, colour and highlight.
struct skm_DisplayRecord {
  int kind = 0;
  unsigned id = 0;
  int drawType = 0;
  std::vector<gp_Pnt2d> points;
  int colour = 0;
  bool highlighted = false;
};

// A picked item: class, id, the picked point and its snap value.
struct skm_Pick {
  int kind = 0;
  unsigned id = 0;
  skm_Point point;
  double snap = 0.0;
};

class skm_Display : public mem_AllocationOperators {
public:
  explicit skm_Display(gml_BaseSketch const* sketch = nullptr) : sketch_(sketch), serial_(NextSerial()) {}
  virtual ~skm_Display() = default;

  // A sketch whose change log follows on from what the display has seen (a
  // copy of the shown sketch, as an edit's working copy is) keeps the
  // records, brought up to it at the next build; any other starts afresh.
  void Attach(gml_BaseSketch const* sketch);
  gml_BaseSketch const* Attached() const { return sketch_; }

  // Brings the records up to the sketch (construction geometry and
  // dimensions only when shown): only the items the sketch's change log
  // names since the last build are made again, and what they draw (a moved
  // vertex's curves); the whole sketch when the log cannot tell or the
  // flags changed. Highlighting is cleared.
  void Build(bool constructions = true, bool dimensions = true);
  // The records in no fixed order after an incremental build; a whole
  // build puts curves, vertices and dimensions each in id order.
  std::vector<skm_DisplayRecord> const& Records() const { return records_.Items(); }
  skm_DisplayRecord const* FindRecord(int kind, unsigned id) const;

  // What drawings of this display read to follow it: the records changed
  // (made again, highlighted, gone), numbered on as the sequence; false
  // when a reader at `seen` must draw every record again. The serial
  // tells this display from any other, also one made where it was.
  long Serial() const { return serial_; }
  long DrawSequence() const { return drawBase_ + long(drawLog_.size()); }
  struct RecordKey {
    int kind;
    unsigned id;
  };
  bool DrawChangesSince(long seen, std::vector<RecordKey>& keys) const;
  Bnd_Box2d Extent() const;

  // Selection.
  void ClearSelection() { selection_.clear(); }
  int NumSelected() const { return int(selection_.size()); }
  skm_Pick const* Selected(int i) const { return i >= 0 && i < NumSelected() ? &selection_[i] : nullptr; }
  void Append(skm_Pick const& p);
  bool Remove(int kind, unsigned id);
  // Drops selected items that the sketch no longer holds.
  void Repopulate();

  // Pick filter: classes added together (1 vertices, 2 curves, 4 dimensions,
  // 8 points, 16 constraints), kinds (0 any), number (0 one pick, 1 several).
  void SetFilter(int classes, int kinds, int number) {
    filterClasses_ = classes;
    filterKinds_ = kinds;
    filterNumber_ = number;
  }
  int FilterClasses() const { return filterClasses_; }
  // Curve picks also take spots (the break and extend modes, which refuse
  // them by name).
  bool spotsAsCurves = false;
  int FilterKinds() const { return filterKinds_; }
  int FilterNumber() const { return filterNumber_; }

  // The nearest item of the filter's classes within `aperture` of p.
  bool PickAt(skm_Point const& p, double aperture, skm_Pick& hit) const;
  // Every item of the filter's classes and kinds within `aperture` of p:
  // vertices and points first, then curves, then dimensions, each group
  // nearest first.
  std::vector<skm_Pick> PickAllAt(skm_Point const& p, double aperture) const;
  // Every such item lying wholly in the rectangle from `low` to `high`.
  std::vector<skm_Pick> PickInside(gp_Pnt2d const& low, gp_Pnt2d const& high) const;
  // The filter's kinds let the geometry be picked: 4 straight (lines and
  // construction lines), 8 arcs and circles, 16 vertical and 32 horizontal
  // lines only (0: any curve).
  bool KindPasses(skm_Geom const& g) const;
  void Highlight(int kind, unsigned id, bool on);
  void ClearHighlight();

  // Anchored points (rubber bands start there).
  void AnchorNth(int n, skm_Point const& p);
  std::vector<skm_Point> anchors;

protected:
  gml_BaseSketch const* sketch_;
  omi_KeyedVector<skm_DisplayRecord> records_;

private:
  static long NextSerial();
  static std::uint64_t Key(int kind, unsigned id) { return (std::uint64_t(unsigned(kind)) << 32) | id; }
  void Reset();
  void BuildWhole(bool constructions, bool dimensions);
  void Put(skm_DisplayRecord r);
  void Erase(int kind, unsigned id);
  void Logged(int kind, unsigned id);
  void LogWhole();
  // The records of one item, made again from the sketch (none when it is
  // gone or not shown).
  void UpdateGeom(unsigned id, bool constructions);
  void UpdateVertex(unsigned id);
  void UpdateDim(unsigned id, bool dimensions);
  std::vector<std::uint64_t> highlighted_;
  long serial_;
  bool built_ = false;
  bool builtConstructions_ = true, builtDimensions_ = true;
  skm_Sketch::DisplayMark seen_;
  // What picks look at, brought up to the sketch at each pick.
  mutable skm_PickIndex pickIndex_;
  std::vector<RecordKey> drawLog_;
  long drawBase_ = 0;

protected:
  std::vector<skm_Pick> selection_;
  int filterClasses_ = 8, filterKinds_ = 0, filterNumber_ = 0;
};
