#include "gml_BasePlacement.h"

#include "skc_Sketch.h"

std::unique_ptr<gml_BasePlacement> gml_BasePlacement::ForSketch(gml_BaseSketch const& sketch) {
  if (sketch.DynTypeId() == skc_Sketch::TypeId) return std::make_unique<skc_NewPlacement>(sketch);
  return std::make_unique<sktF_Placement>(sketch);
}
