#pragma once
// mgt_VolumeFractionEvaluator: for every element of a volume mesh, the
// fraction of its volume inside the closed surface of a material mesh,
// each mesh placed by its own transform.
//
// Elements that no element edge crosses the surface through are wholly
// inside (1) or outside (0): regions of them are flooded from seeds whose
// state a ray cast decides (the parity of the distinct crossings with the
// surface). Cut elements are split into eight level by level, to a depth
// set by the accuracy; a sub-element of level j found inside adds 8^-j,
// and at the last level the still-cut sub-elements add an estimate from
// their corners. The surface queries go through a contact proximity
// evaluator on the material mesh.
#include <memory>
#include <vector>

#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "omi_IntTable.h"

class bme_FEMElemList;
class bme_Mesh;
class mgt_ContactProximityEvaluator;

// Accuracy of the cut elements: 1 splits three levels, 2 four, any other
// value two.
enum mgt_AccuracyType { mgt_AccuracyLow = 0, mgt_AccuracyMedium = 1, mgt_AccuracyHigh = 2 };

class mgt_VolumeFractionEvaluator : public mem_AllocationOperators {
public:
  mgt_VolumeFractionEvaluator();
  ~mgt_VolumeFractionEvaluator();
  mgt_VolumeFractionEvaluator(mgt_VolumeFractionEvaluator const&) = delete;
  mgt_VolumeFractionEvaluator& operator=(mgt_VolumeFractionEvaluator const&) = delete;

  // A fraction for every element 0 .. elements - 1 of the first mesh. True.
  // Interruption of the cut-element pass throws the interrupted exception
  // (code 2) with the fractions stored so far left in the table; the
  // surface evaluator's failures pass through.
  bool ComputeVolumeFraction(bme_Mesh const* first, bme_Mesh const* material, gsl_Matrix const& firstTransform,
                             gsl_Matrix const& materialTransform, mgt_AccuracyType accuracy,
                             omi_IntTable<double>& fractions);

  // Corner estimate of an element of n corners (node states -1 undecided,
  // 0 inside, 1 outside): 1 when some corner is inside and none outside, 0
  // when none is inside and some outside, otherwise each inside corner
  // counts 1/n and each undecided 1/(2n). 0 for n = 0.
  static double ElementFractionFromCorners(int const* states, int n);
  // 8 for hexahedra, 6 for wedges, 4 for tetrahedra, 0 otherwise.
  static int CornerNodeCount(bme_Mesh const& mesh, int element);

  // What the last computation did: its cut elements (of the first mesh),
  // the split meshes it built, the ray casts of its inside tests.
  std::vector<int> const& CutElements() const { return cut_; }
  int SplitMeshesBuilt() const { return splitMeshes_; }
  int RayCasts() const { return rayCasts_; }

private:
  struct Work;
  void SetFarPoints(bme_Mesh const& first, bme_Mesh const& material, gsl_Matrix const& relative);
  void AllocateNodeStates(unsigned levels, int firstNodes);
  void MarkCutElements(Work& w, bme_Mesh const& mesh, std::vector<char>& cut, std::vector<int>* states,
                       bool testAll) const;
  bool IsPointInside(Work& w, gsl_Point const& p);
  int ClassifyElement(Work& w, bme_Mesh const& mesh, int element, std::vector<int>& states);
  void ClassifyElementRegions(Work& w, bme_Mesh const& mesh, std::vector<int> const& elements,
                              std::vector<char> const& blocked, std::vector<int>& states,
                              std::vector<int>& elementStates);
  void ComputeVolumeFractionInOutElems(Work& w, bme_Mesh const& mesh, std::vector<int> const& uncut,
                                       std::vector<char> const& cut, omi_IntTable<double>& fractions);
  bool ComputeVolumeFractionNIOElems(Work& w, bme_Mesh const& mesh, std::vector<int> const& cut, unsigned levels,
                                     omi_IntTable<double>& fractions);
  bool ComputeVolumeFractionNIO(Work& w, bme_Mesh const& mesh, int element, unsigned levels, double& fraction);

  double weights_[5];
  gsl_Point far_[8];
  std::size_t candidateCap_ = 0;
  // Node states: -1 undecided, 0 inside, 1 outside.
  std::vector<int> firstStates_;
  std::vector<int> currentStates_;
  std::vector<int> nextStates_;
  std::vector<int> nodeMap_;
  // Parent corner -> number in the current split mesh.
  omi_IntTable<int> cornerMap_;
  std::vector<int> cut_;
  int splitMeshes_ = 0;
  int rayCasts_ = 0;
};
