#pragma once
// Booleans of a solid tool with a one-solid body that the tool meets only
// on one or two planar faces, made where it meets them instead of over the
// whole body. The body, history and so the persistent ids are those of the
// kernel's Boolean of the two (which keeps every other entity as it is);
// indices may come in another order.
#include <memory>

#include <TopoDS_Shape.hxx>

class gml_GeometricModel;

class gml_LocalBoolean {
public:
  // The union with a tool of planar faces and straight edges that stands on
  // one planar face (a boss on a face): the face takes the tool's footprint
  // as one more loop and the tool's other faces join the shell; the
  // footprint's edges gain their curves on the face. Null where the tool
  // does not stand so (then the kernel's Boolean is to run).
  static std::unique_ptr<gml_GeometricModel> Unite(TopoDS_Shape const& tool, gml_GeometricModel const& model);
  // The tool taken from the body where it meets the body through one planar
  // face, or through two parallel ones on either side of the material, and
  // leaves one new face beside them with at most one beyond it (a round
  // hole, blind or through): the kernel cuts the tool from the block of
  // material round it, and the faces take the loops it leaves on them.
  // Null where the tool meets the body otherwise.
  static std::unique_ptr<gml_GeometricModel> Subtract(TopoDS_Shape const& tool, gml_GeometricModel const& model);
};
