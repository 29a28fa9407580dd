#pragma once
// The libraries beneath the tetrahedral meshers live in modules of their
// own, next to the library. Each module exports one entry,
// `trevlin_tet_volume`, of this form: the boundary's coordinates and
// triangles (the closed shell, then those inside it, to be kept as faces
// between tetrahedra) in, the nodes (the boundary's first) and tetrahedra out, with
// what the mesher wrote; false when the volume could not be meshed. A
// module may also export `trevlin_tet_start` (no arguments), called once
// in the worker before its first fill.
//
// A module never runs in the caller's process: its fills run in a worker
// process (`trevlin_tet_worker`, beside the library), the boundary and
// the result handed over on pipes. As many fills run at once, of all
// modules together, as the library's threads (utl_Threads); a module's
// workers are started as its fills find the others busy and kept for the
// next fills (up to the thread count), so the libraries beneath load once
// a worker.
// A mesher that calls `exit`, aborts, crashes or hangs ends only its
// worker (started again for the next fill) and the run fails with the
// reason; the meshers' global state (Gmsh keeps one per process) is never
// the caller's, so a caller's own use of the same libraries in its
// process neither breaks nor is broken by ours. Each fill runs on a
// cleared model with one thread, in a child of the worker forked for the
// fill, so nothing a mesher keeps between runs reaches the next: the same
// input gives the same mesh. The child ends once it has replied, so a
// module leaves its state as it is after a fill.
#include <array>
#include <atomic>
#include <string>
#include <vector>

using tet_VolumeFill = bool (*)(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                std::vector<std::array<int, 3>> const& inside, bool optimize, double setting,
                                std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                std::string& log);

// Runs the entry of `module` (a file name such as "libtrevlin_tet_gmsh.so",
// beside this library) in a worker process, giving it at most `seconds`
// of wall time. False with the reason in `log` when the module failed,
// could not be run, ended its process or ran out of time, or when
// `*abandon` came to hold first (the fill is then stopped; its worker stays
// for the next fill).
// The largest peak memory (resident megabytes) a mesher's worker reported
// so far in this process.
double tet_WorkerPeakMegabytes();

// How many more fills could start now without waiting for a worker (a
// moment's reading: other threads may take them first).
int tet_SpareWorkers();

// Starts workers of `module` (not waiting for them) until it has `count`
// of them, up to the thread count, taken by fills or kept free for the
// next ones: their libraries load while the caller goes on.
void tet_StartWorkers(char const* module, int count);

bool tet_RunBackend(char const* module, std::vector<double> const& xyz,
                    std::vector<std::array<int, 3>> const& triangles, std::vector<std::array<int, 3>> const& inside,
                    bool optimize, double setting, double seconds,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log,
                    std::atomic<bool> const* abandon = nullptr);
