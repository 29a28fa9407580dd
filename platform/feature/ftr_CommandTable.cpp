#include "ftr_CommandTable.h"

std::unique_ptr<ftr_FeatureCommand> ftr_CommandTable::Register(cow_String const& name,
                                                               std::unique_ptr<ftr_FeatureCommand> command) {
  std::unique_ptr<ftr_FeatureCommand> old;
  auto const it = commands_.find(name.Std());
  if (it != commands_.end()) {
    old = std::move(it->second);
    commands_.erase(it);
  }
  if (command) commands_[name.Std()] = std::move(command);
  return old;
}

ftr_FeatureCommand const* ftr_CommandTable::GetCommand(cow_String const& name) const {
  auto const it = commands_.find(name.Std());
  return it == commands_.end() ? nullptr : it->second.get();
}

ftr_FeatureCommand* ftr_CommandTable::GetCommand(cow_String const& name) {
  auto const it = commands_.find(name.Std());
  return it == commands_.end() ? nullptr : it->second.get();
}
