#pragma once
// The libraries beneath the tetrahedral meshers live in modules of their
// own, next to the library, loaded on first use: a process that never
// fills a volume never loads Gmsh or Netgen (nor runs their start-up code).
// Each module exports one entry, `trevlin_tet_volume`, of this form: the
// boundary's coordinates and triangles in, the nodes (the boundary's first)
// and tetrahedra out, with what the mesher wrote; false when the volume
// could not be meshed.
#include <array>
#include <string>
#include <vector>

using tet_VolumeFill = bool (*)(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                bool optimize, double setting, std::vector<double>& nodes,
                                std::vector<std::array<int, 4>>& tets, std::string& log);

// The entry of the module (a file name such as "libtrevlin_tet_gmsh.so",
// looked for beside this library first); null with the reason in `error`
// when it cannot be loaded.
tet_VolumeFill tet_LoadBackend(char const* module, std::string& error);
