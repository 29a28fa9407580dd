#pragma once
// Chains of seam-crack entities handed to the mesh unzipper: msh_PolyCurve,
// coedges joined end to end into one open or closed curve, and
// msh_PolyFace, faces joined through shared edges into one group.
#include <vector>

#include "gml_GeometricComponent.h"
#include "gml_Lists.h"
#include "mem_AllocationOperators.h"

class msh_PolyCurve : public mem_AllocationOperators {
public:
  explicit msh_PolyCurve(gml_CoedgeGI const* first);

  // The coedge's edge is not in the chain yet and meets an open end of it.
  bool IsConnected(gml_CoedgeGI const* coedge) const;
  // Adds a connected coedge at the end it meets.
  void AddCurve(gml_CoedgeGI const* coedge);

  // The chain's coedges in order along it, and whether each runs along the
  // chain (else against it).
  std::vector<gml_CoedgeGI const*> const& Coedges() const { return coedges_; }
  std::vector<bool> const& Along() const { return along_; }
  gml_VertexGI const* StartVertex() const { return start_; }
  gml_VertexGI const* EndVertex() const { return end_; }
  bool IsClosed() const { return start_ == end_; }

private:
  bool Holds(gml_EdgeGI const* e) const;

  std::vector<gml_CoedgeGI const*> coedges_;
  std::vector<bool> along_;
  gml_VertexGI const* start_;
  gml_VertexGI const* end_;
};

class msh_PolyFace : public mem_AllocationOperators {
public:
  explicit msh_PolyFace(gml_FaceGI* first) { faces_.Append(first); }

  // The face is not in the group and shares an edge with a face of it.
  bool CommonEdge(gml_FaceGI const* face) const;
  void Append(gml_FaceGI* face) { faces_.Append(face); }
  gml_FaceList const& Faces() const { return faces_; }

private:
  gml_FaceList faces_;
};
