#include "btr_Mesh.h"

#include "btr_Vec.h"

btr_PlaneSurface::btr_PlaneSurface(double c, bool flipped)
    : frame_{{0.0, 0.0, c}, {1.0, 0.0, 0.0}, {0.0, flipped ? -1.0 : 1.0, 0.0}},
      normal_{0.0, 0.0, flipped ? -1.0 : 1.0} {}

btr_PlaneSurface::btr_PlaneSurface(btr_Vec const& origin, btr_Vec const& uDir,
                                   btr_Vec const& vDir)
    : frame_{origin, btr_Unit(uDir), btr_Unit(vDir)}, normal_(btr_Unit(btr_Cross(uDir, vDir))) {}

btr_Vec btr_PlaneSurface::Point(double u, double v) const { return frame_.Point(u, v); }

btr_Vec btr_PlaneSurface::Project(btr_Vec const& p, double& u, double& v) const { return frame_.Project(p, u, v); }

void btr_Mesh::Reserve(int nodes, int triangles) {
  nodes_.reserve(std::size_t(nodes));
  triangles_.reserve(std::size_t(triangles));
}

int btr_Mesh::AddNode(btr_NativeNode const& node) {
  nodes_.push_back(node);
  return int(nodes_.size()) - 1;
}

int btr_Mesh::AddTriangle(int a, int b, int c) {
  triangles_.push_back({a, b, c});
  return int(triangles_.size()) - 1;
}

bool btr_Mesh::MeshComplete() const {
  if (!surface_ || triangles_.empty()) return false;
  int n = NumNodes();
  for (auto const& t : triangles_) {
    for (int k : t)
      if (k < 0 || k >= n) return false;
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
  }
  return true;
}
