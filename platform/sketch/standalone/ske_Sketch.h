#pragma once
// The sketch of the standalone sketcher: items by unsigned id (regular
// below 10,000,000, reference items from 10,000,000 on), draw types,
// creation operations answering the new id or 0 (with `creationRefused` raised),
// edits, the working vertex group, undo marks, interesting points,
// settings, indicative points, and the sections and paths of its base.
#include <gp_Trsf2d.hxx>

#include <memory>
#include <vector>

#include "gml_BaseSketch.h"
#include "omi_Singleton.h"
#include "ske_TidyOptions.h"

// Geometry of the standalone sketch; the kind is told by type id.
class ske_Geom : public skm_Geom {
public:
  SKM_TYPED(ske_Geom, skm_Geom, 0x0B000 + 1)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<ske_Geom>(*this); }
  // An opaque handle of the geometry for the display (its id).
  unsigned GetHandle() const { return GetID(); }
};

#define SKE_GEOM_CLASS(cls, base, number)                                                       \
  class cls : public base {                                                                     \
  public:                                                                                       \
    SKM_TYPED(cls, base, 0x0B000 + number)                                                      \
    std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<cls>(*this); } \
  };
SKE_GEOM_CLASS(ske_Line, ske_Geom, 2)
SKE_GEOM_CLASS(ske_Arc, ske_Geom, 3)
SKE_GEOM_CLASS(ske_Circle, ske_Geom, 4)
SKE_GEOM_CLASS(ske_Spot, ske_Geom, 5)
SKE_GEOM_CLASS(ske_Blend, ske_Arc, 6)
SKE_GEOM_CLASS(ske_Ellipse, ske_Geom, 7)
SKE_GEOM_CLASS(ske_Spline, ske_Geom, 8)
SKE_GEOM_CLASS(ske_ConstructionLine, ske_Geom, 9)
#undef SKE_GEOM_CLASS

// A vertex of the standalone sketch.
class ske_SkVertex : public skm_Vertex {
public:
  SKM_TYPED(ske_SkVertex, skm_Vertex, 0x0B000 + 20)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<ske_SkVertex>(*this); }
  skm_Point Coords() const { return skm_To3d(Point()); }
  // The first geometry that uses the vertex (0 for none).
  unsigned Owner() const { return Owners().empty() ? 0 : Owners()[0]; }
};

// Dimensions of the standalone sketch.
class ske_Dim : public skm_Dim {
public:
  SKM_TYPED(ske_Dim, skm_Dim, 0x0B000 + 30)
  std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<ske_Dim>(*this); }
};
#define SKE_DIM_CLASS(cls, number)                                                              \
  class cls : public ske_Dim {                                                                  \
  public:                                                                                       \
    SKM_TYPED(cls, ske_Dim, 0x0B000 + number)                                                   \
    std::unique_ptr<skm_Entity> Clone() const override { return std::make_unique<cls>(*this); } \
  };
SKE_DIM_CLASS(ske_DimHor, 31)
SKE_DIM_CLASS(ske_DimVer, 32)
SKE_DIM_CLASS(ske_DimObl, 33)
SKE_DIM_CLASS(ske_DimRad, 34)
SKE_DIM_CLASS(ske_DimAng, 35)
#undef SKE_DIM_CLASS

// The sketcher's tolerances: [0] coordinates, [1] angles (radians),
// [2] vectors.
class ske_Util {
public:
  double Tolerance(int i) const { return i >= 0 && i < 3 ? tol_[i] : 0.0; }
  double operator[](int i) const { return Tolerance(i); }
  void SetTolerance(int i, double v) {
    if (i >= 0 && i < 3 && v > 0) tol_[i] = v;
  }
private:
  double tol_[3] = {1.0e-6, 1.0e-9, 1.0e-9};
};

// The views a standalone sketch can have.
enum ske_ViewEnm { ske_VIEW_PLANAR = 100, ske_VIEW_AXISYMMETRIC = 101 };

class ske_Sketch : public gml_BaseSketch {
public:
  static constexpr int TypeId = 0x0B000 + 100;
  int DynTypeId() const override { return TypeId; }
  bool IsA(int typeId) const override { return typeId == TypeId; }

  ske_Sketch();
  ske_Sketch(ske_Sketch const& o);
  ske_Sketch& operator=(ske_Sketch const& o);
  ~ske_Sketch() override;
  std::unique_ptr<gml_BaseSketch> DeepCopy() const override { return std::make_unique<ske_Sketch>(*this); }
  // The undo marks are shared snapshots: the copy can undo to them.
  void KeepHistoryOf(gml_BaseSketch const& o) override {
    if (o.IsA(ske_Sketch::TypeId)) marks_ = static_cast<ske_Sketch const&>(o).marks_;
  }

  // Raised when the engine turns an entity down; callers clear it.
  unsigned char creationRefused = 0;

  // ---- items --------------------------------------------------------------
  static bool IsReferenceId(unsigned id) { return id >= kReferenceBase; }
  int NmrGeoms() const { return Geoms().Count(); }
  int NmrVertices() const { return Vertices().Count(); }
  int NmrDimensions() const { return Dims().Count(); }
  int NmrVisibleGeoms() const;
  int NmrVisibleVertices() const;
  ske_Geom* GetGeom(unsigned id) const { return static_cast<ske_Geom*>(FindGeom(id)); }
  ske_SkVertex* GetVert(unsigned id) const { return static_cast<ske_SkVertex*>(FindVertex(id)); }
  ske_SkVertex* GetVertex(unsigned id) const { return GetVert(id); }
  ske_Dim* GetDim(unsigned id) const { return static_cast<ske_Dim*>(FindDim(id)); }
  // 1-based positions in id order; null past the last.
  ske_Geom* GetNthGeom(int n) const { return static_cast<ske_Geom*>(Geoms().At(n - 1)); }
  ske_SkVertex* GetNthVertex(int n) const { return static_cast<ske_SkVertex*>(Vertices().At(n - 1)); }
  ske_Dim* GetNthDim(int n) const { return static_cast<ske_Dim*>(Dims().At(n - 1)); }
  bool IsBlendGeom(unsigned id) const;

  // ---- creation (new id, 0 when refused) ------------------------------------
  // Draw type 1 makes reference items (ids from 10,000,000 on).
  unsigned CreateLine(gsl_Point const& a, gsl_Point const& b, int drawType = 0, int ipFlavor = 0);
  unsigned CreateCircle(gsl_Point const& centre, gsl_Point const& onCircle, int drawType = 0);
  unsigned CreateEllipse(gsl_Point const& centre, gsl_Point const& axis1, gsl_Point const& axis2, int drawType = 0);
  // The first of the four lines.
  unsigned CreateRectangle(gsl_Point const& a, gsl_Point const& b, double angle = 0.0, int drawType = 0);
  // Start and end, with the tangent at the start.
  unsigned CreateArcSE(gsl_Point const& start, gsl_Point const& end, gsl_Vector const& tangent, int drawType = 0);
  // Centre, start and end; the tangent at the start gives the sense.
  unsigned CreateArcCSE(gsl_Point const& centre, gsl_Point const& start, gsl_Point const& end,
                        gsl_Vector const& tangent, int drawType = 0);
  unsigned CreateArc3Points(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c, int drawType = 0);
  unsigned CreateEllipticalArc(gsl_Point const& centre, gsl_Vector const& majorAxis, double minorRadius,
                               gsl_Point const& start, gsl_Point const& end, bool counterClockwise,
                               int drawType = 0);
  unsigned CreateSpline(int n, gsl_Point const* points, int drawType = 0);
  unsigned CreateNurbs(int degree, std::vector<gsl_Point> const& poles, std::vector<double> const& weights,
                       std::vector<double> const& knots, std::vector<int> const& multiplicities, int drawType = 0);
  unsigned CreateSpot(gsl_Point const& p, int drawType = 2);
  unsigned Create2ptConstructionLine(gsl_Point const& a, gsl_Point const& b);
  unsigned CreateHorConstructionLine(gsl_Point const& p, double angle = 0.0);
  unsigned CreateVerConstructionLine(gsl_Point const& p, double angle = 0.0);
  // Angle in degrees.
  unsigned CreateAngConstructionLine(gsl_Point const& p, double angle);
  unsigned CreateBlendArc(unsigned g1, unsigned g2, gsl_Point const& near1, gsl_Point const& near2, double radius,
                          int drawType = 0);
  unsigned CreateDimHor(unsigned v1, unsigned v2, gsl_Point const& text);
  unsigned CreateDimVer(unsigned v1, unsigned v2, gsl_Point const& text);
  unsigned CreateDimObl(unsigned v1, unsigned v2, gsl_Point const& text);
  unsigned CreateDimRad(unsigned geom, gsl_Point const& text);
  unsigned CreateDimAng(unsigned g1, unsigned g2, gsl_Point const& text);

  // ---- edits ----------------------------------------------------------------
  unsigned TrimCurve(unsigned geom, gsl_Point const& pick);
  unsigned ExtendCurve(unsigned g1, unsigned g2, gsl_Point const& p1, gsl_Point const& p2);
  unsigned BreakCurve(unsigned g1, unsigned g2, gsl_Point const& p1, gsl_Point const& p2);
  bool SetBlendRadius(unsigned blend, double radius);
  // Deletes geometries and dimensions (one id space); answers how many went.
  int Delete(int n, unsigned const* ids);
  void DeleteReferences();
  // Copies all geometry of another sketch in; the new ids go to `made`.
  int Paste(ske_Sketch const* other, bool asRegular, std::vector<unsigned>* made = nullptr);
  bool IsCopyable(int n, unsigned const* ids) const;
  std::vector<unsigned> CopyMove(int n, unsigned const* ids, gsl_Vector const& v);
  std::vector<unsigned> CopyRotate(int n, unsigned const* ids, gsl_Point const& centre, double angleDeg);
  std::vector<unsigned> CopyMirror(int n, unsigned const* ids, gsl_Point const& a, gsl_Point const& b);
  std::vector<unsigned> CopyScale(int n, unsigned const* ids, gsl_Point const& centre, double factor);
  std::vector<unsigned> Offset(int n, unsigned const* ids, double distance, bool left);
  std::vector<unsigned> LinearPattern(int n, unsigned const* ids, int n1, int n2, gsl_Vector const& step1,
                                      gsl_Vector const& step2);
  std::vector<unsigned> RadialPattern(int n, unsigned const* ids, int number, double totalAngleDeg,
                                      gsl_Point const& centre);
  // Fuses coincident vertices and drops degenerate curves, as the options say.
  void Tidy(ske_TidyOptions const& options = ske_TidyOptions());
  void Color(unsigned id, int colour);
  void BeginLine(gsl_Point const& start, int snapId);
  gsl_Point const& LineStart() const { return lineStart_; }
  void ResetConstraintReferences(unsigned v1, unsigned v2);
  unsigned SearchForConstrainingCoincidence(bool) const;
  unsigned SearchForConstrainingDimension(int which, bool) const;
  // A point's tangent on a geometry.
  bool PointTangent(unsigned geom, gsl_Point const& p, gsl_Vector& t) const;

  // ---- solving ------------------------------------------------------------------
  // Solves the sketch with its dimensions driving (mode 0 all of it, 1 what
  // changed); false leaves it as it was.
  bool Evaluate(int mode = 1);
  // Drags a vertex or geometry by `d` from where the drag began.
  bool DynamicEvaluate(unsigned id, gsl_Vector const& d);
  int DegreesOfFreedom() const;

  // ---- working vertex group --------------------------------------------------
  // With commit false a step only moves the group's display positions. A
  // commit moves the group's vertices and solves the sketch with them held,
  // so what is attached follows; the dimensions measure the result (with
  // ConstrainByDim set they hold instead). False (nothing changed) when the
  // sketch cannot follow.
  void GroupClear();
  void GroupAddVertex(unsigned id);
  std::vector<unsigned> const& Group() const { return group_; }
  skm_Point GroupPosition(unsigned id) const;
  bool GroupMove(gsl_Vector const& v, bool commit);
  bool GroupRotate(gsl_Point const& centre, double angleDeg, bool commit);
  bool GroupMirror(gsl_Point const& a, gsl_Point const& b, bool commit);
  // The mirror line given by a line's id.
  bool GroupMirror(unsigned line, bool commit);
  bool GroupScale(gsl_Point const& centre, double factor, bool commit);
  bool GroupScale(double factor, gsl_Point const& centre, bool commit) { return GroupScale(centre, factor, commit); }
  // Fuses the group's vertices that lie within `tolerance` of each other;
  // answers how many went (0 also when the sketch could not follow).
  int GroupMerge(double tolerance, bool commit);
  // The same, true unless refused (negative tolerance, sketch cannot follow).
  bool GroupMerge(double tolerance, bool, bool commit);
  // Drives a dimension (a radius of an ellipse: value the major, value2 the
  // minor radius) with only the group moving (all it reaches when empty).
  bool GroupMoveToDimension(unsigned dim, double value, double value2, bool commit);
  // Whether the dimension can be driven with the group. current: its value
  // now; second: -1 for one value, the minor radius for an ellipse's radius.
  // Refused: both -2 for a dimension on an ellipse, current below zero for
  // a dimension that cannot be changed. isAngle: an angular dimension;
  // hasSecond: two values.
  bool GroupValidateDimension(unsigned dim, double& current, double& second, bool& isAngle, bool& hasSecond) const;

  // ---- undo marks --------------------------------------------------------------
  void SetUndoMark();
  // Back to the last mark (kept); true when something was undone.
  bool Undo();
  void DeleteUndoMark();
  int NmrUndoMarks() const { return int(marks_.size()); }

  // ---- interesting points --------------------------------------------------------
  void SetIPCalculationsOn(bool on);
  bool GetIPCalculationsOn() const { return ipOn_; }
  void RecalculateIPs();
  void RecalculateIPsDims() { RecalculateIPs(); }
  int NmrInterestingPoints() const;
  std::vector<skm_Point> const& InterestingPoints() const;

  // ---- settings --------------------------------------------------------------------
  double GetSheetSize() const { return sheetSize_; }
  void SetSheetSize(double v) { sheetSize_ = v; }
  bool GetSheetAuto() const { return sheetAuto_; }
  void SetSheetAuto(bool on) { sheetAuto_ = on; }
  double GetGridSize() const { return gridSize_; }
  void SetGridSize(double v) { gridSize_ = v; }
  bool GetGridAuto() const { return gridAuto_; }
  void SetGridAuto(bool on) { gridAuto_ = on; }
  bool GetGridDisplayOn() const { return gridOn_; }
  void SetGridDisplayOn(bool on) { gridOn_ = on; }
  int GetGridFrequency() const { return gridFrequency_; }
  void SetGridFrequency(int f) { gridFrequency_ = f; }
  bool GetConstructionsDisplayOn() const { return constructionsOn_; }
  void SetConstructionsDisplayOn(bool on) { constructionsOn_ = on; }
  bool GetDisplayDimensions() const { return dimensionsOn_; }
  void SetDisplayDimensions(bool on) { dimensionsOn_ = on; }
  double GetDimensionTextHeight() const { return textHeight_; }
  void SetDimensionTextHeight(double h) { textHeight_ = h; }
  int GetDimensionPrecision() const { return precision_; }
  void SetDimensionPrecision(int p) { precision_ = p; }
  int view = ske_VIEW_PLANAR;
  void SetSketch2GridTransform(gp_Trsf2d const& t) { toGrid_ = t; }
  gp_Trsf2d const& GetSketch2GridTransform() const { return toGrid_; }
  Bnd_Box2d const& GetBaseBBox() const { return baseBox_; }
  void SetBaseBBox(Bnd_Box2d const& b) { baseBox_ = b; }
  int ConstrainByDim = 0;

  // ---- indicative points -------------------------------------------------------------
  // An item's point and the occurrence number among items of its class
  // (vertices; geometries) that share that point; the Find operations take
  // the pair back to the item (0 when none).
  bool ConvertIdToIndicativePoint(unsigned id, gsl_Point& p, int& occurrence) const;
  unsigned FindGeomAtIndicativePoint(gsl_Point const& p, int occurrence) const;
  unsigned FindVertexAtIndicativePoint(gsl_Point const& p, int occurrence) const;

  // Centre line (draw type 5) and centre of twist (a spot of draw type 6).
  unsigned CenterLineGeom() const override;
  unsigned TwistCenterVertex() const override;

  // Entity classes of this face.
  std::unique_ptr<skm_Vertex> NewVertex() const override { return std::make_unique<ske_SkVertex>(); }
  std::unique_ptr<skm_Geom> NewGeom(skm_GeomKind kind) const override;
  std::unique_ptr<skm_Dim> NewDim(skm_DimKind kind) const override;

private:
  friend class gml_SketchPersist;  // stores and reads the settings
  struct Mark {
    long revision;
    std::shared_ptr<skm_Sketch> state;
  };
  unsigned Refuse() {
    creationRefused = 1;
    return 0;
  }
  unsigned Made(skm_Geom* g);
  bool IndicativePoint(skm_Geom const& g, gp_Pnt2d& p) const;
  // The indicative points of geometries and vertices by grid cell, made
  // afresh for each revision, so that a lookup looks at near items only.
  struct IndicativeIndex;
  IndicativeIndex const& Indicative() const;
  mutable std::shared_ptr<IndicativeIndex> indicative_;
  bool GroupApply(gp_Trsf2d const& t, bool commit);
  std::vector<unsigned> MeasureDimensions(unsigned except);
  void DriveDimensions(std::vector<unsigned> const& ids);
  void Changed();
  std::vector<unsigned> Selection(int n, unsigned const* ids) const;

  std::vector<Mark> marks_;
  std::vector<unsigned> group_;
  std::vector<gp_Pnt2d> groupPreview_;
  bool ipOn_ = true;
  mutable bool ipDirty_ = true;
  mutable std::vector<skm_Point> ips_;
  double sheetSize_ = 200.0, gridSize_ = 5.0, textHeight_ = 2.0;
  bool sheetAuto_ = true, gridAuto_ = true, gridOn_ = true, constructionsOn_ = true, dimensionsOn_ = true;
  int gridFrequency_ = 2, precision_ = 2;
  gp_Trsf2d toGrid_;
  Bnd_Box2d baseBox_;
  gsl_Point lineStart_;
  int lineSnap_ = 0;
};
