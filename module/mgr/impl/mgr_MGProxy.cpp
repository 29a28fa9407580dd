#include "mgr_MGProxy.h"

#include "att_Attach.h"
#include "gml_GeometricModel.h"

mgr_MGProxy::mgr_MGProxy(gml_GeometricModel* model) : controller_(std::make_unique<mgr_MGController>(model)) {
  model->AppendAttrib(this);
}

mgr_MGProxy::~mgr_MGProxy() = default;

mgr_MGProxy* mgr_GetMGProxy(gml_GeometricModel* model) {
  if (!model) return nullptr;
  for (att_Attrib* a = model->GetAttrib(); a; a = a->Next())
    if (a->AttribType() == mgr_MGProxyAttribType)
      if (auto* proxy = dynamic_cast<mgr_MGProxy*>(a)) return proxy;
  return att_MakeOnChain<mgr_MGProxy>(model);
}
