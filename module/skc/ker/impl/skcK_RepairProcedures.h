#pragma once
// The repair and construction procedures of the constrained sketcher: gaps
// and overlaps removed, short edges repaired, vertices merged (each with a
// tolerance, remembered after a successful command), and geometry set or
// unset as construction. Each runs pick after pick until ended.
#include <vector>

#include "modC_Step.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

// Picks, an optional tolerance, one command; a failing command shows its
// report and the pick starts again.
class skcK_ToleranceRepairProcedure : public skcK_BaseProcedure {
public:
  ~skcK_ToleranceRepairProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}

protected:
  virtual char const* StepName() const { return "pickStep"; }
  virtual int Kind() const { return 2; }
  virtual unsigned Filter() const { return 0x880; }
  virtual char const* PickPrompt() const = 0;
  virtual char const* TolerancePrompt() const { return "Tolerance:"; }
  virtual double& Remembered() const = 0;
  // False: the command goes without a tolerance step.
  virtual bool AsksTolerance() { return true; }
  virtual void AddOptions(skcK_PickStep&) {}
  virtual void Issue(skcK_SketchCmd const& cmd, double tolerance) const = 0;
  // Issues the command; false after a failure (its report shown).
  bool Run(double tolerance, bool remember);
  void StartOver();
  skcK_PickStep* NewPick();

  skcK_PickStep* pick_ = nullptr;
  modC_FloatStep* tolerance_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
  std::vector<int> ids_;
};

class skcK_RemoveGapsAndOverlapsProcedure : public skcK_ToleranceRepairProcedure {
public:
  static double processTolerance;

protected:
  char const* PickPrompt() const override { return "Select the edges to remove gaps and overlaps"; }
  char const* TolerancePrompt() const override { return "Tolerance for gaps and overlaps:"; }
  double& Remembered() const override { return processTolerance; }
  void Issue(skcK_SketchCmd const& cmd, double tolerance) const override {
    cmd.RemoveGapsAndOverlaps(tolerance, int(ids_.size()), ids_.data());
  }
};

class skcK_RepairShortEdgesProcedure : public skcK_ToleranceRepairProcedure {
public:
  static double processTolerance;
  static bool specifyTolerance;

protected:
  char const* PickPrompt() const override { return "Select the short edges to remove"; }
  double& Remembered() const override { return processTolerance; }
  bool AsksTolerance() override;
  void AddOptions(skcK_PickStep& pick) override;
  void Issue(skcK_SketchCmd const& cmd, double tolerance) const override {
    cmd.RepairShortEdges(tolerance, int(ids_.size()), ids_.data());
  }
};

class skcK_MergeVtxProcedure : public skcK_ToleranceRepairProcedure {
public:
  static double processTolerance;

protected:
  char const* StepName() const override { return "vertexStep"; }
  int Kind() const override { return 1; }
  unsigned Filter() const override { return 2; }
  char const* PickPrompt() const override { return "Select the vertices to merge"; }
  double& Remembered() const override { return processTolerance; }
  void Issue(skcK_SketchCmd const& cmd, double tolerance) const override {
    cmd.MergeVertices(tolerance, int(ids_.size()), ids_.data());
  }
};

// Every picked geometry in one command; failures pass out.
class skcK_ConstructionSwitchProcedure : public skcK_BaseProcedure {
public:
  ~skcK_ConstructionSwitchProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  virtual unsigned Filter() const = 0;
  virtual char const* Prompt() const = 0;
  virtual void Issue(skcK_SketchCmd const& cmd, cow_List<int> const& ids) const = 0;

private:
  skcK_PickStep* NewPick();
  skcK_PickStep* pick_ = nullptr;
};

class skcK_SetConstructionGeomProc : public skcK_ConstructionSwitchProcedure {
protected:
  unsigned Filter() const override { return 0x82; }
  char const* Prompt() const override { return "Select entities to set as construction geometry"; }
  void Issue(skcK_SketchCmd const& cmd, cow_List<int> const& ids) const override { cmd.SetAsConstruction(ids); }
};

class skcK_UnsetConstructionGeomProc : public skcK_ConstructionSwitchProcedure {
protected:
  unsigned Filter() const override { return 0x200; }
  char const* Prompt() const override { return "Select entities to unset construction"; }
  void Issue(skcK_SketchCmd const& cmd, cow_List<int> const& ids) const override { cmd.UnsetConstruction(ids); }
};
