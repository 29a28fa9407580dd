#pragma once
// What the scripting objects of the model database need from the part
// module: the parts of a model (by name, sorted), their space and analysis
// type, and the creation, removal and renaming of parts. The part module
// installs its implementation at start-up; without one, scripts reach no
// parts. The host's store is the one home of a model's parts:
// bas_NewModel's part lookups find them there.
#include <memory>

#include "bas_Mdb.h"
#include "bas_Shortcuts.h"
#include "cow_List.h"

struct bas_PartSummary {
  cow_String name;
  int space = 0;
  int analysis = 0;
  unsigned id = 0;
};

class bas_PartHost {
public:
  virtual ~bas_PartHost() = default;
  // The part names of the model, sorted (an unknown model: the key error).
  virtual cow_List<cow_String> PartNames(bas_Mdb const& mdb, cow_String const& model) const = 0;
  virtual bool HasPart(bas_Mdb const& mdb, cow_String const& model, cow_String const& name) const = 0;
  // False when there is no such part.
  virtual bool GetPartSummary(bas_Mdb const& mdb, cow_String const& model, cow_String const& name,
                              bas_PartSummary& summary) const = 0;
  // Creates (or replaces) the named part with its space and analysis type.
  virtual void CreatePart(bas_Mdb& mdb, cow_String const& model, cow_String const& name, int space, int analysis) = 0;
  virtual bool RemovePart(bas_Mdb& mdb, cow_String const& model, cow_String const& name) = 0;
  virtual bool RenamePart(bas_Mdb& mdb, cow_String const& model, cow_String const& from, cow_String const& to) = 0;
  // The part object itself, as the model's part lookups and the Fragments
  // of part methods and members reach it (null when the host has no such
  // part). The writable form is for change: it unshares the part first.
  virtual ftr_PrimaryObject const* ConstGetPartObject(bas_NewModel const&, cow_String const&) const {
    return nullptr;
  }
  virtual ftr_PrimaryObject* GetPartObject(bas_NewModel&, cow_String const&) { return nullptr; }
  // The repository identifier of the named part (0 when there is none).
  virtual unsigned GetPartId(bas_NewModel const&, cow_String const&) const { return 0; }
  // The shortcut of the model's parts repository, and of one of its parts
  // by the part's identifier (the key error when the model has no such part).
  virtual omu_Shortcut PartsShortcut(bas_Shortcut<bas_NewModel> const& model) const = 0;
  virtual bas_Shortcut<ftr_PrimaryObject> PartShortcut(bas_Mdb const& mdb, bas_Shortcut<bas_NewModel> const& model,
                                                       cow_String const& name) const = 0;
  // Rebuilds the evaluated results of every part of the database (after it
  // was read from a file); a cls_FileException when the file's sets no
  // longer name what they named when saved.
  virtual void RegenerateParts(bas_Mdb&) {}
  // Rebuilds one part's evaluated results as the part does (the host's
  // part keeps its own data through the replay); without a host's part,
  // the feature list replays.
  virtual bool RegeneratePart(bas_NewModel&, ftr_PrimaryObject& part) { return part.GetFeatureList().Regenerate(); }

  // The installed host (null when none); Install takes it over.
  static bas_PartHost* Instance();
  static void Install(std::unique_ptr<bas_PartHost> host);
};
