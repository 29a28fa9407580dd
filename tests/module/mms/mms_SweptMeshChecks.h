#pragma once
// Test support: the soundness of a solid mesh made by a sweep (translated,
// constant, revolved or general) and of its discrete topology:
// - every hexahedron and wedge has a positive volume at each corner;
// - the element count is source elements times layers (when given);
// - no two nodes lie closer than 1e-6 of the cell's size;
// - every discrete vertex node lies on its vertex, every discrete coedge
//   node on its curve and every discrete face node on its surface, within
//   the model's resolution (plus the single-precision rounding of the
//   coordinates), or within a fraction of the local element size;
// - every edge code of a discrete coedge names an element edge joining the
//   coedge's two nodes, and every face code of a discrete face an element
//   face whose nodes all lie in the discrete face;
// - node kinds are 3 on discrete vertices, else 2 on discrete coedges, else
//   1 on discrete faces, else 0;
// - the cell's discrete cell holds every element.
#include <string>

#include "msh_Mesh.h"

class gml_CellGI;

struct mms_SweptMeshExpectation {
  // The element count is checked when both are set.
  int sourceElements = -1;
  int layers = -1;
  // When above 0, nodes may lie this fraction of the local element size
  // (the shortest element edge at the node) off their geometry; constant
  // sweeps take 0.01.
  double sizeFraction = 0.0;
  bool checkKinds = true;
};

// The faults found, one a line; empty when the mesh is sound.
std::string mms_CheckSweptMesh(msh_Mesh const& mesh, gml_CellGI const* cell,
                               mms_SweptMeshExpectation const& expect = {});
