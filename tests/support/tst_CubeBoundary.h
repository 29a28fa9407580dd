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

inline tst_TriangleBoundary tst_CubeBoundary(int n, double s = 1.0,
                                             std::array<double, 3> shift = {0.0, 0.0, 0.0}) {
  tst_TriangleBoundary b;
  std::map<std::array<int, 3>, int> nodes;
  auto node = [&](int i, int j, int k) {
    auto it = nodes.find({i, j, k});
    if (it != nodes.end()) return it->second;
    int id = b.Add(shift[0] + s * i / n, shift[1] + s * j / n, shift[2] + s * k / n);
    nodes[{i, j, k}] = id;
    return id;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side)
      for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
          auto at = [&](int a, int c) {
            int ijk[3];
            ijk[axis] = side * n;
            ijk[(axis + 1) % 3] = a;
            ijk[(axis + 2) % 3] = c;
            return node(ijk[0], ijk[1], ijk[2]);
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
