#include "sktK_CameraFlight.h"

#include <cmath>

int sktK_AdjustStepCount(double fraction, int step, double elapsed, double total, int count) {
  if (step >= count - 1) return count;
  if (elapsed < 0.2) return count;
  if (elapsed > 2.0 * total) return step + 1;
  if (elapsed > 2.0 * fraction * total) {
    int fit = int(std::trunc(step * total / elapsed));
    return fit > step && total >= 0.001 ? fit : step + 1;
  }
  return elapsed > fraction * total ? count - 1 : count + 1;
}
