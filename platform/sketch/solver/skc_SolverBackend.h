#pragma once
// One interface over the two solvers of a cluster: the constraint library
// (libslvs) and our own Newton / Levenberg-Marquardt solver on Eigen. Both
// take the same problem, so either can be replaced and the two compared.
#include <vector>

#include "skc_SolverModel.h"

// One cluster to solve: the free values, the items whose equations hold them,
// how much each value resists moving, and the kind of solution wanted.
struct skc_SolverProblem {
  skc_SolverModel* model = nullptr;
  std::vector<int> params;          // free values (indices into model->values)
  std::vector<double> weights;      // one per free value; 1 for an ordinary value
  std::vector<int> items;           // handles of items with equations
  std::vector<int> entities;        // entities of the cluster
  std::vector<int> dragged;         // free values being dragged (at their targets)
  skc_SolutionType type = skc_SolutionType::STANDARD;
};

// What a backend answers. On failure `suspects` may name the items it
// found redundant or conflicting, newest last.
struct skc_SolverOutcome {
  bool ok = false;
  std::vector<int> suspects;
};

class skc_SolverBackend {
public:
  virtual ~skc_SolverBackend() = default;
  virtual char const* Name() const = 0;
  // Whether the problem lies within what this solver can do.
  virtual bool CanSolve(skc_SolverProblem const& problem) const = 0;
  // Moves the free values so that the equations hold. The caller restores
  // the values when the answer is a failure.
  virtual skc_SolverOutcome Solve(skc_SolverProblem const& problem) = 0;
};

// Our own solver: Gauss-Newton steps of least change (weighted), damped in
// the Levenberg-Marquardt way, over a sparse Jacobian of the item equations.
class skc_SolverNewton : public skc_SolverBackend {
public:
  char const* Name() const override { return "newton"; }
  bool CanSolve(skc_SolverProblem const&) const override { return true; }
  skc_SolverOutcome Solve(skc_SolverProblem const& problem) override;

  // Tolerance of a residual, relative to the size of the values.
  static double Tolerance(skc_SolverProblem const& problem);
  // Items holding an equation that depends on those before it (in the
  // order of the problem's items, so the newer of a redundant pair).
  static std::vector<int> Dependent(skc_SolverProblem const& problem);
  // Items whose equations do not hold within the tolerance.
  static std::vector<int> Unmet(skc_SolverProblem const& problem, double tolerance);
  // Rank of the Jacobian over the free values; with `perValue` also the
  // number of free directions each free value takes part in (null-space rank
  // of the value subsets named by `groups`, one answer per group).
  static int Rank(skc_SolverProblem const& problem);
  static std::vector<int> FreeDirections(skc_SolverProblem const& problem,
                                         std::vector<std::vector<int>> const& groups);
};

// The constraint library for points, lines, circles and arcs. It keeps
// global state, aborts on bad input and fails past 4,096 unknowns, so every
// input is checked and calls are serialised.
class skc_SolverSlvs : public skc_SolverBackend {
public:
  explicit skc_SolverSlvs(int maxUnknowns = 600) : maxUnknowns_(maxUnknowns) {}
  char const* Name() const override { return "slvs"; }
  bool CanSolve(skc_SolverProblem const& problem) const override;
  skc_SolverOutcome Solve(skc_SolverProblem const& problem) override;
  void SetMaxUnknowns(int n) { maxUnknowns_ = n; }

  static constexpr int kLibraryLimit = 4096;

private:
  bool CanTake(skc_SolverModel const& m, int item) const;
  int maxUnknowns_;
};
