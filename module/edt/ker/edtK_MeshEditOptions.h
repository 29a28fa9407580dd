#pragma once
// "mdb.meshEditOptions" ("MeshEditOptions"): switches, sizes and suspends
// the mesh undo history. "setValues" takes "enableUndo",
// "maxUndoCacheElements" (millions of elements; at least 0 and below
// 4294.967296, the largest count the option holds) and "_suspendUndo";
// the members read the history back, and "_undoSettingsCmdReceived" tells
// whether undo settings came since the database was opened or saved.
// Lowering the cache or switching undo off adds the current model's
// ".parts" and ".rootAssembly" to the command history.
#include "omu_InterfaceObj.h"

class edtK_MeshEditOptionsIntObj : public omu_InterfaceObj {
public:
  explicit edtK_MeshEditOptionsIntObj(omu_Shortcut const& self);
  omu_Owned Copy() const override { return std::make_unique<edtK_MeshEditOptionsIntObj>(*this); }
  static char const* TypeName() { return "MeshEditOptions"; }

  omu_Owned SetValues(omu_Arguments& args);
  omu_Owned GetEnableUndo();
  omu_Owned GetMaxUndoCacheElements();
  omu_Owned GetSuspendUndo();
  omu_Owned GetUndoSettingsCmdReceived();
  static methodTable const methods[];
  static memberTable const members[];

  // A new database resets the history; both clear the received flag.
  static void OnNewDatabase();
  static void OnSaveDatabase();
};

// Whether undo settings were received since the database was opened or saved.
bool edtK_UndoSettingsCmdReceived();
// Makes "mdb.meshEditOptions" and its hooks; the finaliser takes them away.
void edtK_InstallMeshEditOptions();
void edtK_RemoveMeshEditOptions();
