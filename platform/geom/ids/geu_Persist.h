#pragma once
// Stored forms of the geometry values that features keep: points (component
// 778, class 1), persistent vectors (778, 3), planes (778, 5), straight lines
// (778, 6), dots (778, 10), the entity descriptors and the planes and lines
// on entities of a part (gmu_Plane, gmu_StLine, gmu_AxisLine; their own type identifiers). The classes are registered when
// the core-geometry library starts. A writer function takes the visitor on
// which the value's record is to begin (a member or list-item visitor); a
// reader function takes the visitor of the stored value (an empty one reads
// as the default value).
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cls_xo1DArrayList.h"
#include "geu_GeomDescriptor.h"
#include "gmu_Plane.h"
#include "gsl_Geometry.h"

constexpr unsigned gsl_PointTypeId = (778u << 16) + 1;
constexpr unsigned gsl_PersistentVectorTypeId = (778u << 16) + 3;
constexpr unsigned gsl_DotTypeId = (778u << 16) + 10;
// A transformation matrix (its three upper rows; component 778, class 11).
constexpr unsigned gsl_PersistentMatrixTypeId = (778u << 16) + 11;

void gsl_WritePoint(cls_WriteVisitor const& w, gsl_Point const& p);
gsl_Point gsl_ReadPoint(cls_ReadVisitor const& r);
void gsl_WriteVector(cls_WriteVisitor const& w, gsl_PersistentVector const& v);
gsl_PersistentVector gsl_ReadVector(cls_ReadVisitor const& r);
void gsl_WriteDot(cls_WriteVisitor const& w, gsl_Dot const& d);
// The stored list of points (collection 1 of point records), for the
// features that keep points: each point is written and read as its record.
template <>
void cls_xo1DArrayList<gsl_Point>::DBWrite(cls_WriteVisitor const& w) const;
template <>
cls_xo1DArrayList<gsl_Point>::cls_xo1DArrayList(cls_ReadVisitor const& r, cls_Uid* owner);
void gsl_WriteMatrix(cls_WriteVisitor const& w, gsl_Matrix const& m);
// An empty or short record reads as the identity.
gsl_Matrix gsl_ReadMatrix(cls_ReadVisitor const& r);
// Planes and lines of any kind; a record carries the kind's type identifier
// and the object's own uid, so the holders that share one object store it
// once. Read them with cls_ReadVisitor::ReadShared (or ReadObject) under
// gsl_Plane::TypeId() or gsl_StLine::TypeId().
void gsl_WritePlane(cls_WriteVisitor const& w, gsl_Plane const& plane);
void gsl_WriteStLine(cls_WriteVisitor const& w, gsl_StLine const& line);
// Any descriptor kind; its record carries the kind's type identifier.
void geu_WriteDescriptor(cls_WriteVisitor const& w, geu_GeomDescriptor const& d);

void geu_RegisterClasses(cls_ClassRegistrar& registrar);
