#include "omu_DictIntObjABC.h"

#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"

namespace {
omu_ArgDesc const keyArguments[] = {
    {"key", omu_ARG_ANY, true, nullptr, "the key", nullptr, nullptr, omu_BY_POSITION},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const getArguments[] = {
    {"key", omu_ARG_ANY, true, nullptr, "the key", nullptr, nullptr, omu_BY_POSITION},
    {"default", omu_ARG_ANY, false, "None", "the answer when the key is not there", nullptr, nullptr,
     omu_BY_POSITION},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const omu_DictIntObjBase::methods[] = {
    {"keys", OMU_METHOD(omu_DictIntObjBase, CmdKeys), 0, omu_NoArguments, "The keys, in the repository's order."},
    {"values", OMU_METHOD(omu_DictIntObjBase, CmdValues), 0, omu_NoArguments,
     "The objects, in the repository's order."},
    {"items", OMU_METHOD(omu_DictIntObjBase, CmdItems), 0, omu_NoArguments,
     "The (key, object) pairs, in the repository's order."},
    {"get", OMU_METHOD(omu_DictIntObjBase, CmdGet), 0, getArguments,
     "The object under the key, or the default when the key is not there."},
    {nullptr, nullptr}};
omu_InterfaceObj::methodTable const omu_DictIntObjBase::deprecatedMethods[] = {
    {"has_key", OMU_METHOD(omu_DictIntObjBase, CmdHasKey), 0, keyArguments, "Whether the key is there."},
    {nullptr, nullptr}};

omu_DictIntObjBase::omu_DictIntObjBase() { DescribeType("Repository", methods, nullptr, deprecatedMethods); }

omu_Owned omu_DictIntObjBase::CmdKeys(omu_Arguments&) {
  auto out = std::make_unique<omu_PrimList>();
  for (auto const& k : KeyValues()) out->Put(k);
  return out;
}

omu_Owned omu_DictIntObjBase::CmdValues(omu_Arguments&) {
  if (std::unique_ptr<omu_PrimTuple> own = ValueList()) return own;
  auto out = std::make_unique<omu_PrimList>();
  for (auto const& k : KeyValues()) out->Put(SubscriptValue(*k));
  return out;
}

omu_Owned omu_DictIntObjBase::CmdItems(omu_Arguments&) {
  if (std::unique_ptr<omu_PrimTuple> own = ItemList()) return own;
  auto out = std::make_unique<omu_PrimList>();
  for (auto const& k : KeyValues()) {
    auto pair = std::make_unique<omu_PrimTuple>(2, '(');
    pair->Put(k);
    pair->Put(SubscriptValue(*k));
    out->Put(std::move(pair));
  }
  return out;
}

omu_Owned omu_DictIntObjBase::CmdGet(omu_Arguments& args) {
  omu_Primitive const& key = *args.Value("key");
  if (HasKeyValue(key)) return SubscriptValue(key);
  omu_Primitive const* otherwise = args.Value("default");
  return otherwise ? otherwise->Copy() : nullptr;
}

omu_Owned omu_DictIntObjBase::CmdHasKey(omu_Arguments& args) {
  return std::make_unique<omu_PrimBoolean>(HasKeyValue(*args.Value("key")));
}
