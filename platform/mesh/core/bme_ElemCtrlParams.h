#pragma once
// Element control parameters of an element class, as the mesh database
// keeps them: integer codes (0 not set) and reals, with an identifier of its
// own. Persistent as the class "bme_ElemCtrlParams" when the persistence
// area is built (bme_RegisterElemCtrlParams).
#include "cls_Uid.h"
#include "mem_AllocationOperators.h"

class cls_ClassRegistrar;
class cls_ReadVisitor;
class cls_WriteVisitor;

class bme_ElemCtrlParams : public mem_AllocationOperators {
public:
  // Type identifier of the mesh database's component (45) and class 3.
  static unsigned TypeId() { return (45u << 16) + 3; }

  bme_ElemCtrlParams() = default;
  bme_ElemCtrlParams(bme_ElemCtrlParams const&) = default;
  bme_ElemCtrlParams& operator=(bme_ElemCtrlParams const&) = default;
  virtual ~bme_ElemCtrlParams() = default;
  // Reads a stored record (defined with the persistence).
  explicit bme_ElemCtrlParams(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;

  // Every field but the identifier.
  bool SameValues(bme_ElemCtrlParams const& o) const;
  cls_Uid const& Uid() const { return uid_; }

  int Code2A = 0;
  double HrGlsStiffness = 0.0;
  double BendingHrGls = 0.0;
  double DrillingHrGls = 0.0;
  int Code3A = 0;
  int Code6 = 0;
  double Code6Value = 0.0;
  int Code2B = 0;
  int Code2C = 0;
  double DisplHrGls = 0.0;
  double RotHrGls = 0.0;
  double OOPDispHrGls = 0.0;
  int Code3B = 0;
  double LengthRatio = 0.0;
  int Code3C = 0;
  double RealA = 0.0;
  double RealB = 0.0;
  double RealC = 0.0;
  double RealD = 0.0;

private:
  cls_Uid uid_;
};

// Registers the class metadata of "bme_ElemCtrlParams" (with the persistence).
void bme_RegisterElemCtrlParams(cls_ClassRegistrar& registrar);
