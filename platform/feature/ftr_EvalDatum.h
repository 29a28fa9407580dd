#pragma once
// The evaluated datums of a part or an instance (kind "ftr_EvalDatum",
// under the owner's id): the datum each feature recorded at its last
// regeneration (a revolve's axis, ...), by the feature's id. The store keeps
// its own copies; the datum classes are only named here. Copies of a store
// share its entries: each datum feature of a replay takes a copy of the
// store the feature before it left, and adds one entry.
#include <memory>

#include "cow_Btree.h"
#include "ftr_EvaluatedRep.h"

class dtu_Datum;

class ftr_EvalDatum : public ftr_EvaluatedData {
public:
  using Datum = std::shared_ptr<dtu_Datum const>;
  char const* KindName() const override { return "ftr_EvalDatum"; }
  bool IsKind(char const* name) const override;
  // Keeps the datum as feature `featureId`'s, in place of an earlier one.
  void Add(int featureId, Datum datum);
  // Forgets the datum of a feature that goes away; true when there was one.
  bool Remove(int featureId);
  // The datum of the feature, or null.
  dtu_Datum const* Find(int featureId) const;
  int Count() const { return datums_.Count(); }
  // In the order of the features' ids; an entry has `first` and `second`.
  cow_Btree<int, Datum> const& All() const { return datums_; }

private:
  cow_Btree<int, Datum> datums_;
};

// The evaluated datums of `owner`, added empty when it has none. The store
// is shared by copies of a feature list: a shared one is replaced by a copy
// of its own before it is handed out for a change.
ftr_EvalDatum* ftr_GetEvalDatum(int owner, ftr_EvaluatedRep& rep);
// The same for reading; null when the owner has none.
ftr_EvalDatum const* ftr_ConstGetEvalDatum(int owner, ftr_EvaluatedRep const& rep);
