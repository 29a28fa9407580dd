#pragma once
// Geometric values in double precision: points, vectors, transformation
// matrices, boxes, segments, straight lines and dots. Points, boxes, vectors
// and segments carry an identifier that copies share.
#include <array>
#include <cmath>
#include <memory>

#include "cls_Uid.h"
#include "mem_AllocationOperators.h"

class gsl_Vector;

// A point in model space.
class gsl_Point : public mem_AllocationOperators {
public:
  gsl_Point() = default;
  gsl_Point(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  gsl_Point(gsl_Point const&) = default;
  gsl_Point& operator=(gsl_Point const&) = default;
  virtual ~gsl_Point() = default;

  double x() const { return x_; }
  double y() const { return y_; }
  double z() const { return z_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }
  void SetX(double v) { x_ = v; }
  void SetY(double v) { y_ = v; }
  void SetZ(double v) { z_ = v; }
  void Set(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }
  double operator[](int i) const { return i == 0 ? x_ : i == 1 ? y_ : z_; }
  cls_Uid const& Uid() const { return uid_; }

  double Distance(gsl_Point const& o) const;
  double SquareDistance(gsl_Point const& o) const;
  // Coordinates equal within the distance resolution.
  bool IsEqual(gsl_Point const& o, double tolerance = -1.0) const;

  gsl_Point operator+(gsl_Vector const& v) const;
  gsl_Point operator-(gsl_Vector const& v) const;
  gsl_Vector operator-(gsl_Point const& o) const;

private:
  double x_ = 0.0, y_ = 0.0, z_ = 0.0;
  cls_Uid uid_;
};

// A direction or displacement: the platform's 3-vector, three doubles and
// nothing cached (the length, its fourth value, is computed when asked), so
// it serves inner loops too.
class gsl_Vector {
public:
  gsl_Vector() = default;
  gsl_Vector(double x, double y, double z) : v_{x, y, z} {}

  double x() const { return v_[0]; }
  double y() const { return v_[1]; }
  double z() const { return v_[2]; }
  // 0 to 2 the components, 3 the length.
  double operator[](int i) const { return i == 3 ? Length() : v_[std::size_t(i)]; }
  double Length() const { return std::sqrt(Dot(*this)); }
  void Set(double x, double y, double z) { v_ = {x, y, z}; }

  // This vector scaled to length 1; the zero vector stays zero.
  gsl_Vector Normalized() const;
  bool IsZero(double tolerance = -1.0) const;
  double Dot(gsl_Vector const& o) const { return v_[0] * o.v_[0] + v_[1] * o.v_[1] + v_[2] * o.v_[2]; }
  gsl_Vector Cross(gsl_Vector const& o) const {
    return {v_[1] * o.v_[2] - v_[2] * o.v_[1], v_[2] * o.v_[0] - v_[0] * o.v_[2], v_[0] * o.v_[1] - v_[1] * o.v_[0]};
  }
  // Angle to another vector in radians, in [0, pi].
  double Angle(gsl_Vector const& o) const;
  bool IsParallel(gsl_Vector const& o, double angleTolerance = -1.0) const;

  gsl_Vector operator+(gsl_Vector const& o) const { return {v_[0] + o.v_[0], v_[1] + o.v_[1], v_[2] + o.v_[2]}; }
  gsl_Vector operator-(gsl_Vector const& o) const { return {v_[0] - o.v_[0], v_[1] - o.v_[1], v_[2] - o.v_[2]}; }
  gsl_Vector operator-() const { return {-v_[0], -v_[1], -v_[2]}; }
  gsl_Vector operator*(double s) const { return {v_[0] * s, v_[1] * s, v_[2] * s}; }

private:
  std::array<double, 3> v_{0.0, 0.0, 0.0};
};

// A vector in homogeneous form (x, y, z, w) that persists with its identifier.
class gsl_PersistentVector : public mem_AllocationOperators {
public:
  gsl_PersistentVector() = default;
  gsl_PersistentVector(double x, double y, double z, double w = 0.0) : v_{x, y, z, w} {}
  explicit gsl_PersistentVector(gsl_Vector const& v) : v_{v.x(), v.y(), v.z(), 0.0} {}
  gsl_PersistentVector(gsl_PersistentVector const&) = default;
  gsl_PersistentVector& operator=(gsl_PersistentVector const&) = default;
  virtual ~gsl_PersistentVector() = default;

  double operator[](int i) const { return v_[std::size_t(i)]; }
  double x() const { return v_[0]; }
  double y() const { return v_[1]; }
  double z() const { return v_[2]; }
  double w() const { return v_[3]; }
  gsl_Vector AsVector() const { return {v_[0], v_[1], v_[2]}; }
  cls_Uid const& Uid() const { return uid_; }

private:
  std::array<double, 4> v_{0.0, 0.0, 0.0, 0.0};
  cls_Uid uid_;
};

// An affine transformation of model space as a 4x4 matrix acting on column
// vectors (the last row is 0 0 0 1).
class gsl_Matrix {
public:
  gsl_Matrix();  // identity
  static gsl_Matrix Translation(gsl_Vector const& d);
  // Rotation by `angle` radians about the axis through `origin`.
  static gsl_Matrix Rotation(gsl_Point const& origin, gsl_Vector const& axis, double angle);
  static gsl_Matrix Scaling(gsl_Point const& origin, double factor);
  // Reflection in the plane through `origin` with normal `normal`.
  static gsl_Matrix Mirror(gsl_Point const& origin, gsl_Vector const& normal);

  double operator()(int row, int col) const { return m_[std::size_t(row)][std::size_t(col)]; }
  double& operator()(int row, int col) { return m_[std::size_t(row)][std::size_t(col)]; }
  gsl_Matrix operator*(gsl_Matrix const& o) const;
  gsl_Point Apply(gsl_Point const& p) const;
  gsl_Vector Apply(gsl_Vector const& v) const;
  bool IsIdentity(double tolerance = 1e-12) const;
  // The inverse of a rigid transformation (rotation and translation): the
  // transposed rotation with the translation taken back.
  gsl_Matrix InverseRigidTransform() const;
  bool operator==(gsl_Matrix const& o) const { return m_ == o.m_; }
  bool operator!=(gsl_Matrix const& o) const { return !(m_ == o.m_); }

private:
  std::array<std::array<double, 4>, 4> m_;
};

// An axis-aligned box; an empty box has its low corner above its high one.
class gsl_BBox : public mem_AllocationOperators {
public:
  gsl_BBox();  // empty
  gsl_BBox(gsl_Point const& low, gsl_Point const& high) : low_(low), high_(high) {}
  gsl_BBox(gsl_BBox const&) = default;
  gsl_BBox& operator=(gsl_BBox const&) = default;
  virtual ~gsl_BBox() = default;

  gsl_Point const& Low() const { return low_; }
  gsl_Point const& High() const { return high_; }
  bool IsEmpty() const { return low_.x() > high_.x() || low_.y() > high_.y() || low_.z() > high_.z(); }
  void Add(gsl_Point const& p);
  void Add(gsl_BBox const& b);
  void Enlarge(double d);
  bool Contains(gsl_Point const& p, double tolerance = 0.0) const;
  bool Intersects(gsl_BBox const& b, double tolerance = 0.0) const;
  gsl_Point Center() const;
  gsl_Vector Diagonal() const { return high_ - low_; }
  // The length of the diagonal; 0 for an empty box.
  double Size() const;
  cls_Uid const& Uid() const { return uid_; }

private:
  gsl_Point low_;
  gsl_Point high_;
  cls_Uid uid_;
};

// A straight segment between two end points.
class gsl_Segment : public mem_AllocationOperators {
public:
  gsl_Segment() = default;
  gsl_Segment(gsl_Point const& a, gsl_Point const& b) : start_(a), end_(b) {}
  gsl_Segment(gsl_Segment const&) = default;
  gsl_Segment& operator=(gsl_Segment const&) = default;
  virtual ~gsl_Segment() = default;

  gsl_Point const& Start() const { return start_; }
  gsl_Point const& End() const { return end_; }
  double Length() const { return start_.Distance(end_); }
  gsl_Point Midpoint() const;
  double DistanceTo(gsl_Point const& p) const;
  cls_Uid const& Uid() const { return uid_; }

private:
  gsl_Point start_;
  gsl_Point end_;
  cls_Uid uid_;
};

class gml_GeometricModel;
class ftr_FeatureList;

// An infinite straight line through a point along a direction. A line may
// stand for an edge of the part (gmu_StLine): it then follows the edge when
// the part's model is regenerated and names the feature that owns it.
// Copies are new objects with identifiers of their own.
class gsl_StLine : public mem_AllocationOperators {
public:
  static constexpr unsigned TypeId() { return (778u << 16) + 6; }
  gsl_StLine() = default;
  gsl_StLine(gsl_Point const& p, gsl_Vector const& d) : point_(p), direction_(d) {}
  gsl_StLine(gsl_StLine const& o)
      : mem_AllocationOperators(o), point_(o.point_), direction_(o.direction_), word0_(o.word0_), word1_(o.word1_) {}
  gsl_StLine& operator=(gsl_StLine const& o) {
    point_ = o.point_;
    direction_ = o.direction_;
    word0_ = o.word0_;
    word1_ = o.word1_;
    return *this;
  }
  virtual ~gsl_StLine() = default;
  virtual std::unique_ptr<gsl_StLine> Copy() const { return std::make_unique<gsl_StLine>(*this); }
  virtual unsigned DynTypeId() const { return TypeId(); }
  // Follows the part's model as it is now; false (the line unchanged) when
  // what it stands for is gone.
  virtual bool Regenerate(gml_GeometricModel const*) { return true; }
  // The id of the feature that owns the line, 0 for none.
  virtual int OwnerFeatureId() const { return 0; }
  void Set(gsl_Point const& p, gsl_Vector const& d) {
    point_ = p;
    direction_ = gsl_PersistentVector(d);
  }
  cls_Uid const& Uid() const { return uid_; }

  gsl_Point const& Point() const { return point_; }
  gsl_Vector Direction() const { return direction_.AsVector(); }
  double DistanceTo(gsl_Point const& p) const;
  gsl_Point Project(gsl_Point const& p) const;
  // The two words the line carries for its owner.
  int Word(int i) const { return i == 0 ? word0_ : word1_; }
  void SetWord(int i, int v) { (i == 0 ? word0_ : word1_) = v; }

private:
  gsl_Point point_;
  gsl_PersistentVector direction_;
  int word0_ = 0;
  int word1_ = 0;
  cls_Uid uid_;
};

// A point object of the model (a picked or created position). A dot given
// by a feature's geometry (a vertex, a datum) is regenerated with the part
// and depends on that feature; a plain dot stands where it was put. A dot may
// also stand for an entity of a part (gmu_Dot): it then follows the entity
// when the part's model is regenerated.
class gsl_Dot : public mem_AllocationOperators {
public:
  // How the point is given: at fixed coordinates, at a vertex, or at a
  // parameter along an edge.
  enum Method { FIXED = 0, AT_VERTEX = 1, ON_EDGE = 9 };
  gsl_Dot() = default;
  explicit gsl_Dot(gsl_Point const& p, int ownerFeatId = 0) : point_(p), owner_(ownerFeatId) {}
  gsl_Dot(gsl_Dot const&) = default;
  gsl_Dot& operator=(gsl_Dot const&) = default;
  virtual ~gsl_Dot() = default;
  // A copy of the same kind.
  virtual std::unique_ptr<gsl_Dot> Copy() const { return std::make_unique<gsl_Dot>(*this); }
  // Finds the point again on the regenerated part; false when it cannot.
  virtual bool Regenerate(ftr_FeatureList const*) { return true; }
  // The features the dot depends on.
  virtual int NmrDependencies() const { return OwnerFeatID() > 0 ? 1 : 0; }
  virtual int GetDependency(int j) const { return j == 0 ? OwnerFeatID() : 0; }
  gsl_Point const& Point() const { return point_; }
  gsl_Point const& GetPoint() const { return point_; }
  void SetPoint(gsl_Point const& p) { point_ = p; }
  virtual int GetMethod() const { return FIXED; }
  // The instance whose geometry the point lies on (1000: the part itself).
  virtual int InstanceId() const { return 1000; }
  // The id of the feature whose geometry gives the point, 0 for none.
  virtual int OwnerFeatID() const { return owner_; }
  // Follows the instance's model as it is now; false (the point unchanged)
  // when what the dot stands for is gone.
  virtual bool Regenerate(gml_GeometricModel const*) { return true; }

private:
  gsl_Point point_;
  int owner_ = 0;
  cls_Uid uid_;
};
