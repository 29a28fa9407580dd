#pragma once
// Helpers of the meshability graph tests: mesh controls per cell, a graph
// over every cell of a model, and the check that no search left a staged
// edge value behind.
#include <gtest/gtest.h>

#include <memory>

#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "mgr_MeshabilityGraph.h"

inline void mgr_SetControls(gml_GeometricComponent const* gc, int topology, int technique = 0) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, technique, 0, 0, 0));
}

inline void mgr_SetAllControls(gml_GeometricModel const& model, int topology, int technique = 0) {
  for (int i = 1; i <= model.NumberOfCells(); ++i) mgr_SetControls(model.GetCell(i), topology, technique);
}

// Every cell added in index order (or the reverse), then the post-build passes.
inline std::unique_ptr<mgr_MeshabilityGraph> mgr_BuildGraph(gml_GeometricModel const& model, bool reverse = false,
                                                            unsigned char kind = mgr_MeshabilityGraph::System) {
  int const n = model.NumberOfCells();
  auto graph = std::make_unique<mgr_MeshabilityGraph>(kind, n <= 7 ? 16 : 2 * n);
  for (int i = 1; i <= n; ++i) graph->AddNode(model.GetCell(reverse ? n + 1 - i : i));
  graph->FinishBuild();
  return graph;
}

inline void mgr_ExpectNothingStaged(mgr_MeshabilityGraph const& graph) {
  for (int i = 0; i < graph.NumEdges(); ++i) {
    mgr_MGEdge const* e = graph.Edge(i);
    EXPECT_FALSE(e->HasStagedChange()) << "edge " << i;
    EXPECT_FALSE(e->onStagedList) << "edge " << i;
  }
}
