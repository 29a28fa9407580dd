// The mesh area's part in the start-up of the core-geometry library: the
// persistent mesh classes are registered when that library starts.
#include "plt_Libraries.h"

#if __has_include("ome_MeshPersist.h") && defined(TREVLIN_MESH_PERSIST)
#include "cls_ClassMetadata.h"
#include "bme_ElemCtrlParams.h"
#include "ome_MeshPersist.h"

namespace {
void RegisterMeshClasses() {
  ome_RegisterMeshClasses(cls_ClassRegistrar::Global());
  bme_RegisterElemCtrlParams(cls_ClassRegistrar::Global());
}

struct StartUpHooks {
  StartUpHooks() { plt_RegisterLibraryHooks("DDB_CoreGeometry", &RegisterMeshClasses, nullptr); }
} const startUpHooks;
}  // namespace
#endif
