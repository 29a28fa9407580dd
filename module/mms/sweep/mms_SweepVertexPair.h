#pragma once
// Records of a uniform sweep: where each target vertex is swept from, the
// node strips of each side face, the pairing of target with source faces
// and the look-ups of a swept mesh's association.
#include <unordered_map>
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_PolyCurve.h"

class msh_DCoedge;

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

// Look-ups of one swept-mesh association, each built once per generation:
// strip positions by node, side strips by target edge, the source mesh's
// discrete coedges by end vertex and by edge, a source element at each
// source node, source nodes by their last-layer image, and the discrete
// coedges made so far by edge.
struct mms_SweptMeshIndex {
  void const* source = nullptr;
  bool stripsIndexed = false;
  std::vector<std::unordered_map<int, int>> stripPositions;
  std::unordered_map<gml_EdgeGI const*, int> stripOfEdge;
  bool coedgesIndexed = false;
  std::unordered_multimap<gml_VertexGI const*, msh_DCoedge const*> sourceCoedgesByVertex;
  std::unordered_map<gml_EdgeGI const*, msh_DCoedge*> sourceCoedgesByEdge;
  std::vector<int> elementAtNode;
  std::vector<unsigned char> positionAtNode;
  std::unordered_map<int, int> sourceOfLastImage;
  void const* madeArray = nullptr;
  int madeIndexed = 0;
  std::unordered_map<gml_EdgeGI const*, msh_DCoedge*> madeByEdge;
  void Clear() { *this = mms_SweptMeshIndex(); }
};
