#pragma once
// The headless viewport: the current scene with its editors and display
// options. Whatever the host would show (highlighting, transient drawing,
// display settings) is recorded here as plain data for tests and scripts.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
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
private:
  cow_String type_;
  gdy_CompositeHitSet highlighted_;
  std::vector<gdy_HighlightRecord> history_;
};

// Temporary drawing of a procedure: arrows, markers and labels.
class gdy_TransientEditor : public mem_AllocationOperators {
public:
  struct Arrow {
    double point[3];
    double vector[3];
    int kind;  // the caller's arrow kind (side, end, direction ...)
  };
  struct Marker {
    double point[3];
    cow_String label;
  };
  void AddArrow(double const point[3], double const vector[3], int kind = 0);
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
  bool operator==(sesC_DisplayOptions const& o) const;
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
private:
  int pickThru_ = 0;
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

  ftr_PrimaryObject const* PrimaryObject() const { return primary_; }
  ftr_PrimaryObject* PrimaryObject() { return primary_; }
  void SetPrimaryObject(ftr_PrimaryObject* p) { primary_ = p; }
  gcu_GeomCommandObj* CommandObject() const { return command_; }
  void SetCommandObject(gcu_GeomCommandObj* c) { command_ = c; }
  gdy_DisplayRep const* GetDisplayRepresentation() const { return displayRep_; }
  void SetDisplayRepresentation(gdy_DisplayRep const* d) { displayRep_ = d; }

  // Selections of the scene outside any pick step.
  gdy_CompositeHitSet& Selections() { return selections_; }
  // Viewport redraws asked for (ExposeVP).
  void ExposeVP() { ++exposures_; }
  int Exposures() const { return exposures_; }

private:
  gdy_Editor editor_;
  sesC_DisplayOptions options_;
  std::vector<sesC_DisplayOptions> optionsHistory_;
  ftr_PrimaryObject* primary_ = nullptr;
  gcu_GeomCommandObj* command_ = nullptr;
  gdy_DisplayRep const* displayRep_ = nullptr;
  gdy_CompositeHitSet selections_;
  int exposures_ = 0;
};

using gcu_Scene = gdy_Scene;

// The scene of the current viewport; with `create` one is made when there
// is none. Null without one.
gdy_Scene* gcu_GetCurrentScene(bool create);
// Makes `scene` current (not owned; null clears). Returns the one before.
gdy_Scene* gcu_SetCurrentScene(gdy_Scene* scene);
