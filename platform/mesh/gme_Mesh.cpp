#include "gme_Mesh.h"

#include "nex_Exception.h"

gme_Mesh::gme_Mesh(int origin) : origin_(origin) {}

gme_Mesh::gme_Mesh(bme_NodeData* nodes, bme_ElementData* elements, int origin)
    : bme_Mesh(nodes, elements), origin_(origin) {}

gme_Mesh::~gme_Mesh() = default;

void gme_Mesh::UpdateMeshTimeStamp(int kind, long time) {
  if (kind < 0 || kind >= NumStampKinds) NEX_THROW(nex_TextException(atr_String("gme_Mesh: unknown time stamp kind")));
  stamps_[kind] = time;
}

long gme_Mesh::MeshTimeStamp(int kind) const {
  if (kind < 0 || kind >= NumStampKinds) NEX_THROW(nex_TextException(atr_String("gme_Mesh: unknown time stamp kind")));
  return stamps_[kind];
}
