#pragma once
// The base of every sketch kind: the store with the sketch's identity,
// placement, and the section, path, centre-line and twist-centre operations
// that features and partitions ask of a sketch. Points inside the engine are
// 3-D with z = 0 in sketch coordinates (skm_Point); the creation and edit
// faces of the sketches take the platform's points (gsl_Point, gsl_Vector).
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "geu_GeomDescriptor.h"
#include "gsl_Geometry.h"
#include "skm_Sketch.h"

using skm_Point = gp_Pnt;
using skm_Vector = gp_Vec;
using skm_Matrix = gp_Trsf;

inline gp_Pnt2d skm_To2d(skm_Point const& p) { return gp_Pnt2d(p.X(), p.Y()); }
inline skm_Point skm_To3d(gp_Pnt2d const& p) { return skm_Point(p.X(), p.Y(), 0.0); }
inline gp_Pnt2d skm_To2d(gsl_Point const& p) { return gp_Pnt2d(p.X(), p.Y()); }
inline gp_Vec2d skm_To2d(gsl_Vector const& v) { return gp_Vec2d(v.x(), v.y()); }
inline skm_Point skm_FromGsl(gsl_Point const& p) { return skm_Point(p.X(), p.Y(), p.Z()); }
inline skm_Vector skm_FromGsl(gsl_Vector const& v) { return skm_Vector(v.x(), v.y(), v.z()); }
inline gsl_Point skm_ToGsl(skm_Point const& p) { return gsl_Point(p.X(), p.Y(), p.Z()); }
inline gsl_Point skm_ToGsl(gp_Pnt2d const& p) { return gsl_Point(p.X(), p.Y(), 0.0); }
inline gsl_Vector skm_ToGsl(skm_Vector const& v) { return gsl_Vector(v.X(), v.Y(), v.Z()); }

// Creation input in the sketch plane is usable only when finite.
inline bool skm_Finite(double v) { return std::isfinite(v); }
inline bool skm_Finite(skm_Point const& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }
inline bool skm_Finite(skm_Vector const& v) { return std::isfinite(v.X()) && std::isfinite(v.Y()); }
inline bool skm_Finite(gsl_Point const& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()); }
inline bool skm_Finite(gsl_Vector const& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }
inline bool skm_Finite(gp_Trsf2d const& t) {
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c)
      if (!std::isfinite(t.Value(r, c))) return false;
  return true;
}
template <class... T>
bool skm_AllFinite(T const&... values) {
  return (skm_Finite(values) && ...);
}

class gml_BaseSketch : public skm_Sketch {
public:
  // Why a section, path or line could not be made, with the points at fault.
  struct Failure {
    enum Code {
      None = 0,
      NoGeometry = 1,     // nothing to build from
      OpenProfile = 2,    // curves end without a neighbour (points: the open ends)
      Branching = 3,      // three or more curves meet (points: the vertices)
      Crossing = 4,       // curves cross (points: where)
      SeveralPaths = 5,   // a single path was asked for
      NoCenterLine = 6,
      CenterLineCrosses = 7,
      NoTwistCenter = 8,
      FaceFailed = 9
    };
    int code = None;
    std::vector<skm_Point> points;
    void Clear() {
      code = None;
      points.clear();
    }
  };

  gml_BaseSketch();
  gml_BaseSketch(gml_BaseSketch const& o);
  gml_BaseSketch& operator=(gml_BaseSketch const& o);
  ~gml_BaseSketch() override;

  // The sketch's identifier: unique in the process when made, kept by
  // copies (a copy is the same sketch in another database copy).
  unsigned GetID() const { return sketchId_; }
  void SetID(unsigned id) { sketchId_ = id; }

  // Who the sketch is, for its undo states: the model that holds it (set
  // where a model stores it) and a key of its own that no other sketch
  // has. Every copy takes a new key, but the entry of a repository copied
  // with its database (gml_SketchWrapper) is the same sketch and keeps it.
  struct Identity {
    cow_String model;
    unsigned long long key = 0;
    bool operator==(Identity const& o) const { return key == o.key && model.Compare(o.model) == 0; }
  };
  Identity const& GetIdentity() const { return identity_; }
  void SetModel(cow_String const& model) { identity_.model = model; }
  void KeepIdentityOf(gml_BaseSketch const& o) { identity_ = o.identity_; }
  // Takes the other's edit history (undo marks), for a copy that stands for
  // the same sketch; kinds without one keep nothing.
  virtual void KeepHistoryOf(gml_BaseSketch const&) {}
  virtual int DynTypeId() const = 0;
  virtual bool IsA(int typeId) const = 0;
  // A copy of the same kind.
  virtual std::unique_ptr<gml_BaseSketch> DeepCopy() const = 0;

  // Sections and paths.
  virtual bool MakeSection(Failure* failure = nullptr);
  virtual bool MakePath(Failure* failure = nullptr);
  virtual bool MakeSweepPath(Failure* failure = nullptr);
  virtual int MakePaths(Failure* failure = nullptr);
  // The centre line's two points and the side of it the section lies on
  // (true: left of first->second).
  virtual bool MakeCenterLine(gsl_Point& first, gsl_Point& second, bool& side, Failure* failure = nullptr,
                              bool needSection = true);
  virtual bool MakeTwistCenter(gsl_Point& point, Failure* failure = nullptr);
  // The geometry marked as centre line, the vertex marked as twist centre.
  virtual unsigned CenterLineGeom() const = 0;
  virtual unsigned TwistCenterVertex() const = 0;

  // Tool shapes in sketch coordinates (z = 0): the profile face (or a
  // compound of faces), and the wire of an index (0 the single wire, 1..n
  // the paths); null when the sketch has none. `closed` tells a closed wire.
  TopoDS_Shape ProfileFace() const;
  TopoDS_Wire GetWire(int index, bool& closed) const;
  // Start point and tangent of the single path; a profile point on the
  // side of an axis line.
  bool StartPoint(skm_Point& p) const;
  bool StartTangent(skm_Vector& t) const;
  bool ProfilePointForAxis(skm_Point const& a, skm_Point const& b, skm_Point& p) const;
  // The diagonal of the sketch's extent.
  double Size() const;
  // Whether the sketch can make an analytic rigid surface: its curves are
  // lines, arcs and circles only and, for a revolved one, lie on one side
  // of the axis (x = 0). False with `message` saying why.
  virtual bool VerifyAnalyticRigid(bool forRevolution, cow_String& message) const;

  // Placement in the part, and its inverse.
  skm_Matrix const& GetTransform() const { return transform_; }
  void SetTransform(skm_Matrix const& t) { transform_ = t; }
  skm_Matrix GetInverseTransform() const { return transform_.Inverted(); }
  skm_Matrix InverseTransform() const { return GetInverseTransform(); }

  // The geometry's vertex at the point (within the coordinate tolerance),
  // 0 when it has none there.
  unsigned LocateVertexOnGeom(unsigned geom, gsl_Point const& p) const;

  // Ties of reference curves and vertices to model entities. A tie is kept
  // as text: a descriptor's (geu_DescriptorText) or a datum's; the sketch
  // owns what it is handed. False for an unknown item (the descriptor is
  // then dropped).
  bool AssociateCoedgeToBackground(unsigned geomId, cow_String const& descriptor);
  bool AssociateVertexToBackground(unsigned vertexId, cow_String const& descriptor);
  bool AssociateCoedgeToBackground(unsigned geomId, std::unique_ptr<geu_GeomDescriptor> descriptor);
  bool AssociateVertexToBackground(unsigned vertexId, std::unique_ptr<geu_GeomDescriptor> descriptor);
  // A vertex on the datum point of a feature in an instance, or on end 1 or
  // 2 of a feature's datum axis.
  bool AssociateVertexToBackground(unsigned vertexId, int datumFeature, int instance);
  bool AssociateVertexToBackground(unsigned vertexId, int axisFeature, int instance, int end);
  cow_String VertexBackground(unsigned vertexId) const;
  // The descriptor a curve or vertex is tied to (a new object; null for
  // none or a datum tie).
  std::unique_ptr<geu_GeomDescriptor> GeomBackgroundDescriptor(unsigned geomId) const;
  std::unique_ptr<geu_GeomDescriptor> VertexBackgroundDescriptor(unsigned vertexId) const;
  // A vertex's tie to a datum: end 0 a datum point, 1 or 2 an axis end.
  struct DatumTie {
    int feature = 0;
    int instance = 0;
    int end = 0;
  };
  bool VertexDatumTie(unsigned vertexId, DatumTie& tie) const;
  // The vertices that carry a tie, in id order.
  std::vector<unsigned> TiedVertices() const;

  // Drops every tie of curves and vertices to the model.
  void UnhookReferences();

  // Fresh sketches never take this id (one read from a file).
  static void ReserveId(unsigned id);

private:
  friend class gml_SketchPersist;  // stores and reads the sketch (gml_SketchPersist.h)
  bool SinglePath(std::vector<unsigned>& chain, bool& closed, Failure* failure) const;

  unsigned sketchId_;
  Identity identity_;
  skm_Matrix transform_;
  std::map<unsigned, cow_String> vertexBackground_;
};

// One entry of a model's sketches repository: owns its sketch.
class cls_ReadVisitor;
class cls_WriteVisitor;

class gml_SketchWrapper : public mem_AllocationOperators {
public:
  gml_SketchWrapper() = default;
  explicit gml_SketchWrapper(std::unique_ptr<gml_BaseSketch> sketch) : sketch_(std::move(sketch)) {}
  // Stored as the wrapped sketch's own record (none for an empty wrapper).
  explicit gml_SketchWrapper(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;
  gml_SketchWrapper(gml_SketchWrapper const& o) : sketch_(SameSketch(o.sketch_.get())) {}
  gml_SketchWrapper(gml_SketchWrapper&&) = default;
  gml_SketchWrapper& operator=(gml_SketchWrapper&&) = default;
  gml_SketchWrapper& operator=(gml_SketchWrapper const& o) {
    if (this != &o) sketch_ = SameSketch(o.sketch_.get());
    return *this;
  }
  gml_BaseSketch* GetSketch() { return sketch_.get(); }
  gml_BaseSketch const* ConstGetSketch() const { return sketch_.get(); }
  void SetSketch(std::unique_ptr<gml_BaseSketch> s) { sketch_ = std::move(s); }

private:
  // The sketch in the copied database: a copy that stays the same sketch,
  // with its undo marks (the copy a change unshares is the one edited on).
  static std::unique_ptr<gml_BaseSketch> SameSketch(gml_BaseSketch const* s) {
    if (!s) return nullptr;
    std::unique_ptr<gml_BaseSketch> copy = s->DeepCopy();
    copy->KeepIdentityOf(*s);
    copy->KeepHistoryOf(*s);
    return copy;
  }
  std::unique_ptr<gml_BaseSketch> sketch_;
};
