#pragma once
// Sides and ends of picked entities for surfaces. Geometric picks keep
// their state in index lists (the picks that take a side, those that take
// an end) and one flip flag a pick; mesh picks in three hit sets (sided,
// end, flipped). These functions classify the picks, draw the sides in
// brown and purple and the ends with a magenta and a yellow arrow, apply
// the user's answers to the side codes of the picks, and toggle single
// picks that the user flips.
#include "cow_List.h"
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "gdy_Scene.h"
#include "gru_Arrow.h"
#include "gsl_Geometry.h"
#include "omu_Varray.h"

class bme_Mesh;
class brp_HitRecord;
class ftr_EvaluatedRep;
class ftr_FeatureList;
class gdy_DisplayRep;
class gme_Mesh;
class modC_PickStep;

// Colours of the sides and ends.
g3d_Color rgnK_Side1Color();   // brown: the front of a sided face
g3d_Color rgnK_Side2Color();   // purple: the back
g3d_Color rgnK_End1Color();    // magenta
g3d_Color rgnK_End2Color();    // yellow

// ---------------------------------------------------------------- shapes

// The mesh of an instance when the feature list has one, else null.
gme_Mesh const* rgnK_InstanceMeshIfAny(ftr_FeatureList const& list, int instance);
// Whether an instance models in three-dimensional space.
bool rgnK_InstanceIn3D(ftr_FeatureList const& list, int instance);
// An arrow on a mesh entity of composite kind `kind` (nodes, elements,
// element faces, element edges) at `position` (0 to 1 along an edge):
// along the entity for `tangent`, else along its normal; reversed when
// `flipped`. False for an entity the mesh does not have.
bool rgnK_MeshArrow(bme_Mesh const& mesh, bool space3D, int kind, int entity, bool flipped, double position,
                    bool tangent, gru_Arrow& arrow);
// An arrow on a geometric entity (1000 vertex to 1003 cell) at `position`
// along an edge: along its sense (forward) or against it for an edge, along
// the normal for a face. False for an entity the model does not have.
bool rgnK_GeomArrow(ftr_EvaluatedRep const& rep, brp_HitRecord const& record, bool forward, double position,
                    gru_Arrow& arrow);
// Number of surfaces an element edge offers: 3 for an edge of a line
// element in space (two ends and the circumference), 2 for a line element
// in a plane (two sides), 1 for an edge of a face of an element.
int rgnK_MeshEdgeSurfaceCount(bme_Mesh const& mesh, bool space3D, int edge);
// Whether an element face lies on a shell element in space.
bool rgnK_IsShellFaceInSpace(bme_Mesh const& mesh, bool space3D, int face);
// Whether an element face or edge lies inside the mesh (shared by two
// solid elements).
bool rgnK_IsInteriorMeshEntity(bme_Mesh const& mesh, int kind, int entity);
// Whether a geometric pick takes a side (a face of a sheet, an edge of a
// plane model) or an end (an edge in space).
bool rgnK_NeedsSideInfo(ftr_FeatureList const& list, brp_HitRecord const& record);
bool rgnK_NeedsEndInfo(ftr_FeatureList const& list, brp_HitRecord const& record);
// Whether the picks lie on an analytic rigid instance.
bool rgnK_PicksOnAnalyticRigid(ftr_FeatureList const& list, gdy_CompositeHitSet const& hits);

// ---------------------------------------------------------------- geometry

// Fills the flip flags (0 each), the side list and the end list from the
// step's picks; true when some pick needs a side.
bool rgnK_ClassifyGeomSidesAndEnds(modC_PickStep& step, ftr_FeatureList const& list, cow_List<int>& flips,
                                   omu_Varray<int>& sides, omu_Varray<int>& ends);
void rgnK_ToggleFlipFlag(cow_List<int>& flips, int index);
// Adds the step's geometric picks in order.
void rgnK_StepRecords(modC_PickStep const& step, gdy_HitRecordList& records);
bool rgnK_FindMatchingBrpHit(brp_HitRecord const& record, modC_PickStep const& step, int& index);
bool rgnK_HitInCandidates(brp_HitRecord const& record, modC_PickStep const& step, omu_Varray<int> const& candidates);
void rgnK_ToggleGeomFlipsFromPicks(modC_PickStep const& flipStep, modC_PickStep const& step, gdy_Editor* editor,
                                   omu_Varray<int> const& candidates, cow_List<int>& flips, bool sidesOnly,
                                   ftr_FeatureList const& list);
// Choices: 0 the first colour (the side shown in front), 1 the other side,
// 2 both sides.
void rgnK_ApplyGeomSideChoice(modC_PickStep& step, ftr_FeatureList const& list, omu_Varray<int> const& sides,
                              cow_List<int> const& flips, int choice);
// Choices: 1 the end shown in magenta, 2 the other end, 3 circumferential.
void rgnK_ApplyGeomEndChoice(modC_PickStep& step, omu_Varray<int> const& ends, cow_List<int> const& flips,
                             int choice);
void rgnK_ShowGeomSideMarker(brp_HitRecord const& record, bool flipped, ftr_EvaluatedRep const& rep, gdy_Scene& scene,
                             bool refresh);
void rgnK_ShowGeomSides(modC_PickStep const& step, omu_Varray<int> const& sides, cow_List<int> const& flips,
                        ftr_FeatureList const& list, gdy_Scene& scene);
void rgnK_ShowGeomEndMarkers(modC_PickStep const& step, int index, cow_List<int> const& flips,
                             ftr_EvaluatedRep const& rep, gdy_Scene& scene, bool refresh);
void rgnK_ShowGeomEnds(modC_PickStep const& step, omu_Varray<int> const& markers, cow_List<int> const& flips,
                       ftr_EvaluatedRep const& rep, gdy_Scene& scene, bool show);
void rgnK_ClearGeomSidedFaceData();

// ---------------------------------------------------------------- mesh

bool rgnK_ClassifyMeshSidePicks(modC_PickStep const& step, ftr_FeatureList const& list,
                                gdy_CompositeHitSet& flipped, gdy_CompositeHitSet& sided, gdy_CompositeHitSet& ends,
                                bool interiorSelectable);
void rgnK_ToggleMeshFlipMarks(modC_PickStep const& flipStep, gdy_Scene& scene, ftr_FeatureList const& list,
                              gdy_CompositeHitSet const& candidates, gdy_CompositeHitSet& flipped, bool sidesOnly,
                              bool interiorSelectable);
// Choices: 0 brown, 1 purple, 2 both sides.
void rgnK_ApplyMeshSideChoice(modC_PickStep& step, ftr_FeatureList const& list, gdy_CompositeHitSet const& sided,
                              gdy_CompositeHitSet const& flipped, int choice, bool interiorSelectable);
// Choices: 3 circumferential; 2 and other values the two ends.
void rgnK_ApplyMeshEndChoice(modC_PickStep& step, gdy_CompositeHitSet const& ends, gdy_CompositeHitSet const& flipped,
                             int choice);
void rgnK_ShowMeshSides(gdy_CompositeHitSet const& sided, gdy_CompositeHitSet const& flipped,
                        ftr_FeatureList const& list, gdy_Scene& scene);
// One sided entity (kind 4 face or 5 edge) with its side code.
void rgnK_ShowMeshSide(gdy_CompositeHitCTX const& ctx, int entity, bool flipped, ftr_FeatureList const& list,
                       gdy_Scene& scene, bool expose);
void rgnK_ShowMeshEndArrows(gdy_CompositeHitSet const& ends, gdy_CompositeHitSet const& flipped,
                            ftr_FeatureList const& list, gdy_Scene& scene, bool on);
void rgnK_ClearMeshSides();
