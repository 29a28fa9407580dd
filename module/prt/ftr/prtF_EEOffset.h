#pragma once
// prtF_EEOffset: a point of a plane fixed by its distances from two straight
// edges of the part (component 607, class 1). The side of each edge on which
// the point lies is taken from a near point at the first regeneration and
// kept after, so later changes move the point without flipping it.
#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "geu_GeomDescriptor.h"
#include "gsl_Plane.h"
#include "prtF_Feature.h"

class prtF_EEOffset : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return prtF_TypeId(1); }
  prtF_EEOffset(unsigned instId, gsl_Point const& nearPoint, gml_CoedgeGI const& first, double d1,
                gml_CoedgeGI const& second, double d2);
  prtF_EEOffset(prtF_EEOffset const& o);
  prtF_EEOffset& operator=(prtF_EEOffset const& o);
  explicit prtF_EEOffset(cls_ReadVisitor const& r);
  virtual ~prtF_EEOffset();
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  gsl_Point const& GetPosition() const { return position_; }
  double GetD1() const { return d1_; }
  void SetD1(double d) { d1_ = d; }
  double GetD2() const { return d2_; }
  void SetD2(double d) { d2_ = d; }
  double GetSign1() const { return sign1_; }
  double GetSign2() const { return sign2_; }
  bool IsFirstRegeneration() const { return firstRegen_; }
  gsl_Point const& GetNearPoint() const { return nearPoint_; }
  bool IsOk() const { return ok_; }
  geu_EdgeDescriptor const* FirstDescriptor() const { return line1_.get(); }
  geu_EdgeDescriptor const* SecondDescriptor() const { return line2_.get(); }

  // Recomputes the position on the plane from the feature's current
  // geometry; the previous position stays on failure.
  bool Regenerate(ftr_Feature const& feature, gsl_Plane const& plane);
  // Regenerate, keeping its result.
  bool Evaluate(ftr_Feature const& feature, gsl_Plane const& plane);

private:
  gsl_Point position_;
  std::unique_ptr<geu_EdgeDescriptor> line1_;
  double d1_ = 0.0;
  double sign1_ = 1.0;
  std::unique_ptr<geu_EdgeDescriptor> line2_;
  double d2_ = 0.0;
  double sign2_ = 1.0;
  bool firstRegen_ = true;
  gsl_Point nearPoint_;
  bool ok_ = true;
  cls_Uid uid_;
};

void prtF_EEOffsetMD(cls_ClassRegistrar& registrar);
