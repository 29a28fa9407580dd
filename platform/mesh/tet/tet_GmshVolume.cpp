// The Gmsh modules beneath tet_SimulogMesher (see tet_Backend.h), run in
// the meshers' worker process: Gmsh's Delaunay, or, built with
// TREVLIN_TET_HXT, Gmsh's HXT (much faster on large volumes, judged by
// its caller before its fill is kept).
#include <gmsh.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <vector>

#include <algorithm>
#include <numeric>
#include <string>
#include <stdexcept>

namespace {

// Brings Gmsh up on first use: no configuration files read, no terminal
// output, one thread (the same mesh for the same boundary). The module
// runs in a worker process of its own (tet_Backend.h), which ends without
// bringing Gmsh down.
void GmshSession() {
  static bool up = [] {
    gmsh::initialize(0, nullptr, false);
    gmsh::option::setNumber("General.Terminal", 0);
    // A failed run must not throw out of the mesher: Gmsh would stay
    // marked busy and refuse every later run.
    gmsh::option::setNumber("General.AbortOnError", 0);
    gmsh::option::setNumber("General.Verbosity", 2);
    gmsh::option::setNumber("General.NumThreads", 1);
    return true;
  }();
  (void)up;
}

}  // namespace

// Brought up once in the worker, before the fills (each runs in a child of
// it, see tet_Worker.cpp).
extern "C" void trevlin_tet_start() { GmshSession(); }

extern "C" bool trevlin_tet_volume(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                   std::vector<std::array<int, 3>> const& inside, bool optimize, double setting,
                                   std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                   std::string& log) {
  GmshSession();
  static unsigned long runs = 0;
  gmsh::model::add("tet" + std::to_string(++runs));
  gmsh::logger::start();
  bool ok = false;
  try {
    std::size_t count = xyz.size() / 3;
    gmsh::model::addDiscreteEntity(2, 1);
    std::vector<std::size_t> tags(count);
    std::iota(tags.begin(), tags.end(), std::size_t(1));
    gmsh::model::mesh::addNodes(2, 1, tags, xyz);
    std::vector<std::size_t> elementTags(triangles.size()), elementNodes;
    std::iota(elementTags.begin(), elementTags.end(), std::size_t(1));
    elementNodes.reserve(triangles.size() * 3);
    for (auto const& t : triangles)
      for (int n : t) elementNodes.push_back(std::size_t(n) + 1);
    gmsh::model::mesh::addElementsByType(1, 2, elementTags, elementNodes);
    // The triangles inside: a second discrete surface, embedded in the
    // volume.
    if (!inside.empty()) {
      gmsh::model::addDiscreteEntity(2, 2);
      std::vector<std::size_t> insideTags(inside.size()), insideNodes;
      std::iota(insideTags.begin(), insideTags.end(), triangles.size() + 1);
      insideNodes.reserve(inside.size() * 3);
      for (auto const& t : inside)
        for (int n : t) insideNodes.push_back(std::size_t(n) + 1);
      gmsh::model::mesh::addElementsByType(2, 2, insideTags, insideNodes);
    }
    // The volume inside the discrete surface (a loop of the one surface).
    int loop = gmsh::model::geo::addSurfaceLoop({1});
    int volume = gmsh::model::geo::addVolume({loop});
    gmsh::model::geo::synchronize();
    if (!inside.empty()) gmsh::model::mesh::embed(2, {2}, 3, volume);
#ifdef TREVLIN_TET_HXT
    gmsh::option::setNumber("Mesh.Algorithm3D", 10);
    // One thread: on two, four or eight, ten runs of one boundary numbered
    // its nodes and tetrahedra ten ways (a unit cube and the screw alike),
    // and a loaded machine's cores made it slower, not faster.
    gmsh::option::setNumber("Mesh.MaxNumThreads3D", 1);
    gmsh::option::setNumber("Mesh.RandomSeed", 1);
#else
    // Delaunay (Gmsh's default), then Gmsh's optimiser.
    gmsh::option::setNumber("Mesh.Algorithm3D", 1);
#endif
    gmsh::option::setNumber("Mesh.Optimize", optimize ? 1 : 0);
    gmsh::option::setNumber("Mesh.OptimizeThreshold", 0.3 + 0.2 * setting);
    gmsh::model::mesh::generate(3);

    std::vector<std::size_t> nodeTags;
    std::vector<double> coords, params;
    gmsh::model::mesh::getNodes(nodeTags, coords, params, -1, -1, false, false);
    // The boundary keeps tags 1 to count; new nodes follow in tag order.
    // Gmsh's node tags run from 1 to a little over the count: each tag's
    // index in one array (0 where none).
    std::size_t most = 0;
    for (std::size_t tag : nodeTags) most = std::max(most, tag);
    if (most > 64 * nodeTags.size() + 1024) throw std::runtime_error("the mesher's node tags are too sparse");
    std::vector<std::size_t> at(most + 1, 0);  // the tag's position in nodeTags, plus one
    for (std::size_t i = 0; i < nodeTags.size(); ++i)
      if (!at[nodeTags[i]]) at[nodeTags[i]] = i + 1;
    std::vector<int> index(most + 1, -1);
    nodes.clear();
    nodes.reserve(nodeTags.size() * 3);
    int made = 0;
    for (std::size_t tag = 1; tag <= most; ++tag) {
      if (!at[tag]) continue;
      index[tag] = made++;
      double const* p = &coords[(at[tag] - 1) * 3];
      nodes.insert(nodes.end(), p, p + 3);
    }
    bool boundaryFirst = std::size_t(made) >= count;
    for (std::size_t i = 0; boundaryFirst && i < count; ++i) boundaryFirst = index[i + 1] == int(i);
    std::vector<std::size_t> tetTags, tetNodes;
    gmsh::model::mesh::getElementsByType(4, tetTags, tetNodes);
    tets.resize(tetTags.size());
    for (std::size_t e = 0; e < tetTags.size(); ++e)
      for (int k = 0; k < 4; ++k) {
        std::size_t const tag = tetNodes[e * 4 + std::size_t(k)];
        if (tag > most || index[tag] < 0) throw std::runtime_error("a tetrahedron has a node the mesher did not give");
        tets[e][std::size_t(k)] = index[tag];
      }
    ok = boundaryFirst && !tets.empty();
    if (!ok)
      log += "the volume came out with " + std::to_string(tets.size()) + " tetrahedra" +
             (boundaryFirst ? "" : ", the boundary's nodes not first") + "\n";
  } catch (std::exception const& e) {
    log += std::string("Error: ") + e.what() + "\n";
    ok = false;
  } catch (...) {
    log += "Error: an exception of unknown type\n";
    ok = false;
  }
  std::vector<std::string> lines;
  // Each step alone, so that one failing leaves the rest to do. The model
  // is not cleared: each fill runs in a child of the worker that ends once
  // it has replied (tet_Worker.cpp), and clearing a model of 10^6
  // tetrahedra held the reply back by 9 ms.
  try {
    gmsh::logger::get(lines);
  } catch (...) {
  }
  try {
    gmsh::logger::stop();
  } catch (...) {
  }
  for (std::string const& l : lines) log += l + "\n";
  if (!ok) {
    nodes.clear();
    tets.clear();
  }
  return ok;
}
