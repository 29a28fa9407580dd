#pragma once
// asoF_Feature: a plain assembly feature with a page number and a type (a
// displacement or a coincidence). It regenerates trivially.
//
// Type identifier 43974658 (component 671, class 2); stored as "pagenum_"
// and "type_" (the type's text).
#include "ftr_Feature.h"
#include "omu_PrimEnum.h"

class asoF_Feature : public ftr_Feature {
public:
  enum Type { DISP_TRANSLATION = 0, DISP_ROTATION_POINT = 1, DISP_ROTATION_AXIS = 2, CONS_COINCIDENT = 3 };
  static unsigned TypeId();
  explicit asoF_Feature(ftr_FeatureList* list = nullptr, unsigned pageNumber = 0, Type type = DISP_TRANSLATION);
  asoF_Feature(asoF_Feature const&) = default;
  // An unknown stored type text throws the enumeration's value error.
  explicit asoF_Feature(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_Feature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  unsigned PageNumber() const { return pageNumber_; }
  Type GetType() const { return type_; }

private:
  unsigned pageNumber_ = 0;
  Type type_ = DISP_TRANSLATION;
  cls_Uid uid_;
};

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoF_Feature::Type, 1>::table[];

void asoF_FeatureMD(cls_ClassRegistrar& registrar);
