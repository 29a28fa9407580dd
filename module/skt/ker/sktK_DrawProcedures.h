#pragma once
// The drawing procedures: line chains, circles, rectangles and three kinds
// of arcs from points picked or typed; each curve is one statement, then
// the procedure starts over with its first point.
#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PointStep.h"

class sktK_SketchLineProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step* step) override;
private:
  void StartChain();
  void EndStep(gsl_Point const& anchor);
  sktK_PointStep* startStep = nullptr;
  sktK_PointStep* endStep = nullptr;
  gsl_Point segmentStart, segmentEnd, chainStart;
};

// The shared loop of the procedures that ask two or three points and send
// one command: the first point step, then the later ones, anchored.
class sktK_CurveProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
protected:
  struct Ask {
    int kind;
    char const* prompt;
  };
  // The first step's name; the asks of steps 1, 2 and 3 (kind 0: none).
  virtual char const* FirstName() const = 0;
  virtual Ask AskOf(int stepId) const = 0;
  // The anchors of step 2 or 3: the first point; for step 3 also the
  // second and the direction.
  virtual void Anchors(int stepId, gsl_Point const*& a1, gsl_Point const*& a2, gsl_Vector const*& dir);
  // Takes the point of step `id`; false refuses it (message 1): every
  // point must differ from those before it.
  virtual bool Accept(int stepId, sktK_PointStep const& step);
  // All points are in: sends the statement.
  virtual void Send(sktK_SketchCmd const& cmd) = 0;
  gsl_Point pts[3];
  gsl_Vector direction;
private:
  void Run(int stepId);
};

class sktK_SketchCircleProcedure : public sktK_CurveProcedure {
protected:
  char const* FirstName() const override { return "centerStep"; }
  Ask AskOf(int id) const override;
  void Send(sktK_SketchCmd const& cmd) override;
};

class sktK_RectangleProcedure : public sktK_CurveProcedure {
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  void Send(sktK_SketchCmd const& cmd) override;
};

class sktK_ArcSEProcedure : public sktK_CurveProcedure {
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  void Anchors(int id, gsl_Point const*& a1, gsl_Point const*& a2, gsl_Vector const*& dir) override;
  bool Accept(int id, sktK_PointStep const& step) override;
  void Send(sktK_SketchCmd const& cmd) override;
};

class sktK_ArcCSEProcedure : public sktK_CurveProcedure {
protected:
  char const* FirstName() const override { return "centerStep"; }
  Ask AskOf(int id) const override;
  void Send(sktK_SketchCmd const& cmd) override;
};

class sktK_Arc3PointsProcedure : public sktK_CurveProcedure {
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  void Send(sktK_SketchCmd const& cmd) override;
};
