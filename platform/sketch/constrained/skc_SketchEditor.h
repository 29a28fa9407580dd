#pragma once
// The scene's editor of constrained sketches ("skc_SketchEditor"): it holds
// the display object that shows the open sketch, and the drawing of that
// object's temporary construction lines.
#include <vector>

#include "gdy_Editor.h"
#include "skc_PDO.h"

// A temporary construction line of the sketch drawing: its two points, id
// and flavour (1 and 2 the lines of a geometry, 3 horizontal, 4 vertical).
struct skc_TempLine {
  gsl_Point start, end;
  int id = 0;
  int flavor = 0;
};

// The display object's drawing beyond the sketch's own records.
class skc_SketchDO {
public:
  void Clear() { lines_.clear(); }
  void AddTempConstructionLine(gsl_Point const& start, gsl_Point const& end, int id, int flavor) {
    lines_.push_back({start, end, id, flavor});
  }
  std::vector<skc_TempLine> const& TempLines() const { return lines_; }

private:
  std::vector<skc_TempLine> lines_;
};

class skc_SketchEditor : public gdy_GeomEditor {
public:
  skc_SketchEditor() : gdy_GeomEditor("skc_SketchEditor") {}
  skc_PDO* SketchPDO() { return &pdo_; }
  skc_SketchDO* SketchDrawing() { return &drawing_; }
  // The box of the shown sketch's entities in model coordinates.
  bool ShownBox(double lo[3], double hi[3]) const override;
  // The editor of the scene's editor, added there on first use; null
  // without a scene.
  static skc_SketchEditor* Of(gdy_Editor* editor);

private:
  skc_PDO pdo_;
  skc_SketchDO drawing_;
};
