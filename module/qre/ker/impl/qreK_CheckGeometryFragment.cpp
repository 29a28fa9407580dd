#include "qreK_CheckGeometryFragment.h"

#include <cstdio>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "nex_Exception.h"
#include "qreK_QueryHelpers.h"

namespace {
omu_ArgDesc const noArgs[] = {{nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const qreK_CheckGeometryFragment::methods[] = {
    {"checkGeometry", OMU_METHOD(qreK_CheckGeometryFragment, CheckGeometry), 0, noArgs,
     "Checks the validity of the part's geometry and prints the result."},
    {nullptr, nullptr}};

qreK_CheckGeometryFragment::qreK_CheckGeometryFragment() {
  DescribeType("qreK_CheckGeometryFragment", methods, noMembers, noMethods, noMembers);
}

cow_List<cow_String> qreK_CheckGeometryFragment::ExclusionList() const {
  cow_List<cow_String> none;
  if (IsAssemblyObject()) none.Append("checkGeometry");
  return none;
}

omu_Owned qreK_CheckGeometryFragment::CheckGeometry(omu_Arguments&) {
  auto const* part = PrimaryObjectAs<ftr_PrimaryObject>();
  gml_GeometricModel const* model =
      part ? brp_ConstGetGM(part->ConstGetFeatureList().ConstEvaluatedRep(), int(ftr_OWNER_ID)) : nullptr;
  if (!model || model->NumberOfFaces() + model->NumberOfEdges() == 0)
    NEX_THROW(nex_TextException(atr_Translate("The part contains no geometry.")));
  std::vector<gml_GeometricComponent*> invalid;
  model->GetInvalidEntityList(invalid, false, 0, false);
  if (invalid.empty()) {
    cmdC_GetWIP()->Verbose(atr_Translate("The part's geometry is valid."));
  } else {
    char text[128];
    std::snprintf(text, sizeof text, "The part's geometry has %d invalid entities.", int(invalid.size()));
    cmdC_GetWIP()->Verbose(atr_String(text));
  }
  if (qreK_Components* list = qreK_GetInvalidEntsList()) list->assign(invalid.begin(), invalid.end());
  return nullptr;
}
