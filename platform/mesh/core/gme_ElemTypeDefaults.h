#pragma once
// Element types by default and the element types a kind of part accepts.
//
// gme_GetDefaultElementType names the element type the mesher gives a
// primitive (shp_PrimitiveEnum) in a modelling space (2000 3D, 2001 planar,
// 2002 axisymmetric) on a part of an analysis type (4001 deformable, 4002
// discrete rigid, 4003 analytic rigid, 4004 Eulerian); "" when the part
// takes no element of that primitive.
#include "cow_String.h"

cow_String gme_GetDefaultElementType(int primitive, int space, int analysis, bool axisymmetricOption);

// Element-type inference (mgnC_ElemTypeInference::GetInstance()).
class mgnC_ElemTypeInference {
public:
  static mgnC_ElemTypeInference* GetInstance();
  // Whether a part of the analysis type accepts the element type: rigid
  // types only on discrete rigid parts, Eulerian types only on Eulerian
  // parts, catalogued types otherwise; analytic rigid parts take none. An
  // empty name is accepted.
  bool PartTypeElemTypeCompatible(cow_String const& name, int analysis) const;
  // The analysis library that runs the element type: 1 the implicit one
  // only, 2 the explicit one only, 3 both, 0 an unknown type. Heat-transfer
  // ("DC"), gasket ("GK"), infinite acoustic ("ACIN"), hybrid (ending "H"),
  // incompatible-mode (ending "I") and second-order line, quad, hex and
  // wedge types are implicit only; Eulerian ("EC3D") types explicit only;
  // every other catalogued type runs in both.
  int GetElementLibrary(cow_String const& name) const;
  // The idealization (shp_Family of the type) and the analysis family: 0
  // stress, 1 heat transfer, 2 acoustic, 3 cohesive or gasket, 4 rigid;
  // both -1 (and false) for an unknown type.
  bool GetIdzAndFamily(cow_String const& name, int& idealization, int& family) const;
};
