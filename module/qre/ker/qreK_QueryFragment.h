#pragma once
// The query methods on parts and the root assembly: coordinates,
// distances, angles, lengths, areas, volumes, perimeters, centroids,
// curvature, and the hidden rerun of the mesh-proximity search. None
// changes the model; distances and angles also print their result.
#include "ftr_PrimaryObjFragment.h"
#include "gml_InstanceGC.h"
#include "gsl_Geometry.h"

class ftr_PrimaryObject;
class ftr_FeatureList;

class qreK_QueryFragment : public ftr_PrimaryObjFragment {
public:
  qreK_QueryFragment();
  qreK_QueryFragment(qreK_QueryFragment const&) = default;
  omu_Owned Copy() const override { return std::make_unique<qreK_QueryFragment>(*this); }
  // Empty for every method.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  // "PrintSurfaceAreaQuery" is never journalled.
  bool ShouldJournal(cow_String const& method) const override;

  omu_Owned GetCoordinates(omu_Arguments& args);
  omu_Owned GetDistance(omu_Arguments& args);
  omu_Owned GetAngle(omu_Arguments& args);
  omu_Owned GetPosition(omu_Arguments& args);
  omu_Owned GetLength(omu_Arguments& args);
  omu_Owned GetArea(omu_Arguments& args);
  omu_Owned GetVolume(omu_Arguments& args);
  omu_Owned GetPerimeter(omu_Arguments& args);
  omu_Owned GetCentroid(omu_Arguments& args);
  omu_Owned GetCurvature(omu_Arguments& args);
  omu_Owned QueryProperties(omu_Arguments& args);
  omu_Owned QueryMeshProximity(omu_Arguments& args);

  static methodTable const methods[];
  static methodTable const deprecatedMethods[];

private:
  // Takes the current object; "Error getting client data" once it is gone.
  void Start();
  ftr_PrimaryObject* object_ = nullptr;
};

// The distance between up to two points (in the assembly's frame) and up to
// two edges of instances (owner 0: no edge): two points, two edges or an
// edge and a point, else 0 with both ends at the origin. With `print`, the
// two result lines go to the message area in "geometryFormat".
double qreK_QueryDistance(gsl_Point const* point1, gsl_Point const* point2, gml_BaseIGC<gml_EdgeGI> const& edge1,
                          gml_BaseIGC<gml_EdgeGI> const& edge2, ftr_FeatureList const& list, bool print);
// The angle in degrees between two of: two lines, two plane normals, a line
// and a plane's normal (in that order of preference); 0 without a pair.
// With `print`, "The angle between the arrows is %f degrees".
double qreK_QueryAngle(gsl_Vector const* line1, gsl_Vector const* line2, gsl_Vector const* plane1,
                       gsl_Vector const* plane2, bool print);
