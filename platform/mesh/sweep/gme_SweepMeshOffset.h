#pragma once
// Layers of elements offset from picked element faces of a mesh.
//
// The rule:
// - Each picked face is taken by its corners (a triangle or a
//   quadrilateral; the mid-side nodes of second-order faces are left out).
//   A face of a solid element faces away from its element; a surface
//   element's face 0 is its first side (the normal of its corners by the
//   right-hand rule), face 1 its second side (the opposite normal).
// - A node's offset normal is the average of the unit normals of the picked
//   faces around it, made unit. With constant thickness at corners it is
//   lengthened by 1 / min(n . n_f) over those faces (at most four times),
//   so that every layer keeps its thickness measured from each face's
//   plane; else the layers are spaced along the unit normal.
// - Node layer k lies at distance initialOffset + k t from the faces along
//   the normal: OUTWARD along it, INWARD against it, BOTH one stack each
//   way (the base layer, when it lies on the faces, made once).
// - SOLID: numLayers layers of elements between node layers 0 .. numLayers,
//   t = totalThickness / numLayers: a hexahedron ("C3D8R") over a
//   quadrilateral, a wedge ("C3D6") over a triangle, each with its bottom
//   on the lower node layer and a positive volume.
// - SHELL: numLayers layers of surface elements ("S4R", "S3R") on node
//   layers 0 .. numLayers - 1, t = totalThickness / (numLayers - 1) (one
//   layer: at the initial offset), each as oriented as its face.
// - With shareNodes and no initial offset the base layer is the faces' own
//   nodes; else every layer has nodes of its own.
// - The region flag is the caller's and kept as given; the layers do not
//   depend on it.
// New nodes and elements are appended (their labels the next free ones), in
// layer order within each stack; everything is one pass over the faces and
// one over their nodes per layer.
#include <vector>

#include "bme_FEMList.h"

class gme_Mesh;

enum gme_OffsetOrient { gme_OUTWARD = 0, gme_INWARD = 1, gme_BOTH = 2 };
enum gme_OffsetType { gme_SOLID = 0, gme_SHELL = 1 };

class gme_SweepMeshOffset {
public:
  // The mesh and the face list stay the caller's; the faces are of that
  // mesh.
  gme_SweepMeshOffset(gme_Mesh* mesh, bme_FEMFaceList const& faces, int numLayers, double totalThickness,
                      double initialOffset, gme_OffsetType meshType, gme_OffsetOrient direction, bool shareNodes,
                      bool constantThicknessCorners, bool regionFlag);

  // Adds the layers; throws (the mesh unchanged) when no face is picked,
  // the layer count is below 1, a thickness is negative or not finite, a
  // face is not a triangle or quadrilateral, or a node's normals cancel.
  // Returns the number of elements made.
  int GenerateOffsetMesh();

  bool RegionFlag() const { return regionFlag_; }

private:
  gme_Mesh* mesh_;
  bme_FEMFaceList const& faces_;
  int numLayers_;
  double totalThickness_;
  double initialOffset_;
  gme_OffsetType type_;
  gme_OffsetOrient direction_;
  bool shareNodes_;
  bool constantThicknessCorners_;
  bool regionFlag_;
};
