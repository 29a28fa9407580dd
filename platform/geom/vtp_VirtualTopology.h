#pragma once
// Soft entities and the virtual coedges they make. Meshing ignores a soft
// vertex or edge: the two coedges of a loop that meet at a soft vertex mesh
// as one virtual coedge (a combined edge), and a soft edge drops out of the
// boundary of its faces, which mesh across it. A model has soft entities
// when its integrator of virtual components is a vtp_VirtualTopology.
#include <map>
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"
#include "vtp_Coedge.h"

class vtp_VirtualTopology : public gml_VirtualCompIntegrator {
public:
  vtp_VirtualTopology() = default;
  ~vtp_VirtualTopology() override;
  vtp_VirtualTopology(vtp_VirtualTopology const&) = delete;
  vtp_VirtualTopology& operator=(vtp_VirtualTopology const&) = delete;

  bool HasVirtualComps() const override { return true; }
  // Whether the vertex or edge is soft, and the feature that made it soft.
  // The answers must not change while the integrator is installed: the
  // virtual coedges are built from them once per face.
  virtual bool IsSoft(gml_GeometricComponent const* gc, int& featureId) const = 0;

  // The face's coedges as virtual topology shows them, loop by loop: its
  // coedges on edges that are not soft, each run of them joined at soft
  // vertices replaced by one virtual coedge over them.
  std::vector<gml_GeometricComponent const*> const& FaceCoedges(gml_FaceGI const* face) const;
  // The virtual coedge of the coedge's face over the coedge (or a coedge on
  // its edge); null when there is none.
  vtp_Coedge const* ParentCoedge(gml_CoedgeGI const* child) const;
  // The virtual coedge of the face with the vertex between two of its
  // children; null when there is none.
  vtp_Coedge const* CombinedCoedgeAt(gml_FaceGI const* face, gml_VertexGI const* vertex) const;

private:
  struct FaceCoedgeList {
    std::vector<std::unique_ptr<vtp_Coedge>> made;
    std::vector<gml_GeometricComponent const*> coedges;
  };
  FaceCoedgeList const& Of(gml_FaceGI const* face) const;
  bool Soft(gml_GeometricComponent const* gc) const;

  mutable std::map<gml_FaceGI const*, FaceCoedgeList> faces_;
};

// The model's virtual topology (null when its integrator is none).
vtp_VirtualTopology const* vtp_VirtualTopologyOf(gml_GeometricComponent const* gc);
// Whether the vertex or edge (a coedge stands for its edge) is soft virtual
// topology, and in `featureId` the feature that made it soft.
bool gml_IsSoftVirtTopo(gml_GeometricComponent const* gc, int& featureId);

// Whether the coedge's edge may become soft: it is not soft yet and lies
// between two faces (two coedges, on two faces or twice on one). With
// `measure`, `angle` is the angle between the faces' normals at the edge's
// midpoint (0 where they run on smoothly) and `measured` tells whether it
// could be taken.
bool vtp_IsCoedgeValidAsSoft(gml_CoedgeGI const* coedge, bool measure, double& angle, bool& measured);
// Whether the vertex may become soft when the given edges are soft as well:
// it is not soft yet and no other edge meets it (it lies inside combined
// faces), or exactly two other edges do, which it then joins. With
// `measure`, `angle` is the turn between those two edges at the vertex (0
// when one runs straight on into the other).
bool vtp_IsVertexValidAsSoft(std::vector<gml_CoedgeGI const*> const& softEdges, gml_VertexGI const* vertex,
                             bool measure, double& angle, bool& measured);
