#pragma once
// The sides of a structured face region cut at its corners in loop order:
// one run of coedges, side after side, each walked along its coedges.
#include <cstddef>
#include <vector>

class gml_CoedgeGI;

class mms_OrderedSides {
public:
  void Reserve(std::size_t coedges) { coedges_.reserve(coedges); }
  // Starts a new side (at most four) at the coedge.
  void StartSide(gml_CoedgeGI const* c) {
    coedges_.push_back(c);
    ends_[sides_++] = int(coedges_.size());
  }
  // Continues the last side.
  void Append(gml_CoedgeGI const* c) {
    coedges_.push_back(c);
    ends_[sides_ - 1] = int(coedges_.size());
  }
  int NumSides() const { return sides_; }
  // The coedges of side i; none past the last side.
  int NumCoedges(int i) const { return i < sides_ ? ends_[i] - Begin(i) : 0; }
  gml_CoedgeGI const* GetCoedge(int i, int k) const { return coedges_[std::size_t(Begin(i) + k)]; }

private:
  int Begin(int i) const { return i == 0 ? 0 : ends_[i - 1]; }
  std::vector<gml_CoedgeGI const*> coedges_;
  int ends_[4] = {0, 0, 0, 0};
  int sides_ = 0;
};
