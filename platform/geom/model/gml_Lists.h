#pragma once
// Ordered lists of faces and coedges, the cell-face and face-edge queries,
// and the topology query object of a model.
#include <vector>

#include "gml_GeometricModel.h"

// An ordered list of faces.
class gml_FaceList {
public:
  gml_FaceList() = default;
  explicit gml_FaceList(std::vector<gml_FaceGI*> const& faces) : faces_(faces) {}
  int Length() const { return int(faces_.size()); }
  gml_FaceGI* GetFace(int i) const { return i >= 0 && i < Length() ? faces_[std::size_t(i)] : nullptr; }
  void Append(gml_FaceGI* f) { faces_.push_back(f); }
  // True when the face is in the list; its position then goes to `position`.
  bool Member(gml_FaceGI const* f, int* position = nullptr) const;
  // True when some face of the list has the vertex.
  bool IsVertexInFaceList(gml_VertexGI const* v) const;
  // The first edge the two faces share, or null.
  static gml_EdgeGI* GetCommonEdge(gml_FaceGI const* a, gml_FaceGI const* b);
  // True when the faces form one piece through the edges they share (also
  // for none or one face).
  bool IsConnected() const;
  std::vector<gml_FaceGI*> const& Faces() const { return faces_; }

private:
  std::vector<gml_FaceGI*> faces_;
};

// An ordered list of coedges.
class gml_CoedgeList {
public:
  gml_CoedgeList() = default;
  explicit gml_CoedgeList(std::vector<gml_CoedgeGI*> const& coedges) : coedges_(coedges) {}
  int Length() const { return int(coedges_.size()); }
  gml_CoedgeGI* GetCoedge(int i) const { return i >= 0 && i < Length() ? coedges_[std::size_t(i)] : nullptr; }
  void Append(gml_CoedgeGI* c) { coedges_.push_back(c); }
  bool Member(gml_CoedgeGI const* c, int* position = nullptr) const;
  // True when a coedge of the same edge is in the list (position as Member).
  bool EdgeInList(gml_CoedgeGI const* c, int* position = nullptr) const;
  std::vector<gml_CoedgeGI*> const& Coedges() const { return coedges_; }

private:
  std::vector<gml_CoedgeGI*> coedges_;
};

// True when the cell is on the front side of the face.
bool gml_FrontCell(gml_FaceGI const* face, gml_CellGI const* cell);
// The faces of a cell (none for a null cell).
std::vector<gml_FaceGI*> gml_GetCellFaces(gml_CellGI const* cell);
// The first face of cell a that bounds cell b too, or null.
gml_FaceGI const* gml_CommonFace(gml_CellGI const* a, gml_CellGI const* b);
// True when the coedge's edge lies inside a solid: it has faces, and each
// has a cell on both sides (no face at the edge bounds the solid).
bool gml_IsCoedgeInside(gml_CoedgeGI const* coedge);

// Topology queries on one model.
class gml_TopologyQuery : public mem_AllocationOperators {
public:
  explicit gml_TopologyQuery(gml_GeometricModel* model) : model_(model) {}
  virtual ~gml_TopologyQuery() = default;
  gml_GeometricModel* Model() const { return model_; }
  std::vector<gml_EdgeGI*> FaceEdges(gml_FaceGI const* face) const;
  std::vector<gml_FaceGI*> EdgeFaces(gml_EdgeGI const* edge) const;
  std::vector<gml_EdgeGI*> VertexEdges(gml_VertexGI const* vertex) const;
  // Faces sharing an edge with the face, each once, in index order.
  std::vector<gml_FaceGI*> AdjacentFaces(gml_FaceGI const* face) const;

private:
  gml_GeometricModel* model_;
};
