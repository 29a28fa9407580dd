#pragma once
// The sketches repository of a model (mdl_IDRepository<cow_String,
// gml_SketchWrapper>, "sktK_SketchRepository", type (717 << 16) + 1, under
// bas_NewModel::sketchCmd()), lookups of a sketch by name, and the option
// defaults of the session's sketcher options.
#include "bas_Mdb.h"
#include "gml_BaseSketch.h"
#include "mdl_IDRepository.h"
#include "sesK_OptionDefaults.h"

class ske_Sketch;

using sktK_SketchRepository = mdl_IDRepository<cow_String, gml_SketchWrapper>;
template <>
unsigned mdl_IDRepository<cow_String, gml_SketchWrapper>::TypeId();
// Registers the repository's stored class; makes the empty repository of a
// new model.
void sktK_SketchRepositoryMD(cls_ClassRegistrar& registrar);
std::unique_ptr<mdl_Extension> sktK_NewSketchRepository();

// The repository of the named model of the database; a model the database
// lacks is its key error, an extension of another type fails the checked
// cast.
sktK_SketchRepository& sktK_GetSketchRepos(bas_Mdb& mdb, cow_String const& modelName);
sktK_SketchRepository const& sktK_ConstGetSketchRepos(bas_Mdb const& mdb, cow_String const& modelName);
// The same in the current database.
sktK_SketchRepository const& sktK_ConstGetSketchRepos(cow_String const& modelName);

// The named sketch of the current model, or null (no such name, an empty
// wrapper, or a sketch of another engine kind).
ske_Sketch* sktK_GetNamedSketch(cow_String const& name);
// The same in the named model of the current database.
ske_Sketch* sktK_GetNamedSketch(cow_String const& modelName, cow_String const& name);
// The named sketch of the current model taken for change (unshared from
// the database's other copies), or null.
ske_Sketch* sktK_GetNamedSketchForChange(cow_String const& name);
// The sketch the session state names as its current object (type
// "Sketch"), or null.
ske_Sketch* sktK_GetSessionObjectSketch();

class sktK_OptionDefaults {
public:
  // The option defaults of "session.sketcherOptions" ("gridSnap",
  // "preselection"); one object for the whole process.
  static sesK_OptionDefaults& SketcherOptions();
};
