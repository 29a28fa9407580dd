#include "mgt_BinSort.h"

#include <algorithm>
#include <cstdint>

#include "mgt_Triangle.h"
#include "nex_Exception.h"

mgt_FloatPointArray::mgt_FloatPointArray(int capacity)
    : data_(new mgt_FloatPoint[std::size_t(std::max(capacity, 1))]), capacity_(std::max(capacity, 1)) {}

void mgt_FloatPointArray::Grow() {
  std::unique_ptr<mgt_FloatPoint[]> grown(new mgt_FloatPoint[std::size_t(capacity_) * 2]);
  std::copy(data_.get(), data_.get() + count_, grown.get());
  data_ = std::move(grown);
  capacity_ *= 2;
}

mgt_ProximityBin::mgt_ProximityBin() {
  items_.Reserve(8);
  groups_.Reserve(8);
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
  bin.reset(MakeBin());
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
