#pragma once
// The functions through which the rest of the kernel reaches a model's parts
// and their data: the parts repository, one part, the session's current
// part, a part's geometric model and mesh, the Eulerian correction, part
// attribute lists, section assignments after a merge or cut, and the change
// record of a modified part. Lookups of parts report absence by null.
#include <utility>

#include "bas_Mdb.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "ptoK_PartRepository.h"

class odiK_Model;

// The model's parts repository (an unknown model: the key error with its name).
ptoK_PartRepository& ptoK_GetPartRepos(bas_Mdb& mdb, cow_String const& modelName);
ptoK_PartRepository const& ptoK_ConstGetPartRepos(bas_Mdb const& mdb, cow_String const& modelName);
// The same in the current database.
ptoK_PartRepository const& ptoK_ConstGetPartRepos(cow_String const& modelName);

// The named part of the model in the current database, or null.
ptoK_Part const* ptoK_ConstGetPart(cow_String const& modelName, cow_String const& partName);
// The session's current part, or null.
ptoK_Part const* ptoK_GetCurrentPart();

// The geometric model of the part (feature 1000), or null. The writable form
// gives the part its own copy first when copies of the part share it.
gml_GeometricModel* ptoK_GetGM(ptoK_Part& part);
gml_GeometricModel const* ptoK_ConstGetGM(ptoK_Part const& part);
// The part's mesh, or null when it has none (or its mesh is not a gme_Mesh).
gme_Mesh* ptoK_GetMesh(ptoK_Part& part);
gme_Mesh const* ptoK_ConstGetMesh(ptoK_Part const& part);
// Stores the part's mesh (null: none).
void ptoK_SetMesh(ptoK_Part& part, std::shared_ptr<gme_Mesh> mesh);

// After the geometry of a part's feature list was rebuilt under its
// generated mesh, while the geometry the mesh lay on is still held: the
// mesh is tied to the new geometry, or deleted (the part keeps an empty
// mesh) with a warning naming the part.
void ptoK_FollowOwnerMesh(ftr_FeatureList& list);

// After a copy of the model: every part of its parts repository rewired
// (ptoK_Part::RewirePart with no owner name) and made a feature list of its
// own in the mesh undo history. The text is not used.
void ptoK_PartReposRewireCB(bas_NewModel& model, cow_String const&);

// An Eulerian part that can no longer be Eulerian (shell faces or wire edges,
// or a mesh of other than solid elements) becomes deformable.
void ptoK_ModifyEulerianType(ftr_PrimaryObject* object);

// One line describing a part attribute: "%-20.20s %-45.45s" with the section
// name and the region for a section assignment, the region followed by
// "    n:(x,y,z)" for a beam orientation, the region alone for the two
// region-only kinds, "***** Invalid region NAME *****" when the region's set
// is gone (an internal set's name is left out), and empty for other kinds.
// The region reads "NAME (entities)", or "(entities)" alone for an internal set.
atr_String ptoK_PartAttributeInfo(ptoC_PartAttribute const& attribute, ftr_PrimaryObject const& owner,
                                  cow_String const& modelName);

// Removes the entry at the index (the list's range error outside it).
void ptoK_RemoveIndexFromAttributeList(ptoC_PartAttributeList& list, int index, ftr_PrimaryObject& owner,
                                       cow_String const& modelName, bas_NewModel& model);
// Drops the entries that a later entry on the same region overrides; the
// survivors keep their order, so the later of two overlapping assignments
// still wins.
void ptoK_CompressAttributeList(ptoC_PartAttributeList& list, cow_String const& modelName, ptoK_Part const& part);

// A source region of a merged or cut part and its region in the result.
using ptoK_RegionPair = std::pair<rgnC_Region, rgnC_Region>;
// Copies the section assignments of each pair's source region onto its target
// region. A pair whose source part is not in the model is skipped with a warning.
void ptoK_MapSectionAssignments(ptoK_Part& target, cow_String const& modelName, cow_List<ptoK_RegionPair> const& pairs);

// The modelling space and analysis type of the part that mesh `meshIndex` of
// an output database's model becomes, from its element classes (those not
// counted aside); `twist` is set when a class has twist, never cleared.
// Classes that mix axisymmetric and other elements, 2-D and 3-D elements, or
// Eulerian and other elements close the database `databaseName` and throw
// a nex_TextException naming the part instance.
void ptoK_GetZorPartDimensionalityAndAnalysisType(cow_String const& databaseName, bdo_Space& space,
                                                  bdo_Analysis& analysis, bool& twist, int meshIndex,
                                                  odiK_Model const* model);

// "mdb.models['M'].parts" and "mdb.models['M'].parts['P']", the names written
// as quoted literals.
cow_String ptoK_PartsPath(cow_String const& modelName);
cow_String ptoK_PartPath(cow_String const& modelName, cow_String const& partName);
// Records that the part was modified: ("Modify", part) in the change history,
// the repository path in the command history.
void ptoK_FirePartQuery(cow_String const& modelName, cow_String const& partName);
