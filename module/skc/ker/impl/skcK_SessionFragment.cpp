#include "skcK_SessionFragment.h"

#include "atr_Translate.h"
#include "omu_Arguments.h"
#include "skcK_SketchOptionsIntObj.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"

namespace {
omu_ArgDesc const periodArgs[] = {
    {"time", omu_ARG_FLOAT, true, nullptr, "seconds, 0.0 to 10.0", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const skcK_SessionFragment::methods[] = {
    {"setAnimationPeriod", OMU_METHOD(skcK_SessionFragment, setAnimationPeriod), 0, periodArgs,
     "Sets how long the camera takes into and out of the sketch plane."},
    {nullptr, nullptr}};

omu_InterfaceObj::memberTable const skcK_SessionFragment::members[] = {
    {"sketcherOptions", OMU_GETTER(skcK_SessionFragment, GetSketcherOptions), nullptr},
    {"__currentSketchName", OMU_GETTER(skcK_SessionFragment, GetCurrentSketchName), nullptr},
    {nullptr, nullptr, nullptr}};

skcK_SessionFragment::skcK_SessionFragment() {
  DescribeType("skcK_SessionFragment", methods, members);
  SetShortcut(sesK_SessionIntObj::Shortcut());
}

skcK_SessionFragment::skcK_SessionFragment(skcK_SessionFragment const& o) : sesK_SessionFragment(o) {}

omu_Owned skcK_SessionFragment::setAnimationPeriod(omu_Arguments& args) {
  double const time = args.Real("time");
  // Also refuses a value that is not a number.
  if (!(time >= 0.0 && time <= 10.0)) skcK_ReportError(atr_Translate("Time must be in the range 0.0 to 10.0 (secs)"));
  skcK_GetToolset()->SetAnimationPeriod(time);
  return nullptr;
}

omu_Owned skcK_SessionFragment::GetCurrentSketchName() {
  skcK_Toolset const* session = skcK_GetToolset();
  cow_String name = session->GetSketchName();
  // A copy names the sketch it was made from; a new sketch or a profile
  // has no source and keeps the session's own name.
  if (!name.IsEmpty() && !session->Command().GetSourceSketchName().IsEmpty())
    name = session->Command().GetSourceSketchName();
  return std::make_unique<omu_PrimString>(name);
}

omu_Owned skcK_SessionFragment::GetSketcherOptions() {
  return std::make_unique<skcK_SketcherOptionsIntObj>(omu_Shortcut(omu_SimpleMemShortcutImpl(BaseShortcut(), "sketcherOptions")));
}
