#pragma once
// A structured hexahedral mesh over a box-shaped model, tied to it as
// meshing ties it: each cell's elements, each face's element faces on the
// side of each cell beside it (the front cell's discrete face first), each
// coedge's nodes and element edges, each vertex's node.
//
//   auto model = tst_Model(tst_TwoCellBlock);
//   auto mesh = mms_TiedHexBlock(*model, 4, 2, 2, 2.0, 1.0, 1.0);
#include <memory>

#include "gml_GeometricModel.h"
#include "msh_Mesh.h"

// nx by ny by nz elements over 0..sx x 0..sy x 0..sz.
std::unique_ptr<msh_Mesh3D> mms_TiedHexBlock(gml_GeometricModel const& model, int nx, int ny, int nz, double sx,
                                             double sy, double sz, char const* type = "C3D8R");
// The outward normal's x, y and z of element face or surface element e
// (face code 0), from its first three corners.
void mms_FaceNormal(bme_Mesh const& mesh, int e, int faceCode, double n[3]);
