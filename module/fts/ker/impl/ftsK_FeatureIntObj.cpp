#include "ftsK_FeatureIntObj.h"

#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"

namespace {
cow_String NameOf(bas_Shortcut<ftr_PrimaryObject> const& object, unsigned int id) {
  ftr_Feature const* f = object.ConstGet(bas_Basis::Working()).ConstGetFeatureList().ConstGet(int(id));
  return f ? f->GetName() : cow_String();
}
}  // namespace

ftsK_FeatureIntObj::ftsK_FeatureIntObj(bas_Shortcut<ftr_PrimaryObject> const& object, unsigned int id)
    : bas_FeatureIntObj(NameOf(object, id), int(id), omu_Shortcut(omu_SimpleMemShortcutImpl(object, "features"))) {}
