#pragma once
// rgnK_PickRegionStep: picks a region in the viewport as a short sequence
// of sub-steps: an optional question geometry or mesh (999), the entity
// pick (1000) filtered by the region type, and for surfaces (type 3) the
// side question (1001) and the end question (1003) with their flip picks
// (1002, 1004). After the picks the region command writer turns them into
// command text.
#include <vector>

#include "modC_CompositeStep.h"

class ftr_FeatureList;
class gdy_Scene;

class rgnK_PickRegionStep : public modC_CompositeStep {
public:
  rgnK_PickRegionStep(modC_Procedure* procedure, char const* name, int id, int regionType, gdy_Scene* scene,
                      bool askType, bool alignFaces, bool extraPicks);
  ~rgnK_PickRegionStep() override;

  // Fixes the mode when no type question is asked; adds the entity pick.
  void SetGeomMeshType(bool geometry, bool mesh);
  void setPrompt(atr_String const& prompt) override;
  void setPickPrompt(atr_String const& geometry, atr_String const& mesh);
  void SetNativePickPermission(bool on);
  void SetBothSidesAllowed(bool on) { bothSides_ = on; }
  void SetTranslucentPicking(bool on) { translucent_ = on; }
  void SetCircumferentialButton(bool on) { circumferential_ = on; }
  void SetComputeSeq(bool on) { compute_ = on; }
  void BypassSurfaceSideStep(bool bypass, bool show) {
    bypassSides_ = bypass;
    showSidesWhenBypassing_ = show;
  }
  // Earlier picks the entity pick starts with.
  void AddPrevSelections(gdy_CompositeHitSet const& hits);
  void Highlight(bool on);
  void ClearSideDisplay();

  gdy_CompositeHitSet const* ConstPickHitSet() const;
  cow_String GetCommandString() const { return command_; }
  cow_String GetTempCommandString() const { return tempCommand_; }
  bool Geometry() const { return geometry_; }
  bool Mesh() const { return mesh_; }
  int Space() const { return space_; }
  int Dimension() const { return dimension_; }
  modC_PickStep* EntityPickStep() const { return pick_; }

  void StepTerminated(modC_Step* step) override;

private:
  // One picked entity and its side code.
  struct Entity {
    int kind, instance, number, code;
    bool flip = false, side = false, end = false;
  };
  enum Choice { FIRST, SECOND, BOTH, FLIP };

  void AddEntityPickStep();
  bool ClassifySidesAndEnds();
  int SideCount() const;
  int EndCount() const;
  bool Is3D() const;
  bool BothSidesAllowed() const;
  void AddSideStep(bool replace, modC_Step* old);
  void AddEndTypeStep(bool replace, modC_Step* old);
  void Follow(bool replace, modC_Step* old, modC_Step* step, char const* name);
  void ApplySideChoice(Choice c);
  void ApplyEndChoice(int choice);
  void ToggleFlips(modC_PickStep const& flips, bool sides);
  void WriteCodes();
  void EndsStep(modC_Step* after, bool& replaced);
  void CreateSetBasedRegion();
  void CreateSurfaceBasedRegion();
  void ComputeSpaceAndDim();
  modC_PickStep* NewFlipStep(int id);

  modC_Procedure* procedure_;
  gdy_Scene* scene_;
  ftr_FeatureList const* list_ = nullptr;
  int regionType_;
  bool geometry_ = false, mesh_ = false;
  bool circumferential_ = true, endModeAfter_ = false, compute_ = true, bothSides_ = false, translucent_ = false;
  bool bypassSides_ = false, showSidesWhenBypassing_ = true, alignFaces_, extraPicks_;
  bool pickAdded_ = false;
  atr_String geomPrompt_, meshPrompt_;
  cow_String command_, tempCommand_;
  int space_ = 0, dimension_ = 0;
  modC_PickStep* pick_ = nullptr;
  modC_YesNoStep* typeQuestion_ = nullptr;
  std::vector<Entity> entities_;
  std::vector<Choice> sideButtons_;
};
