#pragma once
// Makes the constrained sketcher's procedures by mode name, compared
// exactly and case-sensitively; null for a name it does not know. The host
// constructs it after start-up: it registers under "skc" while it lives.
#include "modC_ModeFactory.h"

class skcK_ModeFactory : public modC_ModeFactory {
public:
  skcK_ModeFactory();
  ~skcK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& mode) override;
};
