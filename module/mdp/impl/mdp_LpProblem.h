#pragma once
// The lp_solve problem of one solve, owned: it is deleted on every path out
// of its scope. Rows are built sparsely; senses are the solver's own.
//
// Rows given between BeginRows and EndRows are collected and handed to the
// solver column by column at EndRows: the solver's own row mode copies its
// matrix on every row here (quadratic in the rows), while adding whole
// columns stays linear in the nonzeros. The problem is the same.
#include <vector>

struct _lprec;

class mdp_LpProblem {
public:
  mdp_LpProblem() = default;
  // An empty problem with n columns, lower bounds 0 and no upper bounds.
  explicit mdp_LpProblem(int columns);
  ~mdp_LpProblem();
  mdp_LpProblem(mdp_LpProblem&& o) noexcept : lp_(o.lp_), columns_(o.columns_) { o.lp_ = nullptr; }
  mdp_LpProblem& operator=(mdp_LpProblem&& o) noexcept;
  mdp_LpProblem(mdp_LpProblem const&) = delete;
  mdp_LpProblem& operator=(mdp_LpProblem const&) = delete;

  _lprec* Get() const { return lp_; }
  explicit operator bool() const { return lp_ != nullptr; }
  void Reset();

  enum Sense { Equal, AtLeast };
  void BeginRows();
  void EndRows();
  void SetObjective(std::vector<double>& values, std::vector<int>& columns);
  void AddRow(std::vector<double>& values, std::vector<int>& columns, Sense sense, double rhs);

  int Columns() const;
  int Rows() const;
  long NonZeros() const;
  void SetInt(int column, bool isInt);
  void SetAllInt(bool isInt);
  void SetUpperBound(int column, double v);
  void SetLowerBound(int column, double v);
  double UpperBound(int column) const;
  double LowerBound(int column) const;
  // The solver's result code.
  int Solve();
  // Entry 0 the objective, entry c the value of column c.
  std::vector<double> Solution() const;
  double Objective() const;
  // Writes the problem in LP text form to an open file.
  bool WriteLP(void* file) const;

  // Result codes that carry a usable solution, and the others by meaning.
  static bool Found(int code);
  static bool IsInfeasible(int code);
  static bool IsUnbounded(int code);
  static bool IsUserAbort(int code);

private:
  _lprec* lp_ = nullptr;
  int columns_ = 0;
  bool collecting_ = false;
  // Collected rows: senses, right-hand sides and entries (row, column, value).
  std::vector<int> types_;
  std::vector<double> rhs_;
  std::vector<int> entryRow_;
  std::vector<int> entryColumn_;
  std::vector<double> entryValue_;
  std::vector<double> objective_;
};
