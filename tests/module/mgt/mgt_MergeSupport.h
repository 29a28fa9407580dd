#pragma once
// What the merge tests ask of a mesh: all its node numbers as a listed-node
// argument, and whether every element row names a node of the mesh.
#include "bme_Mesh.h"
#include "cow_List.h"

inline cow_List<int> mgt_AllNodes(bme_Mesh const& mesh) {
  cow_List<int> all;
  for (int n = 0; n < mesh.NumNodes(); ++n) all.Append(n);
  return all;
}

inline bool mgt_ConnectivityValid(bme_Mesh const& mesh) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  for (int e = 0; e < el.NumElements(); ++e)
    for (int i = 0; i < el.GetClass(e)->NumNodesPerElement(); ++i)
      if (el.Connectivity(e)[i] < 0 || el.Connectivity(e)[i] >= mesh.NumNodes()) return false;
  return true;
}
