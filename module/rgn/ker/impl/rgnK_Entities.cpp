#include "rgnK_Entities.h"

#include "bas_Mdb.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"

rgnK_RefHitRecord::rgnK_RefHitRecord(int featureId, int instanceId, double param)
    : gdy_HitRecord(gdy_CompositeHitCTX(gdy_SINGLE, gdy_SET_HITREC, gdy_REFPOINT_HIT, gdy_NO_SIDE, instanceId)),
      featureId_(featureId),
      param_(param) {}

ftr_PrimaryObject const* rgnK_GetOriginalPrimaryObject(ftr_PrimaryObject const& object, int instanceId,
                                                       cow_String const& modelName) {
  ftr_PartInstanceBase const* instance =
      dynamic_cast<ftr_PartInstanceBase const*>(object.ConstGetFeatureList().ConstGet(instanceId));
  if (!instance) return nullptr;
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel(modelName);
  return model ? model->ConstGetPart(instance->GetPartName()) : nullptr;
}

namespace {
// The edge a component stands for (coedges of one edge share their mesh).
void const* EdgeKey(gml_GeometricComponent const* gc) {
  gml_CoedgeGI const* ce = gml_Cast<gml_CoedgeGI>(gc);
  if (ce) return ce->Edge();
  return gml_Cast<gml_EdgeGI>(gc);
}
}  // namespace

rgnK_MeshIndex::rgnK_MeshIndex(msh_Mesh const& mesh) : mesh_(mesh) {
  if (msh_DVertexArray const* a = mesh.Dvl())
    for (int i = 0; i < a->NumDEntities(); ++i) vertices_.emplace(a->Get(i).GVertex(), i);
  if (msh_DCoedgeArray const* a = mesh.Dcel())
    for (int i = 0; i < a->NumDEntities(); ++i) edges_.emplace(EdgeKey(a->Get(i).GCoedge()), i);
  if (msh_DFaceArray const* a = mesh.Dfl())
    for (int i = 0; i < a->NumDEntities(); ++i) faces_.emplace(a->Get(i).GFace(), i);
  if (msh_DCellArray const* a = mesh.Dcl())
    for (int i = 0; i < a->NumDEntities(); ++i) cells_.emplace(a->Get(i).GCell(), i);
}

void rgnK_MeshIndex::GCNodes(gml_GeometricComponent const* gc, omi_BlkBitVect& nodes) const {
  if (!gc) return;
  switch (gc->Kind()) {
    case gml_VertexKind: {
      auto it = vertices_.find(gc);
      if (it != vertices_.end()) nodes.SetBit(uint32_t(mesh_.Dvl()->Get(it->second).NodeIndex()));
      return;
    }
    case gml_CoedgeKind:
    case gml_EdgeKind: {
      auto it = edges_.find(EdgeKey(gc));
      if (it != edges_.end())
        for (int n : mesh_.Dcel()->Get(it->second).Nodes()) nodes.SetBit(uint32_t(n));
      return;
    }
    case gml_FaceKind: {
      auto it = faces_.find(gc);
      if (it != faces_.end())
        for (int n : mesh_.Dfl()->Get(it->second).Nodes()) nodes.SetBit(uint32_t(n));
      return;
    }
    case gml_CellKind: {
      bme_ElementData const& ed = mesh_.ConstGetElementData();
      for (int e : GCElements(gc)) {
        int const* row = ed.Connectivity(e);
        int n = ed.GetClass(e)->NumNodesPerElement();
        for (int k = 0; k < n; ++k) nodes.SetBit(uint32_t(row[k]));
      }
      return;
    }
    default:
      return;
  }
}

std::vector<int> rgnK_MeshIndex::GCElements(gml_GeometricComponent const* gc) const {
  if (!gc) return {};
  switch (gc->Kind()) {
    case gml_CoedgeKind:
    case gml_EdgeKind: {
      auto it = edges_.find(EdgeKey(gc));
      return it == edges_.end() ? std::vector<int>() : mesh_.Dcel()->Get(it->second).Elements();
    }
    case gml_FaceKind: {
      auto it = faces_.find(gc);
      return it == faces_.end() ? std::vector<int>() : mesh_.Dfl()->Get(it->second).Elements();
    }
    case gml_CellKind: {
      auto it = cells_.find(gc);
      return it == cells_.end() ? std::vector<int>() : mesh_.Dcl()->Get(it->second).Elements();
    }
    default:
      return {};
  }
}

std::vector<int> rgnK_MeshIndex::GCElemFaces(gml_GeometricComponent const* gc) const {
  std::vector<int> out;
  auto it = gc ? faces_.find(gc) : faces_.end();
  if (it == faces_.end()) return out;
  msh_DFace const& f = mesh_.Dfl()->Get(it->second);
  for (std::size_t i = 0; i < f.Elements().size(); ++i)
    if (f.FaceCodes()[i] > 0) out.push_back(f.Elements()[i] * 8 + (f.FaceCodes()[i] - 1));
  return out;
}

bool rgnK_MeshIndex::IsMeshed(gml_GeometricComponent const* gc) const {
  if (!gc) return false;
  switch (gc->Kind()) {
    case gml_VertexKind: return vertices_.count(gc) > 0;
    case gml_CoedgeKind:
    case gml_EdgeKind: return edges_.count(EdgeKey(gc)) > 0;
    case gml_FaceKind: return faces_.count(gc) > 0;
    case gml_CellKind: return cells_.count(gc) > 0;
    default: return false;
  }
}
