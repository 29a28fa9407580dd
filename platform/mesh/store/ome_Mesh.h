#pragma once
// An orphan mesh: a gme_Mesh of origin 0 that belongs to a part or an
// instance without geometry beneath it.
#include "gme_Mesh.h"

class ome_Mesh : public gme_Mesh {
public:
  // Takes the node data and the element data.
  ome_Mesh(int instance, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
           int dimension = 3)
      : gme_Mesh(std::move(nodes), std::move(elements), Orphan), instance_(instance), dimension_(dimension) {}
  static constexpr int ClassTypeId = 2;
  int TypeId() const override { return ClassTypeId; }
  std::unique_ptr<gme_Mesh> Copy() const override { return std::make_unique<ome_Mesh>(*this); }

  int Instance() const { return instance_; }
  void SetInstance(int instance) { instance_ = instance; }
  int Dimension() const { return dimension_; }

private:
  int instance_;
  int dimension_;
};
