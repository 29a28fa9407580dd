#pragma once
// The moving frame of a constant sweep: a right-handed orthonormal frame
// carried along one path chain, its first axis across the chain on the
// face that carries it and its second turned towards a second face, so
// that every source node keeps its frame coordinates in every layer.
#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

class msh_PolyCurve;

struct mms_SweepFrame {
  // The reference path chain (not owned).
  msh_PolyCurve const* _chain = nullptr;
  // The chain runs from the source end.
  bool _startsOnSource = true;
  // The chain's end point on the source side.
  gsl_Point _origin;
  // A point on the first face, across the chain from the origin.
  gsl_Point _firstPoint;
  gml_FaceGI const* _firstFace = nullptr;
  // First-face parameter offsets from the origin to the first point.
  double _firstOffsetU = 0.0;
  double _firstOffsetV = 0.0;
  // The chain keeps the first face's u constant (it runs along v).
  bool _firstAlongV = true;
  gsl_Point _secondPoint;
  // The face across the chain's partner coedge (the first face again for a
  // single side face).
  gml_FaceGI const* _secondFace = nullptr;
  double _secondOffsetU = 0.0;
  double _secondOffsetV = 0.0;
  bool _secondAlongV = true;
  // On a planar second face: the second point less the origin along the
  // chain tangent, the origin-to-first-point direction and their cross
  // product.
  double _secondLocal[3] = {0.0, 0.0, 0.0};
  gsl_Vector _axis1;
  gsl_Vector _axis2;
  gsl_Vector _axis3;
};
