#pragma once
// Drawing regions in the viewport: the display region (a region bound to a
// display group instance) and the display functions that the highlighter
// and the pick steps use: symbol spacing, the points and vectors at which
// symbols are drawn, sided highlighting of surfaces, pick translucency, the
// average tangent of a beam surface, and two operations on pick hit sets.
// None of them changes the model.
#include "cls_xo1DArrayList.h"
#include "cow_List.h"
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "gsl_Geometry.h"
#include "rgnK_Region.h"

class dgbK_DisplayGroupInstance;
class gdy_DisplayRep;

// A region value bound to a display group instance (borrowed, may be null):
// symbols drawn on it leave out what the group does not show.
class rgnK_DisplayRegion : public rgnK_Region {
public:
  rgnK_DisplayRegion(ftr_FeatureList const& list, cow_String const& ownerName, rgnF_Set const* set,
                     dgbK_DisplayGroupInstance const* group);
  rgnK_DisplayRegion(ftr_PrimaryObject const& object, cow_String const& name, rgnC_Region const& description,
                     dgbK_DisplayGroupInstance const* group);
  ~rgnK_DisplayRegion() override;

  dgbK_DisplayGroupInstance const* DisplayGroup() const { return group_; }

  void GetDisplayPointsAndNormals(gdy_DisplayRep const& rep, double size, int count, cow_List<g3d_Point>& points,
                                  cls_xo1DArrayList<g3d_Vector>& vectors, rgnK_DisplayFilter filter) const;
  void GetDisplayPointsAndTangents(gdy_DisplayRep const& rep, double size, int count, cow_List<g3d_Point>& points,
                                   cls_xo1DArrayList<g3d_Vector>& vectors, rgnK_DisplayFilter filter) const;
  void GetDisplayPoints(gdy_DisplayRep const& rep, double size, int count, rgnK_DisplayFilter filter,
                        cow_List<g3d_Point>& points) const;
  // Adds the region's composite hits to `out`, keeping only those the
  // display group shows when it holds hits of its own.
  void GetVisibleHits(gdy_CompositeHitSet& out) const;

protected:
  void GetDisplayPointsAndVectors(gdy_DisplayRep const& rep, double size, int count, cow_List<g3d_Point>& points,
                                  cls_xo1DArrayList<g3d_Vector>& vectors, rgnK_Vector kind,
                                  rgnK_DisplayFilter filter) const;

private:
  dgbK_DisplayGroupInstance const* group_;
};

// Spacing of region symbols: the scene's radius over the edge symbol
// density, or a quarter of the radius when the density is not positive.
double getSymbolSpacing(gcu_Scene const& scene);
// The same for a region: face density for a geometric surface, edge
// density for other geometric regions, always a quarter radius for a mesh.
double getSymbolSpacing(gcu_Scene const& scene, rgnK_Region& region);

// Points (and normals, tangents, or nothing) at which symbols are drawn
// for the hits, leaving out the listed instances and what the display
// group does not show. Mesh entities get one symbol every few entities as
// the display representation's density says, and never fewer than five.
void rgnK_GetDisplayPointsAndVectors(gdy_CompositeHitSet const& hits, ftr_FeatureList const& list,
                                     cow_List<int> const& skipInstances, dgbK_DisplayGroupInstance const* group,
                                     gdy_DisplayRep const& rep, double size, int count, cow_List<g3d_Point>& points,
                                     cls_xo1DArrayList<g3d_Vector>& vectors, rgnK_Region::rgnK_Vector kind,
                                     rgnK_Region::rgnK_DisplayFilter filter);
// The step of mesh symbols for `total` mesh entities at symbol density d.
int rgnK_MeshSymbolStep(double density, int total);

// Sided highlighting of the faces of the hits in the current scene (on or
// off); `keepColors` leaves the back colour and the mesh flips alone.
void rgnK_HighlightSurfaceEntities(gdy_CompositeHitSet const& hits, bool unused, bool on, bool keepColors);
// Picked entities drawn translucent (on) or as usual.
void rgnK_ApplyPickTranslucency(bool on);
// The average point and tangent of a beam surface; false without points.
bool rgnK_GetTangentToBeamSurface(rgnK_DisplayRegion const& region, ftr_FeatureList const& list, gsl_Point& point,
                                  gsl_Vector& tangent);
// Keeps in `hits` only the hits (and entities) also in `limit`.
void rgnK_IntersectHitSets(gdy_CompositeHitSet& hits, gdy_CompositeHitSet const& limit);
// Gives picked faces consistent sides; false unless every hit is a face
// whose alignment could be found.
bool rgnK_AlignPickedFaceSides(gdy_CompositeHitSet& hits, ftr_PrimaryObject const& object);

// Colours of sided highlighting.
g3d_Color rgnK_HighlightFrontColor();
