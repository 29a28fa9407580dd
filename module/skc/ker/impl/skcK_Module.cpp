#include "skcK_Module.h"

#include "plt_Libraries.h"
#include "skcK_SketchReposIntObj.h"

namespace {
plt_UseCounter uses("skcK");
}

void skcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  bas_ModelIntObj::RegisterFragment("skcK", [](bas_Shortcut<bas_NewModel> const& model) {
    return std::unique_ptr<bas_ModelFragment>(new skcK_ModelFragment(model));
  });
}

void skcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  bas_ModelIntObj::UnregisterFragment("skcK");
}
