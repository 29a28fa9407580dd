#include "modC_Step.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "GKTCommand.h"
#include "gdy_PickStep.h"
#include "gdy_Scene.h"
#include "modC_PickFilters.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"

modC_Step::modC_Step(modC_Procedure* procedure, int id, char const* name)
    : procedure_(procedure), id_(id), name_(name ? name : "") {}

modC_Step::~modC_Step() { gdy_PickStep::StepEnded(this); }

void modC_Step::Execute(modC_StepReceiver* receiver) {
  receiver_ = receiver;
  active_ = true;
  suspended_ = false;
  done_ = false;
  ++executed_;
  if (auto* pick = dynamic_cast<modC_PickStep*>(this)) gdy_PickStep::StepExecuted(pick);
}

void modC_Step::Done() {
  if (!active_) return;
  active_ = false;
  done_ = true;
  gdy_PickStep::StepEnded(this);
  if (receiver_) receiver_->StepTerminated(this);
}

void modC_Step::ValueChanged() {
  if (receiver_) receiver_->StepValueChanged(this);
}

// Pick step ------------------------------------------------------------------

modC_PickStep::modC_PickStep(modC_Procedure* procedure, int id, char const* name) : modC_Step(procedure, id, name) {}

void modC_PickStep::AllowKind(int kind) {
  if (!IsKindAllowed(kind) || allowedKinds_.empty()) allowedKinds_.push_back(kind);
}

bool modC_PickStep::IsKindAllowed(int kind) const {
  return allowedKinds_.empty() || std::find(allowedKinds_.begin(), allowedKinds_.end(), kind) != allowedKinds_.end();
}

void modC_PickStep::Check(gdy_CompositeHitSet const& hits, int alreadyHeld) const {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    int kind = hits.GetCompositeHit(i)->Kind();
    if (!IsKindAllowed(kind)) {
      atr_String m("This step cannot pick entities of kind ");
      m << atr_String(kind);
      NEX_THROW(omu_ValueErrorException(m));
    }
  }
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    int instance = hits.GetCompositeHit(i)->InstanceId();
    if (std::find(excludedInstances_.begin(), excludedInstances_.end(), instance) != excludedInstances_.end()) {
      atr_String m("This step cannot pick entities of instance ");
      m << atr_String(instance);
      NEX_THROW(omu_ValueErrorException(m));
    }
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (hit->Context().ignored && ((hit->Kind() == gdy_VERTEX_HIT && !pickIgnoredVertices_) ||
                                   (hit->Kind() == gdy_EDGE_HIT && !pickIgnoredEdges_)))
      NEX_THROW(omu_ValueErrorException(atr_String("This step cannot pick ignored entities")));
  }
  if (pickOne_ && alreadyHeld + hits.HitCount() > 1)
    NEX_THROW(omu_ValueErrorException(atr_String("This step picks one entity only")));
  modC_PickFilters::Check(*this, hits);
}

void modC_PickStep::SetPicks(gdy_CompositeHitSet const& hits) {
  Check(hits, 0);
  bool was = highlighted_;
  if (was) Highlight(false);
  hits_ = hits;
  if (was) Highlight(true);
  ReportPicks();
}

void modC_PickStep::AddPicks(gdy_CompositeHitSet const& hits) {
  Check(hits, hits_.HitCount());
  bool was = highlighted_;
  if (was) Highlight(false);
  hits_.AddCompositeHitSet(hits);
  if (was) Highlight(true);
  ReportPicks();
}

namespace {
// The pick step reporting a change of its picks, if any. Kept outside the
// step: a receiver may discard the step while it reports.
modC_PickStep const*& ReportingStep() {
  static modC_PickStep const* step = nullptr;
  return step;
}
}  // namespace

bool modC_PickStep::ReportingPicks() const { return ReportingStep() == this; }

void modC_PickStep::ReportPicks() {
  struct Mark {
    modC_PickStep const* was;
    explicit Mark(modC_PickStep const* step) : was(ReportingStep()) { ReportingStep() = step; }
    ~Mark() { ReportingStep() = was; }
  } mark(this);
  ValueChanged();
}

void modC_PickStep::Highlight(bool on, bool refresh) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (on == highlighted_) return;
  highlighted_ = on;
  if (!scene) return;
  scene->GetGdyEditor()->Highlight(hits_, on, highlightLevel_);
  if (refresh) scene->ExposeVP();
}

void modC_PickStep::Done() {
  if (unhighlightOnConfirm_) Highlight(false);
  modC_Step::Done();
}

// List step ------------------------------------------------------------------

modC_ListStep::modC_ListStep(modC_Procedure* procedure, int id, cow_List<cow_String> const& items, bool multiple,
                             char const* name)
    : modC_Step(procedure, id, name), items_(items), multiple_(multiple) {}

void modC_ListStep::SetItems(cow_List<cow_String> const& items) {
  items_ = items;
  selected_ = cow_List<int>();
}

void modC_ListStep::Select(cow_List<int> const& positions) {
  if (!multiple_ && positions.Length() > 1)
    NEX_THROW(omu_ValueErrorException(atr_String("Only one item can be selected")));
  for (int i = 0; i < positions.Length(); ++i) {
    int p = positions[i];
    if (p < 0 || p >= items_.Length()) {
      atr_String m("No item at position ");
      m << atr_String(p);
      NEX_THROW(omu_ValueErrorException(m));
    }
  }
  selected_ = positions;
  ValueChanged();
}

void modC_ListStep::SelectNames(cow_List<cow_String> const& names) {
  cow_List<int> positions;
  for (int i = 0; i < names.Length(); ++i) {
    int p = items_.Find(names[i]);
    if (p < 0) {
      atr_String m("No item named ");
      m << names[i];
      NEX_THROW(omu_ValueErrorException(m));
    }
    positions.Append(p);
  }
  Select(positions);
}

cow_List<cow_String> modC_ListStep::SelectedNames() const {
  cow_List<cow_String> out;
  for (int i = 0; i < selected_.Length(); ++i) out.Append(items_[selected_[i]]);
  return out;
}

// Key-in step ----------------------------------------------------------------

modC_KeyInStep::modC_KeyInStep(modC_Procedure* procedure, int id, ValueKind kind, int count, char const* name)
    : modC_Step(procedure, id, name), kind_(kind), count_(count) {}

namespace {
std::vector<std::string> SplitEntry(std::string const& text, bool keepBlanks) {
  std::vector<std::string> parts;
  std::string cur;
  bool any = false;
  for (char c : text) {
    if (c == ',' || (!keepBlanks && (c == ' ' || c == '\t'))) {
      if (!cur.empty() || c == ',') parts.push_back(cur);
      cur.clear();
      any = true;
      continue;
    }
    cur.push_back(c);
  }
  if (!cur.empty() || (any && !text.empty() && text.back() == ',')) parts.push_back(cur);
  for (std::string& p : parts) {
    std::size_t b = p.find_first_not_of(" \t"), e = p.find_last_not_of(" \t");
    p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
  }
  return parts;
}

bool ReadsAsReal(std::string const& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && errno == 0;
}

bool ReadsAsInt(std::string const& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtol(s.c_str(), &end, 10);
  return end && *end == '\0' && errno == 0 && v >= -2147483647L - 1 && v <= 2147483647L;
}

[[noreturn]] void BadEntry(char const* what, std::string const& text) {
  atr_String m(what);
  m << cow_String(text);
  NEX_THROW(omu_ValueErrorException(m));
}
}  // namespace

void modC_KeyInStep::SetText(cow_String const& typed) {
  std::string text = typed.IsEmpty() ? default_.Std() : typed.Std();
  std::vector<std::string> parts;
  if (kind_ == TEXT && count_ == 1)
    parts.push_back(text);
  else
    parts = SplitEntry(text, kind_ == TEXT);
  if (int(parts.size()) != count_) {
    atr_String m("Expected ");
    m << atr_String(count_) << (count_ == 1 ? " value, got: " : " values, got: ") << cow_String(text);
    NEX_THROW(omu_ValueErrorException(m));
  }
  for (std::string const& p : parts) {
    double d = 0.0;
    long l = 0;
    if (kind_ == REAL && !ReadsAsReal(p, d)) BadEntry("Not a number: ", p);
    if (kind_ == INTEGER && !ReadsAsInt(p, l)) BadEntry("Not an integer: ", p);
    if (kind_ == REAL && (d < realLower_ || d > realUpper_)) {
      atr_String m("Expected a number from ");
      m << cow_String(realLower_) << " to " << cow_String(realUpper_) << ", got: " << cow_String(p);
      NEX_THROW(omu_ValueErrorException(m));
    }
    if (kind_ == INTEGER && (l < lower_ || l > upper_)) {
      atr_String m("Expected a whole number from ");
      m << atr_String(lower_) << " to " << atr_String(upper_) << ", got: " << cow_String(p);
      NEX_THROW(omu_ValueErrorException(m));
    }
  }
  cow_List<cow_String> texts;
  for (std::string const& p : parts) texts.Append(cow_String(p));
  texts_ = texts;
  ValueChanged();
}

cow_List<double> modC_KeyInStep::Reals() const {
  cow_List<double> out;
  for (int i = 0; i < texts_.Length(); ++i) out.Append(std::strtod(texts_[i].Text(), nullptr));
  return out;
}

cow_List<int> modC_KeyInStep::Integers() const {
  cow_List<int> out;
  for (int i = 0; i < texts_.Length(); ++i) out.Append(int(std::strtol(texts_[i].Text(), nullptr, 10)));
  return out;
}

cow_String modC_KeyInStep::Text() const { return texts_.IsEmpty() ? cow_String() : texts_[0]; }

void modC_KeyInStep::SetIntegerBounds(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

modC_IntStep::modC_IntStep(modC_Procedure* procedure, int defaultValue, int id, atr_String const& label, int lower,
                           int upper, bool, bool, bool)
    : modC_KeyInStep(procedure, id, INTEGER, 1), label_(label), defaultValue_(defaultValue) {
  SetIntegerBounds(lower, upper);
  SetDefault(cow_String(defaultValue));
}

void modC_KeyInStep::SetRealBounds(double lower, double upper) {
  realLower_ = lower;
  realUpper_ = upper;
}

modC_FloatStep::modC_FloatStep(modC_Procedure* procedure, double defaultValue, int id, char const* name, double lower,
                               double upper, bool, bool, bool)
    : modC_KeyInStep(procedure, id, REAL, 1, name), defaultValue_(defaultValue) {
  SetRealBounds(lower, upper);
  SetDefault(cow_String(defaultValue));
}

double modC_FloatStep::Value() const {
  cow_List<double> typed = Reals();
  return typed.IsEmpty() ? defaultValue_ : typed[0];
}

namespace {
cow_String PointText(double const* values, int count) {
  cow_String text;
  for (int k = 0; k < count; ++k) {
    if (k) text += ", ";
    text += cow_String(values[k]);
  }
  return text;
}
}  // namespace

modC_KeyinPointStep::modC_KeyinPointStep(modC_Procedure* procedure, double x, double y, double z, char const* name,
                                         int id, double lower, double upper, bool, bool, bool, bool)
    : modC_KeyInStep(procedure, id, REAL, 3, name), defaults_{x, y, z}, hasDefault_(true) {
  SetRealBounds(lower, upper);
  SetDefault(PointText(defaults_, 3));
}

modC_KeyinPointStep::modC_KeyinPointStep(modC_Procedure* procedure, double x, double y, char const* name, int id,
                                         double lower, double upper, bool, bool, bool, bool)
    : modC_KeyInStep(procedure, id, REAL, 2, name), defaults_{x, y, 0}, hasDefault_(true) {
  SetRealBounds(lower, upper);
  SetDefault(PointText(defaults_, 2));
}

modC_KeyinPointStep::modC_KeyinPointStep(modC_Procedure* procedure, char const* name, int id, double lower,
                                         double upper, bool, bool, bool, bool)
    : modC_KeyInStep(procedure, id, REAL, 3, name), hasDefault_(false) {
  SetRealBounds(lower, upper);
}

std::array<double, 3> modC_KeyinPointStep::Point() const {
  std::array<double, 3> point{defaults_[0], defaults_[1], defaults_[2]};
  cow_List<double> const typed = Reals();
  for (int k = 0; k < typed.Length() && k < 3; ++k) point[std::size_t(k)] = typed[k];
  return point;
}

modC_ComboStep::modC_ComboStep(modC_Procedure* procedure, cow_List<cow_String> const& choices, char const* name,
                               int id, int value, bool, bool)
    : modC_ListStep(procedure, id, choices, false, name), value_(value) {}

int modC_ComboStep::Choice() const { return Selected().IsEmpty() ? value_ : Selected()[0] + 1; }

int modC_IntStep::Value() const {
  cow_List<int> typed = Integers();
  return typed.IsEmpty() ? defaultValue_ : typed[0];
}

// Dialog steps ---------------------------------------------------------------

modC_DialogStep::modC_DialogStep(char const* formName, int id, modC_Procedure* procedure)
    : modC_Step(procedure, id, ""), formName_(formName) {}

modC_DialogStep::modC_DialogStep(char const* formName, std::shared_ptr<omu_PrimTuple const> values, int id,
                                 modC_Procedure* procedure)
    : modC_Step(procedure, id, ""), formName_(formName), values_(values), initial_(values) {}

void modC_DialogStep::SetField(cow_String const& name, cow_String const& value) {
  for (auto& f : fields_)
    if (f.first.Compare(name) == 0) {
      f.second = value;
      return;
    }
  fields_.emplace_back(name, value);
}

cow_String modC_DialogStep::Field(cow_String const& name) const {
  for (auto const& f : fields_)
    if (f.first.Compare(name) == 0) return f.second;
  return cow_String();
}

bool modC_DialogStep::HasField(cow_String const& name) const {
  for (auto const& f : fields_)
    if (f.first.Compare(name) == 0) return true;
  return false;
}

cow_List<cow_String> modC_DialogStep::FieldNames() const {
  cow_List<cow_String> out;
  for (auto const& f : fields_) out.Append(f.first);
  return out;
}

void modC_DialogStep::SetKeyword(cow_String const& name, double value) {
  for (GKTTarget* t : commands_)
    if (auto* command = dynamic_cast<GKTCommand*>(t))
      if (GKTKeyword* k = command->Keyword(name)) {
        k->SetNumber(value);
        ValueChanged();
        return;
      }
  cow_String text("The dialog has no keyword ");
  text << name;
  NEX_THROW(omu_ValueErrorException(atr_String(text.Std().c_str())));
}

void modC_DialogStep::setCommandsAndTargets(FXObjectList const* commands, FXObjectList const* targets) {
  commands_ = commands ? *commands : FXObjectList();
  targets_ = targets ? *targets : FXObjectList();
}

void modC_DialogStep::unPackageValues() {
  if (!values_) return;
  int n = std::min(values_->Length(), int(targets_.size()));
  for (int i = 0; i < n; ++i)
    if (targets_[std::size_t(i)] && values_->ItemAt(i)) targets_[std::size_t(i)]->Unpack(*values_->ItemAt(i));
}

void GKTStringTarget::Unpack(omu_Primitive const& value) {
  if (auto const* s = dynamic_cast<omu_PrimString const*>(&value)) value_ = s->Value();
}

void GKTIntTarget::Unpack(omu_Primitive const& value) {
  if (auto const* n = dynamic_cast<omu_PrimNumber const*>(&value)) value_ = int(n->AsInteger());
  else if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(&value)) value_ = b->Value() ? 1 : 0;
}

void GKTFloatTarget::Unpack(omu_Primitive const& value) {
  if (auto const* n = dynamic_cast<omu_PrimNumber const*>(&value)) value_ = n->AsDouble();
}

modC_ErrorStep::modC_ErrorStep(modC_Procedure* procedure, char const* formName, atr_String const& message, int id)
    : modC_DialogStep(formName, id, procedure), message_(message) {}

// Questions ------------------------------------------------------------------

modC_YesNoStep::modC_YesNoStep(modC_Procedure* procedure, char const* name, int id, int defaultButton, bool flag)
    : modC_Step(procedure, id, name), defaultButton_(defaultButton), flag_(flag) {}

void modC_YesNoStep::appendButtonLabel(atr_String const& label, cow_String const& value) {
  labels_.Append(label);
  values_.Append(value.IsEmpty() ? cow_String(label) : value);
}

void modC_YesNoStep::Press(int button) {
  if (button < 0 || button >= labels_.Length()) {
    atr_String m("No button ");
    m << atr_String(button);
    NEX_THROW(omu_ValueErrorException(m));
  }
  choice_ = button;
  ValueChanged();
}

cow_String modC_YesNoStep::GetChoiceName() const { return choice_ < 0 ? cow_String() : values_[choice_]; }

modC_WarningStep::modC_WarningStep(modC_Procedure* procedure, int id, atr_String const& message, char const* name)
    : modC_YesNoStep(procedure, name, id, 0, false), message_(message) {
  setPrompt(message);
  appendButtonLabel(atr_String("Yes"), "Yes");
  appendButtonLabel(atr_String("No"), "No");
}

// Toolset step ---------------------------------------------------------------

modC_ToolsetStep::modC_ToolsetStep(modC_Procedure* procedure, int id, cow_String const& toolset,
                                   std::function<bool()> runner, char const* name)
    : modC_Step(procedure, id, name), toolset_(toolset), runner_(std::move(runner)) {}

void modC_ToolsetStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  if (runner_ && runner_()) Done();
}

// Options area -----------------------------------------------------------------

modC_BasicStep::modC_BasicStep(modC_Procedure* procedure, int id, char const* name) : modC_Step(procedure, id, name) {}

modC_BasicStep::Control* modC_BasicStep::Find(cow_String const& name) {
  for (Control& c : controls_)
    if (c.name.Compare(name) == 0) return &c;
  return nullptr;
}

modC_BasicStep::Control const* modC_BasicStep::Find(cow_String const& name) const {
  return const_cast<modC_BasicStep*>(this)->Find(name);
}

void modC_BasicStep::AddToggle(cow_String const& name, atr_String const& label, bool on) {
  controls_.push_back(Control{name, label, cow_List<cow_String>(), on ? 1 : 0});
}

void modC_BasicStep::AddComboBox(cow_String const& name, atr_String const& label, cow_List<cow_String> const& items,
                                 int current) {
  controls_.push_back(Control{name, label, items, current});
}

namespace {
[[noreturn]] void NoControl(cow_String const& name) {
  atr_String m("No option named ");
  m << name;
  NEX_THROW(omu_ValueErrorException(m));
}
}  // namespace

void modC_BasicStep::SetToggle(cow_String const& name, bool on) {
  Control* c = Find(name);
  if (!c || c->isFloat || c->isChoice || !c->items.IsEmpty()) NoControl(name);
  c->value = on ? 1 : 0;
  last_ = name;
  ValueChanged();
}

void modC_BasicStep::SetComboItem(cow_String const& name, int item) {
  Control* c = Find(name);
  if (!c || c->items.IsEmpty()) NoControl(name);
  if (item < 0 || item >= c->items.Length()) {
    atr_String m("No item at position ");
    m << atr_String(item);
    NEX_THROW(omu_ValueErrorException(m));
  }
  c->value = item;
  last_ = name;
  ValueChanged();
}

bool modC_BasicStep::Toggle(cow_String const& name) const {
  Control const* c = Find(name);
  return c && c->value != 0;
}

cow_List<cow_String> modC_BasicStep::ComboItems(cow_String const& name) const {
  Control const* c = Find(name);
  return c ? c->items : cow_List<cow_String>();
}

int modC_BasicStep::ComboItem(cow_String const& name) const {
  Control const* c = Find(name);
  return c ? c->value : -1;
}

void modC_BasicStep::AddFloatMethod(cow_String const& name, atr_String const& label, double value, double lower,
                                    double upper, bool flag1, bool flag2, bool flag3) {
  Control c{name, label, cow_List<cow_String>(), 0};
  c.isFloat = true;
  c.real = value;
  c.lower = lower;
  c.upper = upper;
  c.flags[0] = flag1;
  c.flags[1] = flag2;
  c.flags[2] = flag3;
  controls_.push_back(c);
}

void modC_BasicStep::SetFloat(cow_String const& name, double value) {
  Control* c = Find(name);
  if (!c || !c->isFloat) NoControl(name);
  if (!(value >= c->lower && value <= c->upper)) {
    atr_String m("The value is out of range for ");
    m << name;
    NEX_THROW(omu_ValueErrorException(m));
  }
  c->real = value;
  last_ = name;
  ValueChanged();
}

double modC_BasicStep::Float(cow_String const& name) const {
  Control const* c = Find(name);
  return c && c->isFloat ? c->real : 0.0;
}

void modC_BasicStep::AddChoiceButton(cow_String const& name, atr_String const& label) {
  Control c{name, label, cow_List<cow_String>(), 0};
  c.isChoice = true;
  controls_.push_back(c);
}

bool modC_BasicStep::HasChoiceButton(cow_String const& name) const {
  Control const* c = Find(name);
  return c && c->isChoice;
}

void modC_BasicStep::PressChoice(cow_String const& name) {
  Control* c = Find(name);
  if (!c || !c->isChoice) NoControl(name);
  last_ = name;
  ValueChanged();
}

atr_String modC_BasicStep::ControlLabel(cow_String const& name) const {
  Control const* c = Find(name);
  return c ? c->label : atr_String();
}

cow_List<cow_String> modC_BasicStep::ControlNames() const {
  cow_List<cow_String> out;
  for (Control const& c : controls_) out.Append(c.name);
  return out;
}
