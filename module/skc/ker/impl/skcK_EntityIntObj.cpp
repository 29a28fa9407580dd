#include "skcK_EntityIntObj.h"

#include "nex_Exception.h"
#include "skcK_LabelMap.h"
#include "skcK_ReposUtils.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

skcK_EntityIntObj::skcK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                     int entityId)
    : modelName_(modelName), sketchId_(sketchId), entityId_(entityId) {
  SetShortcut(shortcut);
}

skc_Sketch const& skcK_EntityIntObj::ConstGetSketch() const {
  skc_Sketch const* sketch = skcK_GetConstSketchById(modelName_, sketchId_);
  if (!sketch) NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  return *sketch;
}

#define SKCK_ENTITY_DEFINE(cls)                                                                           \
  cls::cls(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int entityId)     \
      : skcK_EntityIntObj(shortcut, modelName, sketchId, entityId) {                                      \
    DescribeType(TypeName(), kNoMethods, kNoMembers);                                                     \
  }                                                                                                       \
  cls::cls(cls const& o) : skcK_EntityIntObj(o) {}
SKCK_ENTITY_DEFINE(skcK_GeomIntObj)
SKCK_ENTITY_DEFINE(skcK_VertIntObj)
SKCK_ENTITY_DEFINE(skcK_DimIntObj)
SKCK_ENTITY_DEFINE(skcK_ConIntObj)
#undef SKCK_ENTITY_DEFINE
