#pragma once
// The one factory table of stored geometry and dimensions: which class each
// kind is made as. Each sketch face names its classes once; every kind maps
// to one of them here, the same way for both faces.
#include <memory>

#include "skm_Entity.h"

// Geometry classes of a face: kinds without a class of their own share one
// (an arc of a circle also stands for a blend, an ellipse for an elliptical
// arc, ...), as the face's parameters say.
template <class Line, class Arc, class Blend, class Circle, class ConstructionCircle, class Ellipse, class Spline,
          class Nurbs, class ConstructionLine, class Spot, class Other>
struct skm_GeomTable {
  static std::unique_ptr<skm_Geom> New(skm_GeomKind kind) {
    switch (kind) {
      case skm_GeomKind::Line: return std::make_unique<Line>();
      case skm_GeomKind::Arc: return std::make_unique<Arc>();
      case skm_GeomKind::Blend: return std::make_unique<Blend>();
      case skm_GeomKind::Circle: return std::make_unique<Circle>();
      case skm_GeomKind::ConstructionCircle: return std::make_unique<ConstructionCircle>();
      case skm_GeomKind::Ellipse:
      case skm_GeomKind::EllipticalArc: return std::make_unique<Ellipse>();
      case skm_GeomKind::Spline: return std::make_unique<Spline>();
      case skm_GeomKind::Nurbs: return std::make_unique<Nurbs>();
      case skm_GeomKind::ConstructionLine: return std::make_unique<ConstructionLine>();
      case skm_GeomKind::Spot: return std::make_unique<Spot>();
    }
    return std::make_unique<Other>();
  }
};

// Dimension classes of a face; every radial kind (radius, diameter, major
// and minor radius) is made as the radial class.
template <class Horizontal, class Vertical, class Oblique, class Radial, class Angular, class Distance, class Other>
struct skm_DimTable {
  static std::unique_ptr<skm_Dim> New(skm_DimKind kind) {
    switch (kind) {
      case skm_DimKind::Horizontal: return std::make_unique<Horizontal>();
      case skm_DimKind::Vertical: return std::make_unique<Vertical>();
      case skm_DimKind::Oblique: return std::make_unique<Oblique>();
      case skm_DimKind::Radial:
      case skm_DimKind::Diameter:
      case skm_DimKind::MajorRadius:
      case skm_DimKind::MinorRadius: return std::make_unique<Radial>();
      case skm_DimKind::Angular: return std::make_unique<Angular>();
      case skm_DimKind::Distance: return std::make_unique<Distance>();
    }
    return std::make_unique<Other>();
  }
};
