#pragma once
// prtF_AnalyticRigidSurf (component 607, class 15): an analytic rigid
// surface made from one sketch. In a three-dimensional part the sketch's
// profile wire extruded symmetrically about the sketch plane (type 47) or
// revolved a full turn about its centre line (48); in a planar (49) or an
// axisymmetric (50) part the wire itself. Types 48 and 50 record their
// axis among the part's datums.
#include <ostream>

#include "gml_ModelProperties.h"
#include "prtF_Extent.h"
#include "prtF_SketchOps.h"

class prtF_AnalyticRigidSurf : public prtF_Feature, public prtF_SketchHolder {
public:
  static unsigned TypeId() { return prtF_TypeId(15); }
  static constexpr int Version = 800;

  // Revolved (type 48).
  prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch);
  // Two-dimensional: type 50 in an axisymmetric space, else 49.
  prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, bdo_Space space);
  // Extruded (type 47) to `depth`, half on each side of the sketch plane.
  prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, double depth);
  prtF_AnalyticRigidSurf(prtF_AnalyticRigidSurf const& o);
  explicit prtF_AnalyticRigidSurf(cls_ReadVisitor const& r);

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_AnalyticRigidSurf>(*this); }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Whether the sketch can make an analytic rigid surface. A refusal with a
  // message sets it as the kernel's error text and warns with it.
  static bool VerifySketch(gml_BaseSketch const* sketch, bool forRevolution);

  double GetDisplayedDepth() const { return depth_.GetDistance(); }
  void Print(std::ostream& out) const;

private:
  prtF_AnalyticRigidSurf(unsigned instId, ftr_FeatureList* list, gml_BaseSketch& sketch, int type, double depth);
  bool Extruded(gml_BaseSketch& sketch);
  bool Revolved(gml_BaseSketch& sketch);
  bool Flat(gml_BaseSketch& sketch, bool axisymmetric);
  // The centre line's checks: on the sketch's y axis, the section on the
  // side the line's direction allows. False without a message.
  static bool CenterLine(gml_BaseSketch& sketch, gsl_Point& a, gsl_Point& b, bool& side);

  prtF_XDist depth_;
  bool ok_ = true;
  cls_Uid uid_;
};

void prtF_AnalyticRigidSurfMD(cls_ClassRegistrar& registrar);
