#include "qreK_Module.h"

#include <memory>

#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "qreK_CheckGeometryFragment.h"
#include "qreK_QueryFragment.h"
#include "qreK_QueryToolset.h"

namespace {
plt_UseCounter uses("qreK");
std::unique_ptr<qreK_QueryFragment> fragment;
// The host's thin checkGeometry, beside the query methods.
std::unique_ptr<qreK_CheckGeometryFragment> checkFragment;
}  // namespace

void qreK_formalize() {}

void qreK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  fragment = std::make_unique<qreK_QueryFragment>();
  checkFragment = std::make_unique<qreK_CheckGeometryFragment>();
  // The host imports "query" right after start-up: the toolset is used at
  // once.
  qreK_QueryToolset::Instance();
}

void qreK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  checkFragment.reset();
  fragment.reset();
  omi_Singleton<qreK_QueryToolset>::Finalize();
}

bool qreK_IsUp() { return fragment != nullptr && omi_Singleton<qreK_QueryToolset>::Exists(); }
