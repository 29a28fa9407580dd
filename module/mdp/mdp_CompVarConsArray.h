#pragma once
// Soft targets of the seed program. Each record owns two deviation
// variables (positive, negative) whose weighted sum the program minimises:
//   kind 1  exact (an exactly seeded edge, or a hard two-radial target);
//   kind 2  balance of two coedge lists (3 when the caller's flag is clear);
//   kind 4  soft target of an edge or of two radial densities.
#include <memory>
#include <vector>

#include "mdp_GlobalVarArray.h"
#include "mdp_Topology.h"

class mdp_CompVarCons {
public:
  // An edge target across two radial densities of a cell.
  mdp_CompVarCons(mdp_Coedge const* c, mdp_RadialDensity* a, mdp_RadialDensity* b);
  // An edge target.
  explicit mdp_CompVarCons(mdp_Coedge const* c);
  // Two radial densities against a target value.
  mdp_CompVarCons(mdp_RadialDensity* a, mdp_RadialDensity* b, int target, bool exact);
  // Balance of two coedge lists.
  mdp_CompVarCons(mdp_CoedgeList const& first, mdp_CoedgeList const& second, bool flag);

  int Kind() const { return kind_; }
  mdp_Coedge const* Coedge() const { return coedge_; }
  mdp_CoedgeList const& FirstList() const { return first_; }
  mdp_CoedgeList const& SecondList() const { return second_; }
  bool IsListPair() const { return listPair_; }
  mdp_RadialDensity* Radial1() const { return rd1_; }
  mdp_RadialDensity* Radial2() const { return rd2_; }
  int PositiveIndex() const { return pos_; }
  int NegativeIndex() const { return neg_; }
  void SetIndices(int pos, int neg) { pos_ = pos; neg_ = neg; }
  int PositiveValue() const { return posValue_; }
  int NegativeValue() const { return negValue_; }
  void SetPositiveValue(int v) { posValue_ = v; }
  void SetNegativeValue(int v) { negValue_ = v; }
  int Target() const { return target_; }
  // Minus the coedge's propagated count, or minus the target.
  int RightHandSide() const;
  bool IsCoedgeOnly() const { return coedge_ && !rd1_ && !rd2_; }
  // A target of two radial densities without a coedge, kind 1.
  bool IsHardRadialTarget() const { return kind_ == 1 && !coedge_ && rd1_ && rd2_; }

private:
  int kind_;
  mdp_Coedge const* coedge_ = nullptr;
  mdp_CoedgeList first_;
  mdp_CoedgeList second_;
  bool listPair_ = false;
  mdp_RadialDensity* rd1_ = nullptr;
  mdp_RadialDensity* rd2_ = nullptr;
  int pos_ = -1;
  int neg_ = -1;
  int posValue_ = -1;
  int negValue_ = -1;
  int target_ = 0;
};

class mdp_CompVarConsArray {
public:
  explicit mdp_CompVarConsArray(int capacity = 20);
  // Appends the record and numbers its two deviation variables.
  mdp_CompVarCons* Add(std::unique_ptr<mdp_CompVarCons> cons, mdp_GlobalVarArray& globals);
  void UpdateValue(int globalIndex, int value);
  int Count() const { return int(records_.size()); }
  int Capacity() const { return capacity_; }
  mdp_CompVarCons* Get(int i) const;
  void Release() { records_.clear(); byIndex_.clear(); }

private:
  int capacity_;
  std::vector<std::unique_ptr<mdp_CompVarCons>> records_;
  // Record position by global index of a deviation variable (-1: none).
  std::vector<int> byIndex_;
};
