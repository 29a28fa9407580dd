#pragma once
// Small meshes made from node rows and element rows, and the face and edge
// sets a proximity preparation hands over, for the mesh tools' tests.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "mgt_ContactProximityEvaluator.h"
#include "ome_Mesh.h"

inline std::unique_ptr<ome_Mesh> MeshOf(std::vector<std::array<double, 3>> const& xyz, char const* type,
                                        std::vector<int> rows) {
  auto nodes = std::make_unique<bme_NodeData>();
  for (auto const& p : xyz) nodes->Append(p[0], p[1], p[2]);
  int const count = int(rows.size()) / bme_ElementClass(type).NumNodesPerElement();
  auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(count, type, std::move(rows)));
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

// The face and edge sets a preparation hands over, released at the end.
using Sets = mgt_ContactProximityEvaluator::WorkingSets;
