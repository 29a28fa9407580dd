// Set comparison, deletion and internal marks of the region Fragment:
// "clashSets", "deleteSets", "deleteSurfaces", "markSetInternal",
// "markSurfaceInternal", "isSetInternal" and "isSurfaceInternal".
#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "rgnK_CommandUtils.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionArgs.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "rgnK_Utils.h"
#include "typ_DebugFlags.h"

namespace {
rgnK_Region ReadClashRegion(ftr_PrimaryObject& object, omu_Arguments& args, char const* owner) {
  rgnK_Region r = rgnK_CreateRegion(object, owner, args, rgnK_SetIntObj::TypeName(), nullptr, cow_String(), false,
                                    false);
  if (!r.IsValid() && args.Alternative())
    r = rgnK_CreateRegion(object, owner, args, rgnK_SurfIntObj::TypeName(), nullptr, cow_String(), false, false);
  return r;
}

atr_String Verdict(int verdict, cow_String const& a, cow_String const& b, int n) {
  cow_String count;
  count << n;
  switch (verdict) {
    case 0: return atr_Translate("Set '%1$s' is the same as set '%2$s'.", a.Text(), b.Text());
    case 1: return atr_Translate("Set '%1$s' is a subset of set '%2$s'.", a.Text(), b.Text());
    case 2: return atr_Translate("Set '%1$s' is a superset of set '%2$s'.", a.Text(), b.Text());
    case 3: return atr_Translate("Set '%1$s' shares %2$s members with set '%3$s'.", a.Text(), count.Text(), b.Text());
    case 4: return atr_Translate("Set '%1$s' touches set '%2$s' in %3$s places.", a.Text(), b.Text(), count.Text());
    case 5: return atr_Translate("Set '%1$s' is disjoint from set '%2$s'.", a.Text(), b.Text());
    default: return atr_String();
  }
}

void HighlightCommon(gdy_HitRecordList const& common) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  gdy_Editor* editor = scene->GetGdyEditor();
  editor->ClearAllHighlights();
  gdy_CompositeHitSet hits = common.CompositeHits();
  for (gdy_HitRecord const& r : common) {
    if (auto const* b = dynamic_cast<brp_HitRecord const*>(&r))
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, brp_HitRecord::KindOf(b->EntityType()),
                                      gdy_NO_SIDE, b->InstanceId()),
                  b->EntityNumber());
  }
  editor->Highlight(hits, true, 1);
}
}  // namespace

omu_Owned rgnK_RegionFragment::CmdClashSets(omu_Arguments& args) {
  GetClientData(false);
  for (int i = 0; i < args.Length(); ++i) rgnK_CheckSetOwner(*object_, PrimaryObjShortcut(), args.ItemAt(i));
  // The two values are read by position, each as a tuple of picks, a set
  // or a surface.
  rgnK_Region a = ReadClashRegion(*object_, args, "noname");
  rgnK_Region b = ReadClashRegion(*object_, args, "meneither");
  cmdC_WIP* wip = cmdC_GetWIP();
  if (!a.IsValid()) {
    wip->Error(atr_Translate("Set A is invalid"), wip_ERROR);
    return nullptr;
  }
  if (!b.IsValid()) {
    wip->Error(atr_Translate("Set B is invalid"), wip_ERROR);
    return nullptr;
  }
  for (rgnK_Region const* r : {&a, &b})
    if (!r->OriginalPartInstancesStillExist())
      wip->Warning(rgnK_WithName("Set '%s' has missing part instances.", r->GetDescription().GetName()));
  gdy_HitRecordList common;
  int verdict = a.Clash(b, common);
  // Geometry counts its records, a mesh the entities of its hits.
  bool mesh = a.IsMeshRegion() && b.IsMeshRegion();
  int n = mesh ? common.CompositeHitCount() : common.Length();
  wip->Verbose(Verdict(verdict, a.GetDescription().GetName(), b.GetDescription().GetName(), n));
  if (typ_DebugFlags::GetDebugFlags(597) >= 2) HighlightCommon(common);
  return nullptr;
}

omu_Owned rgnK_RegionFragment::DeleteRegions(omu_Arguments& args, bool surfaces) {
  GetClientData(true);
  omu_PrimTuple names = args.Sequence(surfaces ? "surfaceNames" : "setNames");
  ftr_FeatureList& list = object_->GetFeatureList();
  cow_List<cow_String> wanted;
  for (int i = 0; i < names.Length(); ++i) {
    cow_String name;
    if (names.Get(name)) wanted.Append(name);
  }
  names.End("");
  // A set changes no geometry: the list replays only what its removal
  // touches (a full replay would discard the generated mesh), and the
  // answer is whether every active feature stands regenerated.
  for (cow_String const& name : wanted) {
    rgnF_Set const* set = surfaces ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
    if (set && set->GetId() != 0) list.Delete(set->GetId());
  }
  bool regenerated = list.VisitIds([&](int id) {
    ftr_Feature const* f = list.ConstGet(id);
    return !f || f->IsSuppressed() || !f->IsFailed();
  });
  return std::make_unique<omu_PrimNumber>(regenerated);
}

omu_Owned rgnK_RegionFragment::CmdDeleteSets(omu_Arguments& args) { return DeleteRegions(args, false); }
omu_Owned rgnK_RegionFragment::CmdDeleteSurfaces(omu_Arguments& args) { return DeleteRegions(args, true); }

namespace {
[[noreturn]] void NotFound(cow_String const& name, bool surfaces) {
  rgnK_Refuse(rgnK_WithName(surfaces ? "The surface %s was not found.\n" : "The set %s was not found.\n", name));
}
}  // namespace

omu_Owned rgnK_RegionFragment::MarkInternal(omu_Arguments& args, bool surfaces) {
  GetClientData(true);
  cow_String name = args.Text(surfaces ? "surfaceName" : "setName");
  bool internal = args.Flag(surfaces ? "internalSurface" : "internalSet");
  ftr_FeatureList& list = object_->GetFeatureList();
  rgnF_Set const* set = surfaces ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
  if (!set) NotFound(name, surfaces);
  static_cast<rgnF_Set*>(list.Get(set->GetId()))->SetInternalMark(internal ? 1 : 0);
  return std::make_unique<omu_PrimNumber>(1);
}

omu_Owned rgnK_RegionFragment::IsInternal(omu_Arguments& args, bool surfaces) {
  GetClientData(true);
  cow_String name = args.Text(surfaces ? "surfaceName" : "setName");
  ftr_FeatureList const& list = object_->ConstGetFeatureList();
  rgnF_Set const* set = surfaces ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
  if (!set) NotFound(name, surfaces);
  return std::make_unique<omu_PrimNumber>(set->IsInternal());
}

omu_Owned rgnK_RegionFragment::CmdMarkSetInternal(omu_Arguments& args) { return MarkInternal(args, false); }
omu_Owned rgnK_RegionFragment::CmdMarkSurfaceInternal(omu_Arguments& args) { return MarkInternal(args, true); }
omu_Owned rgnK_RegionFragment::CmdIsSetInternal(omu_Arguments& args) { return IsInternal(args, false); }
omu_Owned rgnK_RegionFragment::CmdIsSurfaceInternal(omu_Arguments& args) { return IsInternal(args, true); }
