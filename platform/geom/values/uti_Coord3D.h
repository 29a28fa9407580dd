#pragma once
// Coordinates in single precision and a growable container of them.
#include "cls_Uid.h"
#include "cow_List.h"
#include "mem_AllocationOperators.h"

// Three coordinates, 0 at construction, with an identifier of their own.
class uti_Coord3D : public mem_AllocationOperators {
public:
  uti_Coord3D() = default;
  uti_Coord3D(float x, float y, float z) : c_{x, y, z} {}
  uti_Coord3D(uti_Coord3D const&) = default;
  uti_Coord3D& operator=(uti_Coord3D const& o);
  virtual ~uti_Coord3D() = default;

  float operator[](int i) const { return c_[i]; }
  float& operator[](int i) { return c_[i]; }
  cls_Uid const& Uid() const { return uid_; }
  bool operator==(uti_Coord3D const& o) const { return c_[0] == o.c_[0] && c_[1] == o.c_[1] && c_[2] == o.c_[2]; }

private:
  float c_[3] = {0.f, 0.f, 0.f};
  cls_Uid uid_;
};

// A container of coordinates. The word after the current coordinate is the
// limit of the container (the largest signed 32-bit value at construction).
class uti_CoordCont3D : public mem_AllocationOperators {
public:
  uti_CoordCont3D() = default;
  explicit uti_CoordCont3D(int capacity) { Grow(capacity); }
  virtual ~uti_CoordCont3D() = default;

  void Grow(int capacity);
  int Capacity() const { return capacity_; }
  int Limit() const { return limit_; }
  int Count() const { return list_.Length(); }
  void Append(uti_Coord3D const& c) { list_.Append(c); }
  uti_Coord3D const& Get(int i) const { return list_.ConstGet(i); }
  uti_Coord3D const& Current() const { return current_; }
  void SetCurrent(uti_Coord3D const& c) { current_ = c; }
  cow_List<uti_Coord3D> const& List() const { return list_; }

private:
  int word_ = 0;
  uti_Coord3D current_;
  int limit_ = 2147483647;
  int capacity_ = 0;
  int used_ = 0;
  cow_List<uti_Coord3D> list_;
  cls_Uid uid_;
  cls_Uid uid2_;
};
