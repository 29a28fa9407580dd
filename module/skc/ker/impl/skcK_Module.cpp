#include "skcK_Module.h"

#include <memory>

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "skcK_ModelFragment.h"
#include "skcK_PytModule.h"
#include "skcK_SessionFragment.h"
#include "skcK_Toolset.h"
#include "skc_UndoRedoStack.h"

namespace {
plt_UseCounter uses("skcK");
std::unique_ptr<skcK_ModelFragment> model;
std::unique_ptr<skcK_SessionFragment> session;
}  // namespace

skcK_ModelFragment const* skcK_GetModelFragment() { return model.get(); }
skcK_SessionFragment const* skcK_GetSessionFragment() { return session.get(); }

void skcK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  model = std::make_unique<skcK_ModelFragment>(bas_Shortcut<bas_NewModel>());
  bas_ModelIntObj::RegisterFragment("skcK", [](bas_Shortcut<bas_NewModel> const& at) {
    return std::unique_ptr<bas_ModelFragment>(new skcK_ModelFragment(at));
  });
  session = std::make_unique<skcK_SessionFragment>();
  if (!omi_Singleton<skcK_PytModule>::Exists()) omi_Singleton<skcK_PytModule>::Instance();
}

void skcK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  bas_ModelIntObj::UnregisterFragment("skcK");
  model.reset();
  omi_Singleton<skcK_Toolset>::Finalize();
  // The sketches' saved states (and their solver mirrors) end with the
  // session that made them.
  omi_Singleton<skc_UndoRedoStack>::Finalize();
  session.reset();
  omi_Singleton<skcK_PytModule>::Finalize();
}

