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
    : ftsK_FeatureIntObj(object, id, NameOf(object, id)) {}

ftsK_FeatureIntObj::ftsK_FeatureIntObj(bas_Shortcut<ftr_PrimaryObject> const& object, unsigned int id,
                                       cow_String const& name)
    // Made by a command, it holds no owner object: members that need one
    // (a feature's sketch) are absent on it.
    : bas_FeatureIntObj(name, int(id), omu_Shortcut(omu_SimpleMemShortcutImpl(object, "features")), nullptr) {}
