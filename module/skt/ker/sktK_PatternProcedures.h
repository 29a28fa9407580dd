#pragma once
// Procedures that copy picked curves in a circular or rectangular pattern
// through a dialog with a live preview, and the two that set the pattern's
// centre and directions in the session.
#include <memory>
#include <vector>

#include "GKTCommand.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"

// The pick, the dialog and its preview; the kinds tell their keywords,
// defaults, previews and statements.
class sktK_PatternProcedure : public sktK_BaseProcedure {
public:
  ~sktK_PatternProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}
  // How many previews were built (for benchmarks and tests).
  int PreviewsBuilt() const { return previews_; }

protected:
  virtual char const* Title() const = 0;
  virtual char const* FormName() const = 0;
  // The defaults when the sketch is not the one last patterned.
  virtual void SetDefaults(ske_Sketch const& sketch) = 0;
  virtual int& RememberedSketch() const = 0;
  virtual bool& RememberedPreview() const = 0;
  virtual void MakeKeywords() = 0;
  virtual void ReadKeywords() = 0;
  // The values lie where the statement accepts them.
  virtual bool InRange() const = 0;
  virtual std::unique_ptr<ske_Sketch> BuildPreview(ske_Sketch* sketch) const = 0;
  virtual void Send(sktK_SketchCmd const& cmd) const = 0;

  std::vector<int> ids;
  std::unique_ptr<GKTCommand> command;
  std::unique_ptr<GKTBoolKeyword> preview;

private:
  void ShowPreview();
  sktK_PickStep* pickStep = nullptr;
  modC_DialogStep* dialogStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  int previews_ = 0;
};

class sktK_RadialPatternProcedure : public sktK_PatternProcedure {
public:
  ~sktK_RadialPatternProcedure() override;
  struct Remembered {
    int number = 0;
    double totalAngle = 0.0;
    bool preview = false;
    int sketchId = 0;
  };
  static Remembered remembered;

protected:
  char const* Title() const override { return "Radial Pattern"; }
  char const* FormName() const override { return "sktG_RadialPatternForm"; }
  void SetDefaults(ske_Sketch const& sketch) override;
  int& RememberedSketch() const override { return remembered.sketchId; }
  bool& RememberedPreview() const override { return remembered.preview; }
  void MakeKeywords() override;
  void ReadKeywords() override;
  bool InRange() const override;
  std::unique_ptr<ske_Sketch> BuildPreview(ske_Sketch* sketch) const override;
  void Send(sktK_SketchCmd const& cmd) const override;

private:
  std::unique_ptr<GKTFloatKeyword> totalAngle;
  std::unique_ptr<GKTIntKeyword> nmrInstances;
};

class sktK_LinearPatternProcedure : public sktK_PatternProcedure {
public:
  ~sktK_LinearPatternProcedure() override;
  struct Remembered {
    int number1 = 0, number2 = 0;
    double spacing1 = 0.0, spacing2 = 0.0;
    bool flip1 = false, flip2 = false;
    bool preview = false;
    int sketchId = 0;
  };
  static Remembered remembered;

protected:
  char const* Title() const override { return "Linear Pattern"; }
  char const* FormName() const override { return "sktG_LinearPatternForm"; }
  void SetDefaults(ske_Sketch const& sketch) override;
  int& RememberedSketch() const override { return remembered.sketchId; }
  bool& RememberedPreview() const override { return remembered.preview; }
  void MakeKeywords() override;
  void ReadKeywords() override;
  bool InRange() const override;
  std::unique_ptr<ske_Sketch> BuildPreview(ske_Sketch* sketch) const override;
  void Send(sktK_SketchCmd const& cmd) const override;

private:
  // The grid angle plus the session's angle of direction 1 or 2.
  static double Angle(int direction);
  std::unique_ptr<GKTFloatKeyword> spacing1, spacing2;
  std::unique_ptr<GKTIntKeyword> number1, number2;
  std::unique_ptr<GKTBoolKeyword> flip1, flip2;
};

class sktK_PatternCenterProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PointStep* pointStep = nullptr;
};

class sktK_PatternDirProcedure : public sktK_BaseProcedure {
public:
  explicit sktK_PatternDirProcedure(int direction) : direction(direction) {}
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  // The stored angle of a line from `from` to `to` for the direction.
  static double AngleOf(int direction, gsl_Vector const& v);
private:
  sktK_PickStep* pickStep = nullptr;
  int direction;
};
