#include "gcu_TransformIntObj.h"

namespace {
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

gcu_TransformIntObj::gcu_TransformIntObj(gcu_Transform const& transform, cow_String const& text)
    : transform_(transform), text_(text) {
  DescribeType(TypeName(), kNoMethods, kNoMembers);
}

gsl_TransformIntObj::gsl_TransformIntObj(gsl_Matrix const& matrix) : matrix_(matrix) {
  DescribeType(TypeName(), kNoMethods, kNoMembers);
}
