#include "psl_PickStep.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "nex_Exception.h"
#include "omu_CommandException.h"

psl_BasicPickStep::psl_BasicPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id, bool)
    : modC_PickStep(procedure, id), editor_(editor) {}

psl_BasicPickStep::~psl_BasicPickStep() = default;

modC_BasicStep& psl_BasicPickStep::OptionsStep() {
  if (!options_) {
    options_ = std::make_unique<modC_BasicStep>(procedure_, StepId());
    if (IsActive()) options_->Execute(&optionsReceiver_);
  }
  return *options_;
}

void psl_BasicPickStep::Execute(modC_StepReceiver* receiver) {
  modC_PickStep::Execute(receiver);
  if (options_) options_->Execute(&optionsReceiver_);
}

void psl_BasicPickStep::SetPickGeomPoints(int pickType, bool on) {
  geomPoints_ = on && pickType > 0;
  if (geomPoints_) AllowKind(gdy_VERTEX_HIT);
}

void psl_BasicPickStep::SetPickNodes(bool on) {
  nodes_ = on;
  if (on) AllowKind(gdy_NODE_HIT);
}

void psl_BasicPickStep::SetPickDatums(int level) { datums_ = level; }

void psl_BasicPickStep::SetPickBodies(bool on) {
  bodies_ = on;
  if (!on) return;
  for (int kind : {gdy_CELL_HIT, gdy_FACE_HIT, gdy_EDGE_HIT, gdy_VERTEX_HIT}) AllowKind(kind);
}

void psl_BasicPickStep::SetPickMesh(bool on) {
  mesh_ = on;
  if (!on) return;
  for (int kind : {gdy_NODE_HIT, gdy_ELEMENT_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT}) AllowKind(kind);
}

void psl_BasicPickStep::SetPickElements(bool on) {
  if (on) AllowKind(gdy_ELEMENT_HIT);
}

void psl_BasicPickStep::SetPickRefPoints(bool on) {
  refPoints_ = on;
  if (on) AllowKind(gdy_REFPOINT_HIT);
}

void psl_BasicPickStep::AllowPointKeyin(bool planar, double x, double y, double z, bool) {
  keyin_ = true;
  planar_ = planar;
  default_ = gsl_Point(x, y, z);
}

void psl_BasicPickStep::KeyInPoint(cow_String const& text) {
  if (!keyin_) NEX_THROW(omu_ValueErrorException(atr_String("This step does not take typed coordinates")));
  std::vector<double> values;
  std::string s = text.Std();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ',' || s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ',' && s[j] != ' ' && s[j] != '\t') ++j;
    std::string word = s.substr(i, j - i);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    if (!end || *end != '\0' || errno != 0) {
      atr_String m("Not a number: ");
      m << cow_String(word);
      NEX_THROW(omu_ValueErrorException(m));
    }
    values.push_back(v);
    i = j;
  }
  if (values.empty()) values = {default_.x(), default_.y(), default_.z()};
  if (values.size() != (planar_ ? 2u : 3u) && !(planar_ && values.size() == 3u)) {
    atr_String m(planar_ ? "Expected X,Y, got: " : "Expected X,Y,Z, got: ");
    m << text;
    NEX_THROW(omu_ValueErrorException(m));
  }
  point_ = gsl_Point(values[0], values[1], values.size() == 3 ? values[2] : 0.0);
  SetPicks(gdy_CompositeHitSet());
}

bool psl_BasicPickStep::GetHit(gdy_CompositeHitCTX& ctx, int& number) const {
  gdy_CompositeHitSet const* hits = ConstPickHitSet();
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits->GetCompositeHit(i);
    std::vector<int> numbers = hit->Numbers();
    if (numbers.empty()) continue;
    ctx = hit->Context();
    number = numbers.front();
    return true;
  }
  return false;
}

atr_String psl_Errors::PartIsLocked() { return atr_String("The part is locked and cannot be modified."); }

atr_String psl_Errors::AssemblyIsLocked() { return atr_String("The assembly is locked and cannot be modified."); }

atr_String psl_Errors::AssemblyIsEmpty() { return atr_String("The assembly has no instances."); }

atr_String psl_Errors::PartHasInitialStateField() {
  return atr_String("An instance of this part has an initial state field; the part cannot be modified.");
}

atr_String psl_Errors::AllInstancesHaveInitialStateField() {
  return atr_String("All part instances in the assembly have an initial state field and cannot be modified.");
}

atr_String psl_Errors::SomeInstancesHaveInitialStateField() {
  return atr_String("Some of the selected regions belong to part instances with an initial state field.");
}

atr_String psl_Errors::PartIsInvalid() {
  return atr_String("The part geometry is invalid; it must be repaired before it can be modified.");
}

atr_String psl_Errors::InstanceIsInvalid() {
  return atr_String("The part instance geometry is invalid; it must be repaired before it can be modified.");
}
