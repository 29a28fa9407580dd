#include "tet_Orientation.h"

#include <array>
#include <cstddef>

namespace {

// The sign of the sum of the products terms[t][0] * ... * terms[t][N - 1]
// times signs[t], exactly: each product split into doubles without
// rounding, added into a nonoverlapping expansion.
template <std::size_t N, std::size_t Terms>
int ExactSign(std::array<std::array<double, N>, Terms> const& terms, std::array<int, Terms> const& signs) {
  constexpr std::size_t kParts = std::size_t(1) << (N - 1);
  std::array<double, kParts * Terms> sum;  // nonoverlapping, smallest first
  std::size_t length = 0;
  for (std::size_t t = 0; t < Terms; ++t) {
    std::array<double, kParts> parts;
    std::size_t count = 1;
    parts[0] = double(signs[t]) * terms[t][0];
    for (std::size_t f = 1; f < N; ++f, count *= 2)
      for (std::size_t p = count; p-- > 0;) {
        double const h = parts[p] * terms[t][f];
        parts[2 * p] = std::fma(parts[p], terms[t][f], -h);
        parts[2 * p + 1] = h;
      }
    for (std::size_t p = 0; p < count; ++p) {
      double b = parts[p];
      if (b == 0.0) continue;
      std::size_t out = 0;
      for (std::size_t k = 0; k < length; ++k) {
        double const x = sum[k], s = x + b, bv = s - x, err = (x - (s - bv)) + (b - bv);
        b = s;
        if (err != 0.0) sum[out++] = err;
      }
      if (b != 0.0) sum[out++] = b;
      length = out;
    }
  }
  return length == 0 ? 0 : (sum[length - 1] > 0.0 ? 1 : -1);
}

// Whether x, computed as b - a, is that difference exactly: the rounding
// error of the sum b + (-a), found without rounding, is zero.
bool ExactDifference(double b, double a, double x) {
  double const bv = x - b;
  return (b - (x - bv)) + (-a - bv) == 0.0;
}

}  // namespace

int tet_Orient3dUndecided(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d,
                          double permanent) {
  // Each product of the permanent has an exactly zero difference in it.
  if (permanent == 0.0) return 0;
  double const adx = a.x() - d.x(), bdx = b.x() - d.x(), cdx = c.x() - d.x();
  double const ady = a.y() - d.y(), bdy = b.y() - d.y(), cdy = c.y() - d.y();
  double const adz = a.z() - d.z(), bdz = b.z() - d.z(), cdz = c.z() - d.z();
  if (ExactDifference(a.x(), d.x(), adx) && ExactDifference(b.x(), d.x(), bdx) && ExactDifference(c.x(), d.x(), cdx) &&
      ExactDifference(a.y(), d.y(), ady) && ExactDifference(b.y(), d.y(), bdy) && ExactDifference(c.y(), d.y(), cdy) &&
      ExactDifference(a.z(), d.z(), adz) && ExactDifference(b.z(), d.z(), bdz) && ExactDifference(c.z(), d.z(), cdz)) {
    // adz (bdx cdy - cdx bdy) + bdz (cdx ady - adx cdy) + cdz (adx bdy - bdx ady)
    std::array<std::array<double, 3>, 6> const terms = {{{adz, bdx, cdy},
                                                         {adz, cdx, bdy},
                                                         {bdz, cdx, ady},
                                                         {bdz, adx, cdy},
                                                         {cdz, adx, bdy},
                                                         {cdz, bdx, ady}}};
    std::array<int, 6> const signs = {1, -1, 1, -1, 1, -1};
    return ExactSign(terms, signs);
  }
  return tet_Orient3dExact(a, b, c, d);
}

int tet_Orient3dExact(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d) {
  // -|b c d| + |a c d| - |a b d| + |a b c|, six products a minor.
  gsl_Vector const* p[4] = {&a, &b, &c, &d};
  std::array<std::array<double, 3>, 24> terms;
  std::array<int, 24> signs;
  std::size_t n = 0;
  for (int skip = 0; skip < 4; ++skip) {
    gsl_Vector const* q[3];
    for (int i = 0, k = 0; i < 4; ++i)
      if (i != skip) q[k++] = p[i];
    int const minor = skip % 2 == 0 ? -1 : 1;
    int const order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int const parity[6] = {1, -1, -1, 1, 1, -1};
    for (int o = 0; o < 6; ++o) {
      terms[n] = {(*q[0])[order[o][0]], (*q[1])[order[o][1]], (*q[2])[order[o][2]]};
      signs[n++] = parity[o] * minor;
    }
  }
  return ExactSign(terms, signs);
}

int tet_Orient2dUndecided(tet_Flat const& a, tet_Flat const& b, tet_Flat const& c, double left, double right) {
  double const bu = b.u - a.u, bv = b.v - a.v, cu = c.u - a.u, cv = c.v - a.v;
  if (ExactDifference(b.u, a.u, bu) && ExactDifference(b.v, a.v, bv) && ExactDifference(c.u, a.u, cu) &&
      ExactDifference(c.v, a.v, cv)) {
    // Products without rounding too: det is left - right.
    if (std::fma(bu, cv, -left) == 0.0 && std::fma(bv, cu, -right) == 0.0)
      return left > right ? 1 : (left < right ? -1 : 0);
    std::array<std::array<double, 2>, 2> const terms = {{{bu, cv}, {bv, cu}}};
    std::array<int, 2> const signs = {1, -1};
    return ExactSign(terms, signs);
  }
  return tet_Orient2dExact(a, b, c);
}

int tet_Orient2dExact(tet_Flat const& a, tet_Flat const& b, tet_Flat const& c) {
  // a.u b.v - a.u c.v - a.v b.u + a.v c.u + b.u c.v - b.v c.u
  std::array<std::array<double, 2>, 6> const terms = {
      {{a.u, b.v}, {a.u, c.v}, {a.v, b.u}, {a.v, c.u}, {b.u, c.v}, {b.v, c.u}}};
  std::array<int, 6> const signs = {1, -1, -1, 1, 1, -1};
  return ExactSign(terms, signs);
}
