#include "gme_Mesh.h"

#include "nex_Exception.h"

gme_Mesh::gme_Mesh(int origin) : origin_(origin) {}

gme_Mesh::gme_Mesh(std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements, int origin)
    : bme_Mesh(std::move(nodes), std::move(elements)), origin_(origin) {}

gme_Mesh::~gme_Mesh() = default;

void gme_Mesh::UpdateMeshTimeStamp(int kind, long time) {
  if (kind < 0 || kind >= NumStampKinds) NEX_THROW(nex_TextException(atr_String("gme_Mesh: unknown time stamp kind")));
  stamps_[kind] = time;
}

long gme_Mesh::MeshTimeStamp(int kind) const {
  if (kind < 0 || kind >= NumStampKinds) NEX_THROW(nex_TextException(atr_String("gme_Mesh: unknown time stamp kind")));
  return stamps_[kind];
}

gme_ReinforcementData* gme_Mesh::MutableReinforcements() {
  if (!reinforcements_) return nullptr;
  if (reinforcements_.use_count() > 1) reinforcements_ = std::make_shared<gme_ReinforcementData>(*reinforcements_);
  // Every holder creates the data as a changeable object; this one is alone.
  return const_cast<gme_ReinforcementData*>(reinforcements_.get());
}
