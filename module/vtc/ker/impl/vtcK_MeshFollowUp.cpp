#include "vtcK_MeshFollowUp.h"

#include "ftr_CommandTable.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "vtcK_VirtualTopoToolset.h"

void vtcK_RunMeshFollowUp(ftr_PrimaryObject* object, std::vector<int> const& instances) {
  if (!object) return;
  ftr_CommandTable& table = ftr_CommandTable::Instance();
  ftr_FeatureCommand* command = table.GetCommand("mgnK_Command");
  if (!command) return;
  brp_MeshQueryDelete* service = omi_Singleton<vtcK_VirtualTopoToolset>::Exists()
                                     ? omi_Singleton<vtcK_VirtualTopoToolset>::Peek()->MeshQueryDelete()
                                     : nullptr;
  table.SetTargetIsPartInstance();
  gml_GeometricModel const* model = brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  for (int id : instances) {
    command->SetTarget(id);
    command->ExecutePostRegenerate(*object, model);
    command->ExecutePostVirtualTopology(*object);
    if (service) service->PostVirtualTopology(*object, id);
  }
}
