#pragma once
// The headless renderer a scene hands its layers: what they draw is kept as
// records (class, id, draw type and polyline of each item) for tests.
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
  void Clear() { items_.clear(); }

private:
  std::vector<Item> items_;
};
