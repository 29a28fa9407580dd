#include "btr_Mesh.h"

#include "btr_Vec.h"

btr_PlaneSurface::btr_PlaneSurface(double c, bool flipped)
    : origin_{0.0, 0.0, c}, uDir_{1.0, 0.0, 0.0}, vDir_{0.0, flipped ? -1.0 : 1.0, 0.0},
      normal_{0.0, 0.0, flipped ? -1.0 : 1.0} {}

btr_PlaneSurface::btr_PlaneSurface(btr_Vec const& origin, btr_Vec const& uDir,
                                   btr_Vec const& vDir)
    : origin_(origin), uDir_(btr_Unit(uDir)), vDir_(btr_Unit(vDir)), normal_(btr_Unit(btr_Cross(uDir, vDir))) {}

btr_Vec btr_PlaneSurface::Point(double u, double v) const {
  return btr_Add(origin_, btr_Add(btr_Scale(uDir_, u), btr_Scale(vDir_, v)));
}

btr_Vec btr_PlaneSurface::Project(btr_Vec const& p, double& u, double& v) const {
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
