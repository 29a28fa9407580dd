#pragma once
// Dialog steps that procedures of any module put in their sequences:
//   rgnK_SelectObjectListStep: a list of object names to choose from on the
//     form "rgnG_ObjectListForm"; with nothing to choose it shows
//     "modG_ErrorForm" with the message that the objects must be created
//     first.
//   rgnK_ErrorCreateSetStep: after a check found problem entities, the form
//     "rgnG_ErrorCreateSetForm" shows a message, a toggle with its label and
//     a set name; with the toggle left on the step creates a set of those
//     entities. "$NUM" in the name becomes the first number that gives a
//     name not in use, so repeated checks keep their earlier sets.
#include <memory>

#include "cow_List.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "modC_Step.h"

class ftr_FeatureList;
class gdy_Scene;

class rgnK_SelectObjectListStep : public modC_DialogStep {
public:
  rgnK_SelectObjectListStep(int id, cow_String const& first, cow_String const& second,
                            cow_List<cow_String> const& objects, cow_List<cow_String> const& secondList,
                            cow_List<cow_String> const& thirdList, gdy_Scene* scene);
  ~rgnK_SelectObjectListStep() override;

  void Execute(modC_StepReceiver* receiver) override;
  // The names the form returned (the first item of its value tuple).
  cow_List<cow_String> GetSelectedObjects() const;
  bool ObjectsExist() const { return objectsExist_; }
  GKTStringTarget const* MessageTarget() const { return message_.get(); }

  virtual void SetSelection(int, int) {}
  virtual void ClearSelection(int, int) {}

private:
  gdy_Scene* scene_;
  bool objectsExist_;
  cow_List<cow_String> objects_, thirdList_, secondList_;
  std::unique_ptr<GKTStringTarget> message_;
};

class rgnK_ErrorCreateSetStep : public modC_DialogStep {
public:
  explicit rgnK_ErrorCreateSetStep(int id);
  ~rgnK_ErrorCreateSetStep() override;

  void SetMessage(atr_String const& message);
  void SetButtonLabel(atr_String const& label);
  void SetButtonState(bool on);
  void SetDefName(char const* name);
  // Keeps a copy of the problem entities (replacing an earlier one).
  void SetEntities(gdy_CompositeHitSet const& hits);

  GKTStringTarget const* MessageTarget() const { return message_.get(); }
  GKTStringTarget const* ButtonLabelTarget() const { return label_.get(); }
  GKTIntTarget const* ButtonStateTarget() const { return state_.get(); }
  GKTStringTarget const* DefaultNameTarget() const { return name_.get(); }
  gdy_CompositeHitSet const* Entities() const { return entities_.get(); }

  // Takes the form's values; with entities and the toggle on, sends the Set
  // command of the named set.
  void Done() override;

  // "$NUM" in `name` replaced by the first number from 1 that names no
  // feature of the list (the name itself when it holds no "$NUM").
  static cow_String SubstituteNumber(cow_String const& name, ftr_FeatureList const* list);

private:
  std::unique_ptr<GKTStringTarget> message_;
  std::unique_ptr<GKTStringTarget> label_;
  std::unique_ptr<GKTStringTarget> name_;
  std::unique_ptr<GKTIntTarget> state_;
  std::unique_ptr<gdy_CompositeHitSet> entities_;
};
