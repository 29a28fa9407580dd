#include "skc_SketchEditor.h"

#include <memory>

skc_SketchEditor* skc_SketchEditor::Of(gdy_Editor* editor) {
  if (!editor) return nullptr;
  if (auto* found = dynamic_cast<skc_SketchEditor*>(editor->GetGeomEditorByType("skc_SketchEditor"))) return found;
  return static_cast<skc_SketchEditor*>(editor->AddGeomEditor(std::make_unique<skc_SketchEditor>()));
}
