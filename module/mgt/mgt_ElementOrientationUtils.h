#pragma once
// The orientation of shell and membrane elements (their positive normal)
// and of beams and trusses (their positive tangent). On a part with
// geometry it is the element-geometry sense of faces and edges, flipped by
// appending a sense property to the part; on an orphan mesh part it lives
// in the elements, flipped through the mesh editor with an undo record.
#include <vector>

#include "cow_List.h"
#include "gdy_CompositeHit.h"
#include "gml_InstanceGC.h"
#include "gme_ElementFlip.h"

class ftr_PrimaryObject;
class gdy_HitRecordList;
class gdy_Scene;

// Reverses the normals (tangents) of the selection: geometric regions by
// their sense, elements of the orphan mesh directly. With a reference (an
// element hit of one element) the selected elements take its orientation.
// Nothing for a null object or an empty selection. Throws the shortfall
// message when fewer elements were flipped than selected (the flips made
// stay, with their undo record), "Failed to assign normals to regions." or
// "Failed to assign tangents to regions." when the property fails.
void mgt_FlipNormal(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                    gdy_CompositeHit const* reference);
void mgt_FlipTangent(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                     gdy_CompositeHit const* reference);

// The common body of the two.
void mgt_FlipOrientation(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                         gdy_CompositeHit const* reference, gme_FlipType type);
// The elements of the part's orphan mesh, undone under "Flip normals".
void mgt_FlipOrphanMeshElements(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                                gdy_CompositeHit const* reference, gme_FlipType type);
// Reverses the sense of the regions: one property for those now false
// (sense true), then one for the others (sense false); the native mesh's
// elements on them turn with it.
void mgt_ToggleRegionSense(ftr_PrimaryObject* object, cow_List<gml_InstanceGC> const& regions, gme_FlipType type);
// Regions whose sense is false go to `reversed`, the others to `forward`.
void mgt_SplitRegionsBySense(cow_List<gml_InstanceGC> const& regions, cow_List<gml_InstanceGC>& reversed,
                             cow_List<gml_InstanceGC>& forward);
bool mgt_IsAxisymmetric(ftr_PrimaryObject const* object);
// Some mesh part of the object has regions with a normal (a tangent).
bool mgt_HasShellOrientationRegions(ftr_PrimaryObject const* object, bool query);
bool mgt_HasBeamOrientationRegions(ftr_PrimaryObject const* object);

// The current part is an orphan mesh part.
bool mgt_CurrentPartIsOrphanMesh();
// The tests the flip procedures run on their picks (geometry records:
// shell faces and wire edges, in an axisymmetric part wire edges only;
// element picks: the elements the mesh editor can flip).
bool mgt_AllSelectionsShellFlippable(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                     gdy_Scene const* scene);
bool mgt_IsTangentFlippable(ftr_PrimaryObject const* object, gdy_Scene const* scene, gdy_HitRecord const& selection);
bool mgt_AllSelectionsAre2DElements(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                    gdy_Scene const* scene);
bool mgt_IsValidNormalReference(ftr_PrimaryObject const* object, gdy_Scene const* scene, gdy_HitRecord const& hit);
// In a planar or axisymmetric part, a picked shell face or element whose
// normal already points along +Z.
bool mgt_AnySelectionNormalAlongZ(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                  gdy_Scene const* scene);
// The part's faces by sense: shell faces whose sense is false, those whose
// sense is true, and the others (none on an orphan mesh part).
void mgt_ClassifyFacesBySense(ftr_PrimaryObject const* object, std::vector<int>& reversed, std::vector<int>& forward,
                              std::vector<int>& other);
