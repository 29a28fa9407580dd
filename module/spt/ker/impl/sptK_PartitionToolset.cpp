#include "sptK_PartitionToolset.h"

#include "mmgK_ModeFactory.h"
#include "sptK_PartitionFragment.h"
#include "sptK_PytModule.h"

sptK_ModeFactory::sptK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("spt", this); }

sptK_ModeFactory::~sptK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

modC_Procedure* sptK_ModeFactory::MakeProcedure(cow_String const&) { return nullptr; }

sptK_PartitionToolset::sptK_PartitionToolset()
    : module_(new sptK_PytModule),
      fragment_(new sptK_PartitionFragment),
      factory_(new sptK_ModeFactory),
      meshService_(new brp_MeshQueryDelete) {
  omi_Singleton<sptK_PartitionToolset>::SetInstance(this);
}

sptK_PartitionToolset::~sptK_PartitionToolset() {
  if (omi_Singleton<sptK_PartitionToolset>::Peek() == this) omi_Singleton<sptK_PartitionToolset>::SetInstance(nullptr);
}

void sptK_PartitionToolset::RegisterMeshQueryDelete(brp_MeshQueryDelete* service) {
  if (service) meshService_.reset(service);
}
