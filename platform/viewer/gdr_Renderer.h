#pragma once
// The headless renderer a scene hands its layers: what they draw is kept as
// records (class, id, draw type and polyline of each item) for tests. A
// layer draws afresh (Clear, then Draw each item), or keeps a retained
// drawing up to date item by item (Put, Erase) and notes which source it
// was last brought up to and how far (SetSynced).
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class gdr_Renderer {
public:
  struct Item {
    int kind = 0;
    unsigned id = 0;
    int drawType = 0;
    std::vector<std::pair<double, double>> points;
    bool highlighted = false;
  };
  void Draw(Item item) { items_.push_back(std::move(item)); }
  std::vector<Item> const& Items() const { return items_; }
  void Clear() {
    items_.clear();
    retained_.clear();
    source_ = 0;
    sequence_ = 0;
  }

  // Retained drawing: an item replaces the one put before with its class
  // and id; Erase takes it out (the order of the rest may change).
  void Put(Item item) {
    auto const [it, made] = retained_.emplace(Key(item.kind, item.id), items_.size());
    if (made)
      items_.push_back(std::move(item));
    else
      items_[it->second] = std::move(item);
  }
  void Erase(int kind, unsigned id) {
    auto it = retained_.find(Key(kind, id));
    if (it == retained_.end()) return;
    std::size_t const at = it->second;
    retained_.erase(it);
    if (at + 1 != items_.size()) {
      items_[at] = std::move(items_.back());
      retained_[Key(items_[at].kind, items_[at].id)] = at;
    }
    items_.pop_back();
  }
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
  std::vector<Item> items_;
  std::unordered_map<std::uint64_t, std::size_t> retained_;
  long source_ = 0;
  long sequence_ = 0;
};
