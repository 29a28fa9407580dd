#pragma once
// A mesh made on node and element data that it takes:
//
//   std::unique_ptr<msh_Mesh3D> mesh = msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
//
// A failed allocation frees the data.
#include <memory>
#include <utility>

#include "bme_ElementData.h"
#include "bme_NodeData.h"

template <class M, class Nodes, class Elements, class... Rest>
std::unique_ptr<M> msh_MakeMesh(std::unique_ptr<Nodes> nodes, std::unique_ptr<Elements> elements, Rest&&... rest) {
  return std::make_unique<M>(0, std::move(nodes), std::move(elements), std::forward<Rest>(rest)...);
}
