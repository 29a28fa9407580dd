#pragma once
// The frame every tool construction shares (private to the geometry area):
// the kernel's error state cleared, the kernel guarded, the result recorded
// for gml_Construct::Success and a failure's text set when the kernel left
// none.
#include <memory>

#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "gml_ToolGeometry.h"

// The tool of a non-null shape, or null with `failure` as the error text
// (when none is set); records the result for gml_Construct::Success.
std::unique_ptr<gml_ToolGeometry> gml_FinishConstruction(bool ok, TopoDS_Shape const& shape, char const* failure);
// Records a failed construction without an error text of its own.
void gml_MarkConstructionFailed();
// Sets a bad-input error text; false.
bool gml_BadConstructionInput(char const* text);

// Runs a construction that builds `shape`; null when it fails.
template <class F>
std::unique_ptr<gml_ToolGeometry> gml_BuildTool(char const* failure, F&& make) {
  cax_ClearError();
  TopoDS_Shape shape;
  bool ok = cax_RunGuarded([&] { return make(shape); });
  return gml_FinishConstruction(ok, shape, failure);
}
