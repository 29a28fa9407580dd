#include "dns_AdaptiveSeeds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bgm_AdaptiveSize.h"
#include "dns_Density.h"
#include "gml_GeometricComponent.h"

bool dns_SetAdaptiveSeeds(dns_EdgeDensity& density, bgm_AdaptiveSize const& size) {
  gml_EdgeGI const* edge = density.Edge();
  double const length = edge ? edge->Length() : 0.0;
  if (!(length > 0.0)) return false;
  // 1 / size at samples equally spaced by arc length, integrated by the
  // trapezoidal rule.
  constexpr int samples = 64;
  std::vector<double> cumulative(samples + 1, 0.0);
  double previous = 0.0;
  for (int i = 0; i <= samples; ++i) {
    gsl_Point const p = edge->PointAt(edge->ParamAtLength(length * i / samples));
    double h = 0.0;
    if (!size.TargetSizeAtCoord(btr_Vec{p.x(), p.y(), p.z()}, h) || !(h > 0.0) || !std::isfinite(h)) return false;
    double const inverse = 1.0 / h;
    if (i > 0) cumulative[std::size_t(i)] = cumulative[std::size_t(i) - 1] + 0.5 * (previous + inverse) * length / samples;
    previous = inverse;
  }
  double const total = cumulative.back();
  int const n = std::max(1, int(std::lround(total)));
  // Seed k sits where the integral reaches k / n of its total.
  std::vector<double> fractions(std::size_t(n) + 1, 0.0);
  fractions.back() = 1.0;
  std::size_t j = 1;
  for (int k = 1; k < n; ++k) {
    double const target = total * k / n;
    while (j < cumulative.size() - 1 && cumulative[j] < target) ++j;
    double const a = cumulative[j - 1], b = cumulative[j];
    double const w = b > a ? (target - a) / (b - a) : 0.0;
    fractions[std::size_t(k)] = (double(j - 1) + w) / samples;
  }
  // Seeds run from the density's first element vertex.
  if (density.FirstElemVertex() != edge->StartVertex())
    for (double& f : fractions) f = 1.0 - f;
  if (density.FirstElemVertex() != edge->StartVertex()) std::reverse(fractions.begin(), fractions.end());
  density.SetAdaptiveSeedFractions(fractions);
  return true;
}
