#pragma once
// Tetrahedral meshing of CAD-made solids through generateMesh, checked by
// code that knows nothing of the meshers: the solids of the corpus (built
// here with OpenCASCADE) and the real parts, meshed at a seed size of the
// solid's box diagonal over a divisor.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

namespace tetcorpus {

// A solid of the corpus and how it is built.
struct Part {
  char const* name;
  std::function<TopoDS_Shape()> build;
};
std::vector<Part> const& Corpus();
TopoDS_Shape Build(std::string const& name);

// The divisors of the box diagonal that give the seed sizes of the sweep.
std::vector<int> const& Divisors();
// Every divisor from 4 to 16, for a part seeded by size alone.
std::vector<int> const& EveryDivisor();

// Writes the shape as a BREP or a STEP file ("brep", "step").
void Write(TopoDS_Shape const& shape, std::string const& format, std::string const& path);
// Reads a BREP or STEP file with OpenCASCADE alone.
TopoDS_Shape Read(std::string const& path);

// What meshing the file at the seed size gave.
struct Result {
  std::string error;     // the text the script would see, or empty
  std::string faults;    // the checks that failed, one a line
  double volume = 0.0;   // of the tetrahedra
  double expected = 0.0; // of the solids (BRepGProp)
  int elements = 0, nodes = 0, hull = 0;  // tetrahedra, nodes, hull triangles
  double leastShape = 0.0;  // the least scaled Jacobian of the tetrahedra
  double medianShape = 0.0;  // and their median
  std::vector<double> xyz;               // the mesh's nodes, three numbers each
  std::vector<std::array<int, 4>> tets;  // and its tetrahedra
};

// Imports the file into a part, asks for tetrahedra on every cell, seeds
// the part at `size` and generates its mesh; then checks the mesh against
// `reference` (the file as OpenCASCADE reads it):
// - every element a tetrahedron of positive volume;
// - every element face used by one or two tetrahedra; those used once
//   form a closed surface round each block of tetrahedra joined through
//   their faces (solids touching along an edge share its nodes only),
//   whose corners lie on the solid's faces within the model's tolerance
//   (so every inner triangle has two tetrahedra);
// - no two nodes of one block closer than a hundredth of the seed (or a
//   quarter of the solid's shortest edge, when that is shorter);
// - the volume within 0.5 % of the solids' or no further from it than
//   Gmsh's own mesh of the file at the same element size.
// Seeds by size and curvature unless byCurvature is false (by size only,
// the seeds of a part without seeds of its own). Without `againstGmsh`
// the volume is only measured, never checked.
Result MeshAndCheck(std::string const& path, TopoDS_Shape const& reference, double size, bool byCurvature = true,
                    bool againstGmsh = true);

// Rows of the sweep that do not pass yet, with the reason: a row that
// ends the process is not run; any other is run, and skipped with its
// reason and its faults only when it still fails. A row whose input
// cannot mesh names the error it must end with instead.
struct Known {
  char const* part;    // a corpus part or a real file ("... by size": seeded by size alone)
  char const* format;  // "brep", "step" or "" for either
  int divisor;
  bool endsProcess;
  char const* why;
  char const* error = nullptr;  // the script's error, exactly, with no mesh made
};
Known const* KnownFailure(std::string const& part, std::string const& format, int divisor);

// Meshes the file at its box diagonal over the divisor and expects every
// check to pass; a known failure that still fails is skipped with its
// reason and faults. Prints one line of the row's figures (tetrahedra,
// least shape, volume against the solids').
void ExpectMeshes(std::string const& path, std::string const& label, Known const* known, int divisor,
                  bool byCurvature = true);

// The box diagonal of the shape.
double Diagonal(TopoDS_Shape const& shape);

// The volume of Gmsh's linear tetrahedra of the file at the element
// size, from Gmsh's own Python module in a process of its own; negative
// when Gmsh gives none.
double GmshVolume(std::string const& path, double size);

}  // namespace tetcorpus
