#pragma once
// The entity repositories of one constrained sketch, keyed by the engine's
// ids: sketch.geometry ("SketchGeometries", with findAt), .vertices
// ("SketchVertices", with findAt), .dimensions ("SketchDimensions") and
// .constraints ("SketchConstraints"). They hold the model name and the
// sketch id only and ask the sketch again at each use; a sketch gone
// raises "Sketch does not exist.". Entries cannot be assigned or deleted.
#include "cow_String.h"
#include "omu_DictIntObjABC.h"

class skc_Sketch;

class skcK_EntityDictIntObj : public omu_DictIntObjABC<int> {
public:
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  skc_Sketch const& ConstGetSketch() const;
  int Count() const override { return Keys().Length(); }
  void DeleteKey(int const&) override;

protected:
  skcK_EntityDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                        char const* typeName, methodTable const* methods);
  // The shortcut of the entry's object: this repository indexed by the key.
  omu_Shortcut EntryPath(int key) const;

private:
  cow_String modelName_;
  unsigned sketchId_;
};

class skcK_GeomDictIntObj : public skcK_EntityDictIntObj {
public:
  skcK_GeomDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;
  // The geometry through the point: one of draw type 0 or 5 at once, else
  // the first of draw type 2, else the first of any other; "Sketch geometry
  // not found at location (x, y)." when none.
  omu_Owned findAt(omu_Arguments& args);
  omu_Owned Copy() const override { return std::make_unique<skcK_GeomDictIntObj>(*this); }
  static methodTable const methods[];
};

class skcK_VertDictIntObj : public skcK_EntityDictIntObj {
public:
  skcK_VertDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;
  // The vertex at the point; "Sketch vertex not found at location (x, y)"
  // when none.
  omu_Owned findAt(omu_Arguments& args);
  omu_Owned Copy() const override { return std::make_unique<skcK_VertDictIntObj>(*this); }
  static methodTable const methods[];
};

class skcK_DimDictIntObj : public skcK_EntityDictIntObj {
public:
  skcK_DimDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;
  omu_Owned Copy() const override { return std::make_unique<skcK_DimDictIntObj>(*this); }
};

class skcK_ConDictIntObj : public skcK_EntityDictIntObj {
public:
  skcK_ConDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;
  omu_Owned Copy() const override { return std::make_unique<skcK_ConDictIntObj>(*this); }
};
