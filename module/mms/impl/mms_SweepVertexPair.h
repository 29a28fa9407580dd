#pragma once
// Records of a uniform sweep: where each target vertex is swept from, the
// node strips of each side face, and the pairing of target with source
// faces.
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_PolyCurve.h"

// One target vertex and the source vertex swept onto it: the vertex itself
// when it lies on both end faces, null when it lies part-way along a side
// face (then a strip node is moved onto it).
struct mms_SweepVertexPair {
  gml_VertexGI const* _target = nullptr;
  gml_VertexGI const* _source = nullptr;
  // The side face (opposite pair) that carries it.
  int _sideIndex = 0;
  // The node placed on a vertex inside a side face.
  int _node = 0;
  // That node moved further than half the way to its nearer strip
  // neighbour.
  bool _movedFar = false;
};

// The end curves of one side face and the source and last-layer nodes and
// elements along them.
struct mms_SideFaceStrip {
  int _sideIndex = 0;
  msh_PolyCurve _targetCurve;
  msh_PolyCurve _sourceCurve;
  std::vector<int> _sourceNodes;
  std::vector<int> _sourceElements;
  // 1-based edge number of each source element on the curve.
  std::vector<unsigned char> _sourceEdgeNumbers;
  std::vector<int> _targetNodes;
  std::vector<int> _targetElements;
  std::vector<unsigned char> _targetEdgeNumbers;
  int _numNodes = 0;
  int _numElements = 0;
};

// A target face and the source face it is swept from.
struct mms_FacePair {
  gml_FaceGI const* target = nullptr;
  gml_FaceGI const* source = nullptr;
};
