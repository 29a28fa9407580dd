#include "vtcF_Feature.h"

#include "vtcF_Shared.h"

void vtcF_Feature::AddToGraph(dep_Graph& graph) const { vtcF_AddToGraph(*this, graph); }

void vtcF_Feature::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  cow_List<int> ids = InstanceIds();
  for (int i = 0; i < ids.Length(); ++i) instances.SetBit(uint32_t(ids[i]));
}
