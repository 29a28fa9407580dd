#include "brp_MeshQueryDelete.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"

bool brp_MeshQueryDelete::CellsContainBottomUpMesh(ftr_PrimaryObject const&, int, gml_CellGI* const*, int) const {
  return false;
}

bool brp_MeshQueryDelete::CoedgesBoundMeshedRegions(ftr_PrimaryObject const& object, int instance,
                                                    gml_CoedgeGI* const* coedges, int n) const {
  if (n <= 0 || !coedges) return false;
  // An empty mesh (every part starts with one) bounds nothing.
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object.ConstGetFeatureList(), instance);
  return mesh && mesh->NumNodes() > 0;
}

bool brp_MeshQueryDelete::DeleteMeshesAroundEdges(ftr_PrimaryObject& object, int instance,
                                                  gml_CoedgeGI* const* coedges, int n) const {
  if (!CoedgesBoundMeshedRegions(object, instance, coedges, n)) return false;
  return object.GetFeatureList().DeleteMesh(instance);
}

namespace {
void AddCoedges(gml_GeometricComponent* gc, std::vector<gml_CoedgeGI*>& coedges) {
  if (auto* coedge = gml_Cast<gml_CoedgeGI>(gc)) {
    coedges.push_back(coedge);
  } else if (auto* edge = gml_Cast<gml_EdgeGI>(gc)) {
    coedges.insert(coedges.end(), edge->Coedges().begin(), edge->Coedges().end());
  } else if (auto* vertex = gml_Cast<gml_VertexGI>(gc)) {
    for (gml_EdgeGI* e : vertex->Edges()) coedges.insert(coedges.end(), e->Coedges().begin(), e->Coedges().end());
  }
}
}  // namespace

bool brp_MeshQueryDelete::DeleteMeshesAroundEdges(ftr_PrimaryObject& object,
                                                  cow_List<gml_InstanceGC> const& components) const {
  // Owners in first-appearance order, each with its coedges.
  std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> owners;
  std::unordered_map<int, std::size_t> slotOf;
  for (gml_InstanceGC const& c : components) {
    if (c.IsNull()) continue;
    auto [slot, added] = slotOf.emplace(c.Owner(), owners.size());
    if (added) owners.push_back({c.Owner(), {}});
    AddCoedges(c.Component(), owners[slot->second].second);
  }
  bool deleted = false;
  for (auto const& [owner, coedges] : owners)
    if (!coedges.empty())
      deleted = DeleteMeshesAroundEdges(object, owner, coedges.data(), int(coedges.size())) || deleted;
  return deleted;
}

bool brp_MeshQueryDelete::DeleteMeshAssociativity(ftr_PrimaryObject&, cow_List<gml_InstanceGC> const&) const {
  return false;
}

void brp_MeshQueryDelete::PostVirtualTopology(ftr_PrimaryObject&, int) const {}

bool brp_MeshQueryDelete::PartInstHasNativeMesh(ftr_PrimaryObject const& object, int instance) const {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object.ConstGetFeatureList(), instance);
  return mesh && mesh->Origin() == gme_Mesh::Native && mesh->NumNodes() > 0;
}

bool brp_MeshQueryDelete::DeleteInstanceNativeMesh(ftr_PrimaryObject& object, int instance) const {
  if (!PartInstHasNativeMesh(object, instance)) return false;
  return object.GetFeatureList().DeleteMesh(instance);
}

bool brp_MeshQueryDelete::DeleteMeshOfRegions(ftr_PrimaryObject& object, int instance,
                                              std::vector<gml_GeometricComponent const*> const&) const {
  return DeleteInstanceNativeMesh(object, instance);
}

std::vector<gml_GeometricComponent const*> brp_MeshQueryDelete::RegionsAroundCoedges(gml_CoedgeGI* const* coedges,
                                                                                     int n) {
  std::vector<gml_GeometricComponent const*> regions;
  std::unordered_set<gml_GeometricComponent const*> seen;
  auto add = [&](gml_GeometricComponent const* region) {
    if (region && seen.insert(region).second) regions.push_back(region);
  };
  for (int i = 0; coedges && i < n; ++i) {
    gml_FaceGI const* face = coedges[i] ? coedges[i]->Face() : nullptr;
    if (!face) continue;
    if (!face->PtrFrontCell() && !face->PtrBackCell()) add(face);
    add(face->PtrFrontCell());
    add(face->PtrBackCell());
  }
  return regions;
}

bool brp_MeshQueryDelete::GetBottomupNodes(gme_Mesh const&, cow_List<int>&) const { return false; }

bool brp_MeshQueryDelete::GetBottomupElements(gme_Mesh const&, cow_List<int>&) const { return false; }

bool brp_MeshQueryDelete::UpdateDiscreteEntities(gme_Mesh&, gml_GeometricModel const*, cow_List<int> const&,
                                                 cow_List<int> const&) const {
  return false;
}

int brp_MeshQueryDelete::GetNodeHostType(ftr_PrimaryObject const*, int, int) const { return 0; }

bool brp_MeshQueryDelete::GetNodeHostGcId(ftr_PrimaryObject const*, int, int, int, int&) const { return false; }

bool brp_MeshQueryDelete::ProjectNodeToGeom(ftr_PrimaryObject const*, int, int, double, double, double, double&,
                                            double&, double&) const {
  return false;
}

bool brp_MeshQueryDelete::RemovableMeshEdge(ftr_PrimaryObject const*, int, int, int) const { return true; }

bool brp_MeshQueryDelete::HostHasValidTriElemType(ftr_PrimaryObject const*, int, int, int) const { return true; }

bool brp_MeshQueryDelete::HostHasValidTriElemType(ftr_PrimaryObject const*, int, int) const { return true; }

bool brp_MeshQueryDelete::HostHasValidQuadElemType(ftr_PrimaryObject const*, int, int) const { return true; }

bool brp_MeshQueryDelete::AssociateNewElements(gme_Mesh&, std::vector<int> const&, int, std::vector<int> const&, int,
                                               std::vector<int> const&) const {
  return true;
}
