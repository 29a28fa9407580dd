// A closed triangle boundary for the volume meshers: the cube [0, s]^3
// (moved by `shift`) with n x n squares on each face, each split in two,
// turning outward. Header only: the mesher tests and benchmarks share it.
#pragma once

#include <array>
#include <map>
#include <vector>

struct tst_TriangleBoundary {
  std::vector<double> xyz;
  std::vector<std::array<int, 3>> tris;
  int Add(double x, double y, double z) {
    xyz.insert(xyz.end(), {x, y, z});
    return int(xyz.size() / 3) - 1;
  }
};

// The box of size[0] x size[1] x size[2] cells, each face's squares split
// in two, turning outward; each grid point (i, j, k) placed by `place`.
template <class Place>
tst_TriangleBoundary tst_BoxBoundary(std::array<int, 3> size, Place const& place) {
  tst_TriangleBoundary b;
  std::map<std::array<int, 3>, int> nodes;
  auto node = [&](std::array<int, 3> g) {
    auto it = nodes.find(g);
    if (it != nodes.end()) return it->second;
    std::array<double, 3> const p = place(g[0], g[1], g[2]);
    int id = b.Add(p[0], p[1], p[2]);
    nodes[g] = id;
    return id;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side)
      for (int p = 0; p < size[std::size_t((axis + 1) % 3)]; ++p)
        for (int q = 0; q < size[std::size_t((axis + 2) % 3)]; ++q) {
          auto at = [&](int a, int c) {
            std::array<int, 3> g{};
            g[std::size_t(axis)] = side * size[std::size_t(axis)];
            g[std::size_t((axis + 1) % 3)] = a;
            g[std::size_t((axis + 2) % 3)] = c;
            return node(g);
          };
          int v0 = at(p, q), v1 = at(p + 1, q), v2 = at(p + 1, q + 1), v3 = at(p, q + 1);
          // (axis+1, axis+2) turns about +axis: outward on the far side.
          if (side == 1) {
            b.tris.push_back({v0, v1, v2});
            b.tris.push_back({v0, v2, v3});
          } else {
            b.tris.push_back({v0, v2, v1});
            b.tris.push_back({v0, v3, v2});
          }
        }
  return b;
}

inline tst_TriangleBoundary tst_CubeBoundary(int n, double s = 1.0,
                                             std::array<double, 3> shift = {0.0, 0.0, 0.0}) {
  return tst_BoxBoundary({n, n, n}, [&](int i, int j, int k) {
    return std::array<double, 3>{shift[0] + s * i / n, shift[1] + s * j / n, shift[2] + s * k / n};
  });
}
