#include "gml_CreatorAttrib.h"

#include "gml_GeometricModel.h"
#include "gml_PersistentIds.h"

void gml_RecordCreators(gml_GeometricModel& model, gml_GeometricModel const* previous, unsigned feature) {
  gml_PersistentIds const& now = model.PersistentIds();
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
    int const known = previous ? previous->LastPersistentId(kind) : 0;
    int const before = previous ? previous->NumberOf(kind) : 0;
    gml_PersistentIds const* ids = previous ? &previous->PersistentIds() : nullptr;
    for (int i = 1; i <= model.NumberOf(kind); ++i) {
      gml_GeometricComponent* gc = model.GetComponent(kind, i);
      if (!gc) continue;
      int id = now.Id(kind, i);
      unsigned maker = feature;
      if (id > 0 && id <= known) {
        // The model took the maker over with the entity.
        if (gc->CreatingFeature() != 0) continue;
        // Most entities keep their index too: no look-up for those.
        int at = i <= before && ids->Id(kind, i) == id ? i : ids->IndexOf(kind, id);
        maker = at > 0 ? previous->GetComponent(kind, at)->CreatingFeature() : 0;
        if (maker == 0) continue;  // made before makers were recorded
      }
      gc->SetCreatingFeature(maker);
    }
  }
}
