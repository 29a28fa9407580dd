#include "mms_BUInterpolate2D.h"

#include "gme_Sweep2D.h"

mms_BUInterpolate2D::mms_BUInterpolate2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                         std::unique_ptr<gdy_CompositeHitSet> source, gml_FaceGI const* target,
                                         unsigned layers)
    : mms_BUSweep2D(part, cell, std::move(source)), target_(target) {
  if (GetFailure() != NoFailure) return;
  if (!target_) valid_ = false;
  layers_ = layers;
}

std::unique_ptr<msh_Mesh> mms_BUInterpolate2D::GenerateMesh() {
  unsigned const m = layers_;
  if (m == 0 || !target_) return nullptr;
  std::unique_ptr<msh_Mesh2D> source = StartLayeredMesh("mms_MRSweep_Progress");
  if (!source) return nullptr;
  int const n = source->NumNodes();
  bme_NodeData const& src = source->ConstGetNodeData();
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(n * int(m + 1));
  std::vector<gsl_Point> targets;
  targets.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    double const* p = src.Coords(i);
    targets.push_back(target_->ClosestPoint(gsl_Point(p[0], p[1], p[2])));
  }
  for (int i = 0; i < n; ++i) {
    double const* p = src.Coords(i);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  std::vector<double> step(std::size_t(n) * 3);
  double const share = 1.0 / double(m);
  for (int i = 0; i < n; ++i) {
    double const* p = src.Coords(i);
    step[3 * std::size_t(i)] = (targets[std::size_t(i)].X() - p[0]) * share;
    step[3 * std::size_t(i) + 1] = (targets[std::size_t(i)].Y() - p[1]) * share;
    step[3 * std::size_t(i) + 2] = (targets[std::size_t(i)].Z() - p[2]) * share;
  }
  for (unsigned k = 1; k < m; ++k)
    for (int i = 0; i < n; ++i) {
      double const* below = nodes->Coords(int(k - 1) * n + i);
      double const* d = &step[3 * std::size_t(i)];
      nodes->Append(below[0] + d[0], below[1] + d[1], below[2] + d[2], 0);
    }
  for (int i = 0; i < n; ++i) {
    gsl_Point const& t = targets[std::size_t(i)];
    nodes->Append(t.X(), t.Y(), t.Z(), 0);
  }
  gme_Sweep2D sweep(static_cast<int>(m));
  return FinishLayeredMesh(sweep, std::move(nodes), *source);
}
