#pragma once
// A mesh of line elements along an edge.
#include "msh_Mesh.h"

class msh_Mesh1D : public msh_Mesh {
public:
  msh_Mesh1D(int id, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
             gsl_Matrix const* placement = nullptr, int spaceDimension = 3)
      : msh_Mesh(id, std::move(nodes), std::move(elements), placement, spaceDimension) {}
  static constexpr int ClassTypeId = 6;
  int TypeId() const override { return ClassTypeId; }
  std::unique_ptr<gme_Mesh> Copy() const override { return std::make_unique<msh_Mesh1D>(*this); }
};
