#pragma once
// prtF_Hole: a circular hole cut into the part (component 607, class 8): a
// cylinder of a diameter standing on a plane of the part, placed at
// distances from two straight edges, going into the material against the
// plane's normal, to a depth (type 26, blind) or through the whole part
// (type 27). The diameter, the two distances and the depth are parameters.
#include <memory>
#include <ostream>

#include "cow_COW.h"
#include "gml_ToolGeometry.h"
#include "gsl_Plane.h"
#include "prtF_EEOffset.h"
#include "prtF_Extent.h"

class prtF_Hole : public prtF_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  using PlaneHandle = cow_COW<gsl_Plane, cow_Virtual<gsl_Plane>>;
  static unsigned TypeId() { return prtF_TypeId(8); }
  static constexpr int Version = 800;
  // Through all (type 27); the bool is not used.
  prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, bool, double diameter,
            gml_CoedgeGI const& firstEdge, double firstOffset, gml_CoedgeGI const& secondEdge, double secondOffset);
  // Blind (type 26).
  prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, bool, double diameter,
            gml_CoedgeGI const& firstEdge, double firstOffset, gml_CoedgeGI const& secondEdge, double secondOffset,
            double depth);
  prtF_Hole(prtF_Hole const& o);
  explicit prtF_Hole(cls_ReadVisitor const& r);
  ~prtF_Hole() override = default;
  prtF_Hole& operator=(prtF_Hole const&) = delete;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Hole>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  double GetRadius() const { return diameter_ / 2.0; }
  void SetRadius(double r) { diameter_ = 2.0 * r; }
  double GetDiameter() const { return diameter_; }
  double GetDepth() const { return distance_.GetDistance(); }
  prtF_EEOffset const& GetPosition() const { return position_; }
  PlaneHandle const& TargetPlane() const { return plane_; }
  void Print(std::ostream& out) const;

private:
  prtF_Hole(unsigned instId, ftr_FeatureList* list, gsl_Plane const& plane, double diameter, gml_CoedgeGI const& e1,
            double d1, gml_CoedgeGI const& e2, double d2, prtF_XDist const& distance, int type);
  // The cylinder of radius r and height h standing on the local xy plane
  // (z from 0 to h), or null.
  static std::unique_ptr<gml_ToolGeometry> Cylinder(double r, double h);

  bool ok_ = true;
  PlaneHandle plane_;
  prtF_XDirn direction_;
  prtF_XDist distance_;
  prtF_EEOffset position_;
  double diameter_ = 0.0;
  cow_String label_;
  cls_Uid uid_;
};

void prtF_HoleMD(cls_ClassRegistrar& registrar);
