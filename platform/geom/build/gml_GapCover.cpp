#include "gml_GapCover.h"

#include <cmath>

#include <BRepAdaptor_Surface.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

namespace {
// The sine of an angle taken as none.
double const kParallel = 1e-9;

gml_GapCover::Surface SurfaceOf(TopoDS_Face const& face) {
  gml_GapCover::Surface s;
  BRepAdaptor_Surface const surface(face, false);
  if (surface.GetType() == GeomAbs_Plane) {
    gp_Pln const plane = surface.Plane();
    s.kind = gml_GapCover::Surface::Plane;
    s.direction = plane.Axis().Direction();
    if (!plane.Direct()) s.direction.Reverse();
    if (face.Orientation() == TopAbs_REVERSED) s.direction.Reverse();
  } else if (surface.GetType() == GeomAbs_Cylinder) {
    s.kind = gml_GapCover::Surface::Cylinder;
    s.direction = surface.Cylinder().Axis().Direction();
  }
  return s;
}

// Whether the face, left in the body, can face against d nowhere.
bool NeverAgainst(gml_GapCover::Surface const& s, gp_Dir const& d) {
  if (s.kind == gml_GapCover::Surface::Plane) return s.direction.Dot(d) > -kParallel;
  if (s.kind == gml_GapCover::Surface::Cylinder) return gp_Vec(s.direction).Crossed(gp_Vec(d)).Magnitude() < kParallel;
  return false;
}
}  // namespace

gml_GapCover::gml_GapCover(TopoDS_Shape const& body) {
  TopExp::MapShapes(body, TopAbs_FACE, faces_);
  surfaces_.reserve(std::size_t(faces_.Extent()));
  for (int i = 1; i <= faces_.Extent(); ++i) surfaces_.push_back(SurfaceOf(TopoDS::Face(faces_(i))));
}

bool gml_GapCover::CannotCover(std::vector<TopoDS_Shape> const& faces) const {
  std::vector<char> removed(surfaces_.size(), 0);
  bool any = false;
  for (TopoDS_Shape const& f : faces) {
    int const i = faces_.FindIndex(f);
    if (i == 0) return false;  // not a face of the body
    removed[std::size_t(i - 1)] = 1;
    any = true;
  }
  if (!any) return false;
  // The directions the removed planes faced against.
  std::vector<gp_Dir> directions;
  for (std::size_t i = 0; i < surfaces_.size(); ++i) {
    if (!removed[i] || surfaces_[i].kind != Surface::Plane) continue;
    gp_Dir const d = surfaces_[i].direction.Reversed();
    bool seen = false;
    for (gp_Dir const& e : directions) seen = seen || d.Dot(e) > 1.0 - kParallel;
    if (!seen) directions.push_back(d);
  }
  for (gp_Dir const& d : directions) {
    bool oneSided = true;
    for (std::size_t i = 0; i < surfaces_.size() && oneSided; ++i)
      oneSided = removed[i] || NeverAgainst(surfaces_[i], d);
    if (oneSided) return true;
  }
  return false;
}
