#pragma once
// The region module's long-lived objects. The toolset singleton owns the
// Python module "regionToolset", the region Fragment and the mode factory
// "rgn" (registered with the host's registry of mode factories while it
// lives). The highlighter shows in the current viewport the set or surface
// that an object path names.
#include <memory>

#include "cow_List.h"
#include "gdy_CompositeHit.h"
#include "modC_ModeFactory.h"
#include "omi_Singleton.h"
#include "rgnC_Region.h"

class rgnK_PytModule;
class rgnK_RegionFragment;

// Makes the module's ten procedures by mode name (null for any other).
class rgnK_ModeFactory : public modC_ModeFactory {
public:
  rgnK_ModeFactory();
  ~rgnK_ModeFactory() override;
  std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) override;
};

class rgnK_RegionToolset {
public:
  // Builds the Python module, then the Fragment, then the mode factory, and
  // only then publishes itself as the singleton's instance; a failure leaves
  // no instance behind. The destructor takes them down in the same order.
  rgnK_RegionToolset();
  ~rgnK_RegionToolset();
  rgnK_RegionToolset(rgnK_RegionToolset const&) = delete;
  rgnK_RegionToolset& operator=(rgnK_RegionToolset const&) = delete;

  rgnK_PytModule* PytModule() const { return module_; }
  rgnK_RegionFragment* Fragment() const { return fragment_; }
  rgnK_ModeFactory& ModeFactory() { return *factory_; }

  // The toolset's Fragment; throws when the module is not started.
  static rgnK_RegionFragment& TheFragment();

private:
  rgnK_PytModule* module_ = nullptr;
  rgnK_RegionFragment* fragment_ = nullptr;
  std::unique_ptr<rgnK_ModeFactory> factory_;
};

// Highlights sets and surfaces named by object paths split into their
// components ("mdb", "models", M, "parts", P, "allSets", N).
class rgnK_RegionHighlighter {
public:
  // Highlights the set or surface in the current viewport (a surface, not a
  // skin or stringer, also with its sides, translucent); the viewport is
  // redrawn even when the path names nothing on display.
  void Highlight(cow_List<cow_String> const& path);
  // Removes everything highlighted since the last call.
  void Unhighlight();
  gdy_CompositeHitSet const& Highlighted() const { return highlighted_; }
  // The region reference a path describes (empty when it names none).
  rgnC_Region RegionFromPath(cow_List<cow_String> const& path) const;

  // The object paths highlighters are registered for ("$" one name, "?"
  // the entry), in the order of registration, and the highlighter of a
  // path. Registering a path again replaces its highlighter in place;
  // whoever registers a path unregisters it when it goes.
  static void RegisterHighlighter(cow_String const& path, rgnK_RegionHighlighter* highlighter);
  static void UnregisterHighlighter(cow_String const& path);
  static rgnK_RegionHighlighter* HighlighterFor(cow_String const& path);
  static cow_List<cow_String> RegisteredPaths();

private:
  void Private_Highlight(gdy_CompositeHitSet const& hits, bool on);
  gdy_CompositeHitSet highlighted_;
};
