#pragma once
// Uniform bin grids of the proximity searches and of the node merger: n by
// n by n bins over an axis-aligned box, each made on first use and owned by
// the sort. A point maps to one bin in constant time (one subtraction,
// multiplication and truncation per axis), a box to a block of bins.
//
// Every coordinate, also infinite or not a number, lands in the grid: below
// the minimum (or not a number) in bin 0, at or past the maximum in bin
// n - 1. An axis whose extent is below 1e-8 is flat: every point has index
// 0 along it.
//
// mgt_ProximityBinSort's bins hold (item, group) pairs (the triangles of
// element faces with their mesh); mgt_NodalBinSort's bins hold nodes with
// their group and their position rounded to floats.
#include <functional>
#include <memory>
#include <vector>

#include "mem_AllocationOperators.h"
#include "omu_Varray.h"

class mgt_Triangle;

// A point of three floats, zero when made by default.
struct mgt_FloatPoint {
  float x = 0.f, y = 0.f, z = 0.f;
};

// A growing array of float points that doubles its block when full.
class mgt_FloatPointArray {
public:
  // Count 0 and a block of `capacity` zero points (at least 1).
  explicit mgt_FloatPointArray(int capacity);
  void Append(float x, float y, float z) {
    if (count_ == capacity_) Grow();
    data_[std::size_t(count_++)] = mgt_FloatPoint{x, y, z};
  }
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  mgt_FloatPoint const& operator[](int i) const { return data_[std::size_t(i)]; }
  // Three consecutive floats per point.
  float const* Data() const { return &data_[0].x; }

private:
  // Doubles the block, keeping the points.
  void Grow();
  std::unique_ptr<mgt_FloatPoint[]> data_;
  int count_ = 0;
  int capacity_;
};

// A bin of the base sort holds nothing.
class mgt_Bin : public mem_AllocationOperatorsTiny {
public:
  virtual ~mgt_Bin() = default;
};

// A finer grid over the entries of one crowded bin. Each cell lists the
// positions (in the bin) of the entries whose boxes reach it, so that a
// query looks only at entries near it, still in the bin's own order.
class mgt_BinIndex : public mem_AllocationOperatorsTiny {
public:
  // Entry k's box is boxes[6k .. 6k + 5] (low x, y, z, high x, y, z); the
  // bin spans binLow..binHigh.
  mgt_BinIndex(std::vector<double> const& boxes, double const binLow[3], double const binHigh[3]);
  // Appends the positions of the entries whose cells the box reaches, in
  // increasing order and once each: every entry whose box overlaps the
  // query box is among them.
  void Near(double const low[3], double const high[3], std::vector<int>& positions) const;
  unsigned Cells(int axis) const { return cells_[axis]; }

private:
  unsigned Cell(int axis, double c) const;
  unsigned cells_[3];
  double min_[3], inverse_[3];
  std::vector<int> starts_, positions_;
};

// Entry k is (Item(k), Group(k)).
class mgt_ProximityBin : public mgt_Bin {
public:
  mgt_ProximityBin();
  ~mgt_ProximityBin() override;
  void AddItem(int item) {
    items_.Add(item);
    if (index_) index_.reset();
  }
  void AddGroup(int group) { groups_.Add(group); }
  int Count() const { return items_.Length(); }
  int Item(int k) const { return items_[k]; }
  int Group(int k) const { return groups_[k]; }
  omu_Varray<int> const& Items() const { return items_; }
  omu_Varray<int> const& Groups() const { return groups_; }
  // The finer grid of a crowded bin, null until made; adding an entry drops it.
  mgt_BinIndex const* Index() const { return index_.get(); }
  void SetIndex(std::unique_ptr<mgt_BinIndex> index) { index_ = std::move(index); }

private:
  omu_Varray<int> items_;
  omu_Varray<int> groups_;
  std::unique_ptr<mgt_BinIndex> index_;
};

// Entry k is (Node(k), Group(k), Coordinates()[k]).
class mgt_NodalBin : public mgt_Bin {
public:
  mgt_NodalBin();
  void AddNode(int node, int group, float x, float y, float z) {
    nodes_.Add(node);
    groups_.Add(group);
    coords_.Append(x, y, z);
  }
  int Count() const { return nodes_.Length(); }
  int Node(int k) const { return nodes_[k]; }
  int Group(int k) const { return groups_[k]; }
  mgt_FloatPointArray const& Coordinates() const { return coords_; }

private:
  omu_Varray<int> nodes_;
  omu_Varray<int> groups_;
  mgt_FloatPointArray coords_;
};

class mgt_BinSort : public mem_AllocationOperators {
public:
  // An empty sort of n bins per axis (at least 1) over the box. A bin
  // array whose byte count overflows 32 bits is refused as out of memory.
  mgt_BinSort(unsigned n, double xmin, double xmax, double ymin, double ymax, double zmin, double zmax);
  mgt_BinSort(mgt_BinSort const&) = delete;
  mgt_BinSort& operator=(mgt_BinSort const&) = delete;
  virtual ~mgt_BinSort();

  // The index along one axis, in 0..n-1: clamped in double before the
  // conversion, so that a huge value lands in bin n - 1 and one below the
  // minimum or not a number in bin 0.
  unsigned GetAxisIndex(double coordinate, double minimum, double inverse) const {
    if (!(coordinate >= minimum)) return 0;
    double const k = (coordinate - minimum) * inverse;
    if (!(k < double(n_))) return n_ - 1;
    return unsigned(k);
  }
  unsigned GetFlatIndex(unsigned i, unsigned j, unsigned k) const { return i + j * n_ + k * n2_; }
  // The three axis indices (0 on a flat axis); returns the flat index.
  unsigned GetBinIndices(double x, double y, double z, unsigned& i, unsigned& j, unsigned& k) const {
    i = flat_[0] ? 0 : GetAxisIndex(x, min_[0], inverse_[0]);
    j = flat_[1] ? 0 : GetAxisIndex(y, min_[1], inverse_[1]);
    k = flat_[2] ? 0 : GetAxisIndex(z, min_[2], inverse_[2]);
    return GetFlatIndex(i, j, k);
  }
  // The bin at the point or the indices, made when absent (of the sort's
  // own kind).
  virtual mgt_Bin* GetBin(double x, double y, double z, unsigned& i, unsigned& j, unsigned& k);
  virtual mgt_Bin* GetBin(unsigned i, unsigned j, unsigned k);
  // The bin at a flat index, null when never made.
  mgt_Bin* BinAt(unsigned flat) const { return bins_[flat].get(); }

  unsigned NumBinsPerAxis() const { return n_; }
  unsigned NumBins() const { return n3_; }
  // Bins made so far.
  unsigned NumMadeBins() const { return made_; }
  bool IsFlat(int axis) const { return flat_[axis]; }
  double CellSize(int axis) const { return cell_[axis]; }
  // The low corner of the grid along an axis.
  double Minimum(int axis) const { return min_[axis]; }

protected:
  // The bin at the flat index, made by MakeBin when absent.
  mgt_Bin* Ensure(unsigned flat) {
    std::unique_ptr<mgt_Bin>& bin = bins_[flat];
    if (!bin) Make(bin);
    return bin.get();
  }
  virtual std::unique_ptr<mgt_Bin> MakeBin() const { return std::make_unique<mgt_Bin>(); }

private:
  void Make(std::unique_ptr<mgt_Bin>& bin);
  unsigned n_, n2_, n3_;
  double min_[3], max_[3];
  double cell_[3], inverse_[3];
  std::vector<std::unique_ptr<mgt_Bin>> bins_;
  unsigned made_ = 0;
  bool flat_[3];
};

class mgt_ProximityBinSort : public mgt_BinSort {
public:
  using mgt_BinSort::mgt_BinSort;
  mgt_ProximityBin* ProximityBinAt(unsigned flat) const { return static_cast<mgt_ProximityBin*>(BinAt(flat)); }

  void AddToBin(unsigned flat, int item, int group);
  void AddToBin(unsigned i, unsigned j, unsigned k, int item, int group);
  // The pair goes to every bin the triangle's box touches, once each.
  void AddTriangle(mgt_Triangle const& triangle, int item, int group);
  // The finer grid of the bin at the flat index when it holds at least
  // `crowd` entries (made on first call; `box` answers an entry's box from
  // its item and group); null for a bin less crowded or never made.
  using BoxOf = std::function<void(int item, int group, double low[3], double high[3])>;
  mgt_BinIndex const* CrowdedIndex(unsigned flat, BoxOf const& box, int crowd = 64);

protected:
  std::unique_ptr<mgt_Bin> MakeBin() const override { return std::make_unique<mgt_ProximityBin>(); }
};

class mgt_NodalBinSort : public mgt_BinSort {
public:
  using mgt_BinSort::mgt_BinSort;
  mgt_NodalBin* NodalBinAt(unsigned flat) const { return static_cast<mgt_NodalBin*>(BinAt(flat)); }

  // Appends (node, group, the point as floats) to the bin of the point.
  void AddNode(double x, double y, double z, int node, int group) {
    unsigned i, j, k;
    static_cast<mgt_NodalBin*>(Ensure(GetBinIndices(x, y, z, i, j, k)))->AddNode(node, group, float(x), float(y), float(z));
  }

protected:
  std::unique_ptr<mgt_Bin> MakeBin() const override { return std::make_unique<mgt_NodalBin>(); }
};
