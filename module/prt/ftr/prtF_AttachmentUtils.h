#pragma once
// What the attachment features share: rows of points between two dots or
// along a direction, projection of points onto faces of the part's geometry
// and onto element faces of its meshes through the two callbacks that the
// host registers, the normal of a hit face at a point, the orientation of a
// direction line, and the direction from a source hit towards target faces.
//
// The functions answer false for bad input and throw nothing.
#include <memory>

#include "bmg_FaceNormal.h"
#include "cls_xo1DArrayList.h"
#include "cow_List.h"
#include "geu_Persist.h"
#include "gml_InstanceGC.h"
#include "gsl_Geometry.h"
#include "omi_IntTable.h"
#include "omu_Varray.h"
#include "prtF_AttachmentEnums.h"

class bme_FEMFaceList;
class bme_Mesh;
class ftr_FeatureList;
class gdy_CompositeHitSet;

// The kind word of an element face in an element-face quadruple list: an
// array of ints read in groups of four (kind, mesh id, element-face word, a
// word of the feature that fills it); groups of another kind are skipped.
constexpr int prtF_ElementFaceKind = 1002;

// The element-face word: element times 8 plus the face (0 to 7), the bit of
// the face in a bme_FEMFaceList.
constexpr unsigned prtF_ElementFaceWord(unsigned element, unsigned face) { return element * 8u + (face & 7u); }

// One element face of a mesh.
struct prtF_ElementFaceInfo {
  int meshId = 0;             // the id under which the feature list keeps the mesh
  unsigned elementFace = 0;  // the element-face word
};

// The mesh face table: mesh id (negative ids too) to the faces of that mesh.
using prtF_MeshFaceTable = omi_IntTable<std::shared_ptr<bme_FEMFaceList>>;

// What a projection callback gives for one query point. The callbacks make
// these records and keep them: the module reads them and never deletes them.
class prtF_ProjectionHitRec {
public:
  gsl_Point point;  // the callback's own; not read here
  cls_xo1DArrayList<gsl_Point> hitPoints;
  cow_List<gml_InstanceGC> hitFaces;  // one per hit point; instance 0: on a mesh
  omu_Varray<prtF_ElementFaceInfo const*> hitElementFaces;
};

// The result array of a projection: one record per query point (a null
// entry is allowed and skipped by every reader).
using prtF_HitRecords = omu_Varray<prtF_ProjectionHitRec const*>;

// The host's projections. The callbacks must not keep the mesh face table.
using prtF_ComputeRayIntersectionsCB = bool (*)(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> const& points,
                                                cow_List<gsl_Vector> const& directions,
                                                cow_List<gml_InstanceGC> const& faces,
                                                prtF_MeshFaceTable const& meshFaces, prtF_HitRecords& results,
                                                prtF_ProjectionLayers layers, int layerCount, double distance);
using prtF_ClosestPointsCB = bool (*)(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> const& points,
                                      cow_List<gml_InstanceGC> const& faces, prtF_MeshFaceTable const& meshFaces,
                                      prtF_HitRecords& results);

// Each replaces the callback registered before (null empties the slot).
void prtF_RegisterComputeRayIntersectionsCB(prtF_ComputeRayIntersectionsCB cb);
void prtF_RegisterClosestPointsCB(prtF_ClosestPointsCB cb);

// Point rows. Each appends to `out` and never removes from it. A generated
// point equal to an end that was appended is not appended again.
//
// Points at k * spacing / L between a and b (L the distance plus the length
// tolerance), k = 1 .. n with n = L / spacing truncated; a spacing that fits
// once still gives the far end.
bool prtF_CreatePtsBySpacing(gsl_Dot const* a, gsl_Dot const* b, double spacing, cls_xo1DArrayList<gsl_Point>& out,
                             bool includeStart, bool includeEnd);
// `count` points evenly spaced strictly between a and b; between coincident
// dots only the requested ends.
bool prtF_CreatePtsByNumber(gsl_Dot const* a, gsl_Dot const* b, int count, cow_List<gsl_Point>& out,
                            bool includeStart, bool includeEnd);
// `count` points at the multiples of spacing from a along the line's
// direction, the last at count * spacing.
bool prtF_CreatePtsAlongDirection(gsl_Dot const* a, gsl_StLine const* line, double spacing, int count,
                                  cls_xo1DArrayList<gsl_Point>& out, bool includeStart);
// The same along the direction from a towards b.
bool prtF_CreatePtsAlongDirection(gsl_Dot const* a, gsl_Dot const* b, double spacing, int count,
                                  cls_xo1DArrayList<gsl_Point>& out, bool includeStart);

// Adds the element faces of the quadruples to the table, one face list per
// mesh; quadruples of another kind or of a mesh that does not exist are
// skipped.
void prtF_GetMeshFaceTable(ftr_FeatureList const* list, omu_Varray<int> const& elementFaces,
                           prtF_MeshFaceTable& table);
// Projects the points onto the faces and element faces: along the
// direction line (which must be given) by the ray callback, otherwise by the
// closest-points callback. False when the callback needed is not
// registered, or fails.
bool prtF_GetProjectedPoints(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point> points,
                             prtF_ProjectionMethod method, cow_List<gml_InstanceGC> faces,
                             omu_Varray<int> const& elementFaces, prtF_HitRecords& results,
                             gsl_StLine const* direction, prtF_ProjectionLayers layers, int layerCount,
                             double distance);
// The normal of a hit face at the point (model frame), of the element face
// for a hit on a mesh; `normal` unchanged when there is neither.
bool prtF_GetFaceNormalAtPoint(ftr_FeatureList const* list, gsl_Point const& point, gml_InstanceGC const& face,
                               prtF_ElementFaceInfo const* elementFace, gsl_Vector& normal);
// Reverses the line when its direction, as the line evaluates on the part
// now, runs against the one it holds.
bool prtF_AlignDirWithDirFromPoint(ftr_FeatureList const* list, gsl_Dot const* dot, gsl_StLine& line);
// The normal line of the first usable source hit that reaches a target,
// reversed when only the reversed ray does; `direction` receives it.
bool prtF_EvaluateSrcToTgtDir(ftr_FeatureList const* list, prtF_HitRecords const& sources,
                              cow_List<gml_InstanceGC> const& targetFaces, omu_Varray<int> const& targetElementFaces,
                              std::unique_ptr<gsl_StLine>& direction);

// Replaces `out` by the quadruples of the element-face hits of the set:
// room for four ints per hit, filled in hit order with (kind, mesh id,
// element-face word, the hit's side word); what stays unfilled is zero.
void prtF_ElementFaceQuadruples(gdy_CompositeHitSet const* hits, omu_Varray<int>& out);
// The side word of an element face: 106 (the element's side) for an element
// that is itself a surface, otherwise 100 plus the face; 0 when the mesh has
// no such face.
int prtF_ElementFaceCode(bme_Mesh const& mesh, unsigned elementFace);
// The node ids of an element face (corners first); false when the mesh has
// no such face.
bool prtF_ElementFaceNodes(bme_Mesh const& mesh, unsigned elementFace, std::vector<int>& nodes);

// The corner points of an element face (element-face word) of the mesh, in
// the face's order; false when the mesh has no such face.
bool prtF_ElementFaceCorners(bme_Mesh const& mesh, unsigned elementFace, std::vector<gsl_Point>& corners);

// The node data of attachment points and lines, filled by the host.
struct prtF_AttPtNodeData {
  int word = 0;
  gsl_Point point;
};
struct prtF_AttLineNodeData {
  int word = 0;
  gsl_Point start, end;
};
