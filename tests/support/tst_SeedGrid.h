#pragma once
// The seed program of an n x n grid of mapped quadrilateral faces, over a
// table topology: opposite sides of each face must get equal counts, every
// edge has a soft target, and the horizontal edges (i, j) with
// (31 i + j) mod exactEvery = 0 have exact seeds. Header only: its users
// (the seed tests and benchmarks) link the seed module's internals.
#include <memory>
#include <vector>

#include "mdp_IntPro.h"
#include "mdp_TableTopology.h"

struct tst_SeedGrid {
  tst_SeedGrid(int n, int exactEvery) : ip(false) {
    // Horizontal edge (i, j): row j in 0..n, column i in 0..n-1; vertical
    // edge (i, j): column i in 0..n, row j in 0..n-1. Faces are 1-based.
    auto face = [n](int i, int j) { return j * n + i + 1; };
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i < n; ++i) {
        std::vector<int> faces;
        if (j > 0) faces.push_back(face(i, j - 1));
        if (j < n) faces.push_back(face(i, j));
        model.AddEdge((i * 31 + j) % exactEvery == 0 ? 3 : 1, 2 + (i * 7 + j * 3) % 5, faces);
      }
    int vertical0 = model.EdgeCount();
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= n; ++i) {
        std::vector<int> faces;
        if (i > 0) faces.push_back(face(i - 1, j));
        if (i < n) faces.push_back(face(i, j));
        model.AddEdge(1, 2 + (i * 5 + j * 11) % 4, faces);
      }
    ip.SetModel(&model);
    ip.CreateArrays(model.EdgeCount() * 3);
    for (int e = 0; e < model.EdgeCount(); ++e) ip.AddEdge(model.EdgeCoedge(e));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int f = face(i, j);
        mdp_Coedge const* bottom = model.EdgeCoedgeOnFace(j * n + i, f);
        mdp_Coedge const* top = model.EdgeCoedgeOnFace((j + 1) * n + i, f);
        mdp_Coedge const* left = model.EdgeCoedgeOnFace(vertical0 + j * (n + 1) + i, f);
        mdp_Coedge const* right = model.EdgeCoedgeOnFace(vertical0 + j * (n + 1) + i + 1, f);
        auto a = std::make_unique<mdp_EDCons>(mdp_CoedgeList{bottom}, mdp_CoedgeList{top}, false);
        ip.EDCons().Add(a, true);
        auto b = std::make_unique<mdp_EDCons>(mdp_CoedgeList{left}, mdp_CoedgeList{right}, false);
        ip.EDCons().Add(b, true);
      }
    ip.AddEdgeTargets();
  }
  // The program points at the model: neither may move.
  tst_SeedGrid(tst_SeedGrid const&) = delete;
  tst_SeedGrid& operator=(tst_SeedGrid const&) = delete;

  mdp_TableModel model;
  mdp_IntPro ip;
};
