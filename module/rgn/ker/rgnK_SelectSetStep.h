#pragma once
// rgnK_SelectSetStep: the list alternative of the select region step. A
// dialog on the form "rgnG_RegionListForm" that offers the sets and
// surfaces of the object in the viewport, and of the parts of its
// instances ("instance.set"), that fit the region type asked for; the
// chosen one comes back as a region value, composite hits, hit records or
// command text, and stays highlighted while the dialog is up.
//
// The dialog's value tuple (both ways): unhighlight on confirm (int),
// region type, selection type (3 or 4 a surface, 0 to 2 a set), selected
// name, names, labels, native pick permission (int).
#include "cow_List.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "modC_Step.h"
#include "omu_Varray.h"
#include "rgnK_Region.h"

class ftr_FeatureList;
class gdy_Editor;
class gdy_Scene;

class rgnK_SelectSetStep : public modC_DialogStep {
public:
  rgnK_SelectSetStep(int id, int regionType, gdy_Scene* scene);
  ~rgnK_SelectSetStep() override;

  void Execute(modC_StepReceiver* receiver) override;
  void Cancel() override;
  void ClearHighlights() override;

  // Settings (the select region step forwards its own). Changing the
  // native pick permission or pick-one rebuilds the lists.
  void SetNativePickPermission(bool on);
  void SetPickOne(bool on);
  void SetUnhighlightOnConfirm(bool on) { unhighlightOnConfirm_ = on; }
  bool UnhighlightOnConfirm() const { return unhighlightOnConfirm_; }
  void SetHighlightLevel(int level) { highlightLevel_ = level; }
  void SetBypassSide(bool on) { bypassSide_ = on; }

  // Whether the list has anything to offer, and whether the objects have
  // any sets or surfaces at all.
  bool SetsOffered() const { return setsOffered_; }
  bool SetsExist() const { return setsExist_; }
  cow_List<cow_String> const& Names() const { return names_; }
  cow_List<cow_String> const& Labels() const { return labels_; }

  // The chosen set or surface (an empty region when nothing can be chosen).
  rgnK_Region GetSelectedRegion() const;
  // Its composite hits (null when the choice names no valid region).
  gdy_CompositeHitSet const* GetCompositeHits();
  // Its hit records, held by the step until the next call.
  gdy_HitRecordList const& GetSelections();
  // The object path of the choice: "<variable>[.instances[<instance>]].sets[<name>]"
  // (".surfaces" for a surface).
  cow_String GetCommandString() const;
  // The line that binds the primary object's variable, with a line break.
  cow_String GetTempCommandString() const;

  virtual void RefreshHighlight(gdy_Editor* editor, int refresh);
  virtual void Unhighlight(gdy_Editor* editor, int refresh);
  virtual void HighlightSelection(gdy_Editor* editor, int refresh);

  // Selects the entry of that name in the dialog (empty: none).
  void UpdateDialog(cow_String const& selection);
  // The type and name of the set now highlighted (0 and empty: none).
  int HighlightedType() const { return highlightedType_; }
  cow_String const& HighlightedName() const { return highlightedName_; }

private:
  rgnK_Region RegionOf(int type, cow_String const& name) const;
  void BuildLists();
  int CollectSets(ftr_FeatureList const& list, cow_List<int> const& ids, ftr_FeatureList const* instanceOwner,
                  int instanceId, cow_List<cow_String>& names, cow_List<cow_String>& labels) const;
  bool Accepted(rgnF_Set const& set, ftr_FeatureList const& list) const;
  cow_String LabelOf(rgnF_Set const& set) const;
  // Selection type and name of the dialog's value tuple.
  bool ReadSelection(int& type, cow_String& name) const;

  gdy_Scene* scene_;
  int regionType_;
  // Taken afresh from the scene by every rebuild of the lists.
  ftr_FeatureList const* list_ = nullptr;
  bool unhighlightOnConfirm_ = false;
  int highlightedType_ = 0;
  cow_String highlightedName_;
  bool setsOffered_ = true;
  bool setsExist_ = true;
  cow_List<cow_String> names_;
  cow_List<cow_String> labels_;
  gdy_HitRecordList selections_;
  gdy_CompositeHitSet hits_;
  int highlightLevel_ = 1;
  bool nativePick_ = true;
  bool pickOne_ = false;
  bool bypassSide_ = false;
  bool rebuildOnExecute_ = false;
};

// Sorts names with their labels by name (joined with the character 23
// between them, so equal names keep their labels in order).
void rgnK_SortByName(cow_List<cow_String> const& names, cow_List<cow_String> const& labels,
                     cow_List<cow_String>& sortedNames, cow_List<cow_String>& sortedLabels);
