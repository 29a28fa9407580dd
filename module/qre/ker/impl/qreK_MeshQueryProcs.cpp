#include "qreK_MeshQueryProcs.h"

#include <set>
#include <vector>

#include <string>

#include "asoF_Instance.h"
#include "bme_ElementData.h"
#include "bme_Mesh.h"
#include "bme_NodeData.h"
#include "cmdC_WIP.h"
#include "ftr_Feature.h"
#include "mgt_MergeOperations.h"
#include "omi_BlkBitVect.h"
#include "qreK_LabelMap.h"
#include "asoF_Utils.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "psl_PickStep.h"
#include "qreK_QueryHelpers.h"

namespace {
constexpr int kAssemblyKind = 128;

// Order key and shape suffix of a shape code; preview classes have
// their own shapes and no order.
struct ElementKind {
  char const* order;
  char const* shape;
};
ElementKind KindOf(int code, bool preview) {
  char const* const linear = "qreK_QueryMesh_LinearOrder";
  char const* const quadratic = "qreK_QueryMesh_QuadOrder";
  if (preview) return {nullptr, code == 5 || code == 6 ? "_QuadPreview" : "_TriPreview"};
  switch (code) {
    case 0: return {nullptr, "_Point"};
    case 1: return {linear, "_Line"};
    case 2: return {quadratic, "_Line"};
    case 3: return {linear, "_Tri"};
    case 4: return {quadratic, "_Tri"};
    case 5: return {linear, "_Quad"};
    case 6:
    case 7: return {quadratic, "_Quad"};
    case 8: return {linear, "_Hex"};
    case 9: return {quadratic, "_Hex"};
    case 10: return {linear, "_Wedge"};
    case 11: return {quadratic, "_Wedge"};
    case 12: return {linear, "_Tet"};
    case 13: return {quadratic, "_Tet"};
    default: return {nullptr, nullptr};
  }
}

// `previewClasses` marks the mesh's merge-preview classes.
void PrintElement(bme_Mesh const& mesh, int element, omi_BlkBitVect const& previewClasses) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int cls = 0, index = 0;
  data.GetClassAndElemIndex(element, cls, index);
  bool const preview = previewClasses.Test(unsigned(cls));
  bme_ElementClass const& c = data.Class(cls);
  int const label = c.HasLabels() ? c.Label(index) : element + 1;
  ElementKind const kind = KindOf(qreK_ShapeCode(c.Topology()), preview);
  cow_String const type = preview ? cow_String() : cow_String(c.GetElemType());
  atr_String line =
      qreK_LabelMap::LabelString(type.IsEmpty() ? "qreK_QueryElem_IDfmt_NoType" : "qreK_QueryElem_IDfmt");
  line.ReplaceNonTranslated("%ID", atr_String(label));
  line.ReplaceNonTranslated("%ORDER", kind.order ? qreK_LabelMap::LabelString(kind.order) : atr_String());
  line.ReplaceNonTranslated(
      "%SHAPE", kind.shape ? qreK_LabelMap::LabelString(("qreK_QueryElem" + std::string(kind.shape)).c_str())
                           : atr_String());
  line.ReplaceNonTranslated("%TYPE", atr_String(type));
  cmdC_GetWIP()->Verbose(line);
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  atr_String const comma = qreK_LabelMap::LabelString("qreK_CommaSeparator");
  int const* conn = c.Connectivity(index);
  std::string labels;
  for (int i = 0; i < c.NumNodesPerElement(); ++i) {
    if (i > 0) labels += comma.Std();
    labels += std::to_string(nodes.Label(conn[i]));
  }
  atr_String connect = qreK_LabelMap::LabelString("qreK_QueryElem_ConnectFmt");
  connect.ReplaceNonTranslated("%s", atr_String(labels.c_str()));
  cmdC_GetWIP()->Verbose(connect);
}

bool IsGeometryKind(int kind) {
  return kind == gdy_CELL_HIT || kind == gdy_FACE_HIT || kind == gdy_EDGE_HIT || kind == gdy_VERTEX_HIT;
}
}  // namespace

void qreK_AssemblyMeshProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  ftr_PrimaryObject const* object = PrimaryObject();
  if (object->PrimaryObjectKind() != kAssemblyKind) return;
  mgt_MeshPartArray parts(object, true);
  if (parts.IsEmpty()) {
    ShowError("qreK_NoFeaturesError");
    return;
  }
  qreK_PrintAssemblyTotals(parts);
  EndMode();
}

void qreK_PartMeshProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  ftr_PrimaryObject const* object = PrimaryObject();
  mgt_MeshPartArray parts(object, true);
  if (object->PrimaryObjectKind() == kAssemblyKind) {
    if (parts.IsEmpty()) {
      ShowError("qreK_NoFeaturesError");
    } else if (parts.Count() > 1) {
      PickInstance();
    } else if (parts.ConstGet(0).HasMesh()) {
      qreK_QueryPartMesh(parts.ConstGet(0));
      EndMode();
    } else {
      ShowError("qreK_PINoMeshError");
    }
    return;
  }
  if (!parts.HasMesh()) {
    ShowError("qreK_NoMeshError");
    return;
  }
  qreK_QueryPartMesh(parts.ConstGet(0));
  EndMode();
}

void qreK_PartMeshProc::PickInstance() {
  ClearStepStk();
  pick_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  pick_->SetPickOne(true);
  pick_->SetPickBodies(true);
  pick_->SetPickMesh(true);
  pick_->setPrompt(atr_String("Select the part instance to be queried"));
  ExecuteStep(pick_);
}

void qreK_PartMeshProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  if (hits.NumCompositeHits() > 0) {
    mgt_MeshPart part(PrimaryObject(), unsigned(hits.GetCompositeHit(0)->InstanceId()));
    if (!part.HasMesh()) {
      ShowError("qreK_PINoMeshError");
      return;
    }
    qreK_QueryPartMesh(part);
  }
  PickInstance();
}

void qreK_ElementProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  // Elements exist when some meshed id has no feature or one that is not
  // suppressed.
  ftr_FeatureList const& list = PrimaryObject()->ConstGetFeatureList();
  bool any = false;
  auto meshed = [&](int id) {
    ftr_Feature const* f = id == int(ftr_OWNER_ID) ? nullptr : list.ConstGet(id);
    // An empty mesh record is no mesh.
    return list.MeshExists(id) && mgt_MeshPart(PrimaryObject(), unsigned(id)).HasMesh() && (!f || !f->IsSuppressed());
  };
  any = meshed(int(ftr_OWNER_ID));
  for (int i = 0; !any && i < list.Ids().Length(); ++i) any = meshed(list.Ids()[i]);
  if (!any) {
    ShowError("qreK_NoElementsError");
    return;
  }
  PickElements();
}

void qreK_ElementProc::PickElements() {
  pick_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  pick_->SetPickElements(true);
  pick_->AllowKind(gdy_SKIN_HIT);
  pick_->AllowKind(gdy_STRINGER_HIT);
  pick_->SetNativePickPermission(true);
  pick_->setPrompt(atr_String("Select the element to be queried"));
  ExecuteStep(pick_);
}

void qreK_ElementProc::OnStepDone(modC_Step* step) {
  if (step != pick_) {
    EndMode();
    return;
  }
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    mgt_MeshPart part(PrimaryObject(), unsigned(hit->InstanceId()));
    bme_Mesh const* mesh = part.ConstGetMesh();
    if (!mesh) continue;
    omi_BlkBitVect preview;
    mgt_GetPreviewElementClasses(mesh, preview);
    for (int element : hit->Numbers()) {
      if (element < 0 || element >= mesh->NumElements()) continue;
      PrintElement(*mesh, element, preview);
    }
  }
  pick_->Highlight(true, true);
  ClearStepStk();
  PickElements();
}

void qreK_InstanceProc::OnFirstStep() {
  if (!StartUpCheck()) {
    EndMode();
    return;
  }
  if (ftr_Accessor<asoF_Instance>::GetNumberActive(PrimaryObject()->ConstGetFeatureList()) == 0) {
    ShowError("qreK_NoInstancesError");
    return;
  }
  pick_ = OwnedStep<psl_BasicPickStep>(this, Editor(), 1, true);
  pick_->SetPickBodies(true);
  pick_->SetPickMesh(true);
  pick_->setPrompt(atr_String("Select an instance to query its position"));
  ExecuteStep(pick_);
}

void qreK_InstanceProc::OnStepDone(modC_Step* step) {
  if (step != pick_) return;
  ftr_PrimaryObject const& object = *PrimaryObject();
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  // Instances picked by geometry first, then by mesh; each once.
  std::vector<asoF_Instance const*> picked;
  std::set<int> seen;
  for (bool geometry : {true, false})
    for (int i = 0; i < hits.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
      if (IsGeometryKind(hit->Kind()) != geometry || !seen.insert(hit->InstanceId()).second) continue;
      if (asoF_Instance const* instance = asoF_Utils::ConstGetPartInstance(object, hit->InstanceId()))
        picked.push_back(instance);
    }
  for (asoF_Instance const* instance : picked) CommandWriter().InstancePosition(instance->GetName());
  ClearStepStk();
  OnFirstStep();
}
