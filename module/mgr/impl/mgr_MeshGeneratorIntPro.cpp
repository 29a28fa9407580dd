// The seed problem the mesh generator owns, with the model view it is built
// on.
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mgr_MeshGenerator.h"

void mgr_MeshGenerator::IntProModelDeleter::operator()(mdp_GeomModel* model) const { delete model; }

void mgr_MeshGenerator::NewIntPro(gml_GeometricModel const* model) {
  intPro.reset();
  intProModel.reset();
  intPro = std::make_unique<mdp_IntPro>(false);
  if (model) {
    intProModel.reset(new mdp_GeomModel(*model));
    intPro->SetModel(intProModel.get());
  }
}
