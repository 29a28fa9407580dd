#pragma once
// Dimensions the open sketch one dimension after another: one or two
// entities picked, the kind of dimension taken from what they are (and,
// for two vertices, from where the text goes), the present value offered
// and the dimension issued with the value typed.
#include "modC_Step.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"

class skcK_DimensionProcedure : public skcK_BaseProcedure {
public:
  // What is dimensioned (-1 until the first pick).
  enum Kind {
    VERTEX_PAIR = 0,
    RADIUS = 1,
    ANGLE = 2,
    LINE_LENGTH = 3,
    PARALLEL_DISTANCE = 4,
    VERTEX_TO_GEOMETRY = 5
  };
  ~skcK_DimensionProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void PointerMotionHook(gsl_Point const& at, bool pressed) override;
  void PickOptionHook(int option) override;
  int DimensionKind() const { return kind_; }

private:
  skcK_PickStep* FirstPick();
  skcK_PickStep* SecondPick(int mode, char const* prompt);
  // The text location step (id 3) in sketch mode `mode`.
  void AskTextPoint(int mode);
  void FirstPicked(skc_HitRecord const& hit);
  void SecondPicked(int id, bool isVertex, gsl_Point const& at);
  void VertexPair(int second, gsl_Point const& at);
  void LinePair(int second);
  void VertexAndGeometry(int second, bool secondIsVertex);
  void AskValue();
  // The present value of the dimension with its text at textPoint_.
  double Measure() const;
  // False when a zero radius was refused.
  bool Issue(double value);
  static skc_PDO* Display();

  skcK_PickStep* pick1_ = nullptr;
  skcK_PickStep* pick2_ = nullptr;
  skcK_PointStep* text_ = nullptr;
  skcK_PointStep* lineText_ = nullptr;
  modC_FloatStep* value_ = nullptr;
  int first_ = 0, firstKind_ = 0, second_ = 0, secondKind_ = 0;
  gsl_Point firstPoint_, textPoint_;
  // The rubber-band mode at the text point.
  int textMode_ = 0;
  int kind_ = -1;
};
