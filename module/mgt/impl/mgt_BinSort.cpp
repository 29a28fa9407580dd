#include "mgt_BinSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mgt_Triangle.h"
#include "nex_Exception.h"

mgt_FloatPointArray::mgt_FloatPointArray(int capacity)
    : data_(std::make_unique<mgt_FloatPoint[]>(std::size_t(std::max(capacity, 1)))), capacity_(std::max(capacity, 1)) {}

void mgt_FloatPointArray::Grow() {
  auto grown = std::make_unique<mgt_FloatPoint[]>(std::size_t(capacity_) * 2);
  std::copy(data_.get(), data_.get() + count_, grown.get());
  data_ = std::move(grown);
  capacity_ *= 2;
}

mgt_ProximityBin::mgt_ProximityBin() {
  items_.Reserve(8);
  groups_.Reserve(8);
}

mgt_ProximityBin::~mgt_ProximityBin() = default;

mgt_BinIndex::mgt_BinIndex(std::vector<double> const& boxes, double const binLow[3], double const binHigh[3]) {
  std::size_t const m = boxes.size() / 6;
  // The entries' boxes clamped to the bin: an axis along which they fill
  // less than an eighth of the bin gets one cell.
  double lo[3], hi[3];
  int spread = 0;
  bool thin[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = binHigh[a];
    hi[a] = binLow[a];
    for (std::size_t k = 0; k < m; ++k) {
      lo[a] = std::min(lo[a], std::max(boxes[6 * k + a], binLow[a]));
      hi[a] = std::max(hi[a], std::min(boxes[6 * k + 3 + a], binHigh[a]));
    }
    double const size = binHigh[a] - binLow[a];
    thin[a] = !(size > 0.0) || !(hi[a] - lo[a] > 0.125 * size);
    spread += thin[a] ? 0 : 1;
  }
  unsigned const per =
      spread == 0 ? 1u : unsigned(std::lround(std::pow(double(m) / 8.0, 1.0 / double(spread))));
  for (int a = 0; a < 3; ++a) {
    cells_[a] = thin[a] ? 1u : std::min(32u, std::max(1u, per));
    min_[a] = lo[a];
    inverse_[a] = cells_[a] > 1 ? double(cells_[a]) / (hi[a] - lo[a]) : 0.0;
  }
  std::size_t const total = std::size_t(cells_[0]) * cells_[1] * cells_[2];
  starts_.assign(total + 1, 0);
  auto each = [&](std::size_t k, auto&& visit) {
    unsigned from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      from[a] = Cell(a, boxes[6 * k + a]);
      to[a] = Cell(a, boxes[6 * k + 3 + a]);
    }
    for (unsigned z = from[2]; z <= to[2]; ++z)
      for (unsigned y = from[1]; y <= to[1]; ++y)
        for (unsigned x = from[0]; x <= to[0]; ++x) visit((std::size_t(z) * cells_[1] + y) * cells_[0] + x);
  };
  for (std::size_t k = 0; k < m; ++k) each(k, [&](std::size_t c) { ++starts_[c + 1]; });
  for (std::size_t c = 0; c < total; ++c) starts_[c + 1] += starts_[c];
  positions_.resize(std::size_t(starts_[total]));
  std::vector<int> fill(starts_.begin(), starts_.end() - 1);
  for (std::size_t k = 0; k < m; ++k) each(k, [&](std::size_t c) { positions_[std::size_t(fill[c]++)] = int(k); });
}

unsigned mgt_BinIndex::Cell(int axis, double c) const {
  if (cells_[axis] == 1 || !(c > min_[axis])) return 0;
  double const k = (c - min_[axis]) * inverse_[axis];
  if (!(k < double(cells_[axis]))) return cells_[axis] - 1;
  return unsigned(k);
}

void mgt_BinIndex::Near(double const low[3], double const high[3], std::vector<int>& positions) const {
  std::size_t const begin = positions.size();
  unsigned from[3], to[3];
  for (int a = 0; a < 3; ++a) {
    from[a] = Cell(a, low[a]);
    to[a] = Cell(a, high[a]);
  }
  unsigned cellsReached = 0;
  for (unsigned z = from[2]; z <= to[2]; ++z)
    for (unsigned y = from[1]; y <= to[1]; ++y)
      for (unsigned x = from[0]; x <= to[0]; ++x) {
        std::size_t const c = (std::size_t(z) * cells_[1] + y) * cells_[0] + x;
        positions.insert(positions.end(), positions_.begin() + starts_[c], positions_.begin() + starts_[c + 1]);
        ++cellsReached;
      }
  // Within one cell the positions rise already.
  if (cellsReached > 1) {
    std::sort(positions.begin() + std::ptrdiff_t(begin), positions.end());
    positions.erase(std::unique(positions.begin() + std::ptrdiff_t(begin), positions.end()), positions.end());
  }
}

mgt_NodalBin::mgt_NodalBin() : coords_(4) {
  nodes_.Reserve(4);
  groups_.Reserve(4);
}

mgt_BinSort::mgt_BinSort(unsigned n, double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) {
  n = std::max(n, 1u);
  uint64_t const count = uint64_t(n) * n * n;
  if (count * sizeof(mgt_Bin*) > 0xffffffffull) NEX_THROW(nex_OutOfMemoryException(0));
  n_ = n;
  n2_ = n * n;
  n3_ = unsigned(count);
  double const lo[3] = {xmin, ymin, zmin}, hi[3] = {xmax, ymax, zmax};
  for (int a = 0; a < 3; ++a) {
    min_[a] = lo[a];
    max_[a] = hi[a];
    double const extent = hi[a] - lo[a];
    // A box that is empty or not finite along an axis is flat there too.
    flat_[a] = !(extent >= 1e-8) || !(extent < 1e308);
    cell_[a] = flat_[a] ? 0.0 : extent / double(n);
    inverse_[a] = flat_[a] ? 0.0 : 1.0 / cell_[a];
  }
  bins_.resize(n3_);
}

mgt_BinSort::~mgt_BinSort() = default;

void mgt_BinSort::Make(std::unique_ptr<mgt_Bin>& bin) {
  bin = MakeBin();
  ++made_;
}

mgt_Bin* mgt_BinSort::GetBin(double x, double y, double z, unsigned& i, unsigned& j, unsigned& k) {
  return Ensure(GetBinIndices(x, y, z, i, j, k));
}

mgt_Bin* mgt_BinSort::GetBin(unsigned i, unsigned j, unsigned k) { return Ensure(GetFlatIndex(i, j, k)); }

void mgt_ProximityBinSort::AddToBin(unsigned flat, int item, int group) {
  auto* bin = static_cast<mgt_ProximityBin*>(Ensure(flat));
  bin->AddItem(item);
  bin->AddGroup(group);
}

void mgt_ProximityBinSort::AddToBin(unsigned i, unsigned j, unsigned k, int item, int group) {
  auto* bin = static_cast<mgt_ProximityBin*>(GetBin(i, j, k));
  bin->AddItem(item);
  bin->AddGroup(group);
}

mgt_BinIndex const* mgt_ProximityBinSort::CrowdedIndex(unsigned flat, BoxOf const& box, int crowd) {
  mgt_ProximityBin* bin = ProximityBinAt(flat);
  if (!bin || bin->Count() < std::max(crowd, 1)) return nullptr;
  if (bin->Index()) return bin->Index();
  unsigned const n = NumBinsPerAxis();
  unsigned const index[3] = {flat % n, flat / n % n, flat / (n * n)};
  double binLow[3], binHigh[3];
  for (int a = 0; a < 3; ++a) {
    binLow[a] = Minimum(a) + CellSize(a) * double(index[a]);
    binHigh[a] = binLow[a] + CellSize(a);
  }
  std::vector<double> boxes(6 * std::size_t(bin->Count()));
  for (int k = 0; k < bin->Count(); ++k)
    box(bin->Item(k), bin->Group(k), &boxes[6 * std::size_t(k)], &boxes[6 * std::size_t(k) + 3]);
  bin->SetIndex(std::make_unique<mgt_BinIndex>(boxes, binLow, binHigh));
  return bin->Index();
}

void mgt_ProximityBinSort::AddTriangle(mgt_Triangle const& triangle, int item, int group) {
  gsl_Point const& lo = triangle.GetBoxMin();
  gsl_Point const& hi = triangle.GetBoxMax();
  unsigned i0, j0, k0, i1, j1, k1;
  unsigned const f0 = GetBinIndices(lo.x(), lo.y(), lo.z(), i0, j0, k0);
  unsigned const f1 = GetBinIndices(hi.x(), hi.y(), hi.z(), i1, j1, k1);
  if (f0 == f1) {
    AddToBin(f0, item, group);
    return;
  }
  for (unsigned i = i0; i <= i1; ++i)
    for (unsigned j = j0; j <= j1; ++j)
      for (unsigned k = k0; k <= k1; ++k) AddToBin(i, j, k, item, group);
}
