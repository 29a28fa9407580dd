#pragma once
// Arc lengths along one edge, asked many times: the edge's curve and its
// length are made once. Each answer is the edge's own
// (gml_EdgeGI::Length, gml_EdgeGI::ParamAtLength). A straight edge's come
// from its parameter range alone, with no curve made.
#include <memory>

class gml_EdgeGI;

class gml_EdgeArcLengths {
public:
  explicit gml_EdgeArcLengths(gml_EdgeGI const& edge);
  ~gml_EdgeArcLengths();
  gml_EdgeArcLengths(gml_EdgeArcLengths const&) = delete;
  gml_EdgeArcLengths& operator=(gml_EdgeArcLengths const&) = delete;

  // 0 for a degenerate edge.
  double Length() const { return length_; }
  // The edge's parameter range (gml_EdgeGI::ParamRange), read with the curve.
  double Low() const { return low_; }
  double High() const { return high_; }
  // The parameter at arc length s from the start; the start's at s <= 0,
  // the end's at the length or beyond.
  double ParamAt(double s) const;

private:
  struct Curve;
  std::unique_ptr<Curve> curve_;  // none for a degenerate or straight edge
  double low_ = 0, high_ = 0, length_ = 0;
  bool line_ = false;
};
