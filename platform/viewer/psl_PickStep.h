#pragma once
// psl_BasicPickStep: a pick step for one point-like entity (a vertex, a
// node, a datum point, an interesting point) that also takes typed
// coordinates in the prompt area when key-in is allowed. psl_Errors holds
// the platform's texts for locked objects.
#include <memory>
#include <optional>

#include "cow_String.h"
#include "gsl_Geometry.h"
#include "modC_Step.h"

class gdy_Editor;

class psl_BasicPickStep : public modC_PickStep {
public:
  psl_BasicPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id, bool = true);
  ~psl_BasicPickStep() override;

  // Controls shown beside the pick (a combo box, toggles), made on first
  // use; a change of one reports a value change of this step.
  modC_BasicStep& OptionsStep();
  bool HasOptions() const { return options_ != nullptr; }
  void Execute(modC_StepReceiver* receiver) override;

  // What may be picked. Geometric points: vertices (pick type 7 and more);
  // nodes; datums (points) and reference points.
  void SetPickGeomPoints(int pickType, bool on);
  void SetPickNodes(bool on);
  void SetPickDatums(int level);
  void SetPickRefPoints(bool on);
  // Whole bodies of parts and instances (picked by any of their cells,
  // faces, edges or vertices) and their meshes (by nodes or elements).
  void SetPickBodies(bool on);
  void SetPickMesh(bool on);
  void SetPickElements(bool on);
  bool PicksBodies() const { return bodies_; }
  bool PicksMesh() const { return mesh_; }
  bool PicksGeomPoints() const { return geomPoints_; }
  bool PicksNodes() const { return nodes_; }
  int PicksDatums() const { return datums_; }
  bool PicksRefPoints() const { return refPoints_; }

  // Allows typed coordinates: `planar` takes X,Y (Z is 0), else X,Y,Z; the
  // default point shown; whether the entry is kept after it was used.
  void AllowPointKeyin(bool planar, double x, double y, double z, bool keep);
  bool PointKeyinAllowed() const { return keyin_; }
  bool PlanarKeyin() const { return planar_; }
  // The user types "x, y[, z]" (commas or blanks; empty: the default).
  // Refused (omu_ValueErrorException, nothing changes) when key-in is not
  // allowed or the text does not read as two (planar) or three numbers.
  void KeyInPoint(cow_String const& text);

  // The one picked entity: its context and number; false without a pick.
  bool GetHit(gdy_CompositeHitCTX& ctx, int& number) const;
  // The typed point, when the answer was typed.
  std::optional<gsl_Point> GetPoint() const { return point_; }
  gdy_Editor* Editor() const { return editor_; }

private:
  // Hands the options' value changes on as this step's.
  class OptionsReceiver : public modC_StepReceiver {
  public:
    explicit OptionsReceiver(psl_BasicPickStep& step) : step_(step) {}
    void StepTerminated(modC_Step*) override {}
    void StepValueChanged(modC_Step*) override { step_.ValueChanged(); }
    void EndMode() override {}
    bool FirstStep(modC_Step*) override { return false; }
  private:
    psl_BasicPickStep& step_;
  };
  std::unique_ptr<modC_BasicStep> options_;
  OptionsReceiver optionsReceiver_{*this};
  gdy_Editor* editor_;
  bool geomPoints_ = false, nodes_ = false, refPoints_ = false, keyin_ = false, planar_ = false;
  bool bodies_ = false, mesh_ = false;
  int datums_ = 0;
  gsl_Point default_;
  std::optional<gsl_Point> point_;
};

// Messages of the platform for objects the user may not change.
struct psl_Errors {
  static atr_String PartIsLocked();
  static atr_String AssemblyIsLocked();
  static atr_String AssemblyIsEmpty();
  static atr_String PartHasInitialStateField();
  static atr_String SomeInstancesHaveInitialStateField();
  static atr_String AllInstancesHaveInitialStateField();
  static atr_String PartIsInvalid();
  static atr_String InstanceIsInvalid();
};
