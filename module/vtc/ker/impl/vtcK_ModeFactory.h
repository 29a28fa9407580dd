#pragma once
#include "modC_ModeFactory.h"

// Makes the module's procedures by their class names; a name it does not
// know answers null. Registered under "vtc" while it lives.
class vtcK_ModeFactory : public modC_ModeFactory {
public:
  vtcK_ModeFactory();
  ~vtcK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};
