#include "mdp_Module.h"

#include "plt_Libraries.h"

namespace {
plt_UseCounter uses("mdp");
}

void mdp_initialize(int& count) { uses.Initialize(count); }

void mdp_finalize(int& count) { uses.Finalize(count); }
