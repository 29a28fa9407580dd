#include "skc_SketchEditor.h"

#include <algorithm>

#include <gp_Pnt.hxx>

#include <memory>

skc_SketchEditor* skc_SketchEditor::Of(gdy_Editor* editor) {
  if (!editor) return nullptr;
  if (auto* found = dynamic_cast<skc_SketchEditor*>(editor->GetGeomEditorByType("skc_SketchEditor"))) return found;
  return static_cast<skc_SketchEditor*>(editor->AddGeomEditor(std::make_unique<skc_SketchEditor>()));
}

bool skc_SketchEditor::ShownBox(double lo[3], double hi[3]) const {
  skc_Sketch const* sketch = pdo_.Sketch();
  if (!sketch) return false;
  Bnd_Box2d const box = pdo_.GetBBox();
  if (box.IsVoid()) return false;
  double u[2], v[2];
  box.Get(u[0], v[0], u[1], v[1]);
  bool first = true;
  for (double x : u)
    for (double y : v) {
      gp_Pnt const p = gp_Pnt(x, y, 0).Transformed(sketch->GetTransform());
      double const c[3] = {p.X(), p.Y(), p.Z()};
      for (int k = 0; k < 3; ++k) {
        lo[k] = first ? c[k] : std::min(lo[k], c[k]);
        hi[k] = first ? c[k] : std::max(hi[k], c[k]);
      }
      first = false;
    }
  return true;
}
