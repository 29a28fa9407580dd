#pragma once
// Scripting objects of one item of a stored sketch: a vertex
// ("SketchVertex"), a geometry item ("SketchGeometry") and a dimension
// ("SketchDimension"). Each holds identifiers only (model name, sketch
// identifier, engine identifier) and looks sketch and item up at each use;
// once the sketch is gone every use but copying throws
// "Sketch does not exist.\n".
#include "cow_String.h"
#include "omu_InterfaceObj.h"

class ske_Dim;
class ske_Geom;
class ske_Sketch;
class ske_SkVertex;

// The part every entity object shares.
class sktK_EntityIntObj : public omu_InterfaceObj {
public:
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  int EntityId() const { return entityId_; }
  // The sketch the item belongs to.
  ske_Sketch const* ParentSketch() const;
  // In command text an item stands as its full path.
  cow_String AsString(int = 0) const override { return FullRepr(); }

protected:
  sktK_EntityIntObj(cow_String const& modelName, unsigned sketchId, int entityId, char const* typeName);
  sktK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int entityId,
                    char const* typeName);
  sktK_EntityIntObj(sktK_EntityIntObj const&) = default;
  // The sketch path, then regular + "[id]", or reference + "[id - 10,000,000]"
  // for a reference identifier; with `pointForm`, a reference item the
  // engine can place is written reference + ".findAt((x,y),n)" unless
  // "VXM_USE_IDS" is set.
  cow_String ItemPath(char const* regular, char const* reference, bool pointForm) const;

private:
  cow_String modelName_;
  unsigned sketchId_;
  int entityId_;
};

class sktK_VertIntObj : public sktK_EntityIntObj {
public:
  sktK_VertIntObj(cow_String const& modelName, unsigned sketchId, int vertexId);
  static char const* TypeName() { return "SketchVertex"; }
  // Null when the sketch has no such vertex.
  ske_SkVertex const* Retrieve() const;
  cow_String VertexPath() const;
  cow_String FullRepr() const override;
  omu_Owned Copy() const override { return std::make_unique<sktK_VertIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_VertIntObj"; }
};

class sktK_GeomIntObj : public sktK_EntityIntObj {
public:
  sktK_GeomIntObj(cow_String const& modelName, unsigned sketchId, int geometryId);
  static char const* TypeName() { return "SketchGeometry"; }
  ske_Geom const* Retrieve() const;
  cow_String FullRepr() const override;
  omu_Owned Copy() const override { return std::make_unique<sktK_GeomIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_GeomIntObj"; }
};

// Written by its shortcut (the dimensions dictionary's path with "[id]").
class sktK_DimIntObj : public sktK_EntityIntObj {
public:
  sktK_DimIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int dimensionId);
  static char const* TypeName() { return "SketchDimension"; }
  ske_Dim const* Retrieve() const;
  omu_Owned Copy() const override { return std::make_unique<sktK_DimIntObj>(*this); }
  char const* DynTypeId() const override { return "sktK_DimIntObj"; }
};
