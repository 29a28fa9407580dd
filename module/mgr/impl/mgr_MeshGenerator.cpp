#include "mgr_MeshGenerator.h"

#include "mdp_IntPro.h"

mgr_MeshGenerator::mgr_MeshGenerator(mgt_MeshPart const& part)
    : instanceId(part.GetID()), meshPart(part), geometricModel(part.ConstGetGM()), meshWholeModel(true) {}

mgr_MeshGenerator::mgr_MeshGenerator(mgt_MeshPart const& part, gml_GeometricComponent const* const* components,
                                     int count, bool bottomUp)
    : instanceId(part.GetID()), meshPart(part), bottomUpMode(bottomUp) {
  if (components && count > 0) targets.assign(components, components + count);
}

mgr_MeshGenerator::~mgr_MeshGenerator() = default;

gml_GeometricModel const* mgr_MeshGenerator::Model() const {
  if (geometricModel) return geometricModel;
  return targets.empty() || !targets.front() ? nullptr : targets.front()->Model();
}
