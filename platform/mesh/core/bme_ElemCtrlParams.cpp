#include "bme_ElemCtrlParams.h"

bool bme_ElemCtrlParams::SameValues(bme_ElemCtrlParams const& o) const {
  return Code2A == o.Code2A && HrGlsStiffness == o.HrGlsStiffness && BendingHrGls == o.BendingHrGls &&
         DrillingHrGls == o.DrillingHrGls && Code3A == o.Code3A && Code6 == o.Code6 && Code6Value == o.Code6Value &&
         Code2B == o.Code2B && Code2C == o.Code2C && DisplHrGls == o.DisplHrGls && RotHrGls == o.RotHrGls &&
         OOPDispHrGls == o.OOPDispHrGls && Code3B == o.Code3B && LengthRatio == o.LengthRatio &&
         Code3C == o.Code3C && RealA == o.RealA && RealB == o.RealB && RealC == o.RealC && RealD == o.RealD;
}
