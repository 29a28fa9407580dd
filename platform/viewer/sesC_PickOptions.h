#pragma once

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
  // The user's pick filter: a mask of the kinds of entity picks may hold
  // (0 none set).
  void SetFilterMask(int mask) { filterMask_ = mask; }
  int GetFilterMask() const { return filterMask_; }
  // Vertices and edges that virtual topology made soft may be picked.
  void SetPickIgnoredVertices(bool on) { pickIgnoredVertices_ = on; }
  void SetPickIgnoredEdges(bool on) { pickIgnoredEdges_ = on; }
  bool PickIgnoredVertices() const { return pickIgnoredVertices_; }
  bool PickIgnoredEdges() const { return pickIgnoredEdges_; }
private:
  int pickThru_ = 0;
  bool translucency_ = false;
  bool highlightTranslucency_ = false;
  int filterMask_ = 0;
  bool pickIgnoredVertices_ = false;
  bool pickIgnoredEdges_ = false;
};

// The session's pick options (omi_Singleton<sesC_PickOptions>).
class sesC_PickOptions {
public:
  sesC_PickGC* GetPickGC() { return &gc_; }
  bool flag = false;  // the session pick flag that procedures save and restore
private:
  sesC_PickGC gc_;
};
