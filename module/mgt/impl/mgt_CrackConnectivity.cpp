#include "mgt_CrackConnectivity.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bme_Mesh.h"
#include "gme_ElementEdges.h"
#include "gml_GeometricComponent.h"
#include "gml_Lists.h"
#include "gsl_DisjointSets.h"

bool mgt_ElemEdgesAreConnected(bme_FEMEdgeList const& edges) {
  bme_Mesh const* mesh = edges.Mesh();
  if (!mesh) return edges.IsEmpty();
  // A listed edge's bit is element * 32 + face * 4 + edge.
  std::vector<ElementFaceEdge> words;
  omi_BlkBitVect const& bits = edges.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1))
    words.emplace_back(unsigned(b / 32), unsigned((b / 4) % 8), unsigned(b % 4));
  if (words.size() <= 1) return true;
  gsl_DisjointSets sets(int(words.size()));
  // The first edge seen at each end node.
  std::unordered_map<int, int> at;
  at.reserve(words.size() * 2);
  for (std::size_t i = 0; i < words.size(); ++i) {
    int first = -1, last = -1;
    if (!gme_GetElemEdgeEndNodes(*mesh, words[i], first, last)) continue;
    for (int node : {first, last}) {
      auto const seen = at.emplace(node, int(i));
      if (!seen.second) sets.Join(seen.first->second, int(i));
    }
  }
  return sets.Count() <= 1;
}

bool mgt_CellsAreConnected(gml_CellGI const* const* cells, int count) {
  if (count <= 1 || !cells) return true;
  gsl_DisjointSets sets(count);
  std::unordered_map<gml_CellGI const*, int> index;
  for (int i = 0; i < count; ++i) index.emplace(cells[i], i);
  // Across each face of a listed cell, the listed cell on its other side.
  for (int i = 0; i < count; ++i) {
    if (!cells[i]) continue;
    for (gml_FaceGI const* f : cells[i]->Faces())
      for (gml_CellGI const* other : {f->PtrFrontCell(), f->PtrBackCell()}) {
        if (!other || other == cells[i]) continue;
        auto const it = index.find(other);
        if (it != index.end()) sets.Join(i, it->second);
      }
  }
  return sets.Count() <= 1;
}

bool mgt_FacesAreConnected(gml_FaceGI* const* faces, int count) {
  if (count <= 1 || !faces) return true;
  return gml_FaceList(std::vector<gml_FaceGI*>(faces, faces + count)).IsConnected();
}
