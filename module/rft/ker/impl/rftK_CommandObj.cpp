#include "rftK_CommandObj.h"

#include <initializer_list>
#include <set>
#include <string>

#include "cmdK_CommandDeliveryRole.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "omu_Arguments.h"
#include "omu_Primitive.h"
#include "rgnK_CommandObj.h"

namespace {
bool AllOf(gdy_CompositeHitSet const& hits, std::initializer_list<int> kinds) {
  if (hits.NumCompositeHits() == 0) return false;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    int kind = hits.GetCompositeHit(i)->Kind();
    bool fits = false;
    for (int k : kinds) fits = fits || k == kind;
    if (!fits) return false;
  }
  return true;
}
}  // namespace

rftK_CommandObj::rftK_CommandObj() = default;
rftK_CommandObj::~rftK_CommandObj() = default;

bool rftK_CommandObj::BindScene() {
  scene_ = gcu_GetCurrentScene(true);
  command_ = scene_ ? scene_->CommandObject() : nullptr;
  return command_ != nullptr;
}

bool rftK_CommandObj::AllFacesOrEdges(gdy_CompositeHitSet const& hits) {
  return AllOf(hits, {gdy_FACE_HIT, gdy_EDGE_HIT});
}
bool rftK_CommandObj::AllMeshEntities(gdy_CompositeHitSet const& hits) {
  return AllOf(hits, {gdy_ELEMENT_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT});
}
bool rftK_CommandObj::AllEdges(gdy_CompositeHitSet const& hits) { return AllOf(hits, {gdy_EDGE_HIT}); }
bool rftK_CommandObj::AllElementEdges(gdy_CompositeHitSet const& hits) { return AllOf(hits, {gdy_ELEMEDGE_HIT}); }

void rftK_CommandObj::IssueMethodCall(cow_String const& method, omu_Arguments const& args) {
  if (!command_) return;
  command_->SendCommand(command_->MethodCallText(method, args));
}

cow_List<cow_String> rftK_CommandObj::UniqueNames(ftr_FeatureList const& list, cow_String const& base, int count) {
  std::set<std::string> used;
  if (cow_List<gdy_Reinforcement> const* entries = list.GetReinforcements(ftr_OWNER_ID))
    for (gdy_Reinforcement const& e : *entries) used.insert(e.name.Std());
  // A candidate is taken by its own name, by "<candidate>_1", and by any
  // "<candidate>_<j>" it would generate; each used name takes at most one
  // candidate, so the search ends after as many candidates plus one.
  auto taken = [&used, count](std::string const& candidate) {
    if (used.count(candidate) || used.count(candidate + "_1")) return true;
    if (count <= 1) return false;
    std::string prefix = candidate + "_";
    for (auto it = used.lower_bound(prefix); it != used.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
      std::string rest = it->substr(prefix.size());
      if (rest.empty() || rest.size() > 10 || rest.find_first_not_of("0123456789") != std::string::npos) continue;
      if (rest.size() > 1 && rest[0] == '0') continue;
      if (std::stoll(rest) < count) return true;
    }
    return false;
  };
  std::string candidate;
  for (int i = 1;; ++i) {
    candidate = base.Std() + "-" + std::to_string(i);
    if (!taken(candidate)) break;
  }
  cow_List<cow_String> names;
  if (count <= 1) {
    names.Append(cow_String(candidate));
    return names;
  }
  for (int j = 0; j < count; ++j) names.Append(cow_String(candidate + "_" + std::to_string(j)));
  return names;
}

cow_String rftK_CommandObj::DeliverSequences(gdy_CompositeHitSet const& hits) {
  rgnK_CommandObj region;
  cow_String lines, text;
  region.CreateSetSequences(&hits, *command_, lines, text, true, false, true);
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
  return text;
}

bool rftK_CommandObj::WriteCreate(gdy_CompositeHitSet const& hits, int count, bool kindsFit, char const* method) {
  if (!BindScene() || !kindsFit || count <= 0) return false;
  ftr_PrimaryObject const* object = command_->PrimaryObject();
  if (!object) object = static_cast<gcu_Scene const*>(scene_)->PrimaryObject();
  if (!object) return false;
  cow_List<cow_String> names = UniqueNames(object->ConstGetFeatureList(), method, count);
  cow_String text = DeliverSequences(hits);
  for (cow_String const& name : names) {
    omu_Arguments args(2);
    args.Put(name, "name");
    args.Put(std::make_unique<omu_PrimExpr>(text));
    IssueMethodCall(method, args);
  }
  return true;
}

bool rftK_CommandObj::WriteEdit(gdy_CompositeHitSet const& hits, cow_String const& name, bool kindsFit,
                                char const* method) {
  if (!BindScene() || !kindsFit) return false;
  cow_String text = DeliverSequences(hits);
  omu_Arguments args(2);
  args.Put(name, "name");
  args.Put(std::make_unique<omu_PrimExpr>(text));
  IssueMethodCall(method, args);
  return true;
}

bool rftK_CommandObj::WriteSkinGeom(gdy_CompositeHitSet const& hits, int count) {
  return WriteCreate(hits, count, AllFacesOrEdges(hits), "Skin");
}
bool rftK_CommandObj::WriteSkinMesh(gdy_CompositeHitSet const& hits, int count) {
  return WriteCreate(hits, count, AllMeshEntities(hits), "Skin");
}
bool rftK_CommandObj::WriteStringerGeom(gdy_CompositeHitSet const& hits, int count) {
  return WriteCreate(hits, count, AllEdges(hits), "Stringer");
}
bool rftK_CommandObj::WriteStringerMesh(gdy_CompositeHitSet const& hits, int count) {
  return WriteCreate(hits, count, AllElementEdges(hits), "Stringer");
}
bool rftK_CommandObj::WriteEditSkinGeom(gdy_CompositeHitSet const& hits, cow_String const& name) {
  return WriteEdit(hits, name, AllFacesOrEdges(hits), "EditSkin");
}
bool rftK_CommandObj::WriteEditSkinMesh(gdy_CompositeHitSet const& hits, cow_String const& name) {
  return WriteEdit(hits, name, AllMeshEntities(hits), "EditSkin");
}
bool rftK_CommandObj::WriteEditStringerGeom(gdy_CompositeHitSet const& hits, cow_String const& name) {
  return WriteEdit(hits, name, AllEdges(hits), "EditStringer");
}
bool rftK_CommandObj::WriteEditStringerMesh(gdy_CompositeHitSet const& hits, cow_String const& name) {
  return WriteEdit(hits, name, AllElementEdges(hits), "EditStringer");
}
