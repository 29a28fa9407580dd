#pragma once
// A group of faces meshed as one logical face (the faces of one side of a
// sweep or of a block), with the edge tests that group and pair them. It
// walks the geometric model, so it lives with the meshing module rather
// than with the mesh containers.
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class msh_PolyFace : public mem_AllocationOperators {
public:
  msh_PolyFace() = default;
  explicit msh_PolyFace(gml_FaceGI const* face) { Append(face); }

  void Append(gml_FaceGI const* face) { faces_.push_back(face); }
  int NumFaces() const { return int(faces_.size()); }
  gml_FaceGI const* Face(int i) const { return faces_[std::size_t(i)]; }
  std::vector<gml_FaceGI const*> const& Faces() const { return faces_; }
  bool Contains(gml_FaceGI const* face) const;
  bool ContainsVertex(gml_VertexGI const* v) const;
  // True when some edge bounds a face of this group and one of the other.
  bool CommonEdge(msh_PolyFace const& other) const;
  // True when the coedge's edge bounds exactly one face of the group once
  // (an edge between two faces of the group, or a seam, is inside it).
  bool IsBoundaryEdge(gml_CoedgeGI const* coedge) const;
  // The first face of the group that has the vertex, or null.
  gml_FaceGI const* GetFaceByVertex(gml_VertexGI const* v) const;
  // True when the face shares an edge with a face of the group.
  bool SharesEdgeWith(gml_FaceGI const* face) const;
  // The group's parts joined through shared edges, in the order of their
  // first faces; true when there is one.
  bool IsConnected(std::vector<msh_PolyFace>& parts) const;
  // The edge bounds exactly one face of the group (the group's boundary).
  bool IsBoundaryEdge(gml_EdgeGI const* edge) const;
  // The edge bounds two faces of the group (it runs inside the patch).
  bool IsInternalEdge(gml_EdgeGI const* edge) const;
  // The first of the candidate vertices (the corners of the face's
  // rectangle) that lies on no other face of the group: a corner of the
  // patch.
  bool IsCorner(gml_FaceGI const* face, std::vector<gml_VertexGI const*> const& candidates,
                gml_VertexGI const*& corner) const;
  // Moves the face to the front.
  void MoveToFront(gml_FaceGI const* face);

private:
  int FacesOnEdge(gml_EdgeGI const* edge) const;
  std::vector<gml_FaceGI const*> faces_;
};
