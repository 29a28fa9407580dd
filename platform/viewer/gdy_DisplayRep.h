#pragma once
// The display representation of a viewport: how densely symbols are drawn
// on displayed entities (the value is a fraction: one symbol every 1/d
// entities; 0 draws one on each).
#include "mem_AllocationOperators.h"

class gdy_DisplayRep : public mem_AllocationOperators {
public:
  gdy_DisplayRep() = default;
  explicit gdy_DisplayRep(double density) : density_(density) {}
  virtual ~gdy_DisplayRep() = default;
  double SymbolDensity() const { return density_; }
  void SetSymbolDensity(double d) { density_ = d; }
  // Rises whenever what the representation shows changes (a stamp of the
  // feature clock, ftr_NextTimeStamp).
  double TimeStamp() const { return stamp_; }
  void SetTimeStamp(double t) { stamp_ = t; }
private:
  double density_ = 0.0;
  double stamp_ = 0.0;
};
