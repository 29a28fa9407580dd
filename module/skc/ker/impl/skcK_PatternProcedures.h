#pragma once
// The pattern procedures of the constrained sketcher: picked entities
// repeated about a centre (radial) or along two directions (linear) from
// the values of a dialog, each change previewed on a working copy; and
// the companions that pick the centre and the two directions.
#include <memory>
#include <vector>

#include "GKTCommand.h"
#include "omi_BlkBitVect.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"

// What the two patterns share: the pick, the working copy, the dialog.
class skcK_PatternProcedure : public skcK_BaseProcedure {
public:
  ~skcK_PatternProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}
  skc_Sketch const* WorkingCopy() const { return copy_.get(); }
  // How many previews were built.
  int PreviewsBuilt() const { return previews_; }

protected:
  virtual char const* FormName() const = 0;
  virtual char const* CommandName() const = 0;
  // Resets the process-wide values when the sketch is another one.
  virtual void Defaults(skc_Sketch const& open) = 0;
  virtual void MakeKeywords() = 0;
  virtual void ReadKeywords() = 0;
  // False: no preview wanted (or allowed) now.
  virtual bool WantsPreview() = 0;
  virtual void BuildPreview(skc_Sketch& copy) = 0;
  virtual void Issue(skcK_SketchCmd const& cmd) = 0;
  GKTKeyword* Keyword(char const* name) const;
  void NewCopy();
  void ShowNamed();
  std::unique_ptr<GKTCommand> command_;
  std::vector<std::unique_ptr<GKTKeyword>> keywords_;
  omi_BlkBitVect geoms_, vertices_;

private:
  skcK_PickStep* pick_ = nullptr;
  modC_DialogStep* dialog_ = nullptr;
  std::unique_ptr<skc_Sketch> copy_;
  int previews_ = 0;
};

class skcK_RadialPatternProcedure : public skcK_PatternProcedure {
public:
  skcK_RadialPatternProcedure();
  ~skcK_RadialPatternProcedure() override;
  void SetCentre(gsl_Point const& p) { centre_ = p; }
  gsl_Point const& Centre() const { return centre_; }
  static int lastSketchStamp;
  static int number;
  static double totalAngle;
  static bool preview;

protected:
  char const* FormName() const override { return "sktG_RadialPatternForm"; }
  char const* CommandName() const override { return "Radial Pattern"; }
  void Defaults(skc_Sketch const& open) override;
  void MakeKeywords() override;
  void ReadKeywords() override;
  bool WantsPreview() override;
  void BuildPreview(skc_Sketch& copy) override;
  void Issue(skcK_SketchCmd const& cmd) override;

private:
  gsl_Point centre_;
};

class skcK_LinearPatternProcedure : public skcK_PatternProcedure {
public:
  skcK_LinearPatternProcedure();
  ~skcK_LinearPatternProcedure() override;
  static int lastSketchStamp;
  static int number1, number2;
  static double spacing1, spacing2;
  static bool flip1, flip2;
  // In the sketch's own axes, degrees; the direction procedures set them.
  static double angle1, angle2;
  static bool preview;
  // Past this many geometries the preview is switched off.
  static constexpr int previewLimit = 1000;

protected:
  char const* FormName() const override { return "sktG_LinearPatternForm"; }
  char const* CommandName() const override { return "Linear Pattern"; }
  void Defaults(skc_Sketch const& open) override;
  void MakeKeywords() override;
  void ReadKeywords() override;
  bool WantsPreview() override;
  void BuildPreview(skc_Sketch& copy) override;
  void Issue(skcK_SketchCmd const& cmd) override;
};

// The centre of the running radial pattern, picked.
class skcK_PatternCenterProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  skcK_PointStep* point_ = nullptr;
};

// The angle of direction 1 or 2 of linear patterns, from a picked line.
class skcK_PatternDirProcedure : public skcK_BaseProcedure {
public:
  explicit skcK_PatternDirProcedure(int direction) : direction_(direction) {}
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  int Direction() const { return direction_; }

private:
  skcK_PickStep* pick_ = nullptr;
  int direction_;
};
