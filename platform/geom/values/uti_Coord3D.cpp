#include "uti_Coord3D.h"

uti_Coord3D& uti_Coord3D::operator=(uti_Coord3D const& o) {
  if (this == &o) return *this;
  for (int i = 0; i < 3; ++i) c_[i] = o.c_[i];
  uid_ = o.uid_;
  return *this;
}

void uti_CoordCont3D::Grow(int capacity) {
  if (capacity <= capacity_) return;
  capacity_ = capacity;
  list_.Initialize(capacity);
}
