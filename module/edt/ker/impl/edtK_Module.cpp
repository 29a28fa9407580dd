#include "edtK_Module.h"

#include <memory>

#include "edtK_MeshEditFragment.h"
#include "edtK_MeshEditOptions.h"
#include "edtK_MeshEditToolset.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("edtK");
std::unique_ptr<edtK_MeshEditFragment> fragment;
}  // namespace

void edtK_formalize() {}

void edtK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  fragment = std::make_unique<edtK_MeshEditFragment>();
  edtK_MeshEditToolset::Instance();
  edtK_InstallMeshEditOptions();
}

void edtK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  fragment.reset();
  edtK_RemoveMeshEditOptions();
  omi_Singleton<edtK_MeshEditToolset>::Finalize();
}

bool edtK_IsUp() { return fragment != nullptr && omi_Singleton<edtK_MeshEditToolset>::Exists(); }
