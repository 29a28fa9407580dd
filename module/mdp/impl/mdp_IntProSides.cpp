// Side-count corrections of three- and five-sided faces meshed by midpoint
// subdivision: elements move from a too-long side to the others in
// proportion to their counts.
#include <cmath>

#include "mdp_IntPro.h"

namespace {
// Nearest integer, halves away from zero on the positive side only:
// 2.5 -> 3, -2.5 -> -2, -2.6 -> -3.
int Round(double x) {
  int n = int(x);
  double f = x - n;
  if (f >= 0.5) return n + 1;
  if (f < -0.5) return n - 1;
  return n;
}

int HalfUp(int x) { return int(std::ceil(x * 0.5)); }
}  // namespace

bool mdp_IntPro::CorrectThreeSides(int a, int b, int c, int& p, int& q, int& r) {
  p = a;
  q = b;
  r = c;
  int m1 = HalfUp(b + c - a), m2 = HalfUp(a - b + c), m3 = HalfUp(a + b - c);
  if (m1 >= 0 && m2 >= 0 && m3 >= 0) {
    for (int* s : {&p, &q, &r})
      if (*s < 2) *s = 2;
    return p != a || q != b || r != c;
  }
  double h = a + b + c;
  if (m1 < 0) {
    double k = (a - b - c + 2) / h;
    p = a + Round(-a * k);
    q = b + Round(b * k);
    r = c + Round(c * k);
  } else if (m2 < 0) {
    double k = (b - a - c + 2) / h;
    p = a + Round(a * k);
    q = b + Round(-b * k);
    r = c + Round(c * k);
  } else {
    double k = (c - a - b + 2) / h;
    p = a + Round(a * k);
    q = b + Round(b * k);
    r = c + Round(-c * k);
  }
  return true;
}

bool mdp_IntPro::CorrectFiveSides(int a, int b, int c, int d, int e, int& p, int& q, int& r, int& s, int& t) {
  int in[5] = {a, b, c, d, e};
  int* out[5] = {&p, &q, &r, &s, &t};
  for (int i = 0; i < 5; ++i) *out[i] = in[i];
  // Each condition: the two sides that may be too long, by position.
  static int const longSides[5][2] = {{2, 3}, {3, 4}, {0, 4}, {0, 1}, {1, 2}};
  int total = a + b + c + d + e;
  int sums[5];
  bool ok = true;
  for (int k = 0; k < 5; ++k) {
    int x = total - 2 * (in[longSides[k][0]] + in[longSides[k][1]]);
    sums[k] = x;
    ok = ok && HalfUp(x) >= 0;
  }
  if (ok) {
    bool changed = false;
    for (int i = 0; i < 5; ++i)
      if (*out[i] < 2) {
        *out[i] = 2;
        changed = true;
      }
    return changed;
  }
  double h = total;
  double correction[5] = {0, 0, 0, 0, 0};
  int violated = 0;
  for (int k = 0; k < 5; ++k) {
    if (HalfUp(sums[k]) >= 0) continue;
    double kk = (-sums[k] + 2) / h;
    for (int i = 0; i < 5; ++i) {
      bool isLong = i == longSides[k][0] || i == longSides[k][1];
      correction[i] += (isLong ? -in[i] : in[i]) * kk;
    }
    ++violated;
  }
  for (int i = 0; i < 5; ++i) *out[i] = in[i] + Round(correction[i] / violated);
  return true;
}
