#pragma once
// vtcK_RestoreVirtualEntProc: the user picks ignored vertices and edges to
// make ordinary again. Soft entities are shown, and may be picked, while it
// runs; meshes of the instances holding picks are deleted (after the
// delete-mesh dialog when the module asks); the command is
// restoreIgnoredEntity(entities=pickedEntities), then a new pick.
#include <vector>

#include "vtcK_VirtualTopoProc.h"

class vtcK_RestoreVirtualEntProc : public vtcK_VirtualTopoProc {
public:
  enum Sequence { PICK = 901, DELETE_MESH = 902, ERROR = 903, FATAL = 904 };
  vtcK_RestoreVirtualEntProc();
  // Soft entities hidden again and no longer picked.
  ~vtcK_RestoreVirtualEntProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // Meshes of the picks' instances: the dialog when the module asks (true),
  // else deleted at once.
  bool CheckMeshAroundEntities(gdy_HitRecordList const& hits, int sequence) override;
  // Deletes the native meshes of the instances holding the hits.
  void DeleteMeshAroundEntities(gdy_HitRecordList const& hits) override;

  void StartPicking() override;
  // A failed allocation while the restore is sent is out of memory from
  // Source, at SendOutOfMemoryLine.
  static constexpr char const* Source = "module/vtc/ker/impl/vtcK_RestoreVirtualEntProc";
  static constexpr int SendOutOfMemoryLine = 306;

private:
  // Instance ids of the geometric hits, each once, in order.
  static std::vector<int> InstancesOf(gdy_HitRecordList const& hits);
  // Sends the picks and restoreIgnoredEntity; false (an error shown) when
  // it failed.
  bool SendRestore();
  void Restart();
  void ShowSoftEntities(bool on);
};
