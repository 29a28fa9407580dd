#pragma once
// The repair command writer: each procedure makes one for one command. It
// writes a repair method call on the current scene's object and hands it
// to command delivery, where it runs in the interpreter; a failing method
// comes back out of the writer as its exception.
#include "brp_HitRecord.h"
#include "cow_String.h"
#include "gcu_GeomCommandObj.h"

class gdy_Scene;
class omu_Arguments;

class repK_CommandObj : public gcu_GeomCommandObj {
public:
  repK_CommandObj() = default;
  ~repK_CommandObj() override = default;

  // Takes the current scene and its command object; false without one
  // (every writer then sends nothing).
  bool Init();
  // "<variable>.<method>(<arguments>)" on the scene's command object,
  // delivered.
  void IssueCall(char const* method, omu_Arguments const& args);
  // Adds the hits of one type as that kind's selection ("edgeList = e[0:2]"),
  // the line binding its repository variable appended to the lines.
  void AddSelection(omu_Arguments& args, brp_HitRecord const* const* hits, int count, brp_HitRecord::brp_CType type);
  // How many of the hits are of the type.
  static int CountOf(brp_HitRecord const* const* hits, int count, brp_HitRecord::brp_CType type);

  // Vertex hits first when any, then edge hits when any, then
  // removeEdgeVertices=False when the flag is false.
  void RemoveRedundantEntitiesCmd(brp_HitRecord const* const* hits, int count, bool removeEdgeVertices);
  void RepairSmallEdgesCmd(brp_HitRecord const* const* hits, int count);
  void RepairSmallFacesCmd(brp_HitRecord const* const* hits, int count);
  void RepairInvalidEdgesCmd(brp_HitRecord const* const* hits, int count);
  void ReplaceFacesCmd(brp_HitRecord const* const* hits, int count, bool stitch);
  // Binds the picks to the variable "RemoveWireEdges" (sent first), then
  // names it as the wire edges.
  void RemoveWireEdgesCmd(brp_HitRecord const* const* hits, int count);
  void MergeEdgesCmd(brp_HitRecord const* const* hits, int count, bool extendSelection);
  // Without stitch the cells go too (deleteCells=True); with stitch the
  // gap is closed (RemoveFacesAndStitch).
  void RemoveFacesCmd(brp_HitRecord const* const* hits, int count, bool stitch);
  void RemoveCellsCmd(brp_HitRecord const* const* hits, int count);
  void AddFacesCmd(brp_HitRecord const* const* hits, int count, bool tryAnalytical);
  // flipped is written only for one face or none.
  void AddCellsCmd(brp_HitRecord const* const* hits, int count, bool flipped);

  // The face, then the two points: a picked vertex by itself, any other
  // pick by its (accepted) coordinates.
  void RepairSliverCmd(brp_HitRecord const* const* hits, int count, brp_HitRecord const& start,
                       brp_HitRecord const& end);

  void StitchCmd();
  void ConvertToPreciseCmd();
  void ConvertToAnalyticalCmd();
  void RepairFaceNormalsCmd();

private:
  // One selection kind's method call.
  void SelectionCmd(char const* method, brp_HitRecord const* const* hits, int count, brp_HitRecord::brp_CType type);

  cow_String lines_;
  gcu_GeomCommandObj* sceneCommand_ = nullptr;
  gdy_Scene* scene_ = nullptr;
};
