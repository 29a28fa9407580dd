#pragma once
// The host's registry of mode factories (omi_Singleton<mmgK_ModeFactory>).
// Each module's mode factory registers under the module's name ("rgn",
// "qre", "edt", "rep", ...) and makes that module's procedures by mode name.
//
// The registry keeps, per factory, a maker of procedures; RegisterFactory
// takes a module's factory (a modC_ModeFactory, not owned), RegisterMaker
// any maker function. A factory unregisters itself when it is destroyed;
// registering a name again replaces the earlier entry.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "cow_String.h"
#include "modC_ModeFactory.h"
#include "modC_Procedure.h"
#include "omi_Singleton.h"

class mmgK_ModeFactory {
public:
  using Maker = std::function<std::unique_ptr<modC_Procedure>(cow_String const& modeName)>;

  void RegisterFactory(cow_String const& name, modC_ModeFactory* factory);
  // `key` identifies the factory for UnregisterFactory (may be null).
  void RegisterMaker(cow_String const& name, void const* key, Maker maker);
  // Removes the entries of that factory; false when it had none.
  bool UnregisterFactory(void const* key);
  bool UnregisterFactory(modC_ModeFactory const* factory) { return UnregisterFactory(static_cast<void const*>(factory)); }
  bool UnregisterName(cow_String const& name);
  bool IsRegistered(cow_String const& name) const;
  cow_List<cow_String> FactoryNames() const;

  // A new procedure from the named factory, or null when that factory is
  // unknown or does not know the mode.
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& factoryName, cow_String const& modeName) const;
  // The same, asking every factory in order of registration.
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) const;

private:
  struct Entry {
    cow_String name;
    void const* key;
    Maker maker;
  };
  std::vector<Entry> entries_;
};

// A module's table of modes: each name with the maker of its procedure.
struct mmgK_ModeRow {
  char const* mode;
  std::unique_ptr<modC_Procedure> (*make)();
};
// The maker of a row whose procedure takes no arguments.
template <class P>
std::unique_ptr<modC_Procedure> mmgK_Make() {
  return std::make_unique<P>();
}
// A new procedure of the first row named `mode` exactly (letter case
// counts), bearing that mode name; null when no row is.
std::unique_ptr<modC_Procedure> mmgK_MakeFromTable(mmgK_ModeRow const* rows, std::size_t count, cow_String const& mode);
template <std::size_t N>
std::unique_ptr<modC_Procedure> mmgK_MakeFromTable(mmgK_ModeRow const (&rows)[N], cow_String const& mode) {
  return mmgK_MakeFromTable(rows, N, mode);
}

inline mmgK_ModeFactory* mmgK_GetModeFactories() { return omi_Singleton<mmgK_ModeFactory>::Instance(); }
