#include "prtF_RefPointFragment.h"

#include <cmath>

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_ThreeNumbers.h"
#include "prtF_RigidBodyNode.h"

namespace {
omu_ArgDesc const pointArgs[] = {
    {"point", omu_ARG_TUPLE, true, nullptr, "the coordinates (X, Y, Z) of the point", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

// The three coordinates of the tuple; the type error when it is not three
// numbers, the value error for one that is not finite.
gsl_Point ReadPoint(omu_PrimTuple const& tuple) {
  double xyz[3] = {0, 0, 0};
  if (!omu_ReadThreeNumbers(&tuple, xyz))
    NEX_THROW(omu_TypeErrorException(atr_String("ReferencePoint(): argument 'point' must be a tuple of three floats")));
  for (double v : xyz)
    if (!std::isfinite(v))
      NEX_THROW(omu_ValueErrorException(atr_String("ReferencePoint(): the coordinates of 'point' must be finite")));
  return gsl_Point(xyz[0], xyz[1], xyz[2]);
}
}  // namespace

omu_InterfaceObj::methodTable const prtF_RefPointFragment::methods[] = {
    {"ReferencePoint", OMU_METHOD(prtF_RefPointFragment, ReferencePoint), 0, pointArgs,
     "Creates a reference point at the coordinates."},
    {nullptr, nullptr}};

prtF_RefPointFragment::prtF_RefPointFragment() {
  DescribeType("prtF_RefPointFragment", methods, noMembers, noMethods, noMembers);
}

omu_Owned prtF_RefPointFragment::ReferencePoint(omu_Arguments& args) {
  gsl_Dot const dot(ReadPoint(args.Sequence("point")));
  auto* owner = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!owner) NEX_THROW(nex_TextException(atr_Translate("There is no part or assembly for the reference point.")));
  ftr_FeatureList& list = owner->GetFeatureList();
  // The list takes the feature; on failure it deletes it and stays as it was.
  if (!list.RegenerateFeatureAndAppend(
          std::make_unique<prtF_RigidBodyNode>(ftr_OWNER_ID, owner, &dot, 0, cow_String())))
    NEX_THROW(nex_TextException(atr_Translate("The reference point could not be created.")));
  return nullptr;
}

void prtF_InstallRefPointFragment() { static prtF_RefPointFragment fragment; }
