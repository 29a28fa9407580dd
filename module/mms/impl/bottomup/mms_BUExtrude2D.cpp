#include "mms_BUExtrude2D.h"

#include "gme_Extrude2D.h"

mms_BUExtrude2D::mms_BUExtrude2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                 std::unique_ptr<gdy_CompositeHitSet> source, gsl_Vector const& vector, int layers)
    : mms_BUSweep2D(part, cell, std::move(source)), vector_(vector) {
  if (GetFailure() != NoFailure) return;
  layers_ = unsigned(std::max(layers, 0));
}

std::unique_ptr<msh_Mesh> mms_BUExtrude2D::GenerateMesh() {
  int const m = int(layers_);
  if (m == 0) return nullptr;
  std::unique_ptr<msh_Mesh2D> source = StartLayeredMesh("mms_MRExtrude_Progress");
  if (!source) return nullptr;
  gme_Extrude2D kernel(m);
  auto nodes = std::make_unique<msh_NodeData>(source->NumNodes() * (m + 1), 2.0);
  if (!kernel.GenerateNodes(*source, vector_, *nodes)) return nullptr;
  return FinishLayeredMesh(kernel, std::move(nodes), *source);
}
