#pragma once
// Entities of the sketch store: vertices, geometries, dimensions,
// constraints and parameters. The store keeps them by identifier; the two
// sketch faces (ske_, skc_) derive their own entity classes from these, so
// both share one store, one set of operations and one solver.
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <memory>
#include <vector>

#include "cow_String.h"
#include "mem_AllocationOperators.h"

class skm_Sketch;

// Declares a class's own type number and its kind test.
#define SKM_TYPED(cls, base, number)                                            \
  static constexpr int TypeId = number;                                         \
  int DynTypeId() const override { return TypeId; }                             \
  bool IsA(int typeId) const override { return typeId == TypeId || base::IsA(typeId); }

// Kinds of sketch geometry the store knows.
enum class skm_GeomKind {
  Line,
  Arc,
  Circle,
  Ellipse,
  EllipticalArc,
  Spline,
  Nurbs,
  Spot,
  ConstructionLine,
  ConstructionCircle,
  Blend
};

// What every stored item shares: identifier, draw type, fixed flag.
class skm_Entity : public mem_AllocationOperators {
public:
  virtual ~skm_Entity() = default;
  static constexpr int TypeId = 1;
  virtual int DynTypeId() const { return TypeId; }
  virtual bool IsA(int typeId) const { return typeId == TypeId; }
  virtual std::unique_ptr<skm_Entity> Clone() const = 0;

  unsigned GetID() const { return id_; }
  void SetID(unsigned id) { id_ = id; }
  int GetDrawType() const { return drawType_; }
  void SetDrawType(int t) {
    drawType_ = t;
    Changed();
  }
  // Fixed: by its own flag, or (for vertices and geometries of a sketch)
  // held by a fixed constraint or for one solve.
  bool IsFixed() const;
  bool FixedFlag() const { return fixed_; }
  void Fix();
  void Unfix();
  // The solver's verdict on the entity: 0 under-defined, 1 over-defined,
  // 2 well-defined. Asked of the sketch's solver; an entity outside a
  // sketch keeps what was set.
  int SolveStatus() const;
  void SetSolveStatus(int s) { status_ = s; }
  bool IsOK() const { return SolveStatus() != 1; }
  // Tells the owning sketch that this item changed.
  void Changed() const;
  skm_Sketch* Owner() const { return owner_; }
  void SetOwner(skm_Sketch* s) { owner_ = s; }

private:
  unsigned id_ = 0;
  int drawType_ = 0;
  bool fixed_ = false;
  int status_ = 0;
  skm_Sketch* owner_ = nullptr;
};

// A point shared by the geometries that end, start or centre on it.
class skm_Vertex : public skm_Entity {
public:
  SKM_TYPED(skm_Vertex, skm_Entity, 2)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skm_Vertex>(*this); }

  gp_Pnt2d const& Point() const { return point_; }
  void SetPoint(gp_Pnt2d const& p) { point_ = p; }
  std::vector<unsigned> const& Owners() const { return owners_; }
  void AddOwner(unsigned geomId);
  void RemoveOwner(unsigned geomId);
  int NmrOwners() const { return int(owners_.size()); }
  bool IsSpot() const { return spot_; }
  void SetSpot(bool on) { spot_ = on; }
  bool IsTwistCenter() const { return twist_; }
  void SetTwistCenter(bool on) { twist_ = on; }
  bool IsReferenceVertex() const { return GetDrawType() == 1; }

private:
  gp_Pnt2d point_;
  std::vector<unsigned> owners_;
  bool spot_ = false;
  bool twist_ = false;
};

// One curve (or spot) of the sketch. Its shape follows its vertices:
//   Line [start, end]; Arc and Blend [start, end, centre] with a sense;
//   Circle [centre, start]; Ellipse [centre, major-axis end] with the minor
//   radius; EllipticalArc [centre, start, end] with both radii, the major
//   direction and the sense; Spline [the points it passes through];
//   Nurbs [start, end] with poles, weights, knots and degree; Spot [point];
//   ConstructionLine [point] with its angle.
class skm_Geom : public skm_Entity {
public:
  SKM_TYPED(skm_Geom, skm_Entity, 3)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skm_Geom>(*this); }

  skm_GeomKind Kind() const { return kind_; }
  void SetKind(skm_GeomKind k);
  std::vector<unsigned> const& Vertices() const { return verts_; }
  std::vector<unsigned>& EditVertices() { return verts_; }
  unsigned Vertex(int i) const { return i < int(verts_.size()) ? verts_[i] : 0; }
  bool HasVertex(unsigned v) const;
  bool IsClosedKind() const {
    return kind_ == skm_GeomKind::Circle || kind_ == skm_GeomKind::Ellipse ||
           kind_ == skm_GeomKind::ConstructionCircle;
  }
  // Curves that take part in sections, paths and trimming.
  bool IsCurve() const { return kind_ != skm_GeomKind::Spot && kind_ != skm_GeomKind::ConstructionLine; }

  // Setters of the shape tell the owning sketch (its solver mirror follows).
  bool CounterClockwise() const { return ccw_; }
  void SetCounterClockwise(bool on);
  double MinorRadius() const { return minor_; }
  void SetMinorRadius(double r);
  double MajorRadius() const { return major_; }
  void SetMajorRadius(double r);
  gp_Dir2d const& MajorDirection() const { return majorDir_; }
  void SetMajorDirection(gp_Dir2d const& d);
  double Angle() const { return angle_; }
  void SetAngle(double a);

  // NURBS data.
  int degree = 3;
  std::vector<gp_Pnt2d> poles;
  std::vector<double> weights, knots;
  std::vector<int> multiplicities;

  // Colour index set by the display (0 default).
  int color = 0;
  // Marks the axis of revolution of the constrained sketch.
  bool centerLine = false;
  // Descriptor of the model edge a reference curve is tied to (empty: none).
  cow_String background;

private:
  skm_GeomKind kind_ = skm_GeomKind::Line;
  std::vector<unsigned> verts_;
  bool ccw_ = true;
  double minor_ = 0.0, major_ = 0.0;
  gp_Dir2d majorDir_;
  double angle_ = 0.0;
};

// Kinds of dimension.
// MajorRadius and MinorRadius are the radii of an ellipse.
enum class skm_DimKind { Horizontal, Vertical, Oblique, Radial, Diameter, Angular, Distance, MajorRadius, MinorRadius };

// A dimension on vertices or geometries, with its value and text position.
class skm_Dim : public skm_Entity {
public:
  SKM_TYPED(skm_Dim, skm_Entity, 4)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skm_Dim>(*this); }

  skm_DimKind Kind() const { return kind_; }
  void SetKind(skm_DimKind k) { kind_ = k; }
  std::vector<unsigned> const& References() const { return refs_; }
  void SetReferences(std::vector<unsigned> refs) { refs_ = std::move(refs); }
  double GetValue() const { return value_; }
  // Refuses (omu_ValueErrorException, the dimension unchanged) a value that
  // is not a finite number, a negative one, and a radius of zero.
  void SetValue(double v);
  // What the geometry measures, taken by a reference dimension (any finite value).
  void TakeMeasure(double v);
  // Why `v` cannot be this dimension's value; null when it can.
  char const* RefusalOf(double v) const;
  gp_Pnt2d const& TextPoint() const { return text_; }
  void SetTextPoint(gp_Pnt2d const& p) {
    text_ = p;
    Changed();
  }
  // A reference dimension only measures; it does not drive the sketch.
  bool IsReference() const { return reference_; }
  void SetReference(bool on);
  // Name of the parameter that drives the value (empty: none).
  cow_String parameter;

private:
  skm_DimKind kind_ = skm_DimKind::Oblique;
  std::vector<unsigned> refs_;
  double value_ = 0.0;
  gp_Pnt2d text_;
  bool reference_ = false;
};

// A geometric constraint on one to four entities. The type numbers are the
// constrained sketch's (0 coincident, 2 tangent, 5 fixed, ...).
class skm_Constraint : public skm_Entity {
public:
  SKM_TYPED(skm_Constraint, skm_Entity, 5)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skm_Constraint>(*this); }

  int Type() const { return type_; }
  std::vector<unsigned> const& References() const { return refs_; }
  bool Flag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }
  std::vector<unsigned> children;

private:
  // Kind and entities are set by the store only: its duplicate index keys on them.
  friend class skm_Sketch;
  friend class gml_SketchPersist;
  void SetType(int t) { type_ = t; }
  void SetReferences(std::vector<unsigned> refs) { refs_ = std::move(refs); }

  int type_ = 0;
  std::vector<unsigned> refs_;
  bool flag_ = false;
};

// A named parameter: an expression over numbers and other parameters,
// optionally driving a dimension (its path).
class skm_Parameter : public mem_AllocationOperators {
public:
  cow_String const& GetName() const { return name; }
  cow_String const& GetExpression() const { return expression; }
  double GetValue() const { return value; }
  unsigned GetDimensionFromPath() const { return dimension; }
  // The dimension of the sketch a path names: the id as text, or the path
  // of a dimension object ending "dimensions[<id>]"; -1 for none.
  static int GetDimensionFromPath(cow_String const& path, skm_Sketch const& sketch);

  cow_String name;
  cow_String expression;
  cow_String previous;
  unsigned dimension = 0;
  double value = 0.0;
};
