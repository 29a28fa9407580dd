// The meshability manager's bottom-up entry points.
#include "gdy_CompositeHit.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityMgr.h"

mms_MRBottomUp3D* mms_MeshabilityMgr::GetBottomUpRegion(gml_CellGI const* cell) {
  if (mms_MeshRegion* r = mms_GetMeshRegionByType(cell, mms_MRT_BottomUp))
    if (r->DynTypeId() == mms_MRBottomUp3D::TypeId()) return static_cast<mms_MRBottomUp3D*>(r);
  if (mms_MeshRegion* active = mms_GetMeshRegion(cell)) active->SetActive(false);
  return att_MakeOnChain<mms_MRBottomUp3D>(cell, true);  // the cell's chain owns it
}

bool mms_MeshabilityMgr::BuildBUSweepRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                            std::unique_ptr<gdy_CompositeHitSet> source,
                                            std::unique_ptr<gdy_CompositeHitSet> side, gml_FaceGI const* target) {
  return GetBottomUpRegion(cell)->BuildSweep(part, std::move(source), std::move(side), target);
}

bool mms_MeshabilityMgr::BuildBUInterpolateRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                                  std::unique_ptr<gdy_CompositeHitSet> source,
                                                  gml_FaceGI const* target, unsigned layers) {
  return GetBottomUpRegion(cell)->BuildInterpolate(part, std::move(source), target, layers);
}

bool mms_MeshabilityMgr::BuildBUExtrudeRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                              std::unique_ptr<gdy_CompositeHitSet> source, gsl_Point const& first,
                                              gsl_Point const& second, int layers) {
  return GetBottomUpRegion(cell)->BuildExtrude(part, std::move(source), first, second, layers);
}

bool mms_MeshabilityMgr::BuildBUExtrudeRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                              std::unique_ptr<gdy_CompositeHitSet> source, gsl_Vector const& vector,
                                              int layers) {
  return GetBottomUpRegion(cell)->BuildExtrude(part, std::move(source), vector, layers);
}

bool mms_MeshabilityMgr::BuildBURevolveRegion(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                              std::unique_ptr<gdy_CompositeHitSet> source, gsl_Point const& first,
                                              gsl_Point const& second, double angle, int layers) {
  return GetBottomUpRegion(cell)->BuildRevolve(part, std::move(source), first, second, angle, layers);
}
