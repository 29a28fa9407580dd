#pragma once
// gme_RegenerationData: what a mesh was before a change, kept so that data
// that names its nodes and elements by index (mesh sets and surfaces) can be
// carried over to the changed mesh through the labels: the node and element
// label of each old index, and each old element's type and row of node
// labels by element label.
#include <string>
#include <unordered_map>
#include <vector>

#include "bme_Mesh.h"
#include "mem_AllocationOperators.h"

class gme_RegenerationData : public mem_AllocationOperators {
public:
  explicit gme_RegenerationData(bme_Mesh const& mesh) {
    bme_NodeData const& nd = mesh.ConstGetNodeData();
    bme_ElementData const& ed = mesh.ConstGetElementData();
    nodeLabels_.resize(std::size_t(nd.NumNodes()));
    for (int n = 0; n < nd.NumNodes(); ++n) nodeLabels_[std::size_t(n)] = nd.Label(n);
    elementLabels_.resize(std::size_t(ed.NumElements()));
    rows_.reserve(std::size_t(ed.NumElements()));
    for (int e = 0; e < ed.NumElements(); ++e) {
      int label = ed.Label(e);
      elementLabels_[std::size_t(e)] = label;
      Row& row = rows_[label];
      row.type = ed.GetClass(e)->GetElemType();
      int const* c = ed.Connectivity(e);
      int count = ed.GetClass(e)->NumNodesPerElement();
      row.nodes.resize(std::size_t(count));
      for (int i = 0; i < count; ++i)
        row.nodes[std::size_t(i)] = c[i] >= 0 && c[i] < nd.NumNodes() ? nd.Label(c[i]) : 0;
    }
  }

  int NumNodes() const { return int(nodeLabels_.size()); }
  int NumElements() const { return int(elementLabels_.size()); }
  // The label the node (element) of that old index had; 0 outside the mesh.
  int NodeLabel(int index) const {
    return index >= 0 && index < NumNodes() ? nodeLabels_[std::size_t(index)] : 0;
  }
  int ElementLabel(int index) const {
    return index >= 0 && index < NumElements() ? elementLabels_[std::size_t(index)] : 0;
  }
  // The old element of that label: its type name and its nodes' labels in
  // connectivity order; null when the mesh had no such element.
  struct Row {
    std::string type;
    std::vector<int> nodes;
  };
  Row const* ElementRow(int elementLabel) const {
    auto it = rows_.find(elementLabel);
    return it == rows_.end() ? nullptr : &it->second;
  }

private:
  std::vector<int> nodeLabels_;
  std::vector<int> elementLabels_;
  std::unordered_map<int, Row> rows_;
};
