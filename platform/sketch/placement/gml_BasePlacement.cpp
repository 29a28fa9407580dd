#include "gml_BasePlacement.h"

#include "skc_Sketch.h"

gml_BasePlacement* gml_BasePlacement::ForSketch(gml_BaseSketch const& sketch) {
  if (sketch.DynTypeId() == skc_Sketch::TypeId) return new skc_NewPlacement(sketch);
  return new sktF_Placement(sketch);
}
