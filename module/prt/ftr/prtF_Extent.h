#pragma once
// How far and in which direction an extruding feature goes: prtF_XDist, a
// given depth or one that reaches through the whole part (component 607,
// class 3), and prtF_XDirn, a given vector or the normal of the sketch plane
// (class 2). Both live by value in their owning feature, are evaluated
// against the sketch plane at its regeneration and persist as its members.
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "gsl_Plane.h"
#include "omu_PrimEnum.h"
#include "prtF_Feature.h"

enum DistMethod { BLIND = 0, THRU_ALL = 1 };
enum ftr_DirMethod { FROC_VECTOR = 0, FROC_PLANE = 1 };
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<DistMethod, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<ftr_DirMethod, 1>::table[];

class prtF_XDist : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return prtF_TypeId(3); }
  // A blind distance.
  explicit prtF_XDist(double distance);
  // A distance through the whole part; the argument is not used.
  struct ThroughAll {};
  explicit prtF_XDist(ThroughAll);
  prtF_XDist(prtF_XDist const&) = default;
  prtF_XDist& operator=(prtF_XDist const&) = default;
  explicit prtF_XDist(cls_ReadVisitor const& r);
  virtual ~prtF_XDist() = default;
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  double GetDistance() const { return distance_; }
  void SetDistance(double d) { distance_ = d; }
  DistMethod GetMethod() const { return method_; }
  bool GetFlip() const { return flip_; }
  void SetFlip(bool f) { flip_ = f; }
  bool IsOk() const { return ok_; }
  // Computes the distance for the plane; the result is also kept.
  bool Evaluate(ftr_FeatureList const* list, ftr_Feature const& feature, gsl_Plane const& plane);
  cls_Uid const& Uid() const { return uid_; }

private:
  double distance_ = 0.0;
  DistMethod method_ = BLIND;
  bool flip_ = false;
  bool ok_ = true;
  cls_Uid uid_;
};

class prtF_XDirn : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return prtF_TypeId(2); }
  explicit prtF_XDirn(gsl_Vector const& direction);
  // The normal of the plane given at evaluation, reversed with `flip`.
  explicit prtF_XDirn(bool flip);
  prtF_XDirn(prtF_XDirn const&) = default;
  prtF_XDirn& operator=(prtF_XDirn const&) = default;
  explicit prtF_XDirn(cls_ReadVisitor const& r);
  virtual ~prtF_XDirn() = default;
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  gsl_Vector GetDirection() const { return direction_.AsVector(); }
  ftr_DirMethod GetMethod() const { return method_; }
  bool GetFlip() const { return flip_; }
  bool IsOk() const { return ok_; }
  bool Evaluate(gsl_Plane const& plane);
  cls_Uid const& Uid() const { return uid_; }

private:
  gsl_PersistentVector direction_;
  ftr_DirMethod method_ = FROC_VECTOR;
  bool flip_ = false;
  bool ok_ = true;
  cls_Uid uid_;
};

void prtF_XDistMD(cls_ClassRegistrar& registrar);
void prtF_XDirnMD(cls_ClassRegistrar& registrar);
