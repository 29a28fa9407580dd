#pragma once
// The nodes the interactive node edits are working on and the coordinate
// system chosen for them, kept for the hidden member "_getEditNodeCoords".
#include <memory>

#include "dtu_Datum.h"
#include "gdy_CompositeHit.h"

class edtK_EditNodeSelection {
public:
  // Made empty on first use, kept while the library is loaded.
  static edtK_EditNodeSelection* Instance();
  // Keeps a copy of the hits (null: none).
  void SetHits(gdy_CompositeHitSet const* hits);
  // Keeps a copy of the system (null: the part's or the global one).
  void SetCsys(dtu_DatumCsys const* csys);
  void Clear();
  gdy_CompositeHitSet const* Hits() const { return hits_.get(); }
  dtu_DatumCsys const* Csys() const { return csys_.get(); }

private:
  std::unique_ptr<gdy_CompositeHitSet> hits_;
  std::unique_ptr<dtu_DatumCsys> csys_;
};
