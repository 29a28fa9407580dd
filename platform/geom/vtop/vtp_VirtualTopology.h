#pragma once
// Soft entities and the virtual coedges they make. Meshing ignores a soft
// vertex or edge: the two coedges of a loop that meet at a soft vertex mesh
// as one virtual coedge (a combined edge), and a soft edge drops out of the
// boundary of its faces, which mesh across it. A model has soft entities
// when its integrator of virtual components is a vtp_VirtualTopology.
#include <functional>
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"
#include "vtp_Coedge.h"

class vtp_VirtualTopology : public gml_VirtualCompIntegrator {
public:
  bool HasVirtualComps() const override { return true; }
  // Whether the vertex or edge is soft, and the feature that made it soft.
  virtual bool IsSoft(gml_GeometricComponent const* gc, int& featureId) const = 0;
};

// The boundary of a face as virtual topology shows it, loop by loop: its
// coedges on edges that are not soft, each run of them joined at soft
// vertices replaced by one virtual coedge over them (a loop joined all
// round is one closed virtual coedge). It owns those virtual coedges; the
// face's model must not change while it lives.
class vtp_FaceBoundary {
public:
  vtp_FaceBoundary(vtp_VirtualTopology const& vt, gml_FaceGI const* face);
  vtp_FaceBoundary(vtp_FaceBoundary const&) = delete;
  vtp_FaceBoundary& operator=(vtp_FaceBoundary const&) = delete;

  // Each a coedge of the face or a virtual coedge.
  std::vector<gml_GeometricComponent const*> const& Coedges() const { return coedges_; }
  // The virtual coedge over the coedge (or a coedge on its edge); null when
  // there is none.
  vtp_Coedge const* ParentCoedge(gml_CoedgeGI const* child) const;
  // The virtual coedge with the vertex between two of its children; null
  // when there is none.
  vtp_Coedge const* CombinedCoedgeAt(gml_VertexGI const* vertex) const;

private:
  std::vector<std::unique_ptr<vtp_Coedge>> made_;
  std::vector<gml_GeometricComponent const*> coedges_;
};

// The model's virtual topology (null when its integrator is none).
vtp_VirtualTopology const* vtp_VirtualTopologyOf(gml_GeometricComponent const* gc);
// Whether the vertex or edge (a coedge stands for its edge) is soft virtual
// topology, and in `featureId` the feature that made it soft.
bool gml_IsSoftVirtTopo(gml_GeometricComponent const* gc, int& featureId);

// Whether the coedge's edge may become soft: it is not soft yet and lies
// between two faces (two coedges, on two faces or twice on one) or inside
// one face (a single coedge held internal to it). With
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
// The same with the edges to be soft answered by `willBeSoft` (for callers
// holding many, in a hashed set).
bool vtp_IsVertexValidAsSoftIf(std::function<bool(gml_EdgeGI const*)> const& willBeSoft, gml_VertexGI const* vertex,
                             bool measure, double& angle, bool& measured);
