#include "gml_CreatorAttrib.h"

#include "gml_GeometricModel.h"
#include "gml_PersistentIds.h"

void gml_RecordCreators(gml_GeometricModel& model, gml_GeometricModel const* previous, unsigned feature) {
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
    int known = previous ? previous->LastPersistentId(kind) : 0;
    gml_PersistentIds const* ids = previous ? &previous->PersistentIds() : nullptr;
    for (int i = 1; i <= model.NumberOf(kind); ++i) {
      gml_GeometricComponent* gc = model.GetComponent(kind, i);
      if (!gc) continue;
      int id = gc->PersistentId();
      unsigned maker = feature;
      if (id > 0 && id <= known) {
        // Most entities keep their index too: no look-up for those.
        gml_GeometricComponent const* same = i <= previous->NumberOf(kind) ? previous->GetComponent(kind, i) : nullptr;
        int at = same && same->PersistentId() == id ? i : ids->IndexOf(kind, id);
        maker = at > 0 ? gml_CreatingFeature(previous->GetComponent(kind, at)) : 0;
        if (maker == 0) continue;  // made before makers were recorded
      }
      if (gml_CreatingFeature(gc) != maker) gml_SetCreatingFeature(*gc, maker);
    }
  }
}
