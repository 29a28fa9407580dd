#pragma once
// The edit procedures of the constrained sketcher: undo, redo and reset
// view (one statement, then the mode ends); delete, blend and offset; and
// the transform family (translate, rotate, scale, mirror), each as a move
// or a copy. Every pass ends with one statement and starts the next.
#include <memory>

#include "cow_List.h"
#include "modC_Step.h"
#include "omi_BlkBitVect.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"

// One statement while a sketch is shown, then the mode ends.
class skcK_OneShotProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  // Only while the display object shows a sketch.
  virtual bool NeedsShownSketch() const { return true; }
  virtual void Issue(skcK_SketchCmd const& cmd) const = 0;
};

class skcK_UndoProcedure : public skcK_OneShotProcedure {
protected:
  void Issue(skcK_SketchCmd const& cmd) const override { cmd.Undo(); }
};

class skcK_RedoProcedure : public skcK_OneShotProcedure {
protected:
  void Issue(skcK_SketchCmd const& cmd) const override { cmd.Redo(); }
};

class skcK_ResetViewProcedure : public skcK_OneShotProcedure {
protected:
  bool NeedsShownSketch() const override { return false; }
  void Issue(skcK_SketchCmd const& cmd) const override { cmd.ResetView(); }
};

// Deletes picked entities of the kinds its scope combo allows, kept from
// pass to pass.
class skcK_DeleteProcedure : public skcK_BaseProcedure {
public:
  ~skcK_DeleteProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  unsigned Kinds() const { return kinds_; }
  // The kinds of a combo entry (from 1; 0: none) and back.
  static unsigned KindsOfEntry(int entry);
  static int EntryOfKinds(unsigned kinds);

private:
  skcK_PickStep* NewPick(bool first);
  skcK_PickStep* pick_ = nullptr;
  unsigned kinds_ = 23;
};

// Fillets two picked curves with a radius kept from run to run.
class skcK_BlendProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;
  void StepAbortHook(modC_Step* step) override;
  // The last radius typed (-1: none yet).
  static double processRadius;

private:
  skcK_PickStep* CurvePick(int id);
  skcK_PickStep* first_ = nullptr;
  skcK_PickStep* second_ = nullptr;
  modC_FloatStep* value_ = nullptr;
  int geom1_ = 0, geom2_ = 0;
  gsl_Point point1_, point2_;
  double radius_ = -1.0;
};

// Translate, rotate, scale and mirror: the copy-or-move choice, the
// entities, then the steps of each; copies made by a pass are found by the
// identifiers that were not there before it.
class skcK_TransformProcedure : public skcK_BaseProcedure {
public:
  ~skcK_TransformProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}
  bool CopyFlag() const { return copy_; }
  cow_List<int> const& Geometries() const { return geoms_; }
  cow_List<int> const& Vertices() const { return vertices_; }

protected:
  // "mirror", "scaling", "rotate", "translate"; and the verb of the pick.
  virtual char const* Operation() const = 0;
  virtual char const* Verb() const = 0;
  // After the choice: the entities (mirror: its line first).
  virtual void AfterChoice() { ExecuteStartStep("pickStep", EntityPick(true)); }
  // After the entities, and the answers of the member's own steps.
  virtual void AfterPick() = 0;
  virtual void Answered(modC_Step* step) = 0;
  // The first pass offers spots too; later ones geometry alone.
  skcK_PickStep* EntityPick(bool firstPass);
  skcK_PointStep* PointStep(int mode, int id, gsl_Point const* anchor, char const* prompt);
  // The picked geometry and vertices, in pick order.
  void TakeSelection(modC_Step* step);
  // The geometry and spot identifiers now (spots only when vertices were
  // picked).
  void Present(cow_List<int>& geoms, cow_List<int>& spots) const;
  // After a copy: the selection becomes the copies, copying stops.
  void FollowCopies(cow_List<int> const& geomsBefore, cow_List<int> const& spotsBefore);
  // The lists emptied and a later-pass pick (scale, mirror).
  void PickAgain();
  modC_YesNoStep* choice_ = nullptr;
  skcK_PickStep* pick_ = nullptr;
  cow_List<int> geoms_, vertices_;
  bool copy_ = false;
};

class skcK_TranslateProcedure : public skcK_TransformProcedure {
protected:
  char const* Operation() const override { return "translate"; }
  char const* Verb() const override { return "translate"; }
  void AfterPick() override;
  void Answered(modC_Step* step) override;

private:
  skcK_PointStep* start_ = nullptr;
  skcK_PointStep* end_ = nullptr;
  gsl_Point from_, to_;
};

// Rotate and scale: a centre point, then a value kept for the next run.
class skcK_CentredTransformProcedure : public skcK_TransformProcedure {
protected:
  void AfterPick() override;
  void Answered(modC_Step* step) override;
  virtual char const* CentrePrompt() const = 0;
  virtual modC_FloatStep* ValueStep() = 0;
  virtual void Apply(skcK_SketchCmd const& cmd, double value) = 0;
  skcK_PointStep* centre_ = nullptr;
  modC_FloatStep* value_ = nullptr;
  gsl_Point at_;
};

class skcK_RotateProcedure : public skcK_CentredTransformProcedure {
public:
  static double processAngle;

protected:
  char const* Operation() const override { return "rotate"; }
  char const* Verb() const override { return "rotate"; }
  char const* CentrePrompt() const override { return "Pick the center point of rotation--or enter X,Y:"; }
  modC_FloatStep* ValueStep() override;
  // The copies are turned by the next pass, about its own centre.
  void Apply(skcK_SketchCmd const& cmd, double value) override;
};

class skcK_ScaleProcedure : public skcK_CentredTransformProcedure {
public:
  static double processFactor;

protected:
  char const* Operation() const override { return "scaling"; }
  char const* Verb() const override { return "scale"; }
  char const* CentrePrompt() const override { return "Pick the center point for scaling--or enter X,Y:"; }
  modC_FloatStep* ValueStep() override;
  // New entities are picked for the next pass.
  void Apply(skcK_SketchCmd const& cmd, double value) override;
};

// The mirror line is picked once; its identifier is kept here, since the
// step that picked it goes when the step stack is cleared.
class skcK_MirrorProcedure : public skcK_TransformProcedure {
public:
  int MirrorLine() const { return mirrorLine_; }

protected:
  char const* Operation() const override { return "mirror"; }
  char const* Verb() const override { return "mirror"; }
  void AfterChoice() override;
  void AfterPick() override;
  void Answered(modC_Step* step) override;

private:
  skcK_PickStep* line_ = nullptr;
  int mirrorLine_ = 0;
};

// Offsets picked curves: a working copy shows the preview on the chosen
// side until the user confirms it or flips it.
class skcK_OffsetProcedure : public skcK_BaseProcedure {
public:
  skcK_OffsetProcedure() : distance_(processDistance) {}
  ~skcK_OffsetProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}
  skc_Sketch const* WorkingCopy() const { return copy_.get(); }

  // Shared by every run of the process.
  static double processDistance;
  static int lastSketchStamp;
  static bool flipped;
  static bool filletCorners;

private:
  void NewCopy();
  void ShowOpen();
  skcK_PickStep* NewPick();
  void Preview();
  skcK_PickStep* pick_ = nullptr;
  modC_FloatStep* value_ = nullptr;
  modC_YesNoStep* side_ = nullptr;
  omi_BlkBitVect selected_;
  double distance_;
  std::unique_ptr<skc_Sketch> copy_;
};
