#pragma once
// The measurement procedures: the coordinates of picked points and nodes,
// the distance between two picked points, the angle between two picked
// lines or planes (each picking again until the user leaves), and the area
// and centroid of picked faces (one result, then the end). Points, faces
// and directions are taken in the assembly's frame.
#include <vector>

#include "gdy_CompositeHit.h"
#include "qreK_QueryProc.h"

class psl_BasicPickStep;

// The highlights of a finished pick, kept after its step is gone.
class qreK_KeptHighlight {
public:
  void Keep(gdy_CompositeHitSet const& hits);
  void Clear();
private:
  gdy_CompositeHitSet hits_;
  bool on_ = false;
};

class qreK_CoordsProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void Pick();
  psl_BasicPickStep* pick_ = nullptr;
  qreK_KeptHighlight previous_;
};

class qreK_DistanceProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void PickFirst(bool ignoredVertices);
  psl_BasicPickStep* first_ = nullptr;
  psl_BasicPickStep* second_ = nullptr;
  qreK_KeptHighlight shown_[2];
};

class qreK_AngleProc : public qreK_QueryProc {
public:
  ~qreK_AngleProc() override;

protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void PickFirst();
  psl_BasicPickStep* first_ = nullptr;
  psl_BasicPickStep* second_ = nullptr;
  qreK_KeptHighlight shown_[2];
};

class qreK_SurfaceAreaProc : public qreK_QueryProc {
public:
  // The relative accuracy of an "accuracyStep" choice (1 to 3; 0.01 for
  // any other).
  static double Accuracy(int choice);

protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  psl_BasicPickStep* pick_ = nullptr;
};
