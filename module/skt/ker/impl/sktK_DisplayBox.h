#pragma once
// The box in model coordinates of a box of sketch coordinates, through the
// sketch's placement (empty for an empty box).
#include <Bnd_Box2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include "gsl_Geometry.h"

inline gsl_BBox sktK_ModelBox(Bnd_Box2d const& b, gp_Trsf const& placement) {
  gsl_BBox box;
  if (b.IsVoid()) return box;
  double x[2], y[2];
  b.Get(x[0], y[0], x[1], y[1]);
  for (double u : x)
    for (double v : y) {
      gp_Pnt p = gp_Pnt(u, v, 0.0).Transformed(placement);
      box.Add(gsl_Point(p.X(), p.Y(), p.Z()));
    }
  return box;
}
