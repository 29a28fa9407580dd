// The Netgen module beneath tet_FluentMesher (see tet_Backend.h), run in
// the meshers' worker process. The setting, clamped to [-1, 0], takes
// Netgen's volume optimisation from its own three steps (0) down to one
// (-1), for a caller whose own raise follows.
#include <array>
#include <string>
#include <vector>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <exception>
#include <sstream>

namespace nglib {
#include <nglib.h>
}

namespace {

void NetgenSession() {
  static bool up = [] {
    nglib::Ng_Init();
    return true;
  }();
  (void)up;
}

// Deletes the Netgen mesh on every path.
struct NetgenMesh {
  nglib::Ng_Mesh* mesh = nglib::Ng_NewMesh();
  ~NetgenMesh() { nglib::Ng_DeleteMesh(mesh); }
};

}  // namespace

extern "C" bool trevlin_tet_volume(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                   std::vector<std::array<int, 3>> const& inside, bool optimize, double setting,
                                   std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                   std::string& log) {
  if (!inside.empty()) {
    log += "cannot keep faces inside the volume: Netgen fills closed shells only\n";
    return false;
  }
  NetgenSession();
  // Netgen reports on the standard streams: kept in the log instead.
  std::ostringstream said;
  struct Capture {
    std::streambuf* out;
    std::streambuf* err;
    explicit Capture(std::ostringstream& to) : out(std::cout.rdbuf(to.rdbuf())), err(std::cerr.rdbuf(to.rdbuf())) {}
    ~Capture() {
      std::cout.rdbuf(out);
      std::cerr.rdbuf(err);
    }
  };
  struct Keep {
    std::ostringstream& said;
    std::string& log;
    ~Keep() { log += said.str(); }
  } keep{said, log};
  Capture capture(said);
  std::size_t count = xyz.size() / 3;
  NetgenMesh m;
  for (std::size_t n = 0; n < count; ++n) {
    double p[3] = {xyz[n * 3], xyz[n * 3 + 1], xyz[n * 3 + 2]};
    nglib::Ng_AddPoint(m.mesh, p);
  }
  // Netgen wants the triangles turning counter-clockwise seen from
  // outside; a boundary that turns the other way (its enclosed volume
  // negative) is handed over reversed.
  double enclosed = 0.0;
  for (auto const& t : triangles) {
    double const* p = &xyz[std::size_t(t[0]) * 3];
    double const* q = &xyz[std::size_t(t[1]) * 3];
    double const* r = &xyz[std::size_t(t[2]) * 3];
    enclosed += p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) + p[2] * (q[0] * r[1] - q[1] * r[0]);
  }
  bool reverse = enclosed < 0.0;
  double longest = 0.0;
  for (auto const& t : triangles) {
    int pi[3] = {t[0] + 1, t[reverse ? 2 : 1] + 1, t[reverse ? 1 : 2] + 1};
    nglib::Ng_AddSurfaceElement(m.mesh, nglib::NG_TRIG, pi);
    for (int k = 0; k < 3; ++k) {
      std::size_t a = std::size_t(t[std::size_t(k)]), b = std::size_t(t[std::size_t((k + 1) % 3)]);
      double d = std::sqrt((xyz[a * 3] - xyz[b * 3]) * (xyz[a * 3] - xyz[b * 3]) +
                           (xyz[a * 3 + 1] - xyz[b * 3 + 1]) * (xyz[a * 3 + 1] - xyz[b * 3 + 1]) +
                           (xyz[a * 3 + 2] - xyz[b * 3 + 2]) * (xyz[a * 3 + 2] - xyz[b * 3 + 2]));
      longest = std::max(longest, d);
    }
  }
  nglib::Ng_Meshing_Parameters mp;
  mp.maxh = std::max(longest, 1e-12);
  // Netgen's volume call reads only the step count, not optvolmeshenable.
  mp.optvolmeshenable = optimize ? 1 : 0;
  mp.optsteps_3d = optimize ? 3 + int(std::lround(2.0 * std::max(-1.0, std::min(0.0, setting)))) : 0;
  mp.check_overlapping_boundary = 1;
  nglib::Ng_Result result;
  try {
    result = nglib::Ng_GenerateVolumeMesh(m.mesh, &mp);
  } catch (std::exception const& e) {
    log += std::string("Netgen failed: ") + e.what() + "\n";
    return false;
  } catch (...) {
    log += "Netgen failed with an exception\n";
    return false;
  }
  if (result != nglib::NG_OK) {
    log += "Netgen volume meshing answered " + std::to_string(int(result)) + "\n";
    return false;
  }
  int np = nglib::Ng_GetNP(m.mesh), ne = nglib::Ng_GetNE(m.mesh);
  if (np < int(count) || ne <= 0) return false;
  nodes.resize(std::size_t(np) * 3);
  for (int i = 0; i < np; ++i) nglib::Ng_GetPoint(m.mesh, i + 1, &nodes[std::size_t(i) * 3]);
  tets.resize(std::size_t(ne));
  for (int e = 0; e < ne; ++e) {
    int pi[10];
    if (nglib::Ng_GetVolumeElement(m.mesh, e + 1, pi) != nglib::NG_TET) return false;
    for (int k = 0; k < 4; ++k) tets[std::size_t(e)][std::size_t(k)] = pi[k] - 1;
  }
  return true;
}
