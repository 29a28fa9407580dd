#include "sptF_SplitSteps.h"

#include "asoF_Transform.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_CreatorAttrib.h"
#include "pnt_DebugPrint.h"
#include "sptF_Types.h"
#include "typ_DebugFlags.h"

gml_GeometricModel const* sptF_InstanceModel(ftr_Feature const& feature, int instance) {
  ftr_EvaluatedRep const* rep = feature.ConstEvaluatedRep();
  return rep ? brp_ConstGetGM(*rep, instance) : nullptr;
}

gsl_Matrix sptF_InstanceTransform(ftr_Feature const& feature, int instance) {
  ftr_EvaluatedRep const* rep = feature.ConstEvaluatedRep();
  return rep ? asoF_GetTransform(*rep, instance) : gsl_Matrix();
}

int sptF_PickOwner(ftr_FeatureList const* list, int instance, gml_GeometricComponent const* picked) {
  if (instance != ftr_OWNER_ID) return instance;
  if (!list) return 0;
  if (picked && picked->Kind() == gml_CoedgeKind) picked = static_cast<gml_CoedgeGI const*>(picked)->Edge();
  int const maker = picked ? int(gml_CreatingFeature(picked)) : 0;
  return maker > 0 && list->ConstGet(maker) ? maker : list->LastActiveId();
}

void sptF_InstallSplitModel(ftr_Feature& feature, int instance, std::unique_ptr<gml_GeometricModel> model,
                            bool copied) {
  if (!model->IsGoodBody()) feature.SetInvalidGeometry(true);
  ftr_EvaluatedRep* rep = feature.EvaluatedRep();
  if (!rep) return;
  // The part's own pieces record the partition that made them (an
  // instance's model records its part's features).
  if (instance == ftr_OWNER_ID) gml_RecordCreators(*model, brp_ConstGetGM(*rep, instance), unsigned(feature.GetId()));
  if (copied) model->ResetOriginalGCs();
  brp_SetGM(*rep, instance, std::shared_ptr<gml_GeometricModel const>(model.release()));
}

bool sptF_Debugging() { return typ_DebugFlags::GetDebugFlags(sptF_DebugFlag) > 1; }

void sptF_DumpBeforeSplit(gml_GeometricModel const& model, gml_ToolGeometry const* tool, char const* start) {
  if (!sptF_Debugging()) return;
  pnt_debugPrint(tool ? "Saving model and cutting shell to files...\n" : "Saving model to file...\n");
  cax_WriteBodyFile(model.Body(), "CurrentModel.sat");
  if (tool) cax_WriteBodyFile(tool->Shape(), "CuttingShell.sat");
  pnt_debugPrint("%s\n", start);
}

bool sptF_CheckAfterSplit(gml_GeometricModel const& model) {
  if (!sptF_Debugging()) return true;
  pnt_debugPrint("End splitting. Start checking model....\n");
  if (!model.CheckModel(true, 0, false)) {
    pnt_debugPrint("\a\a\aError: model corrupted by splitting\n");
    return false;
  }
  pnt_debugPrint("Finished checking model...\n");
  return true;
}

std::unique_ptr<gml_GeometricModel> sptF_CopyForSplit(gml_GeometricModel const& model) {
  std::unique_ptr<gml_GeometricModel> copy(model.Copy(false));
  copy->ResetOriginalGCs();
  return copy;
}
