#pragma once
// The automatic search for entities to make soft on one part or instance:
// short edges (their end vertices), small faces, sliver faces and faces with
// small corner angles (an edge they share with a neighbour), redundant
// vertices and edges (where geometry runs on smoothly), and blends of large
// subtended angle or small radius (their smooth boundary edges). Every
// entity found passes vtp_IsCoedgeValidAsSoft or vtp_IsVertexValidAsSoft
// given those found before it, and the virtual faces they make keep a
// boundary.
#include <vector>

#include "gml_GeometricModel.h"

// The six switches and seven thresholds, in their order.
struct vtp_AutoVirtualTopoOptions {
  bool removeShortEdges = false;
  bool removeSmallFaces = false;
  bool removeSliverFaces = false;
  bool removeSmallAngleFaces = false;
  bool removeRedundantEnts = false;
  bool applyBlendControls = false;
  double shortEdgeThreshold = 0.0;      // length
  double smallFaceThreshold = 0.0;      // area
  double sliverFaceThreshold = 0.0;     // aspect ratio
  double smallFaceAngleThreshold = 0.0; // degrees
  double cornerAngleTol = 0.0;          // degrees
  double blendAngleTol = 0.0;           // degrees
  double blendRadiusTol = 0.0;          // length
};

// Measures the rules use.
// A face's aspect ratio: the square of its long side over its area, for
// the rectangle of the same area and perimeter (1 for a square).
double vtp_FaceAspectRatio(gml_FaceGI const* face);
// The smallest corner angle of the face, degrees (180 for a face without
// corners).
double vtp_SmallestCornerAngle(gml_FaceGI const* face);
// Radius and subtended angle (degrees) of a cylindrical or toroidal face;
// false for other faces.
bool vtp_BlendMeasures(gml_FaceGI const* face, double& radius, double& subtended);

class vtp_AutoVirtualTopoBuilder {
public:
  // Every face of the model.
  vtp_AutoVirtualTopoBuilder(gml_GeometricModel const* model, int instanceId, vtp_AutoVirtualTopoOptions const& options);
  // Only the given faces (other components are left out).
  vtp_AutoVirtualTopoBuilder(gml_GeometricModel const* model, std::vector<gml_GeometricComponent const*> const& faces,
                             int instanceId, vtp_AutoVirtualTopoOptions const& options);

  int InstanceId() const { return instanceId_; }
  gml_GeometricModel const* Model() const { return model_; }
  // The builder's one-byte switch (kept; the search does not read it).
  void SetSwitch(bool on) { switch_ = on; }
  bool Switch() const { return switch_; }

  void IdentifyEntitiesToSoften();
  // Appends what the last search found: vertices; edges as coedges.
  void GetSoftVertices(std::vector<gml_GeometricComponent const*>& out) const;
  void GetSoftEdges(std::vector<gml_GeometricComponent const*>& out) const;

private:
  gml_GeometricModel const* model_;
  std::vector<gml_FaceGI const*> faces_;
  int instanceId_;
  vtp_AutoVirtualTopoOptions options_;
  bool switch_ = false;
  std::vector<gml_GeometricComponent const*> vertices_;
  std::vector<gml_GeometricComponent const*> edges_;
};
