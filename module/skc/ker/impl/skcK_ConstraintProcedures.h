#pragma once
// The constraint procedures of the constrained sketcher: the entities of
// one constraint are picked and the constraint issued, then the procedure
// starts over for the next; the automatic procedure hands picked geometry
// to the sketch's automatic constraining.
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

// What the constraint procedures share: their pick steps, the start-over
// after each constraint, and the display left as it was when they go.
class skcK_ConstraintProcedure : public skcK_BaseProcedure {
public:
  ~skcK_ConstraintProcedure() override;
  void Start(omu_Primitive const* argument) override;

protected:
  // Whether the display's interaction is reset when the procedure goes.
  bool clearOnExit_ = true;
  // A pick step of sketch mode 0 whose basic step runs last.
  skcK_PickStep* NewPick(int id, char const* prompt, unsigned kinds, unsigned filter, bool one);
  virtual skcK_PickStep* FirstPick() = 0;
  virtual char const* FirstName() const { return "pick1Step"; }
  // The display reloaded, the steps forgotten, a fresh first step.
  void StartOver();
  // The selection of a finished pick step of id `id` (null: another step).
  static skc_HitRecord const* Picked(modC_Step* step, int id);
};

// One step collects several geometries; each consecutive pair is
// constrained, the per-command flag cleared after every pair but the first.
class skcK_PairChainProcedure : public skcK_ConstraintProcedure {
public:
  void StepDoneHook(modC_Step* step) override;

protected:
  virtual char const* Prompt() const = 0;
  virtual unsigned Filter() const = 0;
  virtual char const* OneOnly() const = 0;
  virtual void Issue(skcK_SketchCmd const& cmd, int first, int second) const = 0;
  skcK_PickStep* FirstPick() override;
};

class skcK_ConParallelProcedure : public skcK_PairChainProcedure {
protected:
  char const* Prompt() const override { return "Select the lines for the parallel constraint"; }
  unsigned Filter() const override { return 4; }
  char const* OneOnly() const override { return "Select two or more straight entities."; }
  void Issue(skcK_SketchCmd const& cmd, int first, int second) const override { cmd.ParallelConstraint(first, second); }
};

class skcK_ConEqualLengthProcedure : public skcK_PairChainProcedure {
protected:
  char const* Prompt() const override { return "Select the lines for the equal length constraint"; }
  unsigned Filter() const override { return 132; }
  char const* OneOnly() const override { return "Select two or more lines."; }
  void Issue(skcK_SketchCmd const& cmd, int first, int second) const override {
    cmd.EqualLengthConstraint(first, second);
  }
};

class skcK_ConEqualRadiusProcedure : public skcK_PairChainProcedure {
protected:
  char const* Prompt() const override { return "Select the circles or arcs for the equal radius constraint"; }
  unsigned Filter() const override { return 8; }
  char const* OneOnly() const override { return "Select two or more circular entities."; }
  void Issue(skcK_SketchCmd const& cmd, int first, int second) const override {
    cmd.EqualRadiusConstraint(first, second);
  }
};

// Two entities picked one after the other.
class skcK_TwoPickProcedure : public skcK_ConstraintProcedure {
public:
  void StepDoneHook(modC_Step* step) override;

protected:
  skcK_PickStep* FirstPick() override;
  virtual char const* Noun() const = 0;
  virtual unsigned Kinds() const { return 2; }
  virtual unsigned Filter() const { return 0; }
  // The second step, after the first entity.
  virtual skcK_PickStep* SecondPick();
  // The warning of a second entity refused (null: accepted), label or text.
  virtual int Refused(skc_HitRecord const& second, char const*& text) const;
  virtual void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& second) const = 0;
  skc_HitRecord first_;
};

class skcK_ConPerpendicularProcedure : public skcK_TwoPickProcedure {
protected:
  char const* Noun() const override { return "perpendicular"; }
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& second) const override {
    cmd.PerpendicularConstraint(first_.id, second.id);
  }
};

class skcK_ConTangentProcedure : public skcK_TwoPickProcedure {
protected:
  char const* Noun() const override { return "tangent"; }
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& second) const override {
    cmd.TangentConstraint(first_.id, second.id);
  }
};

class skcK_ConCoincidentProcedure : public skcK_TwoPickProcedure {
protected:
  char const* Noun() const override { return "coincident"; }
  unsigned Kinds() const override { return 3; }
  int Refused(skc_HitRecord const& second, char const*& text) const override;
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& second) const override {
    cmd.CoincidentConstraint(first_.id, second.id, first_.kind == 2, second.kind == 2);
  }
};

class skcK_ConConcentricProcedure : public skcK_TwoPickProcedure {
protected:
  char const* Noun() const override { return "concentric"; }
  unsigned Kinds() const override { return 3; }
  unsigned Filter() const override { return 8; }
  skcK_PickStep* FirstPick() override;
  skcK_PickStep* SecondPick() override;
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& second) const override {
    cmd.ConcentricConstraint(first_.id, second.id, first_.kind == 2, second.kind == 2);
  }
};

// One entity picked.
class skcK_OnePickProcedure : public skcK_ConstraintProcedure {
public:
  void StepDoneHook(modC_Step* step) override;

protected:
  virtual void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& picked) const = 0;
};

class skcK_ConFixedProcedure : public skcK_OnePickProcedure {
protected:
  skcK_PickStep* FirstPick() override { return NewPick(1, "Select an entity for the fixed constraint", 3, 0, true); }
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& picked) const override {
    cmd.FixedConstraint(picked.id, picked.kind != 1);
  }
};

class skcK_ConHorizontalProcedure : public skcK_OnePickProcedure {
protected:
  skcK_PickStep* FirstPick() override { return NewPick(1, "Select a line for the horizontal constraint", 2, 4, true); }
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& picked) const override {
    cmd.HorizontalConstraint(picked.id);
  }
};

class skcK_ConVerticalProcedure : public skcK_OnePickProcedure {
protected:
  skcK_PickStep* FirstPick() override { return NewPick(1, "Select a line for the vertical constraint", 2, 4, true); }
  void Issue(skcK_SketchCmd const& cmd, skc_HitRecord const& picked) const override {
    cmd.VerticalConstraint(picked.id);
  }
};

// The picked geometry handed to the sketch's automatic constraining, with
// the count of constraints it added.
class skcK_ConAutomaticProcedure : public skcK_ConstraintProcedure {
public:
  void StepDoneHook(modC_Step* step) override;

protected:
  skcK_PickStep* FirstPick() override { return NewPick(1, "Select the geometries to constrain", 2, 0, false); }
  char const* FirstName() const override { return "pickStep"; }
};

// Pairs of entities made symmetric about one axis, kept for later pairs.
class skcK_ConSymmetryProcedure : public skcK_ConstraintProcedure {
public:
  void StepDoneHook(modC_Step* step) override;

protected:
  skcK_PickStep* FirstPick() override { return NewPick(1, "Select the axis of symmetry", 2, 4, true); }

private:
  skcK_PickStep* EntityPick(int id);
  skc_HitRecord axis_, first_;
};

// Two lines or two vertices and the vertex equidistant from them.
class skcK_ConMidpointProcedure : public skcK_ConstraintProcedure {
public:
  skcK_ConMidpointProcedure() { clearOnExit_ = false; }
  void StepDoneHook(modC_Step* step) override;

protected:
  skcK_PickStep* FirstPick() override {
    return NewPick(1, "Select the first line or vertex for the equal distance constraint", 3, 4, true);
  }

private:
  skc_HitRecord first_, second_;
};

// The picked geometry dimensioned by the sketch, and constrained too when
// the toggle kept from pass to pass is on.
class skcK_ConDimAutoProc : public skcK_ConstraintProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  bool ToggleState() const { return autoConstrain_; }

protected:
  skcK_PickStep* FirstPick() override;

private:
  bool autoConstrain_ = false;
};
