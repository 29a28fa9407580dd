#pragma once
// Procedures that add a dimension: pick what is dimensioned, then the
// place of its text; one statement each, then the next dimension. The
// display draws the dimension being placed from its anchored vertices or
// curves.
#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"

// Horizontal, vertical and oblique: a distance between two vertices, each
// picked as a vertex or (horizontal, vertical) as a line's nearer end.
class sktK_DimBetweenVerticesProcedure : public sktK_BaseProcedure {
public:
  ~sktK_DimBetweenVerticesProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
protected:
  struct Setup {
    unsigned classes;
    unsigned kinds;
    int secondMode;
    int textKind;
    char const* firstPrompt;
    char const* secondPrompt;
  };
  virtual Setup const& GetSetup() const = 0;
  virtual void Send(sktK_SketchCmd const& cmd) const = 0;
  sktK_PickStep* pick1Step = nullptr;
  sktK_PickStep* pick2Step = nullptr;
  sktK_PointStep* textStep = nullptr;
  int firstVertex = 0, secondVertex = 0;
  gsl_Point textPoint, firstPickPoint, secondPickPoint;
private:
  sktK_PickStep* NewFirstStep();
  // The vertex picked, or the nearer end of the line picked; false when
  // the pick holds neither. `line` tells which.
  bool PickedVertex(int& vertex, gsl_Point& point, bool& line) const;
};

class sktK_DimHorProcedure : public sktK_DimBetweenVerticesProcedure {
protected:
  Setup const& GetSetup() const override;
  void Send(sktK_SketchCmd const& cmd) const override;
};

class sktK_DimVerProcedure : public sktK_DimBetweenVerticesProcedure {
protected:
  Setup const& GetSetup() const override;
  void Send(sktK_SketchCmd const& cmd) const override;
};

class sktK_DimOblProcedure : public sktK_DimBetweenVerticesProcedure {
protected:
  Setup const& GetSetup() const override;
  void Send(sktK_SketchCmd const& cmd) const override;
};

class sktK_DimAngProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PickStep* NewFirstStep();
  sktK_PickStep* pick1Step = nullptr;
  sktK_PickStep* pick2Step = nullptr;
  sktK_PointStep* textStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  int firstLine = 0, secondLine = 0;
  gsl_Point textPoint;
};

class sktK_DimRadProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PickStep* NewFirstStep();
  sktK_PickStep* pickStep = nullptr;
  sktK_PointStep* textStep = nullptr;
  int curve = 0;
  gsl_Point textPoint;
};
