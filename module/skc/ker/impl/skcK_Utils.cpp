#include "skcK_Utils.h"

#include <map>
#include <memory>

#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "skc_SketchEditor.h"
#include "skc_Sketch.h"
#include "skm_CurveOps.h"
#include "sktK_Utils.h"

void skcK_ReportError(atr_String const& message) { NEX_THROW(nex_TextException(message)); }

skc_SketchEditor* skcK_Utils::GetCurrentSketchEditor() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene ? skc_SketchEditor::Of(scene->GetGdyEditor()) : nullptr;
}

skc_PDO* skcK_Utils::GetCurrentSketchPDO() {
  skc_SketchEditor* editor = GetCurrentSketchEditor();
  return editor ? editor->SketchPDO() : nullptr;
}

bool skcK_Utils::NormalsAligned(gsl_Point const& point, gsl_Vector const& vector, gml_GeometricModel const* model,
                                bool& aligned) {
  return sktK_NormalsAligned(point, vector, model, aligned);
}

bool skcK_Utils::NormalsAligned(skc_Sketch const* sketch, gml_GeometricModel const* model) {
  if (!sketch) return true;
  {
    std::unique_ptr<skc_Sketch> trial = sketch->Copy();
    if (!trial->MakePath(nullptr)) return true;
  }
  std::map<int, cow_List<int>> profiles;
  if (!sketch->FindGeomsInProfile(profiles) || profiles.size() != 1) return true;
  cow_List<int> const& chain = profiles.begin()->second;
  auto ends = [&](int i, unsigned& first, unsigned& last) {
    skc_Geom const* g = sketch->ConstGetGeom(chain[i]);
    return g && skm_CurveOps::Ends(*g, first, last);
  };
  for (int i = 0; i < chain.Length(); ++i) {
    skc_Geom const* g = sketch->ConstGetGeom(chain[i]);
    gp_Pnt2d at;
    gp_Vec2d tangent;
    if (!g || !skm_CurveOps::PointFromParam(*sketch, *g, 0.75, at) ||
        !skm_CurveOps::TangentAt(*sketch, *g, at, tangent))
      continue;
    // The vector follows the profile: reversed when the geometry's first
    // vertex is not the one it shares with the geometry before it (for the
    // first, when its last is not the one it shares with the next).
    unsigned first = 0, last = 0, a = 0, b = 0;
    bool reversed = false;
    if (ends(i, first, last) && chain.Length() > 1) {
      if (i > 0) reversed = !(ends(i - 1, a, b) && (a == first || b == first));
      else reversed = !(ends(1, a, b) && (a == last || b == last));
    }
    double const sign = reversed ? -1.0 : 1.0;
    bool aligned = false;
    if (NormalsAligned(gsl_Point(at.X(), at.Y(), 0.0), gsl_Vector(sign * tangent.X(), sign * tangent.Y(), 0.0), model,
                       aligned))
      return aligned;
  }
  return true;
}
