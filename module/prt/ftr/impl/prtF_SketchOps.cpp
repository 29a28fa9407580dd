#include "prtF_SketchOps.h"

#include <BRepBuilderAPI_Transform.hxx>

#include "ftr_FeatureList.h"

namespace {
prtF_SketchResolver resolver = nullptr;

gml_ToolGeometry* Placed(TopoDS_Shape const& shape, gp_Trsf const& placement) {
  if (shape.IsNull()) return nullptr;
  TopoDS_Shape placed;
  bool ok = cax_RunGuarded([&] {
    BRepBuilderAPI_Transform t(shape, placement, true);
    if (!t.IsDone()) return false;
    placed = t.Shape();
    return true;
  });
  return ok ? new gml_ToolGeometry(placed) : nullptr;
}
}  // namespace

void prtF_SetSketchResolver(prtF_SketchResolver r) { resolver = r; }

gml_BaseSketch const* prtF_GetSketch(gmu_Feature const& feature, int index) {
  cow_List<int> const& ids = feature.GetSketchIds();
  if (!resolver || !feature.GetFeatureList() || index < 0 || index >= ids.Length()) return nullptr;
  return resolver(*feature.GetFeatureList(), ids[index]);
}

gml_ToolGeometry* prtF_ProfileTool(gml_BaseSketch& sketch) {
  if (!sketch.MakeSection()) return nullptr;
  return Placed(sketch.ProfileFace(), sketch.GetTransform());
}

gml_ToolGeometry* prtF_WireTool(gml_BaseSketch const& sketch, int index, bool& closed) {
  TopoDS_Wire wire = sketch.GetWire(index, closed);
  return Placed(wire, sketch.GetTransform());
}
