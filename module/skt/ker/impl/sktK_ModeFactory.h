#pragma once
#include "modC_ModeFactory.h"

// Makes the sketcher's procedures by their mode names (compared exactly);
// any other name, an empty one included, answers null. Registered under
// "skt" while it lives.
class sktK_ModeFactory : public modC_ModeFactory {
public:
  sktK_ModeFactory();
  ~sktK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};
