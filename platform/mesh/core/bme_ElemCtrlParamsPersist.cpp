// Persistence of element control parameters: one record of class
// "bme_ElemCtrlParams", its nineteen fields in order.
#include "bme_ElemCtrlParams.h"
#include "cls_ClassMetadata.h"
#include "cls_ReadVisitor.h"
#include "cls_TypeAdapter.h"
#include "cls_WriteVisitor.h"

namespace {
cls_FieldHandle const hCode2A("Code2A", 0), hHrGls("HrGlsStiffness", 1), hBending("BendingHrGls", 2),
    hDrilling("DrillingHrGls", 3), hCode3A("Code3A", 4), hCode6("Code6", 5), hCode6Value("Code6Value", 6),
    hCode2B("Code2B", 7), hCode2C("Code2C", 8), hDispl("DisplHrGls", 9), hRot("RotHrGls", 10),
    hOOP("OOPDispHrGls", 11), hCode3B("Code3B", 12), hLength("LengthRatio", 13), hCode3C("Code3C", 14),
    hRealA("RealA", 15), hRealB("RealB", 16), hRealC("RealC", 17), hRealD("RealD", 18);

cls_FieldHandle const* const intFields[] = {&hCode2A, &hCode3A, &hCode6, &hCode2B, &hCode2C, &hCode3B, &hCode3C};
}  // namespace

bme_ElemCtrlParams::bme_ElemCtrlParams(cls_ReadVisitor const& r)
    : Code2A(r.ReadInt(hCode2A)),
      HrGlsStiffness(r.ReadDouble(hHrGls)),
      BendingHrGls(r.ReadDouble(hBending)),
      DrillingHrGls(r.ReadDouble(hDrilling)),
      Code3A(r.ReadInt(hCode3A)),
      Code6(r.ReadInt(hCode6)),
      Code6Value(r.ReadDouble(hCode6Value)),
      Code2B(r.ReadInt(hCode2B)),
      Code2C(r.ReadInt(hCode2C)),
      DisplHrGls(r.ReadDouble(hDispl)),
      RotHrGls(r.ReadDouble(hRot)),
      OOPDispHrGls(r.ReadDouble(hOOP)),
      Code3B(r.ReadInt(hCode3B)),
      LengthRatio(r.ReadDouble(hLength)),
      Code3C(r.ReadInt(hCode3C)),
      RealA(r.ReadDouble(hRealA)),
      RealB(r.ReadDouble(hRealB)),
      RealC(r.ReadDouble(hRealC)),
      RealD(r.ReadDouble(hRealD)),
      uid_(r.GetUid()) {}

void bme_ElemCtrlParams::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteInt(hCode2A, Code2A);
  w.WriteDouble(hHrGls, HrGlsStiffness);
  w.WriteDouble(hBending, BendingHrGls);
  w.WriteDouble(hDrilling, DrillingHrGls);
  w.WriteInt(hCode3A, Code3A);
  w.WriteInt(hCode6, Code6);
  w.WriteDouble(hCode6Value, Code6Value);
  w.WriteInt(hCode2B, Code2B);
  w.WriteInt(hCode2C, Code2C);
  w.WriteDouble(hDispl, DisplHrGls);
  w.WriteDouble(hRot, RotHrGls);
  w.WriteDouble(hOOP, OOPDispHrGls);
  w.WriteInt(hCode3B, Code3B);
  w.WriteDouble(hLength, LengthRatio);
  w.WriteInt(hCode3C, Code3C);
  w.WriteDouble(hRealA, RealA);
  w.WriteDouble(hRealB, RealB);
  w.WriteDouble(hRealC, RealC);
  w.WriteDouble(hRealD, RealD);
}

void bme_RegisterElemCtrlParams(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<bme_ElemCtrlParams>>("bme_ElemCtrlParams", cls_ClassMetadata::DefaultVersion,
                                                         cls_NoParent));
  cls_FieldHandle const* const all[] = {&hCode2A, &hHrGls,  &hBending, &hDrilling, &hCode3A, &hCode6, &hCode6Value,
                                        &hCode2B, &hCode2C, &hDispl,   &hRot,      &hOOP,    &hCode3B, &hLength,
                                        &hCode3C, &hRealA,  &hRealB,   &hRealC,    &hRealD};
  for (cls_FieldHandle const* h : all) {
    bool isInt = false;
    for (cls_FieldHandle const* i : intFields) isInt = isInt || i == h;
    reg.AddAttribute(*h, isInt ? cls_AttrInt : cls_AttrDouble, 1, cls_CollSingle);
  }
}
