#pragma once
// The options of the constrained sketcher shared by every sketch of the
// session (omi_Singleton<skc_SessionOptions>).
#include <vector>

class skc_SessionOptions {
public:
  bool preselection = true;
  bool gridSnap = true;
  // Half the side of the preselection box, in pixels.
  int preselectionBoxHalfSize = 5;
  // The constraints (0 parallel ... 5 equal radius) and dimensions (0
  // point-point distance ... 4 radius) the automatic tools add, in order.
  std::vector<int> autoConstrainOptions{0, 1, 2, 3, 4, 5};
  std::vector<int> autoDimensionOptions{0, 1, 2, 3, 4};
  double autoConstrainLinearTolerance = 1.0e-3;
  double autoConstrainAngularTolerance = 0.5;
  bool addImpliedConstraints = true;
  bool displayDimensions = true;
  bool displayDimensionsName = false;
  bool displayConstraints = true;
  bool constructionGeometry = true;
  // Solution types of drags and edits (skc_SolutionType).
  int dragMethod = 0;
  int editMethod = 0;
  int maxCoplanarEntities = 500;
  int numMinorGridIntervals = 4;
  // Set and read by the engine per command; the procedures clear it before
  // each constraint of their own.
  unsigned char perCommandFlag = 0;
};
