#pragma once
// Scripting objects of one entity of a constrained sketch: a constraint
// ("ConstrainedSketchConstraint"), a dimension ("ConstrainedSketchDimension",
// members value and reference, method setValues), a vertex
// ("ConstrainedSketchVertex", member coords) and a geometry
// ("ConstrainedSketchGeometry", members id, pointOn, type and curveType,
// methods getVertices, getSize and getPointAtDistance). Each names its
// entity by model name, sketch id and entity id and looks both up at each
// use: a sketch gone raises "Sketch does not exist.", an entity gone names
// itself ("Sketch vertex 4 does not exist.").
//
// Vertices and geometries print as their journal path, whose last part is
// chosen once, when the object is made, by the journal's geometry option:
// ".findAt(((x, y),))" at coordinates, "[id]" otherwise.
#include "cow_String.h"
#include "gsl_Geometry.h"
#include "omu_InterfaceObj.h"

class skc_Constraint;
class skc_Dim;
class skc_Geom;
class skc_Sketch;
class skc_Vertex;

class skcK_EntityIntObj : public omu_InterfaceObj {
public:
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  int EntityId() const { return entityId_; }
  // Whether the entity belongs to that sketch of that model.
  bool InSketch(cow_String const& modelName, unsigned sketchId) const {
    return sketchId == sketchId_ && modelName == modelName_;
  }
  // The sketch now; "Sketch does not exist." when it is gone.
  skc_Sketch const& ConstGetSketch() const;
  // "mdb.models[<model>].sketches[<sketch>]", both names as string
  // literals.
  cow_String SketchPath() const;

protected:
  skcK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int entityId);
  skcK_EntityIntObj(skcK_EntityIntObj const&) = default;
  // "Sketch <kind> <id> does not exist."
  [[noreturn]] void ThrowGone(char const* kind) const;

private:
  cow_String modelName_;
  unsigned sketchId_;
  int entityId_;
};

class skcK_ConIntObj : public skcK_EntityIntObj {
public:
  skcK_ConIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int constraintId);
  skcK_ConIntObj(skcK_ConIntObj const& o) : skcK_EntityIntObj(o) {}
  static char const* TypeName() { return "ConstrainedSketchConstraint"; }
  skc_Constraint const& ConstGetConstraint() const;
  omu_Owned Copy() const override { return std::make_unique<skcK_ConIntObj>(*this); }
};

class skcK_DimIntObj : public skcK_EntityIntObj {
public:
  skcK_DimIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int dimensionId);
  skcK_DimIntObj(skcK_DimIntObj const& o) : skcK_EntityIntObj(o) {}
  static char const* TypeName() { return "ConstrainedSketchDimension"; }
  skc_Dim const& ConstGetDimension() const;
  omu_Owned GetValue();
  omu_Owned GetReference();
  // Sets value, text point and reference flag (each defaults to what the
  // dimension has) under an undo state; solves only when the value or the
  // flag changed.
  omu_Owned setValues(omu_Arguments& args);
  // setValues changes the sketch's parameters, geometry, vertices and
  // dimensions too.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  omu_Owned Copy() const override { return std::make_unique<skcK_DimIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];
};

class skcK_VertIntObj : public skcK_EntityIntObj {
public:
  skcK_VertIntObj(cow_String const& modelName, unsigned sketchId, int vertexId);
  // With a path of its own (argument readers' tests).
  skcK_VertIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int vertexId);
  skcK_VertIntObj(skcK_VertIntObj const& o) : skcK_EntityIntObj(o), suffix_(o.suffix_) {}
  static char const* TypeName() { return "ConstrainedSketchVertex"; }
  skc_Vertex const& ConstGetVertex() const;
  // (x, y) rounded to single precision.
  omu_Owned GetCoords();
  cow_String FullRepr() const override;
  cow_String AsString(int = 0) const override { return FullRepr(); }
  omu_Owned Copy() const override { return std::make_unique<skcK_VertIntObj>(*this); }
  static memberTable const members[];

private:
  void Make();
  cow_String suffix_;
};

class skcK_GeomIntObj : public skcK_EntityIntObj {
public:
  // `found`: the point a search found the geometry at, kept as its pointOn
  // while the geometry passes through it.
  skcK_GeomIntObj(cow_String const& modelName, unsigned sketchId, int geomId, bool pointGiven = false,
                  gsl_Point const& found = gsl_Point());
  skcK_GeomIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int geomId);
  skcK_GeomIntObj(skcK_GeomIntObj const& o)
      : skcK_EntityIntObj(o), suffix_(o.suffix_), point_(o.point_), pointGiven_(o.pointGiven_) {}
  static char const* TypeName() { return "ConstrainedSketchGeometry"; }
  skc_Geom const& ConstGetGeom() const;
  omu_Owned GetId();
  omu_Owned GetPointOn();
  omu_Owned GetType();
  omu_Owned GetCurveType();
  omu_Owned getVertices(omu_Arguments& args);
  omu_Owned getSize(omu_Arguments& args);
  // The point at a distance along the geometry from its start or end
  // vertex (a percentage of its length when asked); None when the engine
  // finds none.
  omu_Owned getPointAtDistance(omu_Arguments& args);
  cow_String FullRepr() const override;
  cow_String AsString(int = 0) const override { return FullRepr(); }
  omu_Owned Copy() const override { return std::make_unique<skcK_GeomIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];

private:
  void Make();
  cow_String suffix_;
  gsl_Point point_;
  bool pointGiven_ = false;
};
