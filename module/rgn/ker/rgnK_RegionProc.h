#pragma once
// rgnK_RegionProc: the base of the interactive procedures that create and
// edit sets and surfaces. It checks that a part or the assembly is shown,
// notes whether it carries a native or an orphan mesh, switches the
// viewport's mesh display on for the procedure's lifetime when asked, and
// reports what a Set or Surface command made.
#include <memory>

#include "atr_Translate.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "modC_Procedure.h"
#include "modC_Step.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_Editor;
class gdy_GeomEditor;
class gdy_Scene;
class rgnK_CommandObj;

// Appends ", <count> <word>" (no comma on an empty text or after a blank);
// nothing for a count of 0.
void rgnK_AppendEntityCount(cow_String& text, char const* singular, char const* plural, int count);

// True when the object (or an instance of the assembly) has geometry; with
// `analyticRigid` false, analytic rigid instances do not count.
bool rgnK_ObjectHasGeometry(ftr_PrimaryObject const& object, bool analyticRigid);

class rgnK_RegionProc : public modC_PickProcedure {
public:
  rgnK_RegionProc();
  ~rgnK_RegionProc() override;

  // Warns and answers false when no part or assembly with geometry or mesh
  // is shown; otherwise fills the object, its list, the editors and the
  // mesh flags.
  bool CheckRegionPrerequisites();
  // Switches the current viewport's mesh display (only when it differs);
  // off only when this procedure switched it on.
  void SetMeshDisplay(bool on);
  void ReportSetResult(cow_String const& name, gdy_CompositeHitSet const& hits, bool edited) const;
  void ReportSurfaceResult(cow_String const& name, gdy_CompositeHitSet const& hits, bool edited) const;

  // The set or surface summary ("1 cell, 2 faces") and the reinforcement
  // word ("skin", "stringers", or empty).
  static cow_String SetSummary(gdy_CompositeHitSet const& hits, cow_String& reinforcement);
  static cow_String SurfaceSummary(gdy_CompositeHitSet const& hits);

  rgnK_CommandObj* CommandWriter() const { return writer_.get(); }
  bool HasNativeMesh() const { return nativeMesh_; }
  bool HasOrphanMesh() const { return orphanMesh_; }
  bool HasMesh() const { return nativeMesh_ || orphanMesh_; }
  bool MeshDisplaySwitchedOn() const { return meshSwitchedOn_; }
  ftr_PrimaryObject const* PrimaryObject() const { return primary_; }
  ftr_FeatureList const* FeatureList() const { return list_; }
  gdy_Editor* Editor() const { return editor_; }
  // 0 geometry only, 1 mesh only, 2 both, 3 neither (the create dialogs'
  // offered types).
  int OfferedTypes(bool analyticRigid) const;

protected:
  // The create dialog (name, type, offered types, native mesh) of a set or
  // surface procedure, with its prompt; the caller executes it.
  modC_DialogStep* MakeCreateDialog(char const* form, bool analyticRigid, atr_String const& prompt);

  ftr_PrimaryObject const* primary_ = nullptr;
  ftr_FeatureList const* list_ = nullptr;
  gdy_Editor* editor_ = nullptr;
  atr_String name_ = "Invalid_Name";
  gdy_GeomEditor* displayEditor_ = nullptr;
  gdy_GeomEditor* meshEditor_ = nullptr;
  std::unique_ptr<rgnK_CommandObj> writer_;
  bool nativeMesh_ = false;
  bool orphanMesh_ = false;
  bool meshSwitchedOn_ = false;
};
