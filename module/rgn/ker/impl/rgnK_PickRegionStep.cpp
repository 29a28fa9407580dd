#include "rgnK_PickRegionStep.h"

#include <algorithm>

#include "bme_ElementData.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "rgnK_CommandObj.h"
#include "rgnK_DisplayRegion.h"
#include "rgnK_SideDisplay.h"
#include "rgnK_Connectivity.h"
#include "rgnK_RegionProc.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_SetProc.h"
#include "sesC_PickOptions.h"
#include "shp_Topology.h"
#include "rgnK_Utils.h"

namespace {
bool HasOrphanMesh(ftr_PrimaryObject const* object) {
  if (!object) return false;
  if (object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  return ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), ftr_OWNER_ID) != nullptr;
}

void Assert(bool ok, char const* what) {
  if (!ok) NEX_THROW(nex_TextException(atr_String(what)));
}

bool IsMeshKind(int kind) {
  return kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT || kind == gdy_ELEMFACE_HIT || kind == gdy_ELEMEDGE_HIT;
}

// The pick kinds of the entities of the highest dimension of each body the
// object shows (cells of a solid, faces of a sheet, edges of a wire).
std::vector<int> HighestDimensionKinds(ftr_FeatureList const* list) {
  std::vector<int> kinds;
  if (!list) return kinds;
  auto add = [&](int k) {
    if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  };
  for (int id : list->ConstEvaluatedRep().Ids()) {
    gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), id);
    if (!model || model->IsEmpty()) continue;
    if (model->NumberOfCells() > 0) add(gdy_CELL_HIT);
    else if (model->NumberOfFaces() > 0) add(gdy_FACE_HIT);
    else if (model->NumberOfEdges() > 0) add(gdy_EDGE_HIT);
    else if (model->NumberOfVertices() > 0) add(gdy_VERTEX_HIT);
  }
  if (kinds.empty()) kinds.push_back(gdy_CELL_HIT);
  return kinds;
}

// The dimension bit of a mesh pick (solid 1, shell 2, wire 4, points 8):
// elements by their topology, element faces and edges, and nodes.
int MeshDimensionBit(gme_Mesh const* mesh, int kind, int entity) {
  switch (kind) {
    case gdy_NODE_HIT: return 8;
    case gdy_ELEMFACE_HIT: return 2;
    case gdy_ELEMEDGE_HIT: return 4;
    case gdy_ELEMENT_HIT: {
      if (!mesh || entity < 0 || entity >= mesh->NumElements()) return 0;
      shp_Topology const& t = mesh->ConstGetElementData().Topology(entity);
      if (t.Family() == shp_Solid) return 1;
      if (t.Family() == shp_LineFamily) return 4;
      if (t.Shape() == shp_Point) return 8;
      return 2;
    }
    default: return 0;
  }
}

// The nodes of mesh picks: nodes themselves, and the nodes of picked
// elements, element faces and element edges, one node hit per instance.
void HitSetToNodes(gdy_CompositeHitSet const& hits, ftr_FeatureList const& list, gdy_CompositeHitSet& nodes) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, h->InstanceId());
    if (h->Kind() == gdy_NODE_HIT) {
      for (int n : h->Numbers()) nodes.AddHit(ctx, n);
      continue;
    }
    gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(list, h->InstanceId());
    if (!mesh) continue;
    bme_ElementData const& ed = mesh->ConstGetElementData();
    for (int n : h->Numbers()) {
      if (h->Kind() == gdy_ELEMENT_HIT) {
        if (n < 0 || n >= mesh->NumElements()) continue;
        int const* c = ed.Connectivity(n);
        for (int k = 0; k < ed.Topology(n).NumNodes(); ++k) nodes.AddHit(ctx, c[k]);
      } else if (h->Kind() == gdy_ELEMFACE_HIT) {
        int element = n / 8, face = n % 8;
        if (n < 0 || element >= mesh->NumElements() || face >= ed.Topology(element).NumFaces()) continue;
        shp_Topology const& t = ed.Topology(element);
        for (int k = 0; k < t.NumFaceNodes(face); ++k) nodes.AddHit(ctx, ed.Connectivity(element)[t.FaceNodes(face)[k]]);
      } else if (h->Kind() == gdy_ELEMEDGE_HIT) {
        int element = n / 32, face = (n / 4) % 8, edge = n % 4;
        if (n < 0 || element >= mesh->NumElements()) continue;
        shp_Topology const& t = ed.Topology(element);
        if (face >= t.NumFaces() || edge >= t.NumFaceEdges(face)) continue;
        int out[3];
        int count = t.EdgeConnectivity(ed.Connectivity(element), face, edge, out);
        for (int k = 0; k < count; ++k) nodes.AddHit(ctx, out[k]);
      }
    }
  }
}
}  // namespace

// The list of the object the viewport shows now: a command sent while the
// step lives may have replaced the object it started on.
ftr_FeatureList const* rgnK_PickRegionStep::List() const {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  return object ? &object->ConstGetFeatureList() : nullptr;
}

rgnK_PickRegionStep::rgnK_PickRegionStep(modC_Procedure* procedure, char const* name, int id, int regionType,
                                         gdy_Scene* scene, bool askType, bool alignFaces, bool extraPicks)
    : modC_CompositeStep(procedure, name, 4, id), procedure_(procedure), scene_(scene), regionType_(regionType),
      alignFaces_(alignFaces), extraPicks_(extraPicks) {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  unaddedPick_ = std::make_unique<modC_PickStep>(procedure, 1000);
  pick_ = unaddedPick_.get();
  bool orphan = HasOrphanMesh(object);
  switch (regionType_) {
    case 1: case 2:
      mesh_ = orphan;
      geometry_ = object && rgnK_ObjectHasGeometry(*object, true);
      break;
    case 3: case 4:
      mesh_ = orphan;
      geometry_ = object && rgnK_ObjectHasGeometry(*object, false);
      break;
    case 8: case 9:
      mesh_ = true;
      break;
    default:
      geometry_ = regionType_ >= 1 && regionType_ <= 12;
      break;
  }
  if (askType) {
    if (geometry_ && mesh_) {
      auto question = std::make_unique<modC_YesNoStep>(procedure, "rgnTypeStep", 999, 1, false);
      typeQuestion_ = question.get();
      typeQuestion_->setPrompt(atr_Translate("Choose type of region:"));
      typeQuestion_->appendButtonLabel(atr_Translate("Geometry"), "Geometry");
      typeQuestion_->appendButtonLabel(atr_Translate("Mesh"), "Mesh");
      AddStep(std::move(question));
    } else {
      AddEntityPickStep();
    }
  }
  if (regionType_ == 3) {
    pick_->SetPickThru(true);
    omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->SetPickThru(1);
  }
}

rgnK_PickRegionStep::~rgnK_PickRegionStep() {
  if (scene_ && scene_->GetDisplayOptions().RenderStyle() == 2 && savedRenderStyle_ != 2) {
    sesC_DisplayOptions options = scene_->GetDisplayOptions();
    options.SetRenderStyle(savedRenderStyle_);
    scene_->SetDisplayOptions(options);
  }
  if (sideDisplayShown_) ClearSideDisplay();
  ClearHighlights();
  procedure_ = nullptr;
  if (!pickAdded_) pick_->ClearHighlights();
}

void rgnK_PickRegionStep::SetGeomMeshType(bool geometry, bool mesh) {
  geometry_ = geometry;
  mesh_ = mesh;
  AddEntityPickStep();
}

void rgnK_PickRegionStep::AddEntityPickStep() {
  // Other region types configure nothing and name nothing.
  char const* name = regionType_ >= 1 && regionType_ <= 12 ? "geomStep" : nullptr;
  bool geometry = geometry_;
  // Faces by angle, unless switched off for this step.
  auto byAngle = [&](bool on) {
    if (!facesByAngleOff_) pick_->AllowPickFacesByAngle(on);
  };
  switch (regionType_) {
    case 1: case 9:
      if (geometry) {
        pick_->AllowKind(gdy_VERTEX_HIT);
        pick_->AllowKind(gdy_REFPOINT_HIT);
        pick_->AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_REFPOINTS);
      } else {
        pick_->AllowKind(gdy_NODE_HIT);
        pick_->AddPickFlags(modC_PICK_NODES);
        byAngle(true);
      }
      name = "pointStep";
      break;
    case 7:
      pick_->AllowKind(gdy_REFPOINT_HIT);
      pick_->AddPickFlags(modC_PICK_REFPOINTS);
      name = "refPointStep";
      break;
    case 2:
      if (geometry) {
        for (int k : {gdy_VERTEX_HIT, gdy_EDGE_HIT, gdy_FACE_HIT, gdy_CELL_HIT, gdy_REFPOINT_HIT}) pick_->AllowKind(k);
        pick_->AddPickFlags(modC_PICK_GEOM_POINTS | modC_PICK_EDGES | modC_PICK_FACES | modC_PICK_CELLS |
                            modC_PICK_SETS_OF_ENTITIES | modC_PICK_REFPOINTS | modC_EXCLUDE_LOWER_DIM);
        name = "geomStep";
      } else {
        pick_->AllowKind(gdy_NODE_HIT);
        pick_->AddPickFlags(modC_PICK_NODES);
        byAngle(true);
        if (extraPicks_) {
          for (int k : {gdy_ELEMENT_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT}) pick_->AllowKind(k);
          pick_->AddPickFlags(modC_NO_WIRE_ELEMENTS | modC_NO_POINT_ELEMENTS | modC_PICK_SOLID_ELEMENTS |
                              modC_PICK_SHELL_ELEMENTS | modC_PICK_ELEM_EDGES | modC_PICK_ELEM_FACES);
        }
        name = "pointStep";
      }
      break;
    case 3:
      if (geometry) {
        pick_->AllowKind(gdy_FACE_HIT);
        pick_->AllowKind(gdy_EDGE_HIT);
        pick_->AddPickFlags(modC_PICK_GEOM_SURFACES);
        name = "surfStep";
      } else {
        pick_->AllowKind(gdy_ELEMFACE_HIT);
        pick_->AllowKind(gdy_ELEMEDGE_HIT);
        pick_->AddPickFlags(modC_PICK_MESH_SURFACES);
        pick_->SetNativePickPermission(true);
        // Given even when false: only a three-dimensional model picks faces
        // by angle.
        byAngle(Is3D());
        name = "surfAngleStep";
      }
      break;
    case 4: case 6: case 8:
      if (geometry) {
        for (int k : HighestDimensionKinds(List())) pick_->AllowKind(k);
        pick_->AddPickFlags(modC_PICK_HIGHEST_DIM);
        name = "bodyStep";
      } else {
        pick_->AllowKind(gdy_ELEMENT_HIT);
        pick_->AddPickFlags(modC_PICK_ELEMENTS);
        byAngle(true);
        name = "elemStep";
      }
      break;
    default:
      break;
  }
  ExcludeAnalyticRigidInstances();
  atr_String prompt = geometry ? geomPrompt_ : meshPrompt_;
  pick_->setPrompt(prompt);
  if (pickAdded_) return;
  pickAdded_ = true;
  AddStep(std::move(unaddedPick_), prompt.IsEmpty() ? nullptr : name);
}

void rgnK_PickRegionStep::Execute(modC_StepReceiver* receiver) {
  ExcludeAnalyticRigidInstances();
  modC_CompositeStep::Execute(receiver);
}

void rgnK_PickRegionStep::ExcludeAnalyticRigidInstances() {
  // Set, body and plain regions of geometry cannot be picked on analytic
  // rigid instances unless such picks are allowed; the object's own
  // geometry (1000) is checked after the pick instead.
  std::vector<int> excluded;
  bool typed = regionType_ == 2 || regionType_ == 4 || regionType_ == 5 || regionType_ == 6 ||
               (regionType_ >= 10 && regionType_ <= 12);
  if (typed && geometry_ && !analyticRigidAllowed_ && List())
    for (int id : List()->ConstEvaluatedRep().Ids())
      if (id != ftr_OWNER_ID && List()->GetTheory(id).type == ftr_Theory::ANALYTIC_RIGID) excluded.push_back(id);
  pick_->SetExcludedInstances(std::move(excluded));
}

void rgnK_PickRegionStep::setPrompt(atr_String const& prompt) {
  geomPrompt_ = meshPrompt_ = prompt;
  pick_->setPrompt(prompt);
}

void rgnK_PickRegionStep::setPickPrompt(atr_String const& geometry, atr_String const& mesh) {
  geomPrompt_ = geometry;
  meshPrompt_ = mesh;
  pick_->setPrompt(geometry_ ? geometry : mesh);
}

void rgnK_PickRegionStep::SetNativePickPermission(bool on) { pick_->SetNativePickPermission(on); }

void rgnK_PickRegionStep::AddPrevSelections(gdy_CompositeHitSet const& hits) {
  if (hits.NumCompositeHits() == 0) return;
  gdy_CompositeHit const* first = hits.GetCompositeHit(0);
  bool meshKind = IsMeshKind(first->Kind());
  // Earlier picks of an interior mesh face are reached through the model.
  bool interior = first->Context().interior;
  if (!interior && meshKind && List() && first->HitCount() > 0) {
    gme_Mesh const* mesh = rgnK_InstanceMeshIfAny(*List(), first->InstanceId());
    interior = mesh && rgnK_IsInteriorMeshEntity(*mesh, first->Kind(), first->Numbers().front());
  }
  if (interior) omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC()->SetPickThru(2);
  // The earlier picks fix the mode: geometry records or mesh hits.
  geometry_ = !meshKind;
  mesh_ = meshKind;
  pick_->AddPrevSelections(hits);
}

void rgnK_PickRegionStep::Highlight(bool on) {
  pick_->Highlight(on, false);
  if (regionType_ == 3) rgnK_HighlightSurfaceEntities(*pick_->ConstPickHitSet(), false, on, false);
  if (scene_) scene_->Refresh();
}

gdy_CompositeHitSet const* rgnK_PickRegionStep::ConstPickHitSet() const { return pick_->ConstPickHitSet(); }

// ---------------------------------------------------------------- sides

bool rgnK_PickRegionStep::Is3D() const {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (!object || !List()) return true;
  if (object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND) return true;
  return List()->GetTheory().space == ftr_Theory::THREE_D;
}

bool rgnK_PickRegionStep::ClassifySidesAndEnds() {
  if (!List()) return false;
  if (geometry_) return rgnK_ClassifyGeomSidesAndEnds(*pick_, *List(), flips_, sideList_, endList_);
  return rgnK_ClassifyMeshSidePicks(*pick_, *List(), meshFlipped_, meshSided_, meshEnds_, interiorPicks_);
}

int rgnK_PickRegionStep::SideCount() const { return geometry_ ? sideList_.Length() : meshSided_.HitCount(); }

int rgnK_PickRegionStep::EndCount() const { return geometry_ ? endList_.Length() : meshEnds_.HitCount(); }

void rgnK_PickRegionStep::CopyEndList() {
  if (geometry_) endMarkers_ = endList_;
}

bool rgnK_PickRegionStep::BothSidesAllowed() const {
  if (!bothSides_ || !List()) return false;
  std::vector<int> ids = pick_->ConstPickHitSet()->InstanceIds();
  ftr_Theory t = List()->GetTheory(ids.empty() ? ftr_OWNER_ID : ids.front());
  return t.space == ftr_Theory::THREE_D && t.type == ftr_Theory::DEFORMABLE;
}

void rgnK_PickRegionStep::ShowSideDisplay() {
  if (!scene_ || !List()) return;
  sideDisplayShown_ = true;
  sesC_DisplayOptions options = scene_->GetDisplayOptions();
  bool changed = false;
  if (options.RenderStyle() != 2) {
    options.SetRenderStyle(2);
    changed = true;
  }
  if (geometry_ && options.mesh) {
    options.mesh = false;
    nativeMeshHidden_ = true;
    changed = true;
  }
  if (changed) {
    scene_->SetDisplayOptions(options);
    scene_->Redraw();
  }
  if (geometry_) rgnK_ShowGeomSides(*pick_, sideList_, flips_, *List(), *scene_);
  else rgnK_ShowMeshSides(meshSided_, meshFlipped_, *List(), *scene_);
}

void rgnK_PickRegionStep::ClearSideDisplay() {
  if (!scene_) return;
  sideDisplayShown_ = false;
  ClearArrows();
  if (translucent_) rgnK_ApplyPickTranslucency(false);
  if (gdy_GeomEditor* e = scene_->GetGdyEditor()->GetGeomEditorByType(geometry_ ? "brp_DisplayEditor" : "bmg_MeshEditor"))
    e->ClearSidedFaceData();
  if (geometry_) rgnK_ClearGeomSidedFaceData();
  else rgnK_ClearMeshSides();
  sesC_DisplayOptions options = scene_->GetDisplayOptions();
  options.SetDistinguishBackFace(false);
  if (nativeMeshHidden_) {
    options.mesh = true;
    nativeMeshHidden_ = false;
  }
  scene_->SetDisplayOptions(options);
  scene_->Redraw();
  scene_->Refresh();
}

void rgnK_PickRegionStep::ClearArrows() {
  if (scene_) scene_->GetGdyEditor()->GetTransientEditor()->ClearArrows();
}

void rgnK_PickRegionStep::AddSideStep(bool replace, modC_Step* current) {
  firstChoice_ = 0;
  secondChoice_ = 1;
  bothChoice_ = flipChoice_ = -1;
  if (translucent_) {
    rgnK_ApplyPickTranslucency(true);
    sideDisplayShown_ = true;
  }
  bool rigid = geometry_ && List() && rgnK_PicksOnAnalyticRigid(*List(), *pick_->ConstPickHitSet());
  bool flip = SideCount() >= 2 && !rigid;
  bool both = BothSidesAllowed();
  auto q = std::make_unique<modC_YesNoStep>(procedure_, "rgnFlipSideStep", 1001, 1, false);
  if (Is3D()) {
    q->setPrompt(atr_Translate("Choose a side for the shell or internal faces:"));
    q->appendButtonLabel(atr_Translate("Brown"), "Brown");
    q->appendButtonLabel(atr_Translate("Purple"), "Purple");
  } else {
    q->setPrompt(atr_Translate("Choose a side for the edges:"));
    q->appendButtonLabel(atr_Translate("Magenta"), "Magenta");
    q->appendButtonLabel(atr_Translate("Yellow"), "Yellow");
  }
  if (flip) {
    if (both) {
      q->appendButtonLabel(atr_Translate("Both sides"), "Both Sides");
      q->appendButtonLabel(atr_Translate("Flip a surface"), "Flip Surface");
      bothChoice_ = 2;
      flipChoice_ = 3;
    } else {
      q->appendButtonLabel(atr_Translate("Flip a surface"), "Flip Surface");
      flipChoice_ = 2;
    }
  } else if (both) {
    q->appendButtonLabel(atr_Translate("Both sides"), "Both Sides");
    bothChoice_ = 2;
  }
  Follow(replace, current, std::move(q), nullptr);
}

void rgnK_PickRegionStep::AddEndTypeStep(bool replace, modC_Step* current) {
  bool many = EndCount() >= 2;
  char const* name = many && !circumferential_ ? "rgnEndTypeStepNCf" : "rgnEndTypeStep";
  auto q = std::make_unique<modC_YesNoStep>(procedure_, name, 1003, 1, false);
  q->setPrompt(atr_Translate("Choose a surface type:"));
  q->appendButtonLabel(atr_Translate("End (Magenta)"), "Magenta");
  q->appendButtonLabel(atr_Translate("End (Yellow)"), "Yellow");
  if (circumferential_) q->appendButtonLabel(atr_Translate("Circumferential"), "Circumferential");
  if (many) q->appendButtonLabel(atr_Translate("Flip a Surface"), "Flip Surface");
  Follow(replace, current, std::move(q), name);
}

void rgnK_PickRegionStep::Follow(bool replace, modC_Step* old, std::unique_ptr<modC_Step> step, char const* name) {
  if (name) step->SetStepName(name);
  if (replace && old) {
    ReplaceStep(old, std::move(step));
    return;
  }
  // After a back-up the sub-step that followed `old` is out of date.
  for (int i = 0; old && i + 1 < SubStepCount(); ++i)
    if (SubStep(i) == old) {
      ReplaceStep(SubStep(i + 1), std::move(step));
      return;
    }
  AddStep(std::move(step), name);
}

void rgnK_PickRegionStep::ApplySideChoice(int choice) {
  if (!List()) return;
  if (geometry_) rgnK_ApplyGeomSideChoice(*pick_, *List(), sideList_, flips_, choice);
  else rgnK_ApplyMeshSideChoice(*pick_, *List(), meshSided_, meshFlipped_, choice, interiorPicks_);
}

void rgnK_PickRegionStep::ApplyEndChoice(int choice) {
  if (geometry_) rgnK_ApplyGeomEndChoice(*pick_, endList_, flips_, choice);
  else rgnK_ApplyMeshEndChoice(*pick_, meshEnds_, meshFlipped_, choice);
}

void rgnK_PickRegionStep::ShowEndMarkers(bool show) {
  if (!scene_ || !List()) return;
  if (show) sideDisplayShown_ = true;
  if (geometry_) rgnK_ShowGeomEnds(*pick_, endMarkers_, flips_, List()->ConstEvaluatedRep(), *scene_, show);
  else rgnK_ShowMeshEndArrows(meshEnds_, meshFlipped_, *List(), *scene_, show);
}

void rgnK_PickRegionStep::ToggleFlips(modC_PickStep const& flips, bool sides) {
  if (!scene_ || !List()) return;
  if (geometry_)
    rgnK_ToggleGeomFlipsFromPicks(flips, *pick_, scene_->GetGdyEditor(), sides ? sideList_ : endMarkers_, flips_,
                                  sides, *List());
  else
    rgnK_ToggleMeshFlipMarks(flips, *scene_, *List(), sides ? meshSided_ : meshEnds_, meshFlipped_, sides,
                             interiorPicks_);
}

std::unique_ptr<modC_PickStep> rgnK_PickRegionStep::NewFlipStep(int id) {
  auto s = std::make_unique<modC_PickStep>(procedure_, id);
  s->setPrompt(atr_Translate("Select a surface to flip"));
  if (geometry_) {
    s->AllowKind(gdy_FACE_HIT);
    s->AllowKind(gdy_EDGE_HIT);
  } else {
    s->AllowKind(gdy_ELEMFACE_HIT);
    s->AllowKind(gdy_ELEMEDGE_HIT);
    s->SetNativePickPermission(true);
  }
  return s;
}

// ---------------------------------------------------------------- regions

// The modelling space of the first picked instance (the owner's without picks).
int rgnK_PickRegionStep::PickedSpace() const {
  if (!List()) return 0;
  std::vector<int> ids = pick_->ConstPickHitSet()->InstanceIds();
  return List()->GetTheory(ids.empty() ? ftr_OWNER_ID : ids.front()).space;
}

void rgnK_PickRegionStep::ComputeGeomSpaceAndDim() {
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  space_ = PickedSpace();
  dimension_ = 0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    switch (h->Kind()) {
      case gdy_NODE_HIT: case gdy_ELEMENT_HIT: {
        gme_Mesh const* mesh = List() ? rgnK_InstanceMeshIfAny(*List(), h->InstanceId()) : nullptr;
        for (int n : h->Numbers()) dimension_ |= MeshDimensionBit(mesh, h->Kind(), n);
        break;
      }
      case gdy_CELL_HIT: dimension_ |= 1; break;
      case gdy_FACE_HIT: dimension_ |= 2; break;
      case gdy_EDGE_HIT: dimension_ |= 4; break;
      case gdy_VERTEX_HIT: case gdy_REFPOINT_HIT: dimension_ |= 8; break;
      default: break;
    }
  }
}

void rgnK_PickRegionStep::ComputeMeshSpaceAndDim() {
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  space_ = PickedSpace();
  dimension_ = 0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    gme_Mesh const* mesh = List() ? rgnK_InstanceMeshIfAny(*List(), h->InstanceId()) : nullptr;
    for (int n : h->Numbers()) dimension_ |= MeshDimensionBit(mesh, h->Kind(), n);
  }
}

void rgnK_PickRegionStep::CreateSetBasedRegion() {
  if (!compute_ || !scene_ || !scene_->CommandObject()) return;
  rgnK_CommandObj writer;
  // A set region picked on a mesh is the set of the picks' nodes.
  if (regionType_ == 2 && mesh_ && List()) {
    gdy_CompositeHitSet nodes;
    HitSetToNodes(*pick_->ConstPickHitSet(), *List(), nodes);
    writer.CreateSetBasedRegion(&nodes, pick_->ExcludedHitSet(), *scene_->CommandObject(), tempCommand_, command_);
    return;
  }
  writer.CreateSetBasedRegion(pick_->ConstPickHitSet(), pick_->ExcludedHitSet(), *scene_->CommandObject(),
                              tempCommand_, command_);
}

void rgnK_PickRegionStep::CreateGeometrySequences() {
  if (!compute_ || !scene_ || !scene_->CommandObject()) return;
  rgnK_CommandObj writer;
  writer.CreateGeometrySequences(pick_->ConstPickHitSet(), *scene_->CommandObject(),
                                 scene_->GetDisplayRepresentation(), tempCommand_, command_, false, true);
}

void rgnK_PickRegionStep::CreateSurfaceBasedRegion() {
  if (geometry_ && alignFaces_) {
    ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
    if (object) rgnK_AlignPickedFaceSides(*pick_->PickHitSet(), *object);
  }
  if (scene_ && scene_->CommandObject() && (geometry_ || compute_)) {
    rgnK_CommandObj writer;
    writer.CreateSurfaceBasedRegion(pick_->ConstPickHitSet(), *scene_->CommandObject(), tempCommand_, command_);
  }
  if (geometry_) ComputeGeomSpaceAndDim();
  else ComputeMeshSpaceAndDim();
}

// Picks on an analytic rigid body may only be reference points and
// point-to-point wires; others are taken, with a warning, and the mode ends
// after the step.
void rgnK_PickRegionStep::AnalyticRigidCheck() {
  if (!List() || !rgnK_PicksOnAnalyticRigid(*List(), *pick_->ConstPickHitSet())) return;
  if (regionType_ == 9 || rgnK_ValidAnalyticalRigidSelection(*List(), *pick_->ConstPickHitSet())) return;
  cmdC_GetWIP()->Warning(
      atr_Translate("Only reference points or point-to-point wires can be selected on an analytical rigid part."));
  endModeAfter_ = true;
}

// ---------------------------------------------------------------- sequencer

bool rgnK_PickRegionStep::EndsStep(modC_Step* after) {
  if (HasEnds()) {
    CopyEndList();
    ShowEndMarkers(true);
    AddEndTypeStep(false, after);
    return false;
  }
  CreateSurfaceBasedRegion();
  return true;
}

void rgnK_PickRegionStep::StepTerminated(modC_Step* step) {
  switch (step->StepId()) {
    case 999: {
      geometry_ = typeQuestion_->GetChoice() == 0;
      mesh_ = !geometry_;
      AddEntityPickStep();
      // Picks of the other kind made before the answer are dropped.
      gdy_CompositeHitSet& picks = *pick_->PickHitSet();
      for (int i = picks.NumCompositeHits() - 1; i >= 0; --i) {
        int kind = picks.GetCompositeHit(i)->Kind();
        bool meshKind = kind == gdy_NODE_HIT || kind == gdy_ELEMENT_HIT || kind == gdy_ELEMFACE_HIT ||
                        kind == gdy_ELEMEDGE_HIT;
        if (meshKind == geometry_) picks.RemoveCompositeHit(i);
      }
      break;
    }
    case 1000:
      if (regionType_ != 3) {
        switch (regionType_) {
          case 1: case 7: case 9:  // point region
            if (geometry_ || regionType_ == 7) {
              ComputeGeomSpaceAndDim();
              CreateSetBasedRegion();
              AnalyticRigidCheck();
            } else {
              CreateSetBasedRegion();
              ComputeMeshSpaceAndDim();
            }
            break;
          case 2:  // set region
            CreateSetBasedRegion();
            if (geometry_) {
              ComputeGeomSpaceAndDim();
              AnalyticRigidCheck();
            } else {
              ComputeMeshSpaceAndDim();
            }
            break;
          case 4: case 6: case 8:  // body region
            CreateSetBasedRegion();
            if (geometry_) ComputeGeomSpaceAndDim();
            else ComputeMeshSpaceAndDim();
            break;
          default:  // plain region
            CreateSetBasedRegion();
            break;
        }
        if (endModeAfter_) break;
        modC_Step::Done();
        return;
      }
      // Markers of an earlier pick (before a back-up) go first.
      if (sideDisplayShown_) ClearSideDisplay();
      if (geometry_ && List() && rgnK_PicksOnAnalyticRigid(*List(), *pick_->ConstPickHitSet()) &&
          pick_->ConstPickHitSet()->InstanceIds().size() >= 2) {
        cmdC_GetWIP()->Warning(atr_Translate(
            "Some of the entities selected belong to an analytical rigid part instance. All selected entities must "
            "belong to that instance."));
        endModeAfter_ = true;
      }
      if (bypassSides_) {
        ClassifySidesAndEnds();
        if (scene_) savedRenderStyle_ = scene_->GetDisplayOptions().RenderStyle();
        if (showSidesWhenBypassing_) {
          ClearSideDisplay();
          ShowSideDisplay();
        }
        ApplySideChoice(0);
        CreateSurfaceBasedRegion();
        break;
      }
      if (ClassifySidesAndEnds()) {
        if (scene_) savedRenderStyle_ = scene_->GetDisplayOptions().RenderStyle();
        ClearSideDisplay();
        ShowSideDisplay();
        AddSideStep(false, step);
        break;
      }
      if (EndsStep(step) && !endModeAfter_) {
        modC_Step::Done();
        return;
      }
      break;
    case 1001: {
      Assert(regionType_ == 3, "\"Step num == sideStepSeqNo, invalid for selected filter.\" == 0");
      int answer = static_cast<modC_YesNoStep*>(step)->GetChoice();
      if (answer == flipChoice_ && answer >= 0) {
        if (SideCount() < 2) {
          if (geometry_ && sideList_.Length() > 0) rgnK_ToggleFlipFlag(flips_, sideList_[0]);
          ShowSideDisplay();
          AddSideStep(true, step);
          return;
        }
        ReplaceStep(step, NewFlipStep(1002));
        return;
      }
      int choice = answer == firstChoice_ ? 0 : answer == secondChoice_ ? 1 : answer == bothChoice_ && answer >= 0 ? 2 : -1;
      Assert(choice >= 0, "\"Invalid choice.\" == 0");
      ClearSideDisplay();
      ApplySideChoice(choice);
      ClassifySidesAndEnds();
      if (EndsStep(step) && !endModeAfter_) {
        modC_Step::Done();
        return;
      }
      break;
    }
    case 1002:
      ToggleFlips(*static_cast<modC_PickStep*>(step), true);
      ShowSideDisplay();
      AddSideStep(true, step);
      return;
    case 1003: {
      Assert(regionType_ == 3, "\"Step num == endStepSeqNo, invalid for selected filter.\" == 0");
      int answer = static_cast<modC_YesNoStep*>(step)->GetChoice();
      Assert(answer >= 0 && (answer <= 3 || !circumferential_), "\"Bad choice\" == 0");
      bool flip = circumferential_ ? answer == 3 : answer > 1;
      if (flip) {
        ReplaceStep(step, NewFlipStep(1004));
        return;
      }
      ShowEndMarkers(false);
      ApplyEndChoice(answer + 1);
      CreateSurfaceBasedRegion();
      if (endModeAfter_) break;
      modC_Step::Done();
      return;
    }
    case 1004:
      ShowEndMarkers(false);
      ToggleFlips(*static_cast<modC_PickStep*>(step), false);
      ShowEndMarkers(true);
      AddEndTypeStep(true, step);
      return;
    default:
      break;
  }
  if (endModeAfter_) {
    EndMode();
    return;
  }
  MoveOn(step);
}

// ---------------------------------------------------------------- queries

void rgnK_PickRegionStep::setGeomMeshPrompt(atr_String const& prompt) {
  if (typeQuestion_) typeQuestion_->setPrompt(prompt);
}

gdy_HitRecordList const& rgnK_PickRegionStep::GetSelections() const {
  selections_.Clear();
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  if (geometry_)
    brp_ConvertCompHitSetToBrp(hits, selections_);
  else
    selections_.AddCompositeHits(gdy_CompositeHitSet(hits));
  return selections_;
}

cow_List<int> rgnK_PickRegionStep::GetUniqueInstanceIds() const {
  cow_List<int> ids;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  // Geometry: the entities first, then the reference points.
  for (int pass = 0; pass < (geometry_ ? 2 : 1); ++pass)
    for (int i = 0; i < hits.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* h = hits.GetCompositeHit(i);
      if (h->HitCount() == 0) continue;
      if (geometry_ && (h->Kind() == gdy_REFPOINT_HIT) != (pass == 1)) continue;
      if (!ids.Contains(h->InstanceId())) ids.Append(h->InstanceId());
    }
  return ids;
}

int rgnK_PickRegionStep::GetParentDim() const {
  return rgnK_GetRegionParentDim(List(), GetUniqueInstanceIds(), geometry_);
}

bool rgnK_PickRegionStep::IsDisjoint() const {
  cow_List<int> ids = GetUniqueInstanceIds();
  if (ids.IsEmpty()) return false;
  if (ids.Length() > 1) return true;
  if (!List()) return false;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  rgnK_Entities entities;
  if (geometry_) {
    gml_GeometricModel const* model = brp_ConstGetGM(List()->ConstEvaluatedRep(), ids[0]);
    if (!model) return false;
    omu_Varray<gml_GeometricComponent*> components;
    for (int i = 0; i < hits.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* h = hits.GetCompositeHit(i);
      for (int n : h->Numbers()) {
        gml_GeometricComponent* gc = nullptr;
        if (h->Kind() == gdy_CELL_HIT) gc = model->GetCell(n);
        else if (h->Kind() == gdy_FACE_HIT) gc = model->GetFace(n);
        else if (h->Kind() == gdy_EDGE_HIT) gc = model->EdgeToCoedge(model->GetEdge(n));
        if (gc) components.Add(gc);
      }
    }
    entities.SetData(model, components);
  } else {
    gdy_CompositeHitSet bits;
    gdy_ConvertToBitVecHits(hits, bits);
    entities.SetData(ftr_ConstGetGmeMesh(*List(), ids[0]), bits);
  }
  return entities.IsDisjoint();
}
