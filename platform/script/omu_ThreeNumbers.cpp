#include "omu_ThreeNumbers.h"

#include "omu_PrimTuple.h"
#include "omu_Primitive.h"

bool omu_ReadThreeNumbers(omu_Primitive const* value, double out[3]) {
  auto const* t = dynamic_cast<omu_PrimTuple const*>(value);
  if (!t || t->Length() != 3) return false;
  double xyz[3];
  for (int i = 0; i < 3; ++i) {
    auto const* n = dynamic_cast<omu_PrimNumber const*>(t->ItemAt(i));
    if (!n) return false;
    xyz[i] = n->AsDouble();
  }
  for (int i = 0; i < 3; ++i) out[i] = xyz[i];
  return true;
}
