#pragma once
// The constrained sketch of the model: geometry, vertices, dimensions,
// constraints and parameters by integer id, id lists and the next free ids,
// Evaluate (the solver), display options, profiles and the faces and wires
// features take from it. It shares the store and operations of every sketch
// (gml_BaseSketch); its own factories (skc_GeomFactory, skc_DimFactory)
// create entities and answer -1 when they make nothing.
#include <gp_Trsf2d.hxx>

#include <map>
#include <memory>

#include "cow_List.h"
#include "gdr_Image.h"
#include "gml_BaseSketch.h"
#include "omi_BlkBitVect.h"

using skc_Entity = skm_Entity;
class skc_GeomIndex;
using skc_Parameter = skm_Parameter;

// A vertex of the constrained sketch.
class skc_Vertex : public skm_Vertex {
public:
  SKM_TYPED(skc_Vertex, skm_Vertex, 0x0C000 + 1)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Vertex>(*this); }
  skm_Point Coords() const { return skm_To3d(Point()); }
  cow_List<int> GetOwnerIds() const;
};

// A geometry of the constrained sketch.
class skc_Geom : public skm_Geom {
public:
  SKM_TYPED(skc_Geom, skm_Geom, 0x0C000 + 2)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Geom>(*this); }
  // A point on the geometry (its middle), for picking it again.
  skm_Point RepresentativePoint() const;
  bool IsPointOn(skm_Point const& p, double tolerance = 1e-6) const;
  bool GetPointFromParam(double param, skm_Point& p) const;
  double GetParamFromPoint(skm_Point const& p) const;
  // The closest point of the geometry to p and its distance.
  bool FindClosestDistance(skm_Point const& p, skm_Point& on, double& distance) const;
  // The closest points of this geometry and the other one and their
  // distance; false when either has no curve.
  bool FindClosestDistance(skc_Geom const& other, skm_Point& on, skm_Point& onOther, double& distance) const;
  cow_List<skm_Point> FindIntersections(skc_Geom const& other) const;
  // The unit directions of the geometry's tangent and normal at its point
  // nearest p; false when the geometry has none there.
  bool FindInterestingLines(skm_Point const& p, gp_Vec2d& tangent, gp_Vec2d& normal) const;
  // Holds the geometry still in the solver context of its sketch until
  // Unfix (for one solve); false when it was already held or fixed.
  using skm_Entity::Fix;
  using skm_Entity::Unfix;
  bool Fix(skm_SolverLink* context);
  void Unfix(skm_SolverLink* context);
  // Kept out of the scripting repositories (the sketcher's own helpers).
  bool internal = false;
};

#define SKC_GEOM_CLASS(cls, base, number)                                                       \
  class cls : public base {                                                                     \
  public:                                                                                       \
    SKM_TYPED(cls, base, 0x0C000 + number)                                                      \
    std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<cls>(*this); } \
    int GetVertex1() const { return int(Vertex(0)); }                                           \
    int GetVertex2() const { return int(Vertex(1)); }                                           \
    int GetVertex3() const { return int(Vertex(2)); }                                           \
  };
SKC_GEOM_CLASS(skc_Line, skc_Geom, 3)
SKC_GEOM_CLASS(skc_Spline, skc_Geom, 6)
SKC_GEOM_CLASS(skc_Nurb, skc_Geom, 7)
SKC_GEOM_CLASS(skc_ConstructionLine, skc_Geom, 8)
#undef SKC_GEOM_CLASS

// Arcs (also fillet arcs): start, end, centre.
class skc_Arc : public skc_Geom {
public:
  SKM_TYPED(skc_Arc, skc_Geom, 0x0C000 + 4)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Arc>(*this); }
  int GetVertex1() const { return int(Vertex(0)); }
  int GetVertex2() const { return int(Vertex(1)); }
  int GetVertex3() const { return int(Vertex(2)); }
  double Radius() const;
  bool IsClockWise() const { return !CounterClockwise(); }
};

// Circles: centre and a start vertex on the circle.
class skc_Circle : public skc_Geom {
public:
  SKM_TYPED(skc_Circle, skc_Geom, 0x0C000 + 5)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Circle>(*this); }
  int GetCenterVertex() const { return int(Vertex(0)); }
  int GetStartVertex() const { return int(Vertex(1)); }
  double Radius() const;
};

class skc_ConstructionCircle : public skc_Circle {
public:
  SKM_TYPED(skc_ConstructionCircle, skc_Circle, 0x0C000 + 9)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_ConstructionCircle>(*this); }
};

// Ellipses and elliptical arcs: centre, then the major-axis end (ellipse)
// or start and end (arc).
class skc_Ellipse : public skc_Geom {
public:
  SKM_TYPED(skc_Ellipse, skc_Geom, 0x0C000 + 10)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Ellipse>(*this); }
  int GetCenterVertex() const { return int(Vertex(0)); }
  int GetStartVertex() const { return int(Vertex(1)); }
  double MajorRadius() const;
  double MinorRadius() const { return skm_Geom::MinorRadius(); }
};

// Dimensions.
class skc_Dim : public skm_Dim {
public:
  SKM_TYPED(skc_Dim, skm_Dim, 0x0C000 + 20)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Dim>(*this); }
  // A reference dimension takes the measured value again; true when it
  // changed.
  bool UpdateIfRefChanged();
};
#define SKC_DIM_CLASS(cls, number)                                                              \
  class cls : public skc_Dim {                                                                  \
  public:                                                                                       \
    SKM_TYPED(cls, skc_Dim, 0x0C000 + number)                                                   \
    std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<cls>(*this); } \
  };
SKC_DIM_CLASS(skc_DimHor, 21)
SKC_DIM_CLASS(skc_DimVer, 22)
SKC_DIM_CLASS(skc_DimObl, 23)
SKC_DIM_CLASS(skc_DimRad, 24)
SKC_DIM_CLASS(skc_DimAng, 25)
SKC_DIM_CLASS(skc_DimDist, 26)
#undef SKC_DIM_CLASS

// Constraints.
class skc_Constraint : public skm_Constraint {
public:
  SKM_TYPED(skc_Constraint, skm_Constraint, 0x0C000 + 30)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<skc_Constraint>(*this); }
  void AddChildConstraint(unsigned id) { children.push_back(id); }
};

// Per-sketch display settings.
class skc_DisplayOptions {
public:
  double GetGridSize() const { return gridSize; }
  // A spacing that is not a positive number (-1.0: none given) makes the
  // spacing automatic: 1, 2 or 5 times a power of ten, near a fortieth of
  // the sheet.
  void SetGridSize(double g);
  double gridSize = 5.0, sheetSize = 200.0, dimensionTextHeight = 2.0;
  bool sheetAuto = true, gridAuto = true, grid = true, minorGrid = false, constructionGeometry = true;
  bool displayDimensions = true, displayDimensionsName = false, displayConstraints = true;
  int gridFrequency = 2, decimalPlaces = 2, numMinorGridIntervals = 4;
  // 0 regular, 1 axisymmetric.
  int viewKind = 0;
  gp_Trsf2d gridTransform;
  // The background image.
  gdr_Image image;
};

class skc_Sketch : public gml_BaseSketch {
public:
  static constexpr int TypeId = 0x0C000 + 100;
  int DynTypeId() const override { return TypeId; }
  bool IsA(int typeId) const override { return typeId == TypeId; }

  skc_Sketch() = default;
  skc_Sketch(skc_Sketch const&) = default;
  skc_Sketch& operator=(skc_Sketch const&) = default;
  std::unique_ptr<gml_BaseSketch> DeepCopy() const override { return std::make_unique<skc_Sketch>(*this); }
  std::unique_ptr<skc_Sketch> Copy() const { return std::make_unique<skc_Sketch>(*this); }

  // Entities by id (null when none).
  skc_Geom* GetGeom(int id) { return static_cast<skc_Geom*>(FindGeom(unsigned(id))); }
  skc_Geom const* ConstGetGeom(int id) const { return static_cast<skc_Geom const*>(FindGeom(unsigned(id))); }
  skc_Vertex* GetVertex(int id) { return static_cast<skc_Vertex*>(FindVertex(unsigned(id))); }
  skc_Vertex const* ConstGetVertex(int id) const { return static_cast<skc_Vertex const*>(FindVertex(unsigned(id))); }
  skc_Dim* GetDimension(int id) { return static_cast<skc_Dim*>(FindDim(unsigned(id))); }
  skc_Dim const* ConstGetDimension(int id) const { return static_cast<skc_Dim const*>(FindDim(unsigned(id))); }
  skc_Constraint* GetConstraint(int id) { return static_cast<skc_Constraint*>(FindConstraint(unsigned(id))); }
  skc_Constraint const* ConstGetConstraint(int id) const {
    return static_cast<skc_Constraint const*>(FindConstraint(unsigned(id)));
  }
  // Any entity by id.
  skc_Entity* GetEntity(int id);

  // Counts; with `regularOnly` construction geometry (draw types 2 and 5)
  // and construction constraints are left out.
  int NmrGeoms(bool regularOnly = false) const;
  int NmrVertices() const { return Vertices().Count(); }
  int NmrDimensions() const { return Dims().Count(); }
  int NmrConstraints(bool = false) const { return Constraints().Count(); }
  int NmrParameters() const { return int(Parameters().size()); }
  cow_List<int> GetGeomIds(bool regularOnly = false) const;
  cow_List<int> GetVertexIds() const;
  cow_List<int> GetDimensionIds() const;
  cow_List<int> GetConstraintIds() const;
  int NextGeomId() const { return int(NextItemId()); }
  int NextVertexId() const { return int(skm_Sketch::NextVertexId()); }

  // Parameters.
  skc_Parameter* GetParameter(cow_String const& name) { return FindParameter(name); }
  skc_Parameter const* ConstGetParameter(cow_String const& name) const { return FindParameter(name); }
  cow_String GetParameterName(int i) const;
  cow_List<cow_String> GetParameterNames() const;
  bool DeleteParameter(cow_String const& name);
  // Evaluates every parameter's expression in order and drives the
  // dimensions they name; false (with `message`) on a bad expression.
  bool UpdateParameters(atr_String* message = nullptr);

  // Solves the sketch (parameters first); true on success, and false with
  // the sketch as it was (over-defined entities then have status 1). Mode 0
  // solves all of it, 1 what the edits touched; solution types 0 standard,
  // 1 weighted, 2 minimum move, 3 relaxation, the geometries and vertices
  // given moving reluctantly.
  bool Evaluate(int mode = 0);
  bool Evaluate(int mode, int solutionType, omi_BlkBitVect const* geoms, omi_BlkBitVect const* vertices);
  bool DynamicEvaluate(int mode = 0) { return Evaluate(mode); }
  // Drags a vertex or geometry by (dx, dy) from where the drag began.
  bool DynamicEvaluate(int entity, double dx, double dy);
  int DegreesOfFreedom() const;
  int DegreesOfFreedom(int entity) const;
  // The solver context that Fix and Unfix of a geometry take.
  skm_SolverLink* SolverContext() const { return &SolverLink(); }
  // The sketch's axes, the second entity of horizontal (7) and vertical (8)
  // constraints on a line.
  skc_Entity const* X_AXIS() const;
  skc_Entity const* Y_AXIS() const;

  skc_DisplayOptions& DisplayOptions() { return display_; }
  skc_DisplayOptions const& DisplayOptions() const { return display_; }

  // Deletes the marked geometries, spots (vertices), dimensions and
  // constraints; answers how many went.
  int Delete(omi_BlkBitVect const& geoms, omi_BlkBitVect const& spots, omi_BlkBitVect const& dims,
             omi_BlkBitVect const& constraints);
  // Moves, turns, scales or mirrors the marked geometries (op 0), or makes
  // transformed copies of them (op 1); answers the ids changed or made.
  cow_List<int> CopyTransform(omi_BlkBitVect const& geoms, gp_Trsf2d const& t, int op);
  void Translate(omi_BlkBitVect const& geoms, gsl_Vector const& v);
  void Rotate(omi_BlkBitVect const& geoms, gsl_Point const& centre, double angleDeg);
  void Scale(omi_BlkBitVect const& geoms, gsl_Point const& centre, double factor);
  void Mirror(omi_BlkBitVect const& geoms, gsl_Point const& a, gsl_Point const& b);
  // The same with the spots of `spots` taking part, moved (copy false) or
  // copied (copy true) with the geometry; the mirror line is a line or a
  // construction line of the sketch (false: none). Answers the ids changed
  // or made.
  cow_List<int> Translate(omi_BlkBitVect const& geoms, gsl_Vector const& v, bool copy, omi_BlkBitVect const& spots);
  cow_List<int> Rotate(omi_BlkBitVect const& geoms, gsl_Point const& centre, double angleDeg, bool copy,
                       omi_BlkBitVect const& spots);
  cow_List<int> Scale(omi_BlkBitVect const& geoms, gsl_Point const& centre, double factor, bool copy,
                      omi_BlkBitVect const& spots);
  bool Mirror(omi_BlkBitVect const& geoms, int mirrorLine, bool copy, omi_BlkBitVect const& spots,
              cow_List<int>* changed = nullptr);
  // Copies the geometries `ids` of another sketch into this one, placed by
  // `t` (new ids, vertices shared among them stay shared); answers the new
  // geometry ids in order.
  cow_List<int> CopyTransform(skc_Sketch const& from, cow_List<int> const& ids, gp_Trsf2d const& t);
  // The marked geometries and the spot geometries holding the marked spots.
  std::vector<unsigned> GeomsWithSpots(omi_BlkBitVect const& geoms, omi_BlkBitVect const& spots) const;
  // Drags each entity (vertex or geometry) by its displacement from where
  // the drag began; `typeId` tells their kind.
  bool DynamicEvaluate(cow_List<int> const& entities, int typeId, cow_List<gsl_Vector> const& displacements);
  // Deletes the entities projected from the model (reference ids), with
  // the dimensions and constraints on them; answers how many went.
  int DeleteAllBackgroundEntities();
  void UpdateTimeStamp() { ++timeStamp_; }
  // Raised while many entities are added at once (a projection): the
  // adder evaluates the sketch once when it lowers it.
  bool deferredUpdate = false;
  long TimeStamp() const { return timeStamp_; }

  bool TangentAtPoint(int geomId, gsl_Point const& p, gsl_Vector& tangent) const;
  // The vertex at p (0 when none); search type 0 looks at every vertex.
  int FindVertex(gsl_Point const& p, int searchType = 0, double tolerance = 1e-6) const;
  using skm_Sketch::FindVertex;
  int FindConstraint(int type, cow_List<int> const& refs) const;
  using skm_Sketch::FindConstraint;
  // The geometries that may pass through p within the point tolerance, in
  // table order (from an index of their boxes, made again after edits).
  std::vector<skc_Geom const*> GeomsNear(skm_Point const& p) const;

  // Profiles: profile number -> geometry ids in order; the closed ones are
  // flagged in `closed` (bit = profile number). False when there is none.
  bool FindGeomsInProfile(std::map<int, cow_List<int>>& profiles, cow_List<int> const* only = nullptr,
                          omi_BlkBitVect* closed = nullptr) const;
  int FindOpenProfilePoints(cow_List<skm_Point>& points) const;
  int FindProfileIntersections(cow_List<skm_Point>& points) const;
  TopoDS_Shape ShellFromSketch() const { return ProfileFace(); }

  unsigned CenterLineGeom() const override;
  unsigned TwistCenterVertex() const override;
  // Marks one geometry as the centre line (the earlier one loses the mark).
  bool SetCenterLine(int geomId);
  // The two fixed construction lines along the sketch's x and y axes that
  // a sketch rebuilt from an older one carries (0: none).
  void SetAxisLines(int horizontal, int vertical) {
    axisLines_[0] = horizontal;
    axisLines_[1] = vertical;
  }
  int HorizontalAxisLine() const { return axisLines_[0]; }
  int VerticalAxisLine() const { return axisLines_[1]; }
  bool IsAxisLine(int geomId) const { return geomId != 0 && (geomId == axisLines_[0] || geomId == axisLines_[1]); }

  std::unique_ptr<skm_Vertex> NewVertex() const override { return std::make_unique<skc_Vertex>(); }
  std::unique_ptr<skm_Geom> NewGeom(skm_GeomKind kind) const override;
  std::unique_ptr<skm_Dim> NewDim(skm_DimKind kind) const override;
  std::unique_ptr<skm_Constraint> NewConstraint() const override { return std::make_unique<skc_Constraint>(); }

private:
  friend class gml_SketchPersist;  // stores and reads the settings
  std::vector<unsigned> Marked(omi_BlkBitVect const& geoms) const;
  cow_List<int> Transformed(std::vector<unsigned> const& ids, gp_Trsf2d const& t, bool copy);
  std::vector<unsigned> VerticesOf(std::vector<unsigned> const& geoms) const;

  skc_DisplayOptions display_;
  // The index points at this sketch's own entities: copies and
  // assignments start without one.
  struct GeomIndexCache {
    GeomIndexCache() = default;
    GeomIndexCache(GeomIndexCache const&) {}
    GeomIndexCache& operator=(GeomIndexCache const&) {
      index.reset();
      return *this;
    }
    std::shared_ptr<skc_GeomIndex const> index;
  };
  mutable GeomIndexCache geomIndex_;
  long timeStamp_ = 0;
  int axisLines_[2] = {0, 0};
  mutable skc_Geom axes_[2];
};

// The vertex ends one curve alone (a free end).
bool skc_IsVertexConnectedToSingleGeom(skc_Vertex const& vertex, skc_Sketch const& sketch);

// A new sketch placed by the matrix (null: the identity).
std::unique_ptr<skc_Sketch> skc_CreateSketchWithXYAxis(gp_Trsf const* placement = nullptr);
