#pragma once
// The element dimensions an element list keeps, named in place of four
// bare flags.

// Points 0, lines 1, faces (shells) 2, solids 3.
struct bme_ElemDimensions {
  bool points = false;
  bool lines = false;
  bool shells = false;
  bool solids = false;

  static bme_ElemDimensions Solids() { return {false, false, false, true}; }
  static bme_ElemDimensions Shells() { return {false, false, true, false}; }
  // Point and line elements: their nodes lie on a mesh's boundary as they are.
  static bme_ElemDimensions PointsAndLines() { return {true, true, false, false}; }

  bool Keeps(int dimension) const {
    switch (dimension) {
      case 0: return points;
      case 1: return lines;
      case 2: return shells;
      case 3: return solids;
      default: return false;
    }
  }
};
