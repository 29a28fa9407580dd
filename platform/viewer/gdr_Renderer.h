#pragma once
// The headless renderer a scene hands its layers: what they draw is kept as
// records (class, id, draw type and polyline of each item) for tests. A
// layer draws afresh (Clear, then Draw each item), or keeps a retained
// drawing up to date item by item (Put, Erase) and notes which source it
// was last brought up to and how far (SetSynced).
#include <cstdint>
#include <utility>
#include <vector>

#include "omi_KeyedVector.h"

class gdr_Renderer {
public:
  struct Item {
    int kind = 0;
    unsigned id = 0;
    int drawType = 0;
    std::vector<std::pair<double, double>> points;
    bool highlighted = false;
  };
  void Draw(Item item) { items_.Append(std::move(item)); }
  std::vector<Item> const& Items() const { return items_.Items(); }
  void Clear() {
    items_.Clear();
    source_ = 0;
    sequence_ = 0;
  }

  // Retained drawing: an item replaces the one put before with its class
  // and id; Erase takes it out (the order of the rest may change).
  void Put(Item item) {
    std::uint64_t const key = Key(item.kind, item.id);
    items_.Put(key, std::move(item));
  }
  void Erase(int kind, unsigned id) { items_.Erase(Key(kind, id)); }
  // The source (0: none) and the point of its changes the retained
  // drawing shows; Clear forgets both.
  void SetSynced(long source, long sequence) {
    source_ = source;
    sequence_ = sequence;
  }
  long SyncedSource() const { return source_; }
  long SyncedSequence() const { return sequence_; }

private:
  static std::uint64_t Key(int kind, unsigned id) { return (std::uint64_t(unsigned(kind)) << 32) | id; }
  omi_KeyedVector<Item> items_;
  long source_ = 0;
  long sequence_ = 0;
};
