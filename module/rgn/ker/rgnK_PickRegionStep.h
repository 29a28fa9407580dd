#pragma once
// rgnK_PickRegionStep: picks a region in the viewport as a short sequence
// of sub-steps: an optional question geometry or mesh (999), the entity
// pick (1000) filtered by the region type, and for surfaces (type 3) the
// side question (1001) and the end question (1003) with their flip picks
// (1002, 1004). After the picks the region command writer turns them into
// command text.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "modC_CompositeStep.h"
#include "omu_Varray.h"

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
  // Clears the scene editor's transient arrows.
  void ClearArrows();
  // The journal lines and text of the picks as geometry sequences (when
  // command text is computed).
  void CreateGeometrySequences();

  gdy_CompositeHitSet const* ConstPickHitSet() const;
  cow_String GetCommandString() const { return command_; }
  cow_String GetTempCommandString() const { return tempCommand_; }
  bool Geometry() const { return geometry_; }
  bool Mesh() const { return mesh_; }
  int Space() const { return space_; }
  int Dimension() const { return dimension_; }
  modC_PickStep* EntityPickStep() const { return pick_; }

  // Keeps analytic rigid instances out of geometric set, body and plain
  // picks (unless allowed), then runs the sub-steps.
  void Execute(modC_StepReceiver* receiver) override;
  void StepTerminated(modC_Step* step) override;

  // Sides and ends of surface picks (region type 3), each by geometry or
  // mesh as the mode says.
  bool ClassifySidesAndEnds();
  void ShowSideDisplay();
  void AddSideStep(bool replace, modC_Step* current = nullptr);
  void AddEndTypeStep(bool replace, modC_Step* current = nullptr);
  void ApplySideChoice(int choice);
  void ApplyEndChoice(int choice);
  void ShowEndMarkers(bool show);
  void CopyEndList();
  int SideCount() const;
  int EndCount() const;
  bool HasEnds() const { return EndCount() > 0; }
  bool BothSidesAllowed() const;
  // Internal mesh faces and edges may be picked (they then take a side).
  void SetInteriorPicks(bool on) { interiorPicks_ = on; }
  // The state of the side and end questions.
  omu_Varray<int> const& SideList() const { return sideList_; }
  omu_Varray<int> const& EndList() const { return endList_; }
  cow_List<int> const& FlipFlags() const { return flips_; }
  gdy_CompositeHitSet const& MeshSidedHits() const { return meshSided_; }
  gdy_CompositeHitSet const& MeshEndHits() const { return meshEnds_; }
  gdy_CompositeHitSet const& MeshFlippedHits() const { return meshFlipped_; }
  bool EndModeAfterStep() const { return endModeAfter_; }

private:
  void AddEntityPickStep();
  void ExcludeAnalyticRigidInstances();
  bool Is3D() const;
  void Follow(bool replace, modC_Step* old, std::unique_ptr<modC_Step> step, char const* name);
  void ToggleFlips(modC_PickStep const& flips, bool sides);
  // The ends question, or the surface at once when nothing needs an end;
  // true when the step is complete.
  bool EndsStep(modC_Step* after);
  void CreateSetBasedRegion();
  void CreateSurfaceBasedRegion();
  void ComputeGeomSpaceAndDim();
  void ComputeMeshSpaceAndDim();
  void AnalyticRigidCheck();
  std::unique_ptr<modC_PickStep> NewFlipStep(int id);

  omu_Varray<int> endList_;
  modC_Procedure* procedure_;
  gdy_Scene* scene_;
  ftr_FeatureList const* List() const;
  int PickedSpace() const;
  int regionType_;
  bool geometry_ = false, mesh_ = false;
  bool circumferential_ = true, endModeAfter_ = false, compute_ = true, bothSides_ = false, translucent_ = false;
  bool bypassSides_ = false, showSidesWhenBypassing_ = true, alignFaces_, extraPicks_;
  bool pickAdded_ = false, nativeMeshHidden_ = false, interiorPicks_ = false, sideDisplayShown_ = false;
  int savedRenderStyle_ = 2;
  atr_String geomPrompt_, meshPrompt_;
  cow_String command_, tempCommand_;
  int space_ = 0, dimension_ = 0;
  modC_PickStep* pick_ = nullptr;
  // The pick step until it is added as a sub-step.
  std::unique_ptr<modC_PickStep> unaddedPick_;
  modC_YesNoStep* typeQuestion_ = nullptr;
  omu_Varray<int> sideList_;
  omu_Varray<int> endMarkers_;
  cow_List<int> flips_;
  gdy_CompositeHitSet meshSided_, meshEnds_, meshFlipped_;
  // Choice values of the side question as last built (-1: not offered).
  int firstChoice_ = 0, secondChoice_ = 1, bothChoice_ = -1, flipChoice_ = -1;

public:
  // Settings and queries that the select region step forwards.
  void SetUnhighlightOnConfirm(bool on) { pick_->SetUnhighlightOnConfirm(on); }
  void SetPickOne(bool on) { pick_->SetPickOne(on); }
  void SetHighlightLevel(int level) { pick_->SetHighlightLevel(level); }
  void AllowPickFacesByAngle(bool on) {
    facesByAngleOff_ = !on;
    pick_->AllowPickFacesByAngle(on);
  }
  bool FacesByAngleAllowed() const { return !facesByAngleOff_; }
  void AllowAnalyticRigidPicks(bool on) {
    analyticRigidAllowed_ = on;
    ExcludeAnalyticRigidInstances();
  }
  bool AnalyticRigidPicksAllowed() const { return analyticRigidAllowed_; }
  // The prompt of the geometry-or-mesh question, when there is one.
  void setGeomMeshPrompt(atr_String const& prompt);
  // A hit record per picked geometric entity, or the picked composite hits
  // in mesh mode; held by the step until the next call.
  gdy_HitRecordList const& GetSelections() const;
  // The instances of the picks, each once: geometry in pick order, then
  // those of reference points; mesh by composite hit.
  cow_List<int> GetUniqueInstanceIds() const;
  int GetParentDim() const;
  // False without picks, true for picks in several instances, else whether
  // the picked entities of the one instance fall apart.
  bool IsDisjoint() const;

private:
  // Hit records made by GetSelections.
  mutable gdy_HitRecordList selections_;
  bool facesByAngleOff_ = false;
  bool analyticRigidAllowed_ = false;
};
