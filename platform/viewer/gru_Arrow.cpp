#include "gru_Arrow.h"

gru_Arrow::gru_Arrow(double const point[3], double const vector[3]) {
  for (int k = 0; k < 3; ++k) {
    point_[k] = point[k];
    vector_[k] = vector[k];
  }
}

void gru_Arrow::Scale(double factor) {
  for (double& v : vector_) v *= factor;
}
