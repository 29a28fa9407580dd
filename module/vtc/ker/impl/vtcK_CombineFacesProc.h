#pragma once
// vtcK_CombineFacesProc: the user picks faces; adjacent picked faces are
// combined into one virtual face by ignoring the edges they share (and, on
// request, vertices on their boundary). The soft-entity manager judges the
// picks; invalid picks, sharp edges and over-complex results warn; meshes
// in the way are deleted; the command is ignoreEntity(entities=...).
#include <memory>

#include "gdy_HitRecordList.h"
#include "vtcK_VirtualTopoProc.h"

class vtcK_VirtualTopoMgr;

class vtcK_CombineFacesProc : public vtcK_VirtualTopoProc {
public:
  enum Sequence {
    PICK = 202, ERROR = 203, DELETE_MESH = 204, SHARP = 205, VERTICES = 206, INVALID = 207, COMPLEX = 208, FATAL = 209
  };
  vtcK_CombineFacesProc();
  ~vtcK_CombineFacesProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;

  void StartPicking() override;
  bool CheckSharpEdges(vtcK_VirtualTopoMgr const& m, int sequence);
  bool CheckTooComplex(vtcK_VirtualTopoMgr const& m);
  bool ProposeVertices(vtcK_VirtualTopoMgr& m);
  bool CommitCombine();
  bool useValid = true;
  bool alsoVertices = false;
  bool proposeFromSmooth = true;

private:
  // The checks from `first` on (sharp edges, complexity, proposal, meshes
  // of `meshed`), then the command; each stops at its dialog.
  enum Check { SHARP_CHECK, COMPLEX_CHECK, PROPOSE_CHECK };
  void GoOn(vtcK_VirtualTopoMgr& m, Check first, gdy_HitRecordList const& meshed);
  std::unique_ptr<gdy_HitRecordList> proposed_;
  gdy_HitRecordList validEntities_, entitiesToIgnore_, sharpEntities_, combinedFaces_;
};
