#include "prtF_AttachmentFeature.h"

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "prtF_WireDots.h"

void prtF_AttachmentFeature::DescribePickedFaces(ftr_FeatureList& list,
                                                 omu_Varray<brp_HitRecord const*> const& picks,
                                                 std::vector<std::unique_ptr<geu_FaceDescriptor>>& descriptors,
                                                 cow_List<gml_InstanceGC>& faces) {
  bool assembly = list.GetTheory(ftr_OWNER_ID).space == ftr_Theory::ASSEMBLY;
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  std::size_t first = descriptors.size();
  descriptors.resize(first + std::size_t(picks.Length()));
  for (int i = 0; i < picks.Length(); ++i) {
    brp_HitRecord const* hit = picks[i];
    if (!hit || hit->EntityType() != brp_HitRecord::brp_FACE) continue;
    int instance = hit->InstanceId();
    gml_GeometricModel const* model = brp_ConstGetGM(rep, instance);
    gml_FaceGI* face = model ? model->GetFace(hit->EntityNumber()) : nullptr;
    if (!face) continue;
    if (instance != ftr_OWNER_ID) AppendParentID(instance, true);
    else if (assembly && PickedGeometryOwner() > 0) AppendParentID(PickedGeometryOwner(), true);
    descriptors[first + std::size_t(i)].reset(new geu_FaceDescriptor(*face, instance));
    faces.Append(gml_InstanceGC(instance, face));
  }
}

void prtF_AttachmentFeature::RemoveOwnAttachments(int kind) {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model) return;
  std::vector<TopoDS_Shape> own;
  for (gml_GeometricComponent* gc : model->GetAttachments()) {
    int id = 0;
    if (gc->Kind() == gml_EdgeKind && model->AttachmentKind(gc) == kind && cax_PersAttrib_DecodeFeatureId(*gc, id) &&
        id == GetId())
      own.push_back(gc->Shape());
  }
  if (own.empty()) return;
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  if (gml_Construct::RemoveEdges(copy.get(), own)) ReplaceEvaluatedGeom(std::move(copy));
}
