#pragma once
// Items at points, hashed by the cell of a regular grid their point lies
// in: the items within one cell size of a point are among those of the 27
// cells around it. Cells whose keys collide share a bucket, so callers
// check every item they are handed.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class gsl_PointCells {
public:
  explicit gsl_PointCells(double cell) : cell_(cell) {}
  void Add(double x, double y, double z, int item) { cells_[Key(Cell(x), Cell(y), Cell(z))].push_back(item); }
  // Hands `visit` the items of the 27 cells around the point.
  template <class Visit>
  void Near(double x, double y, double z, Visit&& visit) const {
    int64_t const cx = Cell(x), cy = Cell(y), cz = Cell(z);
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
      for (int64_t j = cy - 1; j <= cy + 1; ++j)
        for (int64_t k = cz - 1; k <= cz + 1; ++k) {
          auto const it = cells_.find(Key(i, j, k));
          if (it == cells_.end()) continue;
          for (int item : it->second) visit(item);
        }
  }

private:
  int64_t Cell(double v) const { return int64_t(std::floor(v / cell_)); }
  static uint64_t Key(int64_t i, int64_t j, int64_t k) {
    uint64_t h = uint64_t(i) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
  }
  double cell_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};
