#pragma once
// The query procedures of the constrained sketcher: the angle between two
// lines, the distance between two vertices, a constraint's type and
// entities, the sketch's counts, one dimension highlighted by its path, and
// picked dimensions written to the parameter file. None changes the sketch.
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

// Refuses to start without a displayed sketch.
class skcK_QueryProcedure : public skcK_BaseProcedure {
public:
  bool CheckPreRequisites() override;
  bool CheckPreRequisites(atr_String& message);
};

// Two picks of one kind, an answer printed, and again.
class skcK_PairQueryProcedure : public skcK_QueryProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  int First() const { return first_; }
  int Second() const { return second_; }

protected:
  virtual int Kinds() const = 0;
  virtual unsigned Filter() const = 0;
  virtual char const* FirstPrompt() const = 0;
  virtual char const* SecondPrompt() const = 0;
  // Shows and prints the answer for the two entities.
  virtual void Answer() = 0;
  virtual void FirstPicked() {}

private:
  skcK_PickStep* NewPick(int id);
  skcK_PickStep* pick_ = nullptr;
  int first_ = -1, second_ = -1;
};

class skcK_AngleProcedure : public skcK_PairQueryProcedure {
public:
  ~skcK_AngleProcedure() override;

protected:
  int Kinds() const override { return 2; }
  unsigned Filter() const override { return 4; }
  char const* FirstPrompt() const override { return "Select the first line for the angle calculation"; }
  char const* SecondPrompt() const override { return "Select the second line for the angle calculation"; }
  void Answer() override;
  void FirstPicked() override;
};

class skcK_DistanceProcedure : public skcK_PairQueryProcedure {
protected:
  int Kinds() const override { return 1; }
  unsigned Filter() const override { return 0; }
  char const* FirstPrompt() const override { return "Select the first vertex to get the distance between vertices"; }
  char const* SecondPrompt() const override {
    return "Select the second vertex to get the distance between vertices";
  }
  void Answer() override;
};

class skcK_QueryConstraintProcedure : public skcK_QueryProcedure {
public:
  ~skcK_QueryConstraintProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // The name of a constraint type number (empty for none).
  static char const* TypeName(int type);
  int Shown() const { return shown_; }

private:
  void ShowConstraint(int id, bool on);
  skcK_PickStep* NewPick(char const* prompt);
  skcK_PickStep* pick_ = nullptr;
  int shown_ = -1;
};

class skcK_SketchDetailProcedure : public skcK_QueryProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step*) override {}
};

// Its argument is a tuple of a dimension's path and a flag.
class skcK_HighlightDimProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step*) override {}
  // The dimension last highlighted, -1 for none; shared by every run.
  static int highlighted;
};

class skcK_AddParameterProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  static constexpr char const* fileName = "Zentro_Param.txt";

private:
  skcK_PickStep* pick_ = nullptr;
};
