#pragma once
// The client of the running command: which model it works on. The feature
// toolset (ftr_Toolset::TheToolset()) holds the one the commands use.
#include "cow_String.h"

class ftr_CmdClient {
public:
  cow_String const& GetModelName() const { return modelName_; }
  void SetModelName(cow_String const& name) { modelName_ = name; }

private:
  cow_String modelName_;
};

class ftr_Toolset {
public:
  static ftr_Toolset& TheToolset();
  ftr_CmdClient& GetCmdClient() { return client_; }

private:
  ftr_CmdClient client_;
};
