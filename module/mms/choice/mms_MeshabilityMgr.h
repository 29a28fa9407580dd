#pragma once
// The meshability manager: judges which techniques can mesh each cell,
// face and edge of a geometry model, records the findings in the entity's
// meshability attribute and leaves on the entity the region of the
// technique in use (active); other candidates are switched off or deleted.
// It keeps no state: make one on the stack, use it, drop it.
//
//   mms_MeshabilityMgr().SetMeshability(model);  // wires, shells, solids
//
// Every failure is mut_MesException "mms_MeshabilityMgr:Error: Data
// corruption detected".
#include <memory>

#include "gml_GeometricModel.h"
#include "gsl_Geometry.h"

class ftr_PrimaryObject;
class gdy_CompositeHitSet;
class mms_MeshabilityAttribs;
class mms_MeshRegion;
class mms_MRBottomUp3D;

class mms_MeshabilityMgr {
 public:
  mms_MeshabilityMgr() = default;
  ~mms_MeshabilityMgr() = default;

  // Cells and solids.
  // Structured, revolved and swept candidates in turn; the first that fits
  // the cell's mesh topology is chosen (a tetrahedral cell chooses none and
  // gets the free technique). The attribute ends tested.
  void SetMeshabilityOfCell(gml_CellGI const* cell, bool structuredFlag, bool clearRegions);
  // Every cell without a tested attribute or without an active region.
  void SetMeshabilityOfSolid(gml_GeometricModel const* model, bool structuredFlag);
  // Wires, then shells, then solids.
  void SetMeshability(gml_GeometricModel const* model);
  // Switches the cell's active region off and makes the region of its
  // current technique active.
  void NewControls_ConvertRegion(gml_CellGI const* cell, bool structuredFlag);
  void SynchronizeMeshControls(gml_GeometricModel const*) const {}
  // Refreshes the source and target face sets of every general sweep
  // region of the model's cells.
  void mms_UpdateMeshTechVrts(gml_GeometricModel const* model);

  // Faces, shells, wires and coedges.
  // Records what can mesh the face and leaves the region of its technique
  // active; a technique that cannot be built is reset to free meshing.
  void SetMeshabilityOfFace(gml_FaceGI const* face, bool = true);
  // Replaces the face's active region by the region of its technique.
  void NewControls_ConvertRegion(gml_FaceGI const* face, bool);
  // Every shell face without a tested attribute or without an active region.
  void SetMeshabilityOfShell(gml_GeometricModel const* model, bool flag);
  // An edge region on every wire edge that has none.
  void SetMeshabilityOfWire(gml_GeometricModel const* model);
  // A coedge, or a wire edge (which has no coedge).
  void SetMeshabilityOfCoedge(gml_GeometricComponent const* coedge);
  // True when the model has a shell face, a solid cell or a wire edge, and
  // every shell face is meshed by free triangles or quad morph and every
  // cell by free tetrahedra.
  bool IsValidTechSoft(gml_GeometricModel const* model) const;

  // The region of the face's current technique, made active; false when
  // none can be made.
  bool MakeFaceRegionFromControls(gml_FaceGI const* face);
  // The region of the face's controls (once more after resetting its
  // technique), or its meshability judged when it was never tested.
  bool UpdateFaceRegion(gml_FaceGI const* face);

  // Entities of virtual topology: free meshing always.
  void SetMeshabilityOfVirtualCell(gml_CellGI const* cell);
  void SetMeshabilityOfVirtualFace(gml_FaceGI const* face);
  void SetMeshabilityOfVirtualCoedge(gml_GeometricComponent const* coedge);

  // Bottom-up meshing of a cell from the user's picks: the cell's bottom-up
  // region (found, or made in place of its active region) gets the builder
  // of the variant; each answers whether the builder is valid.
  bool BuildBUSweepRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                          std::unique_ptr<gdy_CompositeHitSet> source, std::unique_ptr<gdy_CompositeHitSet> side,
                          gml_FaceGI const* target);
  bool BuildBUInterpolateRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                std::unique_ptr<gdy_CompositeHitSet> source, gml_FaceGI const* target,
                                unsigned layers);
  bool BuildBUExtrudeRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                            std::unique_ptr<gdy_CompositeHitSet> source, gsl_Point const& first,
                            gsl_Point const& second, int layers);
  bool BuildBUExtrudeRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                            std::unique_ptr<gdy_CompositeHitSet> source, gsl_Vector const& vector, int layers);
  // About the axis from the first point to the second, `angle` degrees.
  bool BuildBURevolveRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                            std::unique_ptr<gdy_CompositeHitSet> source, gsl_Point const& first,
                            gsl_Point const& second, double angle, int layers);

 private:
  // The cell's first bottom-up region, active or not; else a new one,
  // attached and active, the cell's active region switched off.
  mms_MRBottomUp3D* GetBottomUpRegion(gml_CellGI const* cell);
  mms_MeshRegion* MakeStructuredCellRegion(gml_CellGI const* cell, bool structuredFlag);
  mms_MeshRegion* MakeSweptCellRegion(gml_CellGI const* cell);
  void ApplySweepPathProp(gml_CellGI const* cell);
  bool ConvertCellRegion(gml_CellGI const* cell, bool structuredFlag);
  void DeactivateActiveRegion(gml_GeometricComponent const* component);
  mms_MeshabilityAttribs* EnsureMeshabilityAttribs(gml_GeometricComponent const* component);
  // MakeFaceRegionFromControls, once more after resetting the face's
  // stored technique.
  bool UpdateFaceRegionFromControls(gml_FaceGI const* face);
  // Deletes the face's active region on a shell face, else switches it off.
  void RetireFaceRegion(gml_FaceGI const* face);
  // An edge region on the coedge (or wire edge) when its edge has none.
  void MakeEdgeRegion(gml_GeometricComponent const* coedge);
};
