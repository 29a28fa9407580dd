#pragma once
// A node of a mesh along a curve with its curve parameter; arrays of them
// are sorted by parameter (qsort with a comparison on GetParam).
class mms_NodeCurveParam {
public:
  mms_NodeCurveParam() = default;
  mms_NodeCurveParam(int node, double param) : node_(node), param_(param) {}
  ~mms_NodeCurveParam() {}
  int GetNode() const { return node_; }
  void SetNode(int node) { node_ = node; }
  double GetParam() const { return param_; }
  void SetParam(double param) { param_ = param; }

private:
  int node_ = -1;
  double param_ = 0.0;
};
