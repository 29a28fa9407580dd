#pragma once
// The headless viewport: the current scene with its editors and display
// options. Whatever the host would show (highlighting, transient drawing,
// display settings) is recorded here as plain data for tests and scripts.
#include <functional>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"
#include "mem_AllocationOperators.h"
#include "omi_Singleton.h"

class ftr_PrimaryObject;
class gdy_DisplayRep;
class gcu_GeomCommandObj;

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
private:
  enum { SIDED = 1, FLIPPED = 2, DOUBLE = 4 };
  int Flags(int face) const;
  void Mark(int face, int flag, bool on);
  std::vector<std::pair<int, int>> flags_;  // (face, flags), sorted by face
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
  void ClearAllHighlights();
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
private:
  cow_String type_;
  std::vector<std::pair<int, std::unique_ptr<gdy_DisplayObject>>> objects_;
  g3d_Color bodyColor_{0.8f, 0.8f, 0.8f, 1.f};
  g3d_Color draftColors_[3] = {{0.5f, 0.75f, 0.9f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}, {0.4f, 0.7f, 0.5f, 1.f}};
  gdy_CompositeHitSet highlighted_;
  std::vector<gdy_HighlightRecord> history_;
};

// An arrow to draw: its foot, its direction and length, and the head radius
// and stem length as fractions of the arrow.
class gru_Arrow {
public:
  gru_Arrow() = default;
  gru_Arrow(double const point[3], double const vector[3]);
  void SetHeadRadiusPercent(double r) { headRadius_ = r; }
  void SetStemLengthPercent(double s) { stemLength_ = s; }
  double HeadRadiusPercent() const { return headRadius_; }
  double StemLengthPercent() const { return stemLength_; }
  // Multiplies the direction.
  void Scale(double factor);
  double const* Point() const { return point_; }
  double const* Vector() const { return vector_; }
private:
  double point_[3] = {0, 0, 0};
  double vector_[3] = {0, 0, 1};
  double headRadius_ = 0.0;
  double stemLength_ = 0.0;
};

// A colour of the session palette by number (5 and 6 are the two colours
// of an edge's sides); unknown numbers give white.
g3d_Color gdy_PresetColor(int index);

// Temporary drawing of a procedure: arrows, markers and labels.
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
  void ClearArrows() { arrows_.clear(); }
  void ClearMarkers() { markers_.clear(); }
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
  gdy_CompositeHitSet colored_;
  int color_ = 0;
};

// The scene's display editor: its geometry editors and transient editor.
class gdy_Editor : public mem_AllocationOperators {
public:
  gdy_Editor();
  gdy_GeomEditor* GetGeomEditorByType(cow_String const& type);
  gdy_TransientEditor* GetTransientEditor() { return &transient_; }
  // Hands the hits to each geometry editor.
  void Highlight(gdy_CompositeHitSet const& hits, bool on, int level = 1);
  void ClearAllHighlights();
  // Everything highlighted now, over all geometry editors.
  gdy_CompositeHitSet Highlighted() const;
private:
  std::vector<std::unique_ptr<gdy_GeomEditor>> editors_;
  gdy_TransientEditor transient_;
};

// The display options of a viewport (what is shown and how).
class sesC_DisplayOptions : public mem_AllocationOperators {
public:
  virtual ~sesC_DisplayOptions() = default;
  bool mesh = false;         // mesh display on
  bool geometry = true;      // geometry display on
  int renderStyle = 1;       // 2: faces show front and back colours
  bool translucency = false;
  bool seeds = false;
  cow_String viewportName = "Viewport: 1";
  cow_List<cow_String> visibleInstances;
  cow_List<cow_String> hiddenInstances;
  // Sided faces: their front and back colours, and whether back faces are
  // told apart from front faces at all.
  g3d_Color frontColor{0.8f, 0.8f, 0.8f, 1.f};
  g3d_Color backColor{0.8f, 0.8f, 0.8f, 1.f};
  bool distinguishBackFace = false;
  // Symbols on edges and faces: how many a scene radius (0: the default).
  double edgeSymbolDensity = 0.0;
  double faceSymbolDensity = 0.0;
  bool operator==(sesC_DisplayOptions const& o) const;

  int RenderStyle() const { return renderStyle; }
  void SetRenderStyle(int style) { renderStyle = style; }
  void SetFrontColor(g3d_Color const& c) { frontColor = c; }
  void SetBackColor(g3d_Color const& c) { backColor = c; }
  bool DistinguishBackFace() const { return distinguishBackFace; }
  void SetDistinguishBackFace(bool on) { distinguishBackFace = on; }
  double EdgeSymbolDensity() const { return edgeSymbolDensity; }
  double FaceSymbolDensity() const { return faceSymbolDensity; }
};

// The options of the mesh editor's display (a type of the mesh editor).
class bmg_MeshEditorOptions : public mem_AllocationOperators {
public:
  virtual ~bmg_MeshEditorOptions() = default;
};

// The pick context of the session: picking through to hidden entities.
class sesC_PickGC {
public:
  void SetPickThru(int value) { pickThru_ = value; }
  int GetPickThru() const { return pickThru_; }
  // Picked entities drawn translucent, and the rest of the model with them.
  void SetTranslucency(bool on) { translucency_ = on; }
  bool Translucency() const { return translucency_; }
  void SetHighlightTranslucency(bool on) { highlightTranslucency_ = on; }
  bool HighlightTranslucency() const { return highlightTranslucency_; }
private:
  int pickThru_ = 0;
  bool translucency_ = false;
  bool highlightTranslucency_ = false;
};

// The session's pick options (omi_Singleton<sesC_PickOptions>).
class sesC_PickOptions {
public:
  sesC_PickGC* GetPickGC() { return &gc_; }
  bool flag = false;  // the session pick flag that procedures save and restore
private:
  sesC_PickGC gc_;
};

// How journal text addresses geometry.
enum sesC_GeometryJournalEnm { sesC_COORDINATE = 0, sesC_INDEX = 1, sesC_MASK = 2 };

// The session's journal options (omi_Singleton<sesC_JournalOptions>).
class sesC_JournalOptions {
public:
  sesC_GeometryJournalEnm GetReplayGeometry() const { return replayGeometry_; }
  void SetReplayGeometry(sesC_GeometryJournalEnm mode) { replayGeometry_ = mode; }
private:
  sesC_GeometryJournalEnm replayGeometry_ = sesC_MASK;
};

// A viewport's scene: what it shows (the primary object), its editor and
// display options, the command object that writes commands on what it
// shows, and its display representation. The pointers are not owned.
class gdy_Scene : public mem_AllocationOperators {
public:
  virtual ~gdy_Scene() = default;
  gdy_Editor* GetGdyEditor() { return &editor_; }
  sesC_DisplayOptions const& GetDisplayOptions() const { return options_; }
  void SetDisplayOptions(sesC_DisplayOptions const& o);
  // Every display-options change, in order.
  std::vector<sesC_DisplayOptions> const& DisplayOptionsHistory() const { return optionsHistory_; }

  ftr_PrimaryObject const* PrimaryObject() const { return source_ ? source_() : primary_; }
  ftr_PrimaryObject* PrimaryObject() { return source_ ? source_() : primary_; }
  // Shows this object (a command that replaces it leaves the scene on the
  // old one; see SetPrimaryObjectSource). Clears the source.
  void SetPrimaryObject(ftr_PrimaryObject* p) {
    primary_ = p;
    source_ = nullptr;
  }
  // Shows the object the source answers, asked anew at each look-up, as a
  // viewport that follows the model does (a command replaces the part
  // object it changes).
  void SetPrimaryObjectSource(std::function<ftr_PrimaryObject*()> source) { source_ = std::move(source); }
  gcu_GeomCommandObj* CommandObject() const { return command_; }
  void SetCommandObject(gcu_GeomCommandObj* c) { command_ = c; }
  gdy_DisplayRep const* GetDisplayRepresentation() const { return displayRep_; }
  void SetDisplayRepresentation(gdy_DisplayRep const* d) { displayRep_ = d; }

  // Selections of the scene outside any pick step.
  gdy_CompositeHitSet& Selections() { return selections_; }
  // Viewport redraws asked for (ExposeVP).
  void ExposeVP() { ++exposures_; }
  int Exposures() const { return exposures_; }
  // Scene refreshes and redraws asked for.
  void Refresh() { ++refreshes_; }
  int Refreshes() const { return refreshes_; }
  void Redraw() { ++redraws_; }
  int Redraws() const { return redraws_; }
  // Time-stamp updates asked for (what the scene shows was reached through
  // another object's list).
  void UpdateTimestamp() { ++timestamps_; }
  int TimestampUpdates() const { return timestamps_; }
  // The pick display: picks drawn translucent (on) or as usual (off); each
  // switch is recorded.
  void SetPickDisplayTranslucent(bool on) { pickDisplay_.push_back(on); }
  std::vector<bool> const& PickDisplayHistory() const { return pickDisplay_; }
  // The bounding sphere of what the scene shows: the one set, else the
  // sphere about the primary object's geometry (radius 0 without any).
  g3d_Sphere ComputeExtent() const;
  void SetExtent(g3d_Sphere const& s) {
    extent_ = s;
    extentSet_ = true;
  }

private:
  gdy_Editor editor_;
  sesC_DisplayOptions options_;
  std::vector<sesC_DisplayOptions> optionsHistory_;
  ftr_PrimaryObject* primary_ = nullptr;
  std::function<ftr_PrimaryObject*()> source_;
  gcu_GeomCommandObj* command_ = nullptr;
  gdy_DisplayRep const* displayRep_ = nullptr;
  gdy_CompositeHitSet selections_;
  int exposures_ = 0;
  int refreshes_ = 0;
  int redraws_ = 0;
  int timestamps_ = 0;
  std::vector<bool> pickDisplay_;
  g3d_Sphere extent_;
  bool extentSet_ = false;
};

using gcu_Scene = gdy_Scene;

// The scene of the current viewport; with `create` one is made when there
// is none. Null without one.
gdy_Scene* gcu_GetCurrentScene(bool create);
// Makes `scene` current (not owned; null clears). Returns the one before.
gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene);
