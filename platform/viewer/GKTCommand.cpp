#include "GKTCommand.h"

#include <algorithm>

#include "omu_Primitive.h"

GKTKeyword* GKTCommand::Keyword(cow_String const& name) const {
  for (GKTKeyword* k : keywords_)
    if (k->GetName() == name) return k;
  return nullptr;
}

GKTKeyword::GKTKeyword(GKTCommand* command, char const* name) : command_(command), name_(name ? name : "") {
  if (command_) command_->keywords_.push_back(this);
}

GKTKeyword::~GKTKeyword() {
  if (!command_) return;
  auto& list = command_->keywords_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void GKTFloatKeyword::Unpack(omu_Primitive const& value) {
  if (auto const* n = dynamic_cast<omu_PrimNumber const*>(&value)) value_ = n->AsDouble();
}

void GKTIntKeyword::Unpack(omu_Primitive const& value) {
  if (auto const* n = dynamic_cast<omu_PrimNumber const*>(&value)) value_ = int(n->AsInteger());
}

void GKTBoolKeyword::Unpack(omu_Primitive const& value) {
  if (auto const* b = dynamic_cast<omu_PrimBoolean const*>(&value)) value_ = b->Value();
  else if (auto const* n = dynamic_cast<omu_PrimNumber const*>(&value)) value_ = n->AsInteger() != 0;
}
