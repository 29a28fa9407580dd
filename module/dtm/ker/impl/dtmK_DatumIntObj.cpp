#include "dtmK_DatumIntObj.h"

#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_PrimaryObject.h"
#include "omu_Primitive.h"

namespace {
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::memberTable const dtmK_DatumIntObj::members[] = {
    {"id", OMU_GETTER(dtmK_DatumIntObj, GetId), nullptr},
    {"instanceName", OMU_GETTER(dtmK_DatumIntObj, GetInstanceName), nullptr},
    {nullptr, nullptr, nullptr}};

char const* dtmK_DatumIntObj::TypeName(int kind) {
  switch (kind) {
    case dtu_PointDatum: return "DatumPoint";
    case dtu_AxisDatum: return "DatumAxis";
    case dtu_PlaneDatum: return "DatumPlane";
    case dtu_CsysDatum: return "DatumCsys";
    default: return "Datum";
  }
}

dtmK_DatumIntObj::dtmK_DatumIntObj(int kind, int featureId, cow_String const& instanceName)
    : kind_(kind), featureId_(featureId), instanceName_(instanceName) {
  DescribeType(TypeName(kind), noMethods, members, noMethods, noMembers);
}

omu_Owned dtmK_DatumIntObj::GetId() { return std::make_unique<omu_PrimNumber>(featureId_); }

omu_Owned dtmK_DatumIntObj::GetInstanceName() {
  if (instanceName_.IsEmpty()) return std::make_unique<omu_PrimNone>();
  return std::make_unique<omu_PrimString>(instanceName_);
}

dtmK_DatumReposIntObj::dtmK_DatumReposIntObj(ftr_DataHandle datums, omu_Shortcut const& repository)
    : datums_(std::move(datums)) {
  DescribeType("Datums", nullptr, nullptr);
  SetShortcut(repository);
}

namespace {
ftr_EvalDatum const* Datums(ftr_DataHandle const& h) { return dynamic_cast<ftr_EvalDatum const*>(h.get()); }
}  // namespace

cow_List<int> dtmK_DatumReposIntObj::Keys() const {
  cow_List<int> keys;
  if (auto const* d = Datums(datums_))
    for (auto const& entry : d->All()) keys.Append(entry.first);
  return keys;
}

bool dtmK_DatumReposIntObj::HasKey(int const& key) const {
  auto const* d = Datums(datums_);
  return d && d->Find(key);
}

omu_Owned dtmK_DatumReposIntObj::Subscript(int const& key) {
  auto const* d = Datums(datums_);
  dtu_Datum const* datum = d ? d->Find(key) : nullptr;
  if (!datum) return nullptr;
  return std::make_unique<dtmK_DatumIntObj>(datum->Type(), key);
}

omu_InterfaceObj::memberTable const dtmK_DatumFragment::members[] = {
    {"datums", OMU_GETTER(dtmK_DatumFragment, GetDatums), nullptr}, {nullptr, nullptr, nullptr}};

dtmK_DatumFragment::dtmK_DatumFragment() { DescribeType("dtmK_DatumFragment", noMethods, members, noMethods, noMembers); }

omu_Owned dtmK_DatumFragment::GetDatums() {
  auto const* object = PrimaryObjectAs<ftr_PrimaryObject>();
  ftr_DataHandle datums =
      object ? object->ConstGetFeatureList().ConstEvaluatedRep().GetHandle(ftr_OWNER_ID, "ftr_EvalDatum") : nullptr;
  omu_Shortcut path(omu_SimpleMemShortcutImpl(PrimaryObjShortcut(), cow_String("datums")));
  return std::make_unique<dtmK_DatumReposIntObj>(datums, path);
}

void dtmK_InstallDatumFragment() { static dtmK_DatumFragment fragment; }
