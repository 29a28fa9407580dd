#pragma once
// The repair command writer: each procedure makes one for one command. It
// writes a repair method call on the current scene's object and hands it
// to command delivery, where it runs in the interpreter; a failing method
// comes back out of the writer as its exception.
#include "gcu_GeomCommandObj.h"

class gdy_Scene;
class omu_Arguments;

class repK_CommandObj : public gcu_GeomCommandObj {
public:
  repK_CommandObj() = default;
  ~repK_CommandObj() override = default;

  // Takes the current scene and its command object; false without one
  // (every writer then sends nothing).
  bool Init();
  // "<variable>.<method>(<arguments>)" on the scene's command object,
  // delivered.
  void IssueCall(char const* method, omu_Arguments const& args);

  void StitchCmd();
  void ConvertToPreciseCmd();
  void ConvertToAnalyticalCmd();
  void RepairFaceNormalsCmd();

private:
  gcu_GeomCommandObj* sceneCommand_ = nullptr;
  gdy_Scene* scene_ = nullptr;
};
