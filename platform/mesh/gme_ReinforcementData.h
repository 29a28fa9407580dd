#pragma once
// The reinforcement elements of a mesh: which elements a skin or stringer
// built and the feature id of the set that made each. The elements
// themselves are ordinary elements of the mesh (surface elements on the
// faces of a skin, line elements along the edges of a stringer); this
// record tells them apart so that they can be taken out and built again
// whenever the reinforcements change. Elements are recorded in increasing
// global number, as the builder appends them.
#include <utility>
#include <vector>

#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

class gme_ReinforcementData : public mem_AllocationOperators {
public:
  // Empty, with room reserved for `room` reinforcements.
  explicit gme_ReinforcementData(int room = 16);

  // Reinforcements (sets) that have built elements, in order of building.
  int NumReinforcements() const { return int(sets_.size()); }
  int Room() const { return int(sets_.capacity()); }
  int SetId(int reinforcement) const { return sets_[std::size_t(reinforcement)].first; }
  // The elements a reinforcement built (global numbers, increasing).
  std::vector<int> const& Elements(int reinforcement) const { return sets_[std::size_t(reinforcement)].second; }
  int NumElements() const { return count_; }

  bool IsReinforcementElement(int element) const { return element >= 0 && bits_.Test(uint32_t(element)); }
  // The bits of every reinforcement element.
  omi_BlkBitVect const& ElementBits() const { return bits_; }
  // The set id that built the element, or -1.
  int SetOfElement(int element) const;

  // Records an element built for the set.
  void Record(int setId, int element);
  // Forgets every element (the room stays).
  void Clear();

private:
  std::vector<std::pair<int, std::vector<int>>> sets_;
  omi_BlkBitVect bits_;
  int count_ = 0;
  std::size_t last_ = 0;
};
