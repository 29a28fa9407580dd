#pragma once
// msh_MeshUnzipper: opens a native mesh along a cut. The nodes on the cut
// are given copies so that the elements on the two sides of it no longer
// share them: around each such node the elements that still meet through
// an element edge (for surface elements) or an element face (for solid
// elements) off the cut form one side, and every side but the first gets
// a copy of the node. A node the elements reach around the cut's end (a
// crack tip) stays one. The discrete faces, coedges and cells take the
// copies their elements use.
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class msh_Mesh;

class msh_MeshUnzipper : public mem_AllocationOperators {
public:
  explicit msh_MeshUnzipper(msh_Mesh& mesh) : mesh_(mesh) {}

  // Along a chain of coedges (joined end to end) whose both ends lie on the
  // free boundary: every node of the chain's discrete coedges may be split.
  // False, with nothing changed, when a coedge of the chain is not meshed.
  bool UnzipAlongCoedges(std::vector<gml_CoedgeGI const*> const& chain);
  // The node at the fixed vertex is kept one, and so is the node at the
  // far end when it is not open.
  bool UnzipAlongCoedges(std::vector<gml_CoedgeGI const*> const& chain, gml_VertexGI const* fixed,
                         gml_VertexGI const* farEnd, bool farEndOpen);
  // Along the faces; the nodes on the front coedges are kept one. False,
  // with nothing changed, when a face is not meshed.
  bool UnzipAlongFaces(gml_FaceGI const* const* faces, int faceCount, gml_CoedgeGI const* const* front,
                       int frontCount);

  // Nodes added by the last unzip.
  int NodesAdded() const { return added_; }

private:
  struct Cut;
  bool Split(Cut const& cut);

  msh_Mesh& mesh_;
  int added_ = 0;
};
