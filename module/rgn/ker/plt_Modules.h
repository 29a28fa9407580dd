#pragma once
// The library's 25 modules in their order of initialisation.
#define PLT_MODULE_LIST(X) \
  X(vtcF) X(sktK) X(skcF) X(rgnK) X(reinf) X(rftK) X(mms) X(sptF) X(skcK) X(rnfF) X(prtF) X(mdp) X(dgpK) \
  X(dbgK) X(ftsK) X(dtmK) X(ptoK) X(asoF) X(sptK) X(mgt) X(vtcK) X(qreK) X(mgr) X(edtK) X(repK)

#define PLT_DECLARE_MODULE(name)      \
  void name##_initialize(int& count); \
  void name##_finalize(int& count);
PLT_MODULE_LIST(PLT_DECLARE_MODULE)
#undef PLT_DECLARE_MODULE
