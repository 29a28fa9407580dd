#pragma once
// Variable-length arrays of the scripting layer: values (omu_Varray) and
// owned objects (omu_ObjVarray). Indexing is checked.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "mem_AllocationOperators.h"

[[noreturn]] void cow_RaiseOutOfRange(long index, long count);

class omu_BaseVarray : public mem_AllocationOperators {
public:
  virtual ~omu_BaseVarray() = default;
  virtual int Length() const = 0;
  bool IsEmpty() const { return Length() == 0; }
protected:
  void Check(long i) const {
    if (i < 0 || i >= Length()) cow_RaiseOutOfRange(i, Length());
  }
};

template <class T>
class omu_Varray : public omu_BaseVarray {
public:
  omu_Varray() = default;
  omu_Varray(std::initializer_list<T> v) : data_(v) {}
  int Length() const override { return int(data_.size()); }
  void add(T const& v) { data_.push_back(v); }
  void Add(T const& v) { data_.push_back(v); }
  T& operator[](long i) {
    Check(i);
    return data_[std::size_t(i)];
  }
  T const& operator[](long i) const {
    Check(i);
    return data_[std::size_t(i)];
  }
  void Clear() { data_.clear(); }
  void Reserve(std::size_t n) { data_.reserve(n); }
  T* Data() { return data_.data(); }
  T const* Data() const { return data_.data(); }
  typename std::vector<T>::const_iterator begin() const { return data_.begin(); }
  typename std::vector<T>::const_iterator end() const { return data_.end(); }
private:
  std::vector<T> data_;
};

template <class T>
class omu_ObjVarray : public omu_BaseVarray {
public:
  int Length() const override { return int(data_.size()); }
  void Add(std::unique_ptr<T> v) { data_.push_back(std::move(v)); }
  T& operator[](long i) {
    Check(i);
    return *data_[std::size_t(i)];
  }
  T const& operator[](long i) const {
    Check(i);
    return *data_[std::size_t(i)];
  }
  void Clear() { data_.clear(); }
private:
  std::vector<std::unique_ptr<T>> data_;
};
