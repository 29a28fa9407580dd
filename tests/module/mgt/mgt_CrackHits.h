#pragma once
// Picks for the crack tests: composite hits of one kind on one instance,
// each given as its entity numbers.
#include <memory>
#include <vector>

#include "gdy_CompositeHit.h"

struct Pick {
  int kind;
  int instance;
  std::vector<int> numbers;
};

inline gdy_CompositeHitSet HitsOf(std::vector<Pick> const& picks) {
  gdy_CompositeHitSet set;
  for (Pick const& p : picks) {
    auto hit = std::make_unique<gdy_IdListCompHit>(
        gdy_CompositeHitCTX(gdy_ID_LIST, gdy_COMPOSITE_HITREC, p.kind, gdy_NO_SIDE, p.instance));
    for (int n : p.numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
  }
  return set;
}
