#pragma once
// The read-only dictionaries of one stored sketch's items, keyed by integer:
// regular geometry ("geomDict"), reference geometry ("sketchRefGeomDict"),
// dimensions ("dimensionDict"), regular vertices ("sketchVertexDict") and
// reference vertices ("sketchRefVertexDict"). Keys are engine identifiers;
// a reference key is its identifier minus 10,000,000. `len` counts every
// item of the kind, regular and reference together. A subscript is not
// checked against the dictionary's range. The reference dictionaries answer
// findAt((x, y), n), the form in which reference items are written, and it
// is not journalled. Every call reads the sketch afresh; once it is gone
// each throws "Sketch does not exist.\n".
#include "cow_String.h"
#include "omu_DictIntObjABC.h"

class ske_Sketch;

class sktK_SketchDictIntObj : public omu_DictIntObjABC<int> {
public:
  cow_List<int> Keys() const override;
  bool HasKey(int const& key) const override;
  omu_Owned Subscript(int const& key) override;
  int Count() const override { return Length(); }
  bool ShouldJournal(cow_String const& method) const override { return method != "findAt"; }
  int Length() const;
  // Read-only: nothing is assigned or removed.
  int Assign(int const&, omu_Primitive*) { return 0; }
  int Remove(int const&) { return 0; }
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }

protected:
  enum Kind { Geometry, ReferenceGeometry, Dimensions, Vertices, ReferenceVertices };
  sktK_SketchDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId, Kind kind,
                        char const* typeName, methodTable const* methods);
  // The reference dictionaries' findAt.
  omu_Owned FindAt(omu_Arguments& args);

private:
  ske_Sketch const& Sketch() const;
  int IdOf(int key) const;
  cow_String modelName_;
  unsigned sketchId_;
  Kind kind_;
};

class sktK_GeomDictIntObj : public sktK_SketchDictIntObj {
public:
  sktK_GeomDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId);
  omu_Owned Copy() const override { return std::make_unique<sktK_GeomDictIntObj>(*this); }
};

class sktK_RefGeomDictIntObj : public sktK_SketchDictIntObj {
public:
  sktK_RefGeomDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId);
  omu_Owned Copy() const override { return std::make_unique<sktK_RefGeomDictIntObj>(*this); }
  omu_Owned FindAt(omu_Arguments& args) { return sktK_SketchDictIntObj::FindAt(args); }
  static methodTable const methods[];
};

class sktK_DimDictIntObj : public sktK_SketchDictIntObj {
public:
  sktK_DimDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId);
  omu_Owned Copy() const override { return std::make_unique<sktK_DimDictIntObj>(*this); }
};

class sktK_VertDictIntObj : public sktK_SketchDictIntObj {
public:
  sktK_VertDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId);
  omu_Owned Copy() const override { return std::make_unique<sktK_VertDictIntObj>(*this); }
};

class sktK_RefVertDictIntObj : public sktK_SketchDictIntObj {
public:
  sktK_RefVertDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId);
  omu_Owned Copy() const override { return std::make_unique<sktK_RefVertDictIntObj>(*this); }
  omu_Owned FindAt(omu_Arguments& args) { return sktK_SketchDictIntObj::FindAt(args); }
  static methodTable const methods[];
};
