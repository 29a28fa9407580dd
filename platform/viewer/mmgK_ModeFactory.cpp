#include "mmgK_ModeFactory.h"

#include "modC_Procedure.h"

void mmgK_ModeFactory::RegisterFactory(cow_String const& name, modC_ModeFactory* factory) {
  RegisterMaker(name, factory, [factory](cow_String const& mode) { return factory->MakeProcedure(mode); });
}

void mmgK_ModeFactory::RegisterMaker(cow_String const& name, void const* key, Maker maker) {
  for (Entry& e : entries_)
    if (e.name.Compare(name) == 0) {
      e.key = key;
      e.maker = std::move(maker);
      return;
    }
  entries_.push_back({name, key, std::move(maker)});
}

bool mmgK_ModeFactory::UnregisterFactory(void const* key) {
  if (!key) return false;
  std::size_t before = entries_.size();
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->key == key ? entries_.erase(it) : it + 1;
  return entries_.size() != before;
}

bool mmgK_ModeFactory::UnregisterName(cow_String const& name) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->name.Compare(name) == 0) {
      entries_.erase(it);
      return true;
    }
  return false;
}

bool mmgK_ModeFactory::IsRegistered(cow_String const& name) const {
  for (Entry const& e : entries_)
    if (e.name.Compare(name) == 0) return true;
  return false;
}

cow_List<cow_String> mmgK_ModeFactory::FactoryNames() const {
  cow_List<cow_String> out;
  for (Entry const& e : entries_) out.Append(e.name);
  return out;
}

namespace {
std::unique_ptr<modC_Procedure> Named(std::unique_ptr<modC_Procedure> p, cow_String const& mode) {
  if (p) p->SetModeName(mode);
  return p;
}
}  // namespace

std::unique_ptr<modC_Procedure> mmgK_ModeFactory::MakeProcedure(cow_String const& factoryName,
                                                                cow_String const& modeName) const {
  for (Entry const& e : entries_)
    if (e.name.Compare(factoryName) == 0) return Named(e.maker(modeName), modeName);
  return nullptr;
}

std::unique_ptr<modC_Procedure> mmgK_ModeFactory::MakeProcedure(cow_String const& modeName) const {
  // A copy, so a maker that registers or unregisters does not disturb us.
  std::vector<Entry> entries = entries_;
  for (Entry const& e : entries)
    if (std::unique_ptr<modC_Procedure> p = e.maker(modeName)) return Named(std::move(p), modeName);
  return nullptr;
}

std::unique_ptr<modC_Procedure> mmgK_MakeFromTable(mmgK_ModeRow const* rows, std::size_t count,
                                                   cow_String const& mode) {
  std::string const name = mode.Std();
  for (std::size_t i = 0; i < count; ++i) {
    if (name != rows[i].mode) continue;
    std::unique_ptr<modC_Procedure> p = rows[i].make();
    if (p) p->SetModeName(mode);
    return p;
  }
  return nullptr;
}
