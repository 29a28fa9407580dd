#pragma once
// The background of adaptive remeshing: target element sizes over the
// region of a mesh (from an error estimate of an earlier analysis), and
// per face the mesh the sizes were estimated on.
#include <memory>

#include "btr_Vec.h"
#include "cow_List.h"
#include "mem_AllocationOperators.h"

class gml_GeometricComponent;
class msh_Mesh;

class bgm_AdaptiveSize : public mem_AllocationOperators {
public:
  virtual ~bgm_AdaptiveSize() = default;
  // The target size at a point; false when the point lies outside the
  // background.
  virtual bool TargetSizeAtCoord(btr_Vec const& p, double& size) const = 0;
  // Above 0, users of the field print their progress on the debug printer.
  virtual int DebugFlag() const { return 0; }
  // The face's existing mesh (its nodes, its triangles or quadrilaterals
  // and its discrete vertices and coedges) and a target size per node;
  // false when the background has none for the face.
  virtual bool NativeFaceMesh(gml_GeometricComponent const* face, std::unique_ptr<msh_Mesh>& mesh,
                              cow_List<float>& sizes) const {
    (void)face;
    (void)mesh;
    (void)sizes;
    return false;
  }
};
