#pragma once
// edtK_EditNodeProc ("edtK_EditNode"): picked nodes of one part or
// instance get new coordinates or offsets from the dialog
// "edtG_EditNodesForm", which shows how many nodes were picked, the first
// one's label, their centroid and extent. Components the dialog leaves
// unspecified keep their values; nodes of a mesh-only part are never
// projected back onto geometry. Step ids: 9991 the nodes, 9992 the dialog
// (its Apply edits and stays), 9993 the coordinate-system pick, 9994 a
// refusal that ends the mode.
#include <memory>

#include "edtK_MeshEditProc.h"
#include "omu_PrimTuple.h"

class rgnK_BasicSelectRgnStep;

class edtK_EditNodeProc : public edtK_MeshEditProc {
public:
  // Picks drawn translucent while the mode lasts (not on a mesh-only part).
  edtK_EditNodeProc();
  ~edtK_EditNodeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void CancelHook() override;

private:
  void Select();
  // Sends the command the dialog's answer asks for; true when it did.
  bool ReadDialog(modC_Step* step);
  rgnK_BasicSelectRgnStep* select_ = nullptr;
  bool project_ = true;
};
