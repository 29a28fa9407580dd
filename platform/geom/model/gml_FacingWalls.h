#pragma once
// How close the walls of a face's solid come to it across a thin gap: a
// line through a point of the face, searched both ways, against the other
// faces of the face's cells. Faces sharing an edge or a vertex with it are
// left out (they meet it at a corner, not across a wall), and a hit counts
// only where the wall turns within 60 degrees of square to the line. Walls
// whose boxes a search cannot reach are skipped at once through a box
// tree, and a wall is intersected only where the search meets bounds
// proven to hold it (gml_SurfacePatches); a wall's intersector is built
// the first time a line may meet it, and the last ones built on a thread
// serve the searches of the faces meshed after it there; so do the walls'
// boxes, each computed once a thread.
#include <memory>

#include "gsl_Geometry.h"

class gml_FaceGI;

class gml_FacingWalls {
public:
  explicit gml_FacingWalls(gml_FaceGI const* face);
  ~gml_FacingWalls();
  gml_FacingWalls(gml_FacingWalls const&) = delete;
  gml_FacingWalls& operator=(gml_FacingWalls const&) = delete;

  // The distance from p along the unit direction, either way, to the
  // nearest facing wall; more than `reach` when none lies within it.
  double Gap(gsl_Point const& p, gsl_Vector const& direction, double reach) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
