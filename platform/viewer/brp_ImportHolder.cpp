#include "brp_ImportHolder.h"

#include "omu_Arguments.h"
#include "omu_MethodCall.h"

brp_ImportHolder& brp_ImportHolder::Instance() {
  static brp_ImportHolder holder;
  return holder;
}

void brp_ImportHolder::Set(std::shared_ptr<cax_Body const> body, cow_String const& fileName) {
  body_ = std::move(body);
  fileName_ = fileName;
}

void brp_ImportHolder::Clear() {
  body_.reset();
  fileName_ = cow_String();
}

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::memberTable const brp_AcisIntObj::members[] = {
    {"fileName", OMU_GETTER(brp_AcisIntObj, GetFileName), nullptr}, {nullptr, nullptr, nullptr}};

brp_AcisIntObj::brp_AcisIntObj(std::shared_ptr<cax_Body const> body, cow_String const& fileName)
    : body_(std::move(body)), fileName_(fileName) {
  DescribeType(TypeName(), kNoMethods, members);
}

omu_Owned brp_AcisIntObj::GetFileName() { return std::make_unique<omu_PrimString>(fileName_); }

cow_String brp_AcisIntObj::AsString(int) const {
  omu_Arguments args;
  args.Put(fileName_, "fileName");
  return omu_MethodCall("mdb", "openGeometryFile", args).Text();
}
