#include "vtcK_VirtualTopoFragment.h"

#include "atr_Translate.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_HitRecordList.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_PrimTuple.h"
#include "rgnK_RegionArgs.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoMgr.h"

namespace {
omu_ArgDesc const entityArgs[] = {
    {"entities", omu_ARG_SEQUENCE, true, nullptr, "the vertices and edges, or regions holding them", "",
     "a sequence of geometry or a tuple of geometry and regions"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const restoreArgs[] = {
    {"entities", omu_ARG_SEQUENCE, true, nullptr, "the entities that host ignored entities, or regions holding them",
     "", "a sequence of geometry or a tuple of geometry and regions"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};

[[noreturn]] void Refuse(char const* key) {
  NEX_THROW(nex_TextException(vtcK_LabelMap::Text(key)));
}
}  // namespace

omu_InterfaceObj::methodTable const vtcK_VirtualTopoFragment::methods[] = {
    {"ignoreEntity", OMU_METHOD(vtcK_VirtualTopoFragment, IgnoreEntity), 0, entityArgs,
     "Ignores the vertices and edges during meshing: a feature makes them soft."},
    {"restoreIgnoredEntity", OMU_METHOD(vtcK_VirtualTopoFragment, RestoreIgnoredEntity), 0, restoreArgs,
     "Restores the ignored entities that the given entities host."},
    {nullptr, nullptr}};

vtcK_VirtualTopoFragment::vtcK_VirtualTopoFragment() {
  DescribeType("vtcK_VirtualTopoFragment", methods, noMembers, noMethods, noMembers);
}

vtcK_VirtualTopoFragment::vtcK_VirtualTopoFragment(vtcK_VirtualTopoFragment const& o)
    : ftr_PrimaryObjFragment(o), object_(o.object_), list_(o.list_), rep_(o.rep_) {
  DescribeType("vtcK_VirtualTopoFragment", methods, noMembers, noMethods, noMembers);
}

bool vtcK_VirtualTopoFragment::Prepare(omu_Arguments& args, gdy_HitRecordList& hits) {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  list_ = object_ ? &object_->GetFeatureList() : nullptr;
  if (!list_) Refuse("vtcK_NoFeatureList");
  rep_ = &list_->ConstEvaluatedRep();
  if (rep_->Count() == 0) Refuse("vtcK_NoLastFeature");
  omu_Primitive* value = args.Value("entities");
  omu_PrimTuple picks;
  if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value))
    picks = *tuple;
  else if (value)
    picks.Put(*value);  // one sequence object
  if (picks.Length() == 0) return false;
  picks.Begin();
  // Parts and the assembly alike: an entity of another object, or of an
  // instance the assembly does not hold, is refused before anything changes.
  if (object_->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND || object_->PrimaryObjectKind() == ftr_PART_KIND)
    rgnK_GetHitRecArray(*object_, picks, hits);
  return !hits.IsEmpty();
}

omu_Primitive* vtcK_VirtualTopoFragment::IgnoreEntity(omu_Arguments& args) {
  gdy_HitRecordList hits;
  if (!Prepare(args, hits)) return nullptr;
  vtcK_VirtualTopoMgr manager(object_, hits, 50);
  manager.PreGenerate();
  manager.CreateSoftenFeature();
  manager.PostGenerate();
  return nullptr;
}

omu_Primitive* vtcK_VirtualTopoFragment::RestoreIgnoredEntity(omu_Arguments& args) {
  gdy_HitRecordList hits;
  if (!Prepare(args, hits)) return nullptr;
  NEX_THROW(nex_TextException(atr_Translate("restoreIgnoredEntity is not available yet: use the restore feature.")));
}
