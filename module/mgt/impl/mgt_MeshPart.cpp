#include "mgt_MeshPart.h"

#include "asoF_PartInstance.h"
#include "ftr_EvaluatedModels.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "msh_Mesh.h"
#include "ome_Mesh.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"

mgt_MeshPart::mgt_MeshPart(ftr_PrimaryObject const* object, unsigned id) : object_(object), id_(id) {
  if (!object) return;
  switch (object->PrimaryObjectKind()) {
    case ftr_ROOT_ASSEMBLY_KIND:
      instance_ = ftr_Accessor<asoF_PartInstance>::ConstGet(object->ConstGetFeatureList(), int(id), false);
      if (instance_) {
        if (instance_->HasGmComponents())
          hasGeometry_ = true;
        else if (instance_->MeshExists())
          orphanMesh_ = true;
      }
      break;
    case ftr_PART_KIND:
    case ftr_ORPHAN_MESH_PART_KIND:
      id_ = ftr_OWNER_ID;
      part_ = dynamic_cast<ptoK_Part const*>(object);
      if (object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND)
        orphanMesh_ = true;
      else
        hasGeometry_ = part_ ? part_->HasGeometry(false)
                             : brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID) != nullptr;
      break;
    default:
      break;
  }
}

mgt_MeshPart::mgt_MeshPart(ptoK_Part const* part) : object_(part), id_(ftr_OWNER_ID), part_(part) {
  if (!part) return;
  if (part->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND)
    orphanMesh_ = true;
  else
    hasGeometry_ = part->HasGeometry(false);
}

ftr_FeatureList const* mgt_MeshPart::ConstFeatureList() const {
  return object_ ? &object_->ConstGetFeatureList() : nullptr;
}

gml_GeometricModel const* mgt_MeshPart::ConstGetGM() const {
  ftr_FeatureList const* list = ConstFeatureList();
  return list ? brp_ConstGetGM(list->ConstEvaluatedRep(), int(id_)) : nullptr;
}

gme_Mesh const* mgt_MeshPart::ConstGetMesh() const {
  ftr_FeatureList const* list = ConstFeatureList();
  return list ? ftr_ConstGetGmeMesh(*list, int(id_)) : nullptr;
}

msh_Mesh const* mgt_MeshPart::ConstGetNativeMesh() const { return dynamic_cast<msh_Mesh const*>(ConstGetMesh()); }

ome_Mesh const* mgt_MeshPart::ConstGetOrphanMesh() const { return dynamic_cast<ome_Mesh const*>(ConstGetMesh()); }

void mgt_MeshPart::SetMesh(std::shared_ptr<gme_Mesh const> mesh, gme_MeshUndoWrapper* wrapper) const {
  // The handle was made on the object it now changes.
  if (instance_) {
    const_cast<asoF_PartInstance*>(instance_)->SetMesh(std::move(mesh), wrapper);
  } else if (part_) {
    ftr_FeatureList& list = const_cast<ptoK_Part&>(*part_).GetFeatureList();
    if (wrapper)
      mes_SetMesh(list, int(id_), std::move(mesh), *wrapper);
    else
      mes_SetMesh(list, int(id_), std::move(mesh));
  }
}

int mgt_MeshPart::GetSpace() const {
  ftr_FeatureList const* list = ConstFeatureList();
  return list ? list->GetTheory(int(id_)).space : mgt_NO_SPACE;
}

int mgt_MeshPart::Analysis() const {
  ftr_FeatureList const* list = ConstFeatureList();
  return list ? list->GetTheory(int(id_)).type : 0;
}

bool mgt_MeshPart::IsDiscreteRigid() const { return Analysis() == ftr_Theory::DISCRETE_RIGID; }
bool mgt_MeshPart::IsAnalyticRigid() const { return Analysis() == ftr_Theory::ANALYTIC_RIGID; }
bool mgt_MeshPart::IsEulerian() const { return Analysis() == ftr_Theory::EULERIAN; }
bool mgt_MeshPart::IsDisplayBody() const { return instance_ && instance_->IsDisplayInstance(); }

bool mgt_MeshPart::Locked(unsigned mask) const {
  ftr_FeatureList const* list = ConstFeatureList();
  if (!list) return false;
  for (int bit = 0; bit < 32; ++bit)
    if ((mask >> bit & 1u) && list->IsLocked(int(id_), bit)) return true;
  return false;
}

bool mgt_MeshPart::IsLocked() const { return Locked(11); }
bool mgt_MeshPart::IsLightweightInstance() const { return instance_ && Locked(4); }
bool mgt_MeshPart::HasInitialStateField() const { return instance_ && Locked(8); }

double mgt_MeshPart::GetTimestamp(ftr_TimeStamp kind) const {
  ftr_FeatureList const* list = ConstFeatureList();
  if (!list) return 0.0;
  return id_ == unsigned(ftr_OWNER_ID) ? list->GetTimeStamp(kind) : list->GetInstanceTimeStamp(int(id_));
}

bool mgt_MeshPart::HasMesh() const {
  gme_Mesh const* mesh = ConstGetMesh();
  return mesh && mesh->NumNodes() > 0;
}

bool mgt_MeshPart::HasNativeMesh() const {
  if (!hasGeometry_) return false;
  msh_Mesh const* mesh = ConstGetNativeMesh();
  return mesh && mesh->NumNodes() > 0;
}

cow_String mgt_MeshPart::GetName() const {
  if (instance_) return instance_->GetName();
  if (part_) return part_->GetName();
  return cow_String();
}
