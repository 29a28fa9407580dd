#include "msh_MeshMerger3D.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>

#include "msh_MeshMerger2D.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

std::unique_ptr<msh_Mesh3D> msh_MeshMerger3D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes) {
  Forget();
  if (std::all_of(meshes.begin(), meshes.end(), [](msh_Mesh const* m) { return !m; })) return nullptr;
  std::unique_ptr<msh_Mesh3D> out(new msh_Mesh3D(0, std::make_unique<msh_NodeData>(),
                                                 std::make_unique<bme_ElementData>()));
  merged_ = msh_JoinMeshes(*out, meshes, tolerance_, &nodeMap_);
  return out;
}

std::unique_ptr<msh_Mesh3D> msh_MeshMerger3D::MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                                          std::vector<gml_CellGI const*> const& cells,
                                                          bool coalesceFaces, bool boundaryNodesOnly,
                                                          mut_MeshMergingTechnique /*technique*/, bool strict) {
  Forget();
  if (std::all_of(meshes.begin(), meshes.end(), [](msh_Mesh const* m) { return !m; })) return nullptr;
  std::unique_ptr<msh_Mesh3D> out(new msh_Mesh3D(0, std::make_unique<msh_NodeData>(),
                                                 std::make_unique<bme_ElementData>()));
  msh_MeshJoiner joiner(*out);
  int first = out->NumElements();  // the first element of the mesh appended
  utl_TraceSpan append("append all");
  // The cells' element lists, filled on the threads once all are placed.
  struct Numbered {
    msh_DCell* cell;
    int from, count;
  };
  std::vector<Numbered> numbered;
  std::size_t entries = 0;
  joiner.AppendAll(meshes, [&](std::size_t k, int input) {
    msh_Mesh const* m = meshes[k];
    int const from = first;
    first += m->NumElements();
    if (k < closed_.size() && closed_[k]) joiner.BoundaryNodesOnly(input);
    gml_CellGI const* cell = k < cells.size() ? cells[k] : nullptr;
    if (!cell || (m->Dcl() && m->Dcl()->NumDEntities() > 0)) return;
    if (!out->Dcl()) out->SetDcl(std::make_unique<msh_DCellArray>());
    msh_DCell* d = out->Dcl()->Append(std::make_unique<msh_DCell>(cell));
    numbered.push_back({d, from, first - from});
    entries += std::size_t(first - from);
  });
  utl_ParallelFor(int(numbered.size()), utl_ThreadsFor(entries), [&](int j) {
    Numbered const& n = numbered[std::size_t(j)];
    std::vector<int>& elements = n.cell->Elements();
    elements.resize(std::size_t(n.count));
    std::iota(elements.begin(), elements.end(), n.from);
  });
  append.End();
  if (boundaryNodesOnly) joiner.BoundaryNodesOnly();
  Finish(joiner, strict, coalesceFaces);
  return out;
}
