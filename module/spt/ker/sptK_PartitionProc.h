#pragma once
// sptK_PartitionProc: what the interactive partition procedures share. A
// procedure collects picks and values step by step and finally has its
// command writer (owned here) issue one partition command; it never changes
// the model itself. The base gives it:
//   - the prerequisites (the part or assembly must be editable and sound);
//   - the checks of picked entities (dependent, locked or initial-state
//     instances, virtual topology for the automatic face partition, invalid
//     instance geometry, bottom-up meshes), which show an error dialog;
//   - the dialog before meshes around the picks are deleted (step 800), with
//     the module-wide switch sptK_DeleteMeshWarningOn;
//   - the scene's editors, primary object, feature list, instance
//     transforms and entity counts, and a step that picks a point;
//   - temporary drawing (arrows, points, lines, highlights), cleared when
//     the mode ends.
// Steps 900 (error, then back up) and 999 (error, then end) are the
// procedures' error steps.
#include <memory>
#include <vector>

#include "cow_String.h"
#include "brp_HitRecord.h"
#include "g3d_Values.h"
#include "gdy_HitRecordList.h"
#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"
#include "modC_Procedure.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "psl_RecordPickStep.h"

class dtf_HitRecord;
class dtu_DatumAxis;
class dtu_DatumPlane;
class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_DisplayRep;
class gdy_Editor;
class gdy_GeomEditor;
class sptK_PartitionCommandSender;

// True while the procedures ask before deleting meshes (true when the
// library is loaded; the delete-mesh dialog's answer sets it for the rest of
// the session).
extern bool sptK_DeleteMeshWarningOn;

// The pick step of the partition procedures: entities, and datums and
// interesting points as hit records.
class sptK_PickStep : public psl_RecordPickStep {
public:
  using psl_RecordPickStep::psl_RecordPickStep;
};

class sptK_PartitionProc : public modC_PickProcedure {
public:
  enum StepId { DELETE_MESH_STEP = 800, BACKUP_ERROR_STEP = 900, END_ERROR_STEP = 999 };
  ~sptK_PartitionProc() override;

  // The current scene's editor; without one, "No gdy editor." is reported
  // and null returned.
  static gdy_Editor* GetGdyEditor();
  gdy_GeomEditor* GetDisplayEditor() const;
  gdy_GeomEditor* GetIPEditor() const;
  ftr_PrimaryObject const* GetPrimaryObject() const;
  ftr_FeatureList const* GetFeatureList() const;
  // The instance's transform (identity without one).
  gsl_Matrix GetInstanceTransform(int instanceId) const;
  // Cells (1), faces (2) or edges (3) over every model of the object.
  int CountEntities(int kind) const;
  // Cell, face or edge 1 of the first model (in id order) that has one.
  std::unique_ptr<brp_HitRecord> GetFirstEntityHit(int kind) const;
  void RefreshViewport() const;
  // The transient editor's draft and paint contexts: fresh ones in the
  // colour, or both back to their defaults.
  void SetTransientColor(g3d_Color const& color);
  void SetDefaultTransientGC();

  // Runs a point pick step (vertices, datum points; no reference points).
  void ExecutePointPickStep(sptK_PickStep*& step, int id, char const* name, atr_String const& prompt,
                            int highlightLevel);
  void ExecuteErrorStep(atr_String const& message, int id);
  void ExecuteDeleteMeshWarningStep(int id);
  void ReadDeleteMeshWarningAnswer();
  modC_ErrorStep* ErrorStep() const { return errorStep_; }
  modC_DialogStep* DialogStep() const { return dialogStep_; }

  // True, after starting an error step, when a cell holds a bottom-up mesh.
  bool CheckBottomUpMeshes(gml_CellGI* const* cells, int count, int instanceId, int id);
  bool CheckBottomUpMesh(gml_CellGI* cell, int instanceId, int id) { return CheckBottomUpMeshes(&cell, 1, instanceId, id); }
  // True, after starting an error step, when the picks fail a check.
  bool CheckPickedRegions(gdy_HitRecord const* const* hits, int count, int id, bool skipVirtualTopology);

  // A dot (owned by the caller) at the step's first pick: a datum point,
  // else an interesting point, else a vertex; null without one.
  std::unique_ptr<gsl_Dot> CreateDotFromPick(sptK_PickStep const& step) const;
  // The same for picks in pick order.
  std::unique_ptr<gsl_Dot> CreateDotFromPicks(gdy_HitRecordList const& picks) const;
  // Copies of the records of the cells whose boxes (in model coordinates)
  // the plane meets, in input order.
  std::vector<std::unique_ptr<brp_HitRecord>> GetCellsCutByPlane(gsl_Point const& point, gsl_Vector const& normal,
                                                                 int count, gml_CellGI* const* cells,
                                                                 brp_HitRecord const* const* records) const;

  // Temporary drawing on the scene's transient editor.
  void DrawArrow(gsl_Point const& origin, gsl_Vector const& direction, bool style, double scale, bool refresh);
  void DrawEdgeArrow(gml_CoedgeGI const* coedge, gsl_Matrix const& transform, bool forward, double position,
                     bool style);
  void DrawEdgeArrows(brp_HitRecord const* const* records, gml_CoedgeGI const* const* coedges, int count,
                      bool forward, double position, bool style, bool refresh);
  // At the position along the coedge: the face's normal there crossed with
  // the coedge's tangent (pointing into the face across a boundary edge).
  void DrawFaceEdgeNormalArrow(gml_CoedgeGI const* coedge, double position, gml_FaceGI const* face,
                               gsl_Matrix const& transform);
  // The same for each coedge of the coedge's loop that lies on the face.
  void DrawLoopNormalArrows(gml_CoedgeGI const* coedge, double position, gml_FaceGI const* face,
                            gsl_Matrix const& transform);
  void DrawPlanarFaceArrow(gml_FaceGI const* face, gsl_Matrix const& transform, bool forward);
  void DrawDatumPlaneArrow(dtu_DatumPlane const& plane, bool forward);
  void DrawDatumAxisArrow(dtu_DatumAxis const& axis, bool forward);
  // The arrow of a picked datum (axis, plane or coordinate system) as its
  // instance places it; nothing for a datum point.
  void DrawDatumArrow(dtf_HitRecord const& datum, bool forward);
  void DrawEdgePoint(gml_CoedgeGI const* coedge, gsl_Matrix const& transform, double position, bool refresh);
  void DrawEdgePoints(brp_HitRecord const* const* records, gml_CoedgeGI const* const* coedges, int count,
                      double position, bool refresh);
  void DrawVertexPoints(gml_VertexGI const* const* vertices, int count, gsl_Matrix const& transform, bool refresh);
  void DrawLine(gsl_Point const& a, gsl_Point const& b);
  void HighlightCoedge(gml_CoedgeGI const* coedge, int instanceId, int level);
  void HighlightComponent(gml_GeometricComponent const* component, int instanceId, int level);

  // The prerequisites; on false the message says why.
  virtual bool CheckPreRequisites(atr_String& message);
  // The framework's check: the message is reported as an error.
  bool CheckPreRequisites() override;
  atr_String const& PreRequisiteMessage() const { return prerequisiteMessage_; }
  void CancelHook() override;
  // Clears the drawing, then ends the mode.
  void EndMode() override;

  sptK_PartitionCommandSender& Sender() { return *sender_; }

protected:
  sptK_PartitionProc();

  // Meshes around the picks: false when the delete-mesh dialog was started
  // (the procedure goes on when step 800 ends, through MeshDialogEnded);
  // otherwise the meshes are gone (deleted at once when the warning is off)
  // and the command may be written.
  bool HandleMeshes(gdy_HitRecordList const& picks);
  // Step 800 ended: reads the answer and deletes the meshes around the
  // picks given to HandleMeshes.
  void MeshDialogEnded();
  // The corrupted-geometry test of an id (1000 the object itself).
  bool HasCorruptedGeometry(int id) const;
  bool HasCorruptedGeometry() const;

private:
  void DeleteMeshes();
  // The coedges around each picked entity, per instance.
  std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> CoedgesOf(gdy_HitRecordList const& picks) const;

  modC_ErrorStep* errorStep_ = nullptr;
  modC_DialogStep* dialogStep_ = nullptr;
  std::unique_ptr<sptK_PartitionCommandSender> sender_;
  atr_String prerequisiteMessage_;
  gdy_HitRecordList meshPicks_;
};
