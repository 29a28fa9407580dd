#pragma once
// The query module's long-lived objects: the Python module "query" and the
// mode factory "qre" (registered with the host's registry while it lives).
#include <memory>

#include "modC_ModeFactory.h"
#include "omi_Singleton.h"
#include "pyo_Module.h"

// "query": no functions; GEOMETRY, MESH and HYBRID as constants.
class qreK_PytModule : public pyo_Module {
public:
  qreK_PytModule();
  omu_Owned Copy() const override { return nullptr; }
  void DefineConstants() override;
  static methodTable const methods[];
};

// Makes the query procedures by mode name (the mesh statistics, instance
// and contact search procedures so far); other names make nothing.
class qreK_ModeFactory : public modC_ModeFactory {
public:
  qreK_ModeFactory();
  ~qreK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};

class qreK_QueryToolset {
public:
  // Publishes itself as the singleton's instance, then builds its parts.
  qreK_QueryToolset();
  ~qreK_QueryToolset();
  qreK_QueryToolset(qreK_QueryToolset const&) = delete;
  qreK_QueryToolset& operator=(qreK_QueryToolset const&) = delete;

  // The instance, made on first use.
  static qreK_QueryToolset* Instance();

  qreK_PytModule* PytModule() const { return module_.get(); }
  qreK_ModeFactory& ModeFactory() { return *factory_; }

private:
  std::unique_ptr<qreK_PytModule> module_;
  std::unique_ptr<qreK_ModeFactory> factory_;
};
