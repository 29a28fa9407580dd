#include "rgnK_ListErrorSteps.h"

#include "ftr_PrimaryObject.h"
#include "omu_PrimTuple.h"
#include "omu_ZentroName.h"
#include "rgnK_CommandObj.h"
#include "rgnK_Connectivity.h"

// ---------------------------------------------------------------- object list

rgnK_SelectObjectListStep::rgnK_SelectObjectListStep(int id, cow_String const& first, cow_String const& second,
                                                     cow_List<cow_String> const& objects,
                                                     cow_List<cow_String> const& secondList,
                                                     cow_List<cow_String> const& thirdList, gdy_Scene* scene)
    : modC_DialogStep("rgnG_ObjectListForm", id),
      scene_(scene),
      objectsExist_(!objects.IsEmpty()),
      objects_(objects),
      thirdList_(thirdList),
      secondList_(secondList),
      message_(new GKTStringTarget()) {
  auto tuple = std::make_shared<omu_PrimTuple>(7);
  tuple->Put(first);
  tuple->Put(second);
  tuple->Put(objects_);
  tuple->Put(secondList_);
  tuple->Put(thirdList_);
  tuple->Put(!secondList_.IsEmpty());
  tuple->Put(false);
  SetInitialValues(tuple);
}

rgnK_SelectObjectListStep::~rgnK_SelectObjectListStep() = default;

void rgnK_SelectObjectListStep::Execute(modC_StepReceiver* receiver) {
  if (objectsExist_) {
    setCommandsAndTargets(nullptr, nullptr);
  } else {
    message_->setValue(cow_String(rgnK_MessageMap::LabelString(rgnK_NO_OBJECTS)));
    FXObjectList targets{message_.get()};
    setCommandsAndTargets(nullptr, &targets);
    SetFormName("modG_ErrorForm");
  }
  modC_DialogStep::Execute(receiver);
}

cow_List<cow_String> rgnK_SelectObjectListStep::GetSelectedObjects() const {
  cow_List<cow_String> names;
  std::shared_ptr<omu_PrimTuple const> const& values = GetValues();
  if (!values || values->Length() == 0) return names;
  auto const* list = dynamic_cast<omu_PrimTuple const*>(values->ItemAt(0));
  if (!list) return names;
  for (int i = 0; i < list->Length(); ++i)
    if (auto const* s = dynamic_cast<omu_PrimString const*>(list->ItemAt(i))) names.Append(s->Value());
  return names;
}

// ---------------------------------------------------------------- error with a set

rgnK_ErrorCreateSetStep::rgnK_ErrorCreateSetStep(int id)
    : modC_DialogStep("rgnG_ErrorCreateSetForm", id),
      message_(new GKTStringTarget()),
      label_(new GKTStringTarget()),
      name_(new GKTStringTarget()),
      state_(new GKTIntTarget(0)) {
  FXObjectList targets{message_.get(), label_.get(), state_.get(), name_.get()};
  setCommandsAndTargets(nullptr, &targets);
  setPrompt(atr_String());
}

rgnK_ErrorCreateSetStep::~rgnK_ErrorCreateSetStep() = default;

void rgnK_ErrorCreateSetStep::SetMessage(atr_String const& message) { message_->setValue(cow_String(message)); }

void rgnK_ErrorCreateSetStep::SetButtonLabel(atr_String const& label) { label_->setValue(cow_String(label)); }

void rgnK_ErrorCreateSetStep::SetButtonState(bool on) { state_->setValue(on ? 1 : 0); }

void rgnK_ErrorCreateSetStep::SetDefName(char const* name) { name_->setValue(name ? name : ""); }

void rgnK_ErrorCreateSetStep::SetEntities(gdy_CompositeHitSet const& hits) {
  entities_ = std::make_unique<gdy_CompositeHitSet>(hits);
}

cow_String rgnK_ErrorCreateSetStep::SubstituteNumber(cow_String const& name, ftr_FeatureList const* list) {
  if (name.Std().find("$NUM") == std::string::npos) return name;
  for (int n = 1;; ++n) {
    cow_String candidate = name;
    candidate.Replace("$NUM", cow_String(n).Text());
    if (!list || !list->ConstGet(candidate)) return candidate;
  }
}

void rgnK_ErrorCreateSetStep::Done() {
  if (!IsActive()) return;
  unPackageValues();
  if (entities_ && state_->getValue() == 1) {
    rgnK_CommandObj writer;
    ftr_PrimaryObject const* object = writer.PrimaryObject();
    cow_String name = SubstituteNumber(name_->getValue(), object ? &object->ConstGetFeatureList() : nullptr);
    // A name the model would refuse is refused before anything is sent.
    omu_ZentroName checked(name, omu_OBJECT_NAME);
    writer.Set(checked.Name(), entities_.get(), nullptr);
  }
  modC_DialogStep::Done();
}
