#pragma once
// A program reduced before it is solved, with the same optimum as the
// program it comes from:
// - variables with the same entry in every row and the same objective
//   weight (the two radials of an edge, always summed) are solved as their
//   sum, which carries the sum of their bounds, and the sum is shared out
//   evenly within their bounds afterwards; only while they agree on
//   integrality (Fits);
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
// - a part that is a star (one variable x in every row, each row
//   a x + p - q = b with deviations p, q >= 0 of that row alone, weighed
//   not below zero: targets on a chain of equal counts) is solved directly:
//   its cost is convex and piecewise linear in x, so the least x where the
//   slope turns positive is optimal, the greatest of equal costs (for an
//   integer x, the better integer beside it, the greater of equals). lp_solve is made for a part only when needed.
#include <utility>
#include <vector>

#include "mdp_LpProblem.h"

class mdp_ReducedProgram {
public:
  // Summed variables are found only when `sums` is set.
  explicit mdp_ReducedProgram(mdp_LpProblem const& program, bool sums = true);
  ~mdp_ReducedProgram();
  mdp_ReducedProgram(mdp_ReducedProgram const&) = delete;
  mdp_ReducedProgram& operator=(mdp_ReducedProgram const&) = delete;

  // Solves with the program's current bounds and integrality; fills the
  // solution of the program's own columns (entry 0 the objective) and
  // answers an lp_solve result code.
  int Solve(mdp_LpProblem const& program, std::vector<double>& solution);

  // Whether the program's integrality still lets every sum stand for its
  // variables (all integer or all not).
  bool Fits(mdp_LpProblem const& program) const;

  int Representatives() const { return representatives_; }
  int Sums() const { return int(sumStart_.size()) - 1; }
  int Parts() const { return int(parts_.size()); }
  int KeptRows() const { return keptRows_; }

private:
  struct BoundRow {
    int column;       // representative
    bool equal;       // equality: both bounds
    bool upper;       // an inequality bounding from above
    double value;
  };
  struct StarRow {
    double a, b;     // a x + p - q = b
    int plus, minus;  // local columns of p and q
  };
  // A part's columns, rows and entries are ranges of the tables below.
  struct Part {
    mdp_SolverProblem lp;
    bool solvedOnce = false;
    int columnBegin = 0, columnEnd = 0;  // in partColumns_ (and its bounds)
    int rowBegin = 0, rowEnd = 0;        // in rowTypes_, rowRhs_
    int startBegin = 0;                  // columns + 1 in columnStart_, local to entryBegin
    int entryBegin = 0;                  // in entryRow_, entryValue_ (no star's)
    // A star: its x (local column, -1 when not a star), its rows from starBegin in star_.
    int core = -1;
    int starBegin = 0;
  };
  void FindStar(Part& part, std::vector<int>& scratch, int const* entryRow, double const* entryValue);
  // A star's entries by columns, as columnStart_ counts them.
  void StarEntries(Part const& part, std::vector<int>& rows, std::vector<double>& values) const;
  // The star's solution at these bounds, or false when they do not allow
  // the direct solve.
  bool SolveStar(Part const& part, std::vector<double> const& lower, std::vector<double> const& upper,
                 std::vector<unsigned char> const& isInt, std::vector<double>& x, double& objective,
                 std::vector<std::pair<double, double>>& rises) const;

  // Columns solved as their sum: the first (lowest) column stands for
  // them; sum s holds sumColumns_[sumStart_[s], sumStart_[s + 1]), ascending.
  void ShareOut(int sum, double total, mdp_LpProblem const& program, std::vector<double>& solution) const;

  std::vector<int> leader_;     // column -> the column standing for its sum (itself if none)
  std::vector<int> sumOf_;      // leader -> its sum (-1 none)
  std::vector<int> sumStart_{0};
  std::vector<int> sumColumns_;
  std::vector<int> rep_;        // column -> representative column
  std::vector<int> partOf_;     // representative -> part (-1 none)
  std::vector<double> weight_;  // representative -> objective weight
  std::vector<BoundRow> boundRows_;
  std::vector<Part> parts_;
  // The parts' representatives by local column, with the bounds and
  // integrality last given to lp_solve (made with the first lp_solve problem).
  std::vector<int> partColumns_;
  std::vector<double> partLower_, partUpper_;
  std::vector<unsigned char> partIsInt_;
  // The parts' problems by columns, kept until lp_solve is made for them.
  std::vector<unsigned char> rowTypes_;
  std::vector<double> rowRhs_;
  std::vector<int> columnStart_, entryRow_;
  std::vector<double> entryValue_;
  std::vector<StarRow> star_;
  bool alwaysInfeasible_ = false;
  int representatives_ = 0;
  int keptRows_ = 0;
};
