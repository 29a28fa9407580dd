#pragma once
// The statements that both sketch command writers (the standalone and the
// constrained sketch's) compose alike: the writer derives from
// sktK_SketchStatements<itself> and supplies how a point, a point of a
// list, a geometry and a vertex are written (PutPoint, AppendPoint,
// PutGeometry, PutVertex) and
// how a statement on its sketch or on the sketch's options goes out (Send,
// SendOptions); where the two differ each writes its own.
#include "gsl_Geometry.h"
#include "omu_Arguments.h"
#include "omu_PrimEnum.h"
#include "omu_PrimTuple.h"

template <class Writer>
class sktK_SketchStatements {
public:
  void Line(gsl_Point const& p1, gsl_Point const& p2) const {
    omu_Arguments args(2);
    W().PutPoint(args, "point1", p1);
    W().PutPoint(args, "point2", p2);
    W().Send("Line", args);
  }
  void CircleByCenterPerimeter(gsl_Point const& center, gsl_Point const& p1) const {
    omu_Arguments args(2);
    W().PutPoint(args, "center", center);
    W().PutPoint(args, "point1", p1);
    W().Send("CircleByCenterPerimeter", args);
  }
  void EllipseByCenterPerimeter(gsl_Point const& center, gsl_Point const& axis1, gsl_Point const& axis2) const {
    omu_Arguments args(3);
    W().PutPoint(args, "center", center);
    W().PutPoint(args, "axisPoint1", axis1);
    W().PutPoint(args, "axisPoint2", axis2);
    W().Send("EllipseByCenterPerimeter", args);
  }
  // The angle only when it is not 0.
  void Rectangle(gsl_Point const& p1, gsl_Point const& p2, double angle) const {
    omu_Arguments args(3);
    W().PutPoint(args, "point1", p1);
    W().PutPoint(args, "point2", p2);
    if (angle != 0.0) args.Put(angle, "angle");
    W().Send("rectangle", args);
  }
  void Arc3Points(gsl_Point const& p1, gsl_Point const& p2, gsl_Point const& p3) const {
    omu_Arguments args(3);
    W().PutPoint(args, "point1", p1);
    W().PutPoint(args, "point2", p2);
    W().PutPoint(args, "point3", p3);
    W().Send("Arc3Points", args);
  }
  void Spline(int count, gsl_Point const* points) const {
    omu_PrimTuple list(count, '(');
    for (int i = 0; i < count; ++i) W().AppendPoint(list, points[i]);
    omu_Arguments args(1);
    args.Put(list, "points");
    W().Send("Spline", args);
  }
  void Spot(gsl_Point const& p) const {
    omu_Arguments args(1);
    W().PutPoint(args, "point", p);
    W().Send("Spot", args);
  }
  void ConstructionCircleByCenterPerimeter(gsl_Point const& center, gsl_Point const& p1) const {
    omu_Arguments args(2);
    W().PutPoint(args, "center", center);
    W().PutPoint(args, "point1", p1);
    W().Send("ConstructionCircleByCenterPerimeter", args);
  }

  // Sketch options.
  void SetGridOrigin(gsl_Point const& p) const {
    omu_Arguments args(1);
    W().PutPoint(args, "gridOrigin", p);
    W().SendOptions(args);
  }
  void SetGridAngle(double angle) const {
    omu_Arguments args(1);
    args.Put(angle, "gridAngle");
    W().SendOptions(args);
  }
  void SetConstructionDisplay(bool on) const {
    omu_Arguments args(1);
    args.Put(omu_PrimBool<2>(on), "constructionGeometry");
    W().SendOptions(args);
  }
  void SetDimensionDisplay(bool on) const {
    omu_Arguments args(1);
    args.Put(omu_PrimBool<2>(on), "displayDimensions");
    W().SendOptions(args);
  }

  // Editing and sketch-level statements.
  void FilletByRadius(int curve1, int curve2, gsl_Point const& near1, gsl_Point const& near2, double radius) const {
    omu_Arguments args(5);
    args.Put(radius, "radius");
    W().PutGeometry(args, "curve1", curve1);
    W().PutPoint(args, "nearPoint1", near1);
    W().PutGeometry(args, "curve2", curve2);
    W().PutPoint(args, "nearPoint2", near2);
    W().Send("FilletByRadius", args);
  }
  void SetFilletRadius(int curve, double radius) const {
    omu_Arguments args(2);
    W().PutGeometry(args, "curve", curve);
    args.Put(radius, "radius");
    W().Send("setFilletRadius", args);
  }
  void AssignCenterline(int line) const {
    omu_Arguments args(1);
    W().PutGeometry(args, "line", line);
    W().Send("assignCenterline", args);
  }
  // 0 stands for no vertex: nothing for (0, 0), one vertex when they are
  // equal or the first is 0.
  void ConstraintReferences(int vertex1, int vertex2) const {
    if (vertex1 == 0 && vertex2 == 0) return;
    omu_Arguments args(2);
    if (vertex1 != 0 && vertex1 != vertex2) {
      W().PutVertex(args, "vertex1", vertex1);
      if (vertex2 != 0) W().PutVertex(args, "vertex2", vertex2);
    } else {
      W().PutVertex(args, "vertex1", vertex2);
    }
    W().Send("constraintReferences", args);
  }
  void Undo() const { W().Send("undo", omu_Arguments(0)); }
  void ResetView() const { W().Send("resetView", omu_Arguments(0)); }

private:
  Writer const& W() const { return static_cast<Writer const&>(*this); }
};
