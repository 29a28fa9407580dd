#pragma once
// Element-type data stored on geometry for meshing: three element control
// records per component and scope.
#include "cow_String.h"
#include "gml_GeometricComponent.h"

// Element control parameters of one element class, as the modelling kernel
// keeps them. A set-flag says that its real was given explicitly; the named
// setters raise it, the plain stores (Store*) leave it alone.
class cax_ElemCtrlParams {
public:
  cow_String const& GetElemType() const { return elemType_; }
  void SetElemType(cow_String const& name) { elemType_ = name; }
  int GetGeomOrder() const { return geomOrder_; }
  void SetGeomOrder(int v) { geomOrder_ = v; }

  int Code2A() const { return code2A_; }
  int Code3A() const { return code3A_; }
  int Code6() const { return code6_; }
  int Code3B() const { return code3B_; }
  double Code6Value() const { return code6Value_; }
  int Code2C() const { return code2C_; }
  int Code2B() const { return code2B_; }
  int Code3C() const { return code3C_; }
  void SetCode2A(int v) { code2A_ = v; }
  void SetCode3A(int v) { code3A_ = v; }
  void SetCode6(int v) { code6_ = v; }
  void SetCode3B(int v) { code3B_ = v; }
  void SetCode6Value(double v) { code6Value_ = v; }
  void SetCode2C(int v) { code2C_ = v; }
  void SetCode2B(int v) { code2B_ = v; }
  void SetCode3C(int v) { code3C_ = v; }

  // The eleven flagged reals.
  enum Real { HrGlsStiffness, BendingHrGls, DrillingHrGls, LengthRatio, RealA, RealB,
              DisplHrGls, RotHrGls, OOPDispHrGls, RealC, RealD, NumReals };
  double Value(Real r) const { return reals_[r]; }
  bool IsSet(Real r) const { return set_[r]; }
  // Stores the value and raises its flag.
  void Set(Real r, double v) {
    reals_[r] = v;
    set_[r] = true;
  }
  // Stores the value, leaving the flag as it is.
  void Store(Real r, double v) { reals_[r] = v; }
  void SetFlag(Real r, bool on) { set_[r] = on; }

  void SetHrGlsStiffness(double v) { Set(HrGlsStiffness, v); }
  void SetBendingHrGls(double v) { Set(BendingHrGls, v); }
  void SetDrillingHrGls(double v) { Set(DrillingHrGls, v); }
  void SetDisplHrGls(double v) { Set(DisplHrGls, v); }
  void SetRotHrGls(double v) { Set(RotHrGls, v); }
  void SetOOPDispHrGls(double v) { Set(OOPDispHrGls, v); }
  void SetLengthRatio(double v) { Set(LengthRatio, v); }

  bool operator==(cax_ElemCtrlParams const& o) const;

private:
  cow_String elemType_;
  int geomOrder_ = 0;
  int code2A_ = 0;
  bool set_[NumReals] = {};
  double reals_[NumReals] = {};
  int code3A_ = 0, code6_ = 0, code3B_ = 0;
  double code6Value_ = 0.0;
  int code2C_ = 0, code2B_ = 0, code3C_ = 0;
};

// Element-type data of a component: the line/quad/hex, tri/wedge and tet
// records. "NOT_APPLICABLE" as a name means the class is not used.
class cax_ElemControls {
public:
  cax_ElemControls() = default;
  cax_ElemControls(cax_ElemCtrlParams const& lineQuadHex, cax_ElemCtrlParams const& triWedge,
                   cax_ElemCtrlParams const& tet)
      : records_{lineQuadHex, triWedge, tet} {}
  cow_String const& GetLineQuadHexElem() const { return records_[0].GetElemType(); }
  cow_String const& GetTriWedgeElem() const { return records_[1].GetElemType(); }
  cow_String const& GetTetElem() const { return records_[2].GetElemType(); }
  cax_ElemCtrlParams const& LineQuadHex() const { return records_[0]; }
  cax_ElemCtrlParams const& TriWedge() const { return records_[1]; }
  cax_ElemCtrlParams const& Tet() const { return records_[2]; }
  // The geometric order of the data: that of the line/quad/hex record.
  int GetGeomOrder() const { return records_[0].GetGeomOrder(); }
  bool operator==(cax_ElemControls const& o) const;

private:
  cax_ElemCtrlParams records_[3];
};

// The stored element-type data of a component for a scope (0: the
// component's own elements; otherwise a reinforcement's identifier); data
// of geometric order 0 when none is stored.
cax_ElemControls gml_GetElementTypeData(gml_GeometricComponent const* gc, unsigned scope);
void gml_SetElementTypeData(gml_GeometricComponent const* gc, unsigned scope, cax_ElemControls const& data);
