#pragma once
// The edge partitions: the target edges split at a point
// (sptF_EdgeByPoint, type 79), at a normalised parameter kept as the
// feature parameter "parameter" (sptF_EdgeByParameter, 78) and where a datum
// plane crosses them (sptF_EdgeByDatumPlane, 80). Each fails, not OK, when
// its inputs are gone or nothing was split; nothing is thrown.
#include "dtmF_Plane.h"
#include "sptF_Edge.h"

class sptF_EdgeByPoint : public sptF_Edge {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_EdgeByPointNumber); }
  sptF_EdgeByPoint(ftr_FeatureList* list, gml_BaseIGC<gml_CoedgeGI> const& edge, gsl_Dot const* point);
  sptF_EdgeByPoint(sptF_EdgeByPoint const&) = default;
  explicit sptF_EdgeByPoint(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_EdgeByPoint>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  sptF_DotHandle const& Point() const { return dot_; }

private:
  sptF_DotHandle dot_;
  cls_Uid uid_;
};

class sptF_EdgeByParameter : public sptF_Edge {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_EdgeByParameterNumber); }
  sptF_EdgeByParameter(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges, double parameter);
  sptF_EdgeByParameter(sptF_EdgeByParameter const&) = default;
  explicit sptF_EdgeByParameter(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_EdgeByParameter>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // The parameter the last regeneration used.
  double NormCurveParam() const { return normCurveParam_; }

private:
  double normCurveParam_ = 0.0;
  cls_Uid uid_;
};

class sptF_EdgeByDatumPlane : public sptF_Edge {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_EdgeByDatumPlaneNumber); }
  sptF_EdgeByDatumPlane(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges,
                        dtmF_Plane const& datumPlane);
  sptF_EdgeByDatumPlane(sptF_EdgeByDatumPlane const&) = default;
  explicit sptF_EdgeByDatumPlane(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_EdgeByDatumPlane>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  dtmF_Plane const& ThePlane() const { return plane_; }

private:
  dtmF_Plane plane_;
  cls_Uid uid_;
};

// Metadata callbacks of the edge leaves.
void sptF_EdgeByDatumPlaneMD(cls_ClassRegistrar& registrar);
void sptF_EdgeByParameterMD(cls_ClassRegistrar& registrar);
void sptF_EdgeByPointMD(cls_ClassRegistrar& registrar);
