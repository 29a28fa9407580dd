#pragma once
// The scripting object "Sketch": a sketch of a model's sketches repository,
// held as the model's name and the sketch's identifier and looked up in the
// model database at each use (so it follows renames and notices deletion).
// The held form ("FeatureSketch") stands for a sketch outside any
// repository directly and is read-only.
#include "bas_Mdb.h"
#include "cow_String.h"
#include "omu_InterfaceObj.h"

class ske_Sketch;

class sktK_SketchIntObj : public omu_InterfaceObj {
public:
  // The repository form.
  sktK_SketchIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  // The held form (the sketch is not owned and must outlive the object).
  sktK_SketchIntObj(omu_Shortcut const& shortcut, ske_Sketch const* sketch);
  sktK_SketchIntObj(sktK_SketchIntObj const&) = default;
  ~sktK_SketchIntObj() override = default;

  static char const* TypeName() { return "Sketch"; }

  // The sketch for editing in `mdb`; the held form refuses with the
  // read-only text. A sketch the repository lacks (or a model the database
  // lacks): "Sketch does not exist.\n".
  ske_Sketch& GetSketch(bas_Mdb& mdb) const;
  // The sketch for reading, from the current database (the held sketch in
  // the held form); the same missing-sketch failure.
  ske_Sketch const& ConstGetSketch() const;
  // "mdb.models['<model>'].sketches['<sketch>']" with the names written as
  // string literals; the held form answers its own path.
  cow_String SketchPath() const;
  // The sketch's name now, the repository's key for the identifier.
  cow_String SketchName() const;

  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  bool IsHeld() const { return heldSketch_ != nullptr; }

  bool ShouldJournal(cow_String const& method) const override;
  omu_Primitive* Copy() const override { return new sktK_SketchIntObj(*this); }
  char const* DynTypeId() const override { return "sktK_SketchIntObj"; }

private:
  cow_String modelName_;
  unsigned sketchId_ = 0;
  ske_Sketch const* heldSketch_ = nullptr;
};
