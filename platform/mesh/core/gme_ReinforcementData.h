#pragma once
// The reinforcement elements of a mesh: which elements a skin or stringer
// built and the feature id of the set that made each. The elements
// themselves are ordinary elements of the mesh (surface elements on the
// faces of a skin, line elements along the edges of a stringer); this
// record tells them apart so that they can be taken out and built again
// whenever the reinforcements change. Elements are recorded in increasing
// global number, as the builder appends them.
#include <memory>
#include <utility>
#include <vector>

#include "mem_AllocationOperators.h"
#include "omi_BlkBitVect.h"

// One reinforcement of a mesh: the elements it made, and whether they follow
// the orientation of the geometry they lie on (the sense flag).
class gme_Reinforcement : public mem_AllocationOperators {
public:
  explicit gme_Reinforcement(std::vector<int> elements) : elements_(std::move(elements)) {}
  virtual ~gme_Reinforcement() = default;
  virtual std::unique_ptr<gme_Reinforcement> Clone() const {
    return std::unique_ptr<gme_Reinforcement>(new gme_Reinforcement(*this));
  }

  int NumElements() const { return int(elements_.size()); }
  std::vector<int> const& Elements() const { return elements_; }
  bool Sense() const { return sense_; }
  void SetSense(bool sense) { sense_ = sense; }
  // Renumbers the elements by a map old -> new (-1: removed, and left out).
  void RewireElements(std::vector<int> const& map);

protected:
  gme_Reinforcement(gme_Reinforcement const&) = default;

private:
  std::vector<int> elements_;
  bool sense_ = true;
};

class gme_ReinforcementData : public mem_AllocationOperators {
public:
  // Empty, with room reserved for `room` reinforcements.
  explicit gme_ReinforcementData(int room = 16);
  gme_ReinforcementData(gme_ReinforcementData const& o);
  gme_ReinforcementData& operator=(gme_ReinforcementData const&) = delete;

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

  // -- Reinforcement records (one a built skin or stringer) --
  // Keeps the record; returns it.
  gme_Reinforcement* AppendReinforcement(std::unique_ptr<gme_Reinforcement> reinforcement);
  int NumReinforcementRecords() const { return int(records_.size()); }
  gme_Reinforcement const& GetReinforcement(int i) const { return *records_[std::size_t(i)]; }
  gme_Reinforcement& GetReinforcementNonConst(int i) { return *records_[std::size_t(i)]; }
  // Follows a renumbering of the mesh's elements (old -> new, -1 removed):
  // removed elements leave the records and the per-set lists, and a record
  // left without elements is dropped.
  void RewireElements(std::vector<int> const& map);

private:
  std::vector<std::unique_ptr<gme_Reinforcement>> records_;
  std::vector<std::pair<int, std::vector<int>>> sets_;
  omi_BlkBitVect bits_;
  int count_ = 0;
  std::size_t last_ = 0;
};
