#pragma once
// A program reduced before it is solved, with the same optimum as the
// program it comes from:
// - variables that an equality row ties together (a x - a y = 0: opposite
//   sides of structured faces, chains of equal counts) are merged, by a
//   union-find over those rows, onto one representative that carries the
//   tightest of their bounds, their integrality and the sum of their
//   objective weights;
// - rows left with one variable become bounds of it, rows left with none
//   are checked once;
// - the remaining rows split into independent parts, each its own lp_solve
//   problem, kept from one solve to the next so that a change of bounds
//   starts from the last basis. Variables in no row take their best bound.
#include <vector>

struct _lprec;
class mdp_LpProblem;

class mdp_ReducedProgram {
public:
  explicit mdp_ReducedProgram(mdp_LpProblem const& program);
  ~mdp_ReducedProgram();
  mdp_ReducedProgram(mdp_ReducedProgram const&) = delete;
  mdp_ReducedProgram& operator=(mdp_ReducedProgram const&) = delete;

  // Solves with the program's current bounds and integrality; fills the
  // solution of the program's own columns (entry 0 the objective) and
  // answers an lp_solve result code.
  int Solve(mdp_LpProblem const& program, std::vector<double>& solution);

  int Representatives() const { return representatives_; }
  int Parts() const { return int(parts_.size()); }
  int KeptRows() const { return keptRows_; }

private:
  struct BoundRow {
    int column;       // representative
    bool equal;       // equality: both bounds
    bool upper;       // an inequality bounding from above
    double value;
  };
  struct Part {
    _lprec* lp = nullptr;
    std::vector<int> columns;  // representatives, by local column - 1
    std::vector<double> lower, upper;
    std::vector<unsigned char> isInt;
    bool solvedOnce = false;
  };

  std::vector<int> rep_;        // column -> representative column
  std::vector<int> partOf_;     // representative -> part (-1 none)
  std::vector<double> weight_;  // representative -> objective weight
  std::vector<BoundRow> boundRows_;
  std::vector<Part> parts_;
  bool alwaysInfeasible_ = false;
  int representatives_ = 0;
  int keptRows_ = 0;
};
