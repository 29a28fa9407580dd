#include "rgnK_SurfaceProc.h"

#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "omu_ZentroName.h"
#include "rgnK_CommandObj.h"
#include "rgnK_Owner.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_Region.h"
#include "sesC_PickOptions.h"

rgnK_SurfaceProc::rgnK_SurfaceProc(bool edit) : edit_(edit) {
  sesC_PickOptions* options = omi_Singleton<sesC_PickOptions>::Instance();
  savedPickFlag_ = options->flag;
  options->flag = false;
}

rgnK_SurfaceProc::~rgnK_SurfaceProc() { omi_Singleton<sesC_PickOptions>::Instance()->flag = savedPickFlag_; }

void rgnK_SurfaceProc::Start(omu_Primitive const* argument) {
  if (!CheckRegionPrerequisites()) {
    EndMode();
    return;
  }
  if (edit_) {
    if (auto const* s = dynamic_cast<omu_PrimString const*>(argument)) name_ = s->Value();
    rgnF_Set const* surface = rgnK_FindSurface(*list_, name_);
    if (!surface) {
      cmdC_GetWIP()->Warning(atr_Translate("The surface %1$s was not found.", name_.Text()));
      EndMode();
      return;
    }
    rgnK_Region region(*list_, cow_String(), surface);
    meshSurface_ = region.IsMeshRegion();
    gdy_CompositeHitSet hits;
    region.GetCompositeHits(hits, false, true, false, true);
    MakePickStep();
    pick_->AddPrevSelections(hits);
    pick_->setPrompt(atr_Translate("Reselect the regions for the surface"));
    pick_->Highlight(true);
    ExecuteStep(pick_, true, true);
    if (meshSurface_ && HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
    return;
  }
  dialog_ = MakeCreateDialog("rgnG_SurfaceCreateForm", false, atr_Translate("Fill out the Create Surface dialog"));
  ExecuteStep(dialog_, true, true);
}

void rgnK_SurfaceProc::MakePickStep() {
  pick_ = OwnedStep<rgnK_PickRegionStep>(this, "_surfStep", 1, 3, gcu_GetCurrentScene(true), false, false, false);
  pick_->SetGeomMeshType(!meshSurface_, meshSurface_);
  if (meshSurface_) pick_->SetNativePickPermission(HasNativeMesh());
  pick_->EntityPickStep()->SetPickThru(true);
  pick_->SetBothSidesAllowed(true);
  pick_->SetTranslucentPicking(true);
}

void rgnK_SurfaceProc::ExecutePickStep() {
  std::shared_ptr<omu_PrimTuple const> values = dialog_->GetValues();
  cow_String name;
  bool mesh = false;
  if (values) {
    omu_PrimTuple t(*values);
    t.Begin();
    t.Get(name);
    t.Get(mesh);
  }
  if (!omu_ZentroName::IsValid(name, omu_OBJECT_NAME)) {
    atr_String message("Invalid surface name: ");
    message << atr_String(name);
    ExecuteErrorStep(message, 900);
    return;
  }
  name_ = name;
  meshSurface_ = mesh;
  MakePickStep();
  pick_->setPrompt(atr_Translate("Select the regions for the surface"));
  ExecuteStep(pick_, true, true);
  if (meshSurface_ && HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
}

void rgnK_SurfaceProc::ExecuteErrorStep(atr_String const& message, int id) {
  error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, id);
  error_->setPrompt(atr_String());
  ExecuteStep(error_, true, true);
}

void rgnK_SurfaceProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case 0:
      ExecutePickStep();
      return;
    case 1: {
      gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
      if (meshSurface_) writer_->MeshSurface(name_, &hits);
      else writer_->GeometrySurface(name_, &hits);
      ReportSurfaceResult(name_, hits, edit_);
      EndMode();
      return;
    }
    case 900:
      Backup();
      return;
    default:
      EndMode();
      return;
  }
}

void rgnK_SurfaceProc::BackupHook(modC_Step* step) {
  if (!editor_) return;
  if (step && step->StepId() == 1) {
    pick_->ClearSideDisplay();
    SetMeshDisplay(false);
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
}
