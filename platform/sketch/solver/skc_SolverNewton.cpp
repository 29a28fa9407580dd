#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseQR>

#include <algorithm>
#include <cmath>

#include "skc_SolverBackend.h"

namespace {

using Triplets = std::vector<Eigen::Triplet<double>>;

// Local numbering of the free values of a problem.
class LocalIndex {
public:
  explicit LocalIndex(std::vector<int> const& params) {
    for (int i = 0; i < static_cast<int>(params.size()); ++i) sorted_.push_back({params[i], i});
    std::sort(sorted_.begin(), sorted_.end());
  }
  int operator()(int global) const {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<int, int>{global, -1});
    return it != sorted_.end() && it->first == global ? it->second : -1;
  }

private:
  std::vector<std::pair<int, int>> sorted_;
};

int CountRows(skc_SolverProblem const& pb, std::vector<int>& rowOf) {
  double f[skc_SolverModel::kMaxResiduals];
  int m = 0;
  rowOf.clear();
  for (int h : pb.items) {
    rowOf.push_back(m);
    m += pb.model->Residuals(h, f);
  }
  rowOf.push_back(m);
  return m;
}

void Residuals(skc_SolverProblem const& pb, Eigen::VectorXd& r) {
  double f[skc_SolverModel::kMaxResiduals];
  int row = 0;
  for (int h : pb.items) {
    int n = pb.model->Residuals(h, f);
    for (int i = 0; i < n; ++i) r[row++] = f[i];
  }
}

// Central differences, item by item over the values it reads.
void Jacobian(skc_SolverProblem const& pb, LocalIndex const& local, std::vector<int> const& rowOf, Triplets& out) {
  out.clear();
  skc_SolverModel& m = *pb.model;
  double fp[skc_SolverModel::kMaxResiduals], fm[skc_SolverModel::kMaxResiduals];
  for (std::size_t k = 0; k < pb.items.size(); ++k) {
    int h = pb.items[k];
    int rows = rowOf[k + 1] - rowOf[k];
    if (rows == 0) continue;
    for (int j : m.At(h).deps) {
      int col = local(j);
      if (col < 0) continue;
      double v = m.values[j];
      double step = 1e-7 * std::max(1.0, std::fabs(v));
      m.values[j] = v + step;
      m.Residuals(h, fp);
      m.values[j] = v - step;
      m.Residuals(h, fm);
      m.values[j] = v;
      for (int i = 0; i < rows; ++i) {
        double d = (fp[i] - fm[i]) / (2.0 * step);
        if (d != 0.0) out.emplace_back(rowOf[k] + i, col, d);
      }
    }
  }
}

Eigen::MatrixXd DenseJacobian(skc_SolverProblem const& pb, int& m) {
  std::vector<int> rowOf;
  m = CountRows(pb, rowOf);
  LocalIndex local(pb.params);
  Triplets t;
  Jacobian(pb, local, rowOf, t);
  Eigen::MatrixXd J = Eigen::MatrixXd::Zero(m, pb.params.size());
  for (auto const& e : t) J(e.row(), e.col()) += e.value();
  return J;
}

constexpr double kRankThreshold = 1e-9;

}  // namespace

std::vector<int> skc_SolverNewton::Dependent(skc_SolverProblem const& pb) {
  std::vector<int> out;
  std::vector<int> rowOf;
  int m = CountRows(pb, rowOf);
  int n = static_cast<int>(pb.params.size());
  if (static_cast<double>(m) * n > 4.0e6) return out;
  Eigen::MatrixXd J = DenseJacobian(pb, m);
  std::vector<Eigen::VectorXd> basis;
  for (std::size_t k = 0; k < pb.items.size(); ++k) {
    bool dependent = false;
    for (int i = rowOf[k]; i < rowOf[k + 1]; ++i) {
      Eigen::VectorXd v = J.row(i).transpose();
      double norm0 = v.norm();
      for (int pass = 0; pass < 2; ++pass)
        for (auto const& b : basis) v -= b.dot(v) * b;
      if (v.norm() <= 1e-7 * std::max(1.0, norm0)) {
        dependent = true;
      } else {
        basis.push_back(v / v.norm());
      }
    }
    if (dependent) out.push_back(pb.items[k]);
  }
  return out;
}

double skc_SolverNewton::Tolerance(skc_SolverProblem const& pb) {
  double scale = 1.0;
  for (int j : pb.params) scale = std::max(scale, std::fabs(pb.model->values[j]));
  return 1e-10 * scale;
}

std::vector<int> skc_SolverNewton::Unmet(skc_SolverProblem const& pb, double tol) {
  std::vector<int> out;
  double f[skc_SolverModel::kMaxResiduals];
  for (int h : pb.items) {
    int n = pb.model->Residuals(h, f);
    for (int i = 0; i < n; ++i)
      if (!(std::fabs(f[i]) <= tol)) {
        out.push_back(h);
        break;
      }
  }
  return out;
}

skc_SolverOutcome skc_SolverNewton::Solve(skc_SolverProblem const& pb) {
  skc_SolverOutcome result;
  skc_SolverModel& model = *pb.model;
  std::vector<int> rowOf;
  int m = CountRows(pb, rowOf);
  int n = static_cast<int>(pb.params.size());
  double tol = Tolerance(pb);
  if (m == 0) {
    result.ok = true;
    return result;
  }
  Eigen::VectorXd r(m), r2(m);
  Residuals(pb, r);
  if (n == 0) {
    result.ok = r.lpNorm<Eigen::Infinity>() <= tol;
    if (!result.ok) result.suspects = Unmet(pb, tol);
    return result;
  }
  bool relax = pb.type == skc_SolutionType::RELAXATION;
  Eigen::VectorXd winv(n), x0(n), delta(n);
  for (int i = 0; i < n; ++i) winv[i] = 1.0 / (pb.weights.empty() ? 1.0 : pb.weights[i]);
  LocalIndex local(pb.params);
  Triplets trip;
  Eigen::SparseMatrix<double> J(m, n);
  double mu = 1e-10;
  double cost = r.squaredNorm();
  // Met within the tolerance: up to two more steps bring the residual down
  // to rounding, as cheap as they are on a converged system.
  double const tight = tol * 1e-4;
  int polish = 0;
  for (int iter = 0; iter < 100; ++iter) {
    double rn = r.lpNorm<Eigen::Infinity>();
    if (rn <= tol) {
      if (rn <= tight || polish == 2 || relax) {
        result.ok = true;
        return result;
      }
      ++polish;
    }
    Jacobian(pb, local, rowOf, trip);
    J.setFromTriplets(trip.begin(), trip.end());
    bool solved = false;
    if (relax) {
      Eigen::SparseMatrix<double> A = J.transpose() * J;
      Eigen::VectorXd g = J.transpose() * r;
      if (g.lpNorm<Eigen::Infinity>() <= tol * 1e-2) break;
      for (int i = 0; i < n; ++i) A.coeffRef(i, i) += mu / winv[i];
      Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(A);
      if (ldlt.info() == Eigen::Success) {
        delta = -ldlt.solve(g);
        solved = ldlt.info() == Eigen::Success;
      }
    } else {
      Eigen::SparseMatrix<double> JW = J * winv.asDiagonal();
      Eigen::SparseMatrix<double> A = JW * J.transpose();
      for (int i = 0; i < m; ++i) A.coeffRef(i, i) += mu;
      Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(A);
      if (ldlt.info() == Eigen::Success) {
        Eigen::VectorXd y = ldlt.solve(-r);
        solved = ldlt.info() == Eigen::Success;
        delta = JW.transpose() * y;
      }
    }
    if (!solved || !delta.allFinite()) {
      if (polish) break;
      mu *= 100.0;
      if (mu > 1e8) break;
      continue;
    }
    for (int i = 0; i < n; ++i) x0[i] = model.values[pb.params[i]];
    bool accepted = false;
    double alpha = 1.0;
    for (int k = 0; k < 12 && !accepted; ++k, alpha *= 0.5) {
      for (int i = 0; i < n; ++i) model.values[pb.params[i]] = x0[i] + alpha * delta[i];
      Residuals(pb, r2);
      double c2 = r2.squaredNorm();
      if (std::isfinite(c2) && c2 < cost) {
        accepted = true;
        cost = c2;
        r = r2;
      }
    }
    if (!accepted) {
      for (int i = 0; i < n; ++i) model.values[pb.params[i]] = x0[i];
      if (polish) break;
      if (relax && delta.lpNorm<Eigen::Infinity>() <= tol) break;
      mu *= 100.0;
      if (mu > 1e8) break;
    } else {
      mu = std::max(mu * 0.1, 1e-12);
      if (relax && (alpha * 2.0) * delta.lpNorm<Eigen::Infinity>() <= tol * 1e-2) break;
    }
  }
  if (r.lpNorm<Eigen::Infinity>() <= tol) {
    result.ok = true;
    return result;
  }
  if (relax) {
    // The best fit stands; what it cannot meet is reported.
    result.ok = true;
    result.suspects = Unmet(pb, std::max(tol, 1e-8));
    return result;
  }
  result.suspects = Dependent(pb);
  if (result.suspects.empty()) result.suspects = Unmet(pb, tol);
  return result;
}

int skc_SolverNewton::Rank(skc_SolverProblem const& pb) {
  std::vector<int> rowOf;
  int m = CountRows(pb, rowOf);
  int n = static_cast<int>(pb.params.size());
  if (m == 0 || n == 0) return 0;
  if (static_cast<double>(m) * n <= 2.5e5) {
    Eigen::MatrixXd J = DenseJacobian(pb, m);
    Eigen::FullPivLU<Eigen::MatrixXd> lu(J);
    lu.setThreshold(kRankThreshold);
    return static_cast<int>(lu.rank());
  }
  LocalIndex local(pb.params);
  Triplets t;
  Jacobian(pb, local, rowOf, t);
  Eigen::SparseMatrix<double> J(m, n);
  J.setFromTriplets(t.begin(), t.end());
  J.makeCompressed();
  Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> qr;
  qr.setPivotThreshold(kRankThreshold);
  qr.compute(J);
  return static_cast<int>(qr.rank());
}

std::vector<int> skc_SolverNewton::FreeDirections(skc_SolverProblem const& pb,
                                                  std::vector<std::vector<int>> const& groups) {
  int n = static_cast<int>(pb.params.size());
  int m = 0;
  Eigen::MatrixXd K;
  if (n == 0) {
    K = Eigen::MatrixXd(0, 0);
  } else {
    Eigen::MatrixXd J = DenseJacobian(pb, m);
    if (m == 0) {
      K = Eigen::MatrixXd::Identity(n, n);
    } else {
      Eigen::FullPivLU<Eigen::MatrixXd> lu(J);
      lu.setThreshold(kRankThreshold);
      if (lu.rank() == n) K = Eigen::MatrixXd(n, 0);
      else K = lu.kernel();
    }
  }
  LocalIndex local(pb.params);
  std::vector<int> out;
  for (auto const& g : groups) {
    std::vector<int> rows;
    for (int j : g) {
      int i = local(j);
      if (i >= 0) rows.push_back(i);
    }
    if (rows.empty() || K.cols() == 0) {
      out.push_back(0);
      continue;
    }
    Eigen::MatrixXd S(rows.size(), K.cols());
    for (std::size_t k = 0; k < rows.size(); ++k) S.row(k) = K.row(rows[k]);
    Eigen::FullPivLU<Eigen::MatrixXd> lu(S);
    lu.setThreshold(1e-8);
    out.push_back(static_cast<int>(lu.rank()));
  }
  return out;
}
