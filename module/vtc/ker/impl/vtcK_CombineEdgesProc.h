#pragma once
// vtcK_CombineEdgesProc: the user picks edges; adjacent picked edges are
// combined into one virtual edge by ignoring the vertices that join them.
// The soft-entity manager judges the picks; invalid picks and sharp joins
// are shown in magenta with a warning; meshes in the way are deleted; the
// command ignoreEntity(entities=pickedEntities) carries the join vertices.
#include "gdy_HitRecordList.h"
#include "vtcK_VirtualTopoProc.h"

class vtcK_VirtualTopoMgr;

class vtcK_CombineEdgesProc : public vtcK_VirtualTopoProc {
public:
  enum Sequence {
    PICK = 202, ERROR = 203, DELETE_MESH = 204, SHARP = 205, UNUSED = 206, INVALID = 207, FATAL = 208
  };
  vtcK_CombineEdgesProc();
  ~vtcK_CombineEdgesProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;

  void StartPicking() override;
  // Shows the sharp join vertices with a warning; false when there are none.
  bool CheckSharpVertices(vtcK_VirtualTopoMgr const& m, int sequence);
  // Sends the command with the join vertices; false after showing the
  // fatal error.
  bool CommitCombine();

private:
  void TakeFrom(vtcK_VirtualTopoMgr const& m);
  void CommitAndGoOn();
  // False once the sharp-vertex warning was answered: its answer decides.
  bool sharpChecked_ = true;
  gdy_HitRecordList validEntities_, joinVertices_, sharpEntities_, joinedEdges_;
};
