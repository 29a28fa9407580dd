#pragma once
// vtcK_SoftenEntityProc: the user picks vertices and edges that meshing is
// to ignore. The soft-entity manager judges the picks; invalid and sharp
// picks are shown in magenta with a warning, over-complex results warn,
// the end vertices of picked edges may be ignored too; meshes in the way
// are deleted; the command is ignoreEntity(entities=pickedEntities).
#include <memory>

#include "gdy_HitRecordList.h"
#include "vtcK_VirtualTopoProc.h"

class vtcK_VirtualTopoMgr;

class vtcK_SoftenEntityProc : public vtcK_VirtualTopoProc {
public:
  enum Sequence {
    PICK = 202, ERROR = 203, VERTICES = 204, DELETE_MESH = 205, SHARP = 206, INVALID = 207, INVALID_SMOOTH = 208,
    COMPLEX = 209, FATAL = 210
  };
  vtcK_SoftenEntityProc();
  ~vtcK_SoftenEntityProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;

  void StartPicking() override;
  // False after an error or a warning about invalid picks.
  bool CheckValid(vtcK_VirtualTopoMgr& m, int sequence);
  bool CheckSharpEntities(vtcK_VirtualTopoMgr const& m, int sequence);
  bool CheckTooComplex(vtcK_VirtualTopoMgr const& m);
  // Asks whether the end vertices go too; false when there are none.
  bool ProposeVertices(vtcK_VirtualTopoMgr const& m);
  bool CommitIgnore();

private:
  // Too complex, proposal, meshes, then the command; each stops at its
  // dialog.
  void GoOn(vtcK_VirtualTopoMgr const& m, bool complexity);
  std::unique_ptr<gdy_HitRecordList> proposed_;
  gdy_HitRecordList validEntities_, sharpEntities_, smoothEntities_;
  bool useValid_ = true;
  bool alsoVertices_ = false;
};
