#pragma once
// The one factory table of stored geometry and dimensions: which class each
// kind is made as. Each sketch face names its classes once; every kind maps
// to one of them here, the same way for both faces.
#include "skm_Entity.h"

// Geometry classes of a face: kinds without a class of their own share one
// (an arc of a circle also stands for a blend, an ellipse for an elliptical
// arc, ...), as the face's parameters say.
template <class Line, class Arc, class Blend, class Circle, class ConstructionCircle, class Ellipse, class Spline,
          class Nurbs, class ConstructionLine, class Spot, class Other>
struct skm_GeomTable {
  static skm_Geom* New(skm_GeomKind kind) {
    switch (kind) {
      case skm_GeomKind::Line: return new Line;
      case skm_GeomKind::Arc: return new Arc;
      case skm_GeomKind::Blend: return new Blend;
      case skm_GeomKind::Circle: return new Circle;
      case skm_GeomKind::ConstructionCircle: return new ConstructionCircle;
      case skm_GeomKind::Ellipse:
      case skm_GeomKind::EllipticalArc: return new Ellipse;
      case skm_GeomKind::Spline: return new Spline;
      case skm_GeomKind::Nurbs: return new Nurbs;
      case skm_GeomKind::ConstructionLine: return new ConstructionLine;
      case skm_GeomKind::Spot: return new Spot;
    }
    return new Other;
  }
};

// Dimension classes of a face; every radial kind (radius, diameter, major
// and minor radius) is made as the radial class.
template <class Horizontal, class Vertical, class Oblique, class Radial, class Angular, class Distance, class Other>
struct skm_DimTable {
  static skm_Dim* New(skm_DimKind kind) {
    switch (kind) {
      case skm_DimKind::Horizontal: return new Horizontal;
      case skm_DimKind::Vertical: return new Vertical;
      case skm_DimKind::Oblique: return new Oblique;
      case skm_DimKind::Radial:
      case skm_DimKind::Diameter:
      case skm_DimKind::MajorRadius:
      case skm_DimKind::MinorRadius: return new Radial;
      case skm_DimKind::Angular: return new Angular;
      case skm_DimKind::Distance: return new Distance;
    }
    return new Other;
  }
};
