#pragma once
// A node of a mesh along a curve with its curve parameter; arrays of them
// are sorted by ascending parameter with qsort and CompareParams.
class mms_NodeCurveParam {
public:
  mms_NodeCurveParam() = default;
  mms_NodeCurveParam(int node, double param) : node_(node), param_(param) {}
  ~mms_NodeCurveParam() {}
  int GetNode() const { return node_; }
  void SetNode(int node) { node_ = node; }
  double GetParam() const { return param_; }
  void SetParam(double param) { param_ = param; }

  // The qsort comparison of two records: -1, 0 or 1 as the first
  // parameter is smaller, equal or larger.
  static int CompareParams(void const* a, void const* b) {
    double const pa = static_cast<mms_NodeCurveParam const*>(a)->param_;
    double const pb = static_cast<mms_NodeCurveParam const*>(b)->param_;
    return pa < pb ? -1 : pa > pb ? 1 : 0;
  }

private:
  int node_ = -1;
  double param_ = -1e10;
};
