#pragma once
// Procedures that grow the current selection: by neighbours
// (rgnK_FindNeighborsProc: the faces, edges, vertices, elements and nodes
// next to the selected ones) and by curvature (rgnK_CurvatureProc: the faces
// that continue the selected faces smoothly with a surface of the same
// kind). The selection is that of the pick step now running (gdy_PickStep),
// else the scene's. Each runs to its end in Start: it makes the added entities that the
// viewport's display group hides visible through display-group leaf
// commands, adds the entities to the selection, reports and ends the mode.
#include "gdy_CompositeHit.h"
#include "modC_Procedure.h"

class rgnK_FindNeighborsProc : public modC_Procedure {
public:
  void Start(omu_Primitive const* argument) override;
  void AddSpecialOptions() override {}
  void removeSpecialOptions() override {}
  void StepDoneHook(modC_Step*) override {}
  // Sends the commands that add a display-group leaf of the hits (of
  // composite type 10 faces, 11 edges, 3 elements or 1 nodes) to the current
  // viewport; nothing for empty hits or another type.
  static void AddLeafToDisplayGroup(gdy_CompositeHitSet const& hits, int type);
};

class rgnK_CurvatureProc : public modC_Procedure {
public:
  void Start(omu_Primitive const* argument) override;
  void AddSpecialOptions() override {}
  void removeSpecialOptions() override {}
  void StepDoneHook(modC_Step*) override {}
  static void AddLeafToDisplayGroup(gdy_CompositeHitSet const& hits, int type);
};
