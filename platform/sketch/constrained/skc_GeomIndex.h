#pragma once
// The boxes of a sketch's geometries on a uniform grid, for finding the
// geometries that may pass through a point without walking them all. Made
// for one revision of the sketch (skc_Sketch::GeomIndex); candidates come in
// the order of the sketch's geometry table. Construction lines, which run
// without end, are candidates everywhere.
#include <gp_Pnt2d.hxx>

#include <vector>

class skm_Sketch;
class skc_Geom;

class skc_GeomIndex {
public:
  // `margin`: how far from its box a geometry may still count as through
  // the point.
  skc_GeomIndex(skm_Sketch const& sketch, double margin);
  // Made for that sketch object at its present revision.
  bool IsFor(skm_Sketch const& sketch) const;
  // The geometries whose boxes (grown by the margin) hold the point.
  std::vector<skc_Geom const*> Candidates(gp_Pnt2d const& p) const;

private:
  struct Item {
    skc_Geom const* geom;
    double xmin, ymin, xmax, ymax;
  };
  long Cell(double x, double y) const;
  std::vector<Item> items_;         // table order
  std::vector<int> everywhere_;     // items without a bounded box
  std::vector<std::vector<int>> cells_;
  double x0_ = 0.0, y0_ = 0.0, size_ = 1.0;
  int nx_ = 0, ny_ = 0;
  skm_Sketch const* sketch_;
  long revision_ = 0;
};
