#pragma once
// The sketcher's part of the model object: the model methods that make a
// sketch in the model's sketches repository, all deprecated since "6.6"
// (callable, not listed):
//   Sketch(name=, sheetSize=, gridSpacing=-1.0, transform=)   a new sketch
//   Sketch(name, sheetSize=100.0, gridSpacing=-1.0)            by position
//   Sketch(name=, objectToCopy=)                               a copy
//   SketchFromGeometryFile(name=, geometryFile=, scale=1.0)    the edges of
//   the geometry file's bodies (also as SketchFromIges, SketchFromAcis)
// Under a name already stored the new sketch replaces the old one. The
// answer is the "Sketch" object of the new sketch.
#include "bas_MdbIntObj.h"
#include "cax_Body.h"
#include <gp_Trsf.hxx>

#include <memory>

// The dimension precision of a sketch of that grid size: ceil(-log10 g)
// within 2 to 6 (2 for a grid size not above 0).
int sktK_DimensionPrecision(double gridSize);

// The placement of a "transform" argument: a Transform, a TransformMatrix,
// or twelve reals (the x, y and z axes, then the origin); the identity for
// none or an empty tuple. Errors name the method.
gp_Trsf sktK_SketchPlacement(omu_Primitive* given, char const* method);

class brp_AcisIntObj;
class gml_GeometricModel;

// The body a geometry-file object holds; without one an error naming the
// file is thrown.
cax_Body const& sktK_GeometryFileBody(brp_AcisIntObj const& file);
// A model of a copy of the body scaled by `scale` (a scale of exactly 1.0
// leaves the copy as it is); the body itself is never changed.
std::unique_ptr<gml_GeometricModel> sktK_ScaledModel(cax_Body const& body, double scale);

// The geometry kernel's persistent-attribute context set to 0 for its life
// (copies and temporary models take no persistent attributes), then given
// back as it was.
class sktK_NoAttributeContext {
public:
  sktK_NoAttributeContext();
  ~sktK_NoAttributeContext();
  sktK_NoAttributeContext(sktK_NoAttributeContext const&) = delete;
  sktK_NoAttributeContext& operator=(sktK_NoAttributeContext const&) = delete;

private:
  int saved_;
};

class sktK_ModelFragment : public bas_ModelFragment {
public:
  explicit sktK_ModelFragment(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<sktK_ModelFragment>(*this); }
  omu_Owned Sketch(omu_Arguments& args);
  omu_Owned SketchFromGeometryFile(omu_Arguments& args);
  // A sketch of the body's edges (scaled by `scale`) stored under `name`:
  // sheet twice the body's box, grid centred on the box ("Grid center moved
  // to sketch center" is warned); its identifier.
  unsigned MakeSketchFromBody(cax_Body const& body, cow_String const& name, double scale);
  // The model's path + ".sketches['<name>']" for every method.
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  static methodTable const deprecatedMethods[];
};
