#include "msh_AreaCoordsMeshSmoother.h"

#include <algorithm>
#include <cmath>

#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"

namespace {

bool OnFace(gml_CoedgeGI const* c, omi_BlkBitVect const& faces) {
  for (gml_CoedgeGI const* p = c; p;) {
    if (gml_FaceGI const* f = p->Face())
      if (faces.Test(uint32_t(f->GetGCIndex()))) return true;
    p = p->Partner();
    if (p == c) break;
  }
  return false;
}

}  // namespace

msh_AreaCoordsMeshSmoother::msh_AreaCoordsMeshSmoother(msh_Mesh const* mesh) : mesh_(mesh) {
  int const n = mesh ? mesh->NumNodes() : 0;
  movable_.assign(std::size_t(n), 1);
  offsets_.assign(std::size_t(n) + 1, 0);
  if (!mesh) return;
  bme_FEMConnect const& inverse = mesh->GetInverseConnectivity();
  for (int i = 0; i < n; ++i) offsets_[std::size_t(i) + 1] = offsets_[std::size_t(i)] + inverse.NumElementsOfNode(i);
  around_.reserve(std::size_t(offsets_.back()));
  for (int i = 0; i < n; ++i) around_.insert(around_.end(), inverse.ElementsOfNode(i), inverse.ElementsOfNode(i) + inverse.NumElementsOfNode(i));
  bme_ElementData const& elements = mesh->ConstGetElementData();
  int const count = elements.NumElements();
  cornerOffsets_.assign(std::size_t(count) + 1, 0);
  for (int e = 0; e < count; ++e)
    cornerOffsets_[std::size_t(e) + 1] = cornerOffsets_[std::size_t(e)] + elements.GetClass(e)->NumNodesPerElement();
  corners_.resize(std::size_t(cornerOffsets_.back()));
  for (int e = 0; e < count; ++e) {
    int const* c = elements.Connectivity(e);
    std::copy(c, c + (cornerOffsets_[std::size_t(e) + 1] - cornerOffsets_[std::size_t(e)]),
              corners_.begin() + cornerOffsets_[std::size_t(e)]);
  }
  FixBoundary();
  if (msh_DCoedgeArray const* coedges = mesh->Dcel())
    for (int i = 0; i < coedges->NumDEntities(); ++i)
      for (int node : coedges->Get(i).Nodes())
        if (node >= 0 && node < n) movable_[std::size_t(node)] = 0;
}

void msh_AreaCoordsMeshSmoother::FixBoundary() {
  int const n = mesh_->NumNodes();
  for (int i = 0; i < n; ++i)
    if (offsets_[std::size_t(i) + 1] == offsets_[std::size_t(i)]) movable_[std::size_t(i)] = 0;
  bme_ElementData const& elements = mesh_->ConstGetElementData();
  bme_EdgeKeyTable const& keys = mesh_->GetEdgeKeys();
  for (int e = 0; e < elements.NumElements(); ++e) {
    shp_Topology const& t = elements.Topology(e);
    int const* c = elements.Connectivity(e);
    for (int k = 0; k < t.NumEdges(); ++k)
      if (keys.UseCount(keys.KeyOf(e, k)) == 1) {
        unsigned char const* local = t.EdgeNodes(k);
        movable_[std::size_t(c[local[0]])] = 0;
        movable_[std::size_t(c[local[1]])] = 0;
      }
  }
  if (msh_DVertexArray const* vertices = mesh_->Dvl())
    for (int i = 0; i < vertices->NumDEntities(); ++i) {
      int node = vertices->Get(i).NodeIndex();
      if (node >= 0 && node < n) movable_[std::size_t(node)] = 0;
    }
}

void msh_AreaCoordsMeshSmoother::SetNodeData(omi_BlkBitVect const& faces) {
  std::fill(movable_.begin(), movable_.end(), 1);
  FixBoundary();
  int const n = mesh_->NumNodes();
  if (msh_DCoedgeArray const* coedges = mesh_->Dcel())
    for (int i = 0; i < coedges->NumDEntities(); ++i) {
      msh_DCoedge const& dc = coedges->Get(i);
      if (!dc.GCoedge() || !OnFace(dc.GCoedge(), faces)) continue;
      for (int node : dc.Nodes())
        if (node >= 0 && node < n) movable_[std::size_t(node)] = 0;
    }
}

int msh_AreaCoordsMeshSmoother::SmoothNodes(bme_NodeData& nodes, int first, double tolerance, int most) const {
  int const n = mesh_->NumNodes();
  if (first < 0 || nodes.NumNodes() < first + n) return 0;
  double* const xyz = nodes.MutableCoordArray() + std::size_t(first) * 3;
  auto at = [xyz](int node) {
    double const* p = xyz + std::size_t(node) * 3;
    return gsl_Vector(p[0], p[1], p[2]);
  };
  int sweeps = 0;
  while (sweeps < most) {
    ++sweeps;
    double moved = 0.0;
    for (int i = 0; i < n; ++i) {
      if (!movable_[std::size_t(i)]) continue;
      gsl_Vector sum;
      double weight = 0.0;
      for (int k = offsets_[std::size_t(i)]; k < offsets_[std::size_t(i) + 1]; ++k) {
        int const e = around_[std::size_t(k)];
        int const* c = corners_.data() + cornerOffsets_[std::size_t(e)];
        int const m = cornerOffsets_[std::size_t(e) + 1] - cornerOffsets_[std::size_t(e)];
        gsl_Vector centroid;
        for (int j = 0; j < m; ++j) centroid = centroid + at(c[j]);
        centroid = {centroid.x() / m, centroid.y() / m, centroid.z() / m};
        // Area of the element as a fan of triangles from its first node.
        double area = 0.0;
        gsl_Vector const a = at(c[0]);
        for (int j = 1; j + 1 < m; ++j) area += 0.5 * (at(c[j]) - a).Cross(at(c[j + 1]) - a).Length();
        sum = sum + centroid * area;
        weight += area;
      }
      if (!(weight > 0.0)) continue;
      gsl_Vector next(sum.x() / weight, sum.y() / weight, sum.z() / weight);
      moved = std::max(moved, (next - at(i)).Length());
      double* p = xyz + std::size_t(i) * 3;
      p[0] = next.x();
      p[1] = next.y();
      p[2] = next.z();
    }
    if (moved <= tolerance) break;
  }
  return sweeps;
}
