#include "brp_MeshQueryDelete.h"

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

bool brp_MeshQueryDelete::PartInstHasNativeMesh(ftr_PrimaryObject const& object, int instance) const {
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object.ConstGetFeatureList(), instance);
  return mesh && mesh->Origin() == gme_Mesh::Native && mesh->NumNodes() > 0;
}

bool brp_MeshQueryDelete::DeleteInstanceNativeMesh(ftr_PrimaryObject& object, int instance) const {
  if (!PartInstHasNativeMesh(object, instance)) return false;
  return object.GetFeatureList().DeleteMesh(instance);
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
