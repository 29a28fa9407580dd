#pragma once

// An arrow to draw: its foot, its direction and length, and the head radius
// and stem length as fractions of the arrow.
class gru_Arrow {
public:
  gru_Arrow() = default;
  gru_Arrow(double const point[3], double const vector[3]);
  void SetHeadRadiusPercent(double r) { headRadius_ = r; }
  void SetStemLengthPercent(double s) { stemLength_ = s; }
  double HeadRadiusPercent() const { return headRadius_; }
  double StemLengthPercent() const { return stemLength_; }
  // Multiplies the direction.
  void Scale(double factor);
  double const* Point() const { return point_; }
  double const* Vector() const { return vector_; }
private:
  double point_[3] = {0, 0, 0};
  double vector_[3] = {0, 0, 1};
  double headRadius_ = 0.0;
  double stemLength_ = 0.0;
};
