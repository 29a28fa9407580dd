#pragma once
// Lookups of constrained sketches in a model's sketches repository (the one
// repository every sketch kind shares), and the option defaults of the
// session's sketcher options.
#include "sktK_ReposUtils.h"

class skc_Sketch;

// The named model's repository; a model the database lacks is its key
// error, an extension of another kind fails the checked cast.
sktK_SketchRepository& skcK_GetSketchRepos(bas_Mdb& database, cow_String const& modelName);
sktK_SketchRepository const& skcK_ConstGetSketchRepos(bas_Mdb const& database, cow_String const& modelName);
// The same in the current database.
sktK_SketchRepository const& skcK_ConstGetSketchRepos(cow_String const& modelName);
// The constrained sketch of that name in the current model, or null (no
// such name, an empty entry, or a sketch of another kind); never throws
// for a missing name.
skc_Sketch* skcK_GetNamedSketch(cow_String const& name);
skc_Sketch const* skcK_GetNamedConstSketch(cow_String const& name);
// The sketch of that id in the model of the current database: "Sketch
// does not exist." (a nex_TextException) when the id is not stored; null
// when the entry holds no constrained sketch.
skc_Sketch const* skcK_GetConstSketchById(cow_String const& modelName, unsigned id);
// The editable sketch of that id in the database (null: none there, or not
// a constrained sketch).
skc_Sketch* skcK_GetSketchById(bas_Mdb& database, cow_String const& modelName, unsigned id);
// The names of the current model's sketches, in the repository's order.
cow_List<cow_String> skcK_GetSketchNames();

class skcK_OptionDefaults {
public:
  // The defaults of "session.sketcherOptions" ("gridSnap", "preselection"):
  // one object, made on the first call, for the whole process.
  static sesK_OptionDefaults& SketcherOptions();
};
