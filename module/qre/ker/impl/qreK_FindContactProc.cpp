#include "qreK_FindContactProc.h"

#include "asoF_Instance.h"
#include "asoF_PartInstance.h"
#include "asoF_Utils.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

void qreK_FindContactProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  if (ftr_Accessor<asoF_PartInstance>::GetNumberActive(PrimaryObject()->ConstGetFeatureList()) == 0) {
    ShowError("qreK_NoInstancesError");
    return;
  }
  cow_List<cow_String> choices;
  choices.Append(cow_String(atr_String("Geometry Based Search")));
  choices.Append(cow_String(atr_String("Mesh Based Search")));
  auto combo = std::make_unique<modC_ComboStep>(this, choices, "searchDomain", MODE_STEP, 1, false, true);
  combo->setPrompt(atr_String("Select search mode"));
  ExecuteStep(std::move(combo));
}

void qreK_FindContactProc::OnStepDone(modC_Step* step) {
  switch (step->StepId()) {
    case MODE_STEP: {
      mode_ = static_cast<modC_ComboStep*>(step)->Choice();
      auto pick = std::make_unique<psl_BasicPickStep>(this, Editor(), PICK_STEP, false);
      if (mode_ == 1) {
        pick->SetPickBodies(true);
      } else if (mode_ == 2) {
        pick->SetPickMesh(true);
        pick->SetNativePickPermission(true);
      } else {
        pick->SetPickBodies(true);
        pick->SetPickMesh(true);
      }
      pick->setPrompt(atr_String("Select instances to find contact"));
      ExecuteStep(std::move(pick));
      return;
    }
    case PICK_STEP: {
      gdy_CompositeHitSet const& hits = *static_cast<modC_PickStep*>(step)->ConstPickHitSet();
      if (hits.NumCompositeHits() == 0) {
        EndMode();
        return;
      }
      names_ = cow_List<cow_String>();
      for (int i = 0; i < hits.NumCompositeHits(); ++i)
        if (asoF_Instance const* instance =
                asoF_Utils::ConstGetPartInstance(*PrimaryObject(), hits.GetCompositeHit(i)->InstanceId()))
          names_.Append(instance->GetName());
      auto tolerance = std::make_unique<modC_FloatStep>(this, tolerance_, TOLERANCE_STEP, "searchTol", 0, 1000000, true,
                                                        true, false);
      tolerance->setPrompt(atr_String("Enter search Tolerance"));
      ExecuteStep(std::move(tolerance));
      return;
    }
    case TOLERANCE_STEP: {
      tolerance_ = static_cast<modC_FloatStep*>(step)->Value();
      auto angle = std::make_unique<modC_FloatStep>(this, angle_, ANGLE_STEP, "etendTol", 0, 180, true, true, false);
      angle->setPrompt(atr_String("Enter angle by which to extend selection"));
      ExecuteStep(std::move(angle));
      return;
    }
    case ANGLE_STEP:
      angle_ = static_cast<modC_FloatStep*>(step)->Value();
      CommandWriter().ContactSearch(mode_, cow_List<cow_String>(names_), tolerance_, angle_);
      EndMode();
      return;
    default:
      EndMode();
  }
}
