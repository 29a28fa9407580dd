#pragma once
// The drawing procedures of the constrained sketcher: lines and chains of
// lines, two-point construction lines, circles, arcs, rectangles,
// ellipses, splines, spots and construction lines at an angle or level.
// Each takes its points through point steps, issues one drawing statement
// through the session's command object and, when the sketcher option
// addImpliedConstraints is on, the constraints implied by where the points
// were picked; then it starts over for the next entity.
#include <vector>

#include "cls_xo1DArrayList.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PointStep.h"

class skc_Sketch;

// What the drawing procedures share: point steps, the entities a statement
// made, and the attaching of a new vertex to the geometry it was placed on.
class skcK_DrawProcedure : public skcK_BaseProcedure {
public:
  // The default angle the angled construction line offers.
  static double defaultAngle;

protected:
  static skc_Sketch const* Sketch();
  static bool Implied();
  skcK_PointStep* NewPointStep(int mode, int id, char const* prompt, gsl_Point const* anchor1 = nullptr,
                               gsl_Point const* anchor2 = nullptr, gsl_Vector const* direction = nullptr);
  // The sketch's next entity id, read before a statement.
  static int NextId();
  // The geometries the statement made since `before`, newest first.
  static std::vector<skc_Geom const*> MadeSince(int before);
  // The newest geometry made since `before` of exactly that type, or null.
  static skc_Geom const* Made(int before, int typeId);
  // Coincident constraint of the vertex and the geometry it was placed on
  // (none for -1, or when the geometry owns the vertex), then the
  // midpoint constraint.
  void Attach(int vertex, int geometry);
  // The constraint of a vertex snapped to (hit kind 1) and a construction
  // entity.
  void AttachSnapped(skc_HitRecord const& hit, int geometry, bool concentric = false);
  void StartOver(modC_Step* first);
};

class skcK_SketchLineProcedure : public skcK_DrawProcedure {
public:
  explicit skcK_SketchLineProcedure(bool construction);
  bool Construction() const { return construction_; }
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step* step) override;

private:
  void RunEndStep();
  void Infer(gsl_Point const& start, gsl_Point const& end, skc_Geom const& line);
  bool construction_;
  int endMode_;
  int previousGeometry_ = -1;
  gsl_Point start_, end_;
  gsl_Point chainStart_{-99, -99, -99};
  bool firstSegment_ = true;
  skc_HitRecord startHit_;
};

// Two- and three-point curves: each names its steps, checks, statement
// and implied constraints.
class skcK_CurveProcedure : public skcK_DrawProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  struct Ask {
    int mode;  // 0: no such step
    char const* prompt;
  };
  virtual char const* FirstName() const = 0;
  virtual Ask AskOf(int id) const = 0;
  // The warning label of a point refused at step `id` (-1: accepted); text
  // warnings go through `text`.
  virtual int Check(int id, char const*& text) const;
  virtual void Send(skcK_SketchCmd const& cmd) = 0;
  virtual void Constrain(int before) = 0;
  virtual gsl_Vector const* DirectionOf(int id) const;
  void Run(int id);
  gsl_Point pts_[3];
  skc_HitRecord hits_[3];
  gsl_Vector zero_;
};

class skcK_SketchCircleProcedure : public skcK_CurveProcedure {
public:
  explicit skcK_SketchCircleProcedure(bool construction) : construction_(construction) {}
  bool Construction() const { return construction_; }
protected:
  char const* FirstName() const override { return "centerStep"; }
  Ask AskOf(int id) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
private:
  bool construction_;
};

class skcK_SketchArc3PointsProcedure : public skcK_CurveProcedure {
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  int Check(int id, char const*& text) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
};

class skcK_SketchArcCSEProcedure : public skcK_CurveProcedure {
protected:
  char const* FirstName() const override { return "centerStep"; }
  Ask AskOf(int id) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
};

class skcK_SketchArcSEProcedure : public skcK_CurveProcedure {
public:
  void StepDoneHook(modC_Step* step) override;
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  gsl_Vector const* DirectionOf(int id) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
private:
  gsl_Vector tangent_{1, 0, 0};
};

class skcK_RectangleProcedure : public skcK_CurveProcedure {
protected:
  char const* FirstName() const override { return "startStep"; }
  Ask AskOf(int id) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
};

class skcK_SketchEllipseProcedure : public skcK_CurveProcedure {
protected:
  char const* FirstName() const override { return "centerStep"; }
  Ask AskOf(int id) const override;
  int Check(int id, char const*& text) const override;
  void Send(skcK_SketchCmd const& cmd) override;
  void Constrain(int before) override;
};

class skcK_SplineProcedure : public skcK_DrawProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step* step) override;
  int PointCount() const { return points_.Length(); }

private:
  void RunNext();
  cls_xo1DArrayList<gsl_Point> points_;
  cow_List<int> hitGeometries_;
};

class skcK_SpotProcedure : public skcK_DrawProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
};

class skcK_ConsLineAngProc : public skcK_DrawProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  float Angle() const { return angle_; }

private:
  float angle_ = 0.f;
  gsl_Point anchor_;
};

class skcK_ConsLineHorVerProc : public skcK_DrawProcedure {
public:
  explicit skcK_ConsLineHorVerProc(int orientation) : orientation_(orientation) {}
  int Orientation() const { return orientation_; }
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  skcK_PointStep* NewFirstStep();
  int orientation_;
  gsl_Point location_;
};
