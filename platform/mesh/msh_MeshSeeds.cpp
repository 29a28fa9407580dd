// Node data made to size, and the seeds of edges taken back from a mesh.
#include "dns_Density.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"

msh_NodeData::msh_NodeData(int count, double growth) {
  Reserve(int(count * (growth > 1.0 ? growth : 1.0)));
  for (int i = 0; i < count; ++i) bme_NodeData::Append(0.0, 0.0, 0.0, 0, 0);
}

void msh_Mesh::DeriveIntProSeedsFromMesh() const {
  msh_DCoedgeArray const* coedges = Dcel();
  if (!coedges) return;
  bme_NodeData const& nodes = ConstGetNodeData();
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge const& dc = coedges->Get(i);
    if (!dc.GCoedge() || dc.Nodes().size() < 2) continue;
    dns_EdgeDensity* density = dns_GetDensity(dc.GCoedge());
    if (!density) continue;
    std::vector<gsl_Point> positions;
    positions.reserve(dc.Nodes().size());
    for (int node : dc.Nodes()) {
      double const* p = nodes.Coords(node);
      positions.emplace_back(p[0], p[1], p[2]);
    }
    density->SetIntproSeedPosns(positions, int(positions.size()) - 1);
  }
}
