#pragma once
// sptK_PartitionFragment: the partition commands on parts and the root
// assembly. Each reads its keywords, checks them (a refusal raises the
// module's message and changes nothing), constructs its partition feature on
// the object's feature list and has the list regenerate and append it. It
// answers True when the partition was made, and False, the list as it was,
// when the regeneration failed or left geometry that is no longer a good
// body.
#include <memory>

#include "ftr_PrimaryObjFragment.h"

class ftr_Feature;
class ftr_FeatureList;

class sptK_PartitionFragment : public ftr_PrimaryObjFragment {
public:
  sptK_PartitionFragment();
  sptK_PartitionFragment(sptK_PartitionFragment const&) = default;
  omu_Owned Copy() const override { return std::make_unique<sptK_PartitionFragment>(*this); }

  omu_Owned PartitionFaceByShortestPath(omu_Arguments& args);
  omu_Owned PartitionFaceByCurvedPathEdgeParams(omu_Arguments& args);
  omu_Owned PartitionFaceByCurvedPathEdgePoints(omu_Arguments& args);
  omu_Owned PartitionFaceByExtendFace(omu_Arguments& args);
  omu_Owned PartitionFaceByIntersectFace(omu_Arguments& args);
  omu_Owned PartitionFaceByDatumPlane(omu_Arguments& args);
  omu_Owned PartitionCellByPlanePointNormal(omu_Arguments& args);
  omu_Owned PartitionCellByPlaneThreePoints(omu_Arguments& args);
  omu_Owned PartitionCellByPlaneNormalToEdge(omu_Arguments& args);
  omu_Owned PartitionCellByDatumPlane(omu_Arguments& args);
  omu_Owned PartitionCellByExtendFace(omu_Arguments& args);
  omu_Owned PartitionCellByPatchNCorners(omu_Arguments& args);
  omu_Owned PartitionCellByExtrudeEdge(omu_Arguments& args);
  omu_Owned PartitionCellBySweepEdge(omu_Arguments& args);
  omu_Owned PartitionCellByPatchNEdges(omu_Arguments& args);
  omu_Owned PartitionEdgeByParam(omu_Arguments& args);
  omu_Owned PartitionEdgeByPoint(omu_Arguments& args);
  omu_Owned PartitionEdgeByDatumPlane(omu_Arguments& args);
  // False, with the warning that the face was not partitioned, when the
  // subdivider left it as it was.
  omu_Owned PartitionFaceByAuto(omu_Arguments& args);
  omu_Owned PartitionFaceBySketch(omu_Arguments& args);
  omu_Owned PartitionFaceBySketchThruAll(omu_Arguments& args);
  omu_Owned PartitionFaceBySketchDistance(omu_Arguments& args);
  omu_Owned PartitionFaceBySketchRefPoint(omu_Arguments& args);
  omu_Owned PartitionCellBySketch(omu_Arguments& args);
  // The placement of a sketch on a plane of the part, as a tuple of the
  // 3 x 4 matrix's rows (rotation and translation), to place a new sketch.
  omu_Owned MakeSketchTransform(omu_Arguments& args);
  // Adds the part's edges that lie in the sketch's plane to the sketch as
  // reference geometry tied to them; answers how many were added.
  // With a "Sketch" the sketcher session projects the picked edges and
  // vertices (every edge when none is picked, by the filter) as reference
  // geometry; upToFeature leaves out what that feature or a later one made.
  omu_Owned projectReferencesOntoSketch(omu_Arguments& args);
  // The picked edges into a "Sketch" as reference geometry with regular
  // copies, tied to the edges (constrainToBackground) or free (draw type 7);
  // "Some edges must be specified" without edges.
  omu_Owned projectEdgesOntoSketch(omu_Arguments& args);
  static methodTable const methods[];

  // Regenerates and appends the feature (taken over); a feature that comes
  // with the invalid-geometry mark is deleted again. True when it stays.
  static bool RegenerateAndAppend(ftr_FeatureList& list, std::unique_ptr<ftr_Feature> feature);

private:
  ftr_FeatureList& TargetList() const;
};
