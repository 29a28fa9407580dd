#include "ftr_CommandTable.h"

void ftr_CommandTable::Register(cow_String const& name, std::unique_ptr<ftr_FeatureCommand> command) {
  if (command) commands_[name.Std()] = std::move(command);
  else commands_.erase(name.Std());
}

ftr_FeatureCommand const* ftr_CommandTable::GetCommand(cow_String const& name) const {
  auto const it = commands_.find(name.Std());
  return it == commands_.end() ? nullptr : it->second.get();
}
