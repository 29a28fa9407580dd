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
#include "omi_Singleton.h"

class modC_Procedure;

class mmgK_ModeFactory {
public:
  using Maker = std::function<modC_Procedure*(cow_String const& modeName)>;

  void RegisterFactory(cow_String const& name, modC_ModeFactory* factory) {
    RegisterMaker(name, factory, [factory](cow_String const& mode) { return factory->MakeProcedure(mode); });
  }
  // `key` identifies the factory for UnregisterFactory (may be null).
  void RegisterMaker(cow_String const& name, void const* key, Maker maker);
  // Removes the entries of that factory; false when it had none.
  bool UnregisterFactory(void const* key);
  bool UnregisterFactory(modC_ModeFactory const* factory) { return UnregisterFactory(static_cast<void const*>(factory)); }
  bool UnregisterName(cow_String const& name);
  bool IsRegistered(cow_String const& name) const;
  cow_List<cow_String> FactoryNames() const;

  // A new procedure (owned by the caller) from the named factory, or null
  // when that factory is unknown or does not know the mode.
  modC_Procedure* MakeProcedure(cow_String const& factoryName, cow_String const& modeName) const;
  // The same, asking every factory in order of registration.
  modC_Procedure* MakeProcedure(cow_String const& modeName) const;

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
  modC_Procedure* (*make)();
};
// A new procedure (owned by the caller) of the first row named `mode`
// exactly (letter case counts), bearing that mode name; null when no row is.
modC_Procedure* mmgK_MakeFromTable(mmgK_ModeRow const* rows, std::size_t count, cow_String const& mode);
template <std::size_t N>
modC_Procedure* mmgK_MakeFromTable(mmgK_ModeRow const (&rows)[N], cow_String const& mode) {
  return mmgK_MakeFromTable(rows, N, mode);
}

inline mmgK_ModeFactory* mmgK_GetModeFactories() { return omi_Singleton<mmgK_ModeFactory>::Instance(); }
