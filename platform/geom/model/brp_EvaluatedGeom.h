#pragma once
// The evaluated geometry of a part: the geometric model its features built.
// Readers take ConstGetGM; an operation that changes the model in place takes
// GetGM; a repair that builds a new model installs it with ReplaceGM, or
// a copy of a model kept elsewhere with ReplaceGMWithCopy.
#include <memory>
#include <utility>
#include <vector>

#include "gml_GeometricModel.h"

class brp_EvaluatedGeom : public mem_AllocationOperators {
public:
  brp_EvaluatedGeom() = default;
  // Holds the model (may be null).
  explicit brp_EvaluatedGeom(std::unique_ptr<gml_GeometricModel> model) : model_(std::move(model)) {}
  virtual ~brp_EvaluatedGeom() = default;

  gml_GeometricModel const* ConstGetGM() const { return model_.get(); }
  // The model for change; its version rises by one per call with `forChange`
  // set, so cached results built on the old state can tell.
  gml_GeometricModel* GetGM(int forChange = 1);
  // Installs `model` (may be null) in place of the current one. `instances`
  // names the instances whose geometry it replaces (empty: all).
  void ReplaceGM(std::unique_ptr<gml_GeometricModel> model, std::vector<int> const& instances);
  // The same with a deep copy of `model`, which stays its owner's.
  void ReplaceGMWithCopy(gml_GeometricModel const& model, std::vector<int> const& instances);
  std::vector<int> const& ReplacedInstances() const { return instances_; }
  int Version() const { return version_; }

private:
  std::unique_ptr<gml_GeometricModel> model_;
  std::vector<int> instances_;
  int version_ = 0;
};
