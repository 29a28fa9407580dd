// The orientation signs of the boundary check on points where the
// floating-point filter cannot decide (points on a plane or a line, exactly
// or to rounding, and a few units in the last place off it): each sign is
// the exact sum's, and on points of a lattice (dyadic coordinates whose
// determinants fit 128-bit integers) that of the integer determinant.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "tet_Orientation.h"

namespace {

using Point = std::array<double, 3>;

gsl_Vector Vec(Point const& p) { return {p[0], p[1], p[2]}; }

int Sign(__int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Counts of each sign, so that each family is seen to reach zero and both
// others (their filter undecided) rather than one answer.
struct Signs {
  int count[3] = {0, 0, 0};
  void Add(int s) { ++count[s + 1]; }
};

// A family of point sets: the sets and, where they lie on a lattice of a
// power of two, the lattice's integer coordinates.
struct OrientationSweep : ::testing::Test {
  std::mt19937_64 random{20270102};
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
  long long Integer(long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(random); }
  // A step of a size from a millionth to a thousand, either way.
  double Step() { return (Integer(0, 1) == 1 ? 1.0 : -1.0) * std::pow(10.0, Uniform(-6.0, 3.0)); }
  // x moved by 1 to 3 units in the last place, up or down.
  double Nudge(double x) {
    int const steps = int(Integer(1, 3));
    bool const up = Integer(0, 1) == 1;
    for (int k = 0; k < steps; ++k) x = std::nextafter(x, up ? INFINITY : -INFINITY);
    return x;
  }
};

constexpr int kSets = 4000;

TEST_F(OrientationSweep, SpaceSignsAreTheExactSumsOnPlanes) {
  // 0: a plane of one constant coordinate; 1: a lattice plane (integers
  // over 2^12, off a large corner); 2: a tilted plane by rounded steps;
  // 3: the cube grid's points i/n on the plane x = y; 4: lattice planes
  // and 5: rounded planes with a corner nudged by units in the last place.
  for (int family = 0; family < 6; ++family) {
    SCOPED_TRACE("family " + std::to_string(family));
    Signs seen;
    for (int set = 0; set < kSets; ++set) {
      std::array<Point, 4> p;
      std::array<std::array<long long, 3>, 4> lattice{};
      bool const onLattice = family == 1 || family == 4;
      if (family == 0) {
        int const axis = int(Integer(0, 2));
        double const at = Uniform(-3.0, 3.0);
        for (Point& q : p) {
          for (int k = 0; k < 3; ++k) q[std::size_t(k)] = Uniform(-3.0, 3.0);
          q[std::size_t(axis)] = at;
        }
      } else if (onLattice) {
        std::array<long long, 3> o, u, v;
        for (int k = 0; k < 3; ++k) {
          o[std::size_t(k)] = Integer(-(1LL << 28), 1LL << 28);
          u[std::size_t(k)] = Integer(-64, 64);
          v[std::size_t(k)] = Integer(-64, 64);
        }
        for (std::size_t i = 0; i < 4; ++i) {
          long long const s = Integer(-4000, 4000), t = Integer(-4000, 4000);
          for (std::size_t k = 0; k < 3; ++k) {
            lattice[i][k] = o[k] + s * u[k] + t * v[k];
            p[i][k] = std::ldexp(double(lattice[i][k]), -12);
          }
        }
      } else if (family == 3) {
        int const n = int(Integer(2, 400));
        for (Point& q : p) {
          double const x = double(Integer(0, n)) / n;
          q = {x, x, double(Integer(0, n)) / n};
        }
      } else {
        // Off a far corner (differences mostly exact), or through the
        // origin by steps of many sizes (differences rounded).
        bool const far = Integer(0, 1) == 1;
        Point o, u, v;
        for (int k = 0; k < 3; ++k) {
          o[std::size_t(k)] = far ? Uniform(-1000.0, 1000.0) : 0.0;
          u[std::size_t(k)] = Uniform(-1.0, 1.0);
          v[std::size_t(k)] = Uniform(-1.0, 1.0);
        }
        for (Point& q : p) {
          double const s = far ? Uniform(-5.0, 5.0) : Step(), t = far ? Uniform(-5.0, 5.0) : Step();
          for (std::size_t k = 0; k < 3; ++k) q[k] = o[k] + s * u[k] + t * v[k];
        }
      }
      if (family >= 4) {
        std::size_t const i = std::size_t(Integer(0, 3)), k = std::size_t(Integer(0, 2));
        p[i][k] = Nudge(p[i][k]);
      }
      gsl_Vector const a = Vec(p[0]), b = Vec(p[1]), c = Vec(p[2]), d = Vec(p[3]);
      int const sign = tet_Orient3d(a, b, c, d);
      ASSERT_EQ(sign, tet_Orient3dExact(a, b, c, d)) << "set " << set;
      if (family == 0 || family == 1) ASSERT_EQ(sign, 0) << "set " << set;
      // A nudged corner leaves the lattice: the exact sum's sign alone.
      if (family == 1) {
        __int128 m[3][3];
        for (std::size_t i = 0; i < 3; ++i)
          for (std::size_t k = 0; k < 3; ++k) m[i][k] = __int128(lattice[i][k] - lattice[3][k]);
        __int128 const det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        ASSERT_EQ(sign, Sign(det)) << "set " << set;
      }
      seen.Add(sign);
    }
    // Exact zeros where the points lie on a plane exactly, both signs
    // where they lie off it by rounding.
    if (family == 0 || family == 1 || family == 3) EXPECT_GT(seen.count[1], 0);
    if (family == 2 || family >= 4) {
      EXPECT_GT(seen.count[0], 0);
      EXPECT_GT(seen.count[2], 0);
    }
  }
}

TEST_F(OrientationSweep, PlaneSignsAreTheExactSumsOnLines) {
  // 0: a line of one constant coordinate; 1: a lattice line (integers over
  // 2^12, off a large corner); 2: a line by rounded steps; 3: the cube
  // grid's diagonal points (i/n, i/n) and (i/n, (i + 1)/n); 4: lattice
  // lines and 5: rounded lines with a point nudged by units in the last
  // place; 6: lattice triangles of any shape.
  for (int family = 0; family < 7; ++family) {
    SCOPED_TRACE("family " + std::to_string(family));
    Signs seen;
    for (int set = 0; set < kSets; ++set) {
      std::array<tet_Flat, 3> p;
      std::array<std::array<long long, 2>, 3> lattice{};
      bool const onLattice = family == 1 || family == 4 || family == 6;
      if (family == 0) {
        bool const alongU = Integer(0, 1) == 1;
        double const at = Uniform(-3.0, 3.0);
        for (tet_Flat& q : p) q = alongU ? tet_Flat{Uniform(-3.0, 3.0), at} : tet_Flat{at, Uniform(-3.0, 3.0)};
      } else if (onLattice) {
        std::array<long long, 2> o, u;
        for (std::size_t k = 0; k < 2; ++k) {
          o[k] = Integer(-(1LL << 28), 1LL << 28);
          u[k] = Integer(-64, 64);
        }
        for (std::size_t i = 0; i < 3; ++i) {
          long long const s = Integer(-4000, 4000);
          for (std::size_t k = 0; k < 2; ++k)
            lattice[i][k] = family == 6 ? o[k] + Integer(-3000, 3000) : o[k] + s * u[k];
          p[i] = {std::ldexp(double(lattice[i][0]), -12), std::ldexp(double(lattice[i][1]), -12)};
        }
      } else if (family == 3) {
        int const n = int(Integer(2, 400));
        for (tet_Flat& q : p) {
          long long const i = Integer(0, n - 1);
          q = {double(i) / n, double(i + Integer(0, 1)) / n};
        }
      } else {
        bool const far = Integer(0, 1) == 1;
        tet_Flat const o = far ? tet_Flat{Uniform(-1000.0, 1000.0), Uniform(-1000.0, 1000.0)} : tet_Flat{0.0, 0.0};
        tet_Flat const u{Uniform(-1.0, 1.0), Uniform(-1.0, 1.0)};
        for (tet_Flat& q : p) {
          double const s = far ? Uniform(-5.0, 5.0) : Step();
          q = {o.u + s * u.u, o.v + s * u.v};
        }
      }
      if (family == 4 || family == 5) {
        tet_Flat& q = p[std::size_t(Integer(0, 2))];
        double& x = Integer(0, 1) == 1 ? q.u : q.v;
        x = Nudge(x);
      }
      int const sign = tet_Orient2d(p[0], p[1], p[2]);
      ASSERT_EQ(sign, tet_Orient2dExact(p[0], p[1], p[2])) << "set " << set;
      if (family == 0 || family == 1) ASSERT_EQ(sign, 0) << "set " << set;
      if (family == 1 || family == 6) {
        __int128 const det = __int128(lattice[1][0] - lattice[0][0]) * (lattice[2][1] - lattice[0][1]) -
                             __int128(lattice[1][1] - lattice[0][1]) * (lattice[2][0] - lattice[0][0]);
        ASSERT_EQ(sign, Sign(det)) << "set " << set;
      }
      seen.Add(sign);
    }
    if (family == 0 || family == 1 || family == 3) EXPECT_GT(seen.count[1], 0);
    if (family >= 2) {
      EXPECT_GT(seen.count[0], 0);
      EXPECT_GT(seen.count[2], 0);
    }
  }
}

}  // namespace
