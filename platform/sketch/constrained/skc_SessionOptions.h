#pragma once
// The options of the constrained sketcher shared by every sketch of the
// session (omi_Singleton<skc_SessionOptions>).
class skc_SessionOptions {
public:
  bool preselection = true;
  bool gridSnap = true;
  // Half the side of the preselection box, in pixels.
  int preselectionBoxHalfSize = 5;
  bool autoConstrainOptions = true;
  bool autoDimensionOptions = true;
  double autoConstrainLinearTolerance = 1.0e-3;
  double autoConstrainAngularTolerance = 0.5;
  bool addImpliedConstraints = true;
  bool displayDimensions = true;
  bool displayDimensionsName = false;
  bool displayConstraints = true;
  bool constructionGeometry = true;
  int dragMethod = 0;
  int editMethod = 0;
  int maxCoplanarEntities = 500;
  int numMinorGridIntervals = 4;
};
