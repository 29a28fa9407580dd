#pragma once
// mdb.models[name].sketches ("SketchRepository"): the sketches of a model by
// name, in the repository's order of names; a subscript answers the
// "ConstrainedSketch" object of a constrained sketch and the "Sketch"
// object of any other, found again by its identifier at each use.
#include "bas_MdbIntObj.h"

class skcK_SketchReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  explicit skcK_SketchReposIntObj(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<skcK_SketchReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  int Length() const { return Keys().Length(); }
  // del: the sketch goes; the sketcher session lets go of it first when it
  // is the sketch being edited.
  void DeleteKey(cow_String const& key) override;
  // changeKey(fromName=, toName=): an unknown fromName is the KeyError of
  // the name; the object of a sketch under toName is marked stale and that
  // sketch removed as del does; the session follows its sketch's new name.
  omu_Owned changeKey(omu_Arguments& args);
  static methodTable const methods[];

private:
  bas_Shortcut<bas_NewModel> model_;
};
