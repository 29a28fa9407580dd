#include "qreK_CommandObj.h"

#include "qreK_Enums.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "omu_MethodCall.h"
#include "omu_PrimEnum.h"

bool qreK_CommandObj::Bind() {
  scene_ = gcu_GetCurrentScene(false);
  object_ = scene_ ? scene_->PrimaryObject() : nullptr;
  if (!object_) scene_ = nullptr;
  return object_ != nullptr;
}

cow_String qreK_CommandObj::Path() const {
  // The scene's own command writer names the object's variable.
  if (scene_ && scene_->CommandObject()) return scene_->CommandObject()->TempVariable().Name();
  return TempVariable().Name();
}

void qreK_CommandObj::IssueCall(cow_String const& method, omu_Arguments const& args) {
  if (!object_) return;
  omu_MethodCall call(Path(), method, args);
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(call.Text());
}

void qreK_CommandObj::InstancePosition(cow_String const& instanceName) {
  InstanceCall(instanceName, "getPosition", omu_Arguments());
}

void qreK_CommandObj::InstanceCall(cow_String const& instanceName, cow_String const& method,
                                   omu_Arguments const& args) {
  if (!Bind()) return;
  omu_TempVariable pi(cow_String("pi"));
  cow_String text = pi.Name();
  text += " = ";
  text += Path();
  text += ".instances";
  text += omu_IndexString(instanceName).Text();
  text += "\n";
  omu_MethodCall call(pi.Name(), method, args);
  text += call.Text();
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
}

void qreK_CommandObj::ContactSearch(int mode, cow_List<cow_String> const& instances, double tolerance,
                                    double angle) {
  if (!Bind()) return;
  omu_Arguments args(angle != 0.0 ? 5 : 4);
  args.Put(instances, "searchDomain");
  asoK_ContactSearchDomainEnm const domain = mode == 1 ? asoK_GEOMETRY : mode == 2 ? asoK_MESH : asoK_HYBRID;
  args.Put(std::make_unique<omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>>(domain), "searchDomainType");
  args.Put(tolerance, "separationTolerance");
  if (angle != 0.0) args.Put(angle, "extendByAngle");
  args.Put(true, "createSets");
  IssueCall("_findContact", args);
}
