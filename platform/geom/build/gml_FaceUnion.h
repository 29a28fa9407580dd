#pragma once
// The union of a solid tool that stands on one planar face of a one-solid
// body and meets the body nowhere else (a boss on a face): the face takes
// the tool's footprint as one more loop and the tool's other faces join the
// shell, without a Boolean over the whole body. The body, history and so
// the persistent ids are those of the kernel's fuse of the two (which keeps
// every other entity and the tool's own faces as they are); indices may
// come in another order.
#include <memory>

#include <TopoDS_Shape.hxx>

class gml_GeometricModel;

class gml_FaceUnion {
public:
  // The model of the union, or null where the tool does not stand so (then
  // the kernel's Boolean is to run). The tool's entities go into the result
  // as they are; its footprint's edges gain their curves on the face.
  static std::unique_ptr<gml_GeometricModel> Unite(TopoDS_Shape const& tool, gml_GeometricModel const& model);
};
