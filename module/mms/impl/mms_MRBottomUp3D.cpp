#include "mms_MRBottomUp3D.h"

#include "mms_MeshabilityMgr.h"

mms_MRBottomUp3D::mms_MRBottomUp3D() { SetRegionType(mms_MRT_BottomUp); }

mms_MRBottomUp3D::mms_MRBottomUp3D(mms_MRBottomUp3D const& other) : mms_MeshRegion(other), cell_(other.cell_) {
  SetRegionType(mms_MRT_BottomUp);
}

mms_MRBottomUp3D::mms_MRBottomUp3D(gml_CellGI const* cell, bool attach)
    : mms_MeshRegion(cell, true, attach, true), cell_(cell) {
  SetRegionType(mms_MRT_BottomUp);
  UpdateFaceRegions(false);
}

mms_MRBottomUp3D::~mms_MRBottomUp3D() = default;

void mms_MRBottomUp3D::CopyToComponent(gml_GeometricComponent const* component) {
  if (gml_CellGI const* cell = gml_Cast<gml_CellGI>(component)) new mms_MRBottomUp3D(cell, true);  // the cell owns it
}

void mms_MRBottomUp3D::AutoPartition() { Outcome().Reset(); }

void mms_MRBottomUp3D::SetActive(bool active) {
  mms_MeshRegion::SetActive(active);
  if (active) UpdateFaceRegions(true);
}

std::vector<gml_CoedgeList> mms_MRBottomUp3D::GetVirtualPaths(int& count) const {
  count = 0;
  return {};
}

void mms_MRBottomUp3D::UpdateFaceRegions(bool onlyUnmeshed) const {
  mms_MeshabilityMgr manager;
  for (gml_FaceGI* face : gml_GetCellFaces(cell_))
    if (!onlyUnmeshed || !mms_GetMeshRegion(face)) manager.UpdateFaceRegion(face);
}
