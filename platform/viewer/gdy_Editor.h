#pragma once
// The display editors of the headless viewport: the geometry editors with
// their highlights and display objects, the transient editor of a
// procedure's drawing, and the scene's editor over them.
#include <memory>
#include <utility>
#include <vector>

#include "cow_String.h"
#include "g3d_Values.h"
#include "bmg_ElemColorTable.h"
#include "gdy_CompositeHit.h"
#include "gdy_DisplayGroup.h"
#include "gru_Arrow.h"
#include "mem_AllocationOperators.h"
#include "omu_Varray.h"
#include "sesC_PickOptions.h"

// One highlight change of a geometry editor.
struct gdy_HighlightRecord {
  bool on;
  int level;
  gdy_CompositeHitSet hits;
};

// The display object of one displayed body or mesh (one per instance of a
// geometry or mesh editor): which of its faces are drawn sided, and of
// those which are flipped (front colour on the back) or double-sided.
class gdy_DisplayObject : public mem_AllocationOperators {
public:
  void SetSidedFace(int face, bool on);
  void FlipSidedFace(int face, bool on);
  void SetDoubleSidedFace(int face, bool on);
  bool IsSided(int face) const { return Flags(face) & SIDED; }
  bool IsFlipped(int face) const { return Flags(face) & FLIPPED; }
  bool IsDoubleSided(int face) const { return Flags(face) & DOUBLE; }
  // The sided faces in increasing order.
  std::vector<int> SidedFaces() const;
  bool HasSidedFaceData() const { return !flags_.empty(); }
  void ClearSidedFaceData() { flags_.clear(); }
  // The colours a mesh's elements are drawn in (null: the mesh's own). Swap
  // hands the one it replaces back.
  std::unique_ptr<bmg_ElemColorTable> SwapElemColorTable(std::unique_ptr<bmg_ElemColorTable> table) {
    colors_.swap(table);
    return table;
  }
  void SetElemColorTable(std::unique_ptr<bmg_ElemColorTable> table) { colors_ = std::move(table); }
  bmg_ElemColorTable const* ElemColorTable() const { return colors_.get(); }
private:
  std::unique_ptr<bmg_ElemColorTable> colors_;
  enum { SIDED = 1, FLIPPED = 2, DOUBLE = 4 };
  int Flags(int face) const;
  void Mark(int face, int flag, bool on);
  std::vector<std::pair<int, int>> flags_;  // (face, flags), sorted by face
};

// What a procedure adds to an editor's highlights (a mesh editor's
// options): told of every highlight change after the editor made it;
// true when it handled the hits.
class gdy_EditorOptions {
public:
  virtual ~gdy_EditorOptions() = default;
  virtual bool HighlightHook(gdy_CompositeHitSet const& hits, bool on, int level) = 0;
};

// The editor of one kind of displayed entity ("bmg_MeshEditor" for mesh
// entities, "brp_DisplayEditor" for geometry, "ref_RefPointEditor" for
// reference points). It keeps the entities now highlighted and every change.
class gdy_GeomEditor : public mem_AllocationOperators {
public:
  explicit gdy_GeomEditor(cow_String const& type) : type_(type) {}
  virtual ~gdy_GeomEditor() = default;
  cow_String const& Type() const { return type_; }
  // Highlights (on) or unhighlights the hits of this editor's kinds.
  virtual void Highlight(gdy_CompositeHitSet const& hits, bool on, int level = 1);
  // The same for a list of entity indices of one instance's mesh: type
  // 1001 nodes, 1003 elements (others highlight nothing).
  void HighlightList(int type, int instanceId, omu_Varray<int> const& list, bool on, int level);
  void ClearAllHighlights();
  // Only highlighted entities drawn (the rest hidden), or everything.
  void SetShowHighlightedOnly(bool on) { highlightedOnly_ = on; }
  bool ShowsHighlightedOnly() const { return highlightedOnly_; }
  // Whether this editor shows entities of the composite kind.
  bool Handles(int kind) const;
  gdy_CompositeHitSet const& Highlighted() const { return highlighted_; }
  std::vector<gdy_HighlightRecord> const& History() const { return history_; }
  void ClearHistory() { history_.clear(); }

  // The display object of an instance's body or mesh (made on first use).
  gdy_DisplayObject* GetPDO(int instanceId);
  gdy_DisplayObject const* FindPDO(int instanceId) const;
  bool HasSidedFaceData() const;
  void ClearSidedFaceData();
  // The colour context: the body colour of geometry, the draft colours of
  // a mesh (index 0 for an orphan mesh, 2 for a native one).
  g3d_Color BodyColor() const { return bodyColor_; }
  void SetBodyColor(g3d_Color const& c) { bodyColor_ = c; }
  g3d_Color DraftColor(int index) const { return draftColors_[index < 0 || index > 2 ? 0 : index]; }
  void SetDraftColor(int index, g3d_Color const& c) {
    if (index >= 0 && index <= 2) draftColors_[index] = c;
  }
  // Mesh faces drawn in the draft colours by their side (positive side
  // colours 0 and 2, negative side colour 1), or not.
  void SetSideColoring(bool on) { sideColoring_ = on; }
  bool SideColoring() const { return sideColoring_; }
  // The node display word of a mesh editor (0 nodes not shown).
  int NodeDisplay() const { return nodeDisplay_; }
  void SetNodeDisplay(int word) { nodeDisplay_ = word; }
  // Mesh elements drawn by their stack orientation (mesh editors).
  void SetShowMeshStackOrientation(bool on) { stackOrientation_ = on; }
  bool ShowsMeshStackOrientation() const { return stackOrientation_; }
  // Vertices drawn with markers (geometry editors).
  void SetMarkVertices(bool on) { markVertices_ = on; }
  bool MarksVertices() const { return markVertices_; }
  // The pick filter the editor's picks follow.
  sesC_PickGC const& PickGC() const { return pickGC_; }
  void SetPickGC(sesC_PickGC const& gc) { pickGC_ = gc; }
  // The options hook (not owned; null for none).
  void SetEditorOptions(gdy_EditorOptions* options) { options_ = options; }
  gdy_EditorOptions* EditorOptions() const { return options_; }
  // Highlights a hook adds, kept apart from the editor's own.
  void HighlightSecondaryHits(gdy_CompositeHitSet const& hits, bool on, int level = 1);
  gdy_CompositeHitSet const& SecondaryHighlighted() const { return secondary_; }
  // The model box of what the editor draws over the scene's object (an
  // open sketch) as its low and high corners; false when it draws nothing
  // of its own.
  virtual bool ShownBox(double lo[3], double hi[3]) const {
    (void)lo;
    (void)hi;
    return false;
  }
private:
  bool sideColoring_ = false;
  cow_String type_;
  std::vector<std::pair<int, std::unique_ptr<gdy_DisplayObject>>> objects_;
  g3d_Color bodyColor_{0.8f, 0.8f, 0.8f, 1.f};
  g3d_Color draftColors_[3] = {{0.5f, 0.75f, 0.9f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}, {0.4f, 0.7f, 0.5f, 1.f}};
  gdy_CompositeHitSet highlighted_;
  gdy_CompositeHitSet secondary_;
  std::vector<gdy_HighlightRecord> history_;
  bool highlightedOnly_ = false;
  int nodeDisplay_ = 0;
  gdy_EditorOptions* options_ = nullptr;
  bool markVertices_ = false;
  bool stackOrientation_ = false;
  sesC_PickGC pickGC_;
};

// A colour of the session palette by number (5 and 6 are the two colours
// of an edge's sides); unknown numbers give white.
g3d_Color gdy_PresetColor(int index);

// A graphics context of the transient editor: what it draws with.
struct gdy_GC {
  g3d_Color color{1.f, 1.f, 1.f, 1.f};
  bool operator==(gdy_GC const& o) const { return color == o.color; }
};

// Temporary drawing of a procedure: arrows, markers and labels. Arrows and
// lines are drawn with the draft context, point markers with the paint
// context; each records the colour it was drawn in.
class gdy_TransientEditor : public mem_AllocationOperators {
public:
  struct Arrow {
    double point[3] = {0, 0, 0};
    double vector[3] = {0, 0, 0};
    int kind = 0;  // the caller's arrow kind (side, end, direction ...)
    g3d_Color color;
    double headRadius = 0.0, stemLength = 0.0;
    int preset = -1;  // palette number of the colour, -1 when given as a colour
  };
  struct Marker {
    double point[3];
    cow_String label;
  };
  void AddArrow(double const point[3], double const vector[3], int kind = 0);
  void AddArrow(gru_Arrow const& arrow, g3d_Color const& color, int preset = -1);
  void AddMarker(double const point[3], cow_String const& label = cow_String());
  // A point marker and a line of a procedure's drawing (single precision,
  // as the host draws them).
  void AddPoint(g3d_Point const& p) {
    points_.push_back(p);
    pointColors_.push_back(paint_.color);
  }
  void AddLine(g3d_Point const& a, g3d_Point const& b) {
    lines_.push_back({a, b});
    lineColors_.push_back(draft_.color);
  }
  void ClearArrows() { arrows_.clear(); }
  void ClearMarkers() { markers_.clear(); }
  void ClearPoints() {
    points_.clear();
    pointColors_.clear();
  }
  void ClearLines() {
    lines_.clear();
    lineColors_.clear();
  }
  std::vector<g3d_Point> const& Points() const { return points_; }
  std::vector<std::pair<g3d_Point, g3d_Point>> const& Lines() const { return lines_; }
  // The colour of each point and line, in the order drawn.
  std::vector<g3d_Color> const& PointColors() const { return pointColors_; }
  std::vector<g3d_Color> const& LineColors() const { return lineColors_; }
  gdy_GC const& DraftGC() const { return draft_; }
  gdy_GC const& PaintGC() const { return paint_; }
  void SetDraftGC(gdy_GC const& gc) { draft_ = gc; }
  void SetPaintGC(gdy_GC const& gc) { paint_ = gc; }
  // Both contexts back to their defaults.
  void SetDefaultGC() { draft_ = paint_ = gdy_GC(); }
  // The drawn symbols (arrows, markers, points, lines); the transient
  // colouring of picked entities stays.
  void ClearSymbols();
  // The symbols and the colouring.
  void ClearAll();
  std::vector<Arrow> const& Arrows() const { return arrows_; }
  std::vector<Marker> const& Markers() const { return markers_; }
  // Transient colouring of picked entities (the sides of sided faces).
  void SetColoredHits(gdy_CompositeHitSet const& hits, int color) {
    colored_ = hits;
    color_ = color;
  }
  gdy_CompositeHitSet const& ColoredHits() const { return colored_; }
  int Color() const { return color_; }
private:
  std::vector<Arrow> arrows_;
  std::vector<Marker> markers_;
  std::vector<g3d_Point> points_;
  std::vector<std::pair<g3d_Point, g3d_Point>> lines_;
  std::vector<g3d_Color> pointColors_, lineColors_;
  gdy_GC draft_, paint_;
  gdy_CompositeHitSet colored_;
  int color_ = 0;
};

// The scene's display editor: its geometry editors and transient editor.
class gdy_Editor : public mem_AllocationOperators {
public:
  gdy_Editor();
  gdy_GeomEditor* GetGeomEditorByType(cow_String const& type);
  // Takes an editor of a kind of its own (one a module draws with).
  gdy_GeomEditor* AddGeomEditor(std::unique_ptr<gdy_GeomEditor> editor);
  template <class F>
  void ForEachGeomEditor(F visit) const {
    for (auto const& e : editors_) visit(static_cast<gdy_GeomEditor const&>(*e));
  }
  // The display group shown (null: everything), shared with whoever set it.
  gdy_DisplayGroup const* ConstGetDisplayGroup() const { return group_.get(); }
  void SetDisplayGroup(std::shared_ptr<gdy_DisplayGroup const> group) { group_ = std::move(group); }
  gdy_TransientEditor* GetTransientEditor() { return &transient_; }
  // Hands the hits to each geometry editor.
  void Highlight(gdy_CompositeHitSet const& hits, bool on, int level = 1);
  void ClearAllHighlights();
  // Everything highlighted now, over all geometry editors.
  gdy_CompositeHitSet Highlighted() const;
  // The display pages (layers of what is shown) by index: each has a
  // number and is visible or not. A new editor has none.
  void AddPage(int number, bool visible) { pages_.push_back({number, visible}); }
  void SetPageVisible(int index, bool visible) {
    if (index >= 0 && index < GetNumPages()) pages_[index].second = visible;
  }
  int GetNumPages() const { return int(pages_.size()); }
  // Non-zero when page i is visible (0 for an index out of range).
  int GetVisiblePage(int i) const { return i >= 0 && i < GetNumPages() && pages_[i].second ? 1 : 0; }
  // Page i's number (-1 for an index out of range).
  int GetPage(int i) const { return i >= 0 && i < GetNumPages() ? pages_[i].first : -1; }
private:
  std::vector<std::unique_ptr<gdy_GeomEditor>> editors_;
  std::vector<std::pair<int, bool>> pages_;
  gdy_TransientEditor transient_;
  std::shared_ptr<gdy_DisplayGroup const> group_;
};
