#pragma once
// The body a sketch exports: the faces of its section when it forms one,
// else the wires of its paths, in sketch coordinates, handed to a file
// writer (STEP, IGES, BREP ... as the export asks). "Cannot export sketch"
// (a nex_TextException) when the sketch makes no body or the writer fails.
// The stored sketch is not changed.
#include <functional>
#include <string>

#include <TopoDS_Shape.hxx>

#include "cow_String.h"

class gml_BaseSketch;
class gml_File;
class gml_GeometryTranslator;
class gml_SatFile;
class ske_Sketch;

// The section's faces, else a compound of the paths' wires; null when the
// sketch gives neither (sections and paths are made on the sketch given).
TopoDS_Shape sktK_SketchBody(gml_BaseSketch& sketch);

void sktK_WriteSketchToFile(ske_Sketch const& sketch, std::function<bool(TopoDS_Shape const&)> const& write);
// The same into a geometry file writer: the body as its one body, then
// the writer writes. The body is made before the file is touched.
void sktK_WriteSketchToFile(ske_Sketch const& sketch, gml_File& file);

// Writes `fileName` through a temporary SAT file, "_" + the name's base
// name + ".sat": the requested name checked by the translator (its refusal
// passed on), the temporary one too (refused: `cannotCreate` with the
// temporary name in place of "%s", as a nex_TextException). The temporary
// file lies in a private directory of its own, so that it never meets a
// file of the user's; `fill` writes it, `translate` reads it (the
// requested name first), and file and directory go on every path, also
// when filling or translating fails.
using sktK_SatTranslation =
    std::function<void(gml_GeometryTranslator const&, std::string const& target, std::string const& sat)>;
// The translator calls of the IGES (with its flavour code), VDA-FS and
// STEP exports.
sktK_SatTranslation sktK_ToIges(int flavor);
sktK_SatTranslation sktK_ToVda();
sktK_SatTranslation sktK_ToStep();
void sktK_ExportThroughSat(cow_String const& fileName, char const* cannotCreate,
                           std::function<void(gml_SatFile&)> const& fill, sktK_SatTranslation const& translate);
