#include "rgnK_RegionToolset.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bas_Mdb.h"
#include "gdy_Scene.h"
#include "mmgK_ModeFactory.h"
#include "nex_Exception.h"
#include "rgnK_DisplayRegion.h"
#include "rgnK_PytModule.h"
#include "rgnK_Region.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_Owner.h"
#include "rgnK_FindNeighborsProc.h"
#include "rgnK_RigidBodyNodeProc.h"
#include "rgnK_SetProc.h"
#include "rgnK_SurfaceProc.h"

// ---------------------------------------------------------------- mode factory

rgnK_ModeFactory::rgnK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory("rgn", this); }

rgnK_ModeFactory::~rgnK_ModeFactory() {
  if (omi_Singleton<mmgK_ModeFactory>::Exists()) omi_Singleton<mmgK_ModeFactory>::Peek()->UnregisterFactory(this);
}

namespace {
using Made = std::unique_ptr<modC_Procedure>;
mmgK_ModeRow const modes[] = {
    {"rgnK_CreateSetProc", mmgK_Make<rgnK_CreateSetProc>},
    {"rgnK_EditGeomSetProc", mmgK_Make<rgnK_EditGeomSetProc>},
    {"rgnK_EditElementSetProc", mmgK_Make<rgnK_EditElementSetProc>},
    {"rgnK_EditNodeSetProc", mmgK_Make<rgnK_EditNodeSetProc>},
    {"rgnK_EditElementAndNodeSetProc", mmgK_Make<rgnK_EditElementAndNodeSetProc>},
    {"rgnK_SurfaceCreateProc", []() -> Made { return std::make_unique<rgnK_SurfaceProc>(false); }},
    {"rgnK_SurfaceEditProc", []() -> Made { return std::make_unique<rgnK_SurfaceProc>(true); }},
    {"rgnK_RigidBodyNodeProc", mmgK_Make<rgnK_RefPointProc>},
    {"rgnK_FindNeighborsProc", mmgK_Make<rgnK_FindNeighborsProc>},
    {"rgnK_CurvatureProc", mmgK_Make<rgnK_CurvatureProc>},
};
}  // namespace

std::unique_ptr<modC_Procedure> rgnK_ModeFactory::MakeProcedure(cow_String const& mode) {
  return mmgK_MakeFromTable(modes, mode);
}

// ---------------------------------------------------------------- toolset

rgnK_RegionToolset::rgnK_RegionToolset() {
  std::unique_ptr<rgnK_PytModule> module(new rgnK_PytModule);
  std::unique_ptr<rgnK_RegionFragment> fragment(new rgnK_RegionFragment);
  factory_ = std::make_unique<rgnK_ModeFactory>();
  module_ = module.release();
  fragment_ = fragment.release();
  omi_Singleton<rgnK_RegionToolset>::SetInstance(this);
}

rgnK_RegionToolset::~rgnK_RegionToolset() {
  if (omi_Singleton<rgnK_RegionToolset>::Peek() == this) omi_Singleton<rgnK_RegionToolset>::SetInstance(nullptr);
  delete module_;
  delete fragment_;
  factory_.reset();
}

rgnK_RegionFragment& rgnK_RegionToolset::TheFragment() {
  rgnK_RegionToolset* toolset = omi_Singleton<rgnK_RegionToolset>::Peek();
  if (!toolset || !toolset->fragment_)
    NEX_THROW(nex_TextException("The region module is not started"));
  return *toolset->fragment_;
}

// ---------------------------------------------------------------- highlighter

namespace {
// Registered paths in registration order (a handful: a scan is cheapest).
std::vector<std::pair<std::string, rgnK_RegionHighlighter*>>& Highlighters() {
  static std::vector<std::pair<std::string, rgnK_RegionHighlighter*>> paths;
  return paths;
}

std::vector<std::pair<std::string, rgnK_RegionHighlighter*>>::iterator Registered(cow_String const& path) {
  auto& all = Highlighters();
  return std::find_if(all.begin(), all.end(), [&](auto const& e) { return e.first == path.Std(); });
}
}  // namespace

void rgnK_RegionHighlighter::RegisterHighlighter(cow_String const& path, rgnK_RegionHighlighter* highlighter) {
  auto it = Registered(path);
  if (it != Highlighters().end())
    it->second = highlighter;
  else
    Highlighters().emplace_back(path.Std(), highlighter);
}

void rgnK_RegionHighlighter::UnregisterHighlighter(cow_String const& path) {
  auto it = Registered(path);
  if (it != Highlighters().end()) Highlighters().erase(it);
}

rgnK_RegionHighlighter* rgnK_RegionHighlighter::HighlighterFor(cow_String const& path) {
  auto it = Registered(path);
  return it == Highlighters().end() ? nullptr : it->second;
}

cow_List<cow_String> rgnK_RegionHighlighter::RegisteredPaths() {
  cow_List<cow_String> out;
  for (auto const& e : Highlighters()) out.Append(cow_String(e.first));
  return out;
}

rgnC_Region rgnK_RegionHighlighter::RegionFromPath(cow_List<cow_String> const& path) const {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene || !scene->PrimaryObject() || path.Length() < 4) return rgnC_Region();
  ftr_PrimaryObject const& object = *static_cast<gdy_Scene const*>(scene)->PrimaryObject();
  int kind = object.PrimaryObjectKind();
  char const* expected = kind == ftr_ROOT_ASSEMBLY_KIND ? "rootAssembly"
                         : (kind == ftr_PART_KIND || kind == ftr_ORPHAN_MESH_PART_KIND) ? "parts"
                                                                                          : nullptr;
  if (!expected || path[3] != expected) return rgnC_Region();
  // A part path must name the part on display.
  if (kind != ftr_ROOT_ASSEMBLY_KIND && (path.Length() < 5 || path[4] != object.GetName())) return rgnC_Region();
  cow_String const& repository = path[path.Length() - 2];
  int flags = repository == "allSurfaces" ? rgnC_SURFACE : repository == "skins" ? rgnC_SKIN
                                                           : repository == "stringers" ? rgnC_STRINGER
                                                                                       : 0;
  cow_String name;
  cow_List<cow_String> owner;
  int n = path.Length();
  if (n == 6 || n == 7) {
    cow_String instance;
    rgnK_SplitAtFirstDot(path[n - 1], instance, name);
    owner.Append(cow_String());
    if (!instance.IsEmpty()) owner.Append(instance);
  } else if (n == 8) {
    name = path[7];
    owner.Append(cow_String());
    owner.Append(path[5]);
  }
  if (flags & (rgnC_SKIN | rgnC_STRINGER)) name = cow_String("_") << name;
  return rgnC_Region(name, owner, 0, flags, false);
}

void rgnK_RegionHighlighter::Highlight(cow_List<cow_String> const& path) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene || !scene->PrimaryObject()) return;
  rgnC_Region description = RegionFromPath(path);
  if (!description.GetName().IsEmpty()) {
    rgnK_Region region(*static_cast<gdy_Scene const*>(scene)->PrimaryObject(),
                       sesK_SessionState::Instance().CurrentModelName(), description);
    if (region.IsValid()) {
      gdy_CompositeHitSet hits;
      region.GetCompositeHits(hits, false, false, false, true);
      Private_Highlight(hits, true);
      // Surfaces show their sides; skins and stringers do not.
      if (region.IsSurfaceRegion() && !(description.GetFlags() & (rgnC_SKIN | rgnC_STRINGER))) {
        rgnK_ApplyPickTranslucency(true);
        rgnK_HighlightSurfaceEntities(hits, true, true, false);
      }
      highlighted_.AddCompositeHitSet(hits);
    }
  }
  scene->ExposeVP();
}

void rgnK_RegionHighlighter::Unhighlight() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene || highlighted_.NumCompositeHits() == 0) return;
  rgnK_HighlightSurfaceEntities(highlighted_, true, false, false);
  Private_Highlight(highlighted_, false);
  rgnK_ApplyPickTranslucency(false);
  scene->ExposeVP();
  highlighted_.ClearAll();
}

void rgnK_RegionHighlighter::Private_Highlight(gdy_CompositeHitSet const& hits, bool on) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene) return;
  // Each geometry editor highlights the entities of its own kind.
  gdy_Editor* editor = scene->GetGdyEditor();
  for (char const* type : {"bmg_MeshEditor", "brp_DisplayEditor", "ref_RefPointEditor"})
    if (gdy_GeomEditor* e = editor->GetGeomEditorByType(type)) e->Highlight(hits, on, 1);
}
