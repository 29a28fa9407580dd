#pragma once
// The integer program of one solve, owned: columns with bounds and
// integrality, an objective and rows (equal or at least). It is solved
// reduced (mdp_ReducedProgram: variables tied by equality rows merged,
// independent parts solved one by one, each kept between solves so that a
// change of bounds starts from the last basis), or whole by lp_solve as it
// is formulated. Get and WriteLP always show the program as formulated.
// Every lp_solve problem is deleted on every path out of its scope, and
// each one polls the user's interruption while it solves.
#include <memory>
#include <vector>

struct _lprec;
class mdp_ReducedProgram;

// Deletes an lp_solve problem made here.
struct mdp_SolverProblemDelete {
  void operator()(_lprec* lp) const;
};
// An lp_solve problem made here, owned.
using mdp_SolverProblem = std::unique_ptr<_lprec, mdp_SolverProblemDelete>;

class mdp_LpProblem {
public:
  mdp_LpProblem();
  // An empty problem with n columns, lower bounds 0 and no upper bounds.
  explicit mdp_LpProblem(int columns);
  ~mdp_LpProblem();
  mdp_LpProblem(mdp_LpProblem&& o) noexcept;
  mdp_LpProblem& operator=(mdp_LpProblem&& o) noexcept;
  mdp_LpProblem(mdp_LpProblem const&) = delete;
  mdp_LpProblem& operator=(mdp_LpProblem const&) = delete;

  // The whole program as an lp_solve problem, with the current bounds and
  // integrality (made on first use; owned by this object).
  _lprec* Get() const;
  explicit operator bool() const { return columns_ >= 0; }
  void Reset();

  enum Sense { Equal, AtLeast };
  void BeginRows();
  // Room for this many more rows and entries, so that the rows are not
  // moved as they are added.
  void Reserve(int rows, long entries);
  void EndRows();
  void SetObjective(std::vector<double>& values, std::vector<int>& columns);
  void AddRow(std::vector<double>& values, std::vector<int>& columns, Sense sense, double rhs);

  int Columns() const { return columns_ < 0 ? 0 : columns_; }
  int Rows() const { return int(types_.size()); }
  long NonZeros() const;
  void SetInt(int column, bool isInt);
  void SetAllInt(bool isInt);
  bool IsInt(int column) const { return isInt_[std::size_t(column)] != 0; }
  void SetUpperBound(int column, double v) { upper_[std::size_t(column)] = v; }
  void SetLowerBound(int column, double v) { lower_[std::size_t(column)] = v; }
  double UpperBound(int column) const { return upper_[std::size_t(column)]; }
  double LowerBound(int column) const { return lower_[std::size_t(column)]; }

  // Reduced (the default) or whole, as formulated.
  void SetReduced(bool reduced) { reduced_ = reduced; }
  bool IsReduced() const { return reduced_; }
  // The solver's result code (lp_solve's codes for the whole program).
  int Solve();
  // Entry 0 the objective, entry c the value of column c.
  std::vector<double> Solution() const { return solution_; }
  double Objective() const { return solution_.empty() ? 0.0 : solution_[0]; }
  // Writes the program as formulated in LP text form to an open file.
  bool WriteLP(void* file) const;

  // Rows as formulated: sense (Equal or AtLeast), right-hand side and the
  // entries of row r (0-based) between RowStart(r) and RowStart(r + 1).
  Sense RowSense(int r) const { return types_[std::size_t(r)] ? AtLeast : Equal; }
  double RowRhs(int r) const { return rhs_[std::size_t(r)]; }
  int RowStart(int r) const { return rowStart_[std::size_t(r)]; }
  int EntryColumn(int k) const { return entryColumn_[std::size_t(k)]; }
  double EntryValue(int k) const { return entryValue_[std::size_t(k)]; }
  double ObjectiveCoefficient(int column) const { return objective_[std::size_t(column)]; }

  // lp_solve problems alive now (whole and reduced parts), for checks that
  // nothing is left behind.
  static int LiveSolverProblems();

  // Result codes that carry a usable solution, and the others by meaning.
  static bool Found(int code);
  static bool IsInfeasible(int code);
  static bool IsUnbounded(int code);
  static bool IsUserAbort(int code);

private:
  void Free();
  mdp_SolverProblem MakeWhole() const;

  int columns_ = -1;
  bool collecting_ = false;
  bool reduced_ = true;
  // Rows: sense (0 equal, 1 at least), right-hand side, entries by row.
  std::vector<unsigned char> types_;
  std::vector<double> rhs_;
  std::vector<int> rowStart_{0};
  std::vector<int> entryColumn_;
  std::vector<double> entryValue_;
  std::vector<double> objective_;
  std::vector<double> lower_;
  std::vector<double> upper_;
  std::vector<unsigned char> isInt_;
  std::vector<double> solution_;
  mutable mdp_SolverProblem whole_;
  std::unique_ptr<mdp_ReducedProgram> reducedProgram_;
};

// lp_solve's hooks on a new problem: quiet, and aborting when the user has
// interrupted (polled through the seed propagation's progress listener).
void mdp_PrepareSolverProblem(_lprec* lp);
// Solves an lp_solve problem made here and answers lp_solve's code. The
// branch and bound first picks the lowest fractional variable; when that
// search passes mdp_BranchNodeBudget nodes it starts again branching on
// the variable whose pseudo-cost leaves the fewest fractional ones (seed
// programs whose deviation costs tie widely searched 10^5 nodes by the
// first rule, under 10^3 by the second). Both rules are deterministic.
int mdp_SolveSolverProblem(_lprec* lp);
constexpr long long mdp_BranchNodeBudget = 5000;
// A new lp_solve problem of the given rows (senses, right-hand sides) and
// columns given by their entries (row numbers 1-based, 0 the objective),
// deleted with its owner.
// The tables are read, not kept: `rows` types and right-hand sides,
// `columns` + 1 column starts into the entries.
mdp_SolverProblem mdp_MakeSolverProblem(int rows, unsigned char const* types, double const* rhs, int columns,
                                        int const* columnStart, int const* entryRow, double const* entryValue);
