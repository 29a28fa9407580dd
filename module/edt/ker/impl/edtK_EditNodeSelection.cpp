#include "edtK_EditNodeSelection.h"

edtK_EditNodeSelection* edtK_EditNodeSelection::Instance() {
  static edtK_EditNodeSelection* selection = new edtK_EditNodeSelection;
  return selection;
}

void edtK_EditNodeSelection::SetHits(gdy_CompositeHitSet const* hits) {
  hits_ = hits ? std::make_unique<gdy_CompositeHitSet>(*hits) : nullptr;
}

void edtK_EditNodeSelection::SetCsys(dtu_DatumCsys const* csys) {
  csys_ = csys ? std::make_unique<dtu_DatumCsys>(*csys) : nullptr;
}

void edtK_EditNodeSelection::Clear() {
  hits_.reset();
  csys_.reset();
}
