#pragma once
// The contact proximity evaluator with its preparation steps reachable one
// by one, for the benchmarks that time them apart.
#include "mgt_ContactProximityEvaluator.h"

class bnc_ContactPreparation : public mgt_ContactProximityEvaluator {
public:
  using mgt_ContactProximityEvaluator::mgt_ContactProximityEvaluator;
  using mgt_ContactProximityEvaluator::BinFaceTriangles;
  using mgt_ContactProximityEvaluator::BuildFaceTriangles;
  using mgt_ContactProximityEvaluator::BuildSearchFaces;
  using mgt_ContactProximityEvaluator::SizeBinsForMeshes;
};
