#pragma once
// The mesh-edit scripting methods on parts and the root assembly ("Node",
// "editNode", ... "undoMeshEdit", "redoMeshEdit") and the checks they share.
// The assembly lacks "orientElements", "adjustMidsideNode",
// "generateMeshByOffset", "wrapMesh" and "_buildOrphanSkins". Every check
// throws before an edit runs, so a refused call leaves the model as it was.
#include "ftr_PrimaryObjFragment.h"
#include "gdy_CompositeHit.h"

class ftr_FeatureList;
class gme_Mesh;
class ftr_PrimaryObject;

class edtK_MeshEditFragment : public ftr_PrimaryObjFragment {
public:
  edtK_MeshEditFragment();
  edtK_MeshEditFragment(edtK_MeshEditFragment const&) = default;
  omu_Owned Copy() const override { return std::make_unique<edtK_MeshEditFragment>(*this); }
  cow_List<cow_String> ExclusionList() const override;
  // Empty for "_previewMergeNodes" (never journalled), else the path.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  // Takes the current call's object and its feature list; false without a
  // feature list.
  bool UpdateClientData();
  ftr_FeatureList* FeatureList() const { return list_; }

  static bool PrimaryObjHasNativeMesh(ftr_PrimaryObject const* object);
  static bool PrimaryObjHasOrphanMesh(ftr_PrimaryObject const* object);
  static bool PrimaryObjHasGeometry(ftr_PrimaryObject const* object);
  // Refuses an object whose mesh the edit cannot change; `allowNative`
  // admits meshes generated on geometry.
  static void CheckPOAndThrowErrors(ftr_PrimaryObject const* object, bool allowNative);

  // Reads a node (kind 1) or element (kind 2) argument: a mesh sequence, a
  // set of the object holding nodes (elements), a sequence of mesh node
  // (element) objects or one of them, all of the current object; anything
  // else, of another object or kind, or a surface, refuses.
  void GetHitsArgument(omu_Arguments& args, char const* keyword, int kind, gdy_CompositeHitSet& hits) const;
  // A Region or Set object, or elements, under the keyword.
  void GetRegionHits(omu_Arguments& args, char const* keyword, gdy_CompositeHitSet& hits) const;
  // Entities of one part or instance only, and that one editable.
  void CheckSingleInstance(gdy_CompositeHitSet const& hits) const;
  void CheckInstanceEditable(gdy_CompositeHit const* hit) const;
  // On a generated mesh: some picked node (every picked element) lies in a
  // region meshed bottom-up.
  void CheckBottomUpNodes(gdy_CompositeHitSet const& hits) const;
  void CheckBottomUpElements(gdy_CompositeHitSet const& hits) const;

  omu_Owned Node(omu_Arguments& args);
  omu_Owned Element(omu_Arguments& args);
  omu_Owned EditNode(omu_Arguments& args);
  omu_Owned ProjectNode(omu_Arguments& args);
  omu_Owned DeleteNode(omu_Arguments& args);
  omu_Owned MergeNodes(omu_Arguments& args);
  omu_Owned AdjustMidsideNode(omu_Arguments& args);
  omu_Owned PreviewMergeNodes(omu_Arguments& args);
  omu_Owned GenerateMeshByOffset(omu_Arguments& args);
  omu_Owned WrapMesh(omu_Arguments& args);
  omu_Owned DeleteElement(omu_Arguments& args);
  omu_Owned SplitElement(omu_Arguments& args);
  omu_Owned CombineElement(omu_Arguments& args);
  omu_Owned SwapMeshEdge(omu_Arguments& args);
  omu_Owned OrientElements(omu_Arguments& args);
  // Reverse the normals (tangents) of the regions: faces or edges of the
  // part by their sense, elements of an orphan mesh; a reference element
  // gives its normal to the elements it reaches.
  omu_Owned FlipNormal(omu_Arguments& args);
  omu_Owned FlipTangent(omu_Arguments& args);
  omu_Owned SplitMeshEdge(omu_Arguments& args);
  omu_Owned CollapseMeshEdge(omu_Arguments& args);
  // Hidden members: the interactive node selection's summary (None without
  // one), the undo and redo answers with their labels, and the largest
  // element count of the object's meshes.
  omu_Owned GetEditNodeCoords();
  omu_Owned GetUndoRedo();
  omu_Owned GetMaxNumElems();
  // The object of the current call when it resolves, else null.
  ftr_PrimaryObject const* GetLoadedPrimaryObject();
  omu_Owned UndoMeshEdit(omu_Arguments& args);
  omu_Owned RedoMeshEdit(omu_Arguments& args);
  // "_buildOrphanSkins": rebuilds the skin elements of a mesh-only part's
  // orphan mesh from its reinforcements; nothing on other objects.
  omu_Owned OrphanSkins(omu_Arguments& args);

  static methodTable const methods[];
  static memberTable const members[];

private:
  // Reads "edge": false when it is absent or None; a mesh element edge
  // object of this object gives its key, its code and a hit of it, anything
  // else "Error: Invalid elements.".
  bool GetEdgeArgument(omu_Arguments& args, int& key, int& code, gdy_CompositeHitSet& hit) const;
  // The call's edge and its mesh after the object and instance checks;
  // null (do nothing) without an edge.
  gme_Mesh const* EdgeMesh(omu_Arguments& args, int& key, int& code);
  // The object, with its feature list, or "There is no mesh to edit.".
  void Prepare();
  omu_Owned Step(bool undo);
  ftr_PrimaryObject* object_ = nullptr;
  ftr_FeatureList* list_ = nullptr;
};

// "Error: Invalid nodes." (kind 1), "Error: Invalid elements." (kind 2),
// else an empty text.
[[noreturn]] void edtK_ThrowInvalidEntities(int kind);
// The collapse method's two flags: FORWARD sense, REVERSE not, AVERAGE
// sense and average.
void edtK_CollapseSense(int method, bool& sense, bool& average);
// Refuses an object whose own mesh is locked for change.
void edtK_CheckPartNotLocked(ftr_PrimaryObject const* object);
