#pragma once
// Copy-on-write row-major two-dimensional array.
#include <vector>

#include "cow_COW.h"

template <class T>
struct cow_2DArrayRep {
  int rows = 0;
  int columns = 0;
  std::vector<T> data;
};

[[noreturn]] void cow_RaiseOutOfRange(long index, long count);

template <class T>
class cow_2DArray {
public:
  cow_2DArray() = default;
  cow_2DArray(int rows, int columns, T const& fill = T()) {
    auto* r = rep_.Get();
    r->rows = rows;
    r->columns = columns;
    r->data.assign(std::size_t(rows) * std::size_t(columns), fill);
  }
  int Rows() const { return rep_.IsNull() ? 0 : rep_.ConstGet()->rows; }
  int Columns() const { return rep_.IsNull() ? 0 : rep_.ConstGet()->columns; }
  // Element address; unshares the representation first.
  T& At(int row, int column) {
    Check(row, column);
    auto* r = rep_.Get();
    return r->data[std::size_t(column) + std::size_t(row) * std::size_t(r->columns)];
  }
  T const& ConstAt(int row, int column) const {
    Check(row, column);
    auto const* r = rep_.ConstGet();
    return r->data[std::size_t(column) + std::size_t(row) * std::size_t(r->columns)];
  }

private:
  void Check(int row, int column) const {
    if (row < 0 || row >= Rows()) cow_RaiseOutOfRange(row, Rows());
    if (column < 0 || column >= Columns()) cow_RaiseOutOfRange(column, Columns());
  }
  cow_COW<cow_2DArrayRep<T>> rep_;
};
