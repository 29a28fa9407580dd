#pragma once
// The body a sketch exports: the faces of its section when it forms one,
// else the wires of its paths, in sketch coordinates, handed to a file
// writer (STEP, IGES, BREP ... as the export asks). "Cannot export sketch"
// (a nex_TextException) when the sketch makes no body or the writer fails.
// The stored sketch is not changed.
#include <functional>

#include <TopoDS_Shape.hxx>

class gml_File;
class ske_Sketch;

void sktK_WriteSketchToFile(ske_Sketch const& sketch, std::function<bool(TopoDS_Shape const&)> const& write);
// The same into a geometry file writer: the body as its one body, then
// the writer writes. The body is made before the file is touched.
void sktK_WriteSketchToFile(ske_Sketch const& sketch, gml_File& file);
