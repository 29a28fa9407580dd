#include "btr_Mesh.h"

#include "btr_Vec.h"

btr_PlaneSurface::btr_PlaneSurface(double c, bool flipped)
    : origin_{0.0, 0.0, c}, uDir_{1.0, 0.0, 0.0}, vDir_{0.0, flipped ? -1.0 : 1.0, 0.0},
      normal_{0.0, 0.0, flipped ? -1.0 : 1.0} {}

btr_PlaneSurface::btr_PlaneSurface(std::array<double, 3> const& origin, std::array<double, 3> const& uDir,
                                   std::array<double, 3> const& vDir)
    : origin_(origin), uDir_(btr_Unit(uDir)), vDir_(btr_Unit(vDir)), normal_(btr_Unit(btr_Cross(uDir, vDir))) {}

std::array<double, 3> btr_PlaneSurface::Point(double u, double v) const {
  return btr_Add(origin_, btr_Add(btr_Scale(uDir_, u), btr_Scale(vDir_, v)));
}

std::array<double, 3> btr_PlaneSurface::Project(std::array<double, 3> const& p, double& u, double& v) const {
  btr_Vec d = btr_Sub(p, origin_);
  u = btr_Dot(d, uDir_);
  v = btr_Dot(d, vDir_);
  return Point(u, v);
}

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
