#include "vtcK_CommandObj.h"

#include "cmdK_CommandDeliveryRole.h"
#include "cmdK_InterruptMethod.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "mgt_MeshPartArray.h"
#include "omu_Arguments.h"
#include "omu_MethodCall.h"
#include "omu_Primitive.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"
#include "vtcK_LabelMap.h"
#include "vtp_AutoVirtualTopoBuilder.h"

namespace {

constexpr int kAssemblyKind = 128;

void Deliver(cow_String const& text) { cmdK_CommandDeliveryRole::Instance().ProcessCommand(text); }

}  // namespace

bool vtcK_CommandObj::Bind() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  command_ = scene ? scene->CommandObject() : nullptr;
  primary_ = scene ? static_cast<gdy_Scene const*>(scene)->PrimaryObject() : nullptr;
  return command_ && primary_;
}

bool vtcK_CommandObj::IsAssembly() const { return !primary_ || (command_ && command_->Type() == kAssemblyKind); }

void vtcK_CommandObj::SendObjectLine() const {
  if (!command_) return;
  cow_String line = command_->GetPrimObjString();
  line << "\n";
  Deliver(line);
}

void vtcK_CommandObj::SendMethodCall(cow_String const& method, omu_Arguments const& args) const {
  if (command_) Deliver(command_->MethodCallText(method, args));
}

void vtcK_CommandObj::SendPartInstancesLine(mgt_MeshPartArray const& parts) const {
  if (!command_) return;
  cow_String line("partInstances = (");
  cow_String const variable = command_->TempVariable().Name();
  for (int i = 0; i < parts.Count(); ++i)
    line << variable << ".instances" << omu_IndexString(command_->GetPartInstName(parts.ConstGet(i).GetID())).Text()
         << ",";
  line << ")";
  Deliver(line);
}

void vtcK_CommandObj::DeleteMesh(mgt_MeshPartArray const& parts) {
  if (!Bind() || parts.IsEmpty()) return;
  SendObjectLine();
  omu_Arguments args(1);
  if (IsAssembly()) {
    SendPartInstancesLine(parts);
    args.Put(std::make_unique<omu_PrimExpr>(cow_String("partInstances")), "regions");
  }
  SendMethodCall("deleteMesh", args);
}

void vtcK_CommandObj::CreateVirtualTopology(bool regionsGiven, cow_String const& regions,
                                            vtp_AutoVirtualTopoOptions const& o) const {
  omu_Arguments args(14);
  if (regionsGiven) args.Put(std::make_unique<omu_PrimExpr>(regions), "regions");
  args.Put(o.removeShortEdges, "mergeShortEdges");
  if (o.removeShortEdges) args.Put(o.shortEdgeThreshold, "shortEdgeThreshold");
  args.Put(o.removeSmallFaces, "mergeSmallFaces");
  if (o.removeSmallFaces) args.Put(o.smallFaceThreshold, "smallFaceAreaThreshold");
  args.Put(o.removeSliverFaces, "mergeSliverFaces");
  if (o.removeSliverFaces) args.Put(o.sliverFaceThreshold, "faceAspectRatioThreshold");
  args.Put(o.removeSmallAngleFaces, "mergeSmallAngleFaces");
  if (o.removeSmallAngleFaces) args.Put(o.smallFaceAngleThreshold, "smallFaceCornerAngleThreshold");
  args.Put(o.removeRedundantEnts, "ignoreRedundantEntities");
  args.Put(o.cornerAngleTol, "cornerAngleTolerance");
  args.Put(o.applyBlendControls, "applyBlendControls");
  if (o.applyBlendControls) {
    args.Put(o.blendAngleTol, "blendSubtendedAngleTolerance");
    args.Put(o.blendRadiusTol, "blendRadiusTolerance");
  }
  SendMethodCall("createVirtualTopology", args);
}

void vtcK_CommandObj::CreateVirtualTopology(mgt_MeshPartArray const& parts, vtp_AutoVirtualTopoOptions const& o) {
  if (!Bind() || parts.IsEmpty()) return;
  SendObjectLine();
  bool assembly = IsAssembly();
  if (assembly) SendPartInstancesLine(parts);
  CreateVirtualTopology(assembly, cow_String(assembly ? "partInstances" : ""), o);
}

void vtcK_CommandObj::CreateVirtualTopology(rgnK_SelectRegionStep const& step, vtp_AutoVirtualTopoOptions const& o) {
  if (!Bind()) return;
  cow_String const region = step.GetCommandString();
  if (region.IsEmpty()) return;
  cow_String const lines = step.GetTempCommandString();
  if (lines.IsEmpty()) SendObjectLine();
  else Deliver(lines);
  CreateVirtualTopology(true, region, o);
}

void vtcK_CommandObj::PreviewCreateVirtualTopology() {
  if (!Bind()) return;
  cow_String text = command_->GetPrimObjString();
  text << "\n" << command_->TempVariable().Name() << "._previewCreateVirtualTopology()";
  cmdK_InterruptMethod(text, false).RunCommand();
}

void vtcK_CommandObj::SendPickedEntities(rgnK_PickRegionStep const& step) {
  if (!Bind() || step.GetCommandString().IsEmpty()) return;
  Deliver(step.GetTempCommandString());
  cow_String line("pickedEntities = ");
  line << vtcK_RegionTextToTuple(step.GetCommandString());
  Deliver(line);
}

void vtcK_CommandObj::IgnoreEntity() {
  if (!Bind()) return;
  omu_Arguments args(1);
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("pickedEntities")), "entities");
  SendMethodCall("ignoreEntity", args);
}

void vtcK_CommandObj::RestoreIgnoredEntity() {
  if (!Bind()) return;
  omu_Arguments args(1);
  args.Put(std::make_unique<omu_PrimExpr>(cow_String("pickedEntities")), "entities");
  SendMethodCall("restoreIgnoredEntity", args);
}
