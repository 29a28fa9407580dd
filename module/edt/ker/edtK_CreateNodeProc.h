#pragma once
// edtK_CreateNodeProc ("edtK_CreateNode"): typed coordinates become a new
// node of a mesh-only part's mesh. A node already at the point (squared
// distance below 1.0e-12 in single precision) is asked about first; the next key-in offers the last
// coordinates after a plain creation, the origin after a confirmed one.
// Step ids: 888 the key-in, 889 the coordinate-system pick, 890 the
// coincidence question, 891 no coordinate system to pick, 892 a refusal.
#include "edtK_MeshEditProc.h"

class edtK_CsysKeyinPointStep;

class edtK_CreateNodeProc : public edtK_MeshEditProc {
public:
  edtK_CreateNodeProc() = default;
  ~edtK_CreateNodeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void CancelHook() override;

  // Whether a node of the mesh-only part's mesh lies at the point (squared
  // distance below 1.0e-12 in single precision).
  bool NodeExistsAt(double x, double y, double z);

private:
  void KeyIn(double x, double y, double z, bool third);
  void Create();
  edtK_CsysKeyinPointStep* keyin_ = nullptr;
};
