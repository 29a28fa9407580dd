#pragma once
#include "cow_List.h"
#include "cow_String.h"
#include "g3d_Values.h"
#include "mem_AllocationOperators.h"

// The display options of a viewport (what is shown and how).
class sesC_DisplayOptions : public mem_AllocationOperators {
public:
  virtual ~sesC_DisplayOptions() = default;
  bool mesh = false;         // mesh display on
  bool geometry = true;      // geometry display on
  int renderStyle = 1;       // 2: faces show front and back colours
  bool translucency = false;
  bool seeds = false;
  // Vertices and edges that virtual topology made soft drawn too.
  bool showSoftVertices = false;
  bool showSoftEdges = false;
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
  // Highlights by kind (0 to 3): colour, line thickness, and whether
  // element edges too short to see get a marker.
  g3d_Color highlightColor[4] = {{1.f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 0.f, 0.f, 1.f}};
  double highlightThickness[4] = {1.0, 1.0, 1.0, 1.0};
  bool highlightTinyEdgeMarker[4] = {false, false, false, false};
  // The symbol highlighted nodes are drawn with, and its size.
  int highlightMarker = 4;
  double markerSize = 1.0;
  // The length of drawn vector symbols (stack arrows).
  double vectorSymbolSize = 1.0;
  // Raised each time the options are changed for redrawing.
  long timeStamp = 0;
  bool operator==(sesC_DisplayOptions const& o) const;

  int HighlightMarker() const { return highlightMarker; }
  void SetHighlightMarker(int marker) { highlightMarker = marker; }
  double MarkerSize() const { return markerSize; }
  double VectorSymbolSize() const { return vectorSymbolSize; }
  void UpdateTimeStamp();
  void SetMarkerSize(double size) { markerSize = size; }
  void SetShowSoftVertices(bool on) { showSoftVertices = on; }
  void SetShowSoftEdges(bool on) { showSoftEdges = on; }
  int RenderStyle() const { return renderStyle; }
  void SetRenderStyle(int style) { renderStyle = style; }
  void SetFrontColor(g3d_Color const& c) { frontColor = c; }
  void SetBackColor(g3d_Color const& c) { backColor = c; }
  bool DistinguishBackFace() const { return distinguishBackFace; }
  void SetDistinguishBackFace(bool on) { distinguishBackFace = on; }
  double EdgeSymbolDensity() const { return edgeSymbolDensity; }
  double FaceSymbolDensity() const { return faceSymbolDensity; }
  // Kinds outside 0 to 3 read as kind 0 and change nothing (except the
  // marker's kind -1, which stands for every kind).
  g3d_Color GetHighlightColor(int kind) const { return highlightColor[kind >= 0 && kind < 4 ? kind : 0]; }
  void SetHighlightColor(int kind, g3d_Color const& c) {
    if (kind >= 0 && kind < 4) highlightColor[kind] = c;
  }
  double HighlightThickness(int kind) const { return highlightThickness[kind >= 0 && kind < 4 ? kind : 0]; }
  void SetHighlightThickness(int kind, double thickness) {
    if (kind >= 0 && kind < 4) highlightThickness[kind] = thickness;
  }
  bool HighlightTinyEdgeMarker(int kind) const { return highlightTinyEdgeMarker[kind >= 0 && kind < 4 ? kind : 0]; }
  void SetHighlightTinyEdgeMarker(bool on, int kind) {
    if (kind == -1)
      for (bool& m : highlightTinyEdgeMarker) m = on;
    if (kind >= 0 && kind < 4) highlightTinyEdgeMarker[kind] = on;
  }
};
