#include "rgnK_PickRegionStep.h"

#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "rgnK_CommandObj.h"
#include "rgnK_RegionProc.h"

namespace {
bool HasOrphanMesh(ftr_PrimaryObject const* object) {
  if (!object) return false;
  if (object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  return ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), ftr_OWNER_ID) != nullptr;
}

void Assert(bool ok, char const* what) {
  if (!ok) NEX_THROW(nex_TextException(atr_String(what)));
}
}  // namespace

rgnK_PickRegionStep::rgnK_PickRegionStep(modC_Procedure* procedure, char const* name, int id, int regionType,
                                         gdy_Scene* scene, bool askType, bool alignFaces, bool extraPicks)
    : modC_CompositeStep(procedure, name, 4, id), procedure_(procedure), scene_(scene), regionType_(regionType),
      alignFaces_(alignFaces), extraPicks_(extraPicks) {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (object) list_ = &object->ConstGetFeatureList();
  pick_ = new modC_PickStep(procedure, 1000);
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
      typeQuestion_ = new modC_YesNoStep(procedure, "rgnTypeStep", 999, 1, false);
      typeQuestion_->setPrompt(atr_Translate("Choose type of region:"));
      typeQuestion_->appendButtonLabel(atr_Translate("Geometry"), "Geometry");
      typeQuestion_->appendButtonLabel(atr_Translate("Mesh"), "Mesh");
      AddStep(typeQuestion_);
    } else {
      AddEntityPickStep();
    }
  }
  if (regionType_ == 3) pick_->SetPickThru(true);
}

rgnK_PickRegionStep::~rgnK_PickRegionStep() {
  if (!pickAdded_) delete pick_;
}

void rgnK_PickRegionStep::SetGeomMeshType(bool geometry, bool mesh) {
  geometry_ = geometry;
  mesh_ = mesh;
  AddEntityPickStep();
}

void rgnK_PickRegionStep::AddEntityPickStep() {
  char const* name = "geomStep";
  bool geometry = geometry_;
  switch (regionType_) {
    case 1: case 9:
      if (geometry) { pick_->AllowKind(gdy_VERTEX_HIT); pick_->AllowKind(gdy_REFPOINT_HIT); }
      else pick_->AllowKind(gdy_NODE_HIT);
      name = "pointStep";
      break;
    case 7:
      pick_->AllowKind(gdy_REFPOINT_HIT);
      name = "refPointStep";
      break;
    case 2:
      if (geometry) {
        for (int k : {gdy_VERTEX_HIT, gdy_EDGE_HIT, gdy_FACE_HIT, gdy_CELL_HIT, gdy_REFPOINT_HIT}) pick_->AllowKind(k);
        name = "geomStep";
      } else {
        pick_->AllowKind(gdy_NODE_HIT);
        if (extraPicks_)
          for (int k : {gdy_ELEMENT_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT}) pick_->AllowKind(k);
        name = "pointStep";
      }
      break;
    case 3:
      if (geometry) {
        pick_->AllowKind(gdy_FACE_HIT);
        pick_->AllowKind(gdy_EDGE_HIT);
        name = "surfStep";
      } else {
        pick_->AllowKind(gdy_ELEMFACE_HIT);
        pick_->AllowKind(gdy_ELEMEDGE_HIT);
        name = "surfAngleStep";
      }
      break;
    case 4: case 6: case 8:
      if (geometry) { pick_->AllowKind(gdy_CELL_HIT); name = "bodyStep"; }
      else { pick_->AllowKind(gdy_ELEMENT_HIT); name = "elemStep"; }
      break;
    default:
      break;
  }
  atr_String prompt = geometry ? geomPrompt_ : meshPrompt_;
  pick_->setPrompt(prompt);
  if (pickAdded_) return;
  pickAdded_ = true;
  AddStep(pick_, prompt.IsEmpty() ? nullptr : name);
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
  pick_->AddPrevSelections(hits);
}

void rgnK_PickRegionStep::Highlight(bool on) { pick_->Highlight(on); }

void rgnK_PickRegionStep::ClearSideDisplay() {
  if (scene_) scene_->GetGdyEditor()->GetTransientEditor()->ClearAll();
}

gdy_CompositeHitSet const* rgnK_PickRegionStep::ConstPickHitSet() const { return pick_->ConstPickHitSet(); }

// ---------------------------------------------------------------- sides

bool rgnK_PickRegionStep::Is3D() const {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (!object) return true;
  if (object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND) return true;
  return list_->GetTheory().space == ftr_Theory::THREE_D;
}

bool rgnK_PickRegionStep::ClassifySidesAndEnds() {
  entities_.clear();
  if (!geometry_) return false;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  bool threeD = Is3D();
  bool any = false;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    for (int n : h->Numbers()) {
      Entity e{h->Kind(), h->InstanceId(), n, h->SurfType()};
      if (e.kind == gdy_FACE_HIT) {
        gml_GeometricModel const* model = list_ ? brp_ConstGetGM(list_->ConstEvaluatedRep(), e.instance) : nullptr;
        // Faces of a shell (no cell behind them) have two sides to choose
        // from; faces of a solid face outwards.
        e.side = model && model->NumberOfCells() == 0;
        if (!e.side && e.code == gdy_NO_SIDE) e.code = gdy_SIDE1;
      } else if (e.kind == gdy_EDGE_HIT) {
        e.side = !threeD;
        e.end = threeD;
        if (e.end && e.code == gdy_NO_SIDE) e.code = gdy_END1;
      }
      any = any || e.side;
      entities_.push_back(e);
    }
  }
  WriteCodes();
  return any;
}

int rgnK_PickRegionStep::SideCount() const {
  int n = 0;
  for (Entity const& e : entities_) n += e.side;
  return n;
}

int rgnK_PickRegionStep::EndCount() const {
  int n = 0;
  for (Entity const& e : entities_) n += e.end;
  return n;
}

bool rgnK_PickRegionStep::BothSidesAllowed() const {
  if (!bothSides_ || !list_) return false;
  std::vector<int> ids = pick_->ConstPickHitSet()->InstanceIds();
  ftr_Theory t = list_->GetTheory(ids.empty() ? ftr_OWNER_ID : ids.front());
  return t.space == ftr_Theory::THREE_D && t.type == ftr_Theory::DEFORMABLE;
}

void rgnK_PickRegionStep::AddSideStep(bool replace, modC_Step* old) {
  bool flip = SideCount() >= 2;
  bool both = BothSidesAllowed();
  auto* q = new modC_YesNoStep(procedure_, "rgnFlipSideStep", 1001, 1, false);
  sideButtons_ = {FIRST, SECOND};
  bool threeD = list_ && list_->GetTheory().space == ftr_Theory::THREE_D;
  if (threeD) {
    q->setPrompt(atr_Translate("Choose a side for the shell or internal faces:"));
    q->appendButtonLabel(atr_Translate("Brown"), "Brown");
    q->appendButtonLabel(atr_Translate("Purple"), "Purple");
  } else {
    q->setPrompt(atr_Translate("Choose a side for the edges:"));
    q->appendButtonLabel(atr_Translate("Magenta"), "Magenta");
    q->appendButtonLabel(atr_Translate("Yellow"), "Yellow");
  }
  if (both) {
    q->appendButtonLabel(atr_Translate("Both sides"), "Both Sides");
    sideButtons_.push_back(BOTH);
  }
  if (flip) {
    q->appendButtonLabel(atr_Translate("Flip a surface"), "Flip Surface");
    sideButtons_.push_back(FLIP);
  }
  Follow(replace, old, q, nullptr);
}

void rgnK_PickRegionStep::AddEndTypeStep(bool replace, modC_Step* old) {
  bool many = EndCount() >= 2;
  char const* name = many && !circumferential_ ? "rgnEndTypeStepNCf" : "rgnEndTypeStep";
  auto* q = new modC_YesNoStep(procedure_, name, 1003, 1, false);
  q->setPrompt(atr_Translate("Choose a surface type:"));
  q->appendButtonLabel(atr_Translate("End (Magenta)"), "Magenta");
  q->appendButtonLabel(atr_Translate("End (Yellow)"), "Yellow");
  if (circumferential_) q->appendButtonLabel(atr_Translate("Circumferential"), "Circumferential");
  if (many) q->appendButtonLabel(atr_Translate("Flip a Surface"), "Flip Surface");
  Follow(replace, old, q, name);
}

void rgnK_PickRegionStep::Follow(bool replace, modC_Step* old, modC_Step* step, char const* name) {
  if (replace) {
    ReplaceStep(old, step);
    return;
  }
  // After a back-up the sub-step that followed `old` is out of date.
  for (int i = 0; i + 1 < SubStepCount(); ++i)
    if (SubStep(i) == old) {
      if (name) step->SetStepName(name);
      ReplaceStep(SubStep(i + 1), step);
      return;
    }
  AddStep(step, name);
}

void rgnK_PickRegionStep::ApplySideChoice(Choice c) {
  for (Entity& e : entities_) {
    if (!e.side) continue;
    bool sideTwo = e.flip != (e.code == gdy_SIDE2);
    if (c == FIRST) e.code = sideTwo ? gdy_SIDE2 : gdy_SIDE1;
    else if (c == SECOND) e.code = sideTwo ? gdy_SIDE1 : gdy_SIDE2;
    else e.code = gdy_BOTHSIDES;
  }
  WriteCodes();
}

void rgnK_PickRegionStep::ApplyEndChoice(int choice) {
  for (Entity& e : entities_) {
    if (!e.end) continue;
    int code = choice == 3 ? gdy_CIRCUM : e.code;
    if ((choice == 2) != e.flip) {
      if (code == gdy_END1) code = gdy_END2;
      else if (code == gdy_END2) code = gdy_END1;
    }
    e.code = code;
  }
  WriteCodes();
}

void rgnK_PickRegionStep::ToggleFlips(modC_PickStep const& flips, bool sides) {
  gdy_CompositeHitSet const& hits = *flips.ConstPickHitSet();
  for (Entity& e : entities_)
    if ((sides ? e.side : e.end) && hits.Contains(e.kind, e.instance, e.number)) e.flip = !e.flip;
}

void rgnK_PickRegionStep::WriteCodes() {
  gdy_CompositeHitSet const& old = *pick_->ConstPickHitSet();
  gdy_CompositeHitSet coded;
  for (Entity const& e : entities_) {
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, e.kind, e.code, e.instance);
    for (int i = 0; i < old.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* h = old.GetCompositeHit(i);
      if (h->Kind() == e.kind && h->InstanceId() == e.instance && h->Contains(e.number)) {
        ctx = h->Context();
        ctx.representation = gdy_BIT_VECTOR;
        ctx.surfType = e.code;
        break;
      }
    }
    coded.AddHit(ctx, e.number);
  }
  *pick_->PickHitSet() = coded;
}

modC_PickStep* rgnK_PickRegionStep::NewFlipStep(int id) {
  auto* s = new modC_PickStep(procedure_, id);
  s->setPrompt(atr_Translate("Select a surface to flip"));
  if (geometry_) {
    s->AllowKind(gdy_FACE_HIT);
    s->AllowKind(gdy_EDGE_HIT);
  } else {
    s->AllowKind(gdy_ELEMFACE_HIT);
    s->AllowKind(gdy_ELEMEDGE_HIT);
  }
  return s;
}

// ---------------------------------------------------------------- regions

void rgnK_PickRegionStep::ComputeSpaceAndDim() {
  space_ = dimension_ = 0;
  gdy_CompositeHitSet const& hits = *pick_->ConstPickHitSet();
  if (list_) {
    std::vector<int> ids = hits.InstanceIds();
    space_ = list_->GetTheory(ids.empty() ? ftr_OWNER_ID : ids.front()).space;
  }
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    switch (hits.GetCompositeHit(i)->Kind()) {
      case gdy_CELL_HIT: case gdy_ELEMENT_HIT: dimension_ |= 1; break;
      case gdy_FACE_HIT: case gdy_ELEMFACE_HIT: dimension_ |= 2; break;
      case gdy_EDGE_HIT: case gdy_ELEMEDGE_HIT: dimension_ |= 4; break;
      case gdy_VERTEX_HIT: case gdy_REFPOINT_HIT: case gdy_NODE_HIT: dimension_ |= 8; break;
      default: break;
    }
  }
}

void rgnK_PickRegionStep::CreateSetBasedRegion() {
  ComputeSpaceAndDim();
  if (!compute_ || !scene_ || !scene_->CommandObject()) return;
  rgnK_CommandObj writer;
  writer.CreateSetBasedRegion(pick_->ConstPickHitSet(), pick_->ExcludedHitSet(), *scene_->CommandObject(),
                              tempCommand_, command_);
}

void rgnK_PickRegionStep::CreateSurfaceBasedRegion() {
  ComputeSpaceAndDim();
  if (!scene_ || !scene_->CommandObject()) return;
  if (!geometry_ && !compute_) return;
  rgnK_CommandObj writer;
  writer.CreateSurfaceBasedRegion(pick_->ConstPickHitSet(), *scene_->CommandObject(), tempCommand_, command_);
}

// ---------------------------------------------------------------- sequencer

void rgnK_PickRegionStep::EndsStep(modC_Step* after, bool& replaced) {
  replaced = false;
  if (EndCount() > 0) {
    AddEndTypeStep(false, after);
    return;
  }
  CreateSurfaceBasedRegion();
  replaced = true;  // nothing follows: the step is complete
  modC_Step::Done();
}

void rgnK_PickRegionStep::StepTerminated(modC_Step* step) {
  bool finished = false;
  switch (step->StepId()) {
    case 999:
      geometry_ = typeQuestion_->GetChoice() == 0;
      mesh_ = !geometry_;
      AddEntityPickStep();
      break;
    case 1000:
      if (regionType_ != 3) {
        CreateSetBasedRegion();
        modC_Step::Done();
        return;
      }
      if (bypassSides_) {
        ClassifySidesAndEnds();
        ApplySideChoice(FIRST);
        CreateSurfaceBasedRegion();
        modC_Step::Done();
        return;
      }
      if (ClassifySidesAndEnds()) {
        AddSideStep(false, step);
        break;
      }
      EndsStep(step, finished);
      if (finished) return;
      break;
    case 1001: {
      Assert(regionType_ == 3, "\"Step num == sideStepSeqNo, invalid for selected filter.\" == 0");
      int answer = static_cast<modC_YesNoStep*>(step)->GetChoice();
      Assert(answer >= 0 && answer < int(sideButtons_.size()), "\"Invalid choice.\" == 0");
      Choice c = sideButtons_[std::size_t(answer)];
      if (c == FLIP) {
        ReplaceStep(step, NewFlipStep(1002));
        return;
      }
      ClearSideDisplay();
      ApplySideChoice(c);
      EndsStep(step, finished);
      if (finished) return;
      break;
    }
    case 1002:
      ToggleFlips(*static_cast<modC_PickStep*>(step), true);
      AddSideStep(true, step);
      return;
    case 1003: {
      Assert(regionType_ == 3, "\"Step num == endStepSeqNo, invalid for selected filter.\" == 0");
      int answer = static_cast<modC_YesNoStep*>(step)->GetChoice();
      Assert(answer >= 0 && answer <= (circumferential_ ? 3 : 2), "\"Bad choice\" == 0");
      bool flip = circumferential_ ? answer == 3 : answer > 1;
      if (flip) {
        ReplaceStep(step, NewFlipStep(1004));
        return;
      }
      ApplyEndChoice(answer + 1);
      CreateSurfaceBasedRegion();
      modC_Step::Done();
      return;
    }
    case 1004:
      ToggleFlips(*static_cast<modC_PickStep*>(step), false);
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
