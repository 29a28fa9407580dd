#include "edtK_OffsetMeshProc.h"

#include <memory>
#include <string>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "edtK_LabelMap.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "omu_PrimTuple.h"
#include "omu_Varray.h"
#include "rgnK_CommandObj.h"
#include "rgnK_ListErrorSteps.h"
#include "rgnK_SelectRegionStep.h"
#include "shp_Topology.h"

namespace {
enum { kSelect = 0, kBackUp = 1, kEnd = 2, kDialog = 3, kOpposite = 4 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp};

g3d_Color const yellow{1.f, 1.f, 0.f, 1.f};
g3d_Color const magenta{1.f, 0.f, 1.f, 1.f};

// Element hits (or one face hit, face `face` of each) of the instance:
// `count` elements from `first`, `step` apart.
gdy_CompositeHitSet ElementHits(int instance, int first, int count, int step, int face = -1) {
  gdy_CompositeHitSet hits;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_CompositeHitCTX(
      gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, face < 0 ? gdy_ELEMENT_HIT : gdy_ELEMFACE_HIT, 116, instance));
  for (int k = 0; k < count; ++k) hit->AddHit(face < 0 ? first + k * step : (first + k * step) * 8 + face);
  hits.AddCompositeHit(std::move(hit));
  return hits;
}
}  // namespace

edtK_OffsetMeshProc::edtK_OffsetMeshProc(bool solid) : solid_(solid) {}

edtK_OffsetMeshProc::~edtK_OffsetMeshProc() {
  if (check_) check_->Release();
}

void edtK_OffsetMeshProc::Start(omu_Primitive const*) {
  RefreshCurrentObject();
  if (CheckMeshPreRequisites(kEnd, false)) return;
  gme_Mesh const* mesh = GetMeshOnlyPartMesh();
  int const space = FeatureList()->GetTheory().space;
  bool surface = false;
  if (mesh && space != ftr_Theory::TWO_D_PLANAR && space != ftr_Theory::AXISYMMETRIC) {
    bme_ElementData const& data = mesh->ConstGetElementData();
    for (int c = 0; c < data.NumClasses() && !surface; ++c) {
      shp_Topology const& t = data.Class(c).Topology();
      surface = t.Family() != shp_Planar && t.Dimension() >= 2;
    }
  }
  if (!surface) {
    ShowError(edtK_LabelMap::LabelString(edtK_OffsetNeeds3DSurfaceMsg), kEnd);
    return;
  }
  Select();
}

void edtK_OffsetMeshProc::Select() {
  declined_ = false;
  RefreshCurrentObject();
  select_ = OwnedStep<rgnK_SelectRegionStep>(this, kSelect, 3, false, false, true, false);
  select_->BypassSurfaceSideStep(true);
  select_->SetStepNames("selectPickStep", "selectSetStep");
  select_->setPrompts(atr_Translate("Select the element faces from which the offset mesh will be generated"),
                      atr_Translate("Select a region from the dialog"));
  ExecuteStep(select_, true, true);
}

void edtK_OffsetMeshProc::SetHighlightColor(bool isYellow) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetHighlightColor(2, isYellow ? yellow : magenta);
  scene->SetDisplayOptions(options);
}

void edtK_OffsetMeshProc::HighlightElements(std::vector<int> const& elements) {
  SetHighlightColor(true);
  omu_Varray<int> list;
  for (int e : elements) list.Add(e);
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->HighlightList(1003, instance_, list, true, 2);
  RefreshScene();
}

bool edtK_OffsetMeshProc::ReadAnswer(modC_DialogStep const& dialog, Answer& a) const {
  if (!dialog.GetValues() || dialog.GetValues()->Length() < 13) return false;
  omu_PrimTuple values(*dialog.GetValues());
  return values.Get(a.direction) && values.Get(a.thickness) && values.Get(a.layers) && values.Get(a.hasInitialOffset) &&
         values.Get(a.initialOffset) && values.Get(a.constantThicknessCorners) && values.Get(a.shareNodes) &&
         values.Get(a.deleteBaseElements) && values.Get(a.transferSurfaces) && values.Get(a.oneSet) &&
         values.Get(a.setPerLayer) && values.Get(a.surfaces) && values.Get(a.prefix);
}

bool edtK_OffsetMeshProc::Send(Answer const& a) {
  instance_ = hits_.NumCompositeHits() > 0 ? hits_.GetCompositeHit(0)->InstanceId() : instance_;
  if (solid_ && selectionSolid_ && a.shareNodes && check_ && check_->BottomFaces() && !declined_) {
    select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
    auto warning = std::make_unique<modC_WarningStep>(this, kOpposite,
                                                      edtK_LabelMap::LabelString(edtK_OffsetOppositeStackQueryMsg));
    ExecuteStep(std::move(warning), true, true);
    return false;
  }
  ftr_FeatureList const* list = RefreshCurrentObject();
  gme_Mesh const* before = list ? ftr_ConstGetGmeMesh(*list, instance_) : nullptr;
  int const faces = check_ ? check_->NumFaces() : 0;
  edtK_OffsetValues v;
  v.meshType = solid_ ? 0 : 1;
  v.thickness = a.thickness;
  v.numLayers = a.layers;
  v.direction = a.direction;
  v.hasInitialOffset = a.hasInitialOffset;
  v.initialOffset = a.initialOffset;
  v.constantThicknessCorners = a.constantThicknessCorners;
  v.shareNodes = a.shareNodes;
  v.deleteBaseElements = a.deleteBaseElements;
  v.transferSurfaces = a.transferSurfaces;
  CommandObj().GenerateMeshByOffsetCmd(select_->GetTempCommandString(), select_->GetCommandString(), v);
  list = RefreshCurrentObject();
  gme_Mesh const* after = list ? ftr_ConstGetGmeMesh(*list, instance_) : nullptr;
  // A failed command leaves the mesh it found: no sets then.
  if (after && after != before) MakeSetsAndSurfaces(a, after->NumElements(), faces);
  return true;
}

void edtK_OffsetMeshProc::MakeSetsAndSurfaces(Answer const& a, int elementsAfter, int faces) {
  // The command appends one stack of `layers` elements per face, stack by
  // stack, in layer order: the newest elements, whatever base elements it
  // deleted or several faces shared.
  int const layers = a.layers;
  int const count = faces * layers;
  if (count <= 0 || count > elementsAfter) return;
  int const first = elementsAfter - count;
  std::string const prefix = a.prefix.Std();
  rgnK_CommandObj writer;
  if (a.oneSet) {
    gdy_CompositeHitSet const hits = ElementHits(instance_, first, count, 1);
    writer.Set(cow_String(prefix.c_str()), &hits, nullptr);
  } else if (a.setPerLayer) {
    for (int i = 1; i <= layers; ++i) {
      gdy_CompositeHitSet const hits = ElementHits(instance_, first + i - 1, faces, layers);
      writer.Set(cow_String((prefix + "-Layer-" + std::to_string(i)).c_str()), &hits, nullptr);
    }
  }
  if (a.surfaces) {
    gdy_CompositeHitSet const bottom = ElementHits(instance_, first, faces, layers, 0);
    writer.MeshSurface(cow_String((prefix + "-BottomSurf").c_str()), &bottom);
    gdy_CompositeHitSet const top = ElementHits(instance_, first + layers - 1, faces, layers, 1);
    writer.MeshSurface(cow_String((prefix + "-TopSurf").c_str()), &top);
  }
}

void edtK_OffsetMeshProc::ValueChangedHook(modC_Step* step) {
  if (step != dialog_ || !dialog_->GetValues() || dialog_->GetValues()->Length() == 0 || !check_) return;
  omu_PrimTuple values(*dialog_->GetValues());
  int action = 0;
  if (!values.Get(action) || action != 7) return;
  SetHighlightColor(true);
  gdy_CompositeHitSet edges;
  auto hit = std::make_unique<gdy_BitVecCompHit>(
      gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, 116, instance_));
  for (uint32_t e : check_->SharpEdges()) hit->AddHit(int(e));
  edges.AddCompositeHit(std::move(hit));
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->Highlight(edges, true, 2);
  RefreshScene();
}

void edtK_OffsetMeshProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_->ConstPickHitSet();
      if (!picked || picked->NumCompositeHits() == 0) {
        if (!select_->RegionsExist()) {
          PopStep();
          Select();
          return;
        }
        ShowError(edtK_LabelMap::LabelString(edtK_EmptySurfaceRegionMsg), kEnd);
        return;
      }
      hits_ = *picked;
      instance_ = hits_.GetCompositeHit(0)->InstanceId();
      if (check_) check_->Release();
      ftr_FeatureList const* list = RefreshCurrentObject();
      check_ = std::make_unique<edtK_OffsetFaceSelection>(list ? ftr_ConstGetGmeMesh(*list, instance_) : nullptr,
                                                          &hits_, list);
      edtK_LabelEnm error = edtK_OffsetInvalidSelectionMsg;
      if (check_->Validate(error)) {
        selectionSolid_ = check_->IsSolid();
        auto values = std::make_shared<omu_PrimTuple>(3);
        values->Put(solid_);
        values->Put(selectionSolid_);
        values->Put(check_->SharpEdgesFound());
        dialog_ = OwnedStep<modC_DialogStep>("edtG_OffsetMeshForm", values, kDialog, this);
        dialog_->setPrompt(atr_Translate("Specify the offset meshing parameters"));
        ExecuteStep(dialog_, true, true);
        return;
      }
      if (error == edtK_OffsetBranchingMsg) {
        HighlightElements(check_->BranchingElements());
        auto offer = std::make_unique<rgnK_ErrorCreateSetStep>(kEnd);
        offer->SetMessage(edtK_LabelMap::LabelString(edtK_OffsetBranchingMsg));
        offer->SetButtonLabel(atr_Translate("Save elements in set:"));
        offer->SetButtonState(false);
        offer->SetDefName("BranchElements-$NUM");
        gdy_CompositeHitSet branching;
        auto hit = std::make_unique<gdy_BitVecCompHit>(
            gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, instance_));
        for (int e : check_->BranchingElements()) hit->AddHit(e);
        branching.AddCompositeHit(std::move(hit));
        offer->SetEntities(branching);
        ExecuteStep(std::move(offer), true, true);
        return;
      }
      if (error == edtK_OffsetFusedLayersMsg) HighlightElements(check_->FusedLayerElements());
      ShowError(edtK_LabelMap::LabelString(error), kEnd);
      return;
    }
    case kDialog: {
      select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      Answer answer;
      if (!ReadAnswer(*dialog_, answer)) return;
      if (Send(answer)) {
        ClearStepStk();
        Select();
      }
      return;
    }
    case kOpposite: {
      if (static_cast<modC_WarningStep*>(step)->Confirmed()) {
        UpdateSceneTimestamp();
        select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
        if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
        ClearStepStk();
        RefreshScene();
        Select();
        return;
      }
      declined_ = true;
      select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
      Answer answer;
      if (dialog_ && ReadAnswer(*dialog_, answer)) Send(answer);
      ClearStepStk();
      Select();
      return;
    }
    case kEnd:
      SetHighlightColor(false);
      if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
      EndMode();
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}

void edtK_OffsetMeshProc::CancelHook() {
  SetHighlightColor(false);
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
}
