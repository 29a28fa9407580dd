#pragma once
// What the sketch-based part features take from a sketch: its profile face
// and its wires as tool bodies placed in the part (the sketch's
// transformation applied), the section and path checks, and the lookup of a
// feature's sketch by its id.
//
// The features keep only sketch ids (gmu_Feature::GetSketchIds, index 0 the
// profile, 1 the path). The model's sketch repository resolves them through
// the resolver installed with prtF_SetSketchResolver; until one is installed
// no sketch is found and the sketch-based features fail to regenerate.
#include "gml_BaseSketch.h"
#include "gml_ToolGeometry.h"
#include "prtF_Feature.h"

using prtF_SketchResolver = gml_BaseSketch const* (*)(ftr_FeatureList const& list, int sketchId);
void prtF_SetSketchResolver(prtF_SketchResolver resolver);
// The feature's sketch of that index (0 profile, 1 path), or null.
gml_BaseSketch const* prtF_GetSketch(gmu_Feature const& feature, int index);

// The profile face in part coordinates, or null when the sketch does not
// form a valid section. The caller deletes the tool.
gml_ToolGeometry* prtF_ProfileTool(gml_BaseSketch& sketch);
// The wire of an index (0 the single wire, 1..n the paths) in part
// coordinates, or null.
gml_ToolGeometry* prtF_WireTool(gml_BaseSketch const& sketch, int index, bool& closed);
