#include "omu_Atom.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace {
// The interned texts; each keeps its address for the life of the process.
std::unordered_map<std::string, std::unique_ptr<std::string>>& Atoms() {
  static auto* atoms = new std::unordered_map<std::string, std::unique_ptr<std::string>>;
  return *atoms;
}
}  // namespace

omu_Atom omu_Atom::CreateAtom(char const* text) {
  std::string key = text ? text : "";
  auto& atoms = Atoms();
  auto it = atoms.find(key);
  if (it == atoms.end()) it = atoms.emplace(key, std::make_unique<std::string>(key)).first;
  return omu_Atom(it->second->c_str());
}

omu_Atom omu_Atom::FindAtom(char const* text) {
  auto& atoms = Atoms();
  auto it = atoms.find(text ? text : "");
  return it == atoms.end() ? omu_Atom() : omu_Atom(it->second->c_str());
}
