#pragma once
// Datums of the geometry library: the datum base with its bounds, the datum
// coordinate system, and the persistent reference to a datum by name path.
#include <memory>

#include "cow_List.h"
#include "cow_String.h"
#include "g3d_Values.h"
#include "gsl_Geometry.h"

// Kinds of datum.
enum dtu_DatumType { dtu_NoDatum = 0, dtu_PointDatum = 1, dtu_AxisDatum = 2, dtu_PlaneDatum = 3, dtu_CsysDatum = 4 };

// A datum: its kind, three words of its owner, and its bounds.
class dtu_Datum : public mem_AllocationOperators {
public:
  explicit dtu_Datum(int type = dtu_NoDatum) : type_(type) {}
  dtu_Datum(dtu_Datum const&) = default;
  dtu_Datum& operator=(dtu_Datum const&) = default;
  virtual ~dtu_Datum() = default;
  virtual std::unique_ptr<dtu_Datum> Copy() const { return std::make_unique<dtu_Datum>(*this); }

  int Type() const { return type_; }
  int Word(int i) const { return words_[i]; }
  void SetWord(int i, int v) { words_[i] = v; }
  g3d_Sphere const& BoundingSphere() const { return sphere_; }
  gsl_BBox const& BBox() const { return box_; }
  void SetBounds(gsl_BBox const& box);

private:
  int type_;
  int words_[3] = {0, 0, 0};
  g3d_Sphere sphere_;
  gsl_BBox box_;
  cls_Uid uid_;
};

// Kinds of coordinate system.
enum dtu_CsysType { dtu_Cartesian = 0, dtu_Cylindrical = 1, dtu_Spherical = 2 };

// A datum coordinate system: origin and three unit axes.
class dtu_DatumCsys : public dtu_Datum {
public:
  dtu_DatumCsys();  // global Cartesian
  // The x axis along `xAxis`; y in the plane of x and `xyPlaneVector`.
  dtu_DatumCsys(gsl_Point const& origin, gsl_Vector const& xAxis, gsl_Vector const& xyPlaneVector,
                int csysType = dtu_Cartesian);
  dtu_DatumCsys(dtu_DatumCsys const&) = default;
  dtu_DatumCsys& operator=(dtu_DatumCsys const&) = default;
  std::unique_ptr<dtu_Datum> Copy() const override { return std::make_unique<dtu_DatumCsys>(*this); }

  gsl_Point const& Origin() const { return origin_; }
  gsl_Vector Axis(int i) const { return axes_[i].AsVector(); }
  int CsysType() const { return csysType_; }
  // Global coordinates of a point given in this system's Cartesian frame.
  gsl_Point ToGlobal(gsl_Point const& local) const;
  gsl_Point ToLocal(gsl_Point const& global) const;

private:
  gsl_Point origin_;
  gsl_PersistentVector axes_[3];
  int csysType_ = dtu_Cartesian;
  cls_Uid uid2_;
};

// A datum point, made by a feature (word 0 its id) of an owner (word 1:
// 1000 the part itself).
class dtu_DatumPoint : public dtu_Datum {
public:
  dtu_DatumPoint(int featureId, int owner, gsl_Point const& point);
  dtu_DatumPoint(dtu_DatumPoint const&) = default;
  dtu_DatumPoint& operator=(dtu_DatumPoint const&) = default;
  std::unique_ptr<dtu_Datum> Copy() const override { return std::make_unique<dtu_DatumPoint>(*this); }

  int FeatureId() const { return Word(0); }
  int Owner() const { return Word(1); }
  gsl_Point const& Point() const { return point_; }
  void SetPoint(gsl_Point const& p) { point_ = p; }

private:
  gsl_Point point_;
};

// A datum axis: a point and a unit direction, made by a feature (word 0
// its id) of an owner (word 1: 1000 the part itself).
class dtu_DatumAxis : public dtu_Datum {
public:
  dtu_DatumAxis(int featureId, int owner, gsl_Point const& point, gsl_Vector const& direction);
  dtu_DatumAxis(dtu_DatumAxis const&) = default;
  dtu_DatumAxis& operator=(dtu_DatumAxis const&) = default;
  std::unique_ptr<dtu_Datum> Copy() const override { return std::make_unique<dtu_DatumAxis>(*this); }

  int FeatureId() const { return Word(0); }
  int Owner() const { return Word(1); }
  gsl_Point const& Point() const { return point_; }
  gsl_Vector Direction() const { return direction_.AsVector(); }
  // The distance of a point from the axis line.
  double DistanceTo(gsl_Point const& p) const;

private:
  gsl_Point point_;
  gsl_PersistentVector direction_;
};

// A datum plane: a point on it and its unit normal, made by a feature (word
// 0 its id) of an owner (word 1: 1000 the part itself).
class dtu_DatumPlane : public dtu_Datum {
public:
  dtu_DatumPlane(int featureId, int owner, gsl_Point const& point, gsl_Vector const& normal);
  dtu_DatumPlane(dtu_DatumPlane const&) = default;
  dtu_DatumPlane& operator=(dtu_DatumPlane const&) = default;
  std::unique_ptr<dtu_Datum> Copy() const override { return std::make_unique<dtu_DatumPlane>(*this); }

  int FeatureId() const { return Word(0); }
  int Owner() const { return Word(1); }
  // The plane's point and normal.
  void Geometry(gsl_Point& point, gsl_Vector& normal) const {
    point = point_;
    normal = normal_.AsVector();
  }
  gsl_Point const& Point() const { return point_; }
  gsl_Vector Normal() const { return normal_.AsVector(); }

private:
  gsl_Point point_;
  gsl_PersistentVector normal_;
};

// A persistent reference to a datum by the names on its path (feature name,
// then datum name). An empty path refers to nothing. Writing it is the
// persistence area's: it stores Names().
class dtmC_DatumRef : public mem_AllocationOperators {
public:
  dtmC_DatumRef() = default;
  explicit dtmC_DatumRef(cow_List<cow_String> const& names) : names_(names) {}
  virtual ~dtmC_DatumRef() = default;

  bool IsNullRef() const { return names_.IsEmpty(); }
  cow_List<cow_String> const& Names() const { return names_; }
  bool operator==(dtmC_DatumRef const& o) const { return names_ == o.names_; }
  static char const* TypeId() { return "dtmC_DatumRef"; }
  virtual char const* DynTypeId() const { return TypeId(); }

private:
  cow_List<cow_String> names_;
  cls_Uid uid_;
};
