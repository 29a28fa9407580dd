#pragma once
// The bottom-up builder that extrudes the source side along a vector in
// evenly spaced layers (gme_Extrude2D).
#include "gsl_Geometry.h"
#include "mms_BUSweep2D.h"

class mms_BUExtrude2D : public mms_BUSweep2D {
public:
  // Takes the picks; the vector is copied.
  mms_BUExtrude2D(ftr_PrimaryObject const* part, gml_CellGI const* cell, std::unique_ptr<gdy_CompositeHitSet> source,
                  gsl_Vector const& vector, int layers);

  // The extruded mesh (the caller's); null without layers, when the
  // source mesh cannot be made (success cleared), for a vector of zero
  // length, or when a solid comes out collapsed (a vector in the source's
  // plane; success cleared).
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gsl_Vector const& Vector() const { return vector_; }

private:
  gsl_Vector vector_;
};
