#pragma once
// The mesh-edit scripting methods on parts and the root assembly ("Node",
// "editNode", ... "undoMeshEdit", "redoMeshEdit") and the checks they share.
// The assembly lacks "orientElements", "adjustMidsideNode",
// "generateMeshByOffset", "wrapMesh" and "_buildOrphanSkins". Every check
// throws before an edit runs, so a refused call leaves the model as it was.
#include "ftr_PrimaryObjFragment.h"

class ftr_FeatureList;
class ftr_PrimaryObject;

class edtK_MeshEditFragment : public ftr_PrimaryObjFragment {
public:
  edtK_MeshEditFragment();
  edtK_MeshEditFragment(edtK_MeshEditFragment const&) = default;
  omu_Primitive* Copy() const override { return new edtK_MeshEditFragment(*this); }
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

  // A method whose edit is not built yet.
  omu_Primitive* NotAvailable(omu_Arguments& args);

  static methodTable const methods[];
  static memberTable const members[];

private:
  ftr_PrimaryObject* object_ = nullptr;
  ftr_FeatureList* list_ = nullptr;
};

// "Error: Invalid nodes." (kind 1), "Error: Invalid elements." (kind 2),
// else an empty text.
[[noreturn]] void edtK_ThrowInvalidEntities(int kind);
// Refuses an object whose own mesh is locked for change.
void edtK_CheckPartNotLocked(ftr_PrimaryObject const* object);
