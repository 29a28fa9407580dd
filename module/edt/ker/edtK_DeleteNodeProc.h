#pragma once
// edtK_DeleteNodeProc ("edtK_DeleteNode"): picks nodes of a mesh-only
// part's mesh and deletes them with their elements. While picking, the
// elements that would go and the nodes they would leave without elements
// are highlighted; when there are such nodes the user is asked whether
// they go too (No still deletes the picked nodes). Step ids: 1 the
// selection, 2 the question, 3 the attachment question, 99 a refusal.
#include <memory>

#include "edtK_HighlightOptions.h"
#include "edtK_MeshEditProc.h"

class rgnK_SelectRegionStep;

class edtK_DeleteNodeProc : public edtK_MeshEditProc {
public:
  edtK_DeleteNodeProc();
  ~edtK_DeleteNodeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void CancelHook() override;

private:
  void Select();
  void Delete(bool deleteUnreferencedNodes);
  rgnK_SelectRegionStep* select_ = nullptr;
  std::unique_ptr<edtK_HighLightElementOptions> options_;
};
