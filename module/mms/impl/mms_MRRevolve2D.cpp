#include "mms_MRRevolve2D.h"

mms_MRRevolve2D::mms_MRRevolve2D(gml_CellGI const* cell, bool attach) : mms_MRUniformSweep2D(cell, attach) { Init(); }

mms_MRRevolve2D::mms_MRRevolve2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach)
    : mms_MRUniformSweep2D(cell, groups, attach) {
  Init();
}

mms_MRRevolve2D::mms_MRRevolve2D(mms_MRRevolve2D const& other)
    : mms_MRUniformSweep2D(other),
      fullRevolution_(other.fullRevolution_),
      touchesAxis_(other.touchesAxis_),
      axisDirection_(other.axisDirection_ ? new gsl_Vector(*other.axisDirection_) : nullptr),
      axisPoint_(other.axisPoint_ ? new gsl_Point(*other.axisPoint_) : nullptr),
      angle_(other.angle_),
      splitWithMedialAxis_(other.splitWithMedialAxis_) {
  SetRegionType(mms_MRT_Revolve);
}

mms_MRRevolve2D::~mms_MRRevolve2D() = default;

void mms_MRRevolve2D::Init() { SetRegionType(mms_MRT_Revolve); }

void mms_MRRevolve2D::CopyToComponent(gml_GeometricComponent const* component) {
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  auto* copy = new mms_MRRevolve2D(cell, AttachRequested());  // owned by the cell's chain when attached
  copy->IsValid();
  if (!copy->IsAttached()) delete copy;
}

// Turning the revolution round needs the axis and the end curves of a
// classified region; no region classifies yet.
mms_MRRevolve2D* mms_MRRevolve2D::MakeRegionTargetToSource() { return nullptr; }
