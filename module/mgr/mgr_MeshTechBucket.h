#pragma once
// One candidate technique of a cell: the technique number and the mesh
// region that carries it. The region belongs to the cell's attribute chain.
//
//   1 free tetrahedral   (mms_MRAutoTet)       "Free"
//   2 mapped             (mms_MRTopHex, mms_MRMidPtSub3D) "Mapping"
//   3 sweep              (mms_MRSweep2D)       "Sweeping"
//   4 general sweep      (mms_MRGenSweep2D)    "Sweeping"
//   5 revolve            (mms_MRRevolve2D)     "Revolving"
//   6 bottom-up          (mms_MRBottomUp3D)    "Bottom Up"
#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class mms_MeshRegion;

enum mgr_Technique {
  mgr_TechFree = 1,
  mgr_TechMapped = 2,
  mgr_TechSweep = 3,
  mgr_TechGenSweep = 4,
  mgr_TechRevolve = 5,
  mgr_TechBottomUp = 6
};

class mgr_MeshTechBucket : public mem_AllocationOperators {
public:
  mgr_MeshTechBucket(gml_CellGI const* cell, mms_MeshRegion* region, int technique)
      : cell(cell), region(region), technique(technique) {}
  mgr_MeshTechBucket(mgr_MeshTechBucket const&) = default;
  mgr_MeshTechBucket& operator=(mgr_MeshTechBucket const&) = default;
  ~mgr_MeshTechBucket() {}

  bool IsFree() const { return technique == mgr_TechFree; }
  bool IsMapped() const { return technique == mgr_TechMapped; }
  bool IsBottomUp() const { return technique == mgr_TechBottomUp; }
  bool IsRevolve() const { return technique == mgr_TechRevolve; }
  bool IsSwept() const { return technique >= mgr_TechSweep && technique <= mgr_TechRevolve; }
  // Cell, region and technique change places with the other candidate's.
  void Exchange(mgr_MeshTechBucket& other);

  gml_CellGI const* cell;
  mms_MeshRegion* region;
  int technique;
};

// The word a graph dump prints for the technique.
char const* mgr_TechniqueWord(int technique);
