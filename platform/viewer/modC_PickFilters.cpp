#include "modC_PickFilters.h"

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"

void modC_PickFilters::Set(modC_PickStep& step, unsigned flag, bool on) {
  unsigned const flags = step.PickFlags() | modC_PICK_FILTERED;
  step.SetPickFlags(on ? flags | flag : flags & ~flag);
}

namespace {
// Whether the step's filters take the entity of the object shown (the
// assembly or not).
bool Takes(unsigned flags, bool assembly, gml_GeometricModel const& model, gml_GeometricComponent const* gc,
           int kind) {
  if (!gc) return true;
  int const attachment = model.AttachmentKind(gc);
  bool const nonMeshable = gml_IsNonMeshable(model, gc);
  bool named = false, taken = false;
  auto category = [&](bool is, bool takes) {
    if (!is) return;
    named = true;
    taken = taken || takes;
  };
  if (kind == gdy_EDGE_HIT) {
    category(attachment == gml_AttachmentLine, !assembly || (flags & modC_PICK_ATTACHMENT_LINES));
    category(nonMeshable, flags & modC_PICK_NON_MESHABLE_EDGES);
    category(static_cast<gml_EdgeGI const*>(gc)->IsWire() && !named, flags & modC_PICK_WIRE_EDGES);
  } else {
    category(attachment == gml_AttachmentPoint, !assembly || (flags & modC_PICK_ATTACHMENT_POINTS));
    category(nonMeshable, flags & modC_PICK_NON_MESHABLE_VERTICES);
  }
  return !named || taken;
}
}  // namespace

void modC_PickFilters::Check(modC_PickStep const& step, gdy_CompositeHitSet const& hits) {
  unsigned const flags = step.PickFlags();
  if (!(flags & modC_PICK_FILTERED)) return;
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  if (!object) return;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  bool const assembly = object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    int const kind = hit->Kind();
    if (kind != gdy_EDGE_HIT && kind != gdy_VERTEX_HIT) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(rep, hit->InstanceId());
    if (!model) continue;
    for (int number : hit->Numbers()) {
      gml_GeometricComponent const* gc =
          kind == gdy_EDGE_HIT ? static_cast<gml_GeometricComponent const*>(model->GetEdge(number))
                               : static_cast<gml_GeometricComponent const*>(model->GetVertex(number));
      if (Takes(flags, assembly, *model, gc, kind)) continue;
      atr_String m(kind == gdy_EDGE_HIT ? "This step cannot pick edge " : "This step cannot pick vertex ");
      m << atr_String(number);
      NEX_THROW(omu_ValueErrorException(m));
    }
  }
}
