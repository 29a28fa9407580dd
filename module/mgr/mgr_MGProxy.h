#pragma once
// The attribute that holds a geometric model's meshability controller
// (attribute type 7, at the end of the model's chain). It does not travel
// with copies of the model: a copy gets its own controller when asked.
//
//   mgr_MGController& mgc = mgr_GetMGProxy(model)->Controller();
#include <memory>

#include "att_Attrib.h"
#include "mgr_MGController.h"

constexpr int mgr_MGProxyAttribType = 7;

class mgr_MGProxy : public att_Attrib {
public:
  // Appends itself to the model's chain, which then owns it.
  explicit mgr_MGProxy(gml_GeometricModel* model);
  ~mgr_MGProxy() override;

  int AttribType() const override { return mgr_MGProxyAttribType; }
  mgr_MGController& Controller() const { return *controller_; }

private:
  std::unique_ptr<mgr_MGController> controller_;
};

// The model's proxy, made on first request; null for a null model.
mgr_MGProxy* mgr_GetMGProxy(gml_GeometricModel* model);
